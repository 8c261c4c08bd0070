/*
 * Supplies a three-parameter processor, a listener that logs preset manager callbacks as strings,
 * and a gtest fixture that ties them to a PresetFileManager over fresh factory, designers and user
 * folders. The fixture builds the folders and its own PluginSettings in its constructor;
 * makeManager then builds the manager, registers the listener and clears its log, so a test sees
 * only the calls made after that point. Small helpers produce a deeply nested document, drop
 * stored frozen flags and build expected call lists to compare with the listener's calls.
 */
#pragma once

#include "framework/core/ParamFloat.h"
#include "framework/core/ParamInt.h"
#include "framework/presets/PresetFileManager.h"
#include "framework/services/PluginSettings.h"
#include "tests/support/PresetFiles.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestProcessorBase.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace quorin::test
{
/** A processor with three parameters: "gain" (-24..12, step 0.1), "mix" (0..100) and "mode" (0..3). */
class PresetTestProcessor : public TestProcessorBase
{
public:
    PresetTestProcessor()
    {
        // The pointers are not kept; tests reach these parameters by id through getParam.
        new ParamFloat("gain", "Gain", &paramSet, 0.0, -24.0, 12.0, 0.1, "dB");
        new ParamFloat("mix", "Mix", &paramSet, 50.0, 0.0, 100.0, 0.1, "%");
        new ParamInt("mode", "Mode", &paramSet, 0.0, 0.0, 3.0, {});
    }

    double value(const juce::String& id) { return getParam(id)->getValue(); }
    void set(const juce::String& id, double v) { getParam(id)->setValue(v, ChangeSource::widget); }
};

/** Records every callback as one line, e.g. "loaded A", "dirty A 1", "userPresets". */
class RecordingListener : public PresetFileManagerListener
{
public:
    std::vector<juce::String> calls;

    void clear() { calls.clear(); }

    void presetSaved(PresetFileManager*, const juce::File&, const juce::String& name) override
    {
        add("saved " + name);
    }
    void presetLoaded(PresetFileManager*, const juce::File&, const juce::String& name) override
    {
        add("loaded " + name);
    }
    void factoryFolderChanged(PresetFileManager*, const juce::File&) override { add("factoryFolder"); }
    void designersFolderChanged(PresetFileManager*, const juce::File&) override { add("designersFolder"); }
    void userFolderChanged(PresetFileManager*, const juce::File&) override { add("userFolder"); }
    void factoryPresetsChanged(PresetFileManager*) override { add("factoryPresets"); }
    void designersPresetsChanged(PresetFileManager*) override { add("designersPresets"); }
    void userPresetsChanged(PresetFileManager*) override { add("userPresets"); }
    void presetRenamed(PresetFileManager*, const juce::File& from, const juce::File& to) override
    {
        add("renamed " + from.getFileNameWithoutExtension() + " " + to.getFileNameWithoutExtension());
    }
    void presetsChanged(PresetFileManager*, const juce::File&, const juce::String&) override
    {
        add("presets");
    }
    void presetDeleted(PresetFileManager*, const juce::File&, const juce::String& name) override
    {
        add("deleted " + name);
    }
    void recentFilesChanged(PresetFileManager*, const juce::RecentlyOpenedFilesList&) override
    {
        add("recent");
    }
    void banksChanged(PresetFileManager*) override { add("banks"); }
    void bankCreated(PresetFileManager*, const juce::File& folder) override
    {
        add("bank " + folder.getFileName());
    }
    void presetDirtyChanged(PresetFileManager*, const juce::File& file, bool dirty) override
    {
        add("dirty " + file.getFileNameWithoutExtension() + (dirty ? " 1" : " 0"));
    }

    // Runs parallel to calls: entry i tells whether calls[i] was recorded on the message thread.
    std::vector<bool> onMessageThread;

    /** When set, every call is also logged there as "name: call", to show the order across listeners. */
    std::vector<juce::String>* sharedLog = nullptr;
    // Prefix for this listener's entries in sharedLog.
    juce::String name;

private:
    // Every override funnels through here, so calls, onMessageThread and sharedLog all grow by one
    // entry per callback.
    void add(const juce::String& call)
    {
        calls.push_back(call);
        onMessageThread.push_back(juce::MessageManager::existsAndIsCurrentThread());
        if (sharedLog != nullptr)
            sharedLog->push_back(name + ": " + call);
    }
};

/** A processor, its settings and three fresh bank roots under the test home, with helpers to write
    preset files. Each fixture has its own settings file. */
class PresetFixture : public ::testing::Test
{
protected:
    PresetFixture()
    {
        // The static counter gives each fixture in the process a distinct name, banks1, banks2 and
        // so on, used both for its folder and for its settings name, such as sorvel-banks1.
        static int counter = 0;
        const auto name = "banks" + juce::String(++counter);
        base = testHome().getChildFile("presets-tests").getChildFile(name);
        // Removes whatever an earlier run left under the same name, so the three folders below
        // start empty.
        base.deleteRecursively();
        factory = base.getChildFile("factory");
        designers = base.getChildFile("designers");
        user = base.getChildFile("user");
        for (auto& folder : {factory, designers, user})
            folder.createDirectory();
        settingsName = "sorvel-" + name;
        settings = std::make_unique<PluginSettings>(PluginSettings::createOptions("Brenvo", settingsName));
    }

    PresetFileManager& makeManager()
    {
        // Released before the assignment below destroys the old manager, so the registration never
        // outlives the manager it refers to.
        listenerRegistration.reset();
        manager =
            std::make_unique<PresetFileManager>(processor.getPresetFileOwner(), &processor.getParamSet(),
                                                factory, designers, user, "bvpreset", settings.get());
        listenerRegistration = manager->addListener(&listener);
        // Discards any calls made on registration, so calls starts empty for the test.
        listener.clear();
        return *manager;
    }

    // Static and forwarding, so the file-based form stays reachable inside the fixture; the member
    // taking a relative path would otherwise hide the free function of the same name.
    static juce::File writePreset(const juce::File& file, const std::map<juce::String, double>& values,
                                  const juce::String& section = "PARAMS")
    {
        return quorin::test::writePreset(file, values, section);
    }

    // Writes gain with mix 50 and mode 0 under base; for example writePreset("user/A.bvpreset",
    // 3.0) writes gain 3 into base/user/A.bvpreset.
    juce::File writePreset(const juce::String& relativePath, double gain = 1.0)
    {
        return writePreset(base.getChildFile(relativePath), {{"gain", gain}, {"mix", 50.0}, {"mode", 0.0}});
    }

    juce::File base, factory, designers, user;
    juce::String settingsName;
    PresetTestProcessor processor;
    std::unique_ptr<PluginSettings> settings;
    RecordingListener listener;
    std::unique_ptr<PresetFileManager> manager;
    // Declared last so it is destroyed first, before the manager and the listener it links.
    ListenerRegistration listenerRegistration;
};

/** The head followed by more open elements than a recursive parser's stack can take. */
inline juce::String deeplyNested(const juce::String& head)
{
    juce::MemoryOutputStream out;
    out << head;
    // No closing tags are written, so the document is also left unfinished.
    for (int i = 0; i < 200000; ++i)
        out << "<a>";
    return out.toString();
}

/** Removes the default frozen flags stored in the settings, which every later instance of the
    product in the process would start with. */
inline void forgetDefaultFrozenFlags(PluginSettings& settings)
{
    // Saves at once so the removal reaches the settings file before another instance reads it.
    settings.getProperties().removeValue("frozen");
    settings.save();
}

// Turns literals into the shape of RecordingListener::calls, so a test can compare directly, as in
// EXPECT_EQ(listener.calls, calls({"loaded A"})).
inline std::vector<juce::String> calls(std::initializer_list<const char*> list)
{
    std::vector<juce::String> result;
    for (auto* c : list)
        result.emplace_back(c);
    return result;
}
} // namespace quorin::test
