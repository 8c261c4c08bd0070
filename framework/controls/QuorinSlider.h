#pragma once

#include "framework/core/Param.h"
#include "framework/lookandfeel/ComponentMouseAnimator.h"
#include "framework/lookandfeel/SliderThumbTracker.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorin
{
/** The framework's slider: its value text comes from its parameter (value texts, decimals, unit),
    two- and three-value styles show a tooltip per thumb, and the popup value display has no shadow. */
class QuorinSlider : public AnimatedComponent<juce::Slider>, public SliderThumbTracker
{
public:
    /** The parameter must outlive the slider. */
    explicit QuorinSlider(Param* param);
    ~QuorinSlider() override;

    juce::String getTextFromValue(double value) override;
    void mouseMove(const juce::MouseEvent& event) override;
    /** The right button neither drags nor resets the value. */
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;

    /** 1 for the minimum thumb, 2 for the maximum thumb, 0 for none or the middle one, at a position
        along the slider's axis. */
    int findThumbAt(float position) const;
    int getThumbUnderMouse() const override { return thumbUnderMouse; }

    Param* const param;
    int thumbUnderMouse = 0;
    juce::String minThumbTooltip;
    juce::String maxThumbTooltip;
    bool keepPopupShadow = false;
    /** Decimals of the value text; -1 uses the slider's own setting. */
    int numDecimals = -1;

private:
    void removePopupShadow();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QuorinSlider)
};
} // namespace quorin
