#include "tests/support/TestEnvironment.h"
#include "hosts/MessageLoop.h"

#include <cstdlib>

namespace quorin::test
{
juce::File testHome()
{
    return juce::File(juce::String(std::getenv("HOME")));
}

void pumpMessages(int milliseconds)
{
    quorin::MessageLoop::runFor(milliseconds);
}

bool pumpUntil(const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)timeoutMilliseconds;
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return condition();
        pumpMessages(5);
    }
    return true;
}
} // namespace quorin::test
