/*
 * These tests cover popup and drop-down controls built from buttons or drawables. They check
 * ButtonsPopupMenu's row packing and hover lighting, and ButtonsDropDownList's ownership,
 * selection, display mirroring and real menu. They also check parameter-bound lists writing
 * through WidgetTestProcessor with gestures and undo steps, and DrawablePopupMenu outliving its
 * component. The fixture shows a real window under a suite-wide window manager. Every test ends by
 * closing menus, running what they posted and requiring zero X errors.
 */
#include "framework/controls/ButtonsDropDownList.h"
#include "framework/controls/ButtonsDropDownListWidget.h"
#include "framework/controls/DrawableDropDownList.h"
#include "framework/controls/DrawablePopupMenu.h"
#include "framework/controls/FilledPathButton.h"
#include "framework/controls/ImageDropDownList.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WidgetTestProcessor.h"
#include "tests/support/WindowManager.h"
#include "tests/support/XErrorHandler.h"

#include <gtest/gtest.h>

using namespace quorin;
using quorin::test::WidgetTestProcessor;

namespace
{
// The buttons are created with new. A test either deletes them itself or passes them to a list
// that owns them.
juce::Array<juce::Button*> textButtons(int count)
{
    juce::Array<juce::Button*> buttons;
    for (int i = 0; i < count; ++i)
        buttons.add(new juce::TextButton("item " + juce::String(i)));
    return buttons;
}

// Both listener kinds push into one vector, so each test reads a single ordered history.
struct ChoiceRecorder : ButtonsDropDownList::Listener, DrawablePopupMenu::Listener
{
    void dropDownItemChosen(ButtonsDropDownList*, int index) override { chosen.push_back(index); }
    void drawablePopupMenuChanged(DrawablePopupMenu* menu) override
    {
        // Records the menu's current item at the moment of the change, not an index passed in.
        chosen.push_back(menu->getCurrentItem());
    }
    std::vector<int> chosen;
};

// Each 10 by 10 square has a single fill colour, so a test can tell which drawable is shown by
// reading that colour.
std::unique_ptr<juce::Drawable> square(juce::Colour colour)
{
    auto path = std::make_unique<juce::DrawablePath>();
    juce::Path p;
    p.addRectangle(0.0f, 0.0f, 10.0f, 10.0f);
    path->setPath(p);
    path->setFill(colour);
    return path;
}

// Any modal component counts as an open menu.
bool anyMenuOpen()
{
    return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0;
}

/** Menus and call-outs open real windows: a window manager, an X error handler, a message loop. */
struct ButtonsMenuTest : ::testing::Test
{
    // One window manager serves every test in the suite and goes when the suite ends.
    static void SetUpTestSuite() { windowManager = std::make_unique<test::ScopedWindowManager>(); }
    static void TearDownTestSuite() { windowManager.reset(); }
    static inline std::unique_ptr<test::ScopedWindowManager> windowManager;

    void SetUp() override
    {
        window.setBounds(200, 200, 300, 200);
        // The menus and call-outs need a showing window on the desktop.
        window.addToDesktop(juce::ComponentPeer::windowHasDropShadow);
        window.setVisible(true);
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        // The menus go, and what their going posted runs, before the X errors are counted.
        EXPECT_TRUE(test::pumpUntil([] { return !anyMenuOpen(); }));
        test::runMessagesPostedSoFar();
        EXPECT_EQ(test::ScopedXErrorHandler::errors().load(), 0);
    }

    // Members are constructed in declaration order and destroyed in reverse. xErrors is therefore
    // live before the processor and window exist and stays live until both are gone.
    test::ScopedXErrorHandler xErrors;
    WidgetTestProcessor processor;
    juce::Component window;
};
} // namespace

