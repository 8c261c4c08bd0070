#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

namespace quorin
{
class PresetFileManager;

/** The presets that MIDI program changes select: every preset of one folder and its sub-folders,
    numbered in the natural order of their paths. One list serves every processor of the process
    (through juce::SharedResourcePointer): the first processor creates it, the first set-up fills it,
    the last processor frees it. After filling, the list only changes with its owner's end. */
class MidiProgramList
{
public:
    MidiProgramList() = default;

    /** Reads the folder (created when missing) unless this list has been filled before. Only files
        that the test accepts take a program number. Processors filling at the same time wait. */
    void loadOnce(const juce::File& folder, const std::function<bool(const juce::File&)>& isValidPreset);

    bool isLoaded() const;

    /** Safe on any thread, the audio thread among them. */
    int getNumPrograms() const noexcept { return numPrograms.load(std::memory_order_acquire); }

    /** The full path of the program's preset; empty outside the list. */
    juce::String getPath(int program) const;
    /** The parsed preset, owned by the list; null outside the list. */
    const juce::XmlElement* getPreset(int program) const;

private:
    juce::OwnedArray<juce::XmlElement> presetElements;
    bool loaded = false;
    juce::CriticalSection lock;
    juce::HashMap<juce::String, juce::XmlElement*> presetsByPath;
    juce::StringArray paths;
    std::atomic<int> numPrograms{0};

    JUCE_DECLARE_NON_COPYABLE(MidiProgramList)
};

/** Fills the list once from the product's user presets folder's "MIDI Programs", keeping the files
    that the main preset file manager accepts (none without one). */
void loadMidiProgramPresets(MidiProgramList& list, const juce::String& maker, const juce::String& product,
                            const PresetFileManager* mainManager);
} // namespace quorin
