#include "framework/controls/LaunchFailureAlert.h"

#include "framework/controls/ReceivedText.h"
#include "framework/lookandfeel/ContrastRatio.h"
#include "framework/services/Launcher.h"
#include "framework/services/XErrorTrap.h"

#include <cmath>

namespace quorin
{
bool LaunchFailureAlert::open(const juce::String& address, juce::Component* associatedComponent)
{
    if (Launcher::open(address))
        return true;
    show(TRANS("The page could not be opened"),
         TRANS("No program was found to open it. Its address, to copy into a web browser:"), address,
         associatedComponent);
    return false;
}

bool LaunchFailureAlert::reveal(const juce::File& file, juce::Component* associatedComponent)
{
    if (Launcher::reveal(file))
        return true;
    show(TRANS("The file could not be shown"),
         TRANS("No file manager was found to show it, or it no longer exists. Its path, to copy:"),
         file.getFullPathName(), associatedComponent);
    return false;
}

void LaunchFailureAlert::show(const juce::String& title, const juce::String& message,
                              const juce::String& target, juce::Component* associatedComponent)
{
    if (associatedComponent == nullptr || target.isEmpty())
        return;
    // A window of our own: its X requests stay away from the host's error handler.
    XErrorTrap::protect();
    // Owned by the modal manager once shown: deleted when dismissed, or with the window it belongs to.
    auto* alert = new LaunchFailureAlert(title, message, target, *associatedComponent);
    alert->enterModalState(true, nullptr, true);
    alert->targetField.selectAll();
    if (alert->isShowing())
        alert->targetField.grabKeyboardFocus();
}

LaunchFailureAlert::LaunchFailureAlert(const juce::String& title, const juce::String& message,
                                       const juce::String& target, juce::Component& associatedComponent)
    : juce::AlertWindow(title, message, juce::MessageBoxIconType::WarningIcon, &associatedComponent),
      window(associatedComponent.getTopLevelComponent())
{
    // As wide as the text, within reason: the alert widens to show it whole where it can.
    targetField.setReadOnly(true);
    // A path from the disk need not be UTF-8: only its whole characters reach the field.
    const auto shown = ReceivedText::fromString(target).text;
    targetField.setText(shown, false);
    const auto width = targetField.getFont().getStringWidth(shown) + 16;
    targetField.setSize(juce::jlimit(260, 640, width), 24);
    addCustomComponent(&targetField);
    addButton(TRANS("OK"), 0, juce::KeyPress(juce::KeyPress::returnKey),
              juce::KeyPress(juce::KeyPress::escapeKey));
    // The button's text as plain as the message's: the framework's light grey on mid grey read as
    // a disabled button.
    for (auto* child : getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*>(child))
        {
            const auto face = button->findColour(juce::TextButton::buttonColourId);
            auto text = findColour(juce::AlertWindow::textColourId);
            if (quorin::contrast::ratio(text, face) < 4.5)
                text = face.contrasting(1.0f);
            button->setColour(juce::TextButton::textColourOffId, text);
            button->setColour(juce::TextButton::textColourOnId, text);
        }
    if (window != nullptr)
        window->addComponentListener(this);
}

LaunchFailureAlert::~LaunchFailureAlert()
{
    while (getNumCustomComponents() > 0)
        removeCustomComponent(0);
    if (window != nullptr)
        window->removeComponentListener(this);
}

void LaunchFailureAlert::componentBeingDeleted(juce::Component& component)
{
    component.removeComponentListener(this);
    window = nullptr;
    // The modal manager lets go of a component deleted while shown.
    delete this;
}
} // namespace quorin
