#pragma once

#include <juce_events/juce_events.h>

#include <memory>
#include <mutex>

namespace quorin
{
/**
    Where a VST3 controller's host program choice loads. On the host's UI thread, where the host
    may be called, the choice's call waits (bounded) while the message thread loads the program,
    so every value the program sets reaches the host before the call returns: a host that sends
    its controls' values back to the processor a block or more later would otherwise send the
    previous program's values after the load and mix the two. Elsewhere the program loads at once
    on the calling thread. A load posted to the message thread may outlive the host's bounded wait
    and the controller: it finds the controller attached, or does nothing.
*/
template <typename Controller> class HostProgramChoiceLoader
{
public:
    static constexpr int defaultWaitMilliseconds = 2000;

    explicit HostProgramChoiceLoader(int waitMillisecondsToUse = defaultWaitMilliseconds)
        : waitMilliseconds(waitMillisecondsToUse)
    {
    }

    void attach(Controller& controller)
    {
        const std::lock_guard<std::mutex> held(target->lock);
        target->controller = &controller;
    }

    /** No load posted before runs after this returns. */
    void detach()
    {
        const std::lock_guard<std::mutex> held(target->lock);
        target->controller = nullptr;
    }

    /** Runs choose (controller): where onMessageThread, posted there (for the controller attached
        then, if any) while this call waits up to the bound; else here and now. Returns false when
        the wait ran out first. */
    template <typename Choose> bool load(Controller& controller, bool onMessageThread, Choose choose)
    {
        if (!onMessageThread)
        {
            choose(controller);
            return true;
        }

        auto loaded = std::make_shared<juce::WaitableEvent>();
        juce::MessageManager::callAsync(
            [shared = target, choose, loaded]
            {
                {
                    const std::lock_guard<std::mutex> held(shared->lock);
                    if (shared->controller != nullptr)
                        choose(*shared->controller);
                }
                loaded->signal();
            });
        return loaded->wait(waitMilliseconds);
    }

private:
    struct Target
    {
        std::mutex lock;
        Controller* controller = nullptr;
    };

    const int waitMilliseconds;
    std::shared_ptr<Target> target = std::make_shared<Target>();
};
} // namespace quorin
