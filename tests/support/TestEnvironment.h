#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace quorin::test
{
/** The temporary folder that stands in for the user's home in this test process. */
juce::File testHome();

/** Runs the message loop for the given time, so that timers and async updates fire. */
void pumpMessages(int milliseconds);

/** Runs the message loop until the condition holds or the time runs out; returns the condition. */
bool pumpUntil(const std::function<bool()>& condition, int timeoutMilliseconds = 5000);
} // namespace quorin::test
