#include "framework/dsp/ReverseBufferPair.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>

using namespace quorin;

namespace
{
// Loud enough never to count as silence.
std::vector<float> loudNoise(int count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> dist(0.5f, 1.0f);
    std::vector<float> v((size_t)count);
    for (auto& x : v)
        x = dist(random);
    return v;
}

// The turn crossfade: from the kept continuation (weight 1) toward the new segment over f samples.
float turn(float current, float kept, int p, int f)
{
    return p < f ? current + (kept - current) * (float)(f - p) / (float)f : current;
}
} // namespace

TEST(ReverseBuffer, playsEachHalfCycleReversedWithACrossfadeAtEveryTurn)
{
    struct Case
    {
        int n, f;
        bool resized; // an element never resized runs at the shortest length
    };
    for (const Case c : {Case{1000, 256, true}, Case{221, 110, false}})
    {
        SCOPED_TRACE(c.n);
        const int n = c.n, f = c.f, l = 2 * n;
        ReverseBuffer element;
        if (c.resized)
            element.resize(n);
        ASSERT_EQ(element.getHalfLength(), n);
        ASSERT_EQ(element.getFadeLength(), f);
        const auto in = loudNoise(6 * l, 1);
        std::vector<float> out(in.size());
        for (std::size_t t = 0; t < in.size(); ++t)
            out[t] = element.processSample(in[t]);

        // The first sample woke the element, so cycles start at multiples of l.
        const auto at = [&](int t) { return in[(std::size_t)t]; };
        for (int s = 2 * l; s < 6 * l; s += l)
        {
            for (int p = 0; p < n; ++p)
            {
                ASSERT_FLOAT_EQ(out[(std::size_t)(s + p)], turn(at(s - 1 - p), at(s - l - 1 - p), p, f))
                    << s + p;
                ASSERT_FLOAT_EQ(out[(std::size_t)(s + n + p)],
                                turn(at(s + n - 1 - p), at(s - 1 - n - p), p, f))
                    << s + n + p;
            }
        }
    }
}

TEST(ReverseBuffer, silenceRestartsTheCycleWhenSoundReturns)
{
    constexpr int n = 221, l = 2 * n;
    ReverseBuffer element;
    element.resize(n);
    ASSERT_EQ(element.getFadeLength(), 110);
    for (float x : loudNoise(3 * l, 2))
        element.processSample(x);
    for (int i = 0; i < l; ++i)
    {
        EXPECT_FALSE(element.isSilent());
        element.processSample(i % 2 ? 1.0e-4f : -1.0e-4f);
    }
    EXPECT_TRUE(element.isSilent());

    // The first half after waking has nothing of its own to play: only the turn buffer fades
    // out; the second half plays it reversed, turning from the quiet samples before.
    const auto in = loudNoise(l, 3);
    for (int p = 0; p < n; ++p)
    {
        const float y = element.processSample(in[(std::size_t)p]);
        if (p < 110)
            EXPECT_LE(std::abs(y), (float)(110 - p) / 110.0f) << p;
        else
            EXPECT_EQ(y, 0.0f) << p;
    }
    EXPECT_FALSE(element.isFadingIn());
    for (int p = 0; p < n; ++p)
    {
        const float kept = p % 2 ? 1.0e-4f : -1.0e-4f;
        EXPECT_NEAR(element.processSample(in[(std::size_t)(n + p)]),
                    turn(in[(std::size_t)(n - 1 - p)], kept, p, 110), 1.0e-6f)
            << p;
    }
}

TEST(ReverseBuffer, resizeContinuesTheOldPlaybackIntoTheLatestSamplesReversed)
{
    constexpr int n = 1000, l = 2 * n, m = 700, f = 256;
    ReverseBuffer element;
    element.resize(n);
    const auto in = loudNoise(4 * l, 4);
    const int s = 2 * l, w = 1300, resizedAt = s + w; // second half of a cycle
    for (int t = 0; t < resizedAt; ++t)
        element.processSample(in[(std::size_t)t]);

    element.resize(m);
    EXPECT_EQ(element.getFadeLength(), f);
    const int r = l - 1 - w; // the old read index; the continuation starts just below it
    for (int p = 0; p < m; ++p)
    {
        const float latest = in[(std::size_t)(resizedAt - 1 - p)];
        const float continuation = in[(std::size_t)(s + r - 1 - p)];
        ASSERT_FLOAT_EQ(element.processSample(in[(std::size_t)(resizedAt + p)]),
                        turn(latest, continuation, p, f))
            << p;
    }
}

