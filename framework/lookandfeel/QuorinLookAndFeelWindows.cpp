// The drawing of windows, menus, lists and passive widgets.

#include "framework/lookandfeel/QuorinLookAndFeel.h"

#include "framework/core/FileNameText.h"
#include "framework/lookandfeel/QuorinLookAndFeel_DocumentWindowButton.h"

namespace quorin
{
// The row is drawn by drawListRow with FileNameText::name's text for the file in place of the
// passed name. A list that is not a Component casts to nullptr, and drawListRow then takes its
// colours from the table.
void QuorinLookAndFeel::drawFileBrowserRow(juce::Graphics& g, int width, int height, const juce::File& file,
                                           const juce::String&, juce::Image* icon,
                                           const juce::String& fileSizeDescription,
                                           const juce::String& fileTimeDescription, bool isDirectory,
                                           bool isItemSelected, int,
                                           juce::DirectoryContentsDisplayComponent& list)
{
    // JUCE hands the name as the folder's entry gave it, unchecked.
    drawListRow(g, width, height, FileNameText::name(file), icon, fileSizeDescription, fileTimeDescription,
                isDirectory, isItemSelected, dynamic_cast<juce::Component*>(&list));
}

void QuorinLookAndFeel::drawBanksTreeRow(juce::Graphics& g, int width, int height, const juce::String& name,
                                         bool isItemSelected, juce::Component& tree)
{
    // Every bank is drawn as a folder row: a folder icon and its name, no size or date, in the
    // tree's colours.
    drawListRow(g, width, height, name, nullptr, {}, {}, true, isItemSelected, &tree);
}

void QuorinLookAndFeel::drawListRow(juce::Graphics& g, int width, int height, const juce::String& filename,
                                    juce::Image* icon, const juce::String& fileSizeDescription,
                                    const juce::String& fileTimeDescription, bool isDirectory,
                                    bool isItemSelected, juce::Component* listComponent)
{
    // Colours come from the list component when there is one, otherwise from the look and feel's
    // table.
    auto listColour = [&](int id)
    { return listComponent != nullptr ? listComponent->findColour(id) : getTableColour(id); };

    // The whole row: a tree fills it with its own selection colour first, which would otherwise show
    // as a second band whenever a theme gives the two colours apart.
    if (isItemSelected)
    {
        g.setColour(listColour(juce::DirectoryContentsDisplayComponent::highlightColourId));
        g.fillRect(0, 0, width, height);
    }

    // x is the width of the icon column, 1.5 row heights. A 20-high row gives 30, with the icon
    // drawn within (1, 2, 28, 16), or within (1, 1, 28, 18) under hiResDrawing.
    const int x = juce::roundToInt(1.5f * (float)height);
    // Images are drawn with the current colour's opacity, so an opaque colour draws the icon at
    // full strength.
    g.setColour(juce::Colours::black);

    juce::Image folderImage;
    if (isDirectory)
    {
        // Folders ignore any icon passed in; their image comes from the list's iconFolderStyle
        // property, or 0 when it is absent or there is no list. icon then points at this local
        // image, which lives until the function returns.
        const int style = listComponent != nullptr
                              ? (int)listComponent->getProperties().getWithDefault("iconFolderStyle", 0)
                              : 0;
        folderImage = getFolderImage(style);
        icon = &folderImage;
    }

    if (icon != nullptr && icon->isValid())
    {
        const auto area = hiResDrawing ? juce::Rectangle<int>(1, 1, x - 2, height - 2)
                                       : juce::Rectangle<int>(1, 2, x - 2, height - 4);
        g.drawImageWithin(*icon, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                          juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);
    }
    else if (auto* fallback = isDirectory ? getDefaultFolderImage() : getDefaultDocumentFileImage())
    {
        // Without a valid image, the default folder or document drawable is drawn in the icon
        // column, when the look and feel has one.
        fallback->drawWithin(g, juce::Rectangle<float>(1.0f, 1.0f, (float)(x - 2), (float)(height - 2)),
                             juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize,
                             1.0f);
    }

    g.setColour(listColour(juce::DirectoryContentsDisplayComponent::textColourId));
    g.setFont(0.5f * (float)height);

    // Directories and rows under 451 pixels wide show only the name, fitted on one line from x to
    // the right edge.
    if (width < 451 || isDirectory)
    {
        g.drawFittedText(filename, x, 0, width - x, height, juce::Justification::centredLeft, 1);
        return;
    }
    // Wider file rows split at 70% and 80% of the width: the name, then size and time
    // right-aligned in smaller text of a fixed colour, each with 8 pixels spare. For width 600 and
    // height 20, the name takes 30–420, the size 420–472 and the time 480–592.
    const int sx = juce::roundToInt(0.7f * (float)width);
    const int dx = juce::roundToInt(0.8f * (float)width);
    g.drawFittedText(filename, x, 0, sx - x, height, juce::Justification::centredLeft, 1);
    g.setFont(0.3f * (float)height);
    g.setColour(juce::Colour(0xFF555555));
    g.drawFittedText(fileSizeDescription, sx, 0, dx - sx - 8, height, juce::Justification::centredRight, 1);
    g.drawFittedText(fileTimeDescription, dx, 0, width - 8 - dx, height, juce::Justification::centredRight,
                     1);
}

juce::Button* QuorinLookAndFeel::createFileBrowserGoUpButton()
{
    // The button is created with new and not kept here, so the caller takes ownership.
    auto* button = new juce::DrawableButton("up", juce::DrawableButton::ImageOnButtonBackground);
    juce::Path arrow;
    // The arrow runs from y 100 to y 0 in a 100-unit box, so it points up. It has a 40-wide shaft
    // and a head 100 wide and 50 long.
    arrow.addArrow({50.0f, 100.0f, 50.0f, 0.0f}, 40.0f, 100.0f, 50.0f);

    // The normal, hover and pressed images share the path and differ only in fill.
    juce::DrawablePath normal, over, down;
    normal.setPath(arrow);
    normal.setFill(juce::Colours::lightgrey);
    over.setPath(arrow);
    over.setFill(getTableColour(juce::DirectoryContentsDisplayComponent::highlightColourId));
    down.setPath(arrow);
    down.setFill(getTableColour(ColourIds::presetArrowColourId));
    button->setImages(&normal, &over, &down);
    return button;
}

void QuorinLookAndFeel::layoutFileBrowserComponent(juce::FileBrowserComponent& browser,
                                                   juce::DirectoryContentsDisplayComponent* fileListComponent,
                                                   juce::FilePreviewComponent* previewComp,
                                                   juce::ComboBox* currentPathBox,
                                                   juce::TextEditor* filenameBox, juce::Button* goUpButton)
{
    // A filename box that cannot be edited loses its caret and its popup menu.
    if (filenameBox != nullptr && (filenameBox->isReadOnly() || !filenameBox->isEnabled()))
    {
        filenameBox->setCaretVisible(false);
        filenameBox->setPopupMenuEnabled(false);
    }

    // w is the width inside 8-pixel margins. A preview takes the right third and the rest stays 4
    // pixels clear of it: a 616-wide browser gives w 600, a 200-wide preview at x 408, then w 396.
    int w = browser.getWidth() - 16;
    if (previewComp != nullptr)
    {
        previewComp->setBounds(8 + w - w / 3, 0, w / 3, browser.getHeight());
        w = w - w / 3 - 4;
    }
    // The path box runs from 8 to w - 48. The up button at w - 42 is 50 wide, ending at the right
    // margin w + 8.
    if (currentPathBox != nullptr)
        currentPathBox->setBounds(8, 4, w - 56, 22);
    if (goUpButton != nullptr)
        goUpButton->setBounds(w - 42, 4, 50, 22);

    // The list leaves 30 pixels above and below it; without a list component, the filename box
    // sits at y 30.
    int y = 30;
    if (auto* listAsComponent = dynamic_cast<juce::Component*>(fileListComponent))
    {
        listAsComponent->setBounds(8, 30, w, browser.getHeight() - 60);
        y = listAsComponent->getBottom() + 4;
    }
    // The filename box starts at x 38 and ends at half of w.
    if (filenameBox != nullptr)
        filenameBox->setBounds(38, y, juce::roundToInt((float)w / 2.0f) - 38, 22);
}

void QuorinLookAndFeel::drawBubble(juce::Graphics& g, juce::BubbleComponent& bubble,
                                   const juce::Point<float>& tip, const juce::Rectangle<float>& body)
{
    // The body shrinks half a pixel per side so the 1-pixel outline stays inside it, and is
    // clamped so a tiny body gets zero size, not a negative one.
    auto inner = body.reduced(0.5f);
    inner.setSize(juce::jmax(0.0f, inner.getWidth()), juce::jmax(0.0f, inner.getHeight()));
    // The tip becomes a 0.1-pixel square so it can be united with the body. addBubble gets body
    // plus tip as its maximum area, or the tip alone for an empty body, with corners of 3 and an
    // arrow base 5% of the body's height.
    const juce::Rectangle<float> tipArea(tip.x, tip.y, 0.1f, 0.1f);
    const auto maximumArea = body.isEmpty() ? tipArea : body.getUnion(tipArea);

    juce::Path path;
    path.addBubble(inner, maximumArea, tip, 3.0f, 0.05f * body.getHeight());
    g.setColour(bubble.findColour(juce::BubbleComponent::backgroundColourId));
    g.fillPath(path);
    g.setColour(bubble.findColour(juce::BubbleComponent::outlineColourId));
    g.strokePath(path, juce::PathStrokeType(1.0f));
}

//==================================================================================================
void QuorinLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int, int)
{
    // The size arguments are ignored; fillAll covers the whole clip.
    g.fillAll(getTableColour(juce::PopupMenu::backgroundColourId));
}

