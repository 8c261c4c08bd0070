// Writes PNGs of the draggable panels in their slot grid and of the presets manager panel, light and
// dark, at a small and a large size, for people to look at.

#include "framework/editor/DraggableComponent.h"
#include "framework/editor/DraggableComponentsSlot.h"
#include "framework/lookandfeel/QuorinLookAndFeel.h"
#include "framework/presetbrowser/PresetsManagerComponent.h"
#include "tests/presetbrowser/TestPresetsManager.h"
#include "tests/support/PngOutput.h"
#include "tests/support/PresetTestSupport.h"

namespace quorin::test
{
namespace
{
juce::Image render(juce::Component& component)
{
    juce::Image image(juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g(image);
    component.paintEntireComponent(g, true);
    return image;
}

void applyDarkColours(juce::LookAndFeel& lookAndFeel)
{
    const std::pair<int, juce::uint32> colours[] = {{ColourIds::draggableSlotColourId, 0xFF18191B},
                                                    {ColourIds::draggableSlotCellColourId, 0xFF222326},
                                                    {ColourIds::draggableSlotCellOutlineColourId, 0xFF3A3B3F},
                                                    {ColourIds::draggableBodyColourId, 0xFF2A2B2F},
                                                    {ColourIds::draggableFillColourId, 0xFF3D5A80},
                                                    {ColourIds::draggableOutlineColourId, 0xFF55575C},
                                                    {ColourIds::presetsManagerBackgroundColourId, 0xFF202124},
                                                    {ColourIds::presetsManagerTextColourId, 0xFFD0D0D0}};
    for (const auto& [id, argb] : colours)
        lookAndFeel.setColour(id, juce::Colour(argb));
}

} // namespace

class FrameworkPanelsPngTest : public PresetFixture
{
};

TEST_F(FrameworkPanelsPngTest, WritesTheSlotGridAndThePresetsManager)
{
    writePreset("user/Pads/Warm.bvpreset");
    auto& presets = makeManager();
    forEachThemeAndSize<QuorinLookAndFeel>(
        {juce::Point<int>(300, 200), juce::Point<int>(900, 600)}, applyDarkColours,
        [&](QuorinLookAndFeel& lookAndFeel, juce::Point<int> size, const juce::String& suffix)
        {
            std::array<DraggableComponent, 3> panels;
            DraggableComponentsSlot slot(2, 2);
            slot.setLookAndFeel(&lookAndFeel);
            for (size_t i = 0; i < panels.size(); ++i)
                slot.addItem(&panels[i], "panel " + juce::String((int)i));
            slot.setSize(size.x, size.y);
            const auto grid = render(slot);
            writePng(grid, "slot-grid-" + suffix);
            // Each panel fills its cell with its body under a title strip of another colour; the
            // fourth cell, empty, shows the slot's ground. Checked with the dark colours only: the
            // look-and-feel's default slot, body and title colours are one and the same (0xff111111),
            // so the light picture shows an empty grid.
            const auto ground = grid.getPixelAt(size.x * 3 / 4, size.y * 3 / 4);
            for (auto& panel : panels)
            {
                if (!suffix.startsWith("dark"))
                    break;
                const auto bounds = panel.getBoundsInParent();
                const auto body = grid.getPixelAt(bounds.getCentreX(), bounds.getCentreY());
                EXPECT_NE(body, ground) << bounds.toString();
                EXPECT_NE(grid.getPixelAt(bounds.getCentreX(), bounds.getY() + 5), body) << bounds.toString();
            }
            slot.getAnimator().cancelAllAnimations(false);
            slot.setLookAndFeel(nullptr);

            TestPresetsManager panel(presets, "Current preset");
            panel.setLookAndFeel(&lookAndFeel);
            panel.setSize(size.x, size.y);
            panel.factoryFolderChanged(&presets, factory);
            panel.userFolderChanged(&presets, user);
            panel.presetLoaded(&presets, user.getChildFile("Pads/Warm.bvpreset"), {});
            ASSERT_TRUE(runMessagesPostedSoFar());
            const auto manager = render(panel);
            writePng(manager, "presets-manager-" + suffix);
            EXPECT_EQ(manager.getPixelAt(1, size.y - 2),
                      lookAndFeel.findColour(ColourIds::presetsManagerBackgroundColourId));
            panel.setLookAndFeel(nullptr);
        });
}
} // namespace quorin::test
