// JUCE's table of X functions and the Xlib types it needs are compiled in only on request.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/presetbrowser/AlertFocusReturn.h"
#include "framework/services/XErrorTrap.h"

namespace quorin
{
void AlertFocusReturn::afterCurrentAlert(juce::Component& owner, std::function<void()> then)
{
    // Only an alert shown apart from the owner is followed: when nothing is modal, or the owner or
    // one of its ancestors is the modal component, nothing is attached.
    auto* alert = juce::Component::getCurrentlyModalComponent();
    if (alert == nullptr || alert == &owner || alert->isParentOf(&owner))
        return;
    // The owner may be deleted before the alert ends; the SafePointer turns that into a skipped
    // callback rather than a dangling reference.
    juce::Component::SafePointer<juce::Component> safeOwner(&owner);
    juce::ModalComponentManager::getInstance()->attachCallback(
        alert, juce::ModalCallbackFunction::create(
                   [safeOwner, then = std::move(then)](int)
                   {
                       // After the alert's window has gone: its end reverts the focus.
                       juce::MessageManager::callAsync(
                           [safeOwner, then]
                           {
                               // Both the focus and then are skipped when the owner has been
                               // deleted in the meantime.
                               if (auto* component = safeOwner.getComponent())
                               {
                                   focusWindowOf(*component);
                                   if (then)
                                       then();
                               }
                           });
                   }));
}

void AlertFocusReturn::focusWindowOf(juce::Component& component)
{
    auto* peer = component.getPeer();
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    // Nothing happens without a native peer or an open X display, or when XErrorTrap::protect
    // reports failure.
    if (peer == nullptr || display == nullptr || !XErrorTrap::protect())
        return;
    const auto window = (::Window)(juce::pointer_sized_uint)peer->getNativeHandle();
    auto& x = *juce::X11Symbols::getInstance();
    XWindowAttributes attributes{};
    // Focusing an unmapped window raises an X error, so only a viewable window is focused;
    // CurrentTime stamps the request with the server's present time.
    if (x.xGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable)
        return;
    x.xSetInputFocus(display, window, RevertToParent, CurrentTime);
    x.xFlush(display);
}
} // namespace quorin
