#include "framework/core/SafeXml.h"
#include "tests/support/StateTestProcessor.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quorin;

namespace
{
/** A text, then an element with children: JUCE's one-line writer wrote a null line break for the
    element and crashed, so any tree holding it that went back through that writer crashed the
    process. The reader takes it. */
const juce::String trick = "t<a><b/></a>";

/** A settings file that crashed every instance creation, with the value under every key whose
    value is XML. */
juce::String settingsWithTheTrick()
{
    juce::String text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n";
    for (const auto* key : {"PARAMS", "MIDIMAPPING", "frozen"})
        text << "  <VALUE name=\"" << key << "\">\n    <RECENT>" << trick << "</RECENT>\n  </VALUE>\n";
    return text + "</PROPERTIES>\n";
}

/** The state block layout the processor writes. */
juce::MemoryBlock stateBlock(const juce::String& text)
{
    juce::MemoryOutputStream out;
    out.writeInt(0x21324356);
    out.writeInt((int)text.getNumBytesAsUTF8());
    out.write(text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte(0);
    return out.getMemoryBlock();
}

bool readsBack(const juce::MemoryBlock& bytes)
{
    return SafeXml::parseUtf8(static_cast<const char*>(bytes.getData()), bytes.getSize()) != nullptr;
}

bool fileReadsBack(const juce::File& file)
{
    return SafeXml::parse(file) != nullptr;
}
} // namespace

// Every document from outside that may hold the trick: the settings file (read at every instance
// creation, written back at every change), a preset file, a MIDI-mapping file and a state block. Each
// gives defaults or is refused, and what the product writes afterwards reads back.
TEST(TextBeforeAnElement, GivesDefaultsOrARefusalAndWhatIsWrittenAfterReadsBack)
{
    const auto options = PluginSettings::createOptions("Brenvo", "sorvel");
    const auto settingsFile = PluginSettings::getSettingsFile(options);
    const struct
    {
        const char* place;
        std::function<void()> beforeTheInstance;
        std::function<void(test::StateTestProcessor&)> readAndWrite;
    } cases[] = {
        {"settings file",
         [&]
         {
             ASSERT_TRUE(settingsFile.getParentDirectory().createDirectory());
             ASSERT_TRUE(settingsFile.replaceWithText(settingsWithTheTrick()));
         },
         [&](test::StateTestProcessor& processor)
         {
             auto& settings = *processor.getSettings();
             EXPECT_EQ(settings.getRecentFiles("PARAMS"), "");
             EXPECT_EQ(settings.getDefaultPreset("MIDIMAPPING"), "");
             EXPECT_EQ(settings.getFrozenStates({"gain"}).size(), 0);
             EXPECT_FALSE(processor.getFrozenStateManager()->isFrozen("gain"));

             // Each value is written back with the tree read from the file in it.
             auto& main = *processor.getPresetFileManager();
             const auto warm =
                 test::writePreset(main.getUserFolder().getChildFile("Warm.bvpreset"), {{"gain", "-3.0"}});
             ASSERT_TRUE(main.loadPresetFile(warm, nullptr));
             main.setDefaultPreset(warm);
             processor.getFrozenStateManager()->setFrozen("gain", true);
             settings.storeFrozenStates();
             ASSERT_TRUE(settings.save());
             EXPECT_TRUE(fileReadsBack(settingsFile));
             const PluginSettings reopened(options);
             EXPECT_EQ(reopened.getRecentFiles("PARAMS"), warm.getFullPathName());
             EXPECT_EQ(reopened.getDefaultPreset("PARAMS"), warm.getFullPathName());
             EXPECT_EQ(reopened.getFrozenStates({"gain"})["gain"], "1");
         }},
        {"preset file",
         {},
         [&](test::StateTestProcessor& processor)
         {
             auto& main = *processor.getPresetFileManager();
             const auto file = main.getUserFolder().getChildFile("Trick.bvpreset");
             ASSERT_TRUE(
                 file.replaceWithText("<sorvel company=\"Brenvo\"><PARAMS>" + trick + "</PARAMS></sorvel>"));
             processor.gain->setValue(5.0, ChangeSource::widget);
             main.loadPresetFile(file, nullptr);
             EXPECT_DOUBLE_EQ(processor.gain->getValue(), 0.0);
             const auto saved = main.getUserFolder().getChildFile("Saved.bvpreset");
             ASSERT_TRUE(main.savePresetFile(saved));
             EXPECT_TRUE(fileReadsBack(saved));
         }},
        {"MIDI-mapping file",
         {},
         [&](test::StateTestProcessor& processor)
         {
             auto& midi = *processor.getMidiPresetFileManager();
             const auto file = midi.getUserFolder().getChildFile("Trick.bvpreset");
             ASSERT_TRUE(file.replaceWithText("<sorvel company=\"Brenvo\"><MIDIMAPPING>" + trick +
                                              "</MIDIMAPPING></sorvel>"));
             processor.getMidiMapper()->mapCcToParam(7, "gain");
             midi.loadPresetFile(file, nullptr);
             EXPECT_EQ(processor.getMidiMapper()->getCcForParam("gain"), -1);
             const auto saved = midi.getUserFolder().getChildFile("Saved.bvpreset");
             ASSERT_TRUE(midi.savePresetFile(saved));
             EXPECT_TRUE(fileReadsBack(saved));
         }},
        {"state block",
         {},
         [&](test::StateTestProcessor& processor)
         {
             processor.gain->setValue(5.0, ChangeSource::widget);
             processor.setState(stateBlock("<sorvel><INSTANCEPREFS>" + trick + "</INSTANCEPREFS><PARAMS>" +
                                           trick + "</PARAMS><MIDIMAPPING>" + trick +
                                           "</MIDIMAPPING></sorvel>"));
             EXPECT_DOUBLE_EQ(processor.gain->getValue(), 0.0);
             const auto state = processor.getState();
             EXPECT_TRUE(readsBack(
                 juce::MemoryBlock(static_cast<const char*>(state.getData()) + 8, state.getSize() - 9)));
         }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.place);
        test::ProductFolders::clear();
        settingsFile.deleteFile();
        if (c.beforeTheInstance)
            c.beforeTheInstance();
        test::StateTestProcessor processor;
        processor.setUpPresetManagers();
        c.readAndWrite(processor);
    }
    test::ProductFolders::clear();
}
