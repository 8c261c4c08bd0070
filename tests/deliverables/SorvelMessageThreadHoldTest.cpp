// Nothing of the plug-in reaches into a frame of the host's thread: no thread of the plug-in locks
// a mutex that lies within the stack of the host's thread that loads and unloads it. JUCE's lock of
// the message thread keeps its event in the waiter's frame and the message thread signals it after
// the waiter may have gone on. A child host process, with a preloaded library that counts such
// locks, loads and unloads the bundle in both release orders beside a living instance.
#include "hosts/vst3/Vst3InterfaceHost.h"
#include "tests/deliverables/SorvelHostFixture.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <iostream>

#if defined(SORVEL_VST3_BUNDLE) && defined(QUORIN_HOST_STACK_LOCKS)

using namespace quorin::host;

namespace
{
constexpr const char* childVariable = "QUORIN_HOST_STACK_LOCKS_CHILD";
constexpr const char* countPrefix = "host stack locks: ";

class SorvelMessageThreadHold : public quorin::host::test::SorvelHostFixture
{
protected:
    /** The child's part: the cycles, then the count the preloaded library kept. */
    void cycleAndReport()
    {
        using Count = long (*)();
        auto* count = reinterpret_cast<Count>(dlsym(RTLD_DEFAULT, "quorinHostStackLocks"));
        ASSERT_NE(count, nullptr) << "the counting library is not preloaded";
        ASSERT_EQ(host.load(juce::File(SORVEL_VST3_BUNDLE)), "");
        for (const bool componentFirst : {true, false, true, false})
        {
            Vst3InterfaceHost other;
            other.releaseComponentFirst(componentFirst);
            other.nameChannelAtRelease("Track");
            ASSERT_EQ(other.load(juce::File(SORVEL_VST3_BUNDLE)), "");
            other.unload();
        }
        host.unload();
        std::cout << countPrefix << count() << std::endl;
    }
};

TEST_F(SorvelMessageThreadHold, nothingOfThePlugInLocksAMutexInTheHostThreadsStack)
{
    if (std::getenv(childVariable) != nullptr)
        return cycleAndReport();

    const auto self = juce::File::getSpecialLocation(juce::File::currentExecutableFile);
    juce::ChildProcess child;
    ASSERT_TRUE(child.start(juce::StringArray{"env", "LD_PRELOAD=" QUORIN_HOST_STACK_LOCKS,
                                              juce::String(childVariable) + "=1", self.getFullPathName(),
                                              "--gtest_filter=SorvelMessageThreadHold.*"},
                            juce::ChildProcess::wantStdOut));
    const auto output = child.readAllProcessOutput();
    EXPECT_EQ(child.getExitCode(), 0u) << output;
    ASSERT_TRUE(output.contains(countPrefix)) << output;
    const auto locks = output.fromFirstOccurrenceOf(countPrefix, false, false).getLargeIntValue();
    EXPECT_EQ(locks, 0) << "locks of a mutex in the host thread's stack by the plug-in's threads";
}
} // namespace

#endif
