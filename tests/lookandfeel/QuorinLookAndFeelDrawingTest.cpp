/*
 * Tests QuorinLookAndFeel drawing methods by calling each one into a blank image and checking
 * chosen pixels, inked-pixel counts, component bounds, or heap allocation counts. FileList is a
 * minimal directory display component that gives drawFileBrowserRow a component to read colours
 * and properties from. drawRow and pixelOfItem wrap the file-row and popup-item calls used by
 * several tests. The last tests check that repeated frames reuse cached work, measured with
 * AllocationCounter, and that a popup item too wide for its menu keeps the menu's font.
 */
#include "framework/lookandfeel/QuorinLookAndFeel_DocumentWindowButton.h"
#include "tests/lookandfeel/LookAndFeelTestSupport.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/PngOutput.h"

namespace quorin::test
{
namespace
{
// Every selection method is a no-op or returns empty, because the tests use this list only as the
// component argument that carries colours and properties.
struct FileList : juce::Component, juce::DirectoryContentsDisplayComponent
{
    FileList() : juce::DirectoryContentsDisplayComponent(contents) {}
    int getNumSelectedFiles() const override { return 0; }
    juce::File getSelectedFile(int) const override { return {}; }
    void deselectAllFiles() override {}
    void scrollToTop() override {}
    void setSelectedFile(const juce::File&) override {}

