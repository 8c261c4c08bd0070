/*
 * Stress test in which one thread keeps changing a parameter while the test's thread adds and
 * removes eight listeners in turn for 800 ms. Each listener is flagged registered before it is
 * added and unregistered only after its registration is reset. A call that arrives while the flag
 * is false therefore means a notification reached a listener after its registration had ended.
 */
#include "framework/core/ParamFloat.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>

using namespace quorin;

namespace
{
/** Counts calls that arrive while it is not registered. */
struct GuardedListener : Param::Listener
{
    void paramValueChanged(Param*, double, double, int) override
    {
        if (!registered.load())
            lateCalls.fetch_add(1);
        calls.fetch_add(1);
    }

    std::atomic<bool> registered{false};
    std::atomic<int> lateCalls{0};
    std::atomic<int> calls{0};
    ListenerRegistration registration;
};
} // namespace

TEST(ParamListenerThreads, AudioThreadNotifiesWhileTheMessageThreadAddsAndRemoves)
{
    ParamFloat param("p", "P", nullptr, 0.0, 0.0, 1.0, 0.0, {});
    std::array<GuardedListener, 8> pool;
    std::atomic<bool> running{true};
    std::atomic<int> notifications{0};

    std::thread audio(
        [&]
        {
            double v = 0.0;
            while (running.load())
            {
                v = v > 0.5 ? 0.25 : 0.75;
                param.setValue(v, ChangeSource::host);
                notifications.fetch_add(1);
            }
        });

    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(800);
    int round = 0;
    while (std::chrono::steady_clock::now() < end)
    {
        // Cycles through the pool, so each listener alternates between being added and being
        // removed.
        auto& l = pool[(size_t)(round++ % (int)pool.size())];
        if (l.registered.load())
        {
            l.registration.reset();
            l.registered.store(false); // any call from now on is a fault
        }
        else
        {
            // The flag is set before adding because addListener calls back at once, and that call
            // must not count as late.
            l.registered.store(true);
            l.registration = param.addListener(&l);
        }
    }

    running.store(false);
    audio.join();
    for (auto& l : pool)
        l.registration.reset();

    int lateCalls = 0, calls = 0;
    for (auto& l : pool)
    {
        lateCalls += l.lateCalls.load();
        calls += l.calls.load();
    }
    EXPECT_EQ(lateCalls, 0);
    EXPECT_GT(round, 100);
    EXPECT_GT(notifications.load(), 100);
    EXPECT_GT(calls, round); // registrations call back once each; the audio thread added more
}
