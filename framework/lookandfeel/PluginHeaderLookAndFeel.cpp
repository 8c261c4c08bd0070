/*
 * Gives the header and footer fixed popup-menu colours and sizes the popup font from the editor's
 * height.
 */
#include "framework/lookandfeel/PluginHeaderLookAndFeel.h"

namespace quorin
{
PluginHeaderLookAndFeel::PluginHeaderLookAndFeel()
{
    setColour(juce::PopupMenu::backgroundColourId, juce::Colour(0xFF191919));
    setColour(juce::PopupMenu::highlightedBackgroundColourId, juce::Colour(0xFF191919));
    setColour(juce::PopupMenu::headerTextColourId, juce::Colour(0xFF191919));
    setColour(juce::PopupMenu::textColourId, juce::Colour(0xFFAEAEAE));
    setColour(ColourIds::popupMenuSectionHeaderColourId, juce::Colour(0xFFAAAAAA));
}

juce::Font PluginHeaderLookAndFeel::getPopupMenuFont()
{
    // For example, an editorHeight of 600 gives 20, while 240 gives 8, which is raised to the
    // floor of 11.
    return regularFont.withHeight(juce::jmax(11.0f, (float)editorHeight * popupMenuFontFactor));
}
} // namespace quorin
