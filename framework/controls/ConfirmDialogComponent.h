#pragma once

#include "framework/controls/WrappedMessageLabel.h"
#include "framework/lookandfeel/EditorFrameLookAndFeelMethods.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorin
{
/** A yes/no question: a centred message above a cancel and a confirm button. It has no window of
    its own and closes nothing; its user shows it and acts on the answer. */
class ConfirmDialogComponent : public juce::Component, public juce::Button::Listener
{
public:
    using QuorinLookAndFeelMethods = ConfirmDialogComponentLookAndFeelMethods;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void confirmDialogClosed(ConfirmDialogComponent* dialog, bool cancelled) = 0;
    };

    /** The texts are shown as given: the caller translates them. */
    ConfirmDialogComponent(const juce::String& message, const juce::String& cancelText,
                           const juce::String& okText);
    ~ConfirmDialogComponent() override;

    void addListener(Listener* listener) { listeners.add(listener); }
    void removeListener(Listener* listener) { listeners.remove(listener); }

    WrappedMessageLabel& getMessageLabel() noexcept { return messageLabel; }
    juce::TextButton& getCancelButton() noexcept { return cancelButton; }
    juce::TextButton& getOkButton() noexcept { return okButton; }

    void buttonClicked(juce::Button* button) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void colourChanged() override;

private:
    juce::ListenerList<Listener> listeners;
    juce::LookAndFeel_V3 messageLookAndFeel;
    // Wrapped, so that a question in any language, or a failure with its path, is read whole.
    WrappedMessageLabel messageLabel;
    juce::TextButton cancelButton;
    juce::TextButton okButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ConfirmDialogComponent)
};
} // namespace quorin
