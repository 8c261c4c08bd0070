#include "framework/editor/PresetUpdateQuestion.h"
#include "framework/core/SafeXml.h"
#include "tests/support/PresetTestSupport.h"

namespace quorin::test
{
namespace
{
class PresetUpdateQuestionTest : public PresetFixture
{
protected:
    ConfirmDialogComponent dialog{TRANS("Update preset with current settings?"), TRANS("cancel"),
                                  TRANS("ok")};
    PresetUpdateQuestion question{dialog};

    juce::String message() { return dialog.getMessageLabel().getText(); }
};
} // namespace

// A failed update shows the writer's own reason, as "Save as" does, not a guess from the file's and
// folder's rights (which would call both of these "the file could not be written").
TEST_F(PresetUpdateQuestionTest, AFailedUpdateShowsTheWritersOwnReason)
{
    auto& presets = makeManager();
    const auto file = user.getChildFile("Bank/Pad.bvpreset");
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    ASSERT_TRUE(presets.savePresetFile(file));
    const auto before = file.loadFileAsString();
    const auto asked = message();

    // Too large to be read back: never written.
    presets.setDescription(juce::String::repeatedString("a", (int)SafeXml::maxDocumentBytes));
    EXPECT_FALSE(question.answer(presets, file, false));
    EXPECT_TRUE(question.isShowingFailure());
    EXPECT_EQ(message(), TRANS("Not saved:") + " " + presets.savePreset(file).getErrorMessage());
    EXPECT_TRUE(message().contains("too large")) << message();
    EXPECT_EQ(dialog.getOkButton().getButtonText(), TRANS("retry"));
    EXPECT_EQ(file.loadFileAsString(), before);

    // A folder where the preset's file should be (root writes into read-only folders, so the test
    // blocks the write this way): the writer names it.
    presets.setDescription("Short");
    const auto blocked = user.getChildFile("Bank/Blocked.bvpreset");
    ASSERT_TRUE(blocked.getChildFile("keep").create());
    question.ask();
    EXPECT_EQ(message(), asked);
    EXPECT_FALSE(question.answer(presets, blocked, false));
    EXPECT_TRUE(message().startsWith(TRANS("Not saved:") + " " + TRANS("A folder is in the way:")))
        << message();
    EXPECT_TRUE(message().contains(blocked.getFullPathName())) << message();

    // A folder the user may not write to (only when the test runs without root's rights).
    const auto locked = user.getChildFile("Locked");
    ASSERT_TRUE(locked.createDirectory());
    locked.setReadOnly(true);
    if (!locked.hasWriteAccess())
    {
        question.ask();
        EXPECT_FALSE(question.answer(presets, locked.getChildFile("Pad.bvpreset"), false));
        EXPECT_TRUE(message().contains(TRANS("The folder cannot be written to:"))) << message();
    }
    locked.setReadOnly(false);

    // A save that works closes the question.
    question.ask();
    EXPECT_TRUE(question.answer(presets, file, false));
    EXPECT_FALSE(question.isShowingFailure());
}
} // namespace quorin::test
