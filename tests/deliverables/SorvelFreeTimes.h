#pragma once

#include "hosts/vst3/HeadlessHost.h"

#include <gtest/gtest.h>

/** Puts both delays in free time. Leaving sync moves a side's free time to its note's length, and
    that value reaches the host with the blocks processed after it: it is awaited, since a report
    landing after a time the test sets next would undo that time. */
inline void freeBothTimes(quorin::host::HeadlessHost& host)
{
    for (const char* side : {"Left", "Right"})
    {
        const auto time = host.findParameter(juce::String("Time ") + side);
        const auto before = host.getParameter(time);
        const auto sync = host.findParameter(juce::String("Sync ") + side);
        if (host.getParameter(sync) == 0.0f)
            continue;
        ASSERT_TRUE(host.setParameter(sync, 0.0f)) << side;
        ASSERT_TRUE(host.waitForChange(time, before)) << "the note's length reaches the host: " << side;
    }
}
