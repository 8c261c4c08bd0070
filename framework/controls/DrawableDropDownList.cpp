/*
 * Shows a stepped parameter as one of its pictures, which the list owns. showItem, with ids from
 * 1, puts a new DrawableButton for the chosen picture over the whole widget. A click on that
 * button opens createMenu's menu of picture copies through showMenu. Listening to the parameter
 * starts after the pictures are stored and stops first in the destructor.
 */
#include "framework/controls/DrawableDropDownList.h"

namespace quorin
{
void DrawableDropDownList::DrawableMenuItem::paint(juce::Graphics& g)
{
    // The current entry gets the same fill as a highlighted one, so it stands out even without the
    // pointer on it.
    g.fillAll(isItemHighlighted() || isCurrent ? juce::Colour(0xff555555) : juce::Colour(0xff000000));
}

DrawableDropDownList::DrawableDropDownList(PluginProcessor& p, const juce::String& parameterId,
                                           std::vector<std::unique_ptr<juce::Drawable>> pictures)
    : PictureDropDownList(p, parameterId, (int)pictures.size())
{
    for (auto& picture : pictures)
        drawables.add(picture.release());
    // Started once all pictures are stored, since showItem indexes drawables.
    listenToParam();
}

DrawableDropDownList::~DrawableDropDownList()
{
    // Stopped before the button and pictures are freed, so no parameter update reaches them while
    // they go.
    stopListeningToParam();
    if (button != nullptr)
    {
        button->removeListener(this);
        button->removeMouseListener(this);
    }
    button.reset();
    drawables.clear();
}

bool DrawableDropDownList::showItem(int id)
{
    // Ids outside 1 to numItems are refused.
    if (id < 1 || id > numItems)
        return false;
    // The current id keeps its button; with no button yet, one is built even if the id matches.
    if (id == selectedId && button != nullptr)
        return true;
    selectedId = id;
    if (button != nullptr)
    {
        button->removeListener(this);
        button->removeMouseListener(this);
        removeChildComponent(button.get());
    }
    // Assigning destroys the previous button, which was unhooked and removed above.
    button = std::make_unique<juce::DrawableButton>(juce::String(), juce::DrawableButton::ImageFitted);
    auto* picture = drawables[id - 1];
    // One picture for every state, so hovering or pressing does not change it.
    button->setImages(picture, picture, picture, picture);
    addAndMakeVisible(*button);
    // The list also gets mouse events from the button, which covers the whole widget.
    button->addMouseListener(this, false);
    button->addListener(this);
    button->setBounds(getLocalBounds());
    return true;
}

juce::PopupMenu DrawableDropDownList::createMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel(&getLookAndFeel());
    for (int i = 0; i < numItems; ++i)
    {
        // Each menu item owns its own copy, sized to the widget.
        auto copy = drawables[i] != nullptr ? drawables[i]->createCopy() : nullptr;
        if (copy != nullptr)
            copy->setBounds(0, 0, getWidth(), getHeight());
        // Menu ids are index + 1, the same ids showItem takes.
        menu.addCustomItem(
            i + 1,
            std::make_unique<DrawableMenuItem>(std::move(copy), getWidth(), getHeight(), i + 1 == selectedId),
            nullptr, getItemTitle(i));
    }
    return menu;
}

void DrawableDropDownList::resized()
{
    for (auto* picture : drawables)
        if (picture != nullptr)
            picture->setBounds(picture->getX(), picture->getY(), getWidth(), getHeight());
    if (button != nullptr)
        button->setBounds(getLocalBounds());
}

void DrawableDropDownList::buttonClicked(juce::Button* clicked)
{
    if (clicked == button.get())
        showMenu();
}
} // namespace quorin
