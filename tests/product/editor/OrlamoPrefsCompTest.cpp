/*
 * Checks the preferences page. It covers the page's layout at 500 by 300, how a setting row splits
 * its width, what each list and toggle stores, and what each changes in the open editor. Building
 * the page must write no setting at once and store the synced times style once, through the
 * message queue. Two tests open the page in the editor's tool window and read a snapshot: one
 * checks the restart notice's contrast and line heights, the other that a dropped-down list leaves
 * no pixels behind once a choice is made. allSettings lets a test show that a step wrote nothing.
 */
#include "product/editor/OrlamoPrefsComp.h"
#include "framework/lookandfeel/ContrastRatio.h"
#include "framework/services/LocalisedStringsManager.h"
#include "tests/product/editor/OrlamoEditorTestSupport.h"

#include <cmath>
#include <vector>

namespace orlamo::test
{
namespace
{
using Keys = quorin::PluginSettings::Keys;
using Rect = juce::Rectangle<int>;

/** Heights of the bands of rows that hold ink (a pixel at 3:1 or more against the background): one
    band per line of text. */
std::vector<int> prefsTextLines(const juce::Image& image, Rect area, juce::Colour background)
{
    // Counts runs of rows that hold ink. A row without ink ends the current band and records its
    // height, so ink in rows 10 to 17 and 20 to 27 gives {8, 8}.
    std::vector<int> lines;
    int run = 0;
    // The loop runs one row past the area. At that extra row the inner condition stops the scan
    // before any pixel, so ink stays false and a band that reaches the bottom still gets recorded.
    for (int y = area.getY(); y <= area.getBottom(); ++y)
    {
        bool ink = false;
        // A row's scan stops at its first ink pixel.
        for (int x = area.getX(); y < area.getBottom() && x < area.getRight() && !ink; ++x)
            ink = quorin::contrast::ratio(image.getPixelAt(x, y), background) >= 3.0;
        if (ink)
            ++run;
        else if (run > 0)
        {
            lines.push_back(run);
            run = 0;
        }
    }
    return lines;
}

class OrlamoPrefsCompTest : public OrlamoEditorFixture
{
protected:
    // Every stored setting as key and value pairs, compared before and after a step to show that
    // the step wrote nothing.
    juce::StringPairArray allSettings() { return settings().getProperties().getAllProperties(); }
};

TEST_F(OrlamoPrefsCompTest, rowsAndTogglesAtFiveHundredByThreeHundred)
{
    auto& e = openEditor();
    OrlamoPrefsComp page(e);
    page.setSize(500, 300);
    // The 500 pixel page keeps 7 pixels on each side, which leaves rows 486 wide. The notice sits
    // right under the language row, at 22 + 30 = 52.
    EXPECT_EQ(page.getLanguageRow().getBounds(), Rect(7, 22, 486, 30));
    EXPECT_EQ(page.getRestartNotice().getBounds(), Rect(7, 52, 486, 21));
    EXPECT_EQ(page.getDefaultThemeRow().getBounds(), Rect(7, 80, 486, 30));
    EXPECT_EQ(page.getCurrentThemeBox().getParentComponent()->getY(), 117);
    EXPECT_EQ(page.getHideTapTempoToggle().getX(), 194);
    EXPECT_EQ(page.getHideTapTempoToggle().getRight(), 493);
    EXPECT_EQ(page.getCheckVersionToggle().getX(), 7 + 48);
    // The notice stays hidden until a language is chosen.
    EXPECT_FALSE(page.getRestartNotice().isVisible());
}

TEST_F(OrlamoPrefsCompTest, aRowGivesItsCaptionTheLeftAndItsControlAShareOfTheRest)
{
    juce::Component control;
    // 0.6 is the control's share of the width left over after the caption.
    OrlamoPrefsComp::SettingComp row("Language :", &control, 0.6f);
    row.setSize(400, 30);
    EXPECT_EQ(row.getCaption().getBounds(), Rect(0, 0, 160, 30));
    // The caption takes 160 of the 400 pixels. The control starts 15 pixels past it, at 175, and
    // takes 0.6 of the 225 pixels from there to the edge, which is 135.
    EXPECT_EQ(control.getBounds(), Rect(175, 0, 135, 30));
    EXPECT_EQ(row.getCaption().getJustificationType(), juce::Justification::centredRight);

    // A row of zero width must still give its caption and control no negative width.
    row.setSize(0, 30); // never a negative size
    EXPECT_GE(control.getWidth(), 0);
    EXPECT_GE(row.getCaption().getWidth(), 0);
}

TEST_F(OrlamoPrefsCompTest, showsTheEditorsChoicesWritesNothingWhileBuiltAndTheStyleOnceSoonAfter)
{
    // Stored before the editor opens so the page can show them: a defaultTheme of 0 shows as item
    // 1, and a hideTapTempo of 1 ticks the toggle.
    settings().setValue(Keys::defaultTheme, "0");
    settings().setValue(Keys::hideTapTempo, "1");
    auto& e = openEditor();
    // The editor's setter takes dark as true, the opposite of the look-and-feel's setThemeColours.
    // So false here asks for light, which is item 2 of the current theme list.
    e.setCurrentTheme(false);
    // The editor's own page stores the style through the message queue: let it, before the new
    // page's own store is awaited.
    ASSERT_TRUE(quorin::test::runMessagesPostedSoFar());

    // Removed so that the page's own delayed store can be seen arriving.
    settings().getProperties().removeValue(Keys::syncTimesStyle);
    const auto before = allSettings();
    OrlamoPrefsComp page(e);
    EXPECT_EQ(page.getDefaultThemeBox().getSelectedId(), 1);
    EXPECT_EQ(page.getCurrentThemeBox().getSelectedId(), 2);
    EXPECT_EQ(page.getSyncedTimesBox().getSelectedId(), 1);
    EXPECT_TRUE(page.getHideTapTempoToggle().getToggleState());
    EXPECT_FALSE(page.getCheckVersionToggle().getToggleState()) << "the fixture turned the check off";
    // Building the page wrote nothing at once.
    EXPECT_EQ(allSettings(), before);

    // The page then stores the synced times style as 0 through the message queue.
    EXPECT_TRUE(
        quorin::test::runRoundsUntil([&] { return settings().getValue(Keys::syncTimesStyle, {}) == "0"; }));
}

TEST_F(OrlamoPrefsCompTest, choosingALanguageStoresItsCodeAndShowsTheNoticeInIt)
{
    struct Case
    {
        int id;
        const char* code;
        const char* noticeStart;
    };
    // Ids 1 to 4 stand for English, Spanish, French and Portuguese.
    const Case cases[] = {
        {4, "pt", "O idioma ser\xc3\xa1 alterado quando Sorvel for reciniciado"},
        {2, "es", "El idioma cambiar"},
        {3, "fr", "La langue sera mise"},
        {1, "en", "The language will change when Sorvel will be restarted"},
    };
    auto& e = openEditor();
    OrlamoPrefsComp page(e);
    page.setSize(500, 300);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.code);
        // The notification is synchronous, so the store and the language switch have both happened
        // when the checks run.
        page.getLanguageBox().setSelectedId(c.id, juce::sendNotificationSync);
        EXPECT_EQ(settings().getValue(Keys::language, {}), c.code);
        // The manager has already switched, so the notice reads in the chosen language.
        EXPECT_EQ(processor->getLocalisedStringsManager().getLanguage(), c.code);
        EXPECT_TRUE(page.getRestartNotice().isVisible());
        EXPECT_TRUE(page.getRestartNotice().getText().startsWith(juce::CharPointer_UTF8(c.noticeStart)));
    }
    // A code that has no notice gives an empty text.
    EXPECT_EQ(OrlamoPrefsComp::getRestartNoticeText("de"), "");
    // Back to English, so nothing after this test keeps the last case's language.
    processor->getLocalisedStringsManager().setLanguage("en");
}

