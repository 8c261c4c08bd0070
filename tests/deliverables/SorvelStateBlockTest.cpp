#include "hosts/fuzz/SizedStateStream.h"
#include "hosts/fuzz/StateBlock.h"
#include "hosts/fuzz/StateMutator.h"
#include "hosts/fuzz/StateRoundTrip.h"
#include "hosts/vst3/HostedComponent.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <pluginterfaces/vst/ivstcomponent.h>

#ifdef SORVEL_VST3_BUNDLE

using namespace quorin;
using fuzz::Outcome;
using fuzz::StateBlock;
using fuzz::StateRoundTrip;

namespace
{
/** Damaged component states fed to the built bundle as a host restoring a session does. */
class SorvelStateBlockTest : public testing::Test
{
protected:
    void SetUp() override
    {
        StateRoundTrip::installUserPreset();
        ASSERT_EQ(host.load(juce::File(SORVEL_VST3_BUNDLE)), "");
        bases = StateRoundTrip::makeBaseStates(host);
        fresh = bases[0];
        referring = bases[1];
    }

    /** The round trip of the block is steady and prompt: a call slower than the bound in the
        round trip is timed again, the least of three, before it counts (a loaded machine's pause
        in one call weighs nothing). */
    void expectClean(const juce::MemoryBlock& block)
    {
        const auto outcome = roundTrip.check(block);
        if (outcome.slowestCallMs >= promptBound())
        {
            EXPECT_TRUE(isPrompt(block));
        }
        expectSteady(outcome);
    }

    /** What the host's call may cost for any block: a few times what the heaviest good block (a
        value just under the reader's limit) costs it, measured once in this process, the least of
        three. Reading is linear in the bytes and stops at the limit. */
    double promptBound()
    {
        if (heaviestGoodMs < 0.0)
        {
            const auto kept = host.getState();
            const auto heaviest = edited(
                fresh,
                [](juce::String xml)
                {
                    // The processor's block at 4,096 bytes under the reader's limit, so it is
                    // read and applied whole.
                    const juce::String tag("<INSTANCEPREFS"), attribute(" big=\"\"");
                    const auto fill = (int)(((size_t)4 << 20) - 4096 - 9 - (size_t)xml.length() -
                                            (size_t)attribute.length());
                    return xml.replace(tag, tag + " big=\"" + juce::String::repeatedString("x", fill) + "\"");
                });
            heaviestGoodMs = leastToSet(heaviest);
            host.setState(kept);
        }
        return 10.0 * heaviestGoodMs;
    }

    /** Whether the host's call for the block costs less than the bound, both measured side by side
        in this process; a comparison that a burst of load upset is made again with both measured
        anew, so only a block that is slow every time fails. */
    bool isPrompt(const juce::MemoryBlock& block)
    {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            heaviestGoodMs = -1.0;
            const auto bound = promptBound();
            if (leastToSet(block) < bound)
                return true;
        }
        return false;
    }

    /** The host's call for the block, the least of three tries: a loaded machine only adds. */
    double leastToSet(const juce::MemoryBlock& block)
    {
        double least = roundTrip.timeComponentSetState(block);
        for (int i = 0; i < 2; ++i)
            least = std::min(least, roundTrip.timeComponentSetState(block));
        return least;
    }

    /** expectClean without the timing, for blocks of megabytes: the host's own wrapping of those
        costs it more than the plug-in's reading. */
    void expectSteady(const Outcome& outcome)
    {
        EXPECT_FALSE(outcome.roundTripDiffers) << outcome.difference;
        EXPECT_FALSE(outcome.nonFiniteOutput);
        EXPECT_FALSE(outcome.oversizedSave);
        EXPECT_FALSE(outcome.oddSavedValue) << outcome.difference;
    }

    /** The state with its XML text edited; the length field follows the text. */
    static juce::MemoryBlock edited(const juce::MemoryBlock& state,
                                    const std::function<juce::String(juce::String)>& edit)
    {
        auto parts = StateBlock::split(state);
        jassert(parts.has_value());
        parts->xml = edit(parts->xml);
        return parts->join();
    }

    static juce::String processorXml(const juce::MemoryBlock& state)
    {
        const auto parts = StateBlock::split(state);
        return parts.has_value() ? parts->xml : juce::String();
    }

    float parameter(const char* name) const { return host.getParameter(host.findParameter(name)); }

    host::HeadlessHost host;
    StateRoundTrip roundTrip{host};
    std::vector<juce::MemoryBlock> bases;
    juce::MemoryBlock fresh, referring;
    double heaviestGoodMs = -1.0;
};

