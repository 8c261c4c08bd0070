/*
 * Tests QuorinLookAndFeel's preset browser layouts. These cover table row colours, the two-column
 * table header, and the placement of the search field, clear button and magnifier against the
 * recent page. They also cover per-page row heights and fonts, the preset info rows, the freezer
 * buttons and the draggable handle. PageStandIn wires real child components into a
 * PresetsBrowserPageParts, so the layout calls have components to size.
 */
#include "tests/lookandfeel/LookAndFeelTestSupport.h"

namespace quorin::test
{
namespace
{
using R = juce::Rectangle<int>;

// A model with no rows: the layout calls need a model, but no row is ever painted.
struct EmptyModel : juce::TableListBoxModel
{
    int getNumRows() override { return 0; }
    void paintRowBackground(juce::Graphics&, int, int, int, bool) override {}
    void paintCell(juce::Graphics&, int, int, int, int, bool) override {}
};

/** A browser page of stand-ins: a banks tree, a presets table and the eight information fields. */
struct PageStandIn
{
    // parts stores pointers to this object's own members, so a copy's parts would still point at
    // the original's members.
    PageStandIn() : table({}, &model)
    {
        // Four titles and four values together make up the eight information fields.
        for (size_t i = 0; i < 4; ++i)
        {
            parts.infoTitles[i] = &titles[i];
            parts.infoValues[i] = &values[i];
        }
        parts.banksTree = &tree;
        parts.presetsTable = &table;
        table.setBounds(0, 0, 300, 200);
    }

