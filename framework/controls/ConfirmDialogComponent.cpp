/*
 * A message label above cancel and OK buttons. A click on either button tells listeners whether
 * the dialog was cancelled. Layout is left to QuorinLookAndFeel, and the background and label text
 * colours come from the component's own or look-and-feel colours.
 */
#include "framework/controls/ConfirmDialogComponent.h"

#include "framework/controls/ControlColours.h"
#include "framework/lookandfeel/QuorinLookAndFeel.h"

namespace quorin
{
ConfirmDialogComponent::ConfirmDialogComponent(const juce::String& message, const juce::String& cancelText,
                                               const juce::String& okText)
    : messageLabel({}, message), cancelButton(cancelText), okButton(okText)
{
    // The label uses a member look-and-feel, which the destructor detaches again.
    messageLabel.setLookAndFeel(&messageLookAndFeel);
    messageLabel.setJustificationType(juce::Justification::centred);
    addAndMakeVisible(messageLabel);
    for (auto* button : {&cancelButton, &okButton})
    {
        button->addListener(this);
        addAndMakeVisible(button);
    }
    colourChanged();
}

ConfirmDialogComponent::~ConfirmDialogComponent()
{
    messageLabel.setLookAndFeel(nullptr);
}

void ConfirmDialogComponent::buttonClicked(juce::Button* button)
{
    // Any button other than cancel counts as OK.
    const bool cancelled = button == &cancelButton;
    // JUCE's list calls the last registered listener first.
    listeners.call([this, cancelled](Listener& l) { l.confirmDialogClosed(this, cancelled); });
}

void ConfirmDialogComponent::paint(juce::Graphics& g)
{
    g.fillAll(findOwnOrLookAndFeelColour(*this, ColourIds::confirmDialogBackgroundColourId, {}));
}

void ConfirmDialogComponent::resized()
{
    // Without a QuorinLookAndFeel the children are not laid out.
    if (auto* methods = dynamic_cast<QuorinLookAndFeel*>(&getLookAndFeel()))
        methods->layoutConfirmDialog(*this, messageLabel, cancelButton, okButton);
}

void ConfirmDialogComponent::colourChanged()
{
    // Built before it has a look-and-feel that knows its colours; this runs again when it gets one.
    setOpaque(findOwnOrLookAndFeelColour(*this, ColourIds::confirmDialogBackgroundColourId, {}).isOpaque());
    // The dialog's text colour is handed down to the label.
    passOwnOrLookAndFeelColour(*this, ColourIds::confirmDialogTextColourId, messageLabel,
                               juce::Label::textColourId);
    repaint();
}
} // namespace quorin