    // Declared before contents because members are built in declaration order and contents is
    // constructed with this thread.
    juce::TimeSliceThread thread{"list"};
    juce::DirectoryContentsList contents{nullptr, thread};
};

juce::Image drawRow(QuorinLookAndFeel& lf, FileList& list, int width, bool isDirectory)
{
    auto image = blankImage(width, 30);
    juce::Graphics g(image);
    // A 30-high, unselected row at index 0 with fixed name, size and date texts. Only the width
    // and whether the row is a directory vary.
    lf.drawFileBrowserRow(g, width, 30, {}, "Preset name", nullptr, "2 KB", "12 Dec 2026", isDirectory, false,
                          0, list);
    return image;
}

juce::Colour pixelOfItem(QuorinLookAndFeel& lf, bool highlighted, bool ticked, bool active = true)
{
    auto image = blankImage(200, 22);
    juce::Graphics g(image);
    lf.drawPopupMenuItem(g, {0, 0, 200, 22}, false, active, highlighted, ticked, false, "Item", {}, nullptr,
                         nullptr);
    // Sampled at x 190 so the item's text does not cover the pixel and only its background shows.
    return image.getPixelAt(190, 11); // right of the text, inside the item
}
} // namespace

TEST(QuorinLookAndFeelDrawing, SelectedFileRowIsOneBandOfTheHighlightColour)
{
    QuorinLookAndFeel lf;
    FileList list;
    list.setColour(juce::DirectoryContentsDisplayComponent::highlightColourId, juce::Colour(0xff3d5a80));
    auto image = blankImage(300, 30);
    {
        juce::Graphics g(image);
        // Filling first shows the row paints its own highlight over whatever colour was already
        // there.
        g.fillAll(juce::Colour(0xff1e1e50)); // a tree's own, different selection colour
        lf.drawFileBrowserRow(g, 300, 30, {}, "Leads", nullptr, {}, {}, true, true, 0, list);
    }
    // The top, middle and bottom rows all match, so the highlight is one full-height band.
    for (const int y : {0, 15, 29})
        EXPECT_EQ(image.getPixelAt(290, y), juce::Colour(0xff3d5a80)) << y;
}

TEST(QuorinLookAndFeelDrawing, TableHeaderLinesUseTheHeadersOutlineColour)
{
    QuorinLookAndFeel lf;
    juce::TableHeaderComponent header;
    header.addColumn("Bank", 1, 100);
    header.addColumn("Preset Name", 2, 100);
    header.setSize(200, 22);
    header.setColour(juce::TableHeaderComponent::backgroundColourId, juce::Colour(0xff2a2b2f));
    header.setColour(juce::TableHeaderComponent::outlineColourId, juce::Colour(0xff444444));
    auto image = blankImage(200, 22);
    {
        juce::Graphics g(image);
        lf.drawTableHeaderBackground(g, header);
    }
    // The two 100-wide columns meet at x 100, and row 21 is the header's bottom row.
    EXPECT_EQ(image.getPixelAt(100, 10), juce::Colour(0xff444444)) << "the line between the columns";
    EXPECT_EQ(image.getPixelAt(50, 21), juce::Colour(0xff444444)) << "the line under the header";
    EXPECT_EQ(image.getPixelAt(50, 10), juce::Colour(0xff2a2b2f));
}

TEST(QuorinLookAndFeelDrawing, HairlinesAreHalfAPixelOnHighDensityDisplays)
{
    QuorinLookAndFeel lf;
    for (bool hiRes : {false, true})
    {
        lf.hiResDrawing = hiRes;
        auto image = blankImage(10, 10);
        {
            juce::Graphics g(image);
            g.setColour(juce::Colours::black);
            lf.drawHiResVerticalLine(g, 4, 0.0f, 10.0f);
            lf.drawRectOutline(g, {0.0f, 0.0f, 10.0f, 10.0f});
        }
        // Hi-res drawing should give half-pixel hairlines, which cover one pixel at about half
        // alpha. x 5 staying empty shows the line takes a single column.
        const auto expectedAlpha = hiRes ? 128 : 255;
        EXPECT_NEAR(image.getPixelAt(4, 5).getAlpha(), expectedAlpha, 2);
        EXPECT_NEAR(image.getPixelAt(0, 5).getAlpha(), expectedAlpha, 2);
        EXPECT_EQ(image.getPixelAt(5, 5).getAlpha(), 0);
    }
}

TEST(QuorinLookAndFeelDrawing, CaretIsOnePixelWide)
{
    QuorinLookAndFeel lf;
    juce::TextEditor editor;
    std::unique_ptr<juce::CaretComponent> caret(lf.createCaretComponent(&editor));
    caret->setCaretPosition({5, 4, 2, 12});
    // The requested caret is 2 wide, but the returned caret keeps only 1 pixel of width.
    EXPECT_EQ(caret->getBounds(), juce::Rectangle<int>(5, 4, 1, 12));
}

TEST(QuorinLookAndFeelDrawing, ToggleButtonWithoutTextDrawsOnlyItsCentredTickBox)
{
    QuorinLookAndFeel lf;
    juce::ToggleButton toggle;
    toggle.setLookAndFeel(&lf);
    toggle.setBounds(0, 0, 40, 20);
    auto image = blankImage(40, 20);
    {
        juce::Graphics g(image);
        lf.drawToggleButton(g, toggle, false, false);
    }
    // Box side 0.85 x 20 x 0.95 = 16.15, centred: nothing left of x 11 or right of x 29.
    EXPECT_EQ(countInkedPixels(image, {0, 0, 11, 20}, 0), 0);
    EXPECT_EQ(countInkedPixels(image, {30, 0, 10, 20}, 0), 0);
    EXPECT_GT(countInkedPixels(image, {12, 0, 16, 20}, 0), 0);
    toggle.setLookAndFeel(nullptr);
}

TEST(QuorinLookAndFeelDrawing, PopupItemHighlightFollowsHoverAndTick)
{
    QuorinLookAndFeel lf;
    lf.setColour(juce::PopupMenu::highlightedBackgroundColourId, juce::Colour(0xFF2040C0));
    EXPECT_EQ(pixelOfItem(lf, false, false).getAlpha(), 0);
    // Hover alone gives a faint tint with alpha 0x33. A tick gives the full highlight colour
    // whether or not the item is hovered.
    EXPECT_EQ(pixelOfItem(lf, true, false).getAlpha(), 0x33);
    EXPECT_EQ(pixelOfItem(lf, false, true), juce::Colour(0xFF2040C0));
    EXPECT_EQ(pixelOfItem(lf, true, true), juce::Colour(0xFF2040C0));
}

TEST(QuorinLookAndFeelDrawing, TickedItemWithSubMenuShowsTheArrowAndNoTick)
{
    QuorinLookAndFeel lf;
    lf.setColour(juce::PopupMenu::highlightedBackgroundColourId, juce::Colours::white);
    lf.setColour(juce::PopupMenu::highlightedTextColourId, juce::Colours::black);
    auto draw = [&](bool subMenu)
    {
        auto image = blankImage(200, 22);
        juce::Graphics g(image);
        // The item is ticked but not hovered. As the previous test shows, ticking fills it with
        // the white highlight, so the black highlighted-text marks count as dark pixels.
        lf.drawPopupMenuItem(g, {0, 0, 200, 22}, false, true, false, true, subMenu, {}, {}, nullptr, nullptr);
        return image;
    };
    auto darkPixels = [](const juce::Image& image, juce::Rectangle<int> area)
    {
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += image.getPixelAt(x, y).getBrightness() < 0.5f ? 1 : 0;
        return n;
    };
    const auto withTick = draw(false), withArrow = draw(true);
    // The tick is expected in a square at the left and the sub-menu arrow in a box at the right
    // end.
    const juce::Rectangle<int> tickSquare(1, 1, 20, 20), arrowBox(180, 1, 19, 20);
    EXPECT_GT(darkPixels(withTick, tickSquare), 10);
    EXPECT_EQ(darkPixels(withTick, arrowBox), 0);
    EXPECT_EQ(darkPixels(withArrow, tickSquare), 0);
    EXPECT_GT(darkPixels(withArrow, arrowBox), 5);
}

TEST(QuorinLookAndFeelDrawing, FileRowsShowSizeAndDateOnlyForWideFileRows)
{
    QuorinLookAndFeel lf;
    FileList list;
    // The size text is looked for from 70 percent of the row's width.
    auto sizeColumn = [](int width)
    { return juce::Rectangle<int>(juce::roundToInt(0.7f * width), 0, 60, 30); };
    // Only file rows wider than 450 show the size; directory rows never do, even at 600.
    EXPECT_GT(countInkedPixels(drawRow(lf, list, 451, false), sizeColumn(451)), 10);
    EXPECT_EQ(countInkedPixels(drawRow(lf, list, 450, false), sizeColumn(450)), 0);
    EXPECT_EQ(countInkedPixels(drawRow(lf, list, 600, true), sizeColumn(600)), 0);
}

TEST(QuorinLookAndFeelDrawing, FolderStylePicksAFolderImage)
{
    QuorinLookAndFeel lf;
    FileList list;
    auto folderArea = [&](const juce::var& style)
    {
        if (style.isVoid())
            list.getProperties().remove("iconFolderStyle");
        else
            list.getProperties().set("iconFolderStyle", style);
        // Crops the left 45 pixels where the folder icon sits. The copy is its own image,
        // independent of the row image.
        return drawRow(lf, list, 300, true).getClippedImage({0, 0, 45, 30}).createCopy();
    };
    auto same = [](const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                    return false;
        return true;
    };
    const auto plain = folderArea(0);
    EXPECT_GT(countInkedPixels(plain), 100);
    // A void property, 4 and -1 all draw the same folder as style 0.
    for (const auto& other : {juce::var(), juce::var(4), juce::var(-1)})
        EXPECT_TRUE(same(folderArea(other), plain));
    const auto one = folderArea(1), two = folderArea(2), three = folderArea(3);
    EXPECT_FALSE(same(one, plain));
    EXPECT_FALSE(same(two, plain));
    EXPECT_FALSE(same(three, plain));
    EXPECT_FALSE(same(one, two));
    EXPECT_FALSE(same(two, three));
    // Each of the four folder images is 64 pixels wide.
    for (int style = 0; style < 4; ++style)
        EXPECT_EQ(lf.getFolderImage(style).getWidth(), 64);
}

TEST(QuorinLookAndFeelDrawing, WindowButtonsByTypeAndTheirToggledShape)
{
    QuorinLookAndFeel lf;
    const std::pair<int, const char*> types[] = {{juce::DocumentWindow::closeButton, "close"},
                                                 {juce::DocumentWindow::minimiseButton, "minimise"},
                                                 {juce::DocumentWindow::maximiseButton, "maximise"}};
    for (const auto& [type, name] : types)
    {
        std::unique_ptr<juce::Button> button(lf.createDocumentWindowButton(type));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getName(), name);
    }
    // An unknown button type gives no button.
    EXPECT_EQ(lf.createDocumentWindowButton(99), nullptr);

