/*
 * Shows one display button that mirrors one of several item buttons, and opens those items as a
 * grid in a ButtonsPopupMenu when the display is pressed. The list owns the buttons the menu
 * keeps. A choice made in the menu comes back through popupMenuItemChosen, which sets the selected
 * index, copies that item's text, images or paths onto the display and tells the listeners.
 * Colours set on the list are copied to the display and to every item.
 */
#include "framework/controls/ButtonsDropDownList.h"

#include "framework/controls/ControlColours.h"
#include "framework/controls/FilledPathButton.h"
#include "framework/controls/MenuPlacement.h"
#include "framework/lookandfeel/QuorinColourIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace quorin
{
// Drops nulls and repeated buttons and keeps the first-seen order, so each button appears once in
// the menu and in the index space. For example, {a, null, b, a} gives {a, b}.
static juce::Array<juce::Button*> withoutNulls(const juce::Array<juce::Button*>& buttons)
{
    juce::Array<juce::Button*> result;
    for (auto* b : buttons)
        if (b != nullptr)
            result.addIfNotAlreadyThere(b);
    return result;
}

// A null drawable gives a null copy. An item without an image therefore keeps a null slot, and the
// image arrays stay aligned with the item indices.
static std::unique_ptr<juce::Drawable> copyOf(const juce::Drawable* drawable)
{
    return drawable != nullptr ? drawable->createCopy() : nullptr;
}

ButtonsDropDownList::ButtonsDropDownList(const juce::Array<juce::Button*>& itemsToShow, int,
                                         int buttonsPerRow)
    : popupMenu(withoutNulls(itemsToShow), buttonsPerRow)
{
    // The list takes ownership of the menu's buttons. items holds those same buttons in the same
    // order, so an index from the menu picks the matching item here; createDisplayButton reads
    // items, so it must come after this.
    for (auto* item : popupMenu.getButtons())
        ownedItems.add(item);
    items = popupMenu.getButtons();
    popupMenu.addListener(this);
    createDisplayButton();

    // The menu opens on the press itself, not on release.
    displayButton->setTriggeredOnMouseDown(true);
    displayButton->setWantsKeyboardFocus(false);
    addAndMakeVisible(*displayButton);
    displayButton->setBounds(getLocalBounds());
    displayButton->addListener(this);
    // Copies the current colours to the display and the items once at construction.
    colourChanged();
}

void ButtonsDropDownList::createDisplayButton()
{
    // The display copies the first item's type and its text or paths. For drawable items, the list
    // also keeps copies of every item's normal, over and down images, one per index, which
    // setSelectedIndex swaps in later.
    auto* first = items.getFirst();
    if (auto* text = dynamic_cast<juce::TextButton*>(first))
        displayButton = std::make_unique<juce::TextButton>(text->getButtonText());
    else if (auto* drawable = dynamic_cast<juce::DrawableButton*>(first))
    {
        displayButton = std::make_unique<juce::DrawableButton>(drawable->getName(), drawable->getStyle());
        for (auto* item : items)
        {
            auto* d = dynamic_cast<juce::DrawableButton*>(item);
            normalImages.add(d != nullptr ? copyOf(d->getNormalImage()).release() : nullptr);
            overImages.add(d != nullptr ? copyOf(d->getOverImage()).release() : nullptr);
            downImages.add(d != nullptr ? copyOf(d->getDownImage()).release() : nullptr);
        }
    }
    else if (auto* path = dynamic_cast<FilledPathButton*>(first))
        displayButton = std::make_unique<FilledPathButton>(path->getName(), path->getNormalPath(),
                                                           path->getDownPath(), path->getOverPath());
    else
        // No items, or of a kind the list cannot mirror: an empty text display.
        displayButton = std::make_unique<juce::TextButton>();
}

ButtonsDropDownList::~ButtonsDropDownList()
{
    displayButton->removeListener(this);
    popupMenu.removeListener(this);
    normalImages.clear();
    overImages.clear();
    downImages.clear();
    displayButton.reset();
}

void ButtonsDropDownList::showMenu()
{
    // The menu is at least as wide as the list, and each row is as tall as the list.
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent(this)
                             .withMinimumWidth(getWidth())
                             .withStandardItemHeight(getHeight());
    // Inside the editor: the grid stays over the editor's face, never beyond it.
    if (auto* editor = findParentComponentOfClass<juce::AudioProcessorEditor>())
        popupMenu.showMenu(this, options.withParentComponent(editor));
    else
        popupMenu.showMenu(this, insideTopLevelComponent(*this, options));
}

void ButtonsDropDownList::buttonClicked(juce::Button* button)
{
    if (button == displayButton.get())
        showMenu();
}

void ButtonsDropDownList::popupMenuItemChosen(ButtonsPopupMenu*, int index)
{
    setSelectedIndex(index, true);
}

void ButtonsDropDownList::setSelectedIndex(int index, bool notify)
{
    // Choosing the current index again, or an index outside 0 to items.size() - 1, does nothing
    // and tells no listener. With 3 items, for example, -1 and 3 are both ignored.
    if (index == selectedIndex || !juce::isPositiveAndBelow(index, items.size()))
        return;
    selectedIndex = index;
    auto* item = items[index];
    // A text item gives the display its text. Otherwise a drawable display takes the image copies
    // stored at this index, and a path display takes the paths and insets of a path item, unless
    // that item is the display itself.
    if (auto* text = dynamic_cast<juce::TextButton*>(item))
        displayButton->setButtonText(text->getButtonText());
    else if (auto* display = dynamic_cast<juce::DrawableButton*>(displayButton.get()))
        display->setImages(normalImages[index], overImages[index], downImages[index]);
    else if (auto* displayPath = dynamic_cast<FilledPathButton*>(displayButton.get()))
        if (auto* itemPath = dynamic_cast<FilledPathButton*>(item);
            itemPath != nullptr && itemPath != displayPath)
        {
            displayPath->setPaths(itemPath->getNormalPath(), itemPath->getDownPath(),
                                  itemPath->getOverPath());
            displayPath->repaint();
            displayPath->setPathInsets(itemPath->getPathInsets());
        }
    // Keeps the menu's own selection in step, with its notify flag false; this method does the
    // notifying.
    popupMenu.setSelectedIndex(index, false);
    // Listeners hear only when notify is true. popupMenuItemChosen passes true, so every choice
    // made in the menu is announced, while other code can set the index silently.
    if (notify)
        listeners.call([this, index](Listener& l) { l.dropDownItemChosen(this, index); });
}

void ButtonsDropDownList::resized()
{
    displayButton->setBounds(getLocalBounds());
}

void ButtonsDropDownList::colourChanged()
{
    // Each id is looked up on the list or its look and feel and copied to the display and to every
    // item, so the items in the menu take the list's colours.
    static constexpr int ids[] = {juce::TextButton::textColourOnId,
                                  juce::TextButton::textColourOffId,
                                  juce::TextButton::buttonColourId,
                                  juce::TextButton::buttonOnColourId,
                                  juce::DrawableButton::textColourId,
                                  juce::DrawableButton::textColourOnId,
                                  juce::DrawableButton::backgroundColourId,
                                  juce::DrawableButton::backgroundOnColourId,
                                  0x01320100,
                                  0x01320101,
                                  0x01320102,
                                  0x01320103,
                                  0x01320104,
                                  0x01320105};
    for (int id : ids)
    {
        const auto colour = findOwnOrLookAndFeelColour(*this, id);
        displayButton->setColour(id, colour);
        for (auto* item : items)
            item->setColour(id, colour);
    }
    // The display differs from the items in the menu.
    displayButton->setColour(juce::TextButton::textColourOffId, findInheritedColour(*this, 0x0AE0A910));
    displayButton->setColour(juce::TextButton::buttonColourId, findInheritedColour(*this, 0x0AE02310));
    repaint();
}
} // namespace quorin
