#pragma once

#include "hosts/vst3/HostPlayHead.h"
#include "hosts/vst3/Transport.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>
#include <vector>

namespace quorin::host
{
/** One parameter as the host sees it through the plug-in's VST3 interface. Values are normalised. */
struct ParameterInfo
{
    int index = -1;  // position in the host's list; the one to pass to setParameter
    juce::String id; // the VST3 parameter ID as text
    juce::String name;
    juce::String label;
    float value = 0.0f;
    float defaultValue = 0.0f;
    juce::String text; // the current value as the plug-in shows it
    /** Whether the plug-in gives texts for values other than the current one and parses texts.
        JUCE's wrapper does neither for processors on its legacy indexed parameter interface. */
    bool textsByValue = false;
    juce::String defaultText; // these three stay empty without textsByValue
    juce::String minText;     // the plug-in's text at normalised 0 and 1
    juce::String maxText;
    int numSteps = 0;
    bool discrete = false;
    bool automatable = false;
    /** The parameter the plug-in flags as its bypass; JUCE's wrapper adds one when the processor has none. */
    bool bypass = false;
    /** The wrapper's own parameters that stand in for MIDI controllers ("MIDI CC c|n"). */
    bool midiController = false;
};

/** A parameter change that the render applies when it reaches the given time. */
struct ParameterChange
{
    double seconds = 0.0;
    int index = -1;
    float value = 0.0f; // normalised
};

/** A MIDI message that the render delivers at the given time. */
struct MidiEvent
{
    double seconds = 0.0;
    juce::MidiMessage message;
};

struct RenderOptions
{
    double sampleRate = 48000.0;
    int blockSize = 512; // the largest block; blocks end early at parameter changes
    Transport transport;
    std::vector<ParameterChange> automation;
    std::vector<MidiEvent> midi;
    /** Clears the plug-in's running state (delay lines, smoothers) before the render. */
    bool resetFirst = true;
    /** Ends a block where a parameter change or a MIDI controller, pitch bend or channel pressure
        falls: JUCE's VST3 hosting hands those to the plug-in as parameter changes at the start
        of a block, so only a block boundary puts them on their exact sample. */
    bool sampleAccurateEvents = true;
    /** Silence appended after the input, so tails can ring out. */
    double tailSeconds = 0.0;
    /** Renders through the host's bypass (JUCE's processBlockBypassed): a plug-in with a bypass
        parameter is then processed with that parameter on, one without is skipped. */
    bool hostBypass = false;
};

/**
    Loads one VST3 bundle and drives it without any window: parameters, state and offline
    rendering. Every call belongs on JUCE's message thread; render processes on that thread too.
*/
class HeadlessHost
{
public:
    HeadlessHost();
    ~HeadlessHost();

    /** Loads the bundle; returns an error text, empty on success. Unloads any earlier plug-in. */
    juce::String load(const juce::File& bundle, double sampleRate = 48000.0, int blockSize = 512);
    /** Deletes the plug-in, after the editors of its closed windows. Inside a callback of the message
        loop the plug-in is released at once and deleted at the top level of the loop (see
        MessageLoop::atTopLevel); plugin() is null from the call on either way. */
    void unload();
    bool isLoaded() const { return instance != nullptr; }

    juce::AudioPluginInstance* plugin() const { return instance.get(); }
    juce::String pluginName() const;
    int numInputChannels() const;
    int numOutputChannels() const;
    int latencySamples() const;
    double tailSeconds() const;

    std::vector<ParameterInfo> parameters(bool includeMidiControllers = false) const;
    std::optional<ParameterInfo> parameter(int index) const;
    /** The index of the parameter with this name (exact, then ignoring case) or ID; -1 if none. */
    int findParameter(const juce::String& nameOrId) const;

    bool setParameter(int index, float normalisedValue);
    bool setParameter(const juce::String& nameOrId, float normalisedValue);
    /** Sets the value the plug-in parses from the text; returns that normalised value, or nothing
        when there is no such parameter or it lacks textsByValue (the host would otherwise read
        the text as a plain number). */
    std::optional<float> setParameterText(int index, const juce::String& text);
    std::optional<float> setParameterText(const juce::String& nameOrId, const juce::String& text);
    float getParameter(int index) const;
    /** Waits for the parameter to leave `from`, up to timeoutMs, a bound that only ends a hang, processing
       silence meanwhile as a running host does: values the plug-in derives on its own reach the host with the
       blocks (as output parameter changes, which JUCE's hosting passes to the plug-in's controller on this
       thread) and are reported there. True once it has. */
    bool waitForChange(int index, float from, int timeoutMs = 60000);
    /** Processes one block of silence between renders, as a running host does. */
    void playSilentBlock();
    juce::String getParameterText(int index) const;
    /** The plug-in's text for any normalised value of the parameter, as an automation lane shows it. */
    juce::String textForValue(int index, float normalisedValue) const;
    /** The normalised value the plug-in reads from a typed text, without setting it; nothing as for
        setParameterText. */
    std::optional<float> valueForText(int index, const juce::String& text) const;

    /** Runs the input through the plug-in; the result has the plug-in's output channel count.
        Input channels map onto the plug-in's inputs in turn, so a mono input feeds every one. */
    juce::AudioBuffer<float> render(const juce::AudioBuffer<float>& input, const RenderOptions& options = {});

    /** Prepares for this rate and largest block unless already prepared for them. */
    void prepare(double sampleRate, int blockSize);
    /** Clears the plug-in's running state, keeping its parameters. */
    void reset();

    /** The plug-in's own state block, as a VST3 host stores it in a session. */
    juce::MemoryBlock getState() const;
    bool setState(const juce::MemoryBlock& state);
    juce::String saveState(const juce::File& file) const;
    juce::String loadState(const juce::File& file);

    /** Sets a key of the plug-in's per-instance preferences (the "instancePrefs" element of the
        processor's XML state) by editing its state block and restoring it; false when the block
        holds no such XML. */
    bool setInstancePreference(const juce::String& key, const juce::String& value);

    /** The processor's part of a state block: JUCE's wrapper appends its own data after it. */
    static juce::MemoryBlock withoutWrapperData(const juce::MemoryBlock& state);

    /** Runs the message loop, so that asynchronous work on this thread gets done. Top level only:
        inside a callback of the loop it asserts and returns at once (see MessageLoop). */
    static void pump(int milliseconds);

private:
    juce::AudioProcessorParameter* parameterAt(int index) const;
    void applyAutomation(const std::vector<ParameterChange>& changes, size_t& next, juce::int64 endSample,
                         double sampleRate);

    juce::VST3PluginFormat format;
    juce::DynamicLibrary module; // the loaded plug-in's module, opened to check it before JUCE does
    std::unique_ptr<juce::AudioPluginInstance> instance;
    struct RetiredPlugin;
    std::vector<std::weak_ptr<RetiredPlugin>> retired; // unloaded inside a callback, not deleted yet
    HostPlayHead playHead;
    double preparedSampleRate = 0.0;
    int preparedBlockSize = 0;
};
} // namespace quorin::host
