#include "hosts/TemporaryHome.h"

#include <csignal>
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main(int argc, char** argv)
{
    // A peer that closes its end (a test server's client, a launched helper) must fail the write,
    // not kill the whole test process.
    std::signal(SIGPIPE, SIG_IGN);
    // Every test process gets its own home, so no test reads or writes the real user's files.
    quorin::test::TemporaryHome home("quorin-test");
    if (!home.ready())
        return 1;
    home.keep = std::getenv("QUORIN_KEEP_TEST_HOME") != nullptr;
    testing::InitGoogleTest(&argc, argv);
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }
    return result;
}
