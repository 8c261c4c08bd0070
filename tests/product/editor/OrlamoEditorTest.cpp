/*
 * Drives the product's plug-in editor through a shared fixture that supplies `processor`,
 * `settings()`, `openEditor()` and an `editor` owner, and checks its layout, sizing, theme, stored
 * choices, looks, tool window, MIDI learn and hi-res drawing. Most tests open one editor, change
 * it or the processor directly, and assert on bounds, colours, visibility or stored settings.
 * Tests that need a second editor call `editor.reset()` first, so the next `openEditor()` reads
 * the processor, preferences and settings afresh. Posted work, such as button clicks, is run
 * through `quorin::test::runRoundsUntil` before checking its effect.
 */
#include "framework/editor/TipsComponent.h"
#include "framework/lookandfeel/QuorinColourIds.h"
#include "framework/services/PreferencesStateManager.h"
#include "product/editor/OrlamoBackgroundComponent.h"
#include "product/editor/OrlamoWidgetsComp.h"
#include "tests/product/editor/OrlamoEditorTestSupport.h"

namespace orlamo::test
{
namespace
{
using Keys = quorin::PluginSettings::Keys;
using Rect = juce::Rectangle<int>;

// Base fixture for these tests; it only adds a theme probe shared by several tests below.
class OrlamoEditorTest : public OrlamoEditorFixture
{
protected:
    /** The product look-and-feel's colours are the dark theme's. */
    static bool looksDark(const OrlamoAudioProcessorEditor& e)
    {
        // Only the tooltip text colour is sampled, so this tells the themes apart only while the
        // light theme gives that id a different value.
        return e.getLooks().product.findColour(juce::TooltipWindow::textColourId) == juce::Colour(0xffd3d3d3);
    }
};

TEST_F(OrlamoEditorTest, placesBarsPanelsAndBlackMarginsAtDefaultSmallestAndLargestSize)
{
    // One editor size with the header, footer and panel bounds expected at it; background and
    // controls share the panel bounds.
    struct Case
    {
        int width, height;
        Rect header, footer, panels;
    };
    // Worked example for 900x450: header is 58 high, footer 27 high at y = 450 - 27 = 423, panels
    // fill y 58 to 423 (height 365) with a 10-pixel margin each side (width 880); the other rows
    // are the minimum and maximum sizes.
    const Case cases[] = {
        {900, 450, {0, 0, 900, 58}, {0, 423, 900, 27}, {10, 58, 880, 365}},
        {636, 318, {0, 0, 636, 41}, {0, 299, 636, 19}, {10, 41, 616, 258}},
        {1600, 800, {0, 0, 1600, 104}, {0, 752, 1600, 48}, {10, 104, 1580, 648}},
    };
    auto& e = openEditor();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.width) + "x" + juce::String(c.height));
        e.setSize(c.width, c.height);
        EXPECT_EQ(e.header->getBounds(), c.header);
        EXPECT_EQ(e.footer->getBounds(), c.footer);
        EXPECT_EQ(e.getBackground()->getBounds(), c.panels);
        EXPECT_EQ(e.getControls()->getBounds(), c.panels);
        // The about box covers the whole editor at every size, not just the panels.
        EXPECT_EQ(e.getAboutBox().getBounds(), e.getLocalBounds());
        EXPECT_EQ(e.getLayout().panelWidth, c.panels.getWidth());
        EXPECT_EQ(e.getLooks().product.editorWidth, c.width);
        EXPECT_EQ(e.getLooks().product.editorHeight, c.height);