TEST_F(SorvelStateBlockTest, TrailerSizesThatDoNotFitAreIgnoredAndTheBlockIsRead)
{
    host.setParameter("Feedback Left", 0.9f);
    const auto saved = host.getState();
    const auto parts = StateBlock::split(saved);
    ASSERT_TRUE(parts.has_value());
    const auto processorBlock = StateBlock{parts->xml, {}}.join();
    // The largest size that fits: the private data would take the whole processor block.
    const auto fits = (juce::uint64)processorBlock.getSize();

    struct Case
    {
        const char* name;
        juce::uint64 sizeField;
        bool read; // whether the processor sees its block whole
    };
    const Case cases[] = {
        {"no private data", 0, true},
        {"all but the frame", fits, false},
        {"one past", fits + 1, true},
        {"the block size", (juce::uint64)saved.getSize(), true},
        {"2^63", (juce::uint64)1 << 63, true},
        {"all ones", ~(juce::uint64)0, true},
        {"all ones less the frame", ~(juce::uint64)0 - StateBlock::trailerFrameBytes + 1, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        host.setParameter("Feedback Left", 0.2f);
        juce::MemoryBlock block = processorBlock;
        block.append(StateBlock::trailerWithSize(c.sizeField, 0).getData(),
                     StateBlock::trailerWithSize(c.sizeField, 0).getSize());
        expectClean(block);
        host.setParameter("Feedback Left", 0.2f);
        host.setState(block);
        EXPECT_NEAR(parameter("Feedback Left"), c.read ? 0.9f : 0.2f, 1e-6f);
    }

    // A block too short to hold a trailer frame, ending in the tag.
    juce::MemoryBlock tiny(StateBlock::trailerTag, std::strlen(StateBlock::trailerTag));
    tiny.insert("\x01\x00\x00\x00\x00\x00\x00\x00", 8, 0);
    expectClean(tiny);
}

TEST_F(SorvelStateBlockTest, EveryTruncationOfASavedBlockReturnsPromptlyAndLeavesASteadyInstance)
{
    for (const auto& base : {referring, bases[3]})
    {
        for (size_t length = 0; length <= base.getSize(); ++length)
        {
            SCOPED_TRACE(length);
            expectClean(juce::MemoryBlock(base.getData(), length));
            if (HasFailure())
                return;
        }
    }
}

TEST_F(SorvelStateBlockTest, DeclarationsBrokenTextAndHeavyEntitiesAreRefusedPromptly)
{
    host.setParameter("Feedback Left", 0.9f);
    const auto before = host.getState();
    const char* damages[] = {
        "<!DOCTYPE s [<!ENTITY e \"&a;&b;\">]>",
        "<!DOCTYPE sorvel [<!ENTITY a \"x\"><!ENTITY b \"&a;&a;\">]>",
        "<!doctype sorvel>",
    };
    const auto afterDeclaration = [](const juce::String& insert)
    {
        return [insert](juce::String xml)
        {
            const int end = xml.indexOf("?>") + 2;
            return xml.substring(0, end) + insert + xml.substring(end).replace("feedbackLeft=\"", "x=\"&e;");
        };
    };
    std::vector<std::pair<juce::String, juce::MemoryBlock>> blocks;
    for (const auto* damage : damages)
        blocks.emplace_back(damage, edited(fresh, afterDeclaration(damage)));
    blocks.emplace_back(
        "a broken sequence after &",
        edited(fresh, [](juce::String xml) { return xml.replace("dryWet=\"", "dryWet=\"&\xa3\x8f"); }));
    blocks.emplace_back("200000 references in one value",
                        edited(fresh,
                               [](juce::String xml)
                               {
                                   return xml.replace("<INSTANCEPREFS",
                                                      "<INSTANCEPREFS theme=\"" +
                                                          juce::String::repeatedString("&lt;", 200000) +
                                                          "\"");
                               }));
    // The broken sequence is written as raw bytes: juce::String would re-encode it.
    {
        auto parts = StateBlock::split(fresh);
        juce::MemoryOutputStream xml;
        const auto text = parts->xml.replace("dryWet=\"", "dryWet=\"&@@");
        xml << text;
        auto raw = xml.getMemoryBlock();
        const auto at = (size_t)text.indexOf("&@@") + 1;
        raw[at] = (char)0xa3;
        raw[at + 1] = (char)0x8f;
        juce::MemoryOutputStream out;
        out.write("VC2!", 4);
        out.writeInt((int)raw.getSize());
        out << raw;
        out.writeByte(0);
        out.write(parts->trailer.getData(), parts->trailer.getSize());
        blocks.back() = {"a broken sequence after &", out.getMemoryBlock()};
    }

    for (const auto& [name, block] : blocks)
    {
        SCOPED_TRACE(name);
        host.setState(before);
        expectSteady(roundTrip.check(block));
        host.setState(before);
        EXPECT_TRUE(isPrompt(block));
        EXPECT_EQ(host.getState(), before) << "nothing of a refused block is applied";
    }
}

TEST_F(SorvelStateBlockTest, DiscreteValuesLandOnStepsAfterABlockThatRefersToAUserPreset)
{
    const char* odd[] = {"-0.0", "1.0e-45", "-1.0e-45",   "1.5", "0.5",
                         "2.5",  "-0.5",    "0.50000006", "nan", "17.5"};
    for (const auto* timesLink : {"0.0", "1.0"})
    {
        for (const auto* value : odd)
        {
            SCOPED_TRACE(juce::String("Times Link ") + timesLink + ", value " + value);
            expectClean(referring);
            const auto setOdd = [&](juce::String xml)
            {
                for (const auto* id : {"syncLeft", "timeSyncedLeft", "timeSyncedRight", "filterType",
                                       "phaseLeft", "freqShiftLeft", "duckingActive"})
                    xml = xml.replace(juce::String(" ") + id + "=\"",
                                      juce::String(" ") + id + "=\"" + value + "\" x" + id + "=\"");
                return xml.replace(" timesLink=\"0.0\"", juce::String(" timesLink=\"") + timesLink + "\"");
            };
            expectClean(edited(referring, setOdd));
            const auto saved = processorXml(host.getState());
            EXPECT_FALSE(saved.contains("\"-0.0\"") || saved.contains("e-")) << saved;
        }
    }
}

TEST_F(SorvelStateBlockTest, ASectionTwiceWithTheDamagedCopyFirstSavesOnSteps)
{
    for (const auto& base : {fresh, referring})
    {
        expectClean(referring);
        const auto doubled =
            edited(base,
                   [](juce::String xml)
                   {
                       const int start = xml.indexOf("<PARAMS");
                       const int end = xml.indexOf(start, "/>") + 2;
                       const auto section = xml.substring(start, end);
                       auto damaged = section.replace("timeSyncedRight=\"", "timeSyncedRight=\"1.5\" x=\"")
                                          .replace("timesLink=\"0.0\"", "timesLink=\"1.0\"")
                                          .replace("syncLeft=\"", "syncLeft=\"-0.0\" y=\"");
                       return xml.substring(0, start) + damaged + xml.substring(start);
                   });
        expectClean(doubled);
    }
}

TEST_F(SorvelStateBlockTest, JunkPreferencesAndHugeAttributesLeaveNothingInLaterSaves)
{
    const auto junk = [](juce::String xml)
    {
        juce::String attributes;
        for (int i = 0; i < 100; ++i)
            attributes << " key" << i << "=\"" << juce::String::repeatedString("j", 1000) << "\"";
        attributes << " big=\"" << juce::String::repeatedString("x", 3 * 1024 * 1024) << "\"";
        return xml.replace("<INSTANCEPREFS", "<INSTANCEPREFS theme=\"0\"" + attributes);
    };
    const auto block = edited(fresh, junk);
    ASSERT_LT(block.getSize(), (size_t)4 * 1024 * 1024) << "under the limit, so the block is read";
    EXPECT_TRUE(isPrompt(block));
    expectSteady(roundTrip.check(block));
    const auto saved = processorXml(host.getState());
    EXPECT_TRUE(saved.contains("<INSTANCEPREFS theme=\"0\"/>")) << "the known key is kept, the rest dropped";

    host.setState(fresh);
    EXPECT_LT(host.getState().getSize(), (size_t)StateRoundTrip::largestSaveBytes);
}

TEST_F(SorvelStateBlockTest, BlocksOverTheSizeLimitAreRefusedPromptly)
{
    host.setParameter("Feedback Left", 0.9f);
    const auto before = host.getState();
    constexpr size_t limit = 4 * 1024 * 1024;
    struct Case
    {
        size_t processorBlockSize;
        bool read;
    };
    for (const auto c : {Case{limit, true}, Case{limit + 1, false}, Case{64 * limit / 4, false}})
    {
        SCOPED_TRACE((juce::int64)c.processorBlockSize);
        const auto block = edited(
            fresh,
            [&](juce::String xml)
            {
                const juce::String tag("<INSTANCEPREFS"), attribute(" big=\"\"");
                const auto fill =
                    (int)(c.processorBlockSize - 9 - (size_t)xml.length() - (size_t)attribute.length());
                return xml.replace(tag, tag + " big=\"" + juce::String::repeatedString("x", fill) + "\"");
            });
        ASSERT_EQ(block.getSize() - StateBlock::split(block)->trailer.getSize(), c.processorBlockSize);
        host.setState(before);
        EXPECT_TRUE(isPrompt(block));
        if (c.read)
            EXPECT_NE(host.getState(), before);
        else
            EXPECT_EQ(host.getState(), before);
    }
}

TEST_F(SorvelStateBlockTest, AStreamThatTellsItsSizeIsReadNoFurtherThanTheBound)
{
    // No processor of ours reads a state of more than 8 MB: one longer is refused once a byte past
    // that has been read, whatever its magic and whatever size the stream tells.
    constexpr juce::int64 bound = 8 * 1024 * 1024;
    auto* component = host::hostedVst3Component(host);
    ASSERT_NE(component, nullptr);

    host.setParameter("Feedback Left", 0.2f);
    const auto other = host.getState();
    host.setParameter("Feedback Left", 0.9f);
    const auto before = host.getState();

    const auto repeated = edited(fresh,
                                 [](juce::String xml)
                                 {
                                     const auto open = xml.indexOfChar(xml.indexOf("<sorvel"), '>') + 1;
                                     const auto close = xml.lastIndexOf("</");
                                     return xml.substring(0, open) +
                                            juce::String::repeatedString(xml.substring(open, close), 10000) +
                                            xml.substring(close);
                                 });
    ASSERT_GT(repeated.getSize(), (size_t)16 * 1024 * 1024);
    auto brokenMagic = repeated;
    static_cast<char*>(brokenMagic.getData())[0] = 'X';
    const auto ofSize = [&](juce::int64 size)
    {
        return edited(
            fresh,
            [&](juce::String xml)
            {
                const auto fill = (int)(size - (juce::int64)fresh.getSize() - 7); // ' big=""' takes 7
                return xml.replace("<INSTANCEPREFS",
                                   "<INSTANCEPREFS big=\"" + juce::String::repeatedString("x", fill) + "\"");
            });
    };
    const auto atBound = ofSize(bound), pastBound = ofSize(bound + 1);
    ASSERT_EQ((juce::int64)atBound.getSize(), bound);
    ASSERT_EQ((juce::int64)pastBound.getSize(), bound + 1);

    struct Case
    {
        const char* name;
        juce::MemoryBlock block;
        juce::int64 toldSize;
        juce::int64 bytesRead;
        bool taken; // the component answers that it took the state
        bool loads; // the instance ends with the state's values
    };
    const Case cases[] = {
        {"sections repeated 10,000 times", repeated, -1, bound + 1, false, false},
        {"the same with a broken magic", brokenMagic, -1, bound + 1, false, false},
        {"the bound", atBound, -1, bound, true, false},
        {"a byte past the bound", pastBound, -1, bound + 1, false, false},
        {"a saved state whose stream tells 50 MB", other, 50 * 1024 * 1024, (juce::int64)other.getSize(),
         true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        host.setState(before);
        quorin::fuzz::SizedStateStream stream(c.block, c.toldSize);
        const auto result = component->setState(&stream);
        EXPECT_EQ(result == Steinberg::kResultTrue, c.taken);
        EXPECT_EQ(stream.bytesRead, c.bytesRead);
        EXPECT_EQ(host.getState(), c.loads ? other : before);
    }
}

TEST_F(SorvelStateBlockTest, SeededMutationsOfSavedBlocksLeaveASteadyInstance)
{
    fuzz::StateMutator mutator(bases, 20291212);
    constexpr int blocks = 10000;
    int faults = 0;
    for (int i = 0; i < blocks && faults < 5; ++i)
    {
        const auto block = mutator.make(i);
        const auto outcome = roundTrip.check(block);
        // A call found slow on the wall clock is timed again, the least of three, before it counts.
        const bool slow = outcome.isSlow() && !isPrompt(block);
        if (slow || outcome.roundTripDiffers || outcome.nonFiniteOutput || outcome.oversizedSave ||
            outcome.oddSavedValue)
        {
            ++faults;
            ADD_FAILURE() << "block " << i << " (" << mutator.describe() << "): " << outcome.slowestCallMs
                          << " ms " << outcome.difference;
        }
    }
}
} // namespace

#endif
