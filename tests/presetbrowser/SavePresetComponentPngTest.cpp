// Writes PNGs of the save-preset form's pages and its new-bank strip, light and dark, at a small and
// a large size, for people to look at ($QUORIN_PNG_DIR, else "pngs" next to the test home).

#include "framework/lookandfeel/PluginWindowsLookAndFeel.h"
#include "framework/lookandfeel/QuorinLookAndFeel.h"
#include "framework/presetbrowser/SavePresetComponent.h"
#include "tests/support/PngOutput.h"
#include "tests/support/PresetTestSupport.h"

#include <functional>
#include <map>

namespace quorin::test
{
namespace
{
juce::Image writePng(juce::Component& component, const juce::String& name)
{
    juce::Image image(juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    {
        juce::Graphics g(image);
        component.paintEntireComponent(g, true);
    }
    quorin::test::writePng(image, name);
    return image;
}

void applyDarkSaveFormColours(juce::LookAndFeel& lookAndFeel)
{
    const std::pair<int, juce::uint32> colours[] = {
        {ColourIds::savePresetBackgroundColourId, 0xFF202124},
        {ColourIds::savePresetTextColourId, 0xFFD0D0D0},
        {juce::TreeView::backgroundColourId, 0xFF1E1F22},
        {juce::DirectoryContentsDisplayComponent::textColourId, 0xFFD0D0D0},
        {juce::DirectoryContentsDisplayComponent::highlightColourId, 0xFF3D5A80},
        {juce::TextEditor::backgroundColourId, 0xFF2A2B2F},
        {juce::TextEditor::textColourId, 0xFFE8EAED},
        {juce::TextEditor::outlineColourId, 0xFF444444},
        {juce::TextButton::buttonColourId, 0xFF3A3B3F},
        {juce::TextButton::textColourOffId, 0xFFE8EAED}};
    for (const auto& [id, argb] : colours)
        lookAndFeel.setColour(id, juce::Colour(argb));
}
/** The page as its window shows it: the window's background under the form. */
juce::Image pagePicture(SavePresetComponent& form, const juce::String& name)
{
    juce::Image image(juce::Image::ARGB, form.getWidth(), form.getHeight(), true);
    {
        juce::Graphics g(image);
        g.fillAll(form.getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId));
        form.paintEntireComponent(g, true);
    }
    quorin::test::writePng(image, name);
    return image;
}

/** The height of the first line of ink in the area: the first run of rows holding pixels far from
    the colour at the area's left middle (a label's background, a button's fill beside its text). */
int firstLineInk(const juce::Image& image, juce::Rectangle<int> area)
{
    area = area.getIntersection(image.getBounds());
    if (area.isEmpty())
        return 0;
    const auto ground = image.getPixelAt(area.getX(), area.getCentreY());
    const auto far = [ground](juce::Colour c)
    {
        return std::abs(c.getRed() - ground.getRed()) + std::abs(c.getGreen() - ground.getGreen()) +
                   std::abs(c.getBlue() - ground.getBlue()) >
               90;
    };
    int rows = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        bool inked = false;
        for (int x = area.getX(); x < area.getRight() && !inked; ++x)
            inked = far(image.getPixelAt(x, y));
        if (inked)
            ++rows;
        else if (rows > 0)
            break;
    }
    return rows;
}

/** A button's text area: inside its rounded ends and its edge. */
juce::Rectangle<int> buttonText(const juce::Button& button)
{
    return button.getBounds().reduced(button.getHeight() / 3, 2);
}
} // namespace

class SavePresetComponentPngTest : public PresetFixture
{
};

