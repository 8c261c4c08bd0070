#pragma once

#include "framework/controls/LongTextEditor.h"
#include "framework/controls/LongTextLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorin::test
{
/** Whether a run without white space (breaks shown included) longer than `shortestRun` characters
    is wider than the editor's lines: JUCE's layout would have to cut it itself, at a cost quadratic
    in the run's length. */
inline bool holdsARunWiderThanALine(const juce::TextEditor& editor, int shortestRun = 0)
{
    const auto width = LongTextLayout::wrapWidth(editor, true);
    for (const auto& run : juce::StringArray::fromTokens(editor.getText(), " \t\r\n", ""))
        if (run.length() > shortestRun && editor.getFont().getStringWidthFloat(run) > width + 1.0f)
            return true;
    return false;
}

/** The same for the product's own field, which breaks its lines itself: whether a line in view is
    wider than the field's lines. */
inline bool holdsARunWiderThanALine(const LongTextEditor& editor, int = 0)
{
    const float width = (float)editor.getWidth();
    const int first = editor.getFirstVisibleLine();
    for (int line = first; line <= first + editor.getHeight() / editor.getLineHeight(); ++line)
        if (editor.getFont().getStringWidthFloat(editor.getTextInRange(editor.getLineRange(line)).trimEnd()) >
            width)
            return true;
    return false;
}
} // namespace quorin::test
