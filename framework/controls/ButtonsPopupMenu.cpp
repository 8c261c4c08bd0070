/*
 * Shows caller-made buttons in a popup menu. The constructor adopts them as hidden children and
 * listens to each one. createMenu splits them into rows of MultipleButtonMenuItem, one custom item
 * per row, and showMenu opens that menu asynchronously. menuShowing blocks a second open until the
 * menu's callback clears it. A click on any button closes all menus, then selects that index and
 * notifies listeners. Each row holds weak references to its buttons and, while highlighted,
 * repaints on a timer so the buttons' over state follows the pointer.
 */
#include "framework/controls/ButtonsPopupMenu.h"

#include "framework/core/JuceListenerRegistration.h"

namespace quorin
{
ButtonsPopupMenu::MultipleButtonMenuItem::MultipleButtonMenuItem(juce::Button* const* firstButton, int count)
    : juce::PopupMenu::CustomComponent(false)
{
    for (int i = 0; i < count; ++i)
        if (auto* button = firstButton[i])
        {
            rowButtons.add(button);
            // Adding a button as a child moves it out of its previous parent, the
            // ButtonsPopupMenu. Null entries are skipped.
            addAndMakeVisible(button);
        }
}

ButtonsPopupMenu::MultipleButtonMenuItem::~MultipleButtonMenuItem()
{
    stopTimer();
}

int ButtonsPopupMenu::MultipleButtonMenuItem::cellWidth() const
{
    // For example, a width of 300 and 3 buttons gives cells of 100. An empty row gives 0 instead
    // of dividing by zero.
    return rowButtons.isEmpty() ? 0 : getWidth() / rowButtons.size();
}

void ButtonsPopupMenu::MultipleButtonMenuItem::getIdealSize(int& width, int& height)
{
    if (rowButtons.isEmpty())
        return;
    if (auto* first = rowButtons.getFirst().get())
    {
        // createMenu gives every button the target's bounds, so a row of 3 buttons from an 80-wide
        // target asks to be 240 wide. An empty row leaves the sizes the menu passed in.
        width = first->getWidth() * rowButtons.size();
        height = first->getHeight();
    }
}

void ButtonsPopupMenu::MultipleButtonMenuItem::resized()
{
    const int cw = cellWidth();
    for (int i = 0; i < rowButtons.size(); ++i)
        if (auto* button = rowButtons.getReference(i).get())
            button->setBounds(i * cw, 0, cw, getHeight());
}

void ButtonsPopupMenu::MultipleButtonMenuItem::updateButtonStates(bool highlighted, int pointerX)
{
    const int cw = cellWidth();
    for (int i = 0; i < rowButtons.size(); ++i)
    {
        auto* button = dynamic_cast<juce::Button*>(rowButtons.getReference(i).get());
        // A pressed button keeps its state.
        if (button == nullptr || button->getState() == juce::Button::buttonDown)
            continue;
        const int start = i * cw;
        // A cell covers x from start exclusive to start + cw inclusive. With cells of 100, x = 100
        // lights button 0, x = 101 lights button 1 and x = 0 lights neither.
        const bool over = highlighted && start < pointerX && pointerX <= start + cw;
        button->setState(over ? juce::Button::buttonOver : juce::Button::buttonNormal);
    }
}

void ButtonsPopupMenu::MultipleButtonMenuItem::paint(juce::Graphics&)
{
    // The row draws nothing itself; it only follows the pointer over its buttons.
    if (!isItemHighlighted())
    {
        stopTimer();
        updateButtonStates(false, 0);
        return;
    }
    const int pointerX = juce::Desktop::getMousePosition().x - getScreenX();
    updateButtonStates(true, pointerX);
    // While the row stays highlighted, the timer repaints it every hoverRepaintMs, which brings
    // paint back here to follow the pointer.
    if (!isTimerRunning())
        startTimer(hoverRepaintMs);
}

void ButtonsPopupMenu::MultipleButtonMenuItem::timerCallback()
{
    repaint();
}

//==================================================================================================
ButtonsPopupMenu::ButtonsPopupMenu(const juce::Array<juce::Button*>& buttonsToShow, int perRow)
    : buttonsPerRow(juce::jmax(1, perRow))
{
    for (auto* button : buttonsToShow)
        if (button != nullptr && !buttons.contains(button))
        {
            buttonRegistrations.push_back(listenTo<juce::Button, juce::Button::Listener>(*button, this));
            buttons.add(button);
            addChildComponent(button);
        }
}

ButtonsPopupMenu::~ButtonsPopupMenu() = default;

juce::PopupMenu ButtonsPopupMenu::createMenu(juce::Component& target)
{
    juce::PopupMenu menu;
    menu.setLookAndFeel(&target.getLookAndFeel());
    for (auto* button : buttons)
        button->setBounds(target.getBounds());

    const int n = buttons.size();
    const int fullRows = n / buttonsPerRow;
    const int rest = n % buttonsPerRow;
    // For example, 7 buttons at 3 per row give full rows with ids 1 and 2, plus a row with id 3
    // holding the last button.
    for (int k = 0; k < fullRows; ++k)
        menu.addCustomItem(
            k + 1,
            std::make_unique<MultipleButtonMenuItem>(buttons.begin() + k * buttonsPerRow, buttonsPerRow),
            nullptr, {});
    if (rest > 0)
        menu.addCustomItem(
            fullRows + 1,
            std::make_unique<MultipleButtonMenuItem>(buttons.begin() + fullRows * buttonsPerRow, rest),
            nullptr, {});
    return menu;
}

void ButtonsPopupMenu::showMenu(juce::Component* target, juce::PopupMenu::Options options)
{
    if (menuShowing || target == nullptr)
        return;
    menuShowing = true;
    auto menu = createMenu(*target);
    // Item ids are row numbers: keep the row of the selected button in view.
    const int visibleRow = selectedIndex >= 0 ? selectedIndex / buttonsPerRow + 1 : 0;
    menu.showMenuAsync(options.withItemThatMustBeVisible(visibleRow).withMaximumNumColumns(buttonsPerRow),
                       [safe = juce::Component::SafePointer<ButtonsPopupMenu>(this)](int)
                       {
                           // The safe pointer covers a menu destroyed before its popup closes.
                           if (safe != nullptr)
                               safe->menuShowing = false;
                       });
}

void ButtonsPopupMenu::setSelectedIndex(int index, bool notify)
{
    if (!juce::isPositiveAndBelow(index, buttons.size()))
        return;
    if (index == selectedIndex)
    {
        // Selecting the current index again only turns its toggle back on and notifies nobody.
        buttons[index]->setToggleState(true, juce::dontSendNotification);
        return;
    }
    selectedIndex = index;
    for (int i = 0; i < buttons.size(); ++i)
        if (i != index)
            buttons[i]->setToggleState(false, juce::dontSendNotification);
    buttons[index]->setToggleState(true, juce::dontSendNotification);
    if (notify)
        listeners.call([this, index](Listener& l) { l.popupMenuItemChosen(this, index); });
}

void ButtonsPopupMenu::buttonClicked(juce::Button* button)
{
    const int index = buttons.indexOf(button);
    if (index < 0)
        return;
    // Menus close before listeners run.
    juce::PopupMenu::dismissAllActiveMenus();
    setSelectedIndex(index, true);
}

void ButtonsPopupMenu::lookAndFeelChanged()
{
    for (auto* button : buttons)
        if (&button->getLookAndFeel() != &getLookAndFeel())
            button->setLookAndFeel(&getLookAndFeel());
}

void ButtonsPopupMenu::resized()
{
    for (auto* button : buttons)
        button->setSize(getWidth(), getHeight());
}
} // namespace quorin
