// Writes PNGs of the save-preset form's pages and its new-bank strip, light and dark, at a small and
// a large size, for people to look at ($QUORIN_PNG_DIR, else "pngs" next to the test home).

#include "framework/lookandfeel/QuorinLookAndFeel.h"
#include "framework/presetbrowser/SavePresetComponent.h"
#include "tests/support/PngOutput.h"
#include "tests/support/PresetTestSupport.h"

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
                        form.getBanksTree().getFileTree().clearSelectedItems();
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
