#pragma once

#include "framework/controls/PictureDropDownList.h"

namespace quorin
{
/** A stepped parameter chosen from pictures cut out of an image strip: entry i occupies row i, its
    normal picture in column 0 and its highlighted one in column 1. Entry i stands for value i. */
class ImageDropDownList : public PictureDropDownList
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

    juce::PopupMenu createMenu() override;
    juce::ImageButton& getImageButton() { return imageButton; }

    void resized() override;
    void buttonClicked(juce::Button* button) override;

private:
    bool showItem(int id) override;
    juce::Image entryImage(int index, int column) const;

    juce::ImageButton imageButton;
    juce::Image stripImage;
    const int itemWidth;
    const int itemHeight;
    juce::Image normalImage;
    juce::Image overImage;
    const float imageScale;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ImageDropDownList)
};
} // namespace quorin
