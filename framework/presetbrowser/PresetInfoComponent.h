#pragma once

#include "framework/controls/LongTextEditor.h"
#include "framework/core/SafeXml.h"
#include "framework/lookandfeel/PresetBrowserLookAndFeelMethods.h"

namespace quorin
{
/** A read-only panel with a preset's name, bank, author and description; an empty value shows
    its field's placeholder. Whatever their length, the one-line values are measured only as far as
    they show, and the description is laid out only as far as its view (LongTextEditor): showing a
    preset costs what the panel shows. */
class PresetInfoComponent : public juce::Component, private juce::AsyncUpdater
{
public:
    using QuorinLookAndFeelMethods = PresetInfoComponentLookAndFeelMethods;

    PresetInfoComponent();
    ~PresetInfoComponent() override;

    void setPresetName(const juce::String& text);
    void setBankName(const juce::String& text);
    void setAuthor(const juce::String& text);
    void setDescription(const juce::String& text);
    /** Every field shows its placeholder. */
    void showPlaceholders();

    /** The labels and values, for the browser's layout of fonts. */
    PresetsBrowserPageParts getParts();

    /** The browser gives the one-line fields their fonts from outside; the description then takes
        theirs, and every value is fitted again. */
    void fontsChanged();

    /** As many characters as a preset file can hold. */
    static constexpr int maximumDescriptionCharacters = (int)SafeXml::maxDocumentBytes;

    const juce::String namePlaceholder{"-"};
    const juce::String bankPlaceholder{"-"};
    const juce::String authorPlaceholder{"-"};
    const juce::String descriptionPlaceholder;

    juce::Label nameLabel, bankLabel, authorLabel, descriptionLabel;
    juce::TextEditor nameEditor, bankEditor, authorEditor;
    LongTextEditor descriptionEditor{maximumDescriptionCharacters};

    void paint(juce::Graphics& g) override;
    void resized() override;
    void colourChanged() override;

private:
    void handleAsyncUpdate() override;
    void setValue(juce::TextEditor& editor, const juce::String& text, const juce::String& placeholder);
    void layOut();
    /** Shows each one-line value whole, or cut with "..." when it is wider than its field. */
    void fitValues();
    juce::String fittedValue(const juce::TextEditor& editor, const juce::String& full);

public:
    /** The text as wide as the width allows in the font: whole, or cut and ending in "...". */
    static juce::String fitToWidth(const juce::String& text, const juce::Font& font, float width);
    /** The whole value of a field, placeholder included; the description as it was given. */
    juce::String getFullValue(const juce::TextEditor& editor) const;
    juce::String getFullValue(const LongTextEditor& editor) const;

private:
    juce::String fullName, fullBank, fullAuthor, fullDescription;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetInfoComponent)
};
} // namespace quorin
