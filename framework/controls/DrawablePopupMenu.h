#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace quorin
{
/** A chooser of pictures: the current one fills the component as a button, a click opens a menu
    with one picture per item. Item ids are the picture's index + 1. Message thread only. */
class DrawablePopupMenu : public juce::Component, public juce::Button::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void drawablePopupMenuChanged(DrawablePopupMenu* menu) = 0;
    };

    /** A menu item showing a picture, its own copy, fitted inside a margin of a tenth of its size. */
    class DrawableMenuItem : public juce::PopupMenu::CustomComponent
    {
    public:
        DrawableMenuItem(std::unique_ptr<juce::Drawable> drawable, int idealWidth, int idealHeight,
                         bool isCurrent);
        ~DrawableMenuItem() override;

        void paint(juce::Graphics& g) override;
        void resized() override;
        void getIdealSize(int& width, int& height) override;

        const bool isCurrent;

    protected:
        std::unique_ptr<juce::Drawable> drawable;
        const int idealWidth;
        const int idealHeight;
    };

    DrawablePopupMenu();
    ~DrawablePopupMenu() override;

    /** Appends a picture; the menu then offers it. */
    void addItem(std::unique_ptr<juce::Drawable> picture);
    void setCurrentItem(int id);
    int getCurrentItem() const { return currentItem; }
    int getItemCount() const { return itemCount; }
    bool isMenuShowing() const { return menuShowing; }
    juce::DrawableButton* getCurrentButton() const { return currentButton.get(); }

    static std::unique_ptr<juce::DrawableButton> createButtonForDrawable(const juce::Drawable* drawable);

    void showMenu();
    /** What the menu's closing does with its result (0 when dismissed). */
    void menuClosed(int result);

    void addListener(Listener* listener) { listeners.add(listener); }
    void removeListener(Listener* listener) { listeners.remove(listener); }

    void resized() override;
    void buttonClicked(juce::Button* button) override;

    /** Standard menu item height for a component of that height. */
    static int menuItemHeightFor(int componentHeight) { return juce::jlimit(12, 24, componentHeight); }

private:
    juce::ListenerList<Listener> listeners;
    std::unique_ptr<juce::DrawableButton> currentButton;
    juce::OwnedArray<juce::Drawable> items;
    bool menuShowing = false;
    int itemCount = 0;
    int currentItem = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DrawablePopupMenu)
};
} // namespace quorin
