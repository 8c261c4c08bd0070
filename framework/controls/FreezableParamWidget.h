#pragma once

#include "framework/lookandfeel/ControlLookAndFeelMethods.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorin
{
/** A control that shows several parameters and may mark each as frozen; the flat drawing styles
    draw a control in the frozen accent when its first parameter is frozen. */
class FreezableParamWidget : public juce::Component, public FreezableParamView
{
public:
    /** One flag per parameter, in parameter order. */
    juce::Array<bool> frozenFlags;

    bool isFirstParamFrozen() const override { return !frozenFlags.isEmpty() && frozenFlags.getFirst(); }
};
} // namespace quorin
