// Google Test first: the Xlib headers define None, which it uses as a name.
#include <gtest/gtest.h>

// The Xlib types another application's selection owner needs are compiled in only on request.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/controls/DisplayText.h"
#include "framework/controls/LongTextEditor.h"
#include "framework/controls/ReceivedText.h"
#include "framework/controls/SteadyEditLabel.h"
#include "framework/lookandfeel/QuorinLookAndFeel.h"
#include "tests/support/ForeignSelectionOwner.h"
#include "tests/support/XErrorHandler.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace quorin::test
{
namespace
{
/** A string holding the bytes as they are, broken or not, as JUCE builds one from a clipboard. */
juce::String unchecked(const std::string& bytes)
{
    return juce::String(juce::CharPointer_UTF8(bytes.data()),
                        juce::CharPointer_UTF8(bytes.data() + bytes.size()));
}

/** The last bytes, in hex: what a failure shows of a long text. */
std::string endOf(const std::string& text)
{
    const auto n = std::min<size_t>(text.size(), 8);
    return juce::String::toHexString(text.data() + text.size() - n, (int)n).toStdString();
}

std::string japanese(int characters)
{
    std::string text;
    for (int i = 0; i < characters; ++i)
        text += i % 2 == 0 ? "\xe3\x83\x87" : "\xe3\x82\xa3"; // two katakana
    return text;
}

/** The long description field as a user pastes into it, and what it tells of a paste. */
struct PastedDescription
{
    PastedDescription()
    {
        field.setLookAndFeel(&lookAndFeel);
        field.setSize(300, 200);
        field.onInputShortened = [this](const juce::String& reason) { told = reason; };
    }
    ~PastedDescription() { field.setLookAndFeel(nullptr); }

    /** Presses the paste key in the emptied field: the text it then holds. */
    std::string paste()
    {
        field.clear();
        told.clear();
        field.keyPressed(juce::KeyPress('v', juce::ModifierKeys::commandModifier, 0));
        return field.getWrittenText().toRawUTF8();
    }

    QuorinLookAndFeel lookAndFeel;
    LongTextEditor field{262144};
    juce::String told;
};

struct Cut
{
    const char* name;
    const char* tail;
};

// Each kind of sequence a cut can leave at the end of the bytes, and the broken forms a source may
// hold anywhere: none of them is a whole character.
const Cut cuts[] = {
    {"two-byte lead alone", "\xc3"},
    {"three-byte lead alone", "\xe3"},
    {"three-byte lead and one continuation", "\xe3\x83"},
    {"four-byte lead alone", "\xf0"},
    {"four-byte lead and one continuation", "\xf0\x9f"},
    {"four-byte lead and two continuations", "\xf0\x9f\x98"},
    {"lone continuation byte", "\x80"},
    {"overlong zero", "\xc0\x80"},
    {"surrogate", "\xed\xa0\x80"},
    {"beyond U+10FFFF", "\xf4\x90\x80\x80"},
    {"byte that never starts a character", "\xff"},
};
} // namespace

// Bytes that end in a cut or broken sequence keep exactly their whole characters, and say they
// were cut; the largest whole characters (U+10FFFF, next to the surrogates) are kept as they are.
TEST(ReceivedText, KeepsExactlyTheWholeCharactersOfCutBytes)
{
    for (int length : {1, 20000})
    {
        const auto whole = japanese(length) + "\xf4\x8f\xbf\xbf\xed\x9f\xbf\xee\x80\x80";
        const auto kept = ReceivedText::fromBytes(whole);
        EXPECT_FALSE(kept.cut);
        EXPECT_TRUE(std::string(kept.text.toRawUTF8()) == whole);
        for (const auto& cut : cuts)
        {
            SCOPED_TRACE(cut.name);
            const auto checked = ReceivedText::fromString(unchecked(whole + cut.tail));
            EXPECT_TRUE(checked.cut);
            const std::string taken = checked.text.toRawUTF8();
            EXPECT_TRUE(taken == whole) << endOf(taken);
            // In the middle, only the broken bytes go.
            const auto inside = ReceivedText::fromBytes(whole + cut.tail + "end");
            const std::string takenInside = inside.text.toRawUTF8();
            EXPECT_TRUE(takenInside == whole + "end") << endOf(takenInside);
        }
    }
    // The one decoder reads a byte-order mark as it says.
    EXPECT_EQ(ReceivedText::fromBytes(std::string("\xff\xfe"
                                                  "a\0b\0",
                                                  6))
                  .text,
              "ab");
    EXPECT_EQ(ReceivedText::fromBytes("\xef\xbb\xbf"
                                      "ab")
                  .text,
              "ab");
}

// Pasted into any field a user writes in (the long description, a one-line name), such bytes
// leave exactly the whole characters to save; the long field says the text came cut.
TEST(ReceivedText, EveryFieldTakesOnlyTheWholeCharactersOfAPasteCutShort)
{
    QuorinLookAndFeel lookAndFeel;
    LongTextEditor description(262144);
    juce::TextEditor name;
    DisplayText::boundField(name);
    juce::String told;
    description.onInputShortened = [&](const juce::String& reason) { told = reason; };
    // The two kinds of field, driven alike: what comes in, and what a save would write.
    struct Field
    {
        juce::Component& component;
        std::function<void(const juce::String&)> insert;
        std::function<juce::String()> saved;
        std::string whole;
    };
    const Field fields[] = {{description,
                             [&](const juce::String& t)
                             {
                                 description.clear();
                                 description.insertTextAtCaret(t);
                             },
                             [&] { return description.getWrittenText(); }, japanese(20000)},
                            {name,
                             [&](const juce::String& t)
                             {
                                 name.clear();
                                 name.insertTextAtCaret(t);
                             },
                             [&] { return name.getText(); }, japanese(100)}};
    for (const auto& field : fields)
    {
        field.component.setLookAndFeel(&lookAndFeel);
        field.component.setSize(300, 200);
        const auto saved = [&] { return std::string(field.saved().toRawUTF8()); };
        for (const auto& cut : cuts)
        {
            SCOPED_TRACE(cut.name);
            told.clear();
            field.insert(unchecked(field.whole + cut.tail));
            EXPECT_TRUE(saved() == field.whole) << endOf(saved());
            if (&field.component == &description)
            {
                EXPECT_TRUE(told.contains("cut short")) << told;
            }
        }
        told.clear();
        field.insert(unchecked(field.whole));
        EXPECT_TRUE(saved() == field.whole) << endOf(saved());
        EXPECT_TRUE(told.isEmpty()) << "a whole text is not said to be cut";
        field.component.setLookAndFeel(nullptr);
    }
}

// Through the system clipboard and the paste key, as a user pastes our own copied text: the bytes
// are checked the same way, and a long text of our own is whole, however long.
TEST(ReceivedText, ThePasteKeyTakesTheClipboardChecked)
{
    if (!juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        GTEST_SKIP() << "no display: run under xvfb-run";
    PastedDescription description;
    const auto paste = [&](const std::string& bytes)
    {
        juce::SystemClipboard::copyTextToClipboard(unchecked(bytes));
        return description.paste();
    };
    const auto whole = japanese(20000);
    for (const auto& cut : cuts)
    {
        SCOPED_TRACE(cut.name);
        const auto pasted = paste(whole + cut.tail);
        EXPECT_TRUE(pasted == whole) << endOf(pasted);
        EXPECT_TRUE(description.told.contains("cut short")) << description.told;
    }
    // More than JUCE reads of another application's text, within the field's capacity.
    const auto longOwnText = japanese(200000) + "a";
    EXPECT_TRUE(paste(longOwnText) == longOwnText);
    EXPECT_TRUE(description.told.isEmpty()) << description.told;
}

// Another application's clipboard text, pasted with the paste key: whole at the field's full
// capacity of CJK characters, exactly its whole characters when the owner's bytes end in a cut
// sequence, and nothing, said, when the owner never answers; the paste then returns within the
// reader's timeout.
TEST(ReceivedText, ThePasteKeyTakesAnotherApplicationsTextWholeOrSaysWhyNot)
{
    auto* windows = juce::XWindowSystem::getInstance();
    if (windows == nullptr || windows->getDisplay() == nullptr)
        GTEST_SKIP() << "no display: run under xvfb-run";
    ScopedXErrorHandler hostHandler;
    PastedDescription description;
    using Offers = ForeignSelectionOwner::Offers;
    struct Row
    {
        std::string name, offered;
        Offers offers;
        std::string pasted;
        // What the form is told, in part; empty: nothing.
        juce::String says;
    };
    std::string fullCapacity;
    for (int i = 0; i < 262144; ++i)
        fullCapacity += juce::String::charToString((juce::juce_wchar)(0x4e00 + i % 20992)).toStdString();
    std::vector<Row> rows{
        {"262,144 CJK characters", fullCapacity, Offers::utf8, fullCapacity, {}},
        {"an owner that never answers", japanese(10), Offers::nothingEver, "", "did not answer"}};
    for (const auto& cut : cuts)
        rows.push_back({cut.name, japanese(20000) + cut.tail, Offers::utf8, japanese(20000), "cut short"});
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        const ForeignSelectionOwner owner("CLIPBOARD", row.offered, row.offers);
        ASSERT_TRUE(owner.owns());
        const auto start = std::chrono::steady_clock::now();
        const auto pasted = description.paste();
        const auto waited =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        EXPECT_TRUE(pasted == row.pasted) << pasted.size() << " bytes, ending " << endOf(pasted);
        if (row.says.isEmpty())
            EXPECT_TRUE(description.told.isEmpty()) << description.told;
        else
            EXPECT_TRUE(description.told.contains(row.says)) << description.told;
        // An unanswered paste waits the reader's timeout once; the margin only absorbs a loaded
        // machine.
        if (row.offers == Offers::nothingEver)
        {
            EXPECT_LT(waited.count(), 2 * SelectionReader::answerTimeoutMs);
        }
    }
}

// A name from outside (a file name on disk need not be UTF-8) reaches a rename field checked: the
// edit starts from its whole characters, never walks past its end, and an edit left unchanged
// renames nothing.
TEST(ReceivedText, ARenameStartsFromTheWholeCharactersOfAName)
{
    // The edit takes the keyboard focus, which only a component on screen can.
    if (!juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        GTEST_SKIP() << "no display: run under xvfb-run";
    ScopedXErrorHandler xErrors;
    QuorinLookAndFeel lookAndFeel;
    std::vector<std::pair<std::string, juce::String>> names{
        {"Caf\xc3\xa9", juce::CharPointer_UTF8("Caf\xc3\xa9")}};
    for (const auto& cut : cuts)
        names.push_back({std::string("Caf") + cut.tail, "Caf"});
    for (const auto& [bytes, taken] : names)
    {
        SCOPED_TRACE(endOf(bytes));
        SteadyEditLabel label;
        label.setLookAndFeel(&lookAndFeel);
        label.setSize(200, 24);
        label.setEditable(false, true, false);
        label.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        label.setVisible(true);
        label.setText(unchecked(bytes), juce::dontSendNotification);
        int changes = 0;
        label.onTextChange = [&] { ++changes; };
        label.showEditor();
        auto* field = label.getCurrentTextEditor();
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->getText(), taken);
        label.hideEditor(false);
        EXPECT_EQ(changes, 0) << "nothing was typed";
        label.removeFromDesktop();
        label.setLookAndFeel(nullptr);
    }
}
} // namespace quorin::test
