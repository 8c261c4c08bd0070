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

void PresetInfoComponent::setValue(juce::TextEditor& editor, const juce::String& text,
                                   const juce::String& placeholder)
{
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
    resized();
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
    if (auto* lookAndFeel = dynamic_cast<QuorinLookAndFeel*>(&getLookAndFeel()))
        lookAndFeel->layoutPresetInfo(*this, nameLabel, nameEditor, bankLabel, bankEditor, authorLabel,
                                      authorEditor, descriptionLabel, descriptionEditor);
}

void PresetInfoComponent::paint(juce::Graphics& g)
{
    if (auto* lookAndFeel = dynamic_cast<QuorinLookAndFeel*>(&getLookAndFeel()))
        lookAndFeel->drawPresetInfo(g, *this);
}
} // namespace quorin
