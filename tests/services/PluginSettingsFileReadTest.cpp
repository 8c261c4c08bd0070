#include "framework/core/SafeXml.h"
#include "framework/services/PluginSettings.h"

#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sys/stat.h>

namespace
{
using quorin::PluginSettings;
using Keys = PluginSettings::Keys;

// The settings file may be a link to a file the user shares: it is read by the bounded reader,
// never by JUCE's parser, and a file that does not read gives defaults at once.
class PluginSettingsFileReadTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        options = PluginSettings::createOptions(
            "Brenvo", juce::String(test->name())
                          .retainCharacters("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"));
        file = PluginSettings::getSettingsFile(options);
        file.deleteFile();
        ASSERT_TRUE(file.getParentDirectory().createDirectory());
    }

    void TearDown() override { file.deleteFile(); }

    std::unique_ptr<PluginSettings> open() const { return std::make_unique<PluginSettings>(options); }

    juce::PropertiesFile::Options options;
    juce::File file;
};

// The most a holder writes: every key, ten recent presets and a default preset of the longest
// path a file name can have (in a script of three bytes a character), frozen flags of many
// parameters. It reads back whole.
TEST_F(PluginSettingsFileReadTest, theLargestFileTheProductWritesReadsBackWhole)
{
    const auto longPath = [](int n)
    {
        return "/" + juce::String::repeatedString(juce::String::fromUTF8("\xe3\x81\x82"), 1360) +
               juce::String(n);
    };
    juce::StringArray recent;
    for (int i = 0; i < 10; ++i)
        recent.add(longPath(i));
    juce::StringArray parameterIds;
    for (int i = 0; i < 512; ++i)
        parameterIds.add("param" + juce::String(i));

    {
        const auto settings = open();
        for (const auto* key :
             {Keys::language, Keys::checkVersionOnStartup, Keys::allowHiResUI, Keys::lastVersionCheck,
              Keys::lastChangeLogTime, Keys::defaultWidth, Keys::defaultHeight, Keys::defaultTheme,
              Keys::hideTapTempo, Keys::syncTimesStyle})
            settings->setValue(key, juce::String(key) + "\x01 <&> \"'");
        settings->setRecentFiles("PARAMS", recent.joinIntoString("\n"));
        settings->setDefaultPreset("PARAMS", juce::File(longPath(99)));
        settings->storeFrozenStates(parameterIds, [](const juce::String& id) { return id.endsWith("7"); });
        ASSERT_TRUE(settings->save());
    }

    const auto reopened = open();
    EXPECT_EQ(reopened->getValue(Keys::syncTimesStyle), juce::String(Keys::syncTimesStyle) + "\x01 <&> \"'");
    EXPECT_EQ(reopened->getRecentFiles("PARAMS"), recent.joinIntoString("\n"));
    EXPECT_EQ(reopened->getDefaultPreset("PARAMS"), longPath(99));
    const auto frozen = reopened->getFrozenStates(parameterIds);
    EXPECT_EQ(frozen.size(), 512);
    EXPECT_EQ(frozen["param17"], "1");
    EXPECT_EQ(frozen["param18"], "0");
}

// Files earlier versions wrote through JUCE's own properties file read as they did.
TEST_F(PluginSettingsFileReadTest, aFileWrittenByJucesPropertiesFileReadsAsItDid)
{
    {
        auto juceOptions = options;
        juceOptions.millisecondsBeforeSaving = -1;
        juce::PropertiesFile written(file, juceOptions);
        written.setValue(Keys::language, juce::String::fromUTF8("fr \xc3\xa9\x01\r\n"));
        const auto xmlValue = juce::parseXML("<PARAMS><RECENT recentFiles=\"/a&#10;/b\"/></PARAMS>");
        written.setValue("PARAMS", xmlValue.get());
        ASSERT_TRUE(written.save());
    }
    const auto settings = open();
    EXPECT_EQ(settings->getLanguage(), juce::String::fromUTF8("fr \xc3\xa9\x01\r\n"));
    EXPECT_EQ(settings->getRecentFiles("PARAMS"), "/a\n/b");
    EXPECT_EQ(settings->getProperties().getAllProperties().size(), 2);
}

// What the reader refuses gives every default at once (JUCE's parser overflowed its stack, stalled
// or waited on these), and the next save replaces it with a file that reads.
TEST_F(PluginSettingsFileReadTest, aFileTheReaderRefusesGivesDefaultsAndIsReplacedByTheNextSave)
{
    const juce::String head = "<PROPERTIES><VALUE name=\"language\" val=\"fr\"/>";
    const juce::String tail = "</PROPERTIES>";
    const struct
    {
        const char* what;
        std::function<juce::String()> text;
    } cases[] = {
        {"nesting hidden behind a reference",
         [&] { return head + "&<!--;" + juce::String::repeatedString("<a>", 30000) + tail; }},
        {"deep nesting", [&] { return head + juce::String::repeatedString("<a>", 100000) + tail; }},
        {"entity expansion",
         [&]
         {
             return "<!DOCTYPE p [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>" +
                    head + "<VALUE name=\"b\" val=\"&b;&b;&b;&b;&b;&b;&b;&b;&b;\"/>" + tail;
         }},
        {"hidden names",
         [&]
         {
             juce::String names;
             for (int i = 0; i < 20000; ++i)
                 names << "<n" << i << "/>";
             return head + "&<!--;" + names + tail;
         }},
        {"larger than any document of ours",
         [&]
         {
             return head + "<VALUE name=\"x\" val=\"" +
                    juce::String::repeatedString("x", (int)quorin::SafeXml::maxDocumentBytes) + "\"/>" + tail;
         }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(file.replaceWithText(c.text(), false, false, "\n"));
        {
            const auto settings = open();
            EXPECT_EQ(settings->getLanguage(), "");
            EXPECT_EQ(settings->getValue(Keys::defaultTheme), "1");
            settings->setValue(Keys::defaultTheme, "0");
            EXPECT_TRUE(settings->save());
        }
        EXPECT_NE(quorin::SafeXml::parse(file), nullptr);
        EXPECT_EQ(open()->getValue(Keys::defaultTheme), "0");
        ASSERT_TRUE(file.deleteFile());
    }
}

// A FIFO in the file's place gives defaults without waiting for a writer.
TEST_F(PluginSettingsFileReadTest, aFifoInTheFilesPlaceIsNotWaitedOn)
{
    ASSERT_EQ(::mkfifo(file.getFullPathName().toRawUTF8(), 0600), 0);
    const auto settings = open();
    EXPECT_EQ(settings->getValue(Keys::hideTapTempo), "0");
}
} // namespace
