#include "framework/lookandfeel/QuorinLookAndFeel.h"

#include "framework/lookandfeel/AnimatedDrawableButton.h"

namespace quorin
{
void QuorinLookAndFeel::drawFileBrowserRow(juce::Graphics& g, int width, int height, const juce::File& file, const juce::String& filename, juce::Image* icon, const juce::String& fileSizeDescription, const juce::String& fileTimeDescription, bool isDirectory, bool isItemSelected, int itemIndex, juce::DirectoryContentsDisplayComponent& listComponent)
{
}

juce::Button* QuorinLookAndFeel::createFileBrowserGoUpButton()
{
    return {};
}

void QuorinLookAndFeel::layoutFileBrowserComponent(juce::FileBrowserComponent& browser, juce::DirectoryContentsDisplayComponent* fileListComponent, juce::FilePreviewComponent* previewComp, juce::ComboBox* currentPathBox, juce::TextEditor* filenameBox, juce::Button* goUpButton)
{
}

void QuorinLookAndFeel::drawBubble(juce::Graphics& g, juce::BubbleComponent& bubble, const juce::Point<float>& tip, const juce::Rectangle<float>& body)
{
}

void QuorinLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int width, int height)
{
}

void QuorinLookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText, const juce::Drawable* icon, const juce::Colour* textColour)
{
}

void QuorinLookAndFeel::drawPopupMenuSectionHeader(juce::Graphics& g, const juce::Rectangle<int>& area, const juce::String& sectionName)
{
}

juce::Font QuorinLookAndFeel::getPopupMenuFont()
{
    return {};
}

void QuorinLookAndFeel::getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator, int standardMenuItemHeight, int& idealWidth, int& idealHeight)
{
}

void QuorinLookAndFeel::drawCornerResizer(juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging)
{
}

juce::Button* QuorinLookAndFeel::createDocumentWindowButton(int buttonType)
{
    return {};
}

void QuorinLookAndFeel::drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height)
{
}

void QuorinLookAndFeel::drawTableHeaderBackground(juce::Graphics& g, juce::TableHeaderComponent& header)
{
}

void QuorinLookAndFeel::drawTableHeaderColumn(juce::Graphics& g, juce::TableHeaderComponent& header, const juce::String& columnName, int columnId, int width, int height, bool isMouseOver, bool isMouseDown, int columnFlags)
{
}

void QuorinLookAndFeel::drawCallOutBoxBackground(juce::CallOutBox& box, juce::Graphics& g, const juce::Path& path, juce::Image& cachedImage)
{
}

void QuorinLookAndFeel::drawProgressBar(juce::Graphics& g, juce::ProgressBar& bar, int width, int height, double progress, const juce::String& textToShow)
{
}

void QuorinLookAndFeel::drawStretchableLayoutResizerBar(juce::Graphics& g, int w, int h, bool isVerticalBar, bool isMouseOver, bool isMouseDragging)
{
}

} // namespace quorin
