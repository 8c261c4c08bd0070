#include "framework/services/Launcher.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace quorin::test
{
// A name that a shell would split and run stays one argument of the started program.
TEST(Launcher, StartsAProgramWithEachArgumentWholeAndNoShell)
{
    const auto folder = testHome().getChildFile("launcher");
    folder.deleteRecursively();
    folder.createDirectory();
    const auto target = folder.getChildFile("a b; touch pwned $(id)");

    ASSERT_TRUE(Launcher::startDetached("touch", juce::StringArray(target.getFullPathName())));
    EXPECT_TRUE(pumpUntil([&] { return target.existsAsFile(); }));
    EXPECT_FALSE(folder.getChildFile("pwned").exists());
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
}

TEST(Launcher, RevealOpensTheFolderOfAFileAndRefusesMissingOnes)
{
    std::vector<juce::StringArray> calls;
    Launcher::setLaunchFunction(
        [&](const juce::String& program, const juce::StringArray& arguments)
        {
            EXPECT_EQ(program, "xdg-open");
            calls.push_back(arguments);
            return true;
        });
    const auto folder = testHome().getChildFile("reveal me");
    const auto file = folder.getChildFile("x.txt");
    folder.createDirectory();
    file.replaceWithText("x");

    EXPECT_TRUE(Launcher::reveal(file));
    EXPECT_TRUE(Launcher::reveal(folder));
    EXPECT_FALSE(Launcher::reveal(folder.getChildFile("missing")));
    EXPECT_FALSE(Launcher::open({}));
    Launcher::setLaunchFunction({});
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], juce::StringArray(folder.getFullPathName()));
    EXPECT_EQ(calls[1], juce::StringArray(folder.getFullPathName()));
}
} // namespace quorin::test
