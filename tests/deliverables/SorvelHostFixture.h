#pragma once

#include "hosts/vst3/HeadlessHost.h"
#include "hosts/vst3/Vst3InterfaceHost.h"
#include "tests/deliverables/SorvelUserBank.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <thread>
#include <vector>

#ifdef SORVEL_VST3_BUNDLE

namespace quorin::host::test
{
/** Output Gain's normalised value for a gain in decibels (its range is -12 dB to +12 dB). */
inline double sorvelOutputGain(double decibels)
{
    return (decibels + 12.0) / 24.0;
}

/** The built Sorvel64.vst3 driven through its VST3 interfaces, with the user's presets and the
    settings file cleared before and after each test so that no default preset leaks between them. */
class SorvelHostFixture : public testing::Test
{
protected:
    /** Sorvel's parameters that a host sees and a session restores. */
    static constexpr int numSorvelParameters = 52;

    void SetUp() override
    {
        presets = sorvelUserPresets();
        presets.deleteRecursively();
        deleteSettingsFile();
    }

    void TearDown() override
    {
        host.unload();
        presets.deleteRecursively();
        deleteSettingsFile();
    }

    static juce::File settingsFile() { return presets.getParentDirectory().getChildFile("sorvel.settings"); }

    /** Runs fn under the settings file's lock between processes, as an instance's save takes it: a
        save of a loaded instance (the probe's recent presets) then never writes over what fn wrote
        with what it read before. */
    template <typename Fn> static void underSettingsLock(Fn&& fn)
    {
        // The lock an instance's save takes: one per user beside the settings file.
        const auto lockPath =
            settingsFile().getFullPathName() + "." + juce::String((juce::int64)::geteuid()) + ".lock";
        const int fd = ::open(lockPath.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        const bool locked = fd >= 0 && ::flock(fd, LOCK_EX) == 0;
        fn();
        if (locked)
            ::flock(fd, LOCK_UN);
        if (fd >= 0)
            ::close(fd);
    }

    static void deleteSettingsFile()
    {
        underSettingsLock([] { settingsFile().deleteFile(); });
    }

    /** Names the preset as the default preset of new instances in the settings file, or none for
        an invalid file. */
    static void setDefaultPreset(const juce::File& preset)
    {
        juce::XmlElement properties("PROPERTIES");
        auto* value = properties.createNewChildElement("VALUE");
        value->setAttribute("name", "PARAMS");
        value->createNewChildElement("PARAMS")->createNewChildElement("DEFAULT")->setAttribute(
            "defaultPreset", preset.getFullPathName());
        bool written = false;
        underSettingsLock([&] { written = properties.writeTo(settingsFile()); });
        ASSERT_TRUE(written);
    }

    unsigned idOf(const char* title)
    {
        for (int i = 0; i < host.getParameterCount(); ++i)
            if (const auto info = host.getParameterInfo(i); info.title == title)
                return info.id;
        ADD_FAILURE() << title;
        return 0;
    }

    static std::unique_ptr<juce::XmlElement> stateXml(const juce::MemoryBlock& state)
    {
        const auto block = HeadlessHost::withoutWrapperData(state);
        return juce::AudioProcessor::getXmlFromBinary(block.getData(), (int)block.getSize());
    }

    /** The component's state with its XML changed, as a saved session would hold it. */
    juce::MemoryBlock editedState(const std::function<void(juce::XmlElement&)>& edit)
    {
        auto xml = stateXml(host.getComponentState());
        EXPECT_NE(xml, nullptr);
        juce::MemoryBlock edited;
        if (xml == nullptr)
            return edited;
        edit(*xml);
        juce::AudioProcessor::copyXmlToBinary(*xml, edited);
        return edited;
    }

    /** The component's state with these parameter values written over it, as a host saves a
        preset's values. */
    juce::MemoryBlock stateWith(const std::map<juce::String, juce::String>& values)
    {
        return editedState(
            [&values](juce::XmlElement& root)
            {
                auto* params = root.getChildByName("PARAMS");
                for (const auto& [id, value] : values)
                    params->setAttribute(id, value);
            });
    }

    /** The host keeps processing, as hosts do, for the time given. */
    void play(int milliseconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < end)
        {
            host.runUiThreadCalls();
            ASSERT_TRUE(host.process({}));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    /** The values the host's controls show, by parameter id. */
    std::map<unsigned, double> shownValues()
    {
        std::map<unsigned, double> shown;
        for (int i = 0; i < numSorvelParameters; ++i)
        {
            const auto id = host.getParameterInfo(i).id;
            shown[id] = host.getShownValue(id);
        }
        return shown;
    }

    /** The controller's values, by parameter id. */
    std::map<unsigned, double> controllerValues()
    {
        std::map<unsigned, double> values;
        for (int i = 0; i < numSorvelParameters; ++i)
        {
            const auto id = host.getParameterInfo(i).id;
            values[id] = host.getParamNormalized(id);
        }
        return values;
    }

    /** What the processor plays, normalised: its state handed to the controller on the UI thread
        (which leaves the controller holding it). */
    std::map<unsigned, double> processorValues()
    {
        EXPECT_TRUE(host.setControllerComponentState(host.getComponentState()));
        return controllerValues();
    }

    /** Sets every automatable control that does not show its default back to the default, as a
        host's reset does; returns the changes for the host to pass on. */
    std::vector<Vst3ParamChange> resetShownToDefaults()
    {
        std::vector<Vst3ParamChange> reset;
        for (int i = 0; i < numSorvelParameters; ++i)
        {
            const auto info = host.getParameterInfo(i);
            if (info.automatable && std::abs(host.getShownValue(info.id) - info.defaultValue) > 1.0e-6)
            {
                host.setParamNormalized(info.id, info.defaultValue);
                reset.emplace_back(info.id, info.defaultValue);
            }
        }
        return reset;
    }

    static inline juce::File presets;
    Vst3InterfaceHost host;
};
} // namespace quorin::host::test

#endif
