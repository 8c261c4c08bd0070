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
protected:
    /** Rounds of an instance of its own that the host names a channel of and lets go of, its
        component first and then its controller first, naming the channel once more as it goes. */
    static void loadNameAndLetGo(int rounds)
    {
        for (const bool componentFirst : {true, false})
            for (int round = 0; round < rounds; ++round)
            {
                SCOPED_TRACE(
                    juce::String(componentFirst ? "component first, round " : "controller first, round ") +
                    juce::String(round));
                Vst3InterfaceHost instance;
                instance.releaseComponentFirst(componentFirst);
                instance.nameChannelAtRelease("Track " + juce::String(round));
                ASSERT_EQ(instance.load(juce::File(SORVEL_VST3_BUNDLE)), "");
                ASSERT_TRUE(instance.nameChannel("Track"));
                instance.unload();
            }
    }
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
    ASSERT_NO_FATAL_FAILURE(loadNameAndLetGo(rounds));
    EXPECT_TRUE(host.process({}));
    EXPECT_EQ(host.getHostRequests().offHostThread, 0);
}

// With no other instance, JUCE shuts down with the last component. A controller the host lets go
// of after it still takes the processor with it, and a channel's name it hears meanwhile starts no
// message manager again (one that nothing deletes: JUCE asserts when the module is unloaded).
TEST_F(SorvelHostRelease, theLastInstanceGoesInEitherOrder)
{
    loadNameAndLetGo(2);
}
} // namespace

#endif
