#pragma once

#include "framework/controls/CheckedTextEditor.h"
#include "framework/controls/LongTextEditor.h"
#include "framework/core/SafeXml.h"
#include "framework/lookandfeel/EditorFrameLookAndFeelMethods.h"
#include "framework/presetbrowser/CreateBankComponent.h"
#include "framework/presetbrowser/PresetsBanksTreeComponent.h"
#include "framework/presetbrowser/SavePresetComponentListener.h"

#include <memory>

namespace quorin
{
class PresetFileManager;

/** The form that saves the current state as a preset file in a bank below the manager's user
    folder: name and bank, author and description, a replace confirmation and a message page.
    The new-bank strip slides up from its bottom edge. */
class SavePresetComponent : public juce::Component,
                            private juce::Button::Listener,
                            private juce::TextEditor::Listener
{
public:
    using QuorinLookAndFeelMethods = SavePresetComponentLookAndFeelMethods;

    enum Page
    {
        formPage = 1,
        replacePage = 2,
        noBankPage = 3,
        saveFailedPage = 4,
        /** Saved, under a name cut to fit a file name: says so until OK closes the form. */
        nameCutPage = 5,
        /** A text pasted or typed into a field was not all taken: says why until OK returns to the
            form. */
        textCutPage = 6
    };

    SavePresetComponent(PresetFileManager& manager, int folderIconStyle);
    ~SavePresetComponent() override;

    void addListener(SavePresetComponentListener* listener);
    void removeListener(SavePresetComponentListener* listener);

    /** Back to the form with the strip closed at once and the focus on the name. */
    void showMainPage();
    /** Creates a bank of that (legalised) name inside the current bank folder, then closes the strip. */
    void createBank(const juce::String& name);
    void hideCreateBankPage();
    void cancelCreateBank() { hideCreateBankPage(); }
    void updatePageVisibility();

    /** A preset name as a file name, or empty when nothing safe is left of it: control characters
        become spaces, and the name is cut to 128 characters. */
    static juce::String legaliseName(const juce::String& name);
    /** The text in lines no wider than the width in that font, broken after spaces and before the
        parts of a path; a part wider than a line alone is cut where the line ends. */
    static juce::StringArray breakIntoLines(const juce::String& text, const juce::Font& font, float width);
    /** The longest description the form holds: a preset written with it stays readable, as each
        character takes at most 6 bytes in the file (4 in UTF-8, or an escape). */
    static constexpr int maximumDescriptionCharacters = (int)(SafeXml::maxDocumentBytes / 16);
    /** The failure page's reason is drawn at least this high (and never below its headline). */
    static constexpr float minimumReasonHeight = 9.0f;
    /** ... and at this height while the page holds it. */
    static constexpr float preferredReasonHeight = 13.0f;
    /** The lines kept of a text broken into more lines than there is room for: its first lines and
        its last, an ellipsis line between them. */
    static juce::StringArray abridgeLines(const juce::StringArray& lines, int room);
    /** The reason the failure page gives, whole (its label holds it broken into lines, and
        abridged where the page has no room for all of them). */
    const juce::String& getFailureReason() const noexcept { return failureReason; }

    /** Red, green and blue multiplied and truncated, alpha kept: the form's and strip's shades. */
    static juce::Colour scaledRgb(juce::Colour colour, float factor);
    /** The shade of a field's text shown while it is empty: the accent of the component holding it,
        or the field's own text colour while no look-and-feel defines the accent. */
    static juce::Colour emptyFieldTextColour(const juce::Component& holder, const juce::TextEditor& field);

    /** The name typed for the next save. */
    juce::String getEnteredName() const { return nameEditor.getText(); }
    /** Fills the form as an earlier editor of the same instance left it: the name, and the bank
        when it still exists inside the user folder. */
    void restoreEntries(const juce::String& name, const juce::File& bank);

    int getCurrentPage() const noexcept { return currentPage; }
    const juce::File& getBankFolder() const noexcept { return bankFolder; }
    PresetsBanksTreeComponent& getBanksTree() noexcept { return *bankTree; }
    CreateBankComponent& getCreateBankPage() noexcept { return *createBankPage; }
    juce::TextEditor& getNameEditor() noexcept { return nameEditor; }
    juce::TextEditor& getAuthorEditor() noexcept { return authorEditor; }
    LongTextEditor& getDescriptionEditor() noexcept { return descriptionEditor; }
    juce::TextButton& getNewBankButton() noexcept { return newBankButton; }
    juce::TextButton& getSaveButton() noexcept { return saveButton; }
    juce::TextButton& getCancelButton() noexcept { return cancelButton; }
    juce::TextButton& getReplaceButton() noexcept { return replaceButton; }
    juce::TextButton& getReplaceCancelButton() noexcept { return replaceCancelButton; }
    juce::TextButton& getOkButton() noexcept { return okButton; }
    juce::Label& getMessageTitleLabel() noexcept { return noBankLabel; }
    juce::Label& getMessageLabel() noexcept { return selectBankHintLabel; }
    juce::Label& getExistsLabel() noexcept { return existsLabel; }
    juce::Label& getReplaceQuestionLabel() noexcept { return replaceQuestionLabel; }
    juce::ComponentAnimator& getAnimator() noexcept { return animator; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    /** Escape steps back as the page's cancel button does: the form closes, the replace question
        and a message return to the form, an open new-bank strip closes. */
    bool keyPressed(const juce::KeyPress& key) override;
    void lookAndFeelChanged() override;
    void colourChanged() override;

private:
    void buttonClicked(juce::Button* button) override;
    void textEditorTextChanged(juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void stepBack();
    bool isCreateBankPageOpen();

    void openCreateBankPage();
    void save();
    /** Writes the preset; on failure the form stays open on the message page. */
    void writePreset(const juce::File& file);
    /** Whether a folder is the user folder or lies inside it. */
    bool isInsideUserFolder(const juce::File& folder) const;
    /** The failure page says why, when the reason is given. */
    void showPage(int page, const juce::String& reason = {});
    void notifyClosed();
    void animateStrip(juce::Rectangle<int> target);
    void fitMessageToTwoLines();
    static juce::String uncutLegalName(const juce::String& typed);
    /** The failure page's reason: at least as large as its headline, on as many lines as fit, each
        drawn whole inside the label. */
    void fitReason();
    float messageLineWidth();
    float drawnHeadlineHeight();
    void setMessageFont(juce::Font font);

    juce::ListenerList<SavePresetComponentListener> listeners;
    PresetFileManager& presetManager;
    juce::File userFolder;
    juce::Label nameLabel;
    CheckedTextEditor nameEditor;
    juce::Label bankLabel;
    std::unique_ptr<PresetsBanksTreeComponent> bankTree;
    juce::TextButton newBankButton, saveButton, cancelButton;
    juce::Label authorLabel;
    CheckedTextEditor authorEditor;
    juce::Label descriptionLabel;
    LongTextEditor descriptionEditor{maximumDescriptionCharacters};
    juce::Label existsLabel, replaceQuestionLabel;
    juce::TextButton replaceCancelButton, replaceButton;
    juce::Label noBankLabel, selectBankHintLabel;
    juce::TextButton okButton;
    std::unique_ptr<CreateBankComponent> createBankPage;
    int createBankPageHeight = 38;
    juce::ComponentAnimator animator;
    juce::File bankFolder;
    juce::File fileToReplace;
    int currentPage = formPage;
    juce::String failureReason;
    bool nameCut = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SavePresetComponent)
};
} // namespace quorin
