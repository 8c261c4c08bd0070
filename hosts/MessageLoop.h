#pragma once

#include <juce_events/juce_events.h>

namespace juce
{
// JUCE's own: handles the next message of the system queue; false when there was none to handle.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace quorin
{
/** Runs JUCE's message loop on the message thread for a while. JUCE's timed loop exists only where
    modal loops are permitted, which the plug-ins do not permit; test hosts and tests pump messages
    through this instead. Header only, so that it serves whichever JUCE library links it. */
class MessageLoop
{
public:
    /** Handles messages for the given time; false once the loop has been told to quit. */
    static bool runFor(int milliseconds)
    {
        auto* messageManager = juce::MessageManager::getInstance();
        jassert(messageManager->isThisTheMessageThread());
        const auto end = juce::Time::getMillisecondCounterHiRes() + (double)juce::jmax(0, milliseconds);
        while (!messageManager->hasStopMessageBeenSent())
        {
            if (!juce::dispatchNextMessageOnSystemQueue(true))
                juce::Thread::sleep(1);
            if (juce::Time::getMillisecondCounterHiRes() >= end)
                break;
        }
        return !messageManager->hasStopMessageBeenSent();
    }
};
} // namespace quorin