        // Black: the side margins and what lies behind the footer, never the panels or the header.
        const auto& black = e.getBlackRegion();
        EXPECT_FALSE(black.intersectsRectangle(c.panels));
        EXPECT_FALSE(black.intersectsRectangle(c.header));
        EXPECT_TRUE(black.containsRectangle({0, c.panels.getY(), 10, c.panels.getHeight()}));
        EXPECT_TRUE(
            black.containsRectangle({c.panels.getRight(), c.panels.getY(), 10, c.panels.getHeight()}));
        EXPECT_TRUE(black.containsRectangle(c.footer));
        // Summing the region's rectangles checks that it covers only the margins and the footer;
        // for 900x450: 405000 - 880*365 - 900*58 = 31600 = 2*10*365 + 900*27.
        juce::int64 blackArea = 0;
        for (const auto& r : black)
            blackArea += (juce::int64)r.getWidth() * r.getHeight();
        EXPECT_EQ(blackArea, (juce::int64)c.width * c.height - c.panels.getWidth() * c.panels.getHeight() -
                                 c.header.getWidth() * c.header.getHeight());

        // Rendered with children at scale 1, so image pixels match component coordinates.
        const auto image = e.createComponentSnapshot(e.getLocalBounds(), true, 1.0f);
        // x = 4 lies inside the 10-pixel margin at each side, sampled at the panels' vertical
        // centre.
        EXPECT_EQ(image.getPixelAt(4, c.panels.getCentreY()), juce::Colour(0xff000000));
        EXPECT_EQ(image.getPixelAt(c.width - 4, c.panels.getCentreY()), juce::Colour(0xff000000));
    }
}

TEST_F(OrlamoEditorTest, hostResizesStayWithinTheLimitsAtARatioOfTwo)
{
    auto& e = openEditor();
    EXPECT_TRUE(e.isResizable());
    // Width is held at twice the height by the constrainer.
    EXPECT_DOUBLE_EQ(e.constrainer.getFixedAspectRatio(), 2.0);
    const Rect tooLarge(0, 0, 4000, 2000), tooSmall(0, 0, 300, 150), offRatio(0, 0, 1500, 600);
    // A request above the maximum clamps to 1600x800, one below the minimum to 636x318.
    e.setBoundsConstrained(tooLarge);
    EXPECT_EQ(e.getBounds(), Rect(0, 0, 1600, 800));
    e.setBoundsConstrained(tooSmall);
    EXPECT_EQ(e.getBounds(), Rect(0, 0, 636, 318));
    // For an off-ratio request only the 2:1 ratio is checked, not the exact size chosen.
    e.setBoundsConstrained(offRatio);
    EXPECT_EQ(e.getWidth(), 2 * e.getHeight());
    // The processor keeps the size for the plug-in state.
    EXPECT_EQ(processor->editorWidth, e.getWidth());
    // Constrained resizes are mirrored into the processor's width and height fields.
    EXPECT_EQ(processor->editorHeight, e.getHeight());
}

TEST_F(OrlamoEditorTest, withoutSettingsOpensLightAtTheDefaultSizeWithRatiosAndTapButtons)
{
    auto& e = openEditor();
    EXPECT_EQ(e.getWidth(), 900);
    EXPECT_EQ(e.getHeight(), 450);
    EXPECT_FALSE(e.isCurrentThemeDark());
    EXPECT_FALSE(looksDark(e));
    EXPECT_FALSE(e.isDefaultThemeDark());
    EXPECT_FALSE(e.getSyncTimesStyle());
    EXPECT_FALSE(e.isTapTempoHidden());
    // A synced time shows as a ratio.
    processor->getParam("syncLeft")->setValue(1.0, quorin::ChangeSource::host);
    // Called directly, so the panel picks up the parameter change without waiting for its timer.
    e.getControls()->timerCallback();
    EXPECT_TRUE(e.getControls()->getRatioList(0).isVisible());
    EXPECT_FALSE(e.getControls()->getNoteList(0).isVisible());
    // The instance preference is written as "1" for light on opening, even with no settings.
    EXPECT_EQ(processor->getPreferences()->getValue("theme"), "1");
    // Opening an editor writes none of the shared settings.
    for (const char* key : {Keys::defaultTheme, Keys::hideTapTempo, Keys::syncTimesStyle, Keys::defaultWidth})
        EXPECT_FALSE(settings().getProperties().containsKey(key)) << key;
}