    std::unique_ptr<juce::Button> maximise(
        lf.createDocumentWindowButton(juce::DocumentWindow::maximiseButton));
    auto* windowButton = dynamic_cast<QuorinLookAndFeel_DocumentWindowButton*>(maximise.get());
    ASSERT_NE(windowButton, nullptr);
    windowButton->setBounds(0, 0, 40, 40);
    auto draw = [&](bool toggled)
    {
        windowButton->setToggleState(toggled, juce::dontSendNotification);
        auto image = blankImage(40, 40);
        juce::Graphics g(image);
        windowButton->paintButton(g, false, false);
        return image;
    };
    const auto plus = draw(false), fullScreen = draw(true);
    // Near the lower right of the symbol square only the full-screen outline is drawn.
    EXPECT_NE(plus.getPixelAt(26, 26), fullScreen.getPixelAt(26, 26));
}

TEST(QuorinLookAndFeelDrawing, ProgressBarOutsideZeroToOneShowsStripes)
{
    QuorinLookAndFeel lf;
    double progress = 0.0;
    juce::ProgressBar bar(progress);
    bar.setColour(juce::ProgressBar::backgroundColourId, juce::Colours::white);
    bar.setColour(juce::ProgressBar::foregroundColourId, juce::Colours::black);
    auto draw = [&](double value)
    {
        auto image = blankImage(200, 16);
        juce::Graphics g(image);
        lf.drawProgressBar(g, bar, 200, 16, value, {});
        return image;
    };
    auto darkPixels = [](const juce::Image& image)
    {
        int n = 0;
        for (int x = 0; x < image.getWidth(); ++x)
            n += image.getPixelAt(x, 8).getBrightness() < 0.5f ? 1 : 0;
        return n;
    };
    // At 0.5, half of the 200-pixel row is filled with the dark foreground.
    EXPECT_NEAR(darkPixels(draw(0.5)), 100, 3);
    // At -1 the bar draws stripes instead, so the dark pixels fall strictly between none and all
    // of the row.
    const int striped = darkPixels(draw(-1.0));
    EXPECT_GT(striped, 50);
    EXPECT_LT(striped, 150);
}

