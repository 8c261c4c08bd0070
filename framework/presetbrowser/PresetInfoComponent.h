#pragma once

#include "framework/lookandfeel/PresetBrowserLookAndFeelMethods.h"

namespace quorin
{
/** A read-only panel with a preset's name, bank, author and description; an empty value shows
    its field's placeholder. */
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

    /** The browser gives the fields their fonts from outside. The description is shown broken into
        lines for one font and width: it leaves its field before the fonts change (so that no
        layout in the new font has to cut its lines again) and comes back, fitted, after. */
    void fontsWillChange();
    void fontsChanged();

    const juce::String namePlaceholder{"-"};
    const juce::String bankPlaceholder{"-"};
    const juce::String authorPlaceholder{"-"};
    const juce::String descriptionPlaceholder;

    juce::Label nameLabel, bankLabel, authorLabel, descriptionLabel;
    juce::TextEditor nameEditor, bankEditor, authorEditor, descriptionEditor;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void colourChanged() override;

private:
    void handleAsyncUpdate() override;
    void setValue(juce::TextEditor& editor, const juce::String& text, const juce::String& placeholder);
    void layOut(bool withDescription = true);
    /** Shows each one-line value whole, or cut with "..." when it is wider than its field, and
        the description broken into lines for its field. */
    void fitValues(bool withDescription = true);
    juce::String fittedValue(const juce::TextEditor& editor, const juce::String& full);
    /** Gives the description field the description, its long runs broken for the field's width and
        font (a run without spaces would cost JUCE's layout time quadratic in its length), when
        the value, the width or the font changed; a long one once the panel shows. */
    void fitDescription(bool valueChanged);

public:
    /** The text as wide as the width allows in the font: whole, or cut and ending in "...". */
    static juce::String fitToWidth(const juce::String& text, const juce::Font& font, float width);
    /** The whole value of a field, placeholder included; the description as it was given, without
        the line breaks its field shows. */
    juce::String getFullValue(const juce::TextEditor& editor) const;

private:
    juce::String fullName, fullBank, fullAuthor, fullDescription;
    juce::Font shownDescriptionFont;
    float shownDescriptionWidth = -1.0f;
    // A long description waiting for the panel to show.
    bool descriptionPending = false;

    /** Tells the panel when it or a parent (its window, its tab) is shown or hidden. */
    struct ShowingWatcher : juce::ComponentMovementWatcher
    {
        explicit ShowingWatcher(PresetInfoComponent& panel)
            : juce::ComponentMovementWatcher(&panel), owner(panel)
        {
        }
        void componentMovedOrResized(bool, bool) override {}
        void componentPeerChanged() override { owner.showingMayHaveChanged(); }
        void componentVisibilityChanged() override { owner.showingMayHaveChanged(); }
        PresetInfoComponent& owner;
    };
    void showingMayHaveChanged();
    ShowingWatcher showingWatcher{*this};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetInfoComponent)
};
} // namespace quorin
