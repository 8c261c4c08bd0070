#include "framework/services/PluginSettings.h"
#include "framework/core/SafeXml.h"
#include "framework/services/UpdateChecker.h"

#include "tests/services/SettingsFileFixture.h"
#include "tests/support/SmallFileSystem.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using quorin::PluginSettings;
using Keys = PluginSettings::Keys;

class PluginSettingsTest : public quorin::test::SettingsFileFixture
{
protected:
    std::unique_ptr<juce::XmlElement> fileXml() const { return juce::parseXML(file); }
};

TEST(PluginSettingsFile, isAnXmlFileInTheMakersFolderOfTheUsersConfiguration)
{
    const auto options = PluginSettings::createOptions("Brenvo", "sorvel");
    EXPECT_EQ(options.applicationName, "sorvel");
    EXPECT_EQ(options.filenameSuffix, "settings");
    EXPECT_EQ(options.folderName, "Brenvo\\sorvel");
    EXPECT_EQ(options.osxLibrarySubFolder, "Application Support");
    EXPECT_FALSE(options.commonToAllUsers);
    EXPECT_FALSE(options.ignoreCaseOfKeyNames);
    EXPECT_FALSE(options.doNotSave);
    EXPECT_EQ(options.millisecondsBeforeSaving, 10);
    EXPECT_EQ(options.storageFormat, juce::PropertiesFile::storeAsXML);

    const auto expected = quorin::test::testHome().getChildFile(".config/Brenvo/sorvel/sorvel.settings");
    EXPECT_EQ(PluginSettings::getSettingsFile(options), expected);
    EXPECT_EQ(PluginSettings(options).getFile(), expected);
}

TEST_F(PluginSettingsTest, everyKeyHasItsDefaultWithoutAFile)
{
    const struct
    {
        const char* key;
        const char* value;
    } defaults[] = {
        {Keys::language, ""},          {Keys::checkVersionOnStartup, "1"}, {Keys::allowHiResUI, "1"},
        {Keys::lastVersionCheck, "0"}, {Keys::lastChangeLogTime, "0"},     {Keys::frozen, ""},
        {Keys::defaultWidth, "-1"},    {Keys::defaultHeight, "-1"},        {Keys::defaultTheme, "1"},
        {Keys::hideTapTempo, "0"},     {Keys::syncTimesStyle, ""},
    };
    const auto settings = open();
    for (const auto& entry : defaults)
    {
        SCOPED_TRACE(entry.key);
        EXPECT_EQ(settings->getValue(entry.key), entry.value);
        EXPECT_FALSE(settings->getProperties().containsKey(entry.key));
    }
    EXPECT_EQ(settings->getLanguage(), "");
    EXPECT_EQ(settings->getRecentFiles("PARAMS"), "");
    EXPECT_EQ(settings->getDefaultPreset("PARAMS"), "");
    EXPECT_EQ(settings->getFrozenStates({"a", "b"}).size(), 0);
    EXPECT_EQ(settings->getValue("someOtherKey", "fallback"), "fallback");
}

TEST_F(PluginSettingsTest, aChangeIsWrittenShortlyAfterwardsInJucesXmlFormat)
{
    const auto settings = open();
    settings->setLanguage("fr");
    settings->setXmlValue(Keys::frozen, juce::XmlElement("FROZEN"));
    EXPECT_FALSE(file.existsAsFile()) << "written at once";

    ASSERT_TRUE(quorin::test::pumpUntil([this] { return file.existsAsFile(); }));
    const auto xml = fileXml();
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "PROPERTIES");
    const auto* language = xml->getChildByAttribute("name", "language");
    ASSERT_NE(language, nullptr);
    EXPECT_EQ(language->getTagName(), "VALUE");
    EXPECT_EQ(language->getStringAttribute("val"), "fr");
    const auto* frozen = xml->getChildByAttribute("name", "frozen");
    ASSERT_NE(frozen, nullptr);
    ASSERT_NE(frozen->getChildByName("FROZEN"), nullptr) << "XML values are stored as child elements";
}

TEST_F(PluginSettingsTest, keysAreCaseSensitive)
{
    {
        const auto settings = open();
        settings->setValue("Language", "fr");
    }
    const auto settings = open();
    EXPECT_EQ(settings->getValue("Language"), "fr");
    EXPECT_EQ(settings->getLanguage(), "");
}