TEST(ReverseBufferPair, sizesAreClampedAndChangesDuringACrossfadeWait)
{
    ReverseBufferPair pair;
    pair.prepare(1000);
    struct Case
    {
        int asked, halfLength, fadeLength;
    };
    for (const Case c :
         {Case{100, 221, 110}, Case{600, 600, 256}, Case{400, 400, 200}, Case{5000, 1000, 256}})
    {
        pair.setSize(c.asked);
        for (int i = 0; i < 256; ++i)
            pair.processSample(0.5f);
        EXPECT_FALSE(pair.isCrossfading()) << c.asked;
        EXPECT_EQ(pair.getHalfLength(), c.halfLength) << c.asked;
        EXPECT_EQ(pair.getElement(pair.getActiveIndex()).getFadeLength(), c.fadeLength) << c.asked;
    }

    pair.setSize(500);
    pair.processSample(0.5f);
    pair.setSize(600);
    pair.setSize(700);
    pair.setSize(800);
    EXPECT_TRUE(pair.hasPendingSize());
    for (int i = 1; i < 256; ++i)
        pair.processSample(0.5f);
    EXPECT_EQ(pair.getHalfLength(), 800);
    EXPECT_TRUE(pair.isCrossfading());
    for (int i = 0; i < 256; ++i)
        pair.processSample(0.5f);
    EXPECT_FALSE(pair.isCrossfading());
    EXPECT_FALSE(pair.hasPendingSize());
    EXPECT_EQ(pair.getElement(0).getHalfLength(), 800);
    EXPECT_EQ(pair.getElement(1).getHalfLength(), 800);
}

TEST(ReverseBufferPair, crossfadesFromTheElementAtTheOldLengthToTheOneAtTheNew)
{
    // Two lone elements follow what the pair's elements go through: the one set to 1000 first,
    // and the other, brought to 1000 when that first crossfade ended and then set to 600.
    ReverseBufferPair pair;
    ReverseBuffer oldLength, newLength;
    oldLength.resize(221);
    oldLength.resize(1000);
    newLength.resize(221);
    pair.setSize(1000);

    const auto in = loudNoise(5000, 5);
    for (int t = 0; t < 4000; ++t)
    {
        if (t == 256)
            newLength.resize(1000);
        const float x = in[(std::size_t)t];
        oldLength.processSample(x);
        newLength.processSample(x);
        pair.processSample(x);
    }

    pair.setSize(600);
    newLength.resize(600);
    for (int c = 0; c < 300; ++c)
    {
        const float x = in[(std::size_t)(4000 + c)];
        const float a = oldLength.processSample(x);
        const float b = newLength.processSample(x);
        const float w = c < 256 ? (float)c / 256.0f : 1.0f;
        ASSERT_FLOAT_EQ(pair.processSample(x), w * b + (1.0f - w) * a) << c;
    }
    EXPECT_FALSE(pair.isCrossfading());
}

TEST(ReverseBufferPair, blocksRecordedUnheardPlayLikeSamplesProcessedOneByOne)
{
    // Unheard blocks only record; size changes and crossfades fall among them, as do silences
    // long enough to stop the cycle. Once heard, the blocks must play what a pair processed
    // sample by sample plays.
    ReverseBufferPair blocks, samples;
    for (auto* pair : {&blocks, &samples})
        pair->prepare(4000);
    std::mt19937 random(9);
    std::uniform_int_distribution<int> blockSize(1, 700), size(221, 5000);
    const auto sound = loudNoise(60000, 6);
    int t = 0;
    for (int block = 0; block < 200; ++block)
    {
        SCOPED_TRACE(block);
        const bool heard = block >= 120 && block % 10 != 0;
        if (block % 7 == 3)
        {
            const int n = size(random);
            blocks.setSize(n);
            samples.setSize(n);
        }
        std::vector<float> in((size_t)blockSize(random));
        for (auto& x : in)
        {
            // Silent stretches from 20000 to 32000 and from 45000 on.
            x = (t < 20000 || (t >= 32000 && t < 45000)) ? sound[(size_t)(t % 60000)] : 0.0f;
            ++t;
        }
        auto out = in;
        blocks.processBlock(out.data(), (int)out.size(), heard);
        for (size_t i = 0; i < in.size(); ++i)
        {
            const float expected = samples.processSample(in[i]);
            ASSERT_EQ(out[i], heard ? expected : in[i]) << i;
        }
    }
}

TEST(ReverseBufferPair, heardBlocksPlayLikeSamplesProcessedOneByOne)
{
    // Lengths whose fades take half the segment (even and odd) or 256 samples; sound that wakes
    // a silent element (the fade-in), quiet stretches, a sample that is not a number, and a
    // length change; blocks short and long, ending anywhere in the cycle.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const int n : {221, 300, 301, 513, 1500})
    {
        SCOPED_TRACE(n);
        ReverseBufferPair blocks, samples;
        for (auto* pair : {&blocks, &samples})
        {
            pair->prepare(4000);
            pair->setSize(n);
        }
        std::mt19937 random((unsigned)n);
        std::uniform_int_distribution<int> blockSize(1, 400);
        const auto sound = loudNoise(30000, 4);
        int t = 0;
        for (int block = 0; t < 30000; ++block)
        {
            SCOPED_TRACE(block);
            if (block == 40)
                for (auto* pair : {&blocks, &samples})
                    pair->setSize(n + 97);
            std::vector<float> in((size_t)std::min(blockSize(random), 30000 - t));
            for (auto& x : in)
            {
                // Silence first, long enough to stop the cycle again from 12000 to 16000.
                const bool quiet = t < 700 || (t >= 12000 && t < 16000);
                x = t == 20001 ? nan : (quiet ? 1.0e-5f * sound[(size_t)t] : sound[(size_t)t]);
                ++t;
            }
            auto out = in;
            blocks.processBlock(out.data(), (int)out.size(), true);
            for (size_t i = 0; i < in.size(); ++i)
                ASSERT_EQ(out[i], samples.processSample(in[i])) << i;
        }
    }
}
