/*
 * Runs the host tool in a shell with stderr merged into stdout, then checks its printout and exit
 * status for the test plug-in and for a library path that does not exist.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{
std::string runHostTool(const std::string& arguments, int& exitCode)
{
    std::string output;
    auto* pipe = popen((std::string(QUORIN_AAX_HOST_TOOL) + " " + arguments + " 2>&1").c_str(), "r");
    char buffer[256];

    while (pipe != nullptr && fgets(buffer, sizeof(buffer), pipe) != nullptr)
        output += buffer;

    // A pipe that could not be opened gives -1, never a passing 0.
    exitCode = pipe != nullptr ? WEXITSTATUS(pclose(pipe)) : -1;
    return output;
}

TEST(AaxHostTool, RegistersALibraryAndPrintsWhatItDescribed)
{
    int exitCode = -1;
    const auto output = runHostTool(QUORIN_AAX_TEST_PLUGIN, exitCode);
    EXPECT_EQ(exitCode, 0) << output;
    EXPECT_THAT(output, testing::HasSubstr("sdk version 0x0000020300c96bf5\n"));
    EXPECT_THAT(output, testing::HasSubstr("register 0\n"));
    EXPECT_THAT(output, testing::HasSubstr("  Collection.AddEffect com.quorin.test.effect\n"));
    EXPECT_THAT(output, testing::HasSubstr("can unload 0\n"));

    // The comma operator runs the tool first and then reads the exit status it just set.
    EXPECT_EQ((runHostTool("/nonexistent/library.aaxdll", exitCode), exitCode), 1);
}
} // namespace
