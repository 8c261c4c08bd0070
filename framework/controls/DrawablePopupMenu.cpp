/*
 * A picture chooser. addItem stores owned pictures, and setCurrentItem puts a new button for the
 * chosen one over the component and then tells the listeners. A click on that button calls
 * showMenu, which opens an asynchronous popup of picture copies. menuClosed clears menuShowing and
 * applies a nonzero result through setCurrentItem. menuShowing keeps a second menu from opening
 * while one is up.
 */
#include "framework/controls/DrawablePopupMenu.h"

#include "framework/controls/ControlColours.h"
#include "framework/controls/MenuPlacement.h"

namespace quorin
{
DrawablePopupMenu::DrawableMenuItem::DrawableMenuItem(std::unique_ptr<juce::Drawable> picture, int width,
                                                      int height, bool current)
    : juce::PopupMenu::CustomComponent(true), isCurrent(current), drawable(std::move(picture)),
      idealWidth(width), idealHeight(height)
{
    if (drawable != nullptr)
    {
        // The picture takes no clicks, so they reach the item and the menu can select it.
        drawable->setInterceptsMouseClicks(false, false);
        addAndMakeVisible(*drawable);
    }
}

DrawablePopupMenu::DrawableMenuItem::~DrawableMenuItem() = default;

void DrawablePopupMenu::DrawableMenuItem::getIdealSize(int& width, int& height)
{
    width = idealWidth;
    height = idealHeight;
}

void DrawablePopupMenu::DrawableMenuItem::paint(juce::Graphics& g)
{
    // The highlighted and the current item share one colour id. Without a colour on the item or
    // its look-and-feel, the fill is black.
    g.fillAll(findOwnOrLookAndFeelColour(*this, isItemHighlighted() || isCurrent ? 0x0CE961C0 : 0x0CEF67E0));
}

void DrawablePopupMenu::DrawableMenuItem::resized()
{
    if (drawable == nullptr)
        return;
    // Margins of a tenth on each side: an item 40 by 20 gets a picture area 32 by 16 at (4, 2).
    const int mx = juce::roundToInt(0.1f * (float)getWidth());
    const int my = juce::roundToInt(0.1f * (float)getHeight());
    const juce::Rectangle<int> area(mx, my, juce::jmax(0, getWidth() - 2 * mx),
                                    juce::jmax(0, getHeight() - 2 * my));
    // An empty area is skipped, and the picture keeps its earlier transform.
    if (!area.isEmpty())
        drawable->setTransformToFit(area.toFloat(), juce::RectanglePlacement::centred);
}

//==================================================================================================
DrawablePopupMenu::DrawablePopupMenu() = default;

DrawablePopupMenu::~DrawablePopupMenu()
{
    // Unhooked before the button and the pictures are freed.
    if (currentButton != nullptr)
        currentButton->removeListener(this);
    items.clear();
    currentButton.reset();
}

void DrawablePopupMenu::addItem(std::unique_ptr<juce::Drawable> picture)
{
    items.add(picture.release());
    // Kept equal to the number of pictures; showMenu loops over it.
    itemCount = items.size();
}

std::unique_ptr<juce::DrawableButton>
DrawablePopupMenu::createButtonForDrawable(const juce::Drawable* drawable)
{
    auto button =
        std::make_unique<juce::DrawableButton>(juce::String(), juce::DrawableButton::ImageOnButtonBackground);
    button->setImages(drawable, drawable, drawable, drawable);
    return button;
}

void DrawablePopupMenu::setCurrentItem(int id)
{
    // The same id does nothing: no new button and no listener call.
    if (id == currentItem)
        return;
    currentItem = id;
    if (currentButton != nullptr)
    {
        currentButton->removeListener(this);
        removeChildComponent(currentButton.get());
    }
    currentButton = createButtonForDrawable(items[id - 1]);
    addAndMakeVisible(*currentButton);
    currentButton->addListener(this);
    currentButton->setBounds(getLocalBounds());
    // Listeners are told after the new button is in place, so they read the new item.
    listeners.call([this](Listener& l) { l.drawablePopupMenuChanged(this); });
}

void DrawablePopupMenu::resized()
{
    for (auto* item : items)
        if (item != nullptr)
            item->setBounds(item->getX(), item->getY(), getWidth(), getHeight());
    if (currentButton != nullptr)
        currentButton->setBounds(getLocalBounds());
}

void DrawablePopupMenu::buttonClicked(juce::Button* button)
{
    if (button == currentButton.get())
        showMenu();
}

void DrawablePopupMenu::showMenu()
{
    // A second click while the menu is open does nothing.
    if (menuShowing)
        return;
    menuShowing = true;
    juce::PopupMenu menu;
    menu.setLookAndFeel(&getLookAndFeel());
    for (int i = 0; i < itemCount; ++i)
    {
        std::unique_ptr<juce::Drawable> copy;
        // What a screen reader calls the item: its picture's name, else its number from 1.
        auto title = juce::String(i + 1);
        // An empty slot gives an item with no picture, titled by its number.
        if (auto* picture = items[i])
        {
            copy = picture->createCopy();
            copy->setBounds(0, 0, getWidth(), getHeight());
            if (picture->getName().isNotEmpty())
                title = picture->getName();
        }
        menu.addCustomItem(i + 1,
                           std::make_unique<DrawableMenuItem>(std::move(copy), getWidth(), getHeight(),
                                                              i + 1 == currentItem),
                           nullptr, title);
    }
    // Anchored to this component and at least as wide, in one column, with the current item
    // scrolled into view. The item height comes from menuItemHeightFor: a component 30 high gives
    // 24, and one 8 high gives 12.
    auto options = juce::PopupMenu::Options()
                       .withTargetComponent(this)
                       .withItemThatMustBeVisible(currentItem)
                       .withMinimumWidth(getWidth())
                       .withMaximumNumColumns(1)
                       .withStandardItemHeight(menuItemHeightFor(getHeight()));
    // The menu may close after the component has gone.
    menu.showMenuAsync(insideTopLevelComponent(*this, options),
                       [safe = juce::Component::SafePointer<DrawablePopupMenu>(this)](int result)
                       {
                           // The SafePointer is null once the component is deleted, so the result
                           // is then dropped.
                           if (safe != nullptr)
                               safe->menuClosed(result);
                       });
}

void DrawablePopupMenu::menuClosed(int result)
{
    menuShowing = false;
    // A result of 0 means the menu was dismissed, and the current item stays.
    if (result != 0)
        setCurrentItem(result);
}
} // namespace quorin
