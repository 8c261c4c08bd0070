/*
 * Holds a name field and create and cancel buttons for making a new bank inside the save-preset
 * form. Typing enables create; create or Return passes the name to the owning form, which makes
 * the folder. Cancel, or create with an empty name, asks the form to hide the strip. Layout places
 * the buttons from the right edge and gives the field whatever width is left.
 */
#include "framework/presetbrowser/CreateBankComponent.h"

#include "framework/controls/DisplayText.h"

#include "framework/lookandfeel/QuorinLookAndFeel.h"
#include "framework/presetbrowser/SavePresetComponent.h"

namespace quorin
{
CreateBankComponent::CreateBankComponent(SavePresetComponent& ownerForm) : owner(&ownerForm)
{
    addAndMakeVisible(nameEditor);
    nameEditor.addListener(this);
    DisplayText::boundField(nameEditor);
    createButton.setButtonText(TRANS("create bank"));
    addAndMakeVisible(createButton);
    createButton.addListener(this);
    // Stays disabled until text is typed, since textEditorTextChanged keeps it in step with the
    // field.
    createButton.setEnabled(false);
    cancelButton.setButtonText(TRANS("cancel"));
    addAndMakeVisible(cancelButton);
    cancelButton.addListener(this);
}

CreateBankComponent::~CreateBankComponent()
{
    nameEditor.removeListener(this);
    createButton.removeListener(this);
    cancelButton.removeListener(this);
}

void CreateBankComponent::lookAndFeelChanged()
{
    nameEditor.setTextToShowWhenEmpty(TRANS("new bank name"),
                                      SavePresetComponent::emptyFieldTextColour(*this, nameEditor));
    nameEditor.setColour(
        juce::TextEditor::outlineColourId,
        SavePresetComponent::scaledRgb(findColour(juce::TextEditor::outlineColourId), 0.71428573f));
}

void CreateBankComponent::resized()
{
    const int h = getHeight(), w = getWidth();
    // For h = 40: rowHeight = 27, margin = 5, top = (int)(13 × 0.5) = 6 and fieldHeight = 28, so
    // the field and buttons sit centred vertically.
    const int rowHeight = juce::roundToInt((float)h * 0.685f);
    const int margin = juce::roundToInt((float)h * 0.13f);
    const int top = (int)((float)(h - rowHeight) * 0.5f);
    const int fieldHeight = juce::jmax(0, h - 2 * top);
    int free = juce::jmax(0, w - 2 * margin);

    // Cancel is placed first, at the right edge, then create to its left; each takes at most the
    // free width, with a margin gap after it, and the field gets the rest, possibly zero.
    for (auto* button : {&cancelButton, &createButton})
    {
        button->changeWidthToFitText(rowHeight);
        const int c = juce::jmin(free, button->getWidth());
        button->setBounds(margin + free - c, top, c, fieldHeight);
        free -= c;
        free -= juce::jmin(free, margin);
    }
    nameEditor.setBounds(margin, top, free, fieldHeight);
    nameEditor.applyFontToAllText(nameEditor.getFont().withHeight((float)fieldHeight * 0.9f));
}

void CreateBankComponent::paint(juce::Graphics& g)
{
    auto* lookAndFeel = dynamic_cast<QuorinLookAndFeel*>(&getLookAndFeel());
    if (lookAndFeel == nullptr)
        return;
    const float w = (float)getWidth(), h = (float)getHeight();
    // Light grey shades, as the strip has no colour of its own.
    g.setColour(juce::Colour(0xFFBFBFBF));
    juce::Path body;
    const float bodyHeight = juce::jmax(0.0f, h - 1.0f);
    // Only the bottom corners are rounded, and the radius is capped at half the size so that a
    // tiny strip still builds a valid path.
    body.addRoundedRectangle(0.0f, 1.0f, w, bodyHeight, juce::jmin(4.0f, w * 0.5f),
                             juce::jmin(4.0f, bodyHeight * 0.5f), false, false, true, true);
    g.fillPath(body);
    if (w > 0.0f)
    {
        g.setColour(juce::Colour(0xFFA2A2A2));
        g.fillRect(juce::Rectangle<float>(0.0f, 0.0f, w, lookAndFeel->getLineWidth()));
    }
}

void CreateBankComponent::buttonClicked(juce::Button* button)
{
    // owner is a SafePointer, so clicks after the form is gone do nothing.
    if (owner == nullptr)
        return;
    if (button == &createButton)
    {
        // Return with an empty field also reaches here, because a disabled button does not stop a
        // direct call.
        if (nameEditor.getText().isNotEmpty())
            owner->createBank(nameEditor.getText());
        else
            owner->hideCreateBankPage();
    }
    else if (button == &cancelButton)
    {
        owner->hideCreateBankPage();
    }
}

void CreateBankComponent::textEditorTextChanged(juce::TextEditor&)
{
    createButton.setEnabled(nameEditor.getText().isNotEmpty());
}

void CreateBankComponent::textEditorReturnKeyPressed(juce::TextEditor&)
{
    buttonClicked(&createButton);
}
} // namespace quorin
