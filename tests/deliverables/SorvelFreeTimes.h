#pragma once

#include "hosts/vst3/HeadlessHost.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

/** A parameter's value as the processor holds it now, read from the state it writes. */
inline std::optional<double> processorValueOf(quorin::host::HeadlessHost& host, const juce::String& id)
{
    const auto own = quorin::host::HeadlessHost::withoutWrapperData(host.getState());
    if (own.getSize() <= 8)
        return std::nullopt;
    const auto xml = juce::parseXML(
        juce::String::fromUTF8(static_cast<const char*>(own.getData()) + 8, (int)own.getSize() - 8));
    const auto* params = xml != nullptr ? xml->getChildByName("PARAMS") : nullptr;
    if (params == nullptr || !params->hasAttribute(id))
        return std::nullopt;
    return params->getDoubleAttribute(id);
}

/** Puts both delays in free time. Leaving sync moves a side's free time to its note's length, and
    that value reaches the host with the blocks processed after it: it is awaited, since a report
    landing after a time the test sets next would undo that time. */
inline void freeBothTimes(quorin::host::HeadlessHost& host)
{
    for (const char* side : {"Left", "Right"})
    {
        const auto time = host.findParameter(juce::String("Time ") + side);
        const auto sync = host.findParameter(juce::String("Sync ") + side);
        if (host.getParameter(sync) == 0.0f)
            continue;
        ASSERT_TRUE(host.setParameter(sync, 0.0f)) << side;
        const auto seconds = processorValueOf(host, juce::String("time") + side);
        ASSERT_TRUE(seconds.has_value()) << side;
        // The free time's range is 1 ms to 2 s; the host's value is rounded to its step, so a few
        // milliseconds' difference is the same time, while a stale one is further off.
        const auto played = (float)((*seconds - 0.001) / 1.999);
        constexpr float sameTime = 0.004f;
        const auto end = juce::Time::getMillisecondCounterHiRes() + (double)quorin::test::onScreenEventMs;
        while (std::abs(host.getParameter(time) - played) > sameTime &&
               juce::Time::getMillisecondCounterHiRes() < end)
        {
            host.playSilentBlock();
            juce::Thread::sleep(1);
        }
        ASSERT_NEAR(host.getParameter(time), played, sameTime)
            << "the note's length reaches the host: " << side;
    }
}
