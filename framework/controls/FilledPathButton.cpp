/*
 * Paints the button as a look-and-feel background with one of three stored paths on top, picked by
 * the button's state. Nothing is drawn unless the look-and-feel is a QuorinLookAndFeel. The
 * background colour id follows the state, and the paths and the insets are handed to the
 * look-and-feel's path-drawing method.
 */
#include "framework/controls/FilledPathButton.h"

#include "framework/lookandfeel/QuorinLookAndFeel.h"

namespace quorin
{
FilledPathButton::FilledPathButton(const juce::String& name, const juce::Path& normal, const juce::Path& down,
                                   const juce::Path& over)
    : juce::Button(name), normalPath(normal), downPath(down), overPath(over), pathInsets(0)
{
}

FilledPathButton::FilledPathButton(const juce::String& name, const juce::Path& path)
    : FilledPathButton(name, path, path, path)
{
}

FilledPathButton::~FilledPathButton() = default;

void FilledPathButton::setPaths(const juce::Path& normal, const juce::Path& down, const juce::Path& over)
{
    // The address checks let a caller pass this button's own getters straight back in without
    // assigning a path onto itself.
    if (&normal != &normalPath)
        normalPath = normal;
    if (&down != &downPath)
        downPath = down;
    if (&over != &overPath)
        overPath = over;
    repaint();
}

void FilledPathButton::setPathInsets(juce::BorderSize<int> insets)
{
    pathInsets = insets;
}

void FilledPathButton::paintButton(juce::Graphics& g, bool isHighlighted, bool isDown)
{
    auto* lookAndFeel = dynamic_cast<QuorinLookAndFeel*>(&getLookAndFeel());
    if (lookAndFeel == nullptr)
        return;

    // Pressed takes precedence over hovered, so a held button under the mouse uses the down
    // colour.
    const int backgroundId = isDown ? ColourIds::filledPathButtonDownBackgroundColourId
                                    : (isHighlighted ? ColourIds::filledPathButtonOverBackgroundColourId
                                                     : ColourIds::filledPathButtonBackgroundColourId);
    lookAndFeel->drawButtonBackground(g, *this, findColour(backgroundId), isHighlighted, isDown);
    static_cast<QuorinLookAndFeelMethods*>(lookAndFeel)
        ->drawFilledPathButton(g, *this, {normalPath, downPath, overPath}, isHighlighted, isDown, pathInsets);
}
} // namespace quorin
