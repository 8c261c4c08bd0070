// JUCE's AAX wrapper starts no message thread on Linux: the first thread that calls into the
// library becomes JUCE's message thread, and the messages waiting there (async updates, timers,
// window events) are handled in the periodic wake-up calls a host makes on that thread.

#include <juce_events/juce_events.h>

namespace juce
{
// JUCE's own: handles the next message of the system queue; false when there was none to handle.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace quorin::aax
{
void dispatchPendingMessages()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || !messageManager->isThisTheMessageThread())
        return;

    // A wake-up never holds the host's thread for long, however many messages wait.
    const auto end = juce::Time::getMillisecondCounterHiRes() + 20.0;
    while (!messageManager->hasStopMessageBeenSent() && juce::dispatchNextMessageOnSystemQueue(true))
        if (juce::Time::getMillisecondCounterHiRes() >= end)
            break;
}
} // namespace quorin::aax
