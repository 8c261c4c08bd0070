#include "framework/presetbrowser/BanksTreeView.h"
#include "framework/presetbrowser/FileTreeFileSelector.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace quorin::test
{
// A selection waits a while for a folder that is not there yet; one removed meanwhile (a bank
// deleted while the browser selects it, from this browser or from outside) lists nothing again
// while it waits, and the tree the user opened and selected stays as it was.
TEST(BanksTreeView, ASelectionWaitingForAFolderThatIsGoneListsNothingAndKeepsTheTree)
{
    const auto root = testHome().getChildFile("banks-tree-gone");
    root.deleteRecursively();
    for (const char* folder : {"A/Sub", "B", "C/Gone/Deeper"})
        ASSERT_TRUE(root.getChildFile(folder).createDirectory());
    BanksTreeView tree;
    tree.setRootFolder(root);
    tree.setSelectedFile(root.getChildFile("A/Sub"));
    ASSERT_EQ(tree.getSelectedFile().getFullPathName(), root.getChildFile("A/Sub").getFullPathName());

    struct Case
    {
        const char* what;
        juce::File target;
    };
    const Case cases[] = {
        {"a bank below the root", root.getChildFile("Gone")},
        {"a bank below an open bank", root.getChildFile("A/Gone")},
        {"a bank below a closed bank", root.getChildFile("B/Gone")},
        {"a bank below a bank listed before it went", root.getChildFile("C/Gone/Deeper")},
    };
    ASSERT_TRUE(root.getChildFile("C/Gone").deleteRecursively());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // As many ticks as the selector gives it at most.
        FileTreeFileSelector::SelectDeeplyNestedFile selector(tree, c.target);
        const int before = tree.getNumListings();
        for (int tick = 0; tick < FileTreeFileSelector::SelectDeeplyNestedFile::maximumTicks; ++tick)
            selector.timerCallback();
        // At most the closed folders on the way are opened once, as a user would.
        EXPECT_LE(tree.getNumListings() - before, 2);
        EXPECT_EQ(tree.getSelectedFile().getFullPathName(), root.getChildFile("A/Sub").getFullPathName());
    }
    root.deleteRecursively();
}
} // namespace quorin::test
