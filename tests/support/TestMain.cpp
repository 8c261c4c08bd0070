#include <csignal>
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
// Every test process gets its own home, so no test reads or writes the real user's files.
std::filesystem::path makeTemporaryHome()
{
    auto base = std::filesystem::temp_directory_path();
    std::string pattern = (base / "quorin-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();
    std::filesystem::path home(pattern);
    for (auto sub : {".config", ".local/share", "usr-local-share"})
        std::filesystem::create_directories(home / sub);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    setenv("XDG_DATA_DIRS", (home / "usr-local-share").c_str(), 1);
    return home;
}
} // namespace

int main(int argc, char** argv)
{
    // A peer that closes its end (a test server's client, a launched helper) must fail the write,
    // not kill the whole test process.
    std::signal(SIGPIPE, SIG_IGN);
    const auto home = makeTemporaryHome();
    testing::InitGoogleTest(&argc, argv);
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }
    if (std::getenv("QUORIN_KEEP_TEST_HOME") == nullptr)
    {
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }
    return result;
}
