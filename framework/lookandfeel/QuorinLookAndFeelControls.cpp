#include "framework/lookandfeel/QuorinLookAndFeel.h"

#include "framework/lookandfeel/AnimatedDrawableButton.h"

namespace quorin
{
void QuorinLookAndFeel::drawPluginWidgetOverlay(juce::Graphics& g, juce::Component& widget, bool isPointerOver, bool isLearning)
{
}

int QuorinLookAndFeel::getMidiLearnBoxWidth(juce::Component& widget)
{
    return 0;
}

int QuorinLookAndFeel::getMidiLearnBoxHeight(juce::Component& widget)
{
    return 0;
}

juce::Font QuorinLookAndFeel::getPopupBubbleFont(juce::Component& bubble, juce::Component& owner)
{
    return {};
}

int QuorinLookAndFeel::getPopupBubblePlacements(juce::Component& bubble, juce::Component& owner)
{
    return 0;
}

void QuorinLookAndFeel::drawFilledPathButton(juce::Graphics& g, juce::Button& button, FilledPathButtonPaths paths, bool isOver, bool isDown, juce::BorderSize<int> insets)
{
}

int QuorinLookAndFeel::getButtonsListBoxRowHeight(juce::Component& listBox, int rowHeight)
{
    return 0;
}

void QuorinLookAndFeel::drawFunctionBackground(juce::Graphics& g, FunctionEditorView& editor)
{
}

void QuorinLookAndFeel::drawFunctionPoint(juce::Graphics& g, FunctionEditorView& editor, int pointIndex, FunctionPoint point)
{
}

void QuorinLookAndFeel::drawFunctionCurve(juce::Graphics& g, FunctionEditorView& editor, const FunctionPoint* points, int count)
{
}

int QuorinLookAndFeel::getFunctionPointRadius(FunctionEditorView& editor)
{
    return 0;
}

void QuorinLookAndFeel::drawMultiSlider(juce::Graphics& g, juce::Component& multiSlider)
{
}

float QuorinLookAndFeel::getMultiSliderBarGap(juce::Component& multiSlider)
{
    return 0;
}

float QuorinLookAndFeel::getMultiSliderBarInset(juce::Component& multiSlider)
{
    return 0;
}

float QuorinLookAndFeel::getMultiSliderOutlineThickness(juce::Component& multiSlider)
{
    return 0;
}

} // namespace quorin
