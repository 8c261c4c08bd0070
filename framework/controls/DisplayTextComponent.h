#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorin
{
/** A read-only, word-wrapped block of text in a rounded box (tips, change logs). */
class DisplayTextComponent : public juce::Component
{
public:
    DisplayTextComponent();

    /** Sets the text without sending a change message. */
    void setText(const juce::String& text);

    /** Gives all of the text, and what is typed later, this font. */
    void applyFontToAllText(const juce::Font& font);

    juce::TextEditor& getEditor() { return editor; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void colourChanged() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

private:
    juce::TextEditor editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DisplayTextComponent)
};
} // namespace quorin
