#pragma once

#include "framework/services/LinkFollowingRule.h"

#include <juce_core/juce_core.h>

namespace quorin
{
/** The user's trash in the freedesktop layout: $XDG_DATA_HOME/Trash/files holds the moved items,
    $XDG_DATA_HOME/Trash/info one ".trashinfo" record per item, so file managers can restore them.
    The folders are created when missing, unlike JUCE's moveToTrash, which gives up then. */
class Trash
{
public:
    /** Moves a file or folder into the trash, the item's folders resolved by the rule given (a link
        at the item's own name is moved, never followed). False when it does not exist or could not
        be moved; the item is then left where it was. */
    static bool moveToTrash(const juce::File& item, const LinkFollowingRule& links = LinkFollowingRule());

    /** $XDG_DATA_HOME/Trash. */
    static juce::File getTrashFolder();

    /** The text of an item's ".trashinfo" record. */
    static juce::String createTrashInfo(const juce::File& item, juce::Time deletionTime);
};
} // namespace quorin
