/*
 * Keeps the framework's header layout and only moves the left logo afterwards.
 */
#include "product/editor/OrlamoPluginHeaderLookAndFeel.h"

void OrlamoPluginHeaderLookAndFeel::layoutPluginHeader(juce::Component& header, juce::Component& leftLogo,
                                                       juce::Component& rightLogo,
                                                       juce::Component& presetName, juce::Component& previous,
                                                       juce::Component& next, juce::Component& undo,
                                                       juce::Component& redo, juce::Component& stateA,
                                                       juce::Component& stateB, juce::Component& copyState,
                                                       juce::Component* randomize)
{
    quorin::PluginHeaderLookAndFeel::layoutPluginHeader(header, leftLogo, rightLogo, presetName, previous,
                                                        next, undo, redo, stateA, stateB, copyState,
                                                        randomize);
    // The logo's top offset from the framework layout is multiplied by 1.5 and rounded, so y 8
    // becomes 12; this must follow the base call, which sets that offset.
    leftLogo.setTopLeftPosition(leftLogo.getX(), juce::roundToInt(1.5f * (float)leftLogo.getY()));
}
