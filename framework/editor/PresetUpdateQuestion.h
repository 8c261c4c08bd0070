#pragma once

#include "framework/controls/ConfirmDialogComponent.h"

namespace quorin
{
class PresetFileManager;

/** The texts of a dialog that asks before a preset file is overwritten with the current settings,
    and what it shows when the write fails: the reason, with "close" and "retry" in place of
    "cancel" and "ok". A failed save leaves the dialog open where the user answered, so that it
    never passes for a success. Message thread only. */
class PresetUpdateQuestion
{
public:
    /** The dialog's own texts are the question's; they come back with ask. */
    explicit PresetUpdateQuestion(ConfirmDialogComponent& dialog);

    /** Shows the question again (the window is about to be shown). */
    void ask();
    /** Saves the file after the dialog's answer. Returns true when the dialog is done (cancelled,
        or saved); false when the save failed and the dialog now says why. */
    bool answer(PresetFileManager& manager, const juce::File& file, bool cancelled);

    bool isShowingFailure() const noexcept { return showingFailure; }
    /** One line on why a preset file could not be written, guessed from the file's and folder's
        rights. */
    static juce::String describeFailure(const juce::File& file);
    /** The writer's own reason when it gave one, else the guess. */
    static juce::String describeFailure(const juce::File& file, const juce::String& reason);

private:
    void showFailure(const juce::File& file, const juce::String& reason);
    void setTexts(const juce::String& message, const juce::String& cancelText, const juce::String& okText);

    ConfirmDialogComponent& dialog;
    const juce::String question, cancelText, okText;
    bool showingFailure = false;
};
} // namespace quorin