juce::Font QuorinLookAndFeel::getPopupMenuFont()
{
    // A thirty-fifth of editorHeight, never below 11: 20 for a 700-high editor, and 11 for a
    // 350-high one.
    return regularFont.withHeight(juce::jmax(11.0f, (float)editorHeight / 35.0f));
}

void QuorinLookAndFeel::drawPopupMenuSectionHeader(juce::Graphics& g, const juce::Rectangle<int>& area,
                                                   const juce::String& sectionName)
{
    // The band is inset by a tenth of its height at top and bottom, 2 pixels in a 20-high header,
    // and its text by 6 pixels on each side.
    const int m = juce::roundToInt(0.1f * (float)area.getHeight());
    g.setColour(getTableColour(ColourIds::popupMenuSectionHeaderColourId));
    g.fillRect(area.getX(), area.getY() + m, juce::jmax(0, area.getWidth()),
               juce::jmax(0, area.getHeight() - 2 * m));
    g.setFont(getPopupMenuFont().boldened());
    g.setColour(getTableColour(juce::PopupMenu::headerTextColourId));
    g.drawFittedText(sectionName, area.getX() + 6, area.getY(), juce::jmax(0, area.getWidth() - 12),
                     area.getHeight(), juce::Justification::centredLeft, 1);
}

