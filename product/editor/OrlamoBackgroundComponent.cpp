#include "product/editor/OrlamoBackgroundComponent.h"

OrlamoBackgroundComponent::OrlamoBackgroundComponent(OrlamoAudioProcessorEditor& editorToRead,
                                                     OrlamoAudioProcessor& processorToRead)
    : editor(&editorToRead), processor(&processorToRead)
{
    setOpaque(true);
}

void OrlamoBackgroundComponent::paint(juce::Graphics& g)
{
    g.fillAll(findColour(0x0C2673E7));
}
