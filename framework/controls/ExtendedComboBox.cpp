/*
 * A combo box that repaints as the pointer enters or leaves it or its children. It opens its list
 * inside the top-level component through an asynchronous menu. showPopup shows a ticked copy of
 * the root menu, and popupClosed applies the choice.
 */
#include "framework/controls/ExtendedComboBox.h"

namespace quorin
{
namespace
{
void popupClosed(int result, ExtendedComboBox* box)
{
    // The callback built by forComponent gets null once the box is deleted.
    if (box == nullptr)
        return;
    // The popup state is cleared whether or not an item was chosen.
    box->hidePopup();
    if (result != 0)
        box->setSelectedId(result);
}
} // namespace

ExtendedComboBox::ExtendedComboBox() : juce::ComboBox(juce::String())
{
    // true brings events from the children too, such as the text label.
    addMouseListener(this, true);
}

ExtendedComboBox::~ExtendedComboBox()
{
    removeMouseListener(this);
}

void ExtendedComboBox::mouseEnter(const juce::MouseEvent&)
{
    repaint();
}

void ExtendedComboBox::mouseExit(const juce::MouseEvent&)
{
    repaint();
}

void ExtendedComboBox::showPopup()
{
    auto* top = getTopLevelComponent();
    auto* label = dynamic_cast<juce::Label*>(getChildComponent(0));
    // When the box is itself the top level, or child 0 is not a label, the stock popup is used.
    if (top == this || label == nullptr)
    {
        juce::ComboBox::showPopup();
        return;
    }
    // A copy, so the ticks leave the box's own menu alone.
    auto menu = *getRootMenu();
    for (juce::PopupMenu::MenuItemIterator item(menu, true); item.next();)
        if (item.getItem().itemID != 0)
            item.getItem().isTicked = item.getItem().itemID == getSelectedId();
    // An empty list shows one disabled entry with the no-choices text.
    if (menu.getNumItems() == 0)
        menu.addItem(1, getTextWhenNoChoicesAvailable(), false, false);
    auto& lookAndFeel = getLookAndFeel();
    menu.setLookAndFeel(&lookAndFeel);
    // The look-and-feel's combo-box options, parented in the top-level component.
    menu.showMenuAsync(lookAndFeel.getOptionsForComboBoxPopupMenu(*this, *label).withParentComponent(top),
                       juce::ModalCallbackFunction::forComponent(popupClosed, this));
}
} // namespace quorin
