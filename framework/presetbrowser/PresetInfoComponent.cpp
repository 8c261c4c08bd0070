#include "framework/presetbrowser/PresetInfoComponent.h"

#include "framework/controls/ControlColours.h"
#include "framework/controls/LongTextLayout.h"
#include "framework/controls/ReceivedText.h"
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
    for (auto* editor : {&nameEditor, &bankEditor, &authorEditor})
    {
        editor->setEnabled(false);
        editor->setColour(juce::TextEditor::backgroundColourId, juce::Colour(0x00000000));
        addAndMakeVisible(*editor);
    }
    // The description only displays too, but a long one scrolls: its scroll bar and the wheel work,
    // and its text can be selected and copied, so it is read-only rather than disabled. Clicks leave
    // the keyboard focus where it was.
    descriptionEditor.setReadOnly(true);
    descriptionEditor.setMouseClickGrabsKeyboardFocus(false);
    // Slim, so that its thumb shows in a short pane too.
    descriptionEditor.setScrollBarThickness(10);
    for (auto id : {juce::TextEditor::backgroundColourId, juce::TextEditor::outlineColourId,
                    juce::TextEditor::focusedOutlineColourId})
        descriptionEditor.setColour(id, juce::Colour(0x00000000));
    addAndMakeVisible(descriptionEditor);
    colourChanged();
}

PresetInfoComponent::~PresetInfoComponent()
{
    cancelPendingUpdate();
}

juce::String PresetInfoComponent::fitToWidth(const juce::String& text, const juce::Font& font, float width)
{
    return LongTextLayout::fitToWidth(text, font, width);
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

juce::String PresetInfoComponent::getFullValue(const LongTextEditor& editor) const
{
    return &editor == &descriptionEditor ? fullDescription : editor.getText();
}

juce::String PresetInfoComponent::fittedValue(const juce::TextEditor& editor, const juce::String& full)
{
    // The text starts after the field's indent and border, and the caret's pixel.
    const float width =
        (float)(editor.getWidth() - editor.getLeftIndent() - editor.getBorder().getLeftAndRight() - 2);
    if (width > 0.0f)
        return fitToWidth(full, editor.getFont(), width);
    // Until the field has a width, as much as any field could show.
    constexpr int longestUnfitted = 1000;
    return full.length() > longestUnfitted ? full.substring(0, longestUnfitted) : full;
}

void PresetInfoComponent::fitValues()
{
    for (auto [editor, full] : {std::pair{&nameEditor, &fullName}, std::pair{&bankEditor, &fullBank},
                                std::pair{&authorEditor, &fullAuthor}})
    {
        const auto shown = fittedValue(*editor, *full);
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
    const auto value = text.isEmpty() ? placeholder : text;
    auto& full = &editor == &nameEditor ? fullName : &editor == &bankEditor ? fullBank : fullAuthor;
    // Names are file names, which need not be UTF-8: only whole characters reach the field.
    full = ReceivedText::fromString(value).text;
    editor.setText(fittedValue(editor, full), true);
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
    fullDescription = text.isEmpty() ? descriptionPlaceholder : text;
    // From the top of the text shown before, so that the new one is laid out from its start only
    // as far as the view.
    descriptionEditor.moveCaretToTop(false);
    descriptionEditor.setText(fullDescription, false);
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
    parts.infoValues = {&nameEditor, &bankEditor, &authorEditor, nullptr};
    return parts;
}

void PresetInfoComponent::fontsChanged()
{
    descriptionEditor.setFont(nameEditor.getFont());
    fitValues();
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
    for (auto* editor : {&nameEditor, &bankEditor, &authorEditor})
    {
        passOwnOrLookAndFeelColour(*this, ColourIds::presetInfoValueTextColourId, *editor,
                                   juce::TextEditor::textColourId);
        editor->applyColourToAllText(editor->findColour(juce::TextEditor::textColourId));
    }
    passOwnOrLookAndFeelColour(*this, ColourIds::presetInfoValueTextColourId, descriptionEditor,
                               juce::TextEditor::textColourId);
    // The description's scroll bar in the captions' colour, so that it shows on the panel in
    // either theme (look-and-feels read a bar's own colour).
    if (hasOwnOrLookAndFeelColour(*this, ColourIds::presetInfoCaptionColourId))
    {
        const auto thumb = findOwnOrLookAndFeelColour(*this, ColourIds::presetInfoCaptionColourId, {})
                               .withMultipliedAlpha(0.7f);
        for (auto* child : descriptionEditor.getChildren())
            if (auto* bar = dynamic_cast<juce::ScrollBar*>(child))
                bar->setColour(juce::ScrollBar::thumbColourId, thumb);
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