void QuorinLookAndFeel::getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator,
                                                  int standardMenuItemHeight, int& idealWidth,
                                                  int& idealHeight)
{
    // Separators are 50 wide and half the standard height high, or 10 when no standard height is
    // given.
    if (isSeparator)
    {
        idealWidth = 50;
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / 2 : 10;
        return;
    }
    auto font = getPopupMenuFont();
    // Without a standard height, the item is 1.1 font heights high and exactly as wide as its
    // text.
    if (standardMenuItemHeight < 1)
    {
        idealHeight = juce::roundToInt(1.1f * font.getHeight());
        idealWidth = (int)std::ceil(font.getStringWidthFloat(text));
        return;
    }
    // An item is never lower than the menu's font needs, however small the control that opened
    // the menu: its text is drawn at most 0.75 of the item's height.
    standardMenuItemHeight = juce::jmax(standardMenuItemHeight, (int)std::ceil(font.getHeight() / 0.75f));
    // Measured in the font drawPopupMenuItem draws it in: a long name in Japanese or Chinese, whose
    // characters are wide, fits the menu whole where the room allows.
    font.setHeight(0.75f * (float)standardMenuItemHeight);
    // Example with a 20-pixel menu font and a standard height of 24: the height rises to ceil(20 /
    // 0.75) = 27, the text is measured at 20.25, and 2.5 × 27 = 67 pixels are added to its width.
    idealHeight = standardMenuItemHeight;
    idealWidth = (int)std::ceil(font.getStringWidthFloat(text)) + (int)(2.5f * (float)standardMenuItemHeight);
}

void QuorinLookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area,
                                          bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                          bool hasSubMenu, const juce::String& text,
                                          const juce::String& shortcutKeyText, const juce::Drawable* icon,
                                          const juce::Colour* textColour)
{
    if (isSeparator)
    {
        // A separator is a 1-pixel line about half-way down, inset 2 pixels each side; a 10-high
        // item gets it at offset 4. Items under 5 wide get a zero-width line.
        const int h = juce::jmax(0, area.getHeight());
        const int offset = juce::jmin(h, h / 2 - 1);
        g.setColour(juce::Colour(0x66999999));
        g.fillRect(area.getX() + 2, area.getY() + offset, area.getWidth() < 5 ? 0 : area.getWidth() - 4,
                   juce::jmin(h - offset, 1));
        return;
    }

    const auto normalText =
        textColour != nullptr ? *textColour : getTableColour(juce::PopupMenu::textColourId);
    const auto highlightedText = getTableColour(juce::PopupMenu::highlightedTextColourId);
    // r is the item inset by 1, clamped so it never has a negative size.
    auto r = area.reduced(1);
    r.setSize(juce::jmax(0, r.getWidth()), juce::jmax(0, r.getHeight()));

    // A ticked item gets the full highlight colour; a merely highlighted one gets the same colour
    // at alpha 0x33.
    if (isHighlighted || isTicked)
    {
        g.setColour(getTableColour(juce::PopupMenu::highlightedBackgroundColourId)
                        .withAlpha((juce::uint8)(isTicked ? 0xFF : 0x33)));
        g.fillRect(r);
    }

    // Every item in the menu's one font: a name too wide for the menu (one in Japanese or Chinese,
    // whose characters are wider) ends in "..." rather than being drawn smaller than its neighbours.
    auto font = getPopupMenuFont();
    font.setHeight(0.75f * (float)area.getHeight());

    // Inactive items draw their text and arrow at 40% opacity. The colour is set again after the
    // icon, so what follows is drawn in the item's colour.
    auto setTextColour = [&]
    {
        g.setColour(isHighlighted || isTicked ? highlightedText : normalText);
        if (!isActive)
            g.setOpacity(0.4f);
    };
    setTextColour();

    // The left square, as wide as the item is high, holds the icon or tick inset 3 pixels. A tick
    // is drawn only for a ticked item with no icon and no submenu, scaled into 80% × 75% of that
    // square.
    const auto square = r.removeFromLeft(juce::jmin(r.getWidth(), r.getHeight()));
    const int s = square.getWidth();
    const juce::Rectangle<float> iconArea((float)square.getX() + 3.0f, (float)square.getY() + 3.0f,
                                          (float)juce::jmax(0, s - 6),
                                          (float)juce::jmax(0, r.getHeight() - 6));
    if (icon != nullptr)
    {
        icon->drawWithin(g, iconArea,
                         juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize,
                         1.0f);
        setTextColour();
    }
    else if (isTicked && !hasSubMenu)
    {
        const auto p = iconArea.getWidth(), q = iconArea.getHeight();
        const auto& tick = getCachedTickShape(1.0f);
        g.fillPath(tick,
                   tick.getTransformToScaleToFit(iconArea.getX() + 0.1f * p, iconArea.getY() + 0.15f * q,
                                                 0.8f * p, 0.75f * q, true));
    }

    if (hasSubMenu)
    {
        // The submenu arrow is sized from the menu font's ascent, not the item's font. It is a
        // right-pointing triangle a high and 0.6a wide, at the left of an a-wide strip cut from
        // the right of r, centred on r's middle row.
        const float a = 0.6f * getPopupMenuFont().getAscent();
        const auto box = r.removeFromRight(juce::jmin(r.getWidth(), (int)a));
        const float x0 = (float)box.getX();
        const float cy = (float)(r.getY() + r.getHeight() / 2);
        juce::Path arrow;
        arrow.addTriangle(x0, cy - a * 0.5f, x0, cy + a * 0.5f, x0 + 0.6f * a, cy);
        g.fillPath(arrow);
    }

    // The text gets what remains after 3 more pixels off the right, on one line with no horizontal
    // squashing (minimum scale 1.0).
    r.removeFromRight(juce::jmin(3, r.getWidth()));
    g.setFont(font);
    g.drawFittedText(text, r, juce::Justification::centredLeft, 1, 1.0f);

    // A shortcut is drawn right-aligned in the same space, at 75% of the text's height and 95% of
    // its width.
    if (shortcutKeyText.isNotEmpty())
    {
        auto shortcutFont = font;
        shortcutFont.setHeight(juce::jlimit(0.1f, 10000.0f, 0.75f * font.getHeight()));
        shortcutFont.setHorizontalScale(0.95f);
        g.setFont(shortcutFont);
        g.drawText(shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

//==================================================================================================
void QuorinLookAndFeel::drawCornerResizer(juce::Graphics& g, int w, int h, bool isMouseOver,
                                          bool isMouseDragging)
{
    // Four parallel diagonals run from the bottom edge to the right edge, starting at 0, 30, 60
    // and 90% along. In a 20 by 20 corner the first runs from (0, 21) to (21, 0) and the last from
    // (18, 21) to (21, 18). Hovering brightens them, but not while dragging.
    const auto base = getTableColour(ColourIds::headerBackgroundColourId).contrasting(0.3f);
    g.setColour(isMouseOver && !isMouseDragging ? base.brighter(0.4f) : base);
    for (float i : {0.0f, 0.3f, 0.6f, 0.9f})
        g.drawLine((float)w * i, (float)h + 1.0f, (float)w + 1.0f, (float)h * i, 1.0f);
}

juce::Button* QuorinLookAndFeel::createDocumentWindowButton(int buttonType)
{
    auto segment = [](juce::Path& path, float x1, float y1, float x2, float y2) {
        path.addLineSegment({x1, y1, x2, y2}, 0.2f);
    };
    juce::Path shape;
    if (buttonType == juce::DocumentWindow::closeButton)
    {
        segment(shape, 0.0f, 0.0f, 1.0f, 1.0f);
        segment(shape, 1.0f, 0.0f, 0.0f, 1.0f);
        return new QuorinLookAndFeel_DocumentWindowButton("close", shape, shape);
    }
    if (buttonType == juce::DocumentWindow::minimiseButton)
    {
        segment(shape, 0.0f, 0.5f, 1.0f, 0.5f);
        return new QuorinLookAndFeel_DocumentWindowButton("minimise", shape, shape);
    }
    if (buttonType == juce::DocumentWindow::maximiseButton)
    {
        segment(shape, 0.5f, 0.0f, 0.5f, 1.0f);
        segment(shape, 0.0f, 0.5f, 1.0f, 0.5f);

        // Maximise also gets a second shape in a 100-unit box: an open corner outline plus a
        // 100-unit square at (45, 45), stroked 30 units wide into an outline. Close and minimise
        // pass their one shape twice.
        juce::Path fullScreen;
        fullScreen.startNewSubPath(45.0f, 100.0f);
        fullScreen.lineTo(0.0f, 100.0f);
        fullScreen.lineTo(0.0f, 0.0f);
        fullScreen.lineTo(100.0f, 0.0f);
        fullScreen.lineTo(100.0f, 45.0f);
        fullScreen.addRectangle(45.0f, 45.0f, 100.0f, 100.0f);
        juce::PathStrokeType(30.0f).createStrokedPath(fullScreen, fullScreen);
        return new QuorinLookAndFeel_DocumentWindowButton("maximise", shape, fullScreen);
    }
    // Other button types get nullptr; each non-null result is created with new and handed to the
    // caller.
    return nullptr;
}

void QuorinLookAndFeel::drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height)
{
    // The box is inset 1 pixel, with corners of 4 and a 1-pixel outline.
    const juce::Rectangle<float> box(1.0f, 1.0f, (float)width - 2.0f, (float)height - 2.0f);
    g.setColour(getTableColour(juce::TooltipWindow::backgroundColourId));
    g.fillRoundedRectangle(box, 4.0f);
    g.setColour(getTableColour(juce::TooltipWindow::outlineColourId));
    g.drawRoundedRectangle(box, 4.0f, 1.0f);

    // Same height rule as getPopupMenuFont.
    const float fontHeight = juce::jmax(11.0f, (float)editorHeight / 35.0f);
    const auto colour = getTableColour(juce::TooltipWindow::textColourId);
    const juce::Rectangle<int> size(width, height);
    // The layout is rebuilt only when the text, size, font height or colour differs from the last
    // call. It is kept in members so repaints of the same tooltip reuse it, and its lines are
    // centred and balanced within 400 pixels.
    if (text != tooltipText || size != tooltipSize || fontHeight != tooltipFontHeight ||
        colour != tooltipColour)
    {
        tooltipText = text;
        tooltipSize = size;
        tooltipFontHeight = fontHeight;
        tooltipColour = colour;
        juce::AttributedString attributed;
        attributed.setJustification(juce::Justification::centred);
        attributed.append(text, juce::Font(fontHeight), colour);
        tooltipLayout.createLayoutWithBalancedLineLengths(attributed, 400.0f);
    }
    // The layout is drawn over the whole tooltip area from (0, 0).
    tooltipLayout.draw(g, size.toFloat());
}

void QuorinLookAndFeel::drawCallOutBoxBackground(juce::CallOutBox& box, juce::Graphics& g,
                                                 const juce::Path& path, juce::Image& cachedImage)
{
    // The shadow is rendered only while cachedImage is null, at the box's size at that moment.
    // Later calls reuse it as it is, so a new shape or size needs the caller to reset the image.
    // The shadow has radius 8 and is offset 2 down.
    if (cachedImage.isNull())
    {
        cachedImage = juce::Image(juce::Image::ARGB, box.getWidth(), box.getHeight(), true);
        juce::Graphics shadowGraphics(cachedImage);
        juce::DropShadow(juce::Colour(0xFF808080).withAlpha((juce::uint8)0x33), 8, {0, 2})
            .drawForPath(shadowGraphics, path);
    }
    // An opaque colour draws the cached shadow at full opacity; then the path is filled and
    // outlined in fixed colours.
    g.setColour(juce::Colours::black);
    g.drawImageAt(cachedImage, 0, 0);
    g.setColour(juce::Colour(0xFC242424));
    g.fillPath(path);
    g.setColour(juce::Colour(0xCCD3D3D3));
    g.strokePath(path, juce::PathStrokeType(1.0f));
}

void QuorinLookAndFeel::drawProgressBar(juce::Graphics& g, juce::ProgressBar& bar, int width, int height,
                                        double progress, const juce::String& textToShow)
{
    // Square bars are left to LookAndFeel_V3.
    if (width == height)
    {
        juce::LookAndFeel_V3::drawProgressBar(g, bar, width, height, progress, textToShow);
        return;
    }
    const auto background = bar.findColour(juce::ProgressBar::backgroundColourId);
    const auto foreground = bar.findColour(juce::ProgressBar::foregroundColourId);
    // The corner radius c is a fifth of the height.
    const float c = 0.2f * (float)height;
    const juce::Rectangle<float> whole((float)width, (float)height);

    g.setColour(background);
    g.fillRoundedRectangle(whole, c);

    // The outline, the stripes and the filled bar are built once per size and colour; each frame
    // only moves the value or shifts the stripes.
    const float period = 2.0f * (float)height;
    // Example: a 200 by 10 bar has period 20, so stripes start at x 0, 20 and so on up to 220.
    // Each is a parallelogram running from x..x+10 at the top to x-10..x at the bottom. Covering
    // width plus two periods keeps the bar filled when the stripes are shifted left by up to one
    // period.
    if (progressFill.getWidth() != juce::jmax(1, width) ||
        progressFill.getHeight() != juce::jmax(1, height) || progressFillColour != foreground)
    {
        progressOutline.clear();
        progressOutline.addRoundedRectangle(whole, c);
        progressStripes.clear();
        for (float x = 0.0f; x < (float)width + 2.0f * period; x += period)
            progressStripes.addQuadrilateral(x, 0.0f, x + (float)height, 0.0f, x, (float)height,
                                             x - (float)height, (float)height);
        // progressFill holds the foreground in the rounded shape with transparent corners, at
        // least 1 pixel each way. Used as a tiled fill from the origin, it keeps the stripes
        // inside the rounded outline.
        progressFill = juce::Image(juce::Image::ARGB, juce::jmax(1, width), juce::jmax(1, height), true);
        progressFillColour = foreground;
        juce::Graphics imageGraphics(progressFill);
        imageGraphics.setColour(foreground);
        imageGraphics.fillRoundedRectangle(whole, c);
    }

    // A progress from 0 to 1 fills that fraction of the width, clipped to the rounded outline: 0.5
    // on a 200-wide bar fills 100 pixels.
    if (progress >= 0.0 && progress <= 1.0)
    {
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(progressOutline);
        g.setColour(foreground);
        g.fillRoundedRectangle(whole.withWidth((float)(progress * width)), c);
    }
    else
    {
        // Any other value, such as a negative one, shows moving stripes at 85% opacity. The offset
        // grows a pixel every 15 milliseconds and wraps each period, so a 10-high bar repeats
        // every 300 ms.
        const float offset = std::fmod((float)(juce::Time::getMillisecondCounter() / 15), period);
        g.setTiledImageFill(progressFill, 0, 0, 0.85f);
        g.fillPath(progressStripes, juce::AffineTransform::translation(-offset, 0.0f));
    }

    if (textToShow.isNotEmpty())
    {
        // The text is centred at 60% of the height, in a colour contrasting with both bar colours.
        g.setColour(juce::Colour::contrasting(background, foreground));
        g.setFont(0.6f * (float)height);
        g.drawText(textToShow, 0, 0, width, height, juce::Justification::centred, false);
    }
}

void QuorinLookAndFeel::drawStretchableLayoutResizerBar(juce::Graphics& g, int w, int h, bool,
                                                        bool isMouseOver, bool isMouseDragging)
{
    // A resizer wider than high gets a 12-pixel mark, one line thick, across its middle; a taller
    // one gets the same mark turned upright.
    const float line = getLineWidth();
    g.setColour(juce::Colour(0xFF959595));
    if (h < w)
        g.fillRect(juce::Rectangle<float>((float)w / 2.0f - 6.0f, (float)juce::roundToInt((float)h / 2.0f),
                                          12.0f, line));
    else
        g.fillRect(juce::Rectangle<float>((float)juce::roundToInt((float)w / 2.0f), (float)h / 2.0f - 6.0f,
                                          line, 12.0f));

    // Hover or drag highlights the middle half of the bar's thickness in the focused-outline
    // colour at alpha 0x99. An 8-high bar gets 4 rows starting at row 2.
    if (isMouseOver || isMouseDragging)
    {
        g.setColour(getTableColour(juce::TextEditor::focusedOutlineColourId).withAlpha((juce::uint8)0x99));
        if (h < w)
        {
            const int top = juce::roundToInt(0.25f * (float)h);
            g.fillRect(0, top, w, juce::roundToInt(0.75f * (float)h) - top);
        }
        else
        {
            const int left = juce::roundToInt(0.25f * (float)w);
            g.fillRect(left, 0, juce::roundToInt(0.75f * (float)w) - left, h);
        }
    }
}
} // namespace quorin