TEST_F(SavePresetComponentPngTest, WritesThePagesAndTheStrip)
{
    for (auto bank : {"Pads", "Leads", "Bass"})
        user.getChildFile(bank).createDirectory();
    auto& presets = makeManager();
    forEachThemeAndSize<QuorinLookAndFeel>(
        {juce::Point<int>(360, 300), juce::Point<int>(900, 750)}, applyDarkSaveFormColours,
        [&](QuorinLookAndFeel& lookAndFeel, juce::Point<int> size, const juce::String& suffix)
        {
            {
                SavePresetComponent form(presets, 2);
                form.setLookAndFeel(&lookAndFeel);
                form.setSize(size.x, size.y);
                ASSERT_TRUE(form.getBanksTree().selectFolder(user.getChildFile("Leads")));
                ASSERT_TRUE(pumpUntil(
                    [&] { return !form.getBanksTree().getSelectedFolder().getFullPathName().isEmpty(); }));
                form.getAuthorEditor().setText("Brenvo");
                form.getDescriptionEditor().setText("A soft lead with a long, darkening tail.");
                const auto empty = writePng(form, "save-form-empty-" + suffix);
                // A page is a change of a good part of the picture, not of a few pixels.
                const int aPage = size.x * size.y / 50;
                form.getNameEditor().setText("My Preset");

                // The strip open, as at the end of its slide.
                form.getCreateBankPage().setVisible(true);
                const int s = lookAndFeel.getSavePresetItemHeight(form);
                form.getCreateBankPage().setBounds(0, size.y - s, size.x, s);
                form.getCreateBankPage().getNameEditor().setText("Ambient");
                const auto withStrip = writePng(form, "save-form-" + suffix);
                // The strip covers the bottom of the form with its own field and buttons.
                const juce::Rectangle<int> strip(0, size.y - s, size.x, s);
                EXPECT_GT(differingPixels(withStrip.getClippedImage(strip), empty.getClippedImage(strip)),
                          size.x * s / 10);
                EXPECT_GT(pixelsOtherThan(withStrip, withStrip.getPixelAt(1, size.y - s + 1), strip),
                          size.x / 2);
                EXPECT_GT(differingPixels(withStrip.getClippedImage({0, 0, size.x, size.y - s}),
                                          empty.getClippedImage({0, 0, size.x, size.y - s})),
                          0)
                    << "the typed name shows above the strip";
                form.showMainPage();

                writePreset("user/Leads/My Preset.bvpreset");
                // Clicks arrive through the message queue: wait for their page rather than a fixed time.
                auto pageShown = [&](int page)
                { return pumpUntil([&] { return form.getCurrentPage() == page; }); };
                form.getSaveButton().triggerClick();
                EXPECT_TRUE(pageShown(SavePresetComponent::replacePage));
                const auto replace = writePng(form, "save-replace-" + suffix);
                EXPECT_GT(differingPixels(replace, empty), aPage)
                    << "the replace page shows in place of the form";
                form.getReplaceCancelButton().triggerClick();
                EXPECT_TRUE(pageShown(SavePresetComponent::formPage));

                // The tree selects its bank again when it rereads its folders after the write:
                // clear and save until the cleared selection holds.
                EXPECT_TRUE(pumpUntil(
                    [&]
                    {
                        if (form.getCurrentPage() == SavePresetComponent::noBankPage)
                            return true;
                        if (form.getCurrentPage() != SavePresetComponent::formPage)
                            form.showMainPage();
                        form.getBanksTree().getTreeView().clearSelectedItems();
                        form.getSaveButton().triggerClick();
                        return false;
                    }));
                const auto noBank = writePng(form, "save-nobank-" + suffix);
                EXPECT_GT(differingPixels(noBank, empty), aPage)
                    << "the no-bank page shows in place of the form";
                EXPECT_GT(differingPixels(noBank, replace), aPage);
                user.getChildFile("Leads/My Preset.bvpreset").deleteFile();
                form.setLookAndFeel(nullptr);
            }
        });
}
} // namespace quorin::test

