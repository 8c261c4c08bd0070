#pragma once

#include "framework/controls/PluginWidget.h"

namespace quorin
{
/** A stepped parameter chosen from pictures cut out of an image strip: entry i occupies row i, its
    normal picture in column 0 and its highlighted one in column 1. Entry i stands for value i. */
class ImageDropDownList : public PluginWidget, public juce::Button::Listener
{
public:
    /** One picture of an entry in the menu. */
    class ImageMenuItem : public juce::PopupMenu::CustomComponent
    {
    public:
        ImageMenuItem(juce::Image normal, juce::Image highlighted, int width, int height, bool ticked);
        ~ImageMenuItem() override;

        void paint(juce::Graphics& g) override;
        void getIdealSize(int& idealWidth, int& idealHeight) override;

        juce::Image normalImage;
        juce::Image highlightedImage;
        const int width;
        const int height;
        const bool ticked;
    };

    /** imageScale: image pixels per screen pixel of the strip (2 for a double-resolution strip). */
    ImageDropDownList(PluginProcessor& processor, const juce::String& parameterId,
                      const juce::Image& stripImage, int numItems, int itemWidth, int itemHeight,
                      float imageScale);
    ~ImageDropDownList() override;

    /** Shows entry id - 1 and writes its value; an id outside the entries is ignored. */
    void selectItem(int id);
    void showMenu();
    /** What the menu's closing does with its result (0 when dismissed). */
    void menuClosed(int result);
    juce::PopupMenu createMenu();

    int getSelectedId() const { return selectedId; }
    bool isMenuOpen() const { return menuOpen; }
    juce::ImageButton& getImageButton() { return imageButton; }

    void resized() override;
    void updateFromParam() override;
    void buttonClicked(juce::Button* button) override;

private:
    /** Shows the entry without writing anything. */
    bool showItem(int id);
    juce::Image entryImage(int index, int column) const;

    juce::ImageButton imageButton;
    juce::Image stripImage;
    const int numItems;
    const int itemWidth;
    const int itemHeight;
    bool menuOpen = false;
    int selectedId = 0;
    juce::Image normalImage;
    juce::Image overImage;
    const float imageScale;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ImageDropDownList)
};
} // namespace quorin