TEST_F(PluginSettingsTest, recentAndDefaultPresetsKeepTheOrderOfTheirLastWrites)
{
    const auto settings = open();
    settings->setRecentFiles("PARAMS", "/a.bvpreset\n/b.bvpreset");
    settings->setDefaultPreset("PARAMS", juce::File("/presets/Warm.bvpreset"));
    settings->setRecentFiles("MIDIMAPPING", "/m.bvpreset");

    auto xml = settings->getXmlValue("PARAMS");
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->toString(juce::XmlElement::TextFormat().singleLine().withoutHeader()),
              "<PARAMS><RECENT recentFiles=\"/a.bvpreset&#10;/b.bvpreset\"/>"
              "<DEFAULT defaultPreset=\"/presets/Warm.bvpreset\"/></PARAMS>");

    settings->setRecentFiles("PARAMS", "/c.bvpreset");
    xml = settings->getXmlValue("PARAMS");
    ASSERT_EQ(xml->getNumChildElements(), 2);
    EXPECT_EQ(xml->getChildElement(0)->getTagName(), "DEFAULT");
    EXPECT_EQ(xml->getChildElement(1)->getTagName(), "RECENT");

    EXPECT_EQ(settings->getRecentFiles("PARAMS"), "/c.bvpreset");
    EXPECT_EQ(settings->getDefaultPreset("PARAMS"), "/presets/Warm.bvpreset");
    EXPECT_EQ(settings->getRecentFiles("MIDIMAPPING"), "/m.bvpreset");
    EXPECT_EQ(settings->getDefaultPreset("MIDIMAPPING"), "");
}

TEST_F(PluginSettingsTest, presetValuesReadChildrenIgnoringCaseAndReplaceWhatDoesNotParse)
{
    const auto settings = open();
    settings->setValue("PARAMS", "<Other><recent recentFiles=\"/x\"/></Other>");
    EXPECT_EQ(settings->getRecentFiles("PARAMS"), "/x");
    settings->setDefaultPreset("PARAMS", juce::File("/d"));
    EXPECT_EQ(settings->getXmlValue("PARAMS")->getTagName(), "Other") << "the stored root is kept";
    settings->setRecentFiles("PARAMS", "/y");
    EXPECT_EQ(settings->getRecentFiles("PARAMS"), "/y") << "the child spelt otherwise is replaced too";
    EXPECT_EQ(settings->getXmlValue("PARAMS")->getNumChildElements(), 2);

    settings->setValue("PARAMS", "not xml");
    EXPECT_EQ(settings->getRecentFiles("PARAMS"), "");
    settings->setDefaultPreset("PARAMS", juce::File("/d"));
    EXPECT_EQ(settings->getXmlValue("PARAMS")->toString(
                  juce::XmlElement::TextFormat().singleLine().withoutHeader()),
              "<PARAMS><DEFAULT defaultPreset=\"/d\"/></PARAMS>");
}

TEST_F(PluginSettingsTest, frozenStatesAreStoredLastParameterFirst)
{
    const auto settings = open();
    const juce::StringArray ids{"dryWet", "feedback", "bypass"};
    settings->setValue(Keys::frozen, "<FROZEN><states dryWet=\"0\"/></FROZEN>"); // replaced below
    settings->storeFrozenStates(ids, [](const juce::String& id) { return id == "dryWet"; });

    EXPECT_EQ(settings->getValue(Keys::frozen),
              "<FROZEN><STATES bypass=\"0\" feedback=\"0\" dryWet=\"1\"/></FROZEN>");
    const auto states = settings->getFrozenStates(ids);
    EXPECT_EQ(states["dryWet"], "1");
    EXPECT_EQ(states["DRYWET"], "1") << "keys ignore case";
    EXPECT_EQ(states["feedback"], "0");
    EXPECT_EQ(states.size(), 3);
}

// Two holders stand for two plug-in instances sharing the file.
TEST_F(PluginSettingsTest, instancesKeepEachOthersChanges)
{
    {
        const auto seed = open();
        seed->setValue("shared", "old");
        seed->setValue("removed", "yes");
    }
    auto first = open();
    auto second = open();

    second->setValue("shared", "new");
    second->setValue(Keys::hideTapTempo, "1");
    second.reset(); // saved when deleted

    first->setLanguage("es");
    first->getProperties().removeValue("removed");
    ASSERT_TRUE(
        quorin::test::pumpUntil([this] { return fileXml()->getChildByAttribute("name", "language"); }));
    EXPECT_EQ(first->getValue("shared"), "new") << "a save also brings in the others' changes";
    first.reset();

    const auto reopened = open();
    EXPECT_EQ(reopened->getValue("shared"), "new");
    EXPECT_EQ(reopened->getValue(Keys::hideTapTempo), "1");
    EXPECT_EQ(reopened->getLanguage(), "es");
    EXPECT_FALSE(reopened->getProperties().containsKey("removed"));
}

