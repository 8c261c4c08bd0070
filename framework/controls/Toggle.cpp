/*
 * Binds one parameter to an owned button that works either as an on/off switch or as a momentary
 * push button. setUpButton installs the button and starts listening to the parameter.
 * updateFromParam sets the button's state from the value without notifying, and buttonClicked
 * writes back inside one edit. The inverted flag swaps which value counts as on, both when reading
 * and when writing.
 */
#include "framework/controls/Toggle.h"

#include "framework/controls/ControlColours.h"
#include "framework/controls/FilledPathButton.h"
#include "framework/lookandfeel/LeftButtonOnly.h"

namespace quorin
{
Toggle::Toggle(PluginProcessor& p, const juce::String& parameterId, juce::Button* buttonToUse)
    : PluginWidget(p, parameterId)
{
    setUpButton(buttonToUse);
}

Toggle::Toggle(PluginProcessor& p, const juce::String& parameterId, const juce::Path& path)
    : PluginWidget(p, parameterId)
{
    // A switch: a right-click must not flip the parameter behind the user's back.
    setUpButton(new LeftButtonOnly<FilledPathButton>(parameterId + "Button", path));
}

Toggle::~Toggle()
{
    stopListeningToParam();
    if (button != nullptr)
    {
        button->removeListener(this);
        button->removeMouseListener(this);
    }
    button.reset();
}

void Toggle::setUpButton(juce::Button* newButton)
{
    // Installing the button already held would make the unique pointer delete it, so that case is
    // ignored, and so is null.
    if (newButton == nullptr || newButton == button.get())
        return;
    if (button != nullptr)
    {
        button->removeListener(this);
        button->removeMouseListener(this);
    }
    button.reset(newButton);
    addAndMakeVisible(*button);
    button->setClickingTogglesState(true);
    clicksToggle = true;
    // Every newly installed button starts as a plain, non-inverted switch, whatever the previous
    // button was set to.
    inverted = false;
    button->setColour(juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);
    button->setColour(juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
    button->setBounds(getLocalBounds());
    listenToParam();
    button->addMouseListener(this, false);
    button->addListener(this);
}

void Toggle::setInnerButtonFlag(bool clickToggles)
{
    if (button != nullptr)
        button->setClickingTogglesState(clickToggles);
    clicksToggle = clickToggles;
}

void Toggle::resized()
{
    if (button != nullptr)
        button->setBounds(getLocalBounds());
}

void Toggle::colourChanged()
{
    if (button != nullptr)
        button->setColour(juce::ToggleButton::textColourId,
                          findOwnOrLookAndFeelColour(*this, juce::ToggleButton::textColourId));
}

void Toggle::updateFromParam()
{
    auto* param = getParam();
    if (param == nullptr || button == nullptr)
        return;
    const double value = param->getValue();
    // A value of exactly 0.5 reads as on whether or not the toggle is inverted.
    button->setToggleState(inverted ? value <= 0.5 : value >= 0.5, juce::dontSendNotification);
    repaint();
}

void Toggle::setTooltip(const juce::String& newTooltip)
{
    PluginWidget::setTooltip(newTooltip);
    if (button != nullptr)
        button->setTooltip(newTooltip);
}

void Toggle::buttonClicked(juce::Button*)
{
    if (getParam() == nullptr)
        return;
    beginEdit();
    if (clicksToggle)
    {
        const bool on = button->getToggleState();
        // A switch turned on writes 1 when not inverted and 0 when inverted.
        writeValue(on != inverted ? 1.0 : 0.0);
        if (const auto& text = on ? tooltipWhenOn : tooltipWhenOff; text.isNotEmpty())
            setTooltip(text);
    }
    else
    {
        // A momentary press writes the on value and then the off value, so the parameter ends
        // where it started.
        writeValue(inverted ? 0.0 : 1.0);
        writeValue(inverted ? 1.0 : 0.0);
    }
    endEdit();
}
} // namespace quorin
