/*
 * Turns a parameter's value into display text and adjusts JUCE's slider mouse handling.
 * getTextFromValue tries the parameter's own text for the rounded value first, then a number with
 * decimals, then a whole number, adding the slider's suffix as a unit. For two- and three-value
 * styles, mouse moves use findThumbAt to pick the thumb nearest the pointer, store it in
 * thumbUnderMouse and swap the tooltip. Right-button events never reach the base slider. After the
 * base handles a move or press, the popup value display loses its shadow unless keepPopupShadow is
 * set.
 */
#include "framework/controls/QuorinSlider.h"

#include <cmath>

namespace quorin
{
QuorinSlider::QuorinSlider(Param* paramToShow) : param(paramToShow)
{
    jassert(param != nullptr);
}

QuorinSlider::~QuorinSlider() = default;

juce::String QuorinSlider::getTextFromValue(double value)
{
    // The parameter's value texts are looked up by a whole number; an empty text falls through to
    // the numeric forms below.
    const int rounded = roundHalfToEven(value);
    if (auto text = param->getValueText(rounded); text.isNotEmpty())
        return text;

    const auto suffix = getTextValueSuffix();
    // The unit gets its leading space only when a suffix exists, so a slider without one shows the
    // bare number.
    const juce::String unit = suffix.isNotEmpty() ? " " + suffix : juce::String();
    if (param->kind != Param::intKind)
    {
        // Integer parameters skip this and always show the rounded number. A numDecimals of -1
        // defers to the slider's own setting, and a result of 0 decimals also ends at the rounded
        // number.
        const int decimals = numDecimals >= 0 ? numDecimals : getNumDecimalPlacesToDisplay();
        if (decimals > 0)
            return formatParamValueText(value, decimals) + unit;
    }
    return juce::String(rounded) + unit;
}

static bool isVerticalStyle(juce::Slider::SliderStyle style)
{
    return style == juce::Slider::LinearVertical || style == juce::Slider::LinearBarVertical ||
           style == juce::Slider::TwoValueVertical || style == juce::Slider::ThreeValueVertical;
}

int QuorinSlider::findThumbAt(float p) const
{
    const auto style = getSliderStyle();
    const bool twoValue = style == TwoValueHorizontal || style == TwoValueVertical;
    const bool threeValue = style == ThreeValueHorizontal || style == ThreeValueVertical;
    if (!twoValue && !threeValue)
        return 0;
    // The 0.1 pixel offsets decide between thumbs on top of each other: the pointer's side wins.
    const float m = std::abs((float)getPositionOfValue(getMinValue()) - 0.1f - p);
    const float M = std::abs((float)getPositionOfValue(getMaxValue()) + 0.1f - p);
    if (twoValue)
        return m >= M ? 2 : 1;
    const float c = std::abs((float)getPositionOfValue(getValue()) - p);
    // Ties favour the minimum thumb first, then the middle thumb over the maximum one.
    if (m <= c && m <= M)
        return 1;
    return M <= c ? 2 : 0;
}

void QuorinSlider::mouseMove(const juce::MouseEvent& event)
{
    juce::Slider::mouseMove(event);
    if (isEnabled())
    {
        const auto style = getSliderStyle();
        if (style == TwoValueHorizontal || style == TwoValueVertical || style == ThreeValueHorizontal ||
            style == ThreeValueVertical)
        {
            const float p = isVerticalStyle(style) ? event.position.y : event.position.x;
            const int thumb = findThumbAt(p);
            // Only a change of thumb sets a tooltip and repaints, so drawing that reads
            // getThumbUnderMouse shows the new thumb.
            if (thumb != thumbUnderMouse)
            {
                thumbUnderMouse = thumb;
                if (thumb == 1)
                    setTooltip(minThumbTooltip);
                else if (thumb == 2)
                    setTooltip(maxThumbTooltip);
                repaint();
            }
        }
    }
    // Runs after the base call, which may just have shown the popup display.
    removePopupShadow();
}

void QuorinSlider::mouseDown(const juce::MouseEvent& event)
{
    // Only the left button moves the value: no part of the editor gives a knob's right button a job,
    // and a right-button drag changed the sound unasked.
    if (event.mods.isRightButtonDown())
        return;
    juce::Slider::mouseDown(event);
    removePopupShadow();
}

void QuorinSlider::mouseDrag(const juce::MouseEvent& event)
{
    // Right-button drags, releases and double-clicks are dropped as well, matching mouseDown.
    if (!event.mods.isRightButtonDown())
        juce::Slider::mouseDrag(event);
}

void QuorinSlider::mouseUp(const juce::MouseEvent& event)
{
    if (!event.mods.isRightButtonDown())
        juce::Slider::mouseUp(event);
}

void QuorinSlider::mouseDoubleClick(const juce::MouseEvent& event)
{
    if (!event.mods.isRightButtonDown())
        juce::Slider::mouseDoubleClick(event);
}

void QuorinSlider::removePopupShadow()
{
    if (keepPopupShadow)
        return;
    // Only a popup that still has an effect is changed and repainted.
    if (auto* popup = getCurrentPopupDisplay(); popup != nullptr && popup->getComponentEffect() != nullptr)
    {
        popup->setComponentEffect(nullptr);
        popup->repaint();
    }
}
} // namespace quorin