TEST_F(ButtonsMenuTest, SevenButtonsInRowsOfThreeMakeRowsOfThreeThreeAndOne)
{
    auto buttons = textButtons(7);
    {
        // The menu must go before the buttons it does not own.
        ButtonsPopupMenu popup(buttons, 3);
        juce::Component target;
        target.setBounds(0, 0, 40, 20);
        auto menu = popup.createMenu(target);
        std::vector<std::pair<int, int>> rows;
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        {
            auto* row =
                dynamic_cast<ButtonsPopupMenu::MultipleButtonMenuItem*>(it.getItem().customComponent.get());
            ASSERT_NE(row, nullptr);
            rows.push_back({it.getItem().itemID, row->getNumButtons()});
        }
        // Seven buttons in rows of three give items 1 to 3 holding 3, 3 and 1 buttons.
        EXPECT_EQ(rows, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 1}}));
        // The single button of the last row is given the target's bounds.
        EXPECT_EQ(buttons[6]->getBounds(), target.getBounds());
    }
    // The popup does not own the buttons, so they are deleted only after its scope ends.
    for (auto* b : buttons)
        delete b;
}

TEST_F(ButtonsMenuTest, TheRowLightsTheButtonUnderThePointer)
{
    auto buttons = textButtons(3);
    {
        ButtonsPopupMenu::MultipleButtonMenuItem row(buttons.begin(), 3);
        row.setBounds(0, 0, 100, 20);
        // Each pair is an x position and the index expected lit. Three buttons over 100 px put the
        // boundary between 33 and 34, and x 0 lights none.
        const std::pair<int, int> cases[] = {{33, 0}, {34, 1}, {99, 2}, {0, -1}};
        for (auto [x, lit] : cases)
        {
            SCOPED_TRACE(x);
            row.updateButtonStates(true, x);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(buttons[i]->getState() == juce::Button::buttonOver, i == lit) << "button " << i;
        }
        row.updateButtonStates(false, 50);
        for (auto* b : buttons)
            EXPECT_EQ(b->getState(), juce::Button::buttonNormal);
        // A button deleted while the menu is open is skipped.
        delete buttons[1];
        // The slot is cleared so the closing loop deletes a null pointer, which does nothing.
        buttons.set(1, nullptr);
        row.resized();
        row.updateButtonStates(true, 50);
    }
    for (auto* b : buttons)
        delete b;
}

TEST_F(ButtonsMenuTest, TheListOwnsItsItemsAndSelectsOnlyValidNewIndexes)
{
    auto buttons = textButtons(4);
    // The SafePointer turns null when the button is deleted, which proves at the end that the list
    // deleted its items.
    juce::Component::SafePointer<juce::Button> first(buttons[0]);
    ChoiceRecorder recorder;
    {
        ButtonsDropDownList list(buttons, 0, 2);
        list.addListener(&recorder);
        // Passing false selects without telling listeners, yet the display text and the toggles
        // still follow.
        list.setSelectedIndex(2, false);
        EXPECT_TRUE(recorder.chosen.empty());
        EXPECT_EQ(list.getDisplayButton().getButtonText(), "item 2");
        EXPECT_TRUE(buttons[2]->getToggleState());
        list.setSelectedIndex(2, true); // already selected: nobody is told
        // Indexes outside the four items leave the selection at 2 and tell nobody.
        list.setSelectedIndex(7, true);
        list.setSelectedIndex(-1, true);
        EXPECT_TRUE(recorder.chosen.empty());
        EXPECT_EQ(list.getSelectedIndex(), 2);
        // A valid new index is reported once, and the previous button loses its toggle.
        list.setSelectedIndex(1, true);
        EXPECT_EQ(recorder.chosen, std::vector<int>{1});
        EXPECT_FALSE(buttons[2]->getToggleState());
        list.removeListener(&recorder);
    }
    EXPECT_EQ(first.getComponent(), nullptr);

    // With no items, no index is valid and the selection stays at -1.
    ButtonsDropDownList empty({}, 0, 3);
    empty.setSelectedIndex(0, true);
    EXPECT_EQ(empty.getSelectedIndex(), -1);
}

