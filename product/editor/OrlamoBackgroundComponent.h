#pragma once

#include "framework/core/Param.h"
#include "framework/core/RealtimeAsyncUpdater.h"

#include <juce_gui_basics/juce_gui_basics.h>

class OrlamoAudioProcessor;
struct OrlamoLayout;

/** Everything of the delay's face that is not a control: the section areas and separators, the
    section titles, the captions, the signal wires of the upper row and the filter's LFO marks.
    Cached as an image; it follows only duckingActive, which moves the Output section's wire. */
class OrlamoBackgroundComponent : public juce::Component,
                                  public quorin::Param::Listener,
                                  private quorin::RealtimeAsyncUpdater
{
public:
    enum LabelIndex
    {
        inputsTitle,
        delayTitle,
        modTitle,
        feedbackTitle,
        outputTitle,
        filterTitle,
        reverseTitle,
        freqShiftTitle,
        crossTitle,
        overdriveTitle,
        leftSideCaption,
        pingCaption,
        freqShiftRightCaption,
        freqShiftLeftCaption,
        pongCaption,
        directCaption,
        lfoCaption,
        rightSideCaption,
        numLabels
    };

    /** Laid out by the layout the editor keeps current; it follows the processor's ducking switch. */
    OrlamoBackgroundComponent(OrlamoAudioProcessor& processor, const OrlamoLayout& layout);
    ~OrlamoBackgroundComponent() override;

    const juce::Label& getLabel(int index) const { return labels[index]; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void enablementChanged() override;

    /** Any thread: only schedules the relayout and repaint on the message thread. */
    void paramValueChanged(quorin::Param* param, double value, double normalisedValue, int source) override;

    /** Applies a pending ducking change at once (the message thread does this by itself). */
    void handleUpdateNowIfNeeded() { quorin::RealtimeAsyncUpdater::handleUpdateNowIfNeeded(); }

private:
    void handleAsyncUpdate() override;

    const OrlamoLayout& layout;
    juce::Label labels[numLabels];
    quorin::Param* const duckingActiveParam;
    quorin::ListenerRegistration duckingRegistration;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OrlamoBackgroundComponent)
};
