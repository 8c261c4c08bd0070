#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorin
{
/** A read-only, word-wrapped block of text in a rounded box (tips, change logs). */
class DisplayTextComponent : public juce::Component
{
public:
    DisplayTextComponent();

    /** Sets the text without sending a change message. The editor shows it with a line break inside
        every run without white space that is wider than a line, so its layout stays linear in the
        text's length. */
    void setText(const juce::String& text);
    /** The text as it was set, without the line breaks put into long runs. */
    const juce::String& getText() const noexcept { return text; }

    /** Gives all of the text, and what is typed later, this font. */
    void applyFontToAllText(const juce::Font& font);

    juce::TextEditor& getEditor() { return editor; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void colourChanged() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

private:
    /** Shows the text again when the editor's width or font changed since it was last shown. */
    void showText(bool force);

    juce::TextEditor editor;
    juce::String text;
    float shownWidth = -1.0f;
    juce::Font shownFont;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DisplayTextComponent)
};
} // namespace quorin
