#pragma once

#include "framework/lookandfeel/QuorinFlatLookAndFeel.h"

namespace quorin
{
/** The flat style of the editor's header and footer: dark popup menus whose font follows the
    editor's height. */
class PluginHeaderLookAndFeel : public QuorinFlatLookAndFeel
{
public:
    PluginHeaderLookAndFeel();

    /** One thirtieth of the editor height, never below 11. */
    juce::Font getPopupMenuFont() override;

protected:
    const float popupMenuFontFactor = 1.0f / 30.0f;
};
} // namespace quorin
