#include "framework/controls/DisplayTextComponent.h"

#include "framework/controls/ControlColours.h"
#include "framework/lookandfeel/QuorinLookAndFeel.h"

namespace quorin
{
namespace
{
constexpr float cornerSize = 2.0f;

juce::Rectangle<float> insetByHalfPixel(int width, int height)
{
    return {0.5f, 0.5f, (float)juce::jmax(0, width - 1), (float)juce::jmax(0, height - 1)};
}
} // namespace

DisplayTextComponent::DisplayTextComponent()
{
    addAndMakeVisible(editor);
    editor.setReadOnly(true);
    editor.setFont(juce::Font("arial", 12.0f, juce::Font::plain));
    editor.setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor.setColour(juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    colourChanged();
    setOpaque(false);
}

void DisplayTextComponent::setText(const juce::String& newText)
{
    text = newText;
    // From the top of the text shown before, so that the new one is laid out from its start only
    // as far as the view.
    editor.moveCaretToTop(false);
    editor.setText(text, false);
}

void DisplayTextComponent::applyFontToAllText(const juce::Font& font)
{
    editor.setFont(font);
}

void DisplayTextComponent::colourChanged()
{
    // Until a look-and-feel defines the display's colours, the editor shows its own.
    passOwnOrLookAndFeelColour(*this, ColourIds::displayTextBackgroundColourId, editor,
                               juce::TextEditor::backgroundColourId);
    passOwnOrLookAndFeelColour(*this, ColourIds::displayTextTextColourId, editor,
                               juce::TextEditor::textColourId);
}

void DisplayTextComponent::lookAndFeelChanged()
{
    colourChanged();
}

void DisplayTextComponent::parentHierarchyChanged()
{
    // The look-and-feel in use, and so the colours, can change with the parent.
    colourChanged();
}

void DisplayTextComponent::resized()
{
    editor.setBounds(1, 1, juce::jmax(0, getWidth() - 2), juce::jmax(0, getHeight() - 2));
}

void DisplayTextComponent::paint(juce::Graphics& g)
{
    g.setColour(findOwnOrLookAndFeelColour(*this, ColourIds::displayTextBackgroundColourId, {}));
    g.fillRoundedRectangle(insetByHalfPixel(getWidth(), getHeight()), cornerSize);

    g.setColour(findColour(juce::TextEditor::outlineColourId));
    if (auto* quorinLookAndFeel = dynamic_cast<QuorinLookAndFeel*>(&getLookAndFeel()))
        quorinLookAndFeel->drawRoundedOutline(g, getLocalBounds().toFloat(), cornerSize);
    else
        g.drawRoundedRectangle(insetByHalfPixel(getWidth(), getHeight()), cornerSize, 1.0f);
}
} // namespace quorin
