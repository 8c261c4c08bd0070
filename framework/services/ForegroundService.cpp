#include "framework/services/ForegroundService.h"

#include "framework/services/DesktopWindows.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <unistd.h>

namespace quorin
{
namespace
{
class SystemForegroundService final : public ForegroundService
{
public:
    bool isProcessInForeground() const override
    {
        // JUCE's own answer knows only JUCE's windows, not the host's: it is the one left without X.
        if (const auto desktop = DesktopWindows::ofJuceDisplay())
            return desktop->ownedBy((long)getpid());
        return juce::Process::isForegroundProcess();
    }
};

// The window whose loss was taken ahead of JUCE's notice. JUCE's own record of that window's focus
// still says focused, so it ignores the notice of a return that comes before it has read the loss.
juce::Component::SafePointer<juce::Component> lossTakenEarly;
} // namespace

const ForegroundService& ForegroundService::system()
{
    static const SystemForegroundService service;
    return service;
}

void ForegroundService::takeLossOfFocusNow()
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused == nullptr)
        return;
    if (auto* peer = focused->getPeer(); peer != nullptr && !peer->isFocused())
    {
        lossTakenEarly = &peer->getComponent();
        peer->handleFocusLoss();
    }
}

void ForegroundService::takeReturnOfFocusNow()
{
    auto* window = lossTakenEarly.getComponent();
    lossTakenEarly = nullptr;
    // JUCE counts its application in the background only once it has read a loss: it then gives the
    // focus back itself when it reads the return, and a gain from here would come twice.
    if (window == nullptr || juce::Component::getCurrentlyFocusedComponent() != nullptr ||
        !juce::Process::isForegroundProcess())
        return;
    if (auto* peer = window->getPeer(); peer != nullptr && peer->isFocused())
        peer->handleFocusGain();
}
} // namespace quorin
