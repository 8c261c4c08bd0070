#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorin
{
/** The options with the menu placed inside the top-level component of the one that opens it (the
    editor, or the host's window around it), as a child component and not as a window of its own.
    A window of its own takes the X input focus on the click that chooses an item, and when it
    closes the focus goes to the root window: the process then counts as in the background, so the
    editor's tool windows hide and its tips stop; and the closed window stays painted until the
    host's window repaints. A component with no parent keeps the options as they are. */
inline juce::PopupMenu::Options insideTopLevelComponent(juce::Component& opener,
                                                        juce::PopupMenu::Options options)
{
    auto* top = opener.getTopLevelComponent();
    return top != nullptr && top != &opener ? options.withParentComponent(top) : options;
}
} // namespace quorin