TEST_F(OrlamoEditorTest, sizeComesFromTheSavedStateThenTheSettingsThenTheDefault)
{
    struct Case
    {
        int savedWidth, savedHeight;
        const char *defaultWidth, *defaultHeight;
        int width, height;
    };
    // Saved 1000x500 beats settings 700x350; a saved -1 falls back to the settings; a saved 0 with
    // unparsable "wide" and "-5" settings, or a saved -1 with "0" settings, falls back to the
    // default 900x450.
    const Case cases[] = {
        {1000, 500, "700", "350", 1000, 500},
        {-1, -1, "700", "350", 700, 350},
        {0, 0, "wide", "-5", 900, 450},
        {-1, -1, "0", "0", 900, 450},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.savedWidth);
        if (c.defaultWidth != nullptr)
        {
            settings().setValue(Keys::defaultWidth, c.defaultWidth);
            settings().setValue(Keys::defaultHeight, c.defaultHeight);
        }
        processor->editorWidth = c.savedWidth;
        processor->editorHeight = c.savedHeight;
        auto& e = openEditor();
        EXPECT_EQ(e.getWidth(), c.width);
        EXPECT_EQ(e.getHeight(), c.height);
        // Editor and size settings are cleared so each case starts from its own saved size and
        // settings.
        editor.reset();
        settings().getProperties().removeValue(Keys::defaultWidth);
        settings().getProperties().removeValue(Keys::defaultHeight);
    }
}

TEST_F(OrlamoEditorTest, themeComesFromTheInstancePreferenceElseTheDefaultTheme)
{
    struct Case
    {
        const char* defaultTheme; // null: not set
        const char* storedKey;    // null: no preference
        const char* storedValue;
        bool dark;
    };
    // Rows show the instance preference overriding the default, its key matched as "theme",
    // "THEME" or "Theme", and any stored value other than "0" (here "1" or "2") giving light; with
    // no preference a default of "0" gives dark and "1" or "x" give light.
    const Case cases[] = {
        {"0", nullptr, nullptr, true}, {"1", nullptr, nullptr, false}, {"x", nullptr, nullptr, false},
        {"0", "theme", "1", false},    {"1", "THEME", "0", true},      {nullptr, "Theme", "0", true},
        {"0", "theme", "2", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.defaultTheme) + " " + juce::String(c.storedKey) + "=" +
                     juce::String(c.storedValue));
        // A fresh processor per case, so an earlier case's instance preference doesn't carry over.
        processor = makeProcessor();
        if (c.defaultTheme != nullptr)
            settings().setValue(Keys::defaultTheme, c.defaultTheme);
        else
            settings().getProperties().removeValue(Keys::defaultTheme);
        if (c.storedKey != nullptr)
        {
            // As a saved project restores it.
            juce::XmlElement prefs("instancePrefs");
            prefs.setAttribute(c.storedKey, c.storedValue);
            processor->getPreferences()->readStateFromXml(prefs);
        }
        auto& e = openEditor();
        EXPECT_EQ(e.isCurrentThemeDark(), c.dark);
        EXPECT_EQ(looksDark(e), c.dark);
        EXPECT_EQ(e.isDefaultThemeDark(), juce::String(c.defaultTheme) == "0");
        // After opening, the stored preference is rewritten as "0" (dark) or "1" (light) whatever
        // value was read.
        EXPECT_EQ(processor->getPreferences()->getValue("theme"), c.dark ? "0" : "1");
        editor.reset();
    }
}

