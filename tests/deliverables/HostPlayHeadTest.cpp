/*
 * Checks that HostPlayHead reports the transport it was started with, and that it advances only
 * while playing.
 */
#include "hosts/vst3/HostPlayHead.h"

#include <gtest/gtest.h>

using namespace quorin::host;

TEST(HostPlayHead, ReportsTheTransportAndMovesOnlyWhilePlaying)
{
    // Case two is 3/4 from 2 s plus 24000 samples: 4 + 1 = 5 quarters. Bars last 3 quarters, so
    // bar 1 starts at 3. In case four the transport is stopped, so the advance is ignored: 4 s at
    // 90 bpm is 6 quarters.
    struct Case
    {
        Transport transport;
        int advance;
        double ppq;
        double barStart;
        juce::int64 bars;
    };
    // 120 bpm: one quarter per 24000 samples at 48 kHz.
    const Case cases[] = {
        {{120.0, 4, 4, true, false, 0.0}, 0, 0.0, 0.0, 0},
        {{120.0, 3, 4, true, false, 2.0}, 24000, 5.0, 3.0, 1},
        {{120.0, 6, 8, true, false, 1.5}, 0, 3.0, 3.0, 1},
        {{90.0, 4, 4, false, false, 4.0}, 48000, 6.0, 4.0, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.transport.numerator);
        HostPlayHead head;
        head.start(c.transport, 48000.0);
        head.advance(c.advance);
        const auto info = head.getPosition();
        ASSERT_TRUE(info.hasValue());
        EXPECT_DOUBLE_EQ(*info->getPpqPosition(), c.ppq);
        EXPECT_DOUBLE_EQ(*info->getPpqPositionOfLastBarStart(), c.barStart);
        EXPECT_EQ(*info->getBarCount(), c.bars);
        EXPECT_DOUBLE_EQ(*info->getBpm(), c.transport.bpm);
        EXPECT_EQ(info->getTimeSignature()->numerator, c.transport.numerator);
        EXPECT_EQ(info->getIsPlaying(), c.transport.playing);
        // The sample time moves by the advance only while playing.
        EXPECT_EQ(*info->getTimeInSamples(),
                  (juce::int64)(c.transport.positionSeconds * 48000) + (c.transport.playing ? c.advance : 0));
    }
}
