// What the description field's operations cost with 262,144 characters: taking a text in, laying it
// out for a new width, typing, and painting with all of it selected. Painting does not grow with the
// text; the others grow with it, as a pass of table lookups.

#include "framework/controls/LongTextEditor.h"
#include "framework/lookandfeel/QuorinLookAndFeel.h"
#include "tests/support/XErrorHandler.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int characters = 262144;

juce::String textOf(int script)
{
    std::vector<juce::juce_wchar> codes;
    codes.reserve(characters);
    for (int i = 0; i < characters; ++i)
    {
        if (script == 0) // Latin words
            codes.push_back((juce::juce_wchar)(i % 7 == 6 ? ' ' : 'a' + i % 26));
        else if (script == 1) // Japanese kana and kanji, a few distinct
            codes.push_back((juce::juce_wchar)(0x3041 + i % 11));
        else // ideographs, 12,000 distinct
            codes.push_back((juce::juce_wchar)(0x4e00 + (i * 7919) % 12000));
    }
    return juce::String(juce::CharPointer_UTF32(codes.data()), codes.size());
}

struct Field
{
    Field()
    {
        // Faces are resolved through the default look-and-feel, as in the plug-in's editor.
        quorin::QuorinLookAndFeel::makeDefault(&lookAndFeel);
        editor.setLookAndFeel(&lookAndFeel);
        editor.setSize(300, 200);
    }
    ~Field()
    {
        editor.setLookAndFeel(nullptr);
        quorin::QuorinLookAndFeel::makeDefault(nullptr);
    }

    quorin::QuorinLookAndFeel lookAndFeel;
    quorin::LongTextEditor editor{characters};
};

void insertText(benchmark::State& state)
{
    Field field;
    const auto text = textOf((int)state.range(0));
    for (auto _ : state)
    {
        field.editor.clear();
        field.editor.insertTextAtCaret(text);
    }
}
BENCHMARK(insertText)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void resize(benchmark::State& state)
{
    Field field;
    field.editor.insertTextAtCaret(textOf((int)state.range(0)));
    int width = 300;
    for (auto _ : state)
    {
        width = width == 300 ? 284 : 300;
        field.editor.setSize(width, 200);
    }
}
BENCHMARK(resize)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void paintAllSelected(benchmark::State& state)
{
    Field field;
    field.editor.insertTextAtCaret(textOf((int)state.range(0)));
    field.editor.selectAll();
    juce::Image image(juce::Image::ARGB, 300, 200, true, juce::SoftwareImageType());
    for (auto _ : state)
    {
        juce::Graphics g(image);
        field.editor.paintEntireComponent(g, false);
    }
}
BENCHMARK(paintAllSelected)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
} // namespace

namespace
{
// A typed character in the middle of the text, then Backspace: each lays the text out again.
void typeAndErase(benchmark::State& state)
{
    Field field;
    field.editor.insertTextAtCaret(textOf((int)state.range(0)));
    field.editor.setCaretPosition(characters / 2 - 10);
    for (auto _ : state)
    {
        field.editor.keyPressed(juce::KeyPress('q', {}, 'q'));
        field.editor.keyPressed(juce::KeyPress(juce::KeyPress::backspaceKey));
    }
}
BENCHMARK(typeAndErase)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
} // namespace

namespace
{
/** The field on a window of its own, with the keyboard focus, as the save form shows it. */
struct FieldOnScreen
{
    FieldOnScreen()
    {
        auto& editor = field.editor;
        editor.addToDesktop(0);
        editor.setVisible(true);
        editor.grabKeyboardFocus();
    }
    ~FieldOnScreen() { field.editor.removeFromDesktop(); }

    /** What a key press costs the message thread: the peer hands the key to the focused field, and
        the repaint it asks for is drawn at once. */
    void press(const juce::KeyPress& key)
    {
        auto* peer = field.editor.getPeer();
        peer->handleKeyPress(key);
        peer->performAnyPendingRepaintsNow();
    }

    quorin::test::ScopedXErrorHandler xErrors;
    Field field;
};

// The whole way of a paste by the keys: Ctrl+A, then Ctrl+V with the clipboard holding the text
// (this process owns it, as after a copy in another field): the peer's key dispatch, the clipboard's
// read and the one decoder, the undo record of what the paste replaces, the layout and the repaint.
void pasteByKeys(benchmark::State& state)
{
    FieldOnScreen screen;
    auto& field = screen;
    juce::SystemClipboard::copyTextToClipboard(textOf((int)state.range(0)));
    const auto ctrl = juce::ModifierKeys::commandModifier;
    for (auto _ : state)
    {
        field.press(juce::KeyPress('a', ctrl, 'a'));
        field.press(juce::KeyPress('v', ctrl, 'v'));
    }
    if (screen.field.editor.getTotalNumChars() != characters)
        state.SkipWithError("the paste did not take the text");
}
BENCHMARK(pasteByKeys)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
} // namespace