namespace quorin::test
{
// Every page of the form in the tool windows' style, light and dark, at the smallest and the largest
// form: a page takes the form's background in each theme, and its words and buttons grow with it.
TEST_F(SavePresetComponentPngTest, EveryPageTakesTheThemeAndGrowsWithTheForm)
{
    user.getChildFile("Leads").createDirectory();
    auto& presets = makeManager();
    struct Page
    {
        const char* name;
        int page;
        std::function<void(SavePresetComponent&)> show;
    };
    // Clicks and text changes arrive through the message queue.
    auto saveAs = [](SavePresetComponent& form, const juce::String& name)
    {
        form.getNameEditor().setText(name, true);
        ASSERT_TRUE(pumpUntil([&] { return form.getSaveButton().isEnabled(); }));
        form.getSaveButton().triggerClick();
    };
    const Page pages[] = {
        {"replace", SavePresetComponent::replacePage,
         [&](SavePresetComponent& form)
         {
             writePreset("user/Leads/Taken.bvpreset");
             saveAs(form, "Taken");
         }},
        {"nobank", SavePresetComponent::noBankPage,
         [&](SavePresetComponent& form)
         {
             // The tree selects its bank again when it rereads its folders: clear and save until
             // the cleared selection holds.
             form.getBanksTree().getTreeView().clearSelectedItems();
             saveAs(form, "Lost");
             ASSERT_TRUE(pumpUntil(
                 [&]
                 {
                     if (form.getCurrentPage() == SavePresetComponent::noBankPage)
                         return true;
                     form.showMainPage();
                     form.getBanksTree().getTreeView().clearSelectedItems();
                     form.getSaveButton().triggerClick();
                     return false;
                 }));
         }},
        {"failed", SavePresetComponent::saveFailedPage,
         [&](SavePresetComponent& form) { saveAs(form, "..."); }},
        {"namecut", SavePresetComponent::nameCutPage,
         [&](SavePresetComponent& form)
         { saveAs(form, juce::String::repeatedString(juce::String::charToString(0x1F3B5), 80)); }},
        {"textcut", SavePresetComponent::textCutPage,
         [&](SavePresetComponent& form)
         {
             const std::string cut = "ok \xe3\x83";
             form.getDescriptionEditor().insertTextAtCaret(juce::String(
                 juce::CharPointer_UTF8(cut.data()), juce::CharPointer_UTF8(cut.data() + cut.size())));
         }}};

    // Per page, the ink heights of its headline, its text and its first button at each size.
    std::map<juce::String, std::vector<int>> heights;
    // The form of the smallest and of the largest editor.
    forEachThemeAndSize<PluginWindowsLookAndFeel>(
        {juce::Point<int>(318, 222), juce::Point<int>(800, 560)}, applyDarkSaveFormColours,
        [&](PluginWindowsLookAndFeel& lookAndFeel, juce::Point<int> size, const juce::String& suffix)
        {
            const bool dark = suffix.startsWith("dark");
            for (const auto& page : pages)
            {
                SCOPED_TRACE(page.name);
                SavePresetComponent form(presets, 2);
                form.setLookAndFeel(&lookAndFeel);
                form.setSize(size.x, size.y);
                ASSERT_TRUE(form.getBanksTree().selectFolder(user.getChildFile("Leads")));
                ASSERT_TRUE(pumpUntil(
                    [&] { return form.getBanksTree().getSelectedFolder() == user.getChildFile("Leads"); }));
                page.show(form);
                ASSERT_TRUE(pumpUntil([&] { return form.getCurrentPage() == page.page; }));
                const auto image = pagePicture(form, "save-page-" + juce::String(page.name) + "-" + suffix);
                const auto ground = image.getPixelAt(2, 2);
                EXPECT_EQ(ground.getBrightness() < 0.3f, dark) << ground.toDisplayString(true);

                const bool replace = page.page == SavePresetComponent::replacePage;
                auto& headline = replace ? form.getExistsLabel() : form.getMessageTitleLabel();
                auto& text = replace ? form.getReplaceQuestionLabel() : form.getMessageLabel();
                auto& button = replace ? form.getReplaceButton() : form.getOkButton();
                const int ink[] = {firstLineInk(image, headline.getBounds()),
                                   firstLineInk(image, text.getBounds()),
                                   firstLineInk(image, buttonText(button))};
                for (int h : ink)
                    EXPECT_GT(h, 0);
                auto& kept = heights[juce::String(page.name) + (dark ? " dark" : " light")];
                if (kept.empty())
                    kept.assign(std::begin(ink), std::end(ink));
                else
                    for (size_t i = 0; i < kept.size(); ++i)
                    {
                        SCOPED_TRACE(i == 0 ? "headline" : i == 1 ? "text" : "button");
                        EXPECT_GT(ink[i], kept[i] * 3 / 2) << "the text grows with the form";
                    }
                user.getChildFile("Leads").deleteRecursively();
                user.getChildFile("Leads").createDirectory();
                form.setLookAndFeel(nullptr);
            }
        });
}
} // namespace quorin::test
