/*
 * Tests PreferencesComponent, which shows one page at a time beside a list of page names. The
 * first added page becomes current and fills the area right of a 150-pixel list, so 500 by 250
 * gives 150,0,350,250. A row with no page hides the shown one but keeps it current, and a page
 * deleted elsewhere is never returned.
 */
#include "framework/editor/PreferencesComponent.h"
#include "framework/lookandfeel/QuorinLookAndFeel.h"

#include <gtest/gtest.h>

namespace quorin
{
TEST(PreferencesComponent, ChoosingARowShowsItsPageAndARowWithoutPageShowsNothing)
{
    QuorinLookAndFeel lookAndFeel;
    juce::Component first, second;
    {
        PreferencesComponent preferences;
        preferences.setLookAndFeel(&lookAndFeel);
        preferences.addPage("First", &first);
        preferences.addPage("Second", &second);
        preferences.setSize(500, 250);
        EXPECT_EQ(preferences.getCurrentPage(), &first);
        EXPECT_TRUE(first.isVisible());
        EXPECT_EQ(first.getBounds(), juce::Rectangle<int>(150, 0, 350, 250));

        preferences.listBoxRowSelected(&preferences.getPageList(), "Second", 1);
        EXPECT_FALSE(first.isVisible());
        EXPECT_TRUE(second.isVisible());
        EXPECT_EQ(second.getBounds(), juce::Rectangle<int>(150, 0, 350, 250));

        // Row 5 is past the two pages.
        preferences.listBoxRowSelected(&preferences.getPageList(), {}, 5);
        EXPECT_FALSE(second.isVisible());
        EXPECT_EQ(preferences.getCurrentPage(), &second);
        preferences.setLookAndFeel(nullptr);
    }
}

TEST(PreferencesComponent, APageDeletedElsewhereIsSkipped)
{
    PreferencesComponent preferences;
    auto page = std::make_unique<juce::Component>();
    juce::Component other;
    preferences.addPage("Gone", page.get());
    preferences.addPage("Other", &other);
    // Once the page is deleted, getCurrentPage returns null and selecting its row changes nothing.
    page.reset();
    EXPECT_EQ(preferences.getCurrentPage(), nullptr);
    preferences.listBoxRowSelected(&preferences.getPageList(), "Gone", 0);
    EXPECT_EQ(preferences.getCurrentPage(), nullptr);
    preferences.listBoxRowSelected(&preferences.getPageList(), "Other", 1);
    EXPECT_EQ(preferences.getCurrentPage(), &other);
}
} // namespace quorin
