#include "tests/support/PresetTestSupport.h"

#include <cstdlib>

using namespace quorin::test;

namespace
{
class PresetClipboard : public PresetFixture
{
protected:
    void SetUp() override
    {
        // JUCE's clipboard on Linux is the X selection.
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "no X display: run under xvfb-run";
    }
};
} // namespace

TEST_F(PresetClipboard, CopiedStatePastedIntoAnotherInstanceSetsTheSameValues)
{
    auto& source = makeManager();
    processor.set("gain", 2.5);
    processor.set("mode", 1.0);
    source.setAuthor("Ann");
    source.copyStateToClipboard();
    EXPECT_EQ(juce::SystemClipboard::getTextFromClipboard(),
              "<sorvel author=\"Ann\"><PARAMS gain=\"2.5\" mix=\"50.0\" mode=\"1.0\"/></sorvel>");

    PresetTestProcessor otherProcessor;
    quorin::PresetFileManager other(otherProcessor.getPresetFileOwner(), &otherProcessor.getParamSet(),
                                    factory, designers, user, ".bvpreset", nullptr);
    const auto current = writePreset("user/Current.bvpreset");
    other.loadPresetFile(current, nullptr);

    other.pasteStateFromClipboard();
    EXPECT_EQ(otherProcessor.value("gain"), 2.5);
    EXPECT_EQ(otherProcessor.value("mode"), 1.0);
    EXPECT_EQ(other.getCurrentFile(), current);
    EXPECT_TRUE(other.isDirty());
    EXPECT_EQ(other.getCurrentAuthor(), "Ann");

    // Text that is not a state changes nothing, nor does a state nested too deeply to parse safely.
    for (const auto& text :
         {juce::String(), juce::String("not xml at all"), deeplyNested("<sorvel><PARAMS gain=\"7.0\"/>")})
    {
        SCOPED_TRACE(text.substring(0, 40));
        juce::SystemClipboard::copyTextToClipboard(text);
        other.pasteStateFromClipboard();
        EXPECT_EQ(otherProcessor.value("gain"), 2.5);
    }
}
