#pragma once

#include <juce_events/juce_events.h>

#include <memory>
#include <mutex>
#include <vector>

namespace quorin
{
/**
    Holds JUCE's message-thread lock for its scope, from any thread, like juce::MessageManagerLock,
    without giving the message thread a way into the caller's stack. JUCE's lock is granted by a
    message that sets the flag its waiter polls and only then signals the event inside the lock
    object: a waiter that sees the flag first takes the lock, finishes and leaves its scope while
    the message thread still locks and sets that event. The lock object lives on the heap here and
    is deleted by a message posted after the release, which runs only once the granting message
    has returned; if the loop takes no more messages, it is kept until the process ends.
    On a thread that already holds the lock (the message thread itself) it does nothing.
*/
class MessageThreadHold
{
public:
    MessageThreadHold()
    {
        auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
        if (messageManager == nullptr || messageManager->currentThreadHasLockedMessageManager())
            return;
        lock = std::make_shared<juce::MessageManager::Lock>();
        lock->enter();
    }

    ~MessageThreadHold()
    {
        if (lock == nullptr)
            return;
        lock->exit();
        // The message's copy is the last owner once it has run (or when the queue drops it unrun,
        // after the message thread has stopped).
        if (!juce::MessageManager::callAsync([held = lock] {}))
            keepUntilExit(std::move(lock));
    }

private:
    static void keepUntilExit(std::shared_ptr<juce::MessageManager::Lock> held)
    {
        static std::mutex keptLock;
        static std::vector<std::shared_ptr<juce::MessageManager::Lock>> kept;
        const std::lock_guard<std::mutex> guard(keptLock);
        kept.push_back(std::move(held));
    }

    std::shared_ptr<juce::MessageManager::Lock> lock;

    JUCE_DECLARE_NON_COPYABLE(MessageThreadHold)
    JUCE_DECLARE_NON_MOVEABLE(MessageThreadHold)
};
} // namespace quorin
