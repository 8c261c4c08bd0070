#pragma once

#include "framework/lookandfeel/ComponentMouseAnimator.h"

namespace quorin
{
/** The text button that shows the current preset's name. The look-and-feel sizes its font from the
    button's height alone: a long name is cut short rather than shrunk to an unreadable size. The
    editor header derives its preset-name button from it. */
class PresetNameTextButton : public AnimatedTextButton
{
public:
    using AnimatedTextButton::AnimatedTextButton;
};
} // namespace quorin