TEST_F(OrlamoPrefsCompTest, theRestartNoticeIsReadableAtTheSmallestAndTheDefaultSize)
{
    auto& e = openEditor();
    for (const auto size : {juce::Point<int>(636, 318), juce::Point<int>(900, 450)})
        for (const int language : {3, 1}) // French, the longest notice, and English
        {
            const auto name = "prefs-restart-notice-" + juce::String(size.x) + "-" + juce::String(language);
            SCOPED_TRACE(name);
            e.setSize(size.x, size.y);
            // Opens the tool window; the editor's own preferences page is checked, at each size.
            e.windowsHolder->showAboutAndPreferences(0);
            auto* page = e.getPrefsPage();
            ASSERT_NE(page, nullptr);
            ASSERT_TRUE(page->isVisible());
            page->getLanguageBox().setSelectedId(language, juce::sendNotificationSync);
            auto& notice = page->getRestartNotice();
            ASSERT_TRUE(notice.isVisible());
            const auto image = snapshot(e, name);
            const auto area = e.getLocalArea(&notice, notice.getLocalBounds());
            // The background is sampled one pixel inside the notice's top-left corner.
            const auto background = image.getPixelAt(area.getX() + 1, area.getY() + 1);
            // The text colour must reach 4.5:1 against that background.
            EXPECT_GE(quorin::contrast::ratio(notice.findColour(juce::Label::textColourId), background), 4.5);
            // Each line's ink as tall as a 9 pixel font draws capitals with descenders, whole
            // inside the label.
            const auto lines = prefsTextLines(image, area, background);
            ASSERT_FALSE(lines.empty()) << "no text drawn";
            for (const int line : lines)
                EXPECT_GE(line, size.x == 900 ? 8 : 6);
            EXPECT_LE(lines.size(), 2u);
        }
    processor->getLocalisedStringsManager().setLanguage("en");
}

