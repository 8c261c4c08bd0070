#pragma once

#include "framework/services/LinkFollowingRule.h"

#include <juce_core/juce_core.h>

namespace quorin
{
/** The user's trash in the freedesktop layout: $XDG_DATA_HOME/Trash/files holds the moved items,
    $XDG_DATA_HOME/Trash/info one ".trashinfo" record per item, so file managers can restore them.
    The folders are created when missing (private to the user), unlike JUCE's moveToTrash, which
    gives up then. An item on another file system goes to that file system's own trash,
    $topdir/.Trash-$uid, where the user may have one (a folder of the user's own, which no one else
    may write to); only where it may not is the item copied into the user's trash. */
class Trash
{
public:
    /** Moves a file, or a link itself, into the trash, the item's folders resolved by the rule given
        (a link at the item's own name is moved, never followed). Anything else at the name (a
        folder, a FIFO) is not moved; a copy takes only a regular file of at most the reader's bound
        (SafeXml::maxDocumentBytes), read without blocking. False when nothing was moved; the item
        then stays where it was and no record is left. */
    static bool moveToTrash(const juce::File& item, const LinkFollowingRule& links = LinkFollowingRule());

    /** $XDG_DATA_HOME/Trash. */
    static juce::File getTrashFolder();

    /** The text of an item's ".trashinfo" record. */
    static juce::String createTrashInfo(const juce::File& item, juce::Time deletionTime);
};
} // namespace quorin
