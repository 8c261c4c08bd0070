#include "framework/presets/PresetFileManager.h"
#include "tests/product/editor/OrlamoEditorTestSupport.h"

namespace orlamo::test
{
namespace
{
using OrlamoEditorPresetStateTest = OrlamoEditorFixture;

TEST_F(OrlamoEditorPresetStateTest, switchingBackToAnUnchangedAShowsThePresetUnmodified)
{
    auto& manager = *processor->getPresetFileManager();
    const auto file = manager.getUserFolder().getChildFile("Plain.bvpreset");
    ASSERT_TRUE(manager.savePresetFile(file));
    // Saved, the preset is current and unmodified already: the load applies nothing.
    EXPECT_FALSE(manager.loadPresetFile(file, &processor->getUndoManager()));
    ASSERT_EQ(manager.getCurrentFile(), file);

    auto& e = openEditor();
    pumpMessages(200);
    auto& header = *e.header;
    ASSERT_FALSE(header.isCurrentPresetModified());
    const auto params = processor->getParameters();
    for (int i = 0; i < params.size(); ++i)
    {
        auto* param = params[i];
        SCOPED_TRACE(param->getName(64));
        header.getStateBButton().triggerClick();
        pumpMessages(20);
        ASSERT_FALSE(header.isStateAActive());

        param->beginChangeGesture();
        param->setValueNotifyingHost(param->getValue() > 0.5f ? 0.1f : 0.9f);
        param->endChangeGesture();
        pumpMessages(20);
        // The tap buttons are momentary: a tap is no change of the preset.
        EXPECT_EQ(header.isCurrentPresetModified(), !param->getName(64).startsWith("Tap"));

        header.getStateAButton().triggerClick();
        pumpMessages(50);
        ASSERT_TRUE(header.isStateAActive());
        EXPECT_FALSE(header.isCurrentPresetModified());
        EXPECT_EQ(header.getPresetNameText(), "Plain");
        // B back to A's state for the next parameter
        header.getCopyStateButton().triggerClick();
    }
}
TEST_F(OrlamoEditorPresetStateTest, knobsMovedInBLeaveAUnmodified)
{
    auto& manager = *processor->getPresetFileManager();
    const auto file = manager.getUserFolder().getChildFile("Plain.bvpreset");
    ASSERT_TRUE(manager.savePresetFile(file));
    EXPECT_FALSE(manager.loadPresetFile(file, nullptr)); // current and unmodified since its save
    ASSERT_EQ(manager.getCurrentFile(), file);

    auto& e = openEditor();
    e.setVisible(true);
    pumpMessages(200);
    auto& header = *e.header;
    std::vector<juce::Slider*> sliders;
    std::function<void(juce::Component&)> collect = [&](juce::Component& c)
    {
        if (auto* s = dynamic_cast<juce::Slider*>(&c); s != nullptr && s->isVisible() && s->isEnabled())
            sliders.push_back(s);
        if (c.isVisible())
            for (auto* child : c.getChildren())
                collect(*child);
    };
    collect(e);
    ASSERT_FALSE(sliders.empty());
    for (auto* slider : sliders)
    {
        SCOPED_TRACE(slider->getName() + " " + slider->getTitle());
        header.getStateBButton().triggerClick();
        pumpMessages(20);
        slider->startedDragging();
        const auto range = slider->getRange();
        slider->setValue(range.getStart() + 0.7 * range.getLength(), juce::sendNotificationSync);
        slider->stoppedDragging();
        pumpMessages(20);
        header.getStateAButton().triggerClick();
        pumpMessages(50);
        EXPECT_FALSE(header.isCurrentPresetModified());
        header.getCopyStateButton().triggerClick();
    }
}
} // namespace
} // namespace orlamo::test
