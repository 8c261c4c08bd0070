// Test bodies for the check of which tests take turns with the display's clipboard (check.cmake):
// one use of each kind, a test that uses none though its name and a helper say "clipboard", and a
// helper between two tests.

TEST(ClipboardScan, ByName)
{
    const ForeignSelectionOwner owner("CLIPBOARD", "text");
    EXPECT_TRUE(owner.owns());
}

TEST(ClipboardScan, ReadsNoClipboard)
{
    const auto text = manager().createClipboardText();
    EXPECT_TRUE(press('a', ctrl));
}

namespace
{
void copyAsAUserWould(juce::TextEditor& field)
{
    juce::SystemClipboard::copyTextToClipboard(field.getText());
    field.keyPressed(juce::KeyPress('c', juce::ModifierKeys::commandModifier, 0));
}
} // namespace

TEST_F(ClipboardScanFixture, ByKey)
{
    EXPECT_TRUE(press('v', ctrl));
}

TEST_P(ClipboardScanRows, ByCall)
{
    field.cut();
}

TYPED_TEST(ClipboardScanTypes, ByCall)
{
    EXPECT_TRUE(this->field.paste());
}
