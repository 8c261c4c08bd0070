#include "framework/controls/CheckedFieldFilter.h"
#include "framework/controls/DisplayText.h"
#include "framework/controls/SteadyEditLabel.h"
#include "framework/lookandfeel/QuorinLookAndFeel.h"
#include "framework/presetbrowser/PresetsBrowserTabbedComponent.h"
#include "framework/presetbrowser/SavePresetComponent.h"
#include "tests/support/PngOutput.h"
#include "tests/support/PresetTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <functional>

namespace quorin::test
{
namespace
{
/** Counts the alerts instead of sounding them. */
struct AlertCountingLookAndFeel : QuorinLookAndFeel
{
    void playAlertSound() override { ++alerts; }
    int alerts = 0;
};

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

    AlertCountingLookAndFeel lookAndFeel;
};

// Every one-line field a user writes in: the character that fills it is taken silently, each one
// typed past it is refused with one alert and a flash of the outline, and a paste cut at the end
// alerts once.
TEST_F(CheckedFieldFilterTest, AFullOneLineFieldRefusesAKeyWithAnAlert)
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
        lookAndFeel.alerts = 0;
        const auto outline = field->findColour(juce::TextEditor::outlineColourId);
        const auto focusedOutline = field->findColour(juce::TextEditor::focusedOutlineColourId);
        const bool ownOutline = field->isColourSpecified(juce::TextEditor::outlineColourId);
        const auto sign = field->findColour(juce::TextEditor::textColourId);
        ASSERT_NE(outline, sign);
        type(*field, 'b');
        EXPECT_EQ(field->getTotalNumChars(), cap);
        EXPECT_EQ(lookAndFeel.alerts, 0) << "the last character that fits is taken silently";
        EXPECT_EQ(field->findColour(juce::TextEditor::outlineColourId), outline);
        type(*field, 'c');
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
        type(*field, 'd');
        EXPECT_EQ(field->getText(), juce::String::repeatedString("a", cap - 1) + "b");
        EXPECT_EQ(lookAndFeel.alerts, 2) << "each refused key alerts once";

        // A paste that fits up to the last character is taken whole and silently; one character
        // more is cut there with one alert.
        field->setText({}, false);
        lookAndFeel.alerts = 0;
        field->insertTextAtCaret(juce::String::repeatedString("e", cap));
        EXPECT_EQ(field->getTotalNumChars(), cap);
        EXPECT_EQ(lookAndFeel.alerts, 0);
        field->setText({}, false);
        field->insertTextAtCaret(juce::String::repeatedString("e", cap + 1));
        EXPECT_EQ(field->getTotalNumChars(), cap);
        EXPECT_EQ(lookAndFeel.alerts, 1);

        // A key that replaces a selection in a full field takes its place without an alert.
        field->setHighlightedRegion({0, 1});
        type(*field, 'f');
        EXPECT_TRUE(field->getText().startsWith("f"));
        EXPECT_EQ(lookAndFeel.alerts, 1);
    }
}
} // namespace quorin::test
