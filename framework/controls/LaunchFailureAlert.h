#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorin
{
/** Opens a web address or reveals a file through the desktop (Launcher), and when the desktop
    cannot do it (no "xdg-open" on the machine), tells the user so in an alert whose text field
    holds the address or path, selected, to copy. The alert closes with the window of the component
    it was shown for, so it never outlives the editor. */
class LaunchFailureAlert final : public juce::AlertWindow, private juce::ComponentListener
{
public:
    /** Launcher::open, then the alert on failure; returns whether the address was handed over. */
    static bool open(const juce::String& address, juce::Component* associatedComponent);
    /** Launcher::reveal, then the alert on failure. */
    static bool reveal(const juce::File& file, juce::Component* associatedComponent);

    /** Shows the alert for the address or path near the component (nothing without one). */
    static void show(const juce::String& title, const juce::String& message, const juce::String& target,
                     juce::Component* associatedComponent);

    /** The read-only field that holds the address or path. */
    const juce::TextEditor& getTargetField() const noexcept { return targetField; }

    ~LaunchFailureAlert() override;

private:
    LaunchFailureAlert(const juce::String& title, const juce::String& message, const juce::String& target,
                       juce::Component& associatedComponent);

    void componentBeingDeleted(juce::Component& component) override;

    juce::Component::SafePointer<juce::Component> window;
    juce::TextEditor targetField;
};
} // namespace quorin
