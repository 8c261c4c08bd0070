#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

class OrlamoAudioProcessor;
class OrlamoAudioProcessorEditor;

/** Every control of the delay, bound to its parameters. */
class OrlamoWidgetsComp : public juce::Component
{
public:
    OrlamoWidgetsComp(OrlamoAudioProcessorEditor& editor, OrlamoAudioProcessor& processor);

    void resized() override {}

    void applyTheme(bool dark);
    void setNumberSlidersEnabled(bool enabled);

    /** Synced times chosen from note symbols rather than ratio texts; written by the editor. */
    bool notesStyle = false;
    std::atomic<bool> syncChanged{false};
    std::atomic<bool> filterSyncChanged{false};

private:
    OrlamoAudioProcessorEditor* const editor;
    OrlamoAudioProcessor* const processor;
};
