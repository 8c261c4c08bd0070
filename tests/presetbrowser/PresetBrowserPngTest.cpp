// Writes PNGs of the preset browser (a bank page with its tree, table and details, and the recent
// page) at its smallest and a large size, in the default light colours and in dark ones, for people
// to look at. The folder is $QUORIN_PNG_DIR, else "pngs" next to the test home of the build.

#include "framework/lookandfeel/QuorinLookAndFeel.h"
#include "framework/presetbrowser/PresetsBrowserTabbedComponent.h"
#include "tests/support/PngOutput.h"
#include "tests/support/PresetTestSupport.h"

namespace quorin::test
{
namespace
{
// Sets dark colours on the given look-and-feel for the browser's own colour ids and for the JUCE
// widgets it is built from (tree, table header, tabs, text fields, labels, scroll bar), so the
// dark PNGs can be told apart from the default light ones.
void applyDarkBrowserColours(juce::LookAndFeel& lookAndFeel)
{
    namespace ids = ColourIds;
    const std::pair<int, juce::uint32> colours[] = {
        {ids::toolWindowBackgroundColourId, 0xFF202124},
        {ids::presetsTableBackgroundColourId, 0xFF1E1F22},
        {ids::presetsTableOddRowColourId, 0xFF25262A},
        {ids::presetsTableEvenRowColourId, 0xFF1E1F22},
        {ids::presetsTableSelectedRowColourId, 0xFF3D5A80},
        {ids::presetsTableOddColumnTextColourId, 0xFFD0D0D0},
        {ids::presetsTableEvenColumnTextColourId, 0xFFD0D0D0},
        {ids::presetsTableSelectedCellColourId, 0xFF2E3440},
        {ids::presetInfoBackgroundColourId, 0xFF2A2B2F},
        {ids::presetInfoCaptionColourId, 0xFF9AA0A6},
        {ids::presetInfoValueTextColourId, 0xFFE8EAED},
        {ids::browserFactoryTabColourId, 0xFF303134},
        {ids::browserUserTabColourId, 0xFF303134},
        {ids::browserRecentTabColourId, 0xFF303134},
        {juce::ListBox::outlineColourId, 0xFF444444},
        {juce::TreeView::backgroundColourId, 0xFF1E1F22},
        {juce::TreeView::evenItemsColourId, 0xFF26272B},
        {juce::DirectoryContentsDisplayComponent::textColourId, 0xFFD0D0D0},
        {juce::DirectoryContentsDisplayComponent::highlightColourId, 0xFF3D5A80},
        {juce::TableHeaderComponent::backgroundColourId, 0xFF2A2B2F},
        {juce::TableHeaderComponent::textColourId, 0xFFD0D0D0},
        {juce::TableHeaderComponent::outlineColourId, 0xFF444444},
        {juce::TabbedButtonBar::tabTextColourId, 0xFFB0B0B0},
        {juce::TabbedButtonBar::frontTextColourId, 0xFFFFFFFF},
        {juce::TabbedComponent::outlineColourId, 0xFF444444},
        {juce::TextEditor::backgroundColourId, 0xFF2A2B2F},
        {juce::TextEditor::textColourId, 0xFFE8EAED},
        {juce::TextEditor::outlineColourId, 0xFF444444},
        {juce::Label::textColourId, 0xFFD0D0D0},
        {juce::ScrollBar::thumbColourId, 0x60FFFFFF}};
    // Each colour is set on the look-and-feel itself, so any component drawn with it picks the
    // colour up unless that component sets its own.
    for (const auto& [id, argb] : colours)
        lookAndFeel.setColour(id, juce::Colour(argb));
}

/** The component over the tool windows' background, as it shows in its window. */
juce::Image render(juce::Component& component, juce::Rectangle<int> area, float scale)
{
    // The image is the area's size times the scale and starts cleared: at scale 4 an area 100 wide
    // and 20 high gives a 400 by 80 image.
    juce::Image image(juce::Image::ARGB, juce::roundToInt((float)area.getWidth() * scale),
                      juce::roundToInt((float)area.getHeight() * scale), true);
    juce::Graphics g(image);
    // Alpha is forced to 1 so the PNG's background is opaque even if the theme's colour is
    // translucent.
    g.fillAll(component.findColour(ColourIds::toolWindowBackgroundColourId).withAlpha(1.0f));
    // The translation puts the area's top-left corner at the image origin before scaling, so only
    // that area is drawn, enlarged; the rest of the component falls outside the image.
    g.addTransform(
        juce::AffineTransform::translation((float)-area.getX(), (float)-area.getY()).scaled(scale));
    // Passing true ignores the component's own alpha level, so it paints fully opaque over the
    // background.
    component.paintEntireComponent(g, true);
    return image;
}

/** Area of an image whose pixels differ from its top-left one, so blank parts show. */
int countDifferentPixels(const juce::Image& image, juce::Rectangle<int> area)
{
    // Every pixel is compared with the area's first one, so a plain fill counts 0 and an empty
    // area counts 0.
    const auto reference = image.getPixelAt(area.getX(), area.getY());
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt(x, y) != reference)
                ++count;
    return count;
}
} // namespace

