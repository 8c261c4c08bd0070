#include "framework/lookandfeel/QuorinLookAndFeel.h"

#include "framework/lookandfeel/AnimatedDrawableButton.h"

namespace quorin
{
void QuorinLookAndFeel::layoutPluginFooter(juce::Component& footer, juce::Component& tooltipDisplay, juce::Component& midiToggle, juce::Component& midiMenuButton, juce::Component& stopMidiLearnButton, juce::Component& freezeButton, juce::Component& preferencesButton)
{
}

void QuorinLookAndFeel::drawPluginFooterBackground(juce::Graphics& g, juce::Component& footer, juce::Component& midiMenuButton, juce::Component& stopMidiLearnButton)
{
}

std::unique_ptr<AnimatedDrawableButton> QuorinLookAndFeel::createNextPresetButton(juce::Component& header)
{
    return {};
}

std::unique_ptr<AnimatedDrawableButton> QuorinLookAndFeel::createPreviousPresetButton(juce::Component& header)
{
    return {};
}

std::unique_ptr<AnimatedDrawableButton> QuorinLookAndFeel::createUndoButton(juce::Component& header)
{
    return {};
}

std::unique_ptr<AnimatedDrawableButton> QuorinLookAndFeel::createRedoButton(juce::Component& header)
{
    return {};
}

void QuorinLookAndFeel::layoutPluginHeader(juce::Component& header, juce::Component& leftLogo, juce::Component& rightLogo, juce::Component& presetName, juce::Component& previous, juce::Component& next, juce::Component& undo, juce::Component& redo, juce::Component& stateA, juce::Component& stateB, juce::Component& copyState, juce::Component* randomize)
{
}

void QuorinLookAndFeel::drawPluginHeaderBackground(juce::Graphics& g, juce::Component& header, juce::Component& leftLogo, juce::Component& rightLogo, juce::Component& presetName, juce::Component& previous, juce::Component& next, juce::Component& undo, juce::Component& redo)
{
}

void QuorinLookAndFeel::layoutAboutComponent(juce::Component& about, juce::Label& first, juce::Component& second, juce::Component& third, juce::Component& fourth, juce::Component& fifth, juce::Label& last)
{
}

void QuorinLookAndFeel::layoutPreferencesComponent(juce::Component& preferences, juce::Component& pageList, int pageListRows, juce::Component* currentPage)
{
}

void QuorinLookAndFeel::layoutSavePresetComponent(juce::Component& form, juce::Label& nameLabel, juce::TextEditor& nameEditor, juce::Label& authorLabel, juce::TextEditor& authorEditor, juce::Label& descriptionLabel, juce::TextEditor& descriptionEditor, juce::TextButton& newBankButton, juce::TextButton& saveButton, juce::TextButton& cancelButton, juce::Label& bankLabel, juce::Component& banksTree)
{
}

void QuorinLookAndFeel::layoutSavePresetSecondPage(juce::Component& form, juce::Label& existsLabel, juce::Label& questionLabel, juce::TextButton& cancelButton, juce::TextButton& replaceButton)
{
}

void QuorinLookAndFeel::layoutSavePresetThirdPage(juce::Component& form, juce::Label& titleLabel, juce::Label& messageLabel, juce::TextButton& okButton)
{
}

int QuorinLookAndFeel::getSavePresetItemHeight(juce::Component& form)
{
    return 0;
}

void QuorinLookAndFeel::layoutMidiCCLearnComponent(juce::Component& box, juce::Label& ccLabel, juce::Component& clearButton, juce::String text)
{
}

void QuorinLookAndFeel::layoutConfirmDialog(juce::Component& dialog, juce::Label& messageLabel, juce::TextButton& firstButton, juce::TextButton& secondButton)
{
}

} // namespace quorin
