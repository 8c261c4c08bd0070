#include "hosts/TemporaryHome.h"
#include "tests/support/TestEnvironment.h"

#include <csignal>
#include <gtest/gtest.h>
#include <iostream>
#include <juce_events/juce_events.h>

namespace
{
/** Debug builds log JUCE's assertions through juce::Logger: each one fails the test that runs, or
    the whole run when it comes between tests. Other messages go to the error output as before. */
class AssertionFailingLogger final : public juce::Logger
{
    void logMessage(const juce::String& message) override
    {
        const juce::String prefix("JUCE Assertion failure in ");
        if (message.startsWith(prefix) &&
            quorin::test::ExpectedJuceAssertions::take(message.fromFirstOccurrenceOf(prefix, false, false)))
        {
            std::cerr << "Expected JUCE assertion: " << message.fromFirstOccurrenceOf(prefix, false, false)
                      << std::endl;
            return;
        }
        std::cerr << message << std::endl;
        if (message.startsWith("JUCE Assertion failure"))
            ADD_FAILURE() << message;
    }
};
} // namespace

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
    AssertionFailingLogger logger;
    juce::Logger::setCurrentLogger(&logger);
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }
    juce::Logger::setCurrentLogger(nullptr);
    return result;
}
