#include "framework/controls/CheckedFieldFilter.h"
#include "framework/controls/DisplayText.h"
#include "framework/controls/SteadyEditLabel.h"
#include "framework/lookandfeel/QuorinLookAndFeel.h"
#include "framework/presetbrowser/PresetsBrowserTabbedComponent.h"
#include "framework/presetbrowser/SavePresetComponent.h"
#include "tests/support/PngOutput.h"
#include "tests/support/PresetTestSupport.h"
#include "tests/support/StandardOutputCapture.h"
#include "tests/support/TestEnvironment.h"

#include <functional>

namespace quorin::test
{
namespace
{
struct RenameLabel : SteadyEditLabel
{
    using SteadyEditLabel::createEditorComponent;
};

void type(juce::TextEditor& field, juce::juce_wchar c)
{
    field.keyPressed(juce::KeyPress(c, juce::ModifierKeys(), c));
}
} // namespace

class CheckedFieldFilterTest : public PresetFixture
{
protected:
    CheckedFieldFilterTest() { juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel); }
    ~CheckedFieldFilterTest() override { juce::LookAndFeel::setDefaultLookAndFeel(nullptr); }

    QuorinLookAndFeel lookAndFeel;
};

// Every one-line field a user writes in: the character that fills it is taken without a sign, each
// one typed past it is refused with a flash of the outline, and so is a paste cut at the end. No
// refusal writes to the host's standard output (JUCE's alert sound on Linux does).
TEST_F(CheckedFieldFilterTest, AFullOneLineFieldRefusesAKeyWithASign)
{
    auto& presets = makeManager();
    SavePresetComponent form(presets, 2);
    PresetsBrowserTabbedComponent browser(presets, 2, 15);
    // The rename's field as a table cell's label makes it when an edit starts (a label's live edit
    // ends when another window takes the focus).
    RenameLabel label;
    const std::unique_ptr<juce::TextEditor> rename(label.createEditorComponent());

    const std::pair<const char*, juce::TextEditor*> fields[] = {
        {"name", &form.getNameEditor()},
        {"author", &form.getAuthorEditor()},
        {"new bank", &form.getCreateBankPage().getNameEditor()},
        {"rename", rename.get()},
        {"search", &browser.getSearchField()}};
    const int cap = DisplayText::maximumFieldCharacters;
    for (const auto& [name, field] : fields)
    {
        SCOPED_TRACE(name);
        field->setText(juce::String::repeatedString("a", cap - 1), false);
        field->moveCaretToEnd();
        const auto outline = field->findColour(juce::TextEditor::outlineColourId);
        const auto focusedOutline = field->findColour(juce::TextEditor::focusedOutlineColourId);
        const bool ownOutline = field->isColourSpecified(juce::TextEditor::outlineColourId);
        const auto sign = field->findColour(juce::TextEditor::textColourId);
        ASSERT_NE(outline, sign);
        type(*field, 'b');
        EXPECT_EQ(field->getTotalNumChars(), cap);
        EXPECT_EQ(field->findColour(juce::TextEditor::outlineColourId), outline)
            << "the last character that fits is taken without a sign";
        StandardOutputCapture output;
        ASSERT_TRUE(output.isCapturing());
        type(*field, 'c');
        EXPECT_EQ(output.take(), "");
        // The outline shows the refusal for a moment, in the field's text colour, then is as before.
        EXPECT_EQ(field->findColour(juce::TextEditor::outlineColourId), sign);
        EXPECT_EQ(field->findColour(juce::TextEditor::focusedOutlineColourId), sign);
        field->setSize(juce::jmax(field->getWidth(), 160), juce::jmax(field->getHeight(), 24));
        writePng(field->createComponentSnapshot(field->getLocalBounds()),
                 "field-refused-" + juce::String(name).replaceCharacter(' ', '-'));
        EXPECT_TRUE(
            pumpUntil([&] { return field->findColour(juce::TextEditor::outlineColourId) == outline; }));
        EXPECT_EQ(field->findColour(juce::TextEditor::focusedOutlineColourId), focusedOutline);
        EXPECT_EQ(field->isColourSpecified(juce::TextEditor::outlineColourId), ownOutline)
            << "a field that took the look-and-feel's outline takes it again";
        // Each refused key shows the sign again.
        type(*field, 'd');
        EXPECT_EQ(field->getText(), juce::String::repeatedString("a", cap - 1) + "b");
        EXPECT_EQ(field->findColour(juce::TextEditor::outlineColourId), sign);
        EXPECT_TRUE(
            pumpUntil([&] { return field->findColour(juce::TextEditor::outlineColourId) == outline; }));

        // A paste that fits up to the last character is taken whole without a sign; one character
        // more is cut there with the sign.
        field->setText({}, false);
        field->insertTextAtCaret(juce::String::repeatedString("e", cap));
        EXPECT_EQ(field->getTotalNumChars(), cap);
        EXPECT_EQ(field->findColour(juce::TextEditor::outlineColourId), outline);
        // A key that replaces a selection in a full field takes its place without a sign.
        field->setHighlightedRegion({0, 1});
        type(*field, 'f');
        EXPECT_TRUE(field->getText().startsWith("f"));
        EXPECT_EQ(field->findColour(juce::TextEditor::outlineColourId), outline);
        field->setText({}, false);
        field->insertTextAtCaret(juce::String::repeatedString("e", cap + 1));
        EXPECT_EQ(field->getTotalNumChars(), cap);
        EXPECT_EQ(field->findColour(juce::TextEditor::outlineColourId), sign);
        EXPECT_TRUE(
            pumpUntil([&] { return field->findColour(juce::TextEditor::outlineColourId) == outline; }));
    }
}
} // namespace quorin::test

namespace quorin::test
{
// A theme changed while a refusal shows: the field ends with the new theme's outline, whether the
// change came during one sign or between two refusals.
TEST_F(CheckedFieldFilterTest, AThemeChangedDuringTheSignKeepsItsOutline)
{
    auto& presets = makeManager();
    SavePresetComponent form(presets, 2);
    auto& page = form.getCreateBankPage();
    auto& field = page.getNameEditor();
    const auto full = juce::String::repeatedString("a", DisplayText::maximumFieldCharacters);
    const auto sign = field.findColour(juce::TextEditor::textColourId);
    const juce::Colour themes[] = {juce::Colour(0xff406080), juce::Colour(0xff806040)};
    for (const bool refusedAgain : {false, true})
    {
        SCOPED_TRACE(refusedAgain ? "refused again after the change" : "one refusal");
        const auto theme = themes[refusedAgain ? 1 : 0];
        field.setText(full, false);
        field.moveCaretToEnd();
        type(field, 'b');
        ASSERT_EQ(field.findColour(juce::TextEditor::outlineColourId), sign);
        lookAndFeel.setColour(juce::TextEditor::outlineColourId, theme);
        page.sendLookAndFeelChange();
        const auto themed = SavePresetComponent::scaledRgb(theme, 0.71428573f);
        ASSERT_EQ(field.findColour(juce::TextEditor::outlineColourId), themed);
        if (refusedAgain)
            type(field, 'c');
        EXPECT_TRUE(pumpUntil([&] { return field.findColour(juce::TextEditor::outlineColourId) != sign; }));
        // The flash ends on the field's timer: waited for as it comes, not for its time.
        EXPECT_TRUE(pumpUntil([&] { return field.findColour(juce::TextEditor::outlineColourId) == themed; }));
        EXPECT_EQ(field.findColour(juce::TextEditor::outlineColourId), themed);
    }
}
} // namespace quorin::test