TEST_F(ButtonsMenuTest, TheDisplayMirrorsFilledPathAndDrawableItems)
{
    juce::Path a, b;
    a.addEllipse(0, 0, 10, 10);
    b.addRectangle(0, 0, 10, 10);
    auto* second = new FilledPathButton("b", b);
    second->setPathInsets({1, 2, 3, 4});
    // The display is a FilledPathButton that takes the selected item's path and insets.
    ButtonsDropDownList paths({new FilledPathButton("a", a), second}, 0, 2);
    auto* display = dynamic_cast<FilledPathButton*>(&paths.getDisplayButton());
    ASSERT_NE(display, nullptr);
    paths.setSelectedIndex(1, false);
    EXPECT_EQ(display->getNormalPath().getBounds(), b.getBounds());
    EXPECT_EQ(display->getPathInsets(), (juce::BorderSize<int>{1, 2, 3, 4}));

    auto* d0 = new juce::DrawableButton("d", juce::DrawableButton::ImageFitted);
    auto* d1 = new juce::DrawableButton("d", juce::DrawableButton::ImageFitted);
    auto red = square(juce::Colours::red), blue = square(juce::Colours::blue);
    d0->setImages(red.get());
    d1->setImages(blue.get());
    ButtonsDropDownList drawables({d0, d1}, 0, 1);
    d1->setImages(red.get()); // later changes of the items do not reach the display
    drawables.setSelectedIndex(1, false);
    auto* shown = dynamic_cast<juce::DrawablePath*>(
        dynamic_cast<juce::DrawableButton&>(drawables.getDisplayButton()).getNormalImage());
    ASSERT_NE(shown, nullptr);
    // The display still shows blue, the image the item had when the list was built.
    EXPECT_EQ(shown->getFill().colour, juce::Colours::blue);
}

TEST_F(ButtonsMenuTest, ChoosingFromTheOpenMenuClosesItAndTellsTheOwnerOnce)
{
    auto buttons = textButtons(3);
    ChoiceRecorder recorder;
    ButtonsDropDownList list(buttons, 0, 3);
    list.addListener(&recorder);
    window.addAndMakeVisible(list);
    list.setBounds(10, 10, 80, 24);
    list.setSelectedIndex(0, false);

    list.showMenu();
    // The menu opens asynchronously, so the test pumps messages until a menu button is showing.
    ASSERT_TRUE(test::pumpUntil([&] { return buttons[1]->isShowing(); }));
    EXPECT_TRUE(list.getPopupMenu().isMenuShowing());
    // Menu buttons take the list's height of 24.
    EXPECT_EQ(buttons[1]->getHeight(), 24);
    list.showMenu(); // open already: nothing

    buttons[0]->triggerClick(); // the selected one: closes, tells nobody
    ASSERT_TRUE(test::pumpUntil([&] { return !list.getPopupMenu().isMenuShowing(); }));
    EXPECT_TRUE(recorder.chosen.empty());

    list.showMenu();
    ASSERT_TRUE(test::pumpUntil([&] { return buttons[2]->isShowing(); }));
    // Choosing a different item closes the menu, reports index 2 once and updates the display.
    buttons[2]->triggerClick();
    ASSERT_TRUE(test::pumpUntil([&] { return !list.getPopupMenu().isMenuShowing(); }));
    EXPECT_EQ(recorder.chosen, std::vector<int>{2});
    EXPECT_EQ(list.getDisplayButton().getButtonText(), "item 2");
    list.removeListener(&recorder);
}

TEST_F(ButtonsMenuTest, TheParameterListWidgetWritesChoicesAndRefreshesSilently)
{
    ButtonsDropDownListWidget widget(processor, processor.mode, textButtons(4));
    test::ParamRecorder recorder(*processor.mode);
    // The value is set as a host change. The three refreshes must select index 3 without starting
    // a gesture and without writing a second change.
    processor.mode->setValue(3.0, ChangeSource::host);
    for (int tick = 0; tick < 3; ++tick)
        widget.updateFromParam();
    EXPECT_EQ(widget.getDropDownList().getSelectedIndex(), 3);
    EXPECT_EQ(processor.gestureBegins.load(), 0);
    EXPECT_EQ(recorder.changes.size(), 1u);

    // A user choice writes value 1 as a widget change, inside one begin/end gesture pair and one
    // undo step.
    widget.getDropDownList().setSelectedIndex(1, true);
    EXPECT_EQ(processor.mode->getValue(), 1.0);
    EXPECT_EQ(recorder.changes.back().source, ChangeSource::widget);
    EXPECT_EQ(processor.gestureBegins.load(), 1);
    EXPECT_EQ(processor.gestureEnds.load(), 1);
    EXPECT_EQ(processor.countUndoSteps(), 1);
}

