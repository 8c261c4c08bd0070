// A host lets go of an instance's component and edit controller in either order, on its own thread,
// while the plug-in's message thread goes on for another instance. Whichever reference goes last
// takes the processor with it; it must not go while a call the plug-in posted to its message
// thread with the processor's address (the channel name the host gave just before) is waiting.
#include "tests/deliverables/SorvelHostFixture.h"

#include <gtest/gtest.h>

#ifdef SORVEL_VST3_BUNDLE

using namespace quorin::host;

namespace
{
class SorvelHostRelease : public quorin::host::test::SorvelHostFixture
{
};

TEST_F(SorvelHostRelease, theHostLetsGoOfAnInstanceInEitherOrderWhileThePluginsMessageThreadWorks)
{
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    constexpr int rounds = 3;
#else
    constexpr int rounds = 10;
#endif
    // The living instance keeps the plug-in's message thread running after the others go.
    ASSERT_EQ(host.load(juce::File(SORVEL_VST3_BUNDLE)), "");
    for (const bool componentFirst : {true, false})
        for (int round = 0; round < rounds; ++round)
        {
            SCOPED_TRACE(
                juce::String(componentFirst ? "component first, round " : "controller first, round ") +
                juce::String(round));
            Vst3InterfaceHost other;
            other.releaseComponentFirst(componentFirst);
            other.nameChannelAtRelease("Track " + juce::String(round));
            ASSERT_EQ(other.load(juce::File(SORVEL_VST3_BUNDLE)), "");
            ASSERT_TRUE(other.nameChannel("Track"));
            other.unload();
        }
    EXPECT_TRUE(host.process({}));
    EXPECT_EQ(host.getHostRequests().offHostThread, 0);
}

// With no other instance, JUCE shuts down with the last component. A controller the host lets go
// of after it still takes the processor with it, and a channel's name it hears meanwhile starts no
// message manager again (one that nothing deletes: JUCE asserts when the module is unloaded).
TEST_F(SorvelHostRelease, theLastInstanceGoesInEitherOrder)
{
    for (const bool componentFirst : {true, false})
        for (int round = 0; round < 2; ++round)
        {
            SCOPED_TRACE(
                juce::String(componentFirst ? "component first, round " : "controller first, round ") +
                juce::String(round));
            Vst3InterfaceHost only;
            only.releaseComponentFirst(componentFirst);
            only.nameChannelAtRelease("Track " + juce::String(round));
            ASSERT_EQ(only.load(juce::File(SORVEL_VST3_BUNDLE)), "");
            ASSERT_TRUE(only.nameChannel("Track"));
            only.unload();
        }
}
} // namespace

#endif