    UniformRowsTreeView tree;
    EmptyModel model;
    juce::TableListBox table;
    std::array<juce::Label, 4> titles;
    std::array<juce::TextEditor, 4> values;
    PresetsBrowserPageParts parts;
};
} // namespace

TEST(PresetBrowserLayout, TableRowsTakeTheLookAndFeelColoursWhateverTheTableSets)
{
    QuorinLookAndFeel lf;
    EmptyModel model;
    auto rowColour = [&](int row, bool selected)
    {
        auto image = blankImage(4, 4);
        juce::Graphics g(image);
        // The row background comes from the look-and-feel's table, chosen by row parity and
        // selection, whatever colours the table component holds.
        lf.paintPresetsTableRowBackground(model, g, row, 4, 4, selected);
        return image.getPixelAt(1, 1);
    };
    EXPECT_EQ(rowColour(0, false), lf.getTableColour(ColourIds::presetsTableEvenRowColourId));
    EXPECT_EQ(rowColour(1, false), lf.getTableColour(ColourIds::presetsTableOddRowColourId));
    EXPECT_EQ(rowColour(2, true), lf.getTableColour(ColourIds::presetsTableSelectedRowColourId));
    EXPECT_EQ(rowColour(0, false).getARGB(), 0xFFDEDEDEu);
}

TEST(PresetBrowserLayout, TableHeaderKeepsExactlyItsTwoColumnsHoweverOftenItIsLaidOut)
{
    QuorinLookAndFeel lf;
    EmptyModel model;
    juce::TableHeaderComponent header;
    header.setBounds(0, 0, 300, 40);
    // Three layouts in a row check that the call replaces the columns rather than adding two more
    // each time.
    for (int i = 0; i < 3; ++i)
        lf.layoutPresetsTable(model, header);

    ASSERT_EQ(header.getNumColumns(false), 2);
    EXPECT_EQ(header.getColumnIdOfIndex(0, false), 1);
    EXPECT_EQ(header.getColumnIdOfIndex(1, false), 2);
    EXPECT_EQ(header.getColumnName(1), "Bank");
    EXPECT_EQ(header.getColumnName(2), "Preset Name");
    // The header is set to 22 high, replacing the 40 it was given.
    EXPECT_EQ(header.getHeight(), 22);
    EXPECT_TRUE(header.isStretchToFitActive());

    // A header that was changed in between gets its two columns back.
    header.addColumn("Extra", 7, 40);
    // The next layout drops the foreign column id 7 and restores the two expected columns.
    lf.layoutPresetsTable(model, header);
    EXPECT_EQ(header.getNumColumns(false), 2);
    EXPECT_EQ(header.getIndexOfColumnId(7, false), -1);
}

TEST(PresetBrowserLayout, BrowserTabsPlaceTheSearchAgainstTheRecentPageAndSizeEveryPage)
{
    QuorinLookAndFeel lf;
    juce::Component tabs, recentPage;
    juce::TextEditor search;
    juce::DrawableButton clear("clear", juce::DrawableButton::ImageFitted);
    juce::DrawablePath icon;
    juce::Path magnifier;
    magnifier.addEllipse(0.0f, 0.0f, 10.0f, 10.0f);
    icon.setPath(magnifier);
    tabs.setSize(1000, 500);
    recentPage.setBounds(10, 30, 950, 460); // right edge 960
    PageStandIn bankPage, recent;
    juce::Array<PresetsBrowserPageParts> pages{bankPage.parts};

    lf.layoutPresetsBrowserTabs(tabs, search, clear, icon, recentPage, pages, recent.parts);

    // With tabs of 1000 by 500, the search box is 170 wide and 35 high at y = 0, and ends at x =
    // 930, which is 30 short of the recent page's right edge at 960.
    EXPECT_EQ(search.getBounds(), R(760, 0, 170, 35));
    EXPECT_FLOAT_EQ(search.getFont().getHeight(), 30.0f);
    // The 28-pixel clear button is inset 1 from that right edge: x = 960 - 28 - 1 = 931, at y = 4.
    EXPECT_EQ(clear.getBounds(), R(960 - 28 - 1, 4, 28, 28));
    const auto iconBounds = icon.getDrawableBounds().transformedBy(icon.getTransform());
    // The magnifier is centred in a 52-wide slot left of the search box, at 760 - 52 + 26 = 734,
    // and scaled to 21 high.
    EXPECT_NEAR(iconBounds.getCentreX(), 760.0f - 52.0f + 26.0f, 0.01f);
    EXPECT_NEAR(iconBounds.getHeight(), 21.0f, 0.01f);

    // At this tab height, every page, including the recent one, gets 35-pixel rows, 21-pixel fonts
    // and a two-column header.
    EXPECT_EQ(bankPage.tree.getItemHeight(), 35);
    EXPECT_EQ(bankPage.table.getRowHeight(), 35);
    EXPECT_EQ(recent.table.getRowHeight(), 35);
    EXPECT_EQ(bankPage.table.getHeader().getNumColumns(false), 2);
    EXPECT_EQ(recent.table.getHeader().getNumColumns(false), 2);
    for (auto* page : {&bankPage, &recent})
        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_FLOAT_EQ(page->titles[i].getFont().getHeight(), 21.0f);
            EXPECT_FLOAT_EQ(page->values[i].getFont().getHeight(), 21.0f);
        }

    tabs.setSize(1000, 20); // rnd(1.4) = 1: rows one pixel high, never 0
    lf.layoutPresetsBrowserTabs(tabs, search, clear, icon, recentPage, pages, recent.parts);
    EXPECT_EQ(bankPage.table.getRowHeight(), 1);
    // At height 5 the computed row height would round to 0, and it is clamped to 1.
    tabs.setSize(1000, 5);
    lf.layoutPresetsBrowserTabs(tabs, search, clear, icon, recentPage, pages, recent.parts);
    EXPECT_EQ(bankPage.table.getRowHeight(), 1);
}