TEST_F(ButtonsMenuTest, ImageAndDrawableListsRefreshWithoutGesturesAndSizeTheirMenus)
{
    juce::Image strip(juce::Image::ARGB, 80, 80, true); // 4 entries of 40 by 20, two columns
    // Entries are 40 by 20 and the last argument is 2.0f. The ideal size checked below is 20 by
    // 10, half of each dimension.
    ImageDropDownList images(processor, "mode", strip, 4, 40, 20, 2.0f);
    std::vector<std::unique_ptr<juce::Drawable>> pictures;
    for (auto c : {juce::Colours::red, juce::Colours::green, juce::Colours::blue, juce::Colours::white})
        pictures.push_back(square(c));
    DrawableDropDownList drawables(processor, "mode", std::move(pictures));
    drawables.setBounds(0, 0, 30, 30);

    processor.mode->setValue(2.0, ChangeSource::host);
    images.updateFromParam();
    drawables.updateFromParam();
    // Value 2 shows as ID 3 in both lists, since IDs are the value plus one.
    EXPECT_EQ(images.getSelectedId(), 3);
    EXPECT_EQ(drawables.getSelectedId(), 3);
    EXPECT_EQ(processor.gestureBegins.load(), 0);

    // Screen readers name each entry by the parameter's text for its value.
    for (auto* list : std::initializer_list<PictureDropDownList*>{&images, &drawables})
    {
        auto entries = list->createMenu();
        juce::PopupMenu::MenuItemIterator item(entries);
        for (int value = 0; value < 4; ++value)
        {
            ASSERT_TRUE(item.next());
            EXPECT_EQ(item.getItem().text, processor.mode->getTextForValue(value, 1024));
            EXPECT_TRUE(item.getItem().text.isNotEmpty());
        }
    }

    auto menu = images.createMenu();
    juce::PopupMenu::MenuItemIterator it(menu);
    ASSERT_TRUE(it.next());
    int w = 0, h = 0;
    it.getItem().customComponent->getIdealSize(w, h);
    EXPECT_EQ(w, 20);
    EXPECT_EQ(h, 10);

    images.menuClosed(0); // dismissed: nothing
    EXPECT_EQ(processor.mode->getValue(), 2.0);
    // ID 2 writes value 1, the only gesture and undo step in this test.
    drawables.menuClosed(2);
    EXPECT_EQ(processor.mode->getValue(), 1.0);
    EXPECT_EQ(processor.gestureBegins.load(), 1);
    EXPECT_EQ(processor.countUndoSteps(), 1);

    processor.mode->setValue(9.0, ChangeSource::host); // clamped to 3 by the parameter
    // Neither ID lies in 1 to 4, and no updateFromParam follows the host change, so ID 3 from the
    // earlier refresh stays.
    images.selectItem(0);
    images.selectItem(5);
    EXPECT_EQ(images.getSelectedId(), 3);
}

TEST_F(ButtonsMenuTest, TheDrawableMenuSurvivesItsComponentAndIgnoresTheCurrentItem)
{
    EXPECT_EQ(DrawablePopupMenu::menuItemHeightFor(30), 24);
    EXPECT_EQ(DrawablePopupMenu::menuItemHeightFor(8), 12);

    ChoiceRecorder recorder;
    auto menu = std::make_unique<DrawablePopupMenu>();
    menu->addItem(square(juce::Colours::red));
    menu->addItem(square(juce::Colours::blue));
    menu->addListener(&recorder);
    menu->setCurrentItem(1);
    window.addAndMakeVisible(*menu);
    menu->setBounds(10, 10, 30, 30);
    // Anything recorded while setting up is dropped, so only the menuClosed calls below count.
    recorder.chosen.clear();

    menu->menuClosed(1); // the current one
    menu->menuClosed(0); // dismissed
    EXPECT_TRUE(recorder.chosen.empty());

    menu->showMenu();
    // Waits until the menu is actually modal before the component is destroyed under it.
    ASSERT_TRUE(test::pumpUntil(anyMenuOpen));
    EXPECT_TRUE(menu->isMenuShowing());
    menu->removeListener(&recorder);
    menu.reset(); // the open menu's call-back must find it gone
    // Dismissing the menu after the reset makes its call-back run against a component that is
    // already gone.
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE(test::pumpUntil([] { return !anyMenuOpen(); }));
}
