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
    ASSERT_TRUE(quorin::test::runMessagesPostedSoFar()); // what the new editor posted
    auto& header = *e.header;
    ASSERT_FALSE(header.isCurrentPresetModified());
    const auto params = processor->getParameters();
    for (int i = 0; i < params.size(); ++i)
    {
        auto* param = params[i];
        SCOPED_TRACE(param->getName(64));
        // A click goes through the message queue.
        header.getStateBButton().triggerClick();
        ASSERT_TRUE(quorin::test::runRoundsUntil([&] { return !header.isStateAActive(); }));

        param->beginChangeGesture();
        param->setValueNotifyingHost(param->getValue() > 0.5f ? 0.1f : 0.9f);
        param->endChangeGesture();
        ASSERT_TRUE(quorin::test::runMessagesPostedSoFar());
        // The tap buttons are momentary: a tap is no change of the preset.
        EXPECT_EQ(header.isCurrentPresetModified(), !param->getName(64).startsWith("Tap"));

        header.getStateAButton().triggerClick();
        ASSERT_TRUE(quorin::test::runRoundsUntil([&] { return header.isStateAActive(); }));
        // What A's state posted as it came back has run too.
        ASSERT_TRUE(quorin::test::runMessagesPostedSoFar());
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
    ASSERT_TRUE(quorin::test::runMessagesPostedSoFar()); // what the new editor posted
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
        // A click goes through the message queue.
        header.getStateBButton().triggerClick();
        ASSERT_TRUE(quorin::test::runRoundsUntil([&] { return !header.isStateAActive(); }));
        slider->startedDragging();
        const auto range = slider->getRange();
        slider->setValue(range.getStart() + 0.7 * range.getLength(), juce::sendNotificationSync);
        slider->stoppedDragging();
        ASSERT_TRUE(quorin::test::runMessagesPostedSoFar());
        header.getStateAButton().triggerClick();
        ASSERT_TRUE(quorin::test::runRoundsUntil([&] { return header.isStateAActive(); }));
        // What A's state posted as it came back has run too.
        ASSERT_TRUE(quorin::test::runMessagesPostedSoFar());
        EXPECT_FALSE(header.isCurrentPresetModified());
        header.getCopyStateButton().triggerClick();
    }
}
} // namespace
} // namespace orlamo::test
