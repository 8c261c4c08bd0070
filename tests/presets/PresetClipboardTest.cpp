// Google Test first: the Xlib headers define None, which it uses as a name.
#include <gtest/gtest.h>

// The Xlib types another application's selection owner needs are compiled in only on request.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/core/SafeXml.h"
#include "tests/support/ForeignSelectionOwner.h"
#include "tests/support/PresetTestSupport.h"

#include <cstdlib>
#include <string>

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

// A state another instance (another process) put on the clipboard arrives whole up to the largest
// document the reader takes, and bytes that are no UTF-8 are refused before any text is made of
// them (JUCE's own reading stops at 400,000 bytes and asserts on them).
TEST_F(PresetClipboard, AStateFromAnotherProcessIsReadWholeUpToTheDocumentBound)
{
    ScopedXErrorHandler xErrors;
    auto& manager = makeManager();
    const std::string head = "<sorvel><PARAMS gain=\"3.5\"/>", tail = "</sorvel>";
    const auto padded = [&](size_t total)
    { return head + std::string(total - head.size() - tail.size(), ' ') + tail; };
    std::string longDescription;
    for (int i = 0; i < 262144; ++i)
        longDescription += "\xe5\xa3\xb0"; // one CJK character
    const auto described = "<sorvel description=\"" + longDescription + "\"><PARAMS gain=\"3.5\"/></sorvel>";
    struct Row
    {
        const char* name;
        std::string offered;
        bool applied;
    };
    const Row rows[] = {
        {"262,144 CJK characters of description", described, true},
        {"exactly the largest document", padded(quorin::SafeXml::maxDocumentBytes), true},
        {"one byte more", padded(quorin::SafeXml::maxDocumentBytes + 1), false},
        {"a byte that is no UTF-8", "<sorvel description=\"Caf\xe9\"><PARAMS gain=\"3.5\"/></sorvel>", false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        processor.set("gain", 0.0);
        const ForeignSelectionOwner owner("CLIPBOARD", row.offered);
        ASSERT_TRUE(owner.owns());
        manager.pasteStateFromClipboard();
        EXPECT_EQ(processor.value("gain"), row.applied ? 3.5 : 0.0);
        if (row.offered == described)
        {
            EXPECT_EQ(manager.getCurrentDescription().getNumBytesAsUTF8(), longDescription.size());
        }
    }
}