// An empty subclass of the fixture, so these image-writing tests get a suite name of their own.
class PresetBrowserPngTest : public PresetFixture
{
};

TEST_F(PresetBrowserPngTest, WritesTheBrowserAtTwoSizesInLightAndDarkColours)
{
    // Six user presets in three banks give the user page a tree with several banks and a table
    // with rows to draw.
    for (auto name :
         {"Leads/Lead 1", "Leads/Lead 2", "Leads/Soft Lead", "Pads/Warm Pad", "Pads/Glass", "Bass/Deep"})
        writePreset(juce::String("user/") + name + ".bvpreset");
    writePreset("factory/Init.bvpreset");
    // The author and description set here are saved into "Leads/Lead 2", so one user preset
    // carries details that are not placeholders.
    auto& presets = makeManager();
    presets.setAuthor("Brenvo");
    presets.setDescription("A soft lead with a long, darkening tail.");
    presets.savePresetFile(user.getChildFile("Leads/Lead 2.bvpreset"));

    // The callback runs for each size and colour set; the suffix it is given keeps the written
    // file names apart.
    forEachThemeAndSize<QuorinLookAndFeel>(
        {juce::Point<int>(590, 270), juce::Point<int>(1400, 700)}, applyDarkBrowserColours,
        [&](QuorinLookAndFeel& lookAndFeel, juce::Point<int> size, const juce::String& suffix)
        {
            {
                PresetsBrowserTabbedComponent browser(presets, 2, 15);
                browser.setLookAndFeel(&lookAndFeel);
                browser.setSize(size.x, size.y);
                // As the editor's windows give it: the tab bar as deep as the search field.
                browser.setTabBarDepth(juce::roundToInt(0.07f * (float)size.y));
                // The page's tree selects a bank and its table scans in the background; both must
                // finish first, or the PNG would show an empty table.
                auto* page = browser.getBrowser(browser.getUserTabIndex());
                ASSERT_NE(page, nullptr);
                ASSERT_TRUE(
                    pumpUntil([&] { return !page->getBanksTree().isSelecting() && !page->isScanning(); }));
                ASSERT_GT(page->getTable().getModel().getNumRows(), 0);
                // Handles the messages already posted, so what they change is settled before the
                // image is taken.
                ASSERT_TRUE(runMessagesPostedSoFar());

                auto image = render(browser, browser.getLocalBounds(), 1.0f);
                writePng(image, "browser-user-" + suffix);
                // The table's rectangle is moved by the page's position into the image's
                // coordinates and shrunk 2 pixels per side so its edge does not count; over 200
                // differing pixels means rows were drawn, not a bare background.
                const auto tableArea = page->getTable().getBounds().translated(page->getX(), page->getY());
                EXPECT_GT(countDifferentPixels(image, tableArea.reduced(2)), 200)
                    << "the table shows its rows";

                browser.setCurrentTabIndex(browser.getRecentTabIndex());
                ASSERT_TRUE(runMessagesPostedSoFar());
                writePng(render(browser, browser.getLocalBounds(), 1.0f), "browser-recent-" + suffix);
                // The search row, enlarged, to check its small icons.
                const auto search = browser.getSearchField().getBounds().getUnion(
                    browser.getClearSearchButton().getBounds().expanded(2));
                // The crop reaches left by twice the row's height, clamped at 0: a row 20 high
                // starting at x 30 is cropped from 0, not -10; it is drawn 4 times larger.
                writePng(render(browser,
                                search.withLeft(juce::jmax(0, search.getX() - search.getHeight() * 2)), 4.0f),
                         "browser-search-" + suffix);
                // Detaches the look-and-feel before the block ends the browser, so nothing still
                // refers to it when the callback returns.
                browser.setLookAndFeel(nullptr);
            }
        });
}
} // namespace quorin::test
