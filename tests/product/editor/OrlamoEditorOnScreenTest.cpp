// The delay's editor in a real window on the test display, used through the X server's own pointer
// and keyboard (XTEST), with and without a window manager, as a user meets it.
#include "framework/controls/ButtonsDropDownListWidget.h"
#include "framework/controls/MidiCCLearnComponent.h"
#include "framework/controls/TabWidget.h"
#include "framework/controls/Toggle.h"
#include "framework/lookandfeel/QuorinColourIds.h"
#include "framework/presetbrowser/PresetsBrowserTabbedComponent.h"
#include "framework/presets/PresetFileManager.h"
#include "framework/services/Launcher.h"
#include "framework/services/PreferencesStateManager.h"
#include "product/editor/OrlamoAudioProcessorEditor.h"
#include "product/editor/OrlamoBackgroundComponent.h"
#include "product/editor/OrlamoPrefsComp.h"
#include "product/editor/OrlamoWidgetsComp.h"
#include "tests/product/editor/OrlamoEditorTestSupport.h"
#include "tests/support/WindowManager.h"
#include "tests/support/XErrorHandler.h"
#include "tests/support/XTestInput.h"

namespace orlamo::test
{
namespace
{
using quorin::test::XTestInput;
constexpr auto menuItem = juce::AccessibilityRole::menuItem;

/** Parameter: whether a window manager runs. */
class OrlamoEditorOnScreen : public OrlamoEditorFixture, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        OrlamoEditorFixture::SetUp();
        ASSERT_TRUE(input.isAvailable()) << "no XTEST on the display";
        if (GetParam())
            windowManager = std::make_unique<quorin::test::ScopedWindowManager>();
    }

    void TearDown() override
    {
        if (editor != nullptr)
            editor->removeFromDesktop();
        OrlamoEditorFixture::TearDown();
        windowManager.reset();
        EXPECT_EQ(quorin::test::ScopedXErrorHandler::errors().load(), 0);
    }

    /** The editor in a window of its own, as a host shows it, once the server shows it where JUCE
        has it (a window manager places it first). */
    OrlamoAudioProcessorEditor& openOnScreen(int width = 900, int height = 450)
    {
        auto& e = openEditor();
        e.setSize(width, height);
        e.setTopLeftPosition(60, 40);
        e.addToDesktop(juce::ComponentPeer::windowAppearsOnTaskbar);
        e.setVisible(true);
        EXPECT_TRUE(input.waitUntilOnScreen(e));
        // Away from everything, so the first move over a control is an entry.
        input.moveTo({1900, 1060});
        return e;
    }

    quorin::PluginWidget* widgetOf(const juce::String& parameterId)
    {
        for (auto* widget : editor->widgets)
            if (widget->getParam() != nullptr && widget->getParam()->id == parameterId)
                return widget;
        return nullptr;
    }

    /** What the footer's tooltip strip shows once the pointer rests on the button: its tip, as soon
        as the strip has followed the pointer there (on a busy machine that takes a while). */
    juce::String footerTipOver(juce::Button& button)
    {
        input.moveTo(button);
        const auto& display = editor->footer->getTooltipDisplay();
        quorin::test::pumpUntil([&] { return display.getDisplayedText() == button.getTooltip(); },
                                quorin::test::onScreenEventMs);
        return display.getDisplayedText();
    }

    /** Clicks the entry of the open menu (or drop-down) whose accessible title is the text, once JUCE
        takes clicks on it (not in a menu's first 250 ms), and checks that the menu is gone at once
        after it, not left painted. */
    void choose(const juce::String& text, std::optional<juce::AccessibilityRole> role = menuItem)
    {
        juce::Component* entry = nullptr;
        ASSERT_TRUE(
            quorin::test::pumpUntil([&] { return (entry = quorin::test::findShowingByTitle(text, role)); },
                                    quorin::test::onScreenEventMs))
            << "no menu entry " << text;
        quorin::test::runUntilMenuTakesClicks(juce::Time::getMillisecondCounterHiRes());
        // The menu may have made its entries anew meanwhile.
        ASSERT_NE(entry = quorin::test::findShowingByTitle(text, role), nullptr) << "the menu closed";
        const juce::Component::SafePointer<juce::Component> chosen(entry);
        input.click(*entry);
        EXPECT_TRUE(quorin::test::pumpUntil([&] { return chosen == nullptr || !chosen->isShowing(); },
                                            quorin::test::onScreenEventMs))
            << "the menu stayed after " << text;
    }

