#pragma once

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
} // namespace quorin::test
