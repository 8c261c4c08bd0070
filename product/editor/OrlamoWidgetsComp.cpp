#include "product/editor/OrlamoWidgetsComp.h"

OrlamoWidgetsComp::OrlamoWidgetsComp(OrlamoAudioProcessorEditor& editorToRead, OrlamoAudioProcessor& processorToRead)
    : editor(&editorToRead), processor(&processorToRead)
{
    setInterceptsMouseClicks(false, true);
}

void OrlamoWidgetsComp::applyTheme(bool dark)
{
    juce::ignoreUnused(dark);
}

void OrlamoWidgetsComp::setNumberSlidersEnabled(bool enabled)
{
    juce::ignoreUnused(enabled);
}
