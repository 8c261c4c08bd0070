/*
 * Drives a confirm dialog between two states: the overwrite question, taken from the dialog's own
 * texts at construction, and a failure message with close and retry once a save fails. ask
 * restores the question, and answer saves through the preset manager or switches to the failure
 * texts. showingFailure records which state is on screen, and every text change goes through
 * setTexts.
 */
#include "framework/editor/PresetUpdateQuestion.h"

#include "framework/core/RawPath.h"
#include "framework/presets/PresetFileManager.h"

namespace quorin
{
PresetUpdateQuestion::PresetUpdateQuestion(ConfirmDialogComponent& dialogToUse)
    : dialog(dialogToUse), question(dialogToUse.getMessageLabel().getText()),
      cancelText(dialogToUse.getCancelButton().getButtonText()),
      okText(dialogToUse.getOkButton().getButtonText())
{
}

void PresetUpdateQuestion::ask()
{
    showingFailure = false;
    setTexts(question, cancelText, okText);
}

bool PresetUpdateQuestion::answer(PresetFileManager& manager, const juce::File& file, bool cancelled)
{
    // A cancelled dialog, or one with no file to write, is done without saving, so true lets the
    // caller close it.
    if (cancelled || file.getFullPathName().isEmpty())
        return true;
    const auto saved = manager.savePreset(file);
    if (saved.wasOk())
        return true;
    // The dialog stays open and says why; its ok button now reads retry and its cancel button
    // close.
    showFailure(file, saved.getErrorMessage());
    return false;
}

juce::String PresetUpdateQuestion::describeFailure(const juce::File& file, const juce::String& reason)
{
    // The writer knows what failed (the preset too large to be read back, a full disk, a link's
    // folder read-only); the file's rights only guess.
    if (reason.isNotEmpty())
        return TRANS("Not saved:") + " " + reason;
    return describeFailure(file);
}

juce::String PresetUpdateQuestion::describeFailure(const juce::File& file)
{
    // Checked from the broadest cause down: a missing folder, then an existing read-only file,
    // then a read-only folder. A file that does not exist yet only needs a writable folder.
    const auto folder = RawPath::parentOf(file);
    if (!folder.isDirectory())
        return TRANS("Not saved: its bank folder is gone");
    if (file.existsAsFile() && !file.hasWriteAccess())
        return TRANS("Not saved: the preset file is read-only");
    if (!folder.hasWriteAccess())
        return TRANS("Not saved: its bank folder is read-only");
    return TRANS("Not saved: the file could not be written");
}

void PresetUpdateQuestion::showFailure(const juce::File& file, const juce::String& reason)
{
    showingFailure = true;
    setTexts(describeFailure(file, reason), TRANS("close"), TRANS("retry"));
}

void PresetUpdateQuestion::setTexts(const juce::String& message, const juce::String& cancel,
                                    const juce::String& ok)
{
    dialog.getMessageLabel().setText(message, juce::dontSendNotification);
    dialog.getCancelButton().setButtonText(cancel);
    dialog.getOkButton().setButtonText(ok);
    // The buttons fit their texts.
    dialog.resized();
    dialog.repaint();
}
} // namespace quorin
