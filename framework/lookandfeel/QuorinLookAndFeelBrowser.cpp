// Layouts and drawing of the preset browser's components.

#include "framework/lookandfeel/QuorinLookAndFeel.h"

#include "framework/lookandfeel/IconPaths.h"
#include "framework/lookandfeel/LayoutMetrics.h"

namespace quorin
{
using metrics::rnd;
using metrics::widthToFitText;

namespace
{
// Skips the call when the table already has this height, since this runs on every resize of the
// browser and the height is usually unchanged.
void setTableRowHeight(juce::TableListBox& table, int rowHeight)
{
    if (table.getRowHeight() != rowHeight)
        table.setRowHeight(rowHeight);
}

// Gives every info title and value on a page the same font, with negative heights clamped to zero.
// infoValues is read at each index of infoTitles, so it must have at least as many entries. Null
// entries are skipped.
void setInfoFont(const PresetsBrowserPageParts& page, float height)
{
    const juce::Font font(juce::jmax(0.0f, height));
    for (size_t i = 0; i < page.infoTitles.size(); ++i)
    {
        if (auto* title = page.infoTitles[i])
            title->setFont(font);
        if (auto* value = page.infoValues[i])
        {
            value->setFont(font);
            // On a TextEditor, setFont only affects text added later, so the text already shown is
            // re-fonted here as well.
            value->applyFontToAllText(font);
        }
    }
}
} // namespace

void QuorinLookAndFeel::paintPresetsTableRowBackground(juce::TableListBoxModel&, juce::Graphics& g,
                                                       int rowNumber, int, int, bool rowIsSelected)
{
    // Selection wins over striping. For example, an unselected row 3 takes the odd colour and row
    // 0 takes the even colour.
    const int id = rowIsSelected          ? ColourIds::presetsTableSelectedRowColourId
                   : (rowNumber % 2 != 0) ? ColourIds::presetsTableOddRowColourId
                                          : ColourIds::presetsTableEvenRowColourId;
    g.fillAll(getTableColour(id));
}

void QuorinLookAndFeel::layoutPresetsTable(juce::TableListBoxModel&, juce::TableHeaderComponent& header)
{
    // Laid out again after every resize of the browser: the header keeps exactly its two columns.
    const auto flags = juce::TableHeaderComponent::visible | juce::TableHeaderComponent::resizable |
                       juce::TableHeaderComponent::draggable;
    // The columns are rebuilt only when the header no longer holds ids 1 and 2 in that order. If
    // the user drags "Preset Name" to the front, the indexes swap, and the next layout restores
    // the default order and widths.
    const bool alreadyLaidOut = header.getNumColumns(false) == 2 &&
                                header.getIndexOfColumnId(1, false) == 0 &&
                                header.getIndexOfColumnId(2, false) == 1;
    if (!alreadyLaidOut)
    {
        header.removeAllColumns();
        // Each column starts 20 px wide, with a minimum of 20 and a maximum of 400; stretch-to-fit
        // then spreads them over the header's width.
        header.addColumn(TRANS("Bank"), 1, 20, 20, 400, flags);
        header.addColumn(TRANS("Preset Name"), 2, 20, 20, 400, flags);
    }
    header.setSize(header.getWidth(), 22);
    header.setStretchToFitActive(true);
}

// The header takes its colours from the header ids, so dark colour sets reach it too.
void QuorinLookAndFeel::drawTableHeaderBackground(juce::Graphics& g, juce::TableHeaderComponent& header)
{
    const int width = header.getWidth(), height = header.getHeight();
    g.setColour(header.findColour(juce::TableHeaderComponent::backgroundColourId));
    g.fillRect(0, 0, width, height);

    // The lines follow the header's own colours, as its background and text do.
    g.setColour(header.findColour(juce::TableHeaderComponent::outlineColourId));
    // Index i counts only visible columns. A 1 px divider is drawn at the left edge of every
    // column except the first, so no line sits at the header's outer edge.
    for (int i = 1; i < header.getNumColumns(true); ++i)
    {
        const auto column = header.getColumnPosition(i);
        g.fillRect(column.getX(), 0, 1, height);
    }
    // The bottom line takes the last pixel row, under the dividers.
    g.fillRect(0, height - 1, width, 1);
}

void QuorinLookAndFeel::drawTableHeaderColumn(juce::Graphics& g, juce::TableHeaderComponent& header,
                                              const juce::String& columnName, int, int width, int height,
                                              bool, bool, int columnFlags)
{
    // w is the usable width, keeping a 4 px right padding; the text is clipped to it.
    float w = (float)(width - 4);
    const bool forwards = (columnFlags & juce::TableHeaderComponent::sortedForwards) != 0;
    const bool backwards = (columnFlags & juce::TableHeaderComponent::sortedBackwards) != 0;
    if (forwards || backwards)
    {
        // The sort arrow sits in a box half the header's height wide, at the right end. For
        // example, with height 22 and width 100: e=11 and ax=82.25. Forwards gives v=7.7, so the
        // tip is at y=7.7 and the base at 14.3, pointing up. Backwards swaps these, so it points
        // down. The text then gets 78 px.
        const float e = 0.5f * (float)height;
        const float ax = w - 1.25f * e;
        const float v = (float)height * (forwards ? 0.35f : 0.65f);
        juce::Path triangle;
        triangle.addTriangle(ax, (float)height - v, ax + e * 0.5f, v, ax + e, (float)height - v);
        g.setColour(header.findColour(juce::TableHeaderComponent::textColourId).withMultipliedAlpha(0.6f));
        g.fillPath(triangle);
        w = ax;
    }
    g.setColour(header.findColour(juce::TableHeaderComponent::textColourId));
    g.setFont(juce::Font(0.65f * (float)height, juce::Font::bold));
    g.drawFittedText(columnName, 4, 0, (int)w - 4, height, juce::Justification::centredLeft, 1);
}

void QuorinLookAndFeel::layoutPresetsBrowserTabs(juce::Component& tabs, juce::TextEditor& searchField,
                                                 juce::DrawableButton& clearButton,
                                                 juce::DrawablePath& searchIcon, juce::Component& recentPage,
                                                 const juce::Array<PresetsBrowserPageParts>& bankPages,
                                                 const PresetsBrowserPageParts& recentPageParts)
{
    // All sizes are fractions of the tabs' size, and right edges are anchored to the recent page's
    // right edge R. d (7% of height) sets the search field height, the tree item height and the
    // table row height.
    const float W = (float)tabs.getWidth(), H = (float)tabs.getHeight();
    const int R = recentPage.getRight();
    const int d = rnd(0.07f * H);

    // The field starts 20% of the width left of R and is 17% wide, which leaves 3% at the right
    // for the square clear button. With W=1000, the field ends at R-30 and the 28 px button spans
    // R-29 to R-1.
    searchField.setBounds(R - rnd(0.2f * W), 0, rnd(0.17f * W), d);
    const juce::Font searchFont((float)rnd(0.0596f * H));
    searchField.setFont(searchFont);
    searchField.applyFontToAllText(searchFont);

    const int e = rnd(0.0276f * W);
    clearButton.setBounds(R - e - 1, rnd(0.007f * H), e, e);

    const int iconWidth = rnd(0.052f * W), iconHeight = rnd(0.042f * H);
    const auto iconBounds = searchIcon.getDrawableBounds();
    // The icon is fitted just left of the search field. It is skipped when the target box rounds
    // to zero or the drawable has no bounds, so no degenerate transform is set.
    if (iconWidth > 0 && iconHeight > 0 && !iconBounds.isEmpty())
        searchIcon.setTransformToFit(juce::Rectangle<float>((float)(searchField.getX() - iconWidth),
                                                            (float)rnd(0.0175f * H), (float)iconWidth,
                                                            (float)iconHeight),
                                     juce::RectanglePlacement::centred);

    auto layoutTable = [this, d](const PresetsBrowserPageParts& page)
    {
        if (page.presetsTable == nullptr)
            return;
        // Row height is kept at least 1, even when d rounds to zero on a tiny browser.
        setTableRowHeight(*page.presetsTable, juce::jmax(1, d));
        // The header is laid out only when the table has a model, because layoutPresetsTable needs
        // a model reference.
        if (auto* model = page.presetsTable->getModel())
            layoutPresetsTable(*model, page.presetsTable->getHeader());
    };
    for (const auto& page : bankPages)
    {
        if (page.banksTree != nullptr)
            page.banksTree->setItemHeight(d);
        layoutTable(page);
    }
    layoutTable(recentPageParts);

    // Rounding to whole pixels gives every page the same integer font height.
    const float infoHeight = (float)rnd(0.042f * H);
    for (const auto& page : bankPages)
        setInfoFont(page, infoHeight);
    setInfoFont(recentPageParts, infoHeight);
}

void QuorinLookAndFeel::drawPresetInfo(juce::Graphics& g, juce::Component& info)
{
    const auto base = getTableColour(ColourIds::presetInfoBackgroundColourId);
    const auto bounds = info.getLocalBounds().toFloat();
    // Both the fill and the outline are darker shades of one base colour. The radius of 4 matches,
    // so the outline traces the fill's edge.
    g.setColour(base.darker(0.04f));
    g.fillRoundedRectangle(bounds, 4.0f);
    g.setColour(base.darker(0.185f));
    drawRoundedOutline(g, bounds, 4.0f);
}

void QuorinLookAndFeel::layoutPresetInfo(juce::Component& info, juce::Label& nameTitle,
                                         juce::TextEditor& nameValue, juce::Label& bankTitle,
                                         juce::TextEditor& bankValue, juce::Label& authorTitle,
                                         juce::TextEditor& authorValue, juce::Label&,
                                         juce::Component& descriptionValue)
{
    const int W = juce::jmax(0, info.getWidth()), H = info.getHeight();
    // This is the vertical budget for the three rows, keeping 2 px top and bottom. Below 5 px it
    // is zero, so the rows collapse instead of getting negative heights.
    const int rowsHeight = H >= 5 ? H - 4 : 0;
    const int half = W / 2;

    const auto font = nameTitle.getFont();
    int titleWidth = 0;
    // All three titles are measured in nameTitle's font. The widest one plus 20 px sets the title
    // column, capped at half the panel.
    for (auto* title : {&nameTitle, &bankTitle, &authorTitle})
        titleWidth = juce::jmax(titleWidth, (int)std::ceil(font.getStringWidthFloat(title->getText())));
    titleWidth = juce::jmin(half, titleWidth + 20);

    // Rows grow with the font, which follows the browser's height, so large text is never clipped.
    const int rowHeight = juce::jmax(20, (int)std::ceil(font.getHeight() * 1.15f));
    int y = 2, left = rowsHeight;
    // Each row takes up to rowHeight from the remaining budget, followed by a gap of up to 2 px.
    // Once the budget runs out, later rows get zero height. With H=60 and rowHeight 20, the rows
    // sit at y=2, 24 and 46, with heights 20, 20 and 12.
    auto row = [&](juce::Label& title, juce::TextEditor& value)
    {
        const int h = juce::jmin(rowHeight, left);
        title.setBounds(0, y, titleWidth, h);
        value.setBounds(titleWidth, y, half - titleWidth, h);
        left -= h;
        const int gap = juce::jmin(2, left);
        left -= gap;
        y += h + gap;
    };
    row(nameTitle, nameValue);
    row(bankTitle, bankValue);
    row(authorTitle, authorValue);

    // The description scrolls inside the panel's rounded frame, never over it.
    const int gap = juce::jmin(W - half, 2);
    // The description gets a 3 px inset from the top, bottom and right edges, capped at H/2 so its
    // height never goes negative. It also gets a gap of up to 2 px from the midline.
    const int inset = juce::jmin(3, H / 2);
    descriptionValue.setBounds(half + gap, inset, juce::jmax(0, W - half - gap - inset), H - 2 * inset);
}

int QuorinLookAndFeel::layoutPresetsFreezer(juce::Component& freezer, juce::Label& titleLabel,
                                            juce::Component& parameterList,
                                            juce::TextButton& saveAsDefaultButton,
                                            juce::TextButton& recallDefaultButton,
                                            juce::TextButton& clearAllButton, juce::TextButton& closeButton)
{
    const int W = freezer.getWidth(), H = freezer.getHeight();
    // c is the base unit (3.3% of height). The title band is 4c high with a 1.5c font. The bottom
    // band k holds a 2x2 grid of buttons, and the parameter list fills the space between.
    const int c = rnd(0.033f * (float)H);
    const int t = juce::jmin(H, 4 * c);
    titleLabel.setBounds(0, 0, W, t);
    titleLabel.setFont(juce::Font(1.5f * (float)c));

    const int g = rnd(0.013f * (float)H), m = rnd(0.073f * (float)H);
    const int b = juce::jmax(0, W - 2 * c);
    const int rest = juce::jmax(0, H - t);
    const int k = juce::jmin(rest, 2 * m + 4 * g);
    parameterList.setBounds(c + g, t, juce::jmax(0, b - g), rest - k);

    // The right column is wide enough for the wider of the two default buttons' text at height m,
    // or half the row if that is wider, and never wider than b.
    const int v = juce::jmin(b, juce::jmax(juce::jmax(widthToFitText(saveAsDefaultButton, m),
                                                      widthToFitText(recallDefaultButton, m)),
                                           (b - g) / 2));
    // The grid keeps 2g above the buttons, g between the rows and g below. With H=600: c=20, g=8,
    // m=44 and k=120. The list gets 400 px, the rows start at 496 and 548, each 44 high, ending at
    // 592. In short freezers, each jmin shrinks later pieces to zero first.
    const int y0 = H - k + juce::jmin(k, 2 * g);
    int left = k - juce::jmin(k, 2 * g);
    left -= juce::jmin(left, g);
    const int h1 = juce::jmin(left, m);
    const int left2 = left - h1;
    const int gap = juce::jmin(left2, g);
    const int y1 = y0 + h1 + gap;
    const int h2 = left2 - gap;
    // The left column runs from c to g before the right column.
    const int leftWidth = b - v - juce::jmin(b - v, g);

    saveAsDefaultButton.setBounds(c + b - v, y0, v, h1);
    recallDefaultButton.setBounds(c + b - v, y1, v, h2);
    clearAllButton.setBounds(c, y0, leftWidth, h1);
    closeButton.setBounds(c, y1, leftWidth, h2);
    // The return value is twice the unit c.
    return 2 * c;
}

void QuorinLookAndFeel::layoutPresetsManager(juce::Component& manager, juce::Component& content,
                                             juce::Label& firstLabel, juce::Label& secondLabel,
                                             juce::Component& fourthChild)
{
    const int W = manager.getWidth(), H = manager.getHeight();
    // c and h are fractions of the height, and g is a fraction of the width. The status strip
    // starts 3h above the bottom. With W=900 and H=600: c=10, g=15, h=20 and y=540, so the content
    // is 880x520 and ends at 530.
    const int c = rnd(0.0167f * (float)H), g = rnd(0.0167f * (float)W), h = rnd(0.033f * (float)H);
    const int y = H - 3 * h;
    // The browser ends above the status strip, so the labels never cover its bottom.
    content.setBounds(c, c, juce::jmax(0, W - 2 * c), juce::jmax(0, juce::jmin(H - 2 * c, y - 2 * c)));
    // The first label is 14g wide, and the second starts where it ends.
    firstLabel.setBounds(c, y, 14 * g, 2 * h);
    secondLabel.setBounds(c + 14 * g, y, W - rnd(0.34f * (float)W), 2 * h);
    for (auto* label : {&firstLabel, &secondLabel})
        label->setFont(juce::Font(1.8f * (float)h));
    // This child sits 10g from the right edge and is 6g wide and 5c high.
    fourthChild.setBounds(W - 10 * g, y, 6 * g, 5 * c);
}

//==================================================================================================
juce::Rectangle<int> QuorinLookAndFeel::getDraggableHandleArea(juce::Component& component)
{
    const int H = component.getHeight();
    // The handle area runs from 6% of the height down to the bottom. The strip above it becomes
    // the grip drawn by drawDraggableComponent.
    return {0, (int)(0.06f * (float)H), component.getWidth(), (int)(0.94f * (float)H)};
}

void QuorinLookAndFeel::drawDraggableComponent(juce::Graphics& g, juce::Component& component,
                                               juce::Rectangle<int> handleArea)
{
    const float W = (float)component.getWidth(), H = (float)component.getHeight();
    // The corner radius is 2% of the handle height, truncated to whole pixels.
    const float k = (float)(int)(0.02f * (float)handleArea.getHeight());
    g.setColour(getTableColour(ColourIds::draggableBodyColourId));
    g.fillRoundedRectangle(0.0f, 0.0f, W, H, k);
    // A disabled component shows only its body, with no grip or icon.
    if (!component.isEnabled())
        return;

    // isMouseOver(false) is true only when the pointer is on the component itself, not on a child.
    // That case gets the flagged grip colour.
    const bool directlyOver = component.isMouseOver(false);
    const auto grip = getTableColour(directlyOver ? ColourIds::draggableFlaggedFillColourId
                                                  : ColourIds::draggableFillColourId);
    const float s = juce::jmin(H, (float)handleArea.getY());
    juce::Path strip;
    // Only the top two corners of the grip strip are rounded. The radii are capped at half the
    // strip's size so the corners cannot overlap.
    strip.addRoundedRectangle(0.0f, 0.0f, W, s, juce::jmin(W / 2.0f, k), juce::jmin(s / 2.0f, k), true, true,
                              false, false);
    g.setColour(grip);
    g.fillPath(strip);

    // The icon appears only while the pointer is over a child. It is drawn in a square at the
    // strip's right end. With W=200 and s=12, it fills x 189.2 to 196.4 and y 2.4 to 7.2.
    if (component.isMouseOver(true) && !directlyOver)
    {
        const float W2 = W - juce::jmin(W, 0.1f * s);
        const float q = juce::jmin(W2, s);
        // Decoded once: this runs at every hover repaint of a draggable panel.
        static const juce::Path icon = IconPaths::iconPath04();
        g.setColour(grip.contrasting(0.7f));
        g.fillPath(icon,
                   icon.getTransformToScaleToFit(W2 - 0.8f * q, 0.2f * q, 0.6f * q, s - 0.4f * q, true));
    }
}

void QuorinLookAndFeel::drawDraggableComponentOutline(juce::Graphics& g, juce::Component& component)
{
    // The outline uses the flagged colour only when the pointer is directly on the component,
    // matching the grip.
    g.setColour(getTableColour(component.isMouseOver(false) ? ColourIds::draggableFlaggedOutlineColourId
                                                            : ColourIds::draggableOutlineColourId));
    drawRoundedOutline(g, component.getLocalBounds().toFloat(), 6.0f);
}

void QuorinLookAndFeel::drawDraggableComponentsSlot(juce::Graphics& g, juce::Component& slot,
                                                    const juce::Array<juce::Rectangle<int>>& cells)
{
    g.setColour(getTableColour(ColourIds::draggableSlotColourId));
    g.fillRect(slot.getLocalBounds());
    g.setColour(getTableColour(ColourIds::draggableSlotCellColourId));
    for (const auto& cell : cells)
        g.fillRoundedRectangle(cell.toFloat(), 6.0f);
    // The outlines are drawn in a second pass, after every cell is filled, so a cell's fill never
    // covers a neighbour's outline.
    g.setColour(getTableColour(ColourIds::draggableSlotCellOutlineColourId));
    for (const auto& cell : cells)
        drawRoundedOutline(g, cell.toFloat(), 6.0f);
}
} // namespace quorin
