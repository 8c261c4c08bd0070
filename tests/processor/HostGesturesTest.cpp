#include "framework/processor/HostGestures.h"

#include <gtest/gtest.h>

#include <string>

using namespace quorin;

// The host hears an end for each begin it heard and no other: a begin where the host may not be
// called (a state loads) is never ended, an end off the host's UI thread waits for an end on it,
// and a second begin of an open gesture goes nowhere.
TEST(HostGestures, TheHostHearsAnEndForEachBeginItHeardAndNoOther)
{
    HostGestures gestures;
    std::string heard;
    const auto begin = [&](std::uint32_t id, bool mayCallHost)
    { gestures.begin(id, mayCallHost, [&] { heard += 'b' + std::to_string(id) + ' '; }); };
    const auto end = [&](std::uint32_t id, bool onHostUiThread)
    { gestures.end(id, onHostUiThread, [&] { heard += 'e' + std::to_string(id) + ' '; }); };

    begin(1, true);
    begin(1, true); // open already
    EXPECT_TRUE(gestures.isOpen(1));
    end(1, false); // off the host's UI thread: still open
    EXPECT_TRUE(gestures.isOpen(1));
    end(1, true);
    end(1, true); // heard its end already

    begin(2, false); // a state loads: the host hears neither
    end(2, true);
    EXPECT_FALSE(gestures.isOpen(2));

    begin(3, true);
    end(4, true); // never begun
    end(3, true); // during a load, on the host's UI thread: the end the host waits for

    EXPECT_EQ(heard, "b1 e1 b3 e3 ");
}