    std::unique_ptr<quorin::test::ScopedWindowManager> windowManager;
    quorin::test::ScopedXErrorHandler xErrors;
    XTestInput input;
};

//==================================================================================================
TEST_P(OrlamoEditorOnScreen, AThemeChosenInThePreferencesLeavesTheHeaderAndFooterWorking)
{
    for (const bool startDark : {false, true})
    {
        SCOPED_TRACE(startDark ? "dark to light" : "light to dark");
        processor->getPreferences()->setValue(quorin::PreferencesStateManager::Keys::theme,
                                              startDark ? "0" : "1");
        auto& e = openOnScreen();
        ASSERT_EQ(e.isCurrentThemeDark(), startDark);
        auto& header = *e.header;
        auto& footer = *e.footer;

        // The gear opens the preferences; the current theme's box offers the other theme.
        input.click(footer.getPreferencesButton());
        auto& window = e.windowsHolder->getAboutWindow();
        ASSERT_TRUE(window.isShowing());
        auto* page = e.getPrefsPage();
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(page->isShowing());
        input.click(page->getCurrentThemeBox());
        choose(startDark ? TRANS("Light") : TRANS("Dark"));
        ASSERT_EQ(e.isCurrentThemeDark(), !startDark);
        ASSERT_NE(window.getCloseButton(), nullptr);
        input.click(*window.getCloseButton());
        ASSERT_FALSE(window.isVisible());

        // Every icon answers again: its tooltip shows, B switches, the MIDI switch switches, the
        // gear opens the preferences.
        for (auto* button :
             {&header.getStateAButton(), &header.getStateBButton(), &header.getCopyStateButton(),
              &footer.getEnableMidiButton(), &footer.getFreezeButton(), &footer.getPreferencesButton()})
        {
            SCOPED_TRACE(button->getTooltip());
            EXPECT_TRUE(button->isEnabled());
            EXPECT_EQ(footerTipOver(*button), button->getTooltip());
        }
        ASSERT_TRUE(header.isStateAActive());
        input.click(header.getStateBButton());
        EXPECT_FALSE(header.isStateAActive());
        const bool midi = processor->isMidiEnabled();
        input.click(footer.getEnableMidiButton());
        EXPECT_NE(processor->isMidiEnabled(), midi);
        input.click(footer.getPreferencesButton());
        EXPECT_TRUE(window.isShowing());
        input.click(*window.getCloseButton());
        editor->removeFromDesktop();
        editor.reset();
    }
}

TEST_P(OrlamoEditorOnScreen, FooterTipsFollowThePointerAfterAFilterTypeIsChosen)
{
    auto& e = openOnScreen();
    input.focus(e);
    auto& footer = *e.footer;
    ASSERT_EQ(footerTipOver(footer.getPreferencesButton()), footer.getPreferencesButton().getTooltip());

    auto* filterType = dynamic_cast<quorin::ButtonsDropDownListWidget*>(widgetOf("filterType"));
    ASSERT_NE(filterType, nullptr);
    processor->getParam("filterActive")->setValue(1.0, quorin::ChangeSource::host);
    ASSERT_TRUE(quorin::test::pumpUntil(
        [&] { return filterType->getDropDownList().getDisplayButton().isShowing(); }));
    input.click(filterType->getDropDownList().getDisplayButton());
    // Another type than the one shown (the shown one's name is on the list's button too).
    auto& filterTypeParam = *processor->getParam("filterType");
    const int other = ((int)filterTypeParam.getValue() + 1) % 4;
    const juce::StringArray types{"low-pass", "band-pass", "hi-pass", "hp + lp"};
    choose(juce::translate(types[other]), juce::AccessibilityRole::button);
    EXPECT_EQ((int)filterTypeParam.getValue(), other);

    for (auto* button :
         {&footer.getPreferencesButton(), &footer.getFreezeButton(), &footer.getEnableMidiButton()})
        EXPECT_EQ(footerTipOver(*button), button->getTooltip());
}