TEST_F(OrlamoPrefsCompTest, themeRowsSetTheDefaultForNewInstancesAndRecolourThisOneAtOnce)
{
    auto& e = openEditor();
    OrlamoPrefsComp page(e);
    ASSERT_FALSE(e.isDefaultThemeDark());

    // Id 1 stores 0 and id 2 stores 1. The open editor keeps its light theme either way.
    page.getDefaultThemeBox().setSelectedId(1, juce::sendNotificationSync);
    EXPECT_EQ(settings().getValue(Keys::defaultTheme, {}), "0");
    EXPECT_FALSE(e.isCurrentThemeDark()) << "the open editor keeps its theme";
    page.getDefaultThemeBox().setSelectedId(2, juce::sendNotificationSync);
    EXPECT_EQ(settings().getValue(Keys::defaultTheme, {}), "1");

    const auto before = allSettings();
    // In the current theme list, id 1 makes this editor dark at once. It stores 0 as theme in the
    // processor's preferences, not in the shared settings.
    page.getCurrentThemeBox().setSelectedId(1, juce::sendNotificationSync);
    EXPECT_TRUE(e.isCurrentThemeDark());
    EXPECT_EQ(processor->getPreferences()->getValue("theme"), "0");
    EXPECT_EQ(allSettings(), before) << "the current theme belongs to the instance";

    // Id 2 turns the synced times style on in the editor and also stores it in the settings.
    page.getSyncedTimesBox().setSelectedId(2, juce::sendNotificationSync);
    EXPECT_TRUE(e.getSyncTimesStyle());
    EXPECT_EQ(settings().getValue(Keys::syncTimesStyle, {}), "1");
}

TEST_F(OrlamoPrefsCompTest, togglesHideTheTapButtonsAndTurnTheUpdateCheck)
{
    auto& e = openEditor();
    OrlamoPrefsComp page(e);
    page.getHideTapTempoToggle().triggerClick(); // handled through the message queue
    // Keeps running the message loop until the editor reports the change.
    EXPECT_TRUE(quorin::test::runRoundsUntil([&] { return e.isTapTempoHidden(); }));
    EXPECT_EQ(settings().getValue(Keys::hideTapTempo, {}), "1");

    // The fixture stored 0 for the update check, so one click turns it on.
    page.getCheckVersionToggle().triggerClick();
    EXPECT_TRUE(quorin::test::runRoundsUntil([&] { return e.getCheckVersionOnStartup(); }));
    EXPECT_EQ(settings().getValue(Keys::checkVersionOnStartup, {}), "1");
}
} // namespace
} // namespace orlamo::test

namespace orlamo::test
{
namespace
{
TEST_F(OrlamoPrefsCompTest, aChosenListItemLeavesNoMenuPaintedOverThePage)
{
    auto& e = openEditor();
    e.setSize(900, 450);
    e.windowsHolder->showAboutAndPreferences(0);
    // The default theme: choosing it leaves the open editor's colours alone, so only the list
    // itself can change the picture.
    auto& box = e.getPrefsPage()->getDefaultThemeBox();
    ASSERT_TRUE(e.getPrefsPage()->isVisible());
    ASSERT_FALSE(e.isCurrentThemeDark());

    // The strip under the box, where the list drops down.
    const auto boxArea = e.getLocalArea(&box, box.getLocalBounds());
    const juce::Rectangle<int> below(boxArea.getX(), boxArea.getBottom() + 2, boxArea.getWidth(), 20);
    auto picture = [&] { return e.createComponentSnapshot(below, true, 1.0f); };
    // Counts the pixels that differ between two images of the same size.
    auto differingPixels = [](const juce::Image& a, const juce::Image& b)
    {
        int count = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                count += a.getPixelAt(x, y) != b.getPixelAt(x, y) ? 1 : 0;
        return count;
    };
    const auto closed = picture();

    const int childrenBefore = e.getNumChildComponents();
    box.showPopup();
    // The list must open as one more child of the editor, so the last child is the menu.
    ASSERT_EQ(e.getNumChildComponents(), childrenBefore + 1) << "the list opens inside the editor";
    auto* menu = e.getChildComponent(e.getNumChildComponents() - 1);
    ASSERT_TRUE(menu->isVisible());
    // More than 100 changed pixels shows that the open list covers the strip.
    EXPECT_GT(differingPixels(picture(), closed), 100) << "the open list covers the page";
    snapshot(e, "prefs-list-open");

    // The user steps from "Light" up to "Dark" and presses Return.
    menu->keyPressed(juce::KeyPress(juce::KeyPress::upKey));
    menu->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    // The choice is handed over through the message queue.
    EXPECT_TRUE(quorin::test::runRoundsUntil([&] { return differingPixels(picture(), closed) == 0; }))
        << "gone from the page with the choice";
    EXPECT_TRUE(quorin::test::runRoundsUntil([&] { return e.isDefaultThemeDark(); }));
    // Id 1 is the dark item, reached by one step up from the light one.
    EXPECT_EQ(box.getSelectedId(), 1);
    EXPECT_FALSE(box.isPopupActive());
}
} // namespace
} // namespace orlamo::test
