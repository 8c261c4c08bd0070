#pragma once

#include "framework/core/RealtimeAsyncUpdater.h"
#include "tests/support/TestEnvironment.h"

namespace quorin::test
{
/** Runs the message loop at the top level until what was handed over to the message thread so far
    has been handled: posted messages (async updates, posted calls) and the hand-overs of real-time
    updaters, which a timer polls in their creation order. A marker updater made now comes last in
    that order, so once it has been called every updater triggered before it has been too; a posted
    marker then follows whatever those calls posted. Done twice over, for a hand-over that leads to
    another. The sign a test waits for, in place of a time, before it checks that an effect landed
    or that something did nothing. False only when a marker never came within the hang bound. */
inline bool runHandOversSoFar()
{
    struct Marker : RealtimeAsyncUpdater
    {
        void handleAsyncUpdate() override { called = true; }
        bool called = false;
    };
    for (int round = 0; round < 2; ++round)
    {
        Marker marker;
        marker.triggerAsyncUpdate();
        if (!pumpUntil([&] { return marker.called; }) || !runMessagesPostedSoFar())
            return false;
    }
    return true;
}
} // namespace quorin::test
