#include "framework/presetbrowser/PresetInfoComponent.h"

#include "framework/controls/ControlColours.h"
#include "framework/lookandfeel/QuorinLookAndFeel.h"

namespace quorin
{
PresetInfoComponent::PresetInfoComponent()
{
    const std::pair<juce::Label*, const char*> titles[] = {{&nameLabel, "Name"},
                                                           {&bankLabel, "Bank"},
                                                           {&authorLabel, "Author"},
                                                           {&descriptionLabel, "Description"}};
    for (auto& [label, text] : titles)
    {
        label->setText(TRANS(text) + ":", juce::dontSendNotification);
        label->setJustificationType(juce::Justification::centredLeft);
        addAndMakeVisible(*label);
    }
    for (auto* editor : {&nameEditor, &bankEditor, &authorEditor, &descriptionEditor})
    {
        editor->setEnabled(false);
        editor->setColour(juce::TextEditor::backgroundColourId, juce::Colour(0x00000000));
        addAndMakeVisible(*editor);
    }
    descriptionEditor.setMultiLine(true, true);
    colourChanged();
}

PresetInfoComponent::~PresetInfoComponent()
{
    cancelPendingUpdate();
}

juce::String PresetInfoComponent::fitToWidth(const juce::String& text, const juce::Font& font, float width)
{
    if (font.getStringWidthFloat(text) <= width)
        return text;
    const juce::String ellipsis = "...";
    for (int length = text.length() - 1; length > 0; --length)
    {
        const auto cut = text.substring(0, length).trimEnd() + ellipsis;
        if (font.getStringWidthFloat(cut) <= width)
            return cut;
    }
    return ellipsis;
}

juce::String PresetInfoComponent::getFullValue(const juce::TextEditor& editor) const
{
    if (&editor == &nameEditor)
        return fullName;
    if (&editor == &bankEditor)
        return fullBank;
    if (&editor == &authorEditor)
        return fullAuthor;
    return editor.getText();
}

void PresetInfoComponent::fitValues()
{
    for (auto [editor, full] : {std::pair{&nameEditor, &fullName}, std::pair{&bankEditor, &fullBank},
                                std::pair{&authorEditor, &fullAuthor}})
    {
        // The text starts after the field's indent and border, and the caret's pixel.
        const float width =
            (float)(editor->getWidth() - editor->getLeftIndent() - editor->getBorder().getLeftAndRight() - 2);
        const auto shown = width > 0.0f ? fitToWidth(*full, editor->getFont(), width) : *full;
        if (editor->getText() != shown)
        {
            editor->setText(shown, false);
            editor->moveCaretToTop(false);
        }
    }
}

void PresetInfoComponent::setValue(juce::TextEditor& editor, const juce::String& text,
                                   const juce::String& placeholder)
{
    if (&editor == &nameEditor)
        fullName = text.isEmpty() ? placeholder : text;
    else if (&editor == &bankEditor)
        fullBank = text.isEmpty() ? placeholder : text;
    else if (&editor == &authorEditor)
        fullAuthor = text.isEmpty() ? placeholder : text;
    editor.setText(text.isEmpty() ? placeholder : text, true);
    // A value wider than its field reads from its start: the caret setText leaves at the end
    // would scroll the start, and with it the first letters, out of view.
    editor.moveCaretToTop(false);
}

void PresetInfoComponent::setPresetName(const juce::String& text)
{
    setValue(nameEditor, text, namePlaceholder);
    triggerAsyncUpdate();
}

void PresetInfoComponent::setBankName(const juce::String& text)
{
    setValue(bankEditor, text, bankPlaceholder);
    triggerAsyncUpdate();
}

void PresetInfoComponent::setAuthor(const juce::String& text)
{
    setValue(authorEditor, text, authorPlaceholder);
    triggerAsyncUpdate();
}

void PresetInfoComponent::setDescription(const juce::String& text)
{
    setValue(descriptionEditor, text, descriptionPlaceholder);
}

void PresetInfoComponent::showPlaceholders()
{
    setPresetName({});
    setBankName({});
    setAuthor({});
    setDescription({});
}

PresetsBrowserPageParts PresetInfoComponent::getParts()
{
    PresetsBrowserPageParts parts;
    parts.infoTitles = {&nameLabel, &bankLabel, &authorLabel, &descriptionLabel};
    parts.infoValues = {&nameEditor, &bankEditor, &authorEditor, &descriptionEditor};
    return parts;
}

void PresetInfoComponent::handleAsyncUpdate()
{
    // Also after the browser has given the fields their font.
    layOut();
}

void PresetInfoComponent::colourChanged()
{
    setOpaque(false);
    // Until a look-and-feel defines the panel's colours, labels and fields show their own.
    for (auto* label : {&nameLabel, &bankLabel, &authorLabel, &descriptionLabel})
        passOwnOrLookAndFeelColour(*this, ColourIds::presetInfoCaptionColourId, *label,
                                   juce::Label::textColourId);
    for (auto* editor : {&nameEditor, &bankEditor, &authorEditor, &descriptionEditor})
    {
        passOwnOrLookAndFeelColour(*this, ColourIds::presetInfoValueTextColourId, *editor,
                                   juce::TextEditor::textColourId);
        editor->applyColourToAllText(editor->findColour(juce::TextEditor::textColourId));
    }
}

void PresetInfoComponent::resized()
{
    layOut();
    // The browser may set the fonts after this layout: fit the values again once it has.
    triggerAsyncUpdate();
}

void PresetInfoComponent::layOut()
{
    if (auto* lookAndFeel = dynamic_cast<QuorinLookAndFeel*>(&getLookAndFeel()))
        lookAndFeel->layoutPresetInfo(*this, nameLabel, nameEditor, bankLabel, bankEditor, authorLabel,
                                      authorEditor, descriptionLabel, descriptionEditor);
    fitValues();
}

void PresetInfoComponent::paint(juce::Graphics& g)
{
    if (auto* lookAndFeel = dynamic_cast<QuorinLookAndFeel*>(&getLookAndFeel()))
        lookAndFeel->drawPresetInfo(g, *this);
}
} // namespace quorin
