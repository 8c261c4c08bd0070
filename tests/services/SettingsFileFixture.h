#pragma once

#include "framework/services/PluginSettings.h"

#include <gtest/gtest.h>

#include <memory>

namespace quorin::test
{
/** A settings file of the test's own: its folder is named after the test and starts empty. */
class SettingsFileFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        options = PluginSettings::createOptions(
            "Brenvo", juce::String(test->name())
                          .retainCharacters("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"));
        file = PluginSettings::getSettingsFile(options);
        file.getParentDirectory().deleteRecursively();
        ASSERT_TRUE(file.getParentDirectory().createDirectory());
    }

    std::unique_ptr<PluginSettings> open() const { return std::make_unique<PluginSettings>(options); }

    juce::PropertiesFile::Options options;
    juce::File file;
};
} // namespace quorin::test
