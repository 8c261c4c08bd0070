#include "framework/core/ThreadStop.h"

namespace quorin
{
void ThreadStop::stopAndWait(juce::Thread& thread)
{
    // juce::Thread::stopThread kills a thread that outlasts its timeout, and waits without end
    // only when given none; here a slow stop is reported and still waited for.
    thread.signalThreadShouldExit();
    thread.notify();
    const int bound = hangReportMs;
    if (thread.waitForThreadToExit(bound))
        return;
    ++hangs;
    juce::Logger::writeToLog("The thread \"" + thread.getThreadName() + "\" has not stopped " +
                             juce::String(bound) + " ms after it was told to; still waiting for it.");
    thread.waitForThreadToExit(-1);
}
} // namespace quorin
