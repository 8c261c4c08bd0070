#pragma once

#include "framework/controls/LongTextEditor.h"
#include "framework/core/SafeXml.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorin
{
/** A read-only, word-wrapped block of text in a rounded box (tips, change logs), laid out only as
    far as it shows (LongTextEditor), whatever the text's length. */
class DisplayTextComponent : public juce::Component
{
public:
    DisplayTextComponent();

    /** Sets the text without sending a change message, shown from its start. */
    void setText(const juce::String& text);
    /** The text as it was set. */
    const juce::String& getText() const noexcept { return text; }

    /** Gives all of the text, and what is typed later, this font. */
    void applyFontToAllText(const juce::Font& font);

    LongTextEditor& getEditor() { return editor; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void colourChanged() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

private:
    LongTextEditor editor{(int)SafeXml::maxDocumentBytes};
    juce::String text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DisplayTextComponent)
};
} // namespace quorin