// An instance opened before another one set the default preset saves its recent files later: the
// default preset stays, and so does each instance's own change of either.
TEST_F(PluginSettingsTest, anInstancesRecentFilesLeaveTheDefaultPresetAnotherOneSet)
{
    const auto preset = file.getSiblingFile("Default.bvpreset");
    auto older = open();
    {
        const auto newer = open();
        newer->setDefaultPreset("PARAMS", preset);
    } // saved when deleted
    older->setRecentFiles("PARAMS", "/a/b.bvpreset");
    older.reset();

    auto reopened = open();
    EXPECT_EQ(reopened->getDefaultPreset("PARAMS"), preset.getFullPathName());
    EXPECT_EQ(reopened->getRecentFiles("PARAMS"), "/a/b.bvpreset");

    // A default preset changed here goes over the file's; one removed here goes.
    reopened->setDefaultPreset("PARAMS", preset.getSiblingFile("Other.bvpreset"));
    reopened.reset();
    EXPECT_EQ(open()->getDefaultPreset("PARAMS"), preset.getSiblingFile("Other.bvpreset").getFullPathName());
}

// An instance that read a default preset saves its recent files after the default preset went from
// the file, whichever way it went and however the instance writes: it does not come back, nor does
// any other value the file no longer holds.
TEST_F(PluginSettingsTest, anInstancesRecentFilesBringBackNoDefaultPresetRemovedMeanwhile)
{
    const auto preset = file.getSiblingFile("Default.bvpreset");
    juce::String key, olderCopy;
    const struct
    {
        const char* what;
        std::function<void()> remove;
        bool othersStay;
    } ways[] = {
        {"the file deleted", [&] { ASSERT_TRUE(file.deleteFile()); }, false},
        {"the value removed by another instance", [&] { open()->getProperties().removeValue(key); }, true},
        {"a copy of the file from before put back", [&] { ASSERT_TRUE(file.replaceWithText(olderCopy)); },
         true},
    };
    enum class Write
    {
        onClosing,
        bySave,
        handedOverAtCloseWhileLocked
    };
    for (const auto* manager : {"PARAMS", "MIDIMAPPING"})
        for (const auto& way : ways)
            for (const auto write : {Write::onClosing, Write::bySave, Write::handedOverAtCloseWhileLocked})
            {
                SCOPED_TRACE(juce::String(manager) + ", " + way.what + ", write " + juce::String((int)write));
                key = manager;
                file.deleteFile();
                open()->setLanguage("fr");
                olderCopy = file.loadFileAsString();
                open()->setDefaultPreset(key, preset);
                auto older = open();
                ASSERT_EQ(older->getDefaultPreset(key), preset.getFullPathName());
                way.remove();
                older->setRecentFiles(key, "/a/b.bvpreset");
                if (write == Write::bySave)
                {
                    EXPECT_TRUE(older->save());
                }
                else if (write == Write::handedOverAtCloseWhileLocked)
                {
                    // The user's other process holds the lock as the instance closes.
                    const auto lock =
                        file.getSiblingFile(PluginSettings::getLockFileName(file.getFileName()));
                    const int held =
                        ::open(lock.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
                    ASSERT_GE(held, 0);
                    ASSERT_EQ(::flock(held, LOCK_EX), 0);
                    auto staying = open();
                    older.reset();
                    ::close(held);
                    staying.reset(); // the last holder waits for the save handed over
                }
                older.reset();

                const auto reopened = open();
                EXPECT_EQ(reopened->getDefaultPreset(key), "");
                EXPECT_EQ(reopened->getRecentFiles(key), "/a/b.bvpreset");
                EXPECT_EQ(reopened->getLanguage(), way.othersStay ? "fr" : "");
            }
}

// What a save writes of a value changed here, by what was read, what the file holds by then (put
// there by another instance, an older copy or the user) and what is set here. Only a root without
// attributes whose elements have tags of their own merges per element; whatever the file holds
// that is not such a value counts as holding none of its elements.
TEST_F(PluginSettingsTest, aValueChangedHereMergesPerElementOnlyWhereItHoldsElements)
{
    const auto fileHolding = [this](const juce::String& value)
    {
        const auto entry = value.isEmpty()             ? juce::String()
                           : value.startsWithChar('<') ? "<VALUE name=\"v\">" + value + "</VALUE>"
                                                       : "<VALUE name=\"v\" val=\"" + value + "\"/>";
        ASSERT_TRUE(file.replaceWithText("<PROPERTIES>" + entry + "</PROPERTIES>"));
    };
    const struct
    {
        const char* what;
        const char *read, *inFile, *here, *written;
    } cases[] = {
        {"a new root with attributes is taken whole", "", "", "<X a=\"1\"><C/></X>", "<X a=\"1\"><C/></X>"},
        {"a root's attribute changed here is written", "<X a=\"1\"/>", "<X a=\"1\"/>", "<X a=\"2\"/>",
         "<X a=\"2\"/>"},
        {"a list of like elements is taken whole", "<L><I n=\"1\"/><I n=\"2\"/></L>",
         "<L><I n=\"1\"/><I n=\"2\"/><I n=\"3\"/></L>", "<L><I n=\"1\"/></L>", "<L><I n=\"1\"/></L>"},
        {"an element removed here goes, another's change of the other stays",
         "<P><RECENT f=\"a\"/><DEFAULT f=\"d\"/></P>", "<P><RECENT f=\"b\"/><DEFAULT f=\"d\"/></P>",
         "<P><RECENT f=\"a\"/></P>", "<P><RECENT f=\"b\"/></P>"},
        {"the value gone from a file that was read with like tags",
         "<P><DEFAULT f=\"d\"/><RECENT f=\"a\"/><recent f=\"b\"/></P>", "",
         "<P><DEFAULT f=\"d\"/><RECENT f=\"c\"/></P>", "<P><RECENT f=\"c\"/></P>"},
        {"the file holding the value as text", "<P><DEFAULT f=\"d\"/></P>", "text",
         "<P><DEFAULT f=\"d\"/><RECENT f=\"r\"/></P>", "<P><RECENT f=\"r\"/></P>"},
        {"the file holding the value under another root", "<P><DEFAULT f=\"d\"/></P>",
         "<Other><DEFAULT f=\"e\"/></Other>", "<P><DEFAULT f=\"d\"/><RECENT f=\"r\"/></P>",
         "<Other><DEFAULT f=\"e\"/><RECENT f=\"r\"/></Other>"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        fileHolding(c.read);
        auto settings = open();
        fileHolding(c.inFile);
        settings->setValue("v", c.here);
        EXPECT_TRUE(settings->save());
        EXPECT_EQ(settings->getValue("v"), c.written) << "as the instance has it after";
        settings.reset();
        EXPECT_EQ(open()->getValue("v"), c.written);
    }
}

TEST_F(PluginSettingsTest, anUnreadableFileGivesDefaultsAndIsReplacedByTheChanges)
{
    ASSERT_TRUE(file.create());
    ASSERT_TRUE(file.replaceWithText("<PROPERTIES><VALUE name="));
    {
        const auto settings = open();
        EXPECT_EQ(settings->getValue(Keys::defaultTheme), "1");
        settings->setValue(Keys::defaultTheme, "0");
        EXPECT_TRUE(settings->save());
    }
    EXPECT_EQ(open()->getValue(Keys::defaultTheme), "0");
}
// A settings file kept with the user's dotfiles: the link stays, the file it leads to takes the
// change and keeps its group and mode.
TEST_F(PluginSettingsTest, aLinkedFileIsWrittenThroughItsLink)
{
    const auto dotfiles = quorin::test::testHome().getChildFile("dotfiles");
    dotfiles.createDirectory();
    const auto shared = dotfiles.getChildFile(file.getFileName());
    ASSERT_TRUE(shared.replaceWithText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES/>\n"));
    const bool root = ::geteuid() == 0;
    if (root)
    {
        ASSERT_EQ(::chown(shared.getFullPathName().toRawUTF8(), (uid_t)-1, 4), 0);
    }
    ASSERT_EQ(::chmod(shared.getFullPathName().toRawUTF8(), 0640), 0);
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    ASSERT_EQ(::symlink(shared.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()), 0);

    {
        const auto settings = open();
        settings->setValue(Keys::language, "fr");
        settings->setRecentFiles("PARAMS", juce::CharPointer_UTF8("/presets/\xe6\x97\xa5.bvpreset"));
        ASSERT_TRUE(settings->save());
    }
    EXPECT_TRUE(file.isSymbolicLink());
    EXPECT_EQ(file.getLinkedTarget(), shared);
    EXPECT_EQ(open()->getLanguage(), "fr");
    EXPECT_TRUE(shared.loadFileAsString().contains("fr"));
    struct stat status;
    ASSERT_EQ(::stat(shared.getFullPathName().toRawUTF8(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    if (root)
    {
        EXPECT_EQ(status.st_gid, 4u);
    }
    EXPECT_EQ(open()->getRecentFiles("PARAMS"),
              juce::String(juce::CharPointer_UTF8("/presets/\xe6\x97\xa5.bvpreset")));
    file.deleteFile();
}

// The settings file linked, by the user, to a file in a dotfiles folder that is not made yet (as
// stow does before the first save): the changes are written there, the link stays, and the lock
// goes beside the file the link leads to.
TEST_F(PluginSettingsTest, aSaveThroughTheUsersOwnLinkToAFileNotMadeYetMakesIt)
{
    const auto dotfiles = quorin::test::testHome().getChildFile("dotfiles-new");
    dotfiles.deleteRecursively();
    ASSERT_TRUE(dotfiles.createDirectory());
    const auto target = dotfiles.getChildFile("sorvel.settings");
    ASSERT_EQ(::symlink(target.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()), 0);

    auto settings = open();
    settings->setLanguage("pt");
    settings->setValue(Keys::defaultTheme, "0");
    EXPECT_TRUE(settings->save());
    EXPECT_FALSE(settings->takeSaveFailure().has_value());
    EXPECT_TRUE(file.isSymbolicLink());
    EXPECT_TRUE(target.existsAsFile());
    EXPECT_TRUE(dotfiles.getChildFile(PluginSettings::getLockFileName("sorvel.settings")).existsAsFile());
    settings.reset();
    EXPECT_EQ(open()->getLanguage(), "pt");
    EXPECT_EQ(open()->getValue(Keys::defaultTheme), "0");
    file.deleteFile();
}

// A save that cannot be made (here the link leads into a folder that is gone) keeps the changes
// pending and tells where and why, once: the same failure again is not told twice, a save that
// works clears it, and a new failure is told again.
TEST_F(PluginSettingsTest, aFailedSaveIsToldOnceWithTheFileAndTheReason)
{
    const auto gone = quorin::test::testHome().getChildFile("unplugged/sorvel.settings");
    gone.getParentDirectory().deleteRecursively();
    ASSERT_EQ(::symlink(gone.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()), 0);

    auto settings = open();
    settings->setLanguage("es");
    EXPECT_FALSE(settings->save());
    const auto failure = settings->takeSaveFailure();
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->file, file);
    EXPECT_TRUE(failure->reason.contains(gone.getParentDirectory().getFullPathName())) << failure->reason;
    EXPECT_FALSE(settings->takeSaveFailure().has_value()) << "told once";
    settings->setLanguage("fr");
    EXPECT_FALSE(settings->save());
    EXPECT_FALSE(settings->takeSaveFailure().has_value()) << "the same failure is not told again";

    ASSERT_TRUE(gone.getParentDirectory().createDirectory());
    EXPECT_TRUE(settings->save());
    EXPECT_FALSE(settings->takeSaveFailure().has_value());
    EXPECT_EQ(open()->getLanguage(), "fr");

    ASSERT_TRUE(gone.getParentDirectory().deleteRecursively());
    settings->setLanguage("en");
    EXPECT_FALSE(settings->save());
    EXPECT_TRUE(settings->takeSaveFailure().has_value()) << "failing again after a save that worked";
    settings.reset();
    file.deleteFile();
}

// A value of 10,000 characters on a 64 KiB file system with 8 KiB left: the save fails, the old file
// stays whole, and the change is written with the next change once there is room.
TEST(PluginSettingsOnFullDisk, keepsTheOldFileAndWritesTheChangeWithTheNextOne)
{
    quorin::test::SmallFileSystem disk(quorin::test::testHome().getChildFile("small-settings-disk"), 64);
    if (!disk.ready())
        GTEST_SKIP() << "no small file system: " << disk.whyNot();
    // The settings file's folder comes from the environment when the settings are opened.
    const auto openOnDisk = [&disk]
    {
        const juce::String configHome(std::getenv("XDG_CONFIG_HOME"));
        ::setenv("XDG_CONFIG_HOME", disk.root().getFullPathName().toRawUTF8(), 1);
        auto opened = std::make_unique<PluginSettings>(PluginSettings::createOptions("Brenvo", "sorvel"));
        ::setenv("XDG_CONFIG_HOME", configHome.toRawUTF8(), 1);
        return opened;
    };
    auto settings = openOnDisk();
    const auto file = settings->getFile();
    ASSERT_TRUE(file.isAChildOf(disk.root()));

    settings->setLanguage("fr");
    ASSERT_TRUE(settings->save());
    juce::MemoryBlock good;
    ASSERT_TRUE(file.loadFileAsData(good));

    ASSERT_TRUE(disk.leaveFree(8192));
    const auto big = juce::String::repeatedString("x", 10000);
    settings->setValue("big", big);
    EXPECT_FALSE(settings->save());
    // The failed save is not tried again until the next change: the save timer would have fired by
    // the time a timer of its delay started now has, had the failure started it again.
    ASSERT_TRUE(quorin::test::runUntilTimersUpToPeriodHaveFired(
        PluginSettings::createOptions("Brenvo", "sorvel").millisecondsBeforeSaving));
    juce::MemoryBlock after;
    ASSERT_TRUE(file.loadFileAsData(after));
    EXPECT_EQ(after.getSize(), good.getSize());
    EXPECT_TRUE(after == good);
    EXPECT_EQ(file.getParentDirectory().getNumberOfChildFiles(juce::File::findFiles, "*.part"), 0);

    disk.makeRoom();
    settings->setValue(Keys::hideTapTempo, "1");
    EXPECT_TRUE(quorin::test::pumpUntil(
        [&]
        {
            const auto xml = juce::parseXML(file);
            return xml != nullptr && xml->getChildByAttribute("name", "big") != nullptr;
        }));
    settings.reset();
    const auto reopened = openOnDisk();
    EXPECT_EQ(reopened->getValue("big"), big);
    EXPECT_EQ(reopened->getValue(Keys::hideTapTempo), "1");
    EXPECT_EQ(reopened->getLanguage(), "fr");
}

// Instances of the user's processes take turns through a lock file in the user's own settings
// folder; a lock that cannot be taken stops the save instead of being taken as held.
TEST_F(PluginSettingsTest, theLockBetweenProcessesIsTheUsersOwnAndOneNotTakenStopsTheSave)
{
    auto settings = open();
    settings->setLanguage("pt");
    ASSERT_TRUE(settings->save());
    const auto lockFile = file.getSiblingFile(PluginSettings::getLockFileName(file.getFileName()));
    ASSERT_TRUE(lockFile.existsAsFile());
    const auto saved = file.loadFileAsString();

    // Held by another process (another open description of the file takes the same turn).
    const int held = ::open(lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    settings->setLanguage("es");
    EXPECT_FALSE(settings->save());
    EXPECT_EQ(file.loadFileAsString(), saved);
    const auto heldFailure = settings->takeSaveFailure();
    ASSERT_TRUE(heldFailure.has_value());
    EXPECT_TRUE(heldFailure->reason.contains("keeps the settings file locked: " + lockFile.getFullPathName()))
        << heldFailure->reason;
    ::close(held);
    EXPECT_TRUE(settings->save());
    EXPECT_EQ(open()->getLanguage(), "es");

    // A lock file that cannot be opened is no lock either.
    ASSERT_TRUE(lockFile.deleteFile());
    ASSERT_TRUE(lockFile.createDirectory());
    settings->setLanguage("fr");
    EXPECT_FALSE(settings->save());
    EXPECT_EQ(open()->getLanguage(), "es");
    const auto unopened = settings->takeSaveFailure();
    ASSERT_TRUE(unopened.has_value());
    EXPECT_TRUE(unopened->reason.contains("lock cannot be made: " + lockFile.getFullPathName()))
        << unopened->reason;
    ASSERT_TRUE(lockFile.deleteRecursively());
    EXPECT_TRUE(settings->save());
    EXPECT_EQ(open()->getLanguage(), "fr");
}

// The settings file may be a link to a file the user shares: it is read by the bounded reader,
// never by JUCE's parser, and a file that does not read gives defaults at once.

// The most a holder writes: every key the product writes, ten recent presets and a default preset of
// the longest path a file name can have (in a script of three bytes a character) for each preset
// manager, frozen flags of many parameters. It reads back whole.
TEST_F(PluginSettingsTest, theLargestFileTheProductWritesReadsBackWhole)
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
              Keys::hideTapTempo, Keys::syncTimesStyle, quorin::UpdateChecker::lastFailedCheckSetting})
            settings->setValue(key, juce::String(key) + "\x01 <&> \"'");
        for (const auto* key : {"PARAMS", "MIDIMAPPING"})
        {
            settings->setRecentFiles(key, recent.joinIntoString("\n"));
            settings->setDefaultPreset(key, juce::File(longPath(99)));
        }
        settings->storeFrozenStates(parameterIds, [](const juce::String& id) { return id.endsWith("7"); });
        ASSERT_TRUE(settings->save());
    }

    const auto reopened = open();
    EXPECT_EQ(reopened->getValue(Keys::syncTimesStyle), juce::String(Keys::syncTimesStyle) + "\x01 <&> \"'");
    EXPECT_EQ(reopened->getValue(quorin::UpdateChecker::lastFailedCheckSetting),
              juce::String(quorin::UpdateChecker::lastFailedCheckSetting) + "\x01 <&> \"'");
    EXPECT_EQ(reopened->getRecentFiles("MIDIMAPPING"), recent.joinIntoString("\n"));
    EXPECT_EQ(reopened->getDefaultPreset("MIDIMAPPING"), longPath(99));
    const auto frozen = reopened->getFrozenStates(parameterIds);
    EXPECT_EQ(frozen.size(), 512);
    EXPECT_EQ(frozen["param17"], "1");
    EXPECT_EQ(frozen["param18"], "0");
}

// A file as full as the reader takes (its root and 63 values) that gains a key would be written
// over the reader's bound, and the next start would read nothing. The value the product does not use
// that comes last goes instead, with a notice naming it; the user's change is saved, start after
// start, and a change of a key the file holds drops nothing.
TEST_F(PluginSettingsTest, aFileAsFullAsTheReaderTakesDropsAForeignKeyWhenTheProductAddsOne)
{
    constexpr int keys = quorin::SafeXml::maxElements - 1;
    {
        const auto settings = open();
        for (int i = 0; i < keys; ++i)
            settings->setValue("key" + juce::String(i), juce::String(i));
        ASSERT_TRUE(settings->save());
        EXPECT_FALSE(settings->takeSaveFailure().has_value());
    }
    for (int start = 1; start <= 2; ++start)
    {
        SCOPED_TRACE(start);
        const auto settings = open();
        EXPECT_EQ(settings->getProperties().getAllProperties().size(), keys);
        // What an instance writes when it is made.
        settings->setLanguage(start == 1 ? "fr" : "de");
        EXPECT_TRUE(settings->save());
        const auto notice = settings->takeSaveFailure();
        EXPECT_EQ(notice.has_value(), start == 1);
        if (notice.has_value())
        {
            EXPECT_TRUE(notice->reason.endsWith(": key62")) << notice->reason;
        }
    }
    {
        const auto settings = open();
        EXPECT_EQ(settings->getLanguage(), "de");
        settings->setValue("key61", "changed");
        EXPECT_TRUE(settings->save());
        EXPECT_FALSE(settings->takeSaveFailure().has_value());
    }
    const auto reopened = open();
    EXPECT_EQ(reopened->getProperties().getAllProperties().size(), keys);
    EXPECT_EQ(reopened->getValue("key0"), "0");
    EXPECT_EQ(reopened->getValue("key61"), "changed");
    EXPECT_EQ(reopened->getValue("key62"), "");
}

// Files earlier versions wrote through JUCE's own properties file read as they did.
TEST_F(PluginSettingsTest, aFileWrittenByJucesPropertiesFileReadsAsItDid)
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
TEST_F(PluginSettingsTest, aFileTheReaderRefusesGivesDefaultsAndIsReplacedByTheNextSave)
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
TEST_F(PluginSettingsTest, aFifoInTheFilesPlaceIsNotWaitedOn)
{
    ASSERT_EQ(::mkfifo(file.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_EQ(open()->getValue(Keys::hideTapTempo), "0");
    EXPECT_TRUE(file.deleteFile());
}
} // namespace
