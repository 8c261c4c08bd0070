#include "framework/controls/CheckedFieldFilter.h"
#include "framework/controls/DisplayText.h"
#include "framework/controls/SteadyEditLabel.h"
#include "framework/lookandfeel/QuorinLookAndFeel.h"
#include "framework/presetbrowser/PresetsBrowserTabbedComponent.h"
#include "framework/presetbrowser/SavePresetComponent.h"
#include "tests/support/PresetTestSupport.h"
#include "tests/support/XErrorHandler.h"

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
// typed past it is refused with one alert, and a paste cut at the end alerts once.
TEST_F(CheckedFieldFilterTest, AFullOneLineFieldRefusesAKeyWithAnAlert)
{
    // The rename's edit takes the keyboard focus, which only a component on screen can.
    if (!juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        GTEST_SKIP() << "no display: run under xvfb-run";
    ScopedXErrorHandler xErrors;
    auto& presets = makeManager();
    SavePresetComponent form(presets, 2);
    PresetsBrowserTabbedComponent browser(presets, 2, 15);
    SteadyEditLabel rename;
    rename.setSize(200, 24);
    rename.setEditable(false, true, false);
    rename.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    rename.setVisible(true);
    rename.showEditor();
    ASSERT_NE(rename.getCurrentTextEditor(), nullptr);

    const std::pair<const char*, juce::TextEditor*> fields[] = {
        {"name", &form.getNameEditor()},
        {"author", &form.getAuthorEditor()},
        {"new bank", &form.getCreateBankPage().getNameEditor()},
        {"rename", rename.getCurrentTextEditor()},
        {"search", &browser.getSearchField()}};
    const int cap = DisplayText::maximumFieldCharacters;
    for (const auto& [name, field] : fields)
    {
        SCOPED_TRACE(name);
        field->setText(juce::String::repeatedString("a", cap - 1), false);
        field->moveCaretToEnd();
        lookAndFeel.alerts = 0;
        type(*field, 'b');
        EXPECT_EQ(field->getTotalNumChars(), cap);
        EXPECT_EQ(lookAndFeel.alerts, 0) << "the last character that fits is taken silently";
        type(*field, 'c');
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
    rename.hideEditor(true);
}
} // namespace quorin::test
