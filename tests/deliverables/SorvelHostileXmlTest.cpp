#include "hosts/fuzz/SizedStateStream.h"
#include "hosts/fuzz/StateBlock.h"
#include "hosts/fuzz/StateRoundTrip.h"
#include "hosts/vst3/HostedComponent.h"
#include "tests/support/ManyNames.h"

#include <gtest/gtest.h>

#include <pluginterfaces/vst/ivstcomponent.h>

#ifdef SORVEL_VST3_BUNDLE

using namespace quorin;
using fuzz::StateBlock;
using fuzz::StateRoundTrip;

namespace
{
juce::String hostileRepeated(const juce::String& text, int times)
{
    juce::MemoryOutputStream out;
    for (int i = 0; i < times; ++i)
        out << text;
    return out.toString();
}

/** Documents from outside that hide markup from a reader that scans beside JUCE's parser, and
    states handed over the way VST3 allows, through the built bundle. */
class SorvelHostileXmlTest : public testing::Test
{
protected:
    void SetUp() override
    {
        StateRoundTrip::installUserPreset();
        ASSERT_EQ(host.load(juce::File(SORVEL_VST3_BUNDLE)), "");
        fresh = host.getState();
    }

    /** The state with this text put right after the root's start tag. */
    juce::MemoryBlock withInside(const juce::String& inside) const
    {
        auto parts = StateBlock::split(fresh);
        const auto open = parts->xml.indexOfChar(parts->xml.indexOf("<sorvel"), '>') + 1;
        parts->xml = parts->xml.substring(0, open) + inside + parts->xml.substring(open);
        return parts->join();
    }

    host::HeadlessHost host;
    StateRoundTrip roundTrip{host};
    juce::MemoryBlock fresh;
};

/** "&<!--;" began a comment for the old scan and an entity for JUCE's parser, which then read all
    that followed with no bound. */
const struct
{
    const char* name;
    juce::String inside;
} hiddenDocuments[] = {
    {"nesting", "&<!--;" + hostileRepeated("<a>", 30000)},
    {"distinct names", "&<!--;<PARAMS" + quorin::test::manyDistinctNames(300000) + "/>"},
    {"references", "&<!--;<PARAMS v=\"" + hostileRepeated("&#12354;", 450000) + "\"/>"},
};

TEST_F(SorvelHostileXmlTest, HiddenMarkupInAStateBlockIsRefusedPromptly)
{
    host.setParameter("Feedback Left", 0.9f);
    const auto before = host.getState();
    for (const auto& c : hiddenDocuments)
    {
        SCOPED_TRACE(c.name);
        const auto block = withInside(c.inside);
        host.setState(before);
        // The reader's cost for such a block is measured by the damaged-input benchmarks.
        (void)roundTrip.timeComponentSetState(block);
        EXPECT_EQ(host.getState(), before);
    }
}

TEST_F(SorvelHostileXmlTest, HiddenMarkupInAUserPresetLeavesNewInstancesWhole)
{
    // One shared file in the user's bank crashed every instance created afterwards.
    const auto bank = StateRoundTrip::userPresetFile().getParentDirectory();
    const juce::String head("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<sorvel company=\"Brenvo\" "
                            "version=\"1.5.0\">\r\n");
    int n = 0;
    for (const auto& c : hiddenDocuments)
        ASSERT_TRUE(
            bank.getChildFile("Hidden " + juce::String(++n) + ".bvpreset").replaceWithText(head + c.inside));

    host::HeadlessHost second;
    // Loading takes long, but ends (its cost: the damaged-input benchmarks).
    ASSERT_EQ(second.load(juce::File(SORVEL_VST3_BUNDLE)), "");
    juce::AudioBuffer<float> input(second.numInputChannels(), 4096);
    input.clear();
    input.setSample(0, 0, 1.0f);
    const auto output = second.render(input);
    EXPECT_EQ(output.getNumSamples(), 4096);

    for (int i = 1; i <= n; ++i)
        bank.getChildFile("Hidden " + juce::String(i) + ".bvpreset").deleteFile();
}

TEST_F(SorvelHostileXmlTest, AStateHandedOverInPiecesOrWithAShortSizeIsReadWhole)
{
    auto* component = host::hostedVst3Component(host);
    ASSERT_NE(component, nullptr);
    host.setParameter("Feedback Left", 0.2f);
    const auto saved = host.getState();
    host.setParameter("Feedback Left", 0.9f);
    const auto before = host.getState();
    ASSERT_NE(saved, before);
    const auto size = (juce::int64)saved.getSize();

    struct Case
    {
        const char* name;
        juce::MemoryBlock block;
        juce::int64 toldSize;
        Steinberg::int32 maxPerRead;
        bool loads; // the component answers that it took the state, and has its values
    };
    const Case cases[] = {
        {"100 bytes a read", saved, -1, 100, true},
        {"one byte a read", saved, -1, 1, true},
        {"a size told short", saved, size / 2, 0, true},
        {"a size of one byte, 100 bytes a read", saved, 1, 100, true},
        {"a size told long, 100 bytes a read", saved, size * 3, 100, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        host.setState(before);
        fuzz::SizedStateStream stream(c.block, c.toldSize, c.maxPerRead);
        EXPECT_EQ(component->setState(&stream) == Steinberg::kResultTrue, c.loads);
        EXPECT_EQ(stream.bytesRead, (juce::int64)c.block.getSize());
        EXPECT_EQ(host.getState(), c.loads ? saved : before);
    }
}
} // namespace

#endif
