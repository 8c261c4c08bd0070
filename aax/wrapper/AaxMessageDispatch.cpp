// A test-only export of the AAX library. JUCE's AAX wrapper starts no message thread on Linux: the
// first thread that calls into the library becomes JUCE's message thread, and a test host pumps
// the library's messages (async updates, timers) on that thread through this entry.

#include "framework/core/MessageLoop.h"

#include <juce_events/juce_events.h>

#include <cstdint>

extern "C" __attribute__((visibility("default"))) int32_t QuorinAaxDispatchMessages(int32_t milliseconds)
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || !messageManager->isThisTheMessageThread())
        return 0;

    // Returns false once the loop has been told to quit.
    return quorin::MessageLoop::runFor(juce::jmax(0, static_cast<int>(milliseconds))) ? 1 : 0;
}
