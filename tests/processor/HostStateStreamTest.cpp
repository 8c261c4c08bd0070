#include "framework/processor/HostStateStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
using quorin::HostStateStream;
using Outcome = HostStateStream::Outcome;

/** A host's stream: hands over at most perRead bytes a read; may fail at a point or claim more than
    it was asked for. */
struct FakeStream
{
    std::vector<char> bytes;
    std::int32_t perRead = 0;
    std::int64_t failAt = -1;
    bool claimsTooMuch = false;
    std::int64_t position = 0;

    bool read(void* data, std::int32_t wanted, std::int32_t& bytesRead)
    {
        if (position == failAt)
            return false;
        const auto left = (std::int64_t)bytes.size() - position;
        bytesRead = (std::int32_t)std::min<std::int64_t>({(std::int64_t)wanted, (std::int64_t)perRead, left});
        std::memcpy(data, bytes.data() + position, (size_t)bytesRead);
        position += bytesRead;
        if (claimsTooMuch && bytesRead > 0)
            bytesRead = wanted + 1;
        return true;
    }
};

std::vector<char> stateOf(std::int64_t size)
{
    std::vector<char> bytes((size_t)size);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = (char)(i * 31 + 7);
    return bytes;
}

Outcome readAll(FakeStream& stream, std::int64_t sizeTold, juce::MemoryBlock& block)
{
    return HostStateStream::readUntilEnd(block, sizeTold,
                                         [&stream](void* data, std::int32_t wanted, std::int32_t& got)
                                         { return stream.read(data, wanted, got); });
}

// Whatever size the stream tells and however little each read gives, the state is read whole.
TEST(HostStateStream, readsTheWholeStateWhateverSizeIsToldAndHoweverLittleEachReadGives)
{
    constexpr std::int64_t size = 5000;
    const struct
    {
        const char* what;
        std::int64_t sizeTold;
        std::int32_t perRead;
    } cases[] = {
        {"size told, one read", size, 1 << 30},
        {"size told, 100 bytes a read", size, 100},
        {"size told, 1 byte a read", size, 1},
        {"half the size told", size / 2, 100},
        {"1 byte told", 1, 1 << 30},
        {"three times the size told", size * 3, 100},
        {"nothing told", 0, 4096},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeStream stream{stateOf(size), c.perRead};
        juce::MemoryBlock block;
        ASSERT_EQ(readAll(stream, c.sizeTold, block), Outcome::read);
        ASSERT_EQ((std::int64_t)block.getSize(), size);
        EXPECT_EQ(std::memcmp(block.getData(), stream.bytes.data(), (size_t)size), 0);
    }
}

// The largest state is read; one byte more is refused without reading past the bound, whatever size
// the host claims.
TEST(HostStateStream, theLargestStateIsReadAndALongerOneRefusedUnreadPastTheBound)
{
    constexpr auto largest = HostStateStream::largestStateBytes;
    for (const auto sizeTold : {largest, std::int64_t{100}, std::int64_t{100} * 1024 * 1024})
    {
        SCOPED_TRACE(sizeTold);
        FakeStream largestStream{stateOf(largest), 1 << 20};
        juce::MemoryBlock block;
        EXPECT_EQ(readAll(largestStream, sizeTold, block), Outcome::read);
        EXPECT_EQ((std::int64_t)block.getSize(), largest);

        FakeStream longer{stateOf(largest * 2), 1 << 20};
        EXPECT_EQ(readAll(longer, sizeTold, block), Outcome::tooLong);
        EXPECT_EQ(longer.position, largest + 1);
    }
    EXPECT_FALSE(HostStateStream::isTooLong(largest));
    EXPECT_TRUE(HostStateStream::isTooLong(largest + 1));
}

// A read that fails, gives nothing or claims more than it was asked for ends the stream: what came
// before it is the state, and nothing before it is no state.
TEST(HostStateStream, aFailingOrLyingReadEndsTheStream)
{
    juce::MemoryBlock block;
    FakeStream empty{{}, 100};
    EXPECT_EQ(readAll(empty, 10, block), Outcome::nothing);

    FakeStream failsFirst{stateOf(300), 100, 0};
    EXPECT_EQ(readAll(failsFirst, 300, block), Outcome::nothing);

    FakeStream failsLater{stateOf(300), 100, 200};
    ASSERT_EQ(readAll(failsLater, 300, block), Outcome::read);
    EXPECT_EQ(block.getSize(), 200u);

    FakeStream lies{stateOf(300), 100};
    lies.claimsTooMuch = true;
    EXPECT_EQ(readAll(lies, 300, block), Outcome::nothing);
}

// The readings a state call runs: by size first where asked, then in steps, except after a state
// refused for its length.
TEST(HostStateStream, aStateRefusedForItsLengthIsNotReadAgainInSteps)
{
    struct Case
    {
        const char* what;
        bool bySizeFirst, loadedBySize;
        Outcome bySizeOutcome;
        bool loadedInSteps, loaded, readInSteps;
    };
    for (const auto& c : std::vector<Case>{
             {"loaded by size", true, true, Outcome::read, true, true, false},
             {"nothing by size", true, false, Outcome::nothing, true, true, true},
             {"read by size, not loaded", true, false, Outcome::read, false, false, true},
             {"too long by size", true, false, Outcome::tooLong, true, false, false},
             {"no size first", false, true, Outcome::read, true, true, true},
             {"no size first, not loaded", false, true, Outcome::read, false, false, true},
         })
    {
        SCOPED_TRACE(c.what);
        bool readBySize = false, readInSteps = false;
        EXPECT_EQ(HostStateStream::loadState(
                      c.bySizeFirst,
                      [&](Outcome& outcome)
                      {
                          readBySize = true;
                          outcome = c.bySizeOutcome;
                          return c.loadedBySize;
                      },
                      [&]
                      {
                          readInSteps = true;
                          return c.loadedInSteps;
                      }),
                  c.loaded);
        EXPECT_EQ(readBySize, c.bySizeFirst);
        EXPECT_EQ(readInSteps, c.readInSteps);
    }
}

} // namespace
