/*
 * Shows a stepped parameter as an image button cut from a strip, and on a click opens a menu of
 * the strip's pictures. showItem takes a one-based id and swaps the button's normal and hover
 * images. createMenu builds one custom item per entry, sized back to screen pixels and ticked for
 * the current id.
 */
#include "framework/controls/ImageDropDownList.h"

namespace quorin
{
ImageDropDownList::ImageMenuItem::ImageMenuItem(juce::Image normal, juce::Image highlighted, int w, int h,
                                                bool tick)
    : juce::PopupMenu::CustomComponent(true), normalImage(std::move(normal)),
      highlightedImage(std::move(highlighted)), width(w), height(h), ticked(tick)
{
}

ImageDropDownList::ImageMenuItem::~ImageMenuItem() = default;

void ImageDropDownList::ImageMenuItem::getIdealSize(int& idealWidth, int& idealHeight)
{
    idealWidth = width;
    idealHeight = height;
}

void ImageDropDownList::ImageMenuItem::paint(juce::Graphics& g)
{
    // The ticked entry always shows its highlighted picture.
    const auto& image = isItemHighlighted() || ticked ? highlightedImage : normalImage;
    if (image.isValid())
        g.drawImage(image, 0, 0, getWidth(), getHeight(), 0, 0, image.getWidth(), image.getHeight());
}

//==================================================================================================
ImageDropDownList::ImageDropDownList(PluginProcessor& p, const juce::String& parameterId,
                                     const juce::Image& strip, int count, int width, int height, float scale)
    : PictureDropDownList(p, parameterId, count), stripImage(strip), itemWidth(width), itemHeight(height),
      imageScale(scale > 0.0f ? scale : 1.0f)
{
    imageButton.addListener(this);
    imageButton.addMouseListener(this, false);
    addAndMakeVisible(imageButton);
    listenToParam();
}

ImageDropDownList::~ImageDropDownList()
{
    stopListeningToParam();
    imageButton.removeListener(this);
    imageButton.removeMouseListener(this);
}

juce::Image ImageDropDownList::entryImage(int index, int column) const
{
    if (!stripImage.isValid())
        return {};
    // The entry's row and column of the strip: with 40 by 20 cells, entry 2's highlighted picture
    // starts at (40, 40).
    return stripImage.getClippedImage({column * itemWidth, index * itemHeight, itemWidth, itemHeight});
}

bool ImageDropDownList::showItem(int id)
{
    // An id out of range is rejected and the shown entry stays as it was.
    if (id < 1 || id > numItems)
        return false;
    selectedId = id;
    normalImage = entryImage(id - 1, 0);
    overImage = entryImage(id - 1, 1);
    // The button keeps its own size and rescales the images into it with their proportions; no
    // down image is given.
    imageButton.setImages(false, true, true, normalImage, 1.0f, {}, overImage, 1.0f, {}, {}, 1.0f, {});
    return true;
}

juce::PopupMenu ImageDropDownList::createMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel(&getLookAndFeel());
    // Each item gets copies of its images; its size is divided by imageScale, so 80-pixel cells at
    // scale 2 make 40-pixel items.
    for (int i = 0; i < numItems; ++i)
        menu.addCustomItem(i + 1,
                           std::make_unique<ImageMenuItem>(
                               entryImage(i, 0).createCopy(), entryImage(i, 1).createCopy(),
                               juce::roundToInt((float)itemWidth / imageScale),
                               juce::roundToInt((float)itemHeight / imageScale), i + 1 == selectedId),
                           nullptr, getItemTitle(i));
    return menu;
}

void ImageDropDownList::resized()
{
    imageButton.setBounds(getLocalBounds());
}

void ImageDropDownList::buttonClicked(juce::Button* button)
{
    // Only this list's own button opens the menu.
    if (button == &imageButton)
        showMenu();
}
} // namespace quorin