TEST_F(OrlamoEditorTest, aThemeChosenForTheInstanceSurvivesTheProjectAndRecoloursTheBars)
{
    settings().setValue(Keys::defaultTheme, "0");
    auto& e = openEditor();
    ASSERT_TRUE(e.isCurrentThemeDark());
    // Changing the current theme touches only this instance; the shared default setting keeps "0".
    e.setCurrentTheme(false);
    EXPECT_FALSE(e.isCurrentThemeDark());
    EXPECT_FALSE(looksDark(e));
    EXPECT_EQ(settings().getValue(Keys::defaultTheme, {}), "0") << "the default theme stays";
    // The header look's accent and the editor's header look-and-feel follow the product look's
    // header icon colour after a theme change.
    const auto accent = e.getLooks().product.findColour(quorin::ColourIds::headerIconDownColourId);
    EXPECT_EQ(e.getLooks().header.findColour(quorin::ColourIds::accentColourId), accent);
    EXPECT_EQ(e.headerLookAndFeel.findColour(quorin::ColourIds::accentColourId), accent);

    // The theme travels in the plug-in state: saved from this processor, loaded into a new one,
    // whose editor must reopen light although the default is dark.
    juce::MemoryBlock state;
    processor->getStateInformation(state);
    editor.reset();
    auto reloaded = makeProcessor();
    reloaded->setStateInformation(state.getData(), (int)state.getSize());
    std::unique_ptr<OrlamoAudioProcessorEditor> reopened(
        static_cast<OrlamoAudioProcessorEditor*>(reloaded->createEditor()));
    EXPECT_FALSE(reopened->isCurrentThemeDark()) << "a light project reopens light under a dark default";
    // The reopened editor is released before `reloaded`, the processor it was created from.
    reopened.reset();
}

TEST_F(OrlamoEditorTest, sharedChoicesAreStoredInTheSettings)
{
    auto& e = openEditor();
    e.setTapTempoHidden(true);
    EXPECT_TRUE(e.isTapTempoHidden());
    // Sync on for the filter time; its side-2 field shows the ratio list until the style changes.
    processor->getParam("filterSync")->setValue(1.0, quorin::ChangeSource::host);
    e.getControls()->timerCallback();
    EXPECT_TRUE(e.getControls()->getRatioList(2).isVisible());
    e.setSyncTimesStyle(true);
    EXPECT_TRUE(e.getSyncTimesStyle());
    // The synced filter time shows as a note symbol from the panel's next tick.
    e.getControls()->timerCallback();
    EXPECT_TRUE(e.getControls()->getNoteList(2).isVisible());
    EXPECT_FALSE(e.getControls()->getRatioList(2).isVisible());
    // Setting the default theme to dark leaves this instance light.
    e.setDefaultTheme(true);
    EXPECT_FALSE(e.isCurrentThemeDark());
    // Shared choices are stored as "1" and "0" strings; a default theme of "0" means dark.
    EXPECT_EQ(settings().getValue(Keys::hideTapTempo, {}), "1");
    EXPECT_EQ(settings().getValue(Keys::syncTimesStyle, {}), "1");
    EXPECT_EQ(settings().getValue(Keys::defaultTheme, {}), "0");

    // A new editor starts with them.
    editor.reset();
    auto& next = openEditor();
    EXPECT_TRUE(next.isTapTempoHidden());
    EXPECT_TRUE(next.getSyncTimesStyle());
    EXPECT_TRUE(next.isDefaultThemeDark());
    EXPECT_FALSE(next.isCurrentThemeDark()) << "the instance keeps its own theme";
}

TEST_F(OrlamoEditorTest, barsUseTheProductHeaderLookWithoutSeparatorAndLogosOpenTheAboutBox)
{
    auto& e = openEditor();
    EXPECT_EQ(&e.header->getLookAndFeel(), &e.getLooks().header);
    EXPECT_EQ(&e.footer->getLookAndFeel(), &e.getLooks().header);
    // The header look's separator colour is fully transparent, so no separator line shows.
    EXPECT_EQ(e.getLooks().header.findColour(quorin::ColourIds::headerSeparatorColourId),
              juce::Colour(0x00ffffff));
    EXPECT_EQ(&e.getLookAndFeel(), &e.getLooks().product);
    // Number sliders in the product use a 12-point regular font.
    EXPECT_EQ(e.getLooks().numberSlider.regularFont.getHeight(), 12.0f);

    auto& about = e.getAboutBox();
    EXPECT_EQ(about.getParentComponent(), &e);
    EXPECT_TRUE(about.isAlwaysOnTop());
    // Each logo is tried in turn, starting with the about box hidden.
    for (auto* logo : {&e.header->getLeftLogoButton(), &e.header->getRightLogoButton()})
    {
        ASSERT_FALSE(about.isVisible());
        logo->triggerClick(); // handled through the message queue
        // The click is handled on the message queue, so rounds run until the box appears.
        EXPECT_TRUE(quorin::test::runRoundsUntil([&] { return about.isVisible(); }));
        // The last child is drawn on top of the others.
        EXPECT_EQ(e.getIndexOfChildComponent(&about), e.getNumChildComponents() - 1) << "on top";
        // Hidden again so the next logo starts from the same state.
        about.setVisible(false);
    }
}

