#include "framework/services/Launcher.h"
#include "tests/support/TestEnvironment.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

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

// The launched program outlives the call: it must not hold the host's files, sockets or pipes open.
TEST(Launcher, TheStartedProgramInheritsNoneOfTheHostsDescriptors)
{
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    // A descriptor without close-on-exec, as a host's own may be, at a number no shell uses.
    constexpr int hostDescriptor = 200;
    ASSERT_EQ(::dup2(pipeEnds[1], hostDescriptor), hostDescriptor);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    const auto listing = testHome().getChildFile("launched-descriptors.txt");
    listing.deleteFile();

    // The helper shell lists its own descriptors and moves the list into place whole.
    const bool started = Launcher::startDetached(
        "sh", {"-c", "ls /proc/$$/fd > \"$0.part\" && mv \"$0.part\" \"$0\"", listing.getFullPathName()});
    ::close(hostDescriptor);
    ASSERT_TRUE(started);
    ASSERT_TRUE(pumpUntil([&] { return listing.existsAsFile(); }));

    juce::StringArray descriptors;
    descriptors.addTokens(listing.loadFileAsString(), true);
    descriptors.removeEmptyStrings();
    EXPECT_TRUE(descriptors.contains("1"));
    EXPECT_FALSE(descriptors.contains(juce::String(hostDescriptor))) << descriptors.joinIntoString(" ");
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
// A machine without the program (no xdg-open) is told apart from one that started it.
TEST(Launcher, AProgramThatCannotBeStartedIsNotReportedAsStarted)
{
    EXPECT_FALSE(Launcher::startDetached("quorin-no-such-program", {}));
    EXPECT_TRUE(Launcher::startDetached("true", {}));

    const auto emptyPath = testHome().getChildFile("no-programs");
    ASSERT_TRUE(emptyPath.createDirectory());
    const juce::String path(std::getenv("PATH"));
    ::setenv("PATH", emptyPath.getFullPathName().toRawUTF8(), 1);
    const bool opened = Launcher::open("https://example.org/");
    const bool revealed = Launcher::reveal(emptyPath);
    ::setenv("PATH", path.toRawUTF8(), 1);
    EXPECT_FALSE(opened);
    EXPECT_FALSE(revealed);
}
} // namespace quorin::test
