/*
 * Checks that PlatformFolders follows the XDG base directory variables. The test environment's
 * values are used as given. An unset, empty or relative value falls back to .config and
 * .local/share under the home folder and to /usr/local/share for the common folder. The common
 * folder is the first entry of XDG_DATA_DIRS. ScopedEnvironment sets one variable for a scope and
 * puts the old value back.
 */
#include "framework/services/PlatformFolders.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace
{
// Sets an environment variable for one scope and puts the old value back.
class ScopedEnvironment
{
public:
    // Only the name pointer is stored, so the string must outlive the object; the tests pass
    // string literals.
    ScopedEnvironment(const char* nameToSet, const char* value) : name(nameToSet)
    {
        if (const char* old = std::getenv(name))
            previous = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // A variable that had no value before is unset again rather than set to an empty string.
    ~ScopedEnvironment()
    {
        if (previous.has_value())
            setenv(name, previous->c_str(), 1);
        else
            unsetenv(name);
    }

private:
    const char* name;
    std::optional<std::string> previous;
};
} // namespace

TEST(PlatformFolders, FollowTheBaseDirectoryVariables)
{
    const auto home = quorin::test::testHome();
    EXPECT_EQ(quorin::PlatformFolders::getUserApplicationDataFolder(), home.getChildFile(".config"));
    EXPECT_EQ(quorin::PlatformFolders::getUserDataFolder(), home.getChildFile(".local/share"));
    EXPECT_EQ(quorin::PlatformFolders::getCommonApplicationDataFolder(),
              home.getChildFile("usr-local-share"));
}

TEST(PlatformFolders, FallBackWhenTheVariablesAreMissingOrRelative)
{
    const auto home = quorin::test::testHome();
    // The three values are unset, empty and relative, and each must lead to the same defaults.
    for (const char* value : {(const char*)nullptr, "", "relative/path"})
    {
        SCOPED_TRACE(value == nullptr ? "unset" : value);
        ScopedEnvironment config("XDG_CONFIG_HOME", value);
        ScopedEnvironment data("XDG_DATA_HOME", value);
        ScopedEnvironment dirs("XDG_DATA_DIRS", value);
        EXPECT_EQ(quorin::PlatformFolders::getUserApplicationDataFolder(), home.getChildFile(".config"));
        EXPECT_EQ(quorin::PlatformFolders::getUserDataFolder(), home.getChildFile(".local/share"));
        EXPECT_EQ(quorin::PlatformFolders::getCommonApplicationDataFolder(), juce::File("/usr/local/share"));
    }
}

TEST(PlatformFolders, AllUsersDataIsTheFirstOfTheDataFolders)
{
    // The list is split on ":", and only its first entry becomes the common folder.
    ScopedEnvironment dirs("XDG_DATA_DIRS", "/first/share:/second/share");
    EXPECT_EQ(quorin::PlatformFolders::getCommonApplicationDataFolder(), juce::File("/first/share"));
}