TEST_F(OrlamoEditorTest, toolWindowHasThePreferencesThenTheTipsPageWithTheProductTipsFirst)
{
    auto& e = openEditor();
    auto& tabs = e.windowsHolder->getTabs();
    // Exactly two tabs: preferences first, tips second.
    ASSERT_EQ(tabs.getNumTabs(), 2);
    EXPECT_EQ(tabs.getTabNames(), juce::StringArray({"Preferences", "Tips"}));
    EXPECT_EQ(tabs.getTabContentComponent(0), (juce::Component*)e.getPrefsPage());
    EXPECT_EQ(tabs.getTabContentComponent(1), (juce::Component*)e.getTipsPage());
    EXPECT_EQ(tabs.getTabBackgroundColour(0), juce::Colour(0xffd3d3d3));

    const auto& tips = e.getTipsPage()->getTips();
    ASSERT_GT(tips.size(), 3);
    // The first three tips are the product's own, ahead of any shared tips.
    EXPECT_TRUE(tips[0].startsWith("Delay times can also be set by dragging"));
    EXPECT_TRUE(tips[1].startsWith("When switching from 'sync' to 'free'"));
    EXPECT_TRUE(tips[2].startsWith("When the delay modulation rate is 0"));
    EXPECT_FLOAT_EQ(e.getTipsPage()->fontProportion, 0.06f);

    EXPECT_FLOAT_EQ(e.windowsHolder->tabBarDepthProportion, 0.06f);
    EXPECT_FLOAT_EQ(e.windowsHolder->titleBarHeightProportion, 0.04f);
    using Size = juce::Rectangle<float>;
    // Tool window sizes are proportions of the editor's size.
    EXPECT_EQ(e.windowsHolder->aboutWindowSize, Size(0.4f, 0.55f));
    EXPECT_EQ(e.windowsHolder->freezerWindowSize, Size(0.3f, 0.55f));
    EXPECT_EQ(e.windowsHolder->savePresetWindowSize, Size(0.5f, 0.7f));
    EXPECT_EQ(e.windowsHolder->browserWindowSize, Size(0.65f, 0.7f));
    EXPECT_EQ(e.windowsHolder->confirmWindowSize, Size(0.5f, 0.3f));
    e.windowsHolder->showAboutAndPreferences(0);
    // 0.4 of the default 900-pixel width gives the 360-pixel about window.
    EXPECT_EQ(e.windowsHolder->getAboutWindow().getWidth(), 360);
}

TEST_F(OrlamoEditorTest, midiLearnDisablesEveryWidgetAndTheNumberFieldsWithTheirListsAndLabels)
{
    auto& e = openEditor();
    auto& panel = *e.getControls();
    ASSERT_GT(e.widgets.size(), 0);
    // Parts of one side's time and modulation amount fields, which must follow MIDI learn like the
    // widgets.
    const auto numberFieldParts = [&panel](int side) -> std::vector<juce::Component*>
    {
        return {&panel.getTimeNumberSlider(side),
                &panel.getNoteList(side),
                &panel.getRatioList(side),
                &panel.getSecondsLabel(side),
                &panel.getModAmountNumberSlider(side),
                &panel.getPlusLabel(side),
                &panel.getMsLabel(side)};
    };
    // Learn is turned on and then off, to check each part is disabled and then enabled again.
    for (const bool learning : {true, false})
    {
        SCOPED_TRACE(learning);
        e.setMidiLearnMode(learning);
        for (auto* widget : e.widgets)
        {
            EXPECT_EQ(widget->isEnabled(), !learning);
            // Only widgets whose parameter is MIDI-learnable enter learn mode; every widget is
            // disabled regardless.
            if (auto* param = widget->getParam(); param != nullptr && param->midiLearnable)
            {
                EXPECT_EQ(widget->isMidiLearnMode(), learning);
            }
        }
        for (int side = 0; side < 2; ++side)
            for (auto* part : numberFieldParts(side))
                EXPECT_EQ(part->isEnabled(), !learning);
    }
}

