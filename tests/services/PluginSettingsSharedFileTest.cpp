#include "framework/services/PluginSettings.h"

#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <unistd.h>
#include <vector>

namespace
{
using quorin::PluginSettings;

/** Set in the processes the test starts: "configuration folder|key|saves". */
constexpr const char* saverVariable = "QUORIN_SETTINGS_SAVER";

/** One process's part: opens the settings of the configuration folder given and saves its own key
    once per value; true when the last value is saved. */
bool saveAsOneProcess(const juce::String& role)
{
    const auto parts = juce::StringArray::fromTokens(role, "|", "");
    ::setenv("XDG_CONFIG_HOME", parts[0].toRawUTF8(), 1);
    PluginSettings settings(PluginSettings::createOptions("Brenvo", "sorvel"));
    const int saves = parts[2].getIntValue();
    for (int value = 0; value < saves; ++value)
    {
        settings.setValue(parts[1], juce::String(value));
        // A lock not taken in time leaves the value pending: the next save writes it.
        settings.save();
    }
    for (int attempt = 0; attempt < 100; ++attempt)
        if (settings.save())
            return true;
    return false;
}
} // namespace

// Two configuration folders (two hosts, or a sandboxed one) whose settings files link to one file
// kept with the user's dotfiles: four processes in each save their own key 200 times. Every save
// takes its turn beside the file written, so every process's last value is there at the end.
TEST(PluginSettingsSharedFile, twoConfigurationFoldersLinkedToOneFileLoseNoSave)
{
    if (const char* role = std::getenv(saverVariable))
    {
        EXPECT_TRUE(saveAsOneProcess(role));
        return;
    }
    const auto base = quorin::test::testHome().getChildFile("shared-settings");
    base.deleteRecursively();
    const auto shared = base.getChildFile("dotfiles/sorvel.settings");
    ASSERT_TRUE(shared.getParentDirectory().createDirectory());
    ASSERT_TRUE(shared.replaceWithText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES/>\n"));
    const juce::File configurations[] = {base.getChildFile("hostA"), base.getChildFile("hostB")};
    for (const auto& configuration : configurations)
    {
        const auto settingsFolder = configuration.getChildFile("Brenvo/sorvel");
        ASSERT_TRUE(settingsFolder.createDirectory());
        ASSERT_EQ(::symlink(shared.getFullPathName().toRawUTF8(),
                            settingsFolder.getChildFile("sorvel.settings").getFullPathName().toRawUTF8()),
                  0);
    }

    constexpr int processesPerFolder = 4, saves = 200;
    const auto executable = juce::File::getSpecialLocation(juce::File::currentExecutableFile);
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    const juce::String filter =
        juce::String("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    std::vector<std::unique_ptr<juce::ChildProcess>> processes;
    for (int i = 0; i < 2 * processesPerFolder; ++i)
    {
        const auto role =
            configurations[i % 2].getFullPathName() + "|key" + juce::String(i) + "|" + juce::String(saves);
        ::setenv(saverVariable, role.toRawUTF8(), 1);
        auto& process = processes.emplace_back(std::make_unique<juce::ChildProcess>());
        const bool started = process->start(juce::StringArray{executable.getFullPathName(), filter});
        ::unsetenv(saverVariable);
        ASSERT_TRUE(started);
    }
    for (auto& process : processes)
    {
        const auto output = process->readAllProcessOutput();
        EXPECT_TRUE(process->waitForProcessToFinish(300000));
        EXPECT_EQ(process->getExitCode(), 0u) << output;
    }

    const auto xml = juce::parseXML(shared);
    ASSERT_NE(xml, nullptr);
    juce::StringArray missing;
    for (int i = 0; i < 2 * processesPerFolder; ++i)
    {
        const auto* value = xml->getChildByAttribute("name", "key" + juce::String(i));
        if (value == nullptr || value->getStringAttribute("val") != juce::String(saves - 1))
            missing.add("key" + juce::String(i));
    }
    EXPECT_TRUE(missing.isEmpty()) << "lost: " << missing.joinIntoString(", ");
    for (const auto& configuration : configurations)
    {
        EXPECT_TRUE(configuration.getChildFile("Brenvo/sorvel/sorvel.settings").isSymbolicLink());
    }
    EXPECT_TRUE(shared.getSiblingFile(PluginSettings::getLockFileName("sorvel.settings")).existsAsFile())
        << "the lock beside the file";
}