TEST(PresetBrowserLayout, PresetInfoRowsAndANarrowPanel)
{
    QuorinLookAndFeel lf;
    juce::Component info;
    juce::Label name("", "Name"), bank("", "Bank"), author("", "Author"), description("", "Description");
    juce::TextEditor nameValue, bankValue, authorValue, descriptionValue;
    auto layOut = [&]
    {
        lf.layoutPresetInfo(info, name, nameValue, bank, bankValue, author, authorValue, description,
                            descriptionValue);
    };

    info.setSize(400, 80);
    layOut();
    // The title column width is the width of "Author" plus 20, and all three visible titles share
    // it.
    const int titleWidth = (int)std::ceil(name.getFont().getStringWidthFloat("Author")) + 20;
    EXPECT_EQ(name.getBounds(), R(0, 2, titleWidth, 20));
    // Each title and its value together fill the left half, 200 of 400 pixels. Rows are 20 high
    // with 2 pixels between them, at y = 2, 24 and 46.
    EXPECT_EQ(nameValue.getBounds(), R(titleWidth, 2, 200 - titleWidth, 20));
    EXPECT_EQ(bank.getBounds(), R(0, 24, titleWidth, 20));
    EXPECT_EQ(author.getBounds(), R(0, 46, titleWidth, 20));
    EXPECT_EQ(descriptionValue.getBounds(), R(202, 3, 195, 74)); // inside the frame
    // The description title gets no space, and its value fills the right half instead.
    EXPECT_TRUE(description.getBounds().isEmpty());

    info.setSize(40, 80);
    layOut();
    // At width 40 the left half is only 20: the title is cut to that width and the value gets 0
    // rather than a negative width.
    EXPECT_EQ(name.getWidth(), 20);
    EXPECT_EQ(nameValue.getWidth(), 0);
}

TEST(PresetBrowserLayout, FreezerButtonsStayWithinTheirBounds)
{
    QuorinLookAndFeel lf;
    juce::Component freezer, list;
    juce::Label title;
    juce::TextButton save("Save As Default"), recall("Recall Default"), clearAll("Clear all"), close("Close");
    for (auto* b : {&save, &recall, &clearAll, &close})
        b->setLookAndFeel(&lf);
    for (int width : {200, 600, 2000})
    {
        SCOPED_TRACE(width);
        freezer.setSize(width, 450);
        const int rowHeight = lf.layoutPresetsFreezer(freezer, title, list, save, recall, clearAll, close);
        // c is the side margin, g the gap between buttons and b the usable width; at a width of
        // 200, b = 170.
        const int c = 15, g = 6, b = width - 2 * c;
        EXPECT_EQ(rowHeight, 2 * c);
        EXPECT_EQ(title.getBounds(), R(0, 0, width, 60));
        // save is at least half the usable width minus the gap, or the whole of it when b is
        // narrower: at width 600, b = 570, so save is at least 282.
        EXPECT_GE(save.getWidth(), juce::jmin(b, (b - g) / 2));
        EXPECT_LE(save.getWidth(), b);
        EXPECT_EQ(save.getRight(), c + b);
        // recall has the same x and width as save, on a different row.
        EXPECT_EQ(recall.getBounds().withY(0), save.getBounds().withY(0).withHeight(recall.getHeight()));
        EXPECT_EQ(clearAll.getX(), c);
        EXPECT_LE(clearAll.getRight(), save.getX());
        EXPECT_LE(list.getBottom(), save.getY());
        EXPECT_LE(recall.getBottom(), 450);
    }
    for (auto* b : {&save, &recall, &clearAll, &close})
        b->setLookAndFeel(nullptr);
}

TEST(PresetBrowserLayout, DisabledDraggableShowsOnlyItsBody)
{
    QuorinLookAndFeel lf;
    juce::Component item;
    item.setSize(100, 100);
    // The handle area drops the top 6 pixels of a 100-by-100 item.
    EXPECT_EQ(lf.getDraggableHandleArea(item), R(0, 6, 100, 94));
    item.setEnabled(false);
    auto image = blankImage(100, 100);
    {
        juce::Graphics g(image);
        lf.drawDraggableComponent(g, item, lf.getDraggableHandleArea(item));
    }
    const auto body = lf.getTableColour(ColourIds::draggableBodyColourId);
    // When the item is disabled, the top strip at y = 2 is painted in the body colour like the
    // middle, so no separate handle shows.
    EXPECT_EQ(image.getPixelAt(50, 2), body);
    EXPECT_EQ(image.getPixelAt(50, 50), body);
}
} // namespace quorin::test