TEST_F(OrlamoEditorTest, hiResDrawingReachesEveryProductLook)
{
    auto& e = openEditor();
    e.setHiResDrawing(true);
    // Each product look is cast to the shared base class to read its `hiResDrawing` flag.
    for (const quorin::QuorinLookAndFeel* look : {(quorin::QuorinLookAndFeel*)&e.getLooks().darkToggles,
                                                  (quorin::QuorinLookAndFeel*)&e.getLooks().lightToggles,
                                                  (quorin::QuorinLookAndFeel*)&e.getLooks().transparentButton,
                                                  (quorin::QuorinLookAndFeel*)&e.getLooks().arrowTextButton,
                                                  (quorin::QuorinLookAndFeel*)&e.getLooks().numberSlider,
                                                  (quorin::QuorinLookAndFeel*)&e.getLooks().fixedToggles,
                                                  (quorin::QuorinLookAndFeel*)&e.getLooks().product,
                                                  (quorin::QuorinLookAndFeel*)&e.getLooks().header})
        EXPECT_TRUE(look->hiResDrawing);
}

/** Writes PNGs of the editor for people to look at, and checks a few pixels of them. */
class OrlamoEditorPng : public OrlamoEditorTest
{
};

// For each theme and for the minimum and maximum size, a snapshot is written and two pixels are
// checked.
TEST_F(OrlamoEditorPng, writesPicturesOfTheEditorInBothThemesAtTheSmallestAndLargestSize)
{
    auto& e = openEditor();
    for (const bool dark : {false, true})
        for (const auto size : {juce::Point<int>(636, 318), juce::Point<int>(1600, 800)})
        {
            // Theme is set before size, so each snapshot is laid out in the theme it shows.
            e.setCurrentTheme(dark);
            e.setSize(size.x, size.y);
            const auto image = snapshot(e, juce::String("sorvel-editor-") + (dark ? "dark-" : "light-") +
                                               juce::String(size.x) + "x" + juce::String(size.y));
            // The margins beside the panels are black, the panels' title strip has the theme's colour.
            const auto panels = e.getBackground()->getBounds();
            EXPECT_EQ(image.getPixelAt(2, panels.getCentreY()), juce::Colour(0xff000000));
            // Three pixels in from the panels' top-left corner lies in their title strip.
            EXPECT_EQ(image.getPixelAt(panels.getX() + 3, panels.getY() + 3),
                      e.getLooks().product.findColour(OrlamoLookAndFeel::backgroundStripColourId));
        }
    e.setSize(900, 450);
    // At the default size, the about box is shown over the panels for its own snapshot.
    e.getAboutBox().setVisible(true);
    const auto about = snapshot(e, "sorvel-editor-about");
    const auto box = e.getAboutBox().getBounds();
    // Its centre pixel must differ from the panels' background colour.
    EXPECT_NE(about.getPixelAt(box.getCentreX(), box.getCentreY()),
              e.getLooks().product.findColour(OrlamoLookAndFeel::backgroundAreaColourId))
        << "the about box covers the panels";
    e.getAboutBox().setVisible(false);
    // Showing tab 0 of the tool window opens the preferences page for the last snapshot.
    e.windowsHolder->showAboutAndPreferences(0);
    const auto preferences = snapshot(e, "sorvel-editor-preferences");
    auto& window = e.windowsHolder->getAboutWindow();
    ASSERT_TRUE(window.isVisible());
    // Three pixels inside the window's left edge must show the window's background colour.
    EXPECT_EQ(preferences.getPixelAt(window.getX() + 3, window.getBounds().getCentreY()),
              window.getBackgroundColour());
}
} // namespace
} // namespace orlamo::test