TEST_P(OrlamoEditorOnScreen, ReturnAfterAClickOnAnEmptySpotOfAPanelOpensNothing)
{
    auto& e = openOnScreen();
    auto& panels = *e.getBackground();
    // A spot of the panels with no control: the first column's gap below the header.
    const auto spot = panels.getLocalBounds().getTopLeft() + juce::Point<int>(4, panels.getHeight() - 4);
    ASSERT_EQ(e.getComponentAt(e.getLocalPoint(&panels, spot)), &panels);
    input.click(panels, XTestInput::left, spot);
    input.key("Return");
    // What the key posted has run.
    ASSERT_TRUE(quorin::test::runMessagesPostedSoFar());
    EXPECT_FALSE(e.getAboutBox().isVisible());
    EXPECT_FALSE(e.windowsHolder->getAboutWindow().isVisible());
    EXPECT_EQ(e.header->getPresetNameButton().getToggleState(), false);
}

TEST_P(OrlamoEditorOnScreen, ReturnAndSpaceRepeatNoClickedButton)
{
    auto& e = openOnScreen();
    input.focus(e);
    auto& header = *e.header;
    auto& about = e.getAboutBox();
    auto* knob = widgetOf("feedbackLeft");
    ASSERT_NE(knob, nullptr);
    auto& panels = *e.getBackground();
    const auto emptySpot = juce::Point<int>(4, panels.getHeight() - 4);
    ASSERT_EQ(e.getComponentAt(e.getLocalPoint(&panels, emptySpot)), &panels);
    const auto innerButton = [&](const char* id) -> juce::Component&
    { return *dynamic_cast<quorin::Toggle*>(widgetOf(id))->getButton(); };
    const auto paramValue = [this](const char* id)
    { return [this, id] { return processor->getParam(id)->getValue(); }; };

    struct Case
    {
        const char* name;
        juce::Component& button;
        std::function<double()> state;
    };
    const Case cases[] = {
        {"B", header.getStateBButton(), [&] { return header.isStateAActive() ? 0.0 : 1.0; }},
        {"filter power", innerButton("filterActive"), paramValue("filterActive")},
        {"delays link", innerButton("delaysLink"), paramValue("delaysLink")},
        {"feedback link", innerButton("feedbackLink"), paramValue("feedbackLink")},
        {"logo", header.getLeftLogoButton(), [&] { return about.isVisible() ? 1.0 : 0.0; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto before = c.state();
        input.click(c.button);
        const auto clicked = c.state();
        ASSERT_NE(clicked, before) << "the click acts";
        if (about.isVisible())
        {
            input.click(about); // a click closes it
            ASSERT_FALSE(about.isVisible());
        }
        const auto shown = c.state();
        // Straight after the click, then after a click on a knob and on an empty spot of the panels.
        for (const char* where : {"after the click", "after a knob", "after an empty spot"})
        {
            SCOPED_TRACE(where);
            if (juce::String(where) == "after a knob")
                input.click(*knob);
            else if (juce::String(where) == "after an empty spot")
                input.click(panels, XTestInput::left, emptySpot);
            auto* focused = juce::Component::getCurrentlyFocusedComponent();
            EXPECT_TRUE(dynamic_cast<juce::Button*>(focused) == nullptr)
                << "a button keeps the focus: " << (focused != nullptr ? focused->getName() : juce::String());
            input.key("Return");
            input.key("space");
            // What the keys posted has run.
            ASSERT_TRUE(quorin::test::runMessagesPostedSoFar());
            EXPECT_EQ(c.state(), shown);
            EXPECT_FALSE(about.isVisible());
        }
    }
}

/** The ring the look-and-feel draws around the focused component: a sibling just around it. */
juce::Component* focusRingAround(juce::Component& focused)
{
    if (auto* parent = focused.getParentComponent())
        for (auto* child : parent->getChildren())
            if (child != &focused && child->isVisible() &&
                child->getBounds() == focused.getBounds().expanded(2))
                return child;
    return nullptr;
}

// Tab shows where the focus is: a ring in the theme's accent around the control, in both themes
// at the smallest and the largest size; a click moves the focus without one.
TEST_P(OrlamoEditorOnScreen, TabShowsARingAroundTheFocusedControl)
{
    auto& e = openOnScreen();
    input.focus(e);
    for (const auto size : {juce::Point<int>(636, 318), juce::Point<int>(1600, 800)})
        for (bool dark : {false, true})
        {
            SCOPED_TRACE(juce::String(size.x) + (dark ? " dark" : " light"));
            e.setSize(size.x, size.y);
            e.setCurrentTheme(dark);
            ASSERT_TRUE(quorin::test::runMessagesPostedSoFar());
            // A theme builds the header's buttons anew.
            auto& b = e.header->getStateBButton();
            input.click(*widgetOf("feedbackLeft"));
            ASSERT_TRUE(quorin::test::pumpUntil([&] { return focusRingAround(b) == nullptr; },
                                                quorin::test::onScreenEventMs));
            for (int i = 0; i < 60 && !b.hasKeyboardFocus(false); ++i)
            {
                input.key("Tab");
                quorin::test::pumpUntil(
                    [&] { return juce::Component::getCurrentlyFocusedComponent() != nullptr; },
                    quorin::test::onScreenEventMs);
            }
            ASSERT_TRUE(b.hasKeyboardFocus(false)) << "Tab never reached B";
            juce::Component* ring = nullptr;
            ASSERT_TRUE(quorin::test::pumpUntil([&] { return (ring = focusRingAround(b)) != nullptr; },
                                                quorin::test::onScreenEventMs));
            const auto image = snapshot(e, juce::String("orlamo-focus-ring-") + (dark ? "dark-" : "light-") +
                                               juce::String(size.x));
            const auto onRing =
                e.getLocalPoint(ring->getParentComponent(), ring->getBounds().getCentre())
                    .withX(e.getLocalPoint(ring->getParentComponent(), ring->getPosition()).x + 1);
            const auto accent = b.findColour(quorin::ColourIds::accentColourId, true).withAlpha(1.0f);
            const auto pixel = image.getPixelAt(onRing.x, onRing.y);
            EXPECT_LT(std::abs(pixel.getRed() - accent.getRed()) +
                          std::abs(pixel.getGreen() - accent.getGreen()) +
                          std::abs(pixel.getBlue() - accent.getBlue()),
                      60)
                << pixel.toDisplayString(false) << " " << accent.toDisplayString(false);

            // A click elsewhere moves the focus, and the ring with it; the knob clicked gets none.
            input.click(*widgetOf("feedbackLeft"));
            EXPECT_TRUE(quorin::test::pumpUntil([&] { return focusRingAround(b) == nullptr; },
                                                quorin::test::onScreenEventMs));
        }
}

TEST_P(OrlamoEditorOnScreen, TabStillBringsTheFocusToAButtonWhichReturnThenPresses)
{
    auto& e = openOnScreen();
    input.focus(e);
    auto& header = *e.header;
    auto* knob = widgetOf("feedbackLeft");
    ASSERT_NE(knob, nullptr);
    input.click(*knob);
    auto& b = header.getStateBButton();
    for (int i = 0; i < 60 && !b.hasKeyboardFocus(false); ++i)
        input.key("Tab");
    ASSERT_TRUE(b.hasKeyboardFocus(false)) << "Tab never reached B";
    ASSERT_TRUE(header.isStateAActive());
    input.key("Return");
    EXPECT_FALSE(header.isStateAActive()) << "Return presses the button Tab went to";
    // Shift+Tab goes back through the controls, never to nowhere.
    input.key("ISO_Left_Tab");
    EXPECT_NE(juce::Component::getCurrentlyFocusedComponent(), nullptr);
    EXPECT_FALSE(b.hasKeyboardFocus(false));

    // A click on the knob takes the focus off again, and a typed time still reaches its field.
    input.click(*knob);
    input.key("Return");
    EXPECT_FALSE(header.isStateAActive());
    auto& time = e.getControls()->getTimeNumberSlider(0);
    processor->getParam("syncLeft")->setValue(0.0, quorin::ChangeSource::host);
    // The editor shows a host's change on its refresh.
    ASSERT_TRUE(quorin::test::pumpUntil([&] { return time.isShowing(); }));
    input.doubleClick(time);
    auto* field = dynamic_cast<juce::TextEditor*>(juce::Component::getCurrentlyFocusedComponent());
    ASSERT_NE(field, nullptr) << "the double click opens the time's field";
    input.key("0");
    input.key("period");
    input.key("5");
    input.key("Return");
    EXPECT_NEAR(time.getValue(), 0.5, 1e-6);
    EXPECT_FALSE(header.isStateAActive());
}

TEST_P(OrlamoEditorOnScreen, ARightClickLeavesEverySwitchAlone)
{
    openOnScreen();
    for (const char* id : {"filterActive", "duckingActive", "phaseLeft", "delaysLink"})
    {
        SCOPED_TRACE(id);
        auto* toggle = dynamic_cast<quorin::Toggle*>(widgetOf(id));
        ASSERT_NE(toggle, nullptr);
        ASSERT_TRUE(toggle->isShowing());
        auto* param = processor->getParam(id);
        const auto before = param->getValue();
        input.click(*toggle, XTestInput::right);
        EXPECT_EQ(param->getValue(), before);
        // The left button still switches it.
        input.click(*toggle);
        EXPECT_NE(param->getValue(), before);
        input.click(*toggle);
        input.moveTo({1900, 1060});
    }
}

TEST_P(OrlamoEditorOnScreen, RightClicksAndRightDragsOnThePanelsChangeNoParameter)
{
    auto& e = openOnScreen();
    input.focus(e);
    // Every group on show: a free and a synced delay, the filter with its synced rate, the ducking.
    for (const auto& [id, value] :
         {std::pair{"filterActive", 1.0}, std::pair{"duckingActive", 1.0}, std::pair{"syncLeft", 0.0},
          std::pair{"syncRight", 1.0}, std::pair{"filterSync", 1.0}})
        processor->getParam(id)->setValue(value, quorin::ChangeSource::host);
    ASSERT_TRUE(quorin::test::pumpUntil(
        [&]
        {
            // The left delay free and the right one synced, as set (the tabs show in either state).
            auto& controls = *e.getControls();
            if (!controls.getTimeNumberSlider(0).isShowing() ||
                !(controls.getRatioList(1).isShowing() || controls.getNoteList(1).isShowing()))
                return false;
            for (const char* id : {"filterInFeedback", "syncLeft", "syncRight", "filterSync"})
                if (auto* tabs = dynamic_cast<quorin::TabWidget*>(widgetOf(id));
                    tabs == nullptr || !tabs->isShowing())
                    return false;
            return true;
        }))
        << "the editor never showed the host's changes";

    auto& params = processor->getParamSet();
    const auto values = [&]
    {
        juce::StringArray all;
        for (int i = 0; i < params.size(); ++i)
            all.add(params.getParamAt(i)->id + " " + juce::String(params.getParamAt(i)->getValue()));
        return all.joinIntoString("\n");
    };

    // A right-click may close what another button sits in (a drop-down's grid): kept safely.
    std::vector<juce::Component::SafePointer<juce::Button>> buttons;
    std::vector<juce::Slider*> sliders;
    std::function<void(juce::Component&)> collect = [&](juce::Component& c)
    {
        if (!c.isShowing() || c.getWidth() < 4 || c.getHeight() < 4)
            return;
        if (auto* button = dynamic_cast<juce::Button*>(&c))
            buttons.push_back(button);
        else if (auto* slider = dynamic_cast<juce::Slider*>(&c))
            sliders.push_back(slider);
        for (auto* child : c.getChildren())
            collect(*child);
    };
    collect(*e.getControls());
    // The three switches a right-click flipped, and every knob and number.
    const auto tabsOf = [&](const char* id) { return dynamic_cast<quorin::TabWidget*>(widgetOf(id)); };
    for (const char* id : {"filterInFeedback", "syncLeft", "syncRight", "filterSync"})
    {
        SCOPED_TRACE(id);
        ASSERT_NE(tabsOf(id), nullptr);
        EXPECT_TRUE(tabsOf(id)->isShowing());
    }
    EXPECT_GT(buttons.size(), 20u);
    EXPECT_GT(sliders.size(), 15u);

    const auto before = values();
    size_t clicked = 0;
    for (auto& button : buttons)
    {
        if (button == nullptr || !button->isShowing())
            continue;
        ++clicked;
        SCOPED_TRACE(button->getName() + " " + button->getButtonText() + " of " +
                     button->getParentComponent()->getName());
        input.click(*button, XTestInput::right);
        // A right-click may open a drop-down's menu (it chooses nothing).
        juce::PopupMenu::dismissAllActiveMenus();
        // What the click and the closed menu posted has run.
        ASSERT_TRUE(quorin::test::runMessagesPostedSoFar());
        ASSERT_EQ(values(), before);
    }
    // Only a drop-down's grid, which another right-click closed, may be left out.
    EXPECT_GT(clicked, 20u) << "of " << buttons.size();
    for (auto* slider : sliders)
    {
        SCOPED_TRACE(slider->getName() + " of " + slider->getParentComponent()->getName());
        ASSERT_TRUE(slider->isShowing());
        const auto centre = input.screenPointOf(*slider, slider->getLocalBounds().getCentre());
        // Returns with the pointer over the window, so the presses below are waited for.
        input.moveTo(*slider);
        input.press(XTestInput::right);
        input.moveTo(centre - juce::Point<int>(0, 30));
        input.release(XTestInput::right);
        input.press(XTestInput::right);
        input.release(XTestInput::right);
        juce::PopupMenu::dismissAllActiveMenus();
        ASSERT_TRUE(quorin::test::runMessagesPostedSoFar());
        ASSERT_EQ(values(), before);
    }
    input.moveTo({1900, 1060});
}

TEST_P(OrlamoEditorOnScreen, RightClicksOnANoteGridsItemsAndThePreferencesSwitchesChangeNothing)
{
    auto& e = openOnScreen();
    input.focus(e);
    processor->getParam("syncRight")->setValue(1.0, quorin::ChangeSource::host);
    auto& controls = *e.getControls();
    ASSERT_TRUE(quorin::test::pumpUntil(
        [&] { return controls.getRatioList(1).isShowing() || controls.getNoteList(1).isShowing(); }));
    auto& list = controls.getRatioList(1).isVisible() ? controls.getRatioList(1) : controls.getNoteList(1);
    ASSERT_TRUE(list.isShowing());
    auto& synced = *processor->getParam("timeSyncedRight");
    const auto time = synced.getValue();

    // The grid opens with the left button; a right-click on another value chooses nothing.
    input.click(list);
    juce::Button* other = nullptr;
    ASSERT_TRUE(quorin::test::pumpUntil(
        [&]
        {
            for (auto* item : list.getItems())
                if (item->isShowing() && !item->getToggleState())
                    other = item;
            return other != nullptr;
        },
        quorin::test::onScreenEventMs))
        << "the grid did not open";
    // Else the menu would drop the click whatever its button.
    quorin::test::runUntilMenuTakesClicks(juce::Time::getMillisecondCounterHiRes());
    input.click(*other, XTestInput::right);
    ASSERT_TRUE(quorin::test::runMessagesPostedSoFar());
    EXPECT_EQ(synced.getValue(), time);
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE(quorin::test::runMessagesPostedSoFar()); // the closed grid's follow-up

    // The preferences' switches switch with the left button only.
    input.click(e.footer->getPreferencesButton());
    auto* page = e.getPrefsPage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->isShowing());
    for (auto* toggle : {&page->getHideTapTempoToggle(), &page->getCheckVersionToggle()})
    {
        SCOPED_TRACE(toggle->getButtonText());
        const bool before = toggle->getToggleState();
        input.click(*toggle, XTestInput::right);
        EXPECT_EQ(toggle->getToggleState(), before);
        input.click(*toggle);
        EXPECT_NE(toggle->getToggleState(), before);
        input.click(*toggle);
    }
    auto& window = e.windowsHolder->getAboutWindow();
    ASSERT_NE(window.getCloseButton(), nullptr);
    input.click(*window.getCloseButton());
}

TEST_P(OrlamoEditorOnScreen, TheBrowserStaysAfterItsRowMenuAndDeleteAsksFirst)
{
    juce::StringArray launched;
    quorin::Launcher::setLaunchFunction(
        [&launched](const juce::String&, const juce::StringArray& arguments)
        {
            launched.addArray(arguments);
            return true;
        });
    auto& presets = *processor->getPresetFileManager();
    const auto bank = presets.getUserFolder().getChildFile("Mine");
    ASSERT_TRUE(bank.createDirectory());
    const auto doomed = bank.getChildFile("Doomed").withFileExtension(presets.getFileExtension());
    const auto kept = bank.getChildFile("Kept").withFileExtension(presets.getFileExtension());
    ASSERT_TRUE(presets.savePresetFile(doomed));
    ASSERT_TRUE(presets.savePresetFile(kept));

    auto& e = openOnScreen();
    input.focus(e);
    presets.loadPresetFile(kept, nullptr);
    input.click(e.header->getPresetNameButton());
    choose(TRANS("Browse") + "...");
    auto& window = e.windowsHolder->getPresetsBrowserWindow();
    ASSERT_TRUE(window.isShowing());
    auto& tabs = dynamic_cast<quorin::PresetsBrowserTabbedComponent&>(e.windowsHolder->getPresetsBrowser());
    auto* browser = tabs.getBrowser(tabs.getUserTabIndex());
    ASSERT_NE(browser, nullptr);
    auto& table = browser->getTable();
    ASSERT_TRUE(quorin::test::pumpUntil(
        [&] { return table.getModel().getFilteredPaths().contains(doomed.getFullPathName()); }));

    const auto rightClickOn = [&](const juce::File& file)
    {
        const int row = table.getModel().getFilteredPaths().indexOf(file.getFullPathName());
        auto* cell = table.getListBox().getCellComponent(2, row);
        EXPECT_NE(cell, nullptr);
        if (cell != nullptr)
            input.click(*cell, XTestInput::right);
    };
    const auto chooseForRow = [&](const juce::File& file, const juce::String& text)
    {
        rightClickOn(file);
        choose(text);
        // The browser stays where it was, also once its check of the foreground has run since.
        ASSERT_TRUE(quorin::test::runMessagesPostedSoFar());
        ASSERT_TRUE(quorin::test::runUntilTimersUpToPeriodHaveFired(
            quorin::NonModalTopWindow::foregroundCheckIntervalMs));
        EXPECT_TRUE(window.isShowing()) << text;
    };

    chooseForRow(kept, TRANS("Set as default Preset"));
    EXPECT_TRUE(settings().getProperties().getAllProperties().getAllValues().joinIntoString("\n").contains(
        kept.getFullPathName()));
    chooseForRow(kept, TRANS("Reveal in the explorer"));
    EXPECT_EQ(launched, juce::StringArray(bank.getFullPathName()));

    // Delete asks first, naming the preset as the table does; cancel keeps it.
    const auto& question = table.getDeleteQuestion();
    chooseForRow(doomed, TRANS("Delete Preset"));
    EXPECT_TRUE(doomed.existsAsFile());
    ASSERT_TRUE(question.isShowing()) << "no question before deleting";
    EXPECT_EQ(const_cast<quorin::ConfirmDialogComponent&>(question).getMessageLabel().getText(),
              TRANS("Delete the preset <name>?").replace("<name>", "Doomed"));
    choose(TRANS("cancel"), juce::AccessibilityRole::button);
    EXPECT_TRUE(doomed.existsAsFile());
    chooseForRow(doomed, TRANS("Delete Preset"));
    choose(TRANS("Delete Preset"), juce::AccessibilityRole::button);
    EXPECT_FALSE(doomed.existsAsFile());
    EXPECT_TRUE(kept.existsAsFile());
    EXPECT_FALSE(question.isVisible());
    EXPECT_TRUE(window.isShowing());

    // Closed, the browser stays closed while the presets menu opens, and Save as... opens the form.
    ASSERT_NE(window.getCloseButton(), nullptr);
    input.click(*window.getCloseButton());
    EXPECT_FALSE(window.isVisible());
    input.click(e.header->getPresetNameButton());
    choose(TRANS("Save as") + "...");
    EXPECT_TRUE(e.windowsHolder->getSavePresetWindow().isShowing());
    quorin::Launcher::setLaunchFunction({});
}

TEST_P(OrlamoEditorOnScreen, TheLearnBubblesClearButtonEndsTheLearnOfItsControl)
{
    auto& e = openOnScreen();
    input.focus(e);
    auto& mapper = *processor->getMidiMapper();
    auto& footer = *e.footer;
    if (!processor->isMidiEnabled())
        input.click(footer.getEnableMidiButton());
    input.click(footer.getMidiMenuButton());
    choose(TRANS("MIDI Learn") + "...");
    ASSERT_TRUE(footer.getStopMidiLearnButton().isShowing());

    auto* gain = widgetOf("outputGain");
    ASSERT_NE(gain, nullptr);
    input.click(*gain);
    ASSERT_NE(gain->getMidiLearnCallOut(), nullptr);
    ASSERT_EQ(processor->getMidiLearnTarget(), gain->getParam());
    mapper.handleControlChange(21, 64, processor->getMidiLearnTarget());
    ASSERT_TRUE(quorin::test::pumpUntil([&] { return mapper.getCcForParam("outputGain") == 21; }));
    auto* view =
        dynamic_cast<quorin::MidiCCLearnComponent*>(gain->getMidiLearnCallOut()->getChildComponent(0));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(quorin::test::pumpUntil([&] { return view->getCcLabel().getText() == "CC : 21"; }));

    // The cross removes the mapping and ends this control's learn: the next controller message
    // maps nothing.
    input.click(view->getClearButton());
    EXPECT_EQ(mapper.getCcForParam("outputGain"), -1);
    EXPECT_EQ(processor->getMidiLearnTarget(), nullptr);
    mapper.handleControlChange(21, 80, processor->getMidiLearnTarget());
    // A learn maps through the message queue: what this change posted has run.
    ASSERT_TRUE(quorin::test::runMessagesPostedSoFar());
    EXPECT_EQ(mapper.getCcForParam("outputGain"), -1);
    EXPECT_TRUE(quorin::test::pumpUntil([&] { return gain->getMidiLearnCallOut() == nullptr; },
                                        quorin::test::onScreenEventMs));
    input.click(footer.getStopMidiLearnButton());
}

INSTANTIATE_TEST_SUITE_P(, OrlamoEditorOnScreen, ::testing::Values(false, true),
                         [](const auto& info)
                         { return info.param ? "WithWindowManager" : "NoWindowManager"; });
} // namespace
} // namespace orlamo::test