// An animated frame or a repainted tooltip reuses what the frame before it built: only a new size
// (or text) builds again. Each case draws once at another size to warm JUCE's own caches, then
// twice at the size under test; the second of those must allocate less than the first.
TEST(QuorinLookAndFeelDrawing, RepeatedFramesReuseWhatTheFirstFrameBuilt)
{
    QuorinLookAndFeel lf;
    double progress = -1.0;
    juce::ProgressBar bar(progress);
    auto image = blankImage(400, 40);
    const std::pair<const char*, std::function<void(int width)>> cases[] = {
        {"striped progress bar",
         [&](int width)
         {
             juce::Graphics g(image);
             lf.drawProgressBar(g, bar, width, 16, -1.0, {});
         }},
        {"tooltip",
         [&](int width)
         {
             juce::Graphics g(image);
             lf.drawTooltip(g, "A tooltip long enough to wrap over a line or two", width, 40);
         }},
    };
    for (const auto& [name, draw] : cases)
    {
        SCOPED_TRACE(name);
        // The first draw at 300 only warms caches and is not counted.
        draw(300);
        std::size_t first = 0, second = 0;
        {
            // Each counter lives in its own scope, so it counts only the one draw inside that
            // scope.
            AllocationCounter counter;
            draw(380);
            first = counter.count();
        }
        {
            AllocationCounter counter;
            draw(380);
            second = counter.count();
        }
        EXPECT_LT(second, first);
    }
}
} // namespace quorin::test

namespace quorin::test
{
namespace
{
/** The rows of the image with ink darker than its ground: the height of the drawn text. */
int inkRows(const juce::Image& image)
{
    // The top-right pixel is taken as the background colour; any other colour in a row counts as
    // ink.
    const auto ground = image.getPixelAt(image.getWidth() - 1, 0);
    int first = -1, last = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y) != ground)
            {
                first = first < 0 ? y : first;
                last = y;
                // One differing pixel is enough to mark a row, so the rest of that row is skipped.
                break;
            }
    // An image with no ink gives 0.
    return first < 0 ? 0 : last - first + 1;
}
} // namespace

// A name in Japanese or Chinese, whose characters are wider, is drawn in the menu's one font like
// its neighbours: a menu as wide as the look-and-feel asks shows it whole, and one that room keeps
// narrower ends it in "..." instead of shrinking it.
TEST(QuorinLookAndFeelDrawing, APopupItemTooWideForTheMenuKeepsTheMenusFont)
{
    QuorinLookAndFeel lf;
    lf.setColour(juce::PopupMenu::backgroundColourId, juce::Colours::white);
    lf.setColour(juce::PopupMenu::textColourId, juce::Colours::black);
    // Built from UTF-8 bytes, so the test does not depend on how the source file is encoded.
    const juce::String name(
        juce::CharPointer_UTF8("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae\xe9\x95\xb7"
                               "\xe3\x81\x84\xe5\x90\x8d\xe5\x89\x8d\xe3\x81\xae\xe3\x83\x97"
                               "\xe3\x83\xaa\xe3\x82\xbb\xe3\x83\x83\xe3\x83\x88"));
    auto draw = [&](int width, const juce::String& text)
    {
        auto image = blankImage(width, 24);
        {
            juce::Graphics g(image);
            g.fillAll(juce::Colours::white);
            lf.drawPopupMenuItem(g, {0, 0, width, 24}, false, true, false, false, false, text, {}, nullptr,
                                 nullptr);
        }
        return image;
    };
    const auto wide = draw(800, name);
    const auto narrow = draw(140, name);
    writePng(narrow, "popup-item-cjk-narrow");
    EXPECT_GT(inkRows(wide), 8);
    // The characters left before "..." are the same size (their shapes differ by a pixel).
    EXPECT_NEAR(inkRows(narrow), inkRows(wide), 1);

    // A menu as wide as the look-and-feel asks for the name shows it whole.
    int idealWidth = 0, idealHeight = 0;
    // Asks the look-and-feel what size a non-separator item needs for the name at a standard
    // height of 24.
    lf.getIdealPopupMenuItemSize(name, false, 24, idealWidth, idealHeight);
    const auto ideal = draw(idealWidth, name);
    // The ideal-width drawing must match the same-sized crop of the 800-wide drawing pixel for
    // pixel, so nothing was cut or shortened.
    EXPECT_EQ(differingPixels(ideal, wide.getClippedImage(ideal.getBounds())), 0)
        << "the name is cut in a menu of its own width";
}
} // namespace quorin::test
