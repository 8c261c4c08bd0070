#pragma once

#include "framework/controls/CheckedTextEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorin
{
class SavePresetComponent;

/** The strip of the save-preset form that collects a new bank's name; the form creates the folder
    and slides the strip in and out. */
class CreateBankComponent : public juce::Component,
                            private juce::Button::Listener,
                            private juce::TextEditor::Listener
{
public:
    explicit CreateBankComponent(SavePresetComponent& owner);
    ~CreateBankComponent() override;

    juce::TextEditor& getNameEditor() noexcept { return nameEditor; }
    juce::TextButton& getCreateButton() noexcept { return createButton; }
    juce::TextButton& getCancelButton() noexcept { return cancelButton; }

    void lookAndFeelChanged() override;
    void resized() override;
    void paint(juce::Graphics& g) override;

private:
    void buttonClicked(juce::Button* button) override;
    void textEditorTextChanged(juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;

    CheckedTextEditor nameEditor;
    juce::TextButton createButton, cancelButton;
    juce::Component::SafePointer<SavePresetComponent> owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CreateBankComponent)
};
} // namespace quorin
