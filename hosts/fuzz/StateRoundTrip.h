#pragma once

#include "hosts/fuzz/StateMutator.h"
#include "hosts/vst3/HeadlessHost.h"

#include <vector>

namespace quorin::fuzz
{
/** What one damaged block did to the plug-in. */
struct Outcome
{
    double slowestCallMs = 0.0;    // of the state calls made for the block
    bool roundTripDiffers = false; // save, load, save gave two different blocks
    bool nonFiniteOutput = false;  // the instance rendered a NaN or infinite sample afterwards
    bool oversizedSave = false;    // the save after the block is larger than any the plug-in writes
    bool oddSavedValue = false;    // a saved value off its parameter's step, a negative zero or a denormal
    juce::String difference;       // where the two saves part, when they do
    juce::MemoryBlock firstSave, secondSave; // kept when they differ

    /** A figure worth a look, never a fault by itself: a loaded machine stretches any call's wall
        time, and a call that never returns is a hang, which the run's own limit catches. */
    bool isSlow() const { return slowestCallMs > slowCallMs; }
    bool isClean() const { return !roundTripDiffers && !nonFiniteOutput && !oversizedSave && !oddSavedValue; }

    static constexpr double slowCallMs = 1000.0;
};

/**
    Feeds component states to a plug-in loaded in the headless host as a host restoring a
    session does, and checks what the instance does with them: every state call returns
    promptly, a save after the block loads back to the same save, and the instance still renders
    finite audio.
*/
class StateRoundTrip
{
public:
    explicit StateRoundTrip(host::HeadlessHost& hostToUse);

    Outcome check(const juce::MemoryBlock& componentState);

    /** The first saved parameter value in the component state that is off its step (for the
        delay's integer and boolean parameters), a negative zero or a denormal; empty when none. */
    static juce::String findOddSavedValue(const juce::MemoryBlock& componentState);

    /** Hands the block to the plug-in's component directly, as a host's setState does, without
        the hosting library's wrapping (which costs seconds for a block of many megabytes); returns
        the milliseconds the plug-in took. Leaves the edit controller unsynchronised. */
    double timeComponentSetState(const juce::MemoryBlock& componentState);

    /** Saves never hold more than this; a larger one carries junk from an earlier block. */
    static constexpr size_t largestSaveBytes = 64 * 1024;

    /** The two kinds of file in the user's banks that a state can refer to. */
    enum class BankFile
    {
        preset,
        midiMapping
    };

    /** Puts the damaged file where the state refers to (the user preset or the user MIDI mapping),
        checks the state as check() does, then puts the good file back. */
    Outcome checkFile(BankFile kind, const StateMutator::DamagedFile& file,
                      const juce::MemoryBlock& referringState);

    /** The user preset that the prepared states refer to, "Mine.bvpreset" in the user bank. */
    static juce::File userPresetFile();
    /** "Mine.bvpreset" in the user's MIDI-mapping bank. */
    static juce::File userMidiMappingFile();
    static juce::File bankFile(BankFile kind);
    /** The good text of each file. */
    static juce::MemoryBlock goodFile(BankFile kind);
    /** Writes the user preset and the user MIDI mapping; call before loading the plug-in. */
    static void installUserPreset();
    /** The state with a reference to the file of that kind, where the plug-in writes one. */
    static juce::MemoryBlock referringTo(BankFile kind, const juce::MemoryBlock& state);
    /** Makes the damaged file at the path, replacing whatever stood there. */
    static void place(const juce::File& path, const StateMutator::DamagedFile& file);
    /** Good states of the delay to mutate: the fresh instance, links on, odd settings, and a
        state that refers to the user preset. Leaves the instance in its fresh state. */
    static std::vector<juce::MemoryBlock> makeBaseStates(host::HeadlessHost& host);

private:
    juce::MemoryBlock timedGet(double& slowest);
    void timedSet(const juce::MemoryBlock& state, double& slowest);

    host::HeadlessHost& host;
    juce::AudioBuffer<float> input;
};
} // namespace quorin::fuzz
