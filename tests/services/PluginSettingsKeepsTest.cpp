#include "framework/core/SafeXml.h"
#include "framework/services/PluginSettings.h"

#include "tests/services/SettingsFileFixture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <memory>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// Nothing the user had in the settings file is replaced or dropped without a word: a file the
// reader refuses, values that only fit once others go, a change made just before an instance
// closes, a folder the product makes under a permissive umask.
namespace
{
using quorin::PluginSettings;
using Keys = PluginSettings::Keys;

class SettingsKeepWhatTheUserHad : public quorin::test::SettingsFileFixture
{
protected:
    void SetUp() override
    {
        SettingsFileFixture::SetUp();
        options.millisecondsBeforeSaving = -1; // saved by save() and when a holder closes
    }

    /** What an instance writes as it starts: the language, where none is stored. */
    std::unique_ptr<PluginSettings> start() const
    {
        auto settings = open();
        if (settings->getLanguage().isEmpty())
            settings->setLanguage("en");
        return settings;
    }

    juce::File lockFile() const
    {
        return file.getSiblingFile(PluginSettings::getLockFileName(file.getFileName()));
    }
};

/** The user's own values, as a file holds them. */
const juce::String usersValues = "  <VALUE name=\"language\" val=\"fr\"/>\n"
                                 "  <VALUE name=\"defaultWidth\" val=\"1200\"/>\n"
                                 "  <VALUE name=\"defaultTheme\" val=\"0\"/>\n"
                                 "  <VALUE name=\"PARAMS\"><PARAMS><RECENT recentFiles=\"/p/Warm.bvpreset\"/>"
                                 "</PARAMS></VALUE>\n";

juce::String document(const juce::String& values)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n" + usersValues + values +
           "</PROPERTIES>\n";
}

/** A value stored as text that the writer turns into an element holding `count` attribute names of
    its own (in children of at most 700 attributes each): read as one attribute, written as many. */
juce::String textThatGrowsNames(const juce::String& name, const juce::String& prefix, int count)
{
    juce::String xml = "&lt;" + name + "&gt;";
    for (int child = 0; child * 700 < count; ++child)
    {
        xml << "&lt;" << prefix << "c" << child;
        for (int i = child * 700; i < juce::jmin(count, (child + 1) * 700); ++i)
            xml << " " << prefix << i << "=&quot;&quot;";
        xml << "/&gt;";
    }
    return "  <VALUE name=\"" + name + "\" val=\"" + xml + "&lt;/" + name + "&gt;\"/>\n";
}

// Each kind of file the reader refuses, and a file that reads but would pass the reader's 4,096
// distinct names once written: an instance start and a save keep every value of the user's, or
// keep the file, byte for byte, beside itself before anything is written in its place, and say so
// once. The next start reads what was written and keeps the kept file as it is.
TEST_F(SettingsKeepWhatTheUserHad, aRefusedOrOverfullFileIsKeptOrKeepsTheUsersValues)
{
    const struct
    {
        const char* what;
        std::function<void()> write;
        bool refused;
    } cases[] = {
        {"64 values, written by JUCE's own properties file",
         [&]
         {
             auto juceOptions = options;
             juce::PropertiesFile written(file, juceOptions);
             written.setValue(Keys::language, "fr");
             written.setValue(Keys::defaultWidth, "1200");
             for (int i = 0; i < 62; ++i)
                 written.setValue("other" + juce::String(i), juce::String(i));
             ASSERT_TRUE(written.save());
         },
         true},
        {"a value holding a byte that is not UTF-8 (a Latin-1 editor)",
         [&]
         {
             auto latin1 = document("  <VALUE name=\"note\" val=\"cafe\"/>\n").toStdString();
             latin1[latin1.find("cafe") + 3] = '\xe9'; // one byte, where UTF-8 takes two
             ASSERT_TRUE(file.replaceWithData(latin1.data(), latin1.size()));
         },
         true},
        {"a file over 4 MB",
         [&]
         {
             const auto big =
                 juce::String::repeatedString("x", (int)quorin::SafeXml::maxDocumentBytes + 200000);
             ASSERT_TRUE(file.replaceWithText(document("  <VALUE name=\"big\" val=\"" + big + "\"/>\n"),
                                              false, false, "\n"));
         },
         true},
        {"two values that together pass 4,096 distinct names once written",
         [&]
         {
             ASSERT_TRUE(file.replaceWithText(
                 document(textThatGrowsNames("first", "a", 2100) + textThatGrowsNames("second", "b", 2100)),
                 false, false, "\n"));
         },
         false},
    };

    const auto kept = file.getSiblingFile(PluginSettings::getRefusedFileName(file.getFileName()));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        kept.deleteFile();
        file.deleteFile();
        c.write();
        ASSERT_EQ(::chmod(file.getFullPathName().toRawUTF8(), 0640), 0);
        juce::MemoryBlock before;
        ASSERT_TRUE(file.loadFileAsData(before));

        {
            const auto settings = start();
            settings->setValue(Keys::hideTapTempo, "1");
            EXPECT_TRUE(settings->save());
            const auto notice = settings->takeSaveFailure();
            ASSERT_TRUE(notice.has_value());
            EXPECT_TRUE(notice->saved);
            EXPECT_FALSE(settings->takeSaveFailure().has_value()) << "said once";
            if (c.refused)
            {
                EXPECT_TRUE(notice->reason.contains(kept.getFullPathName())) << notice->reason;
                juce::MemoryBlock keptBytes;
                ASSERT_TRUE(kept.loadFileAsData(keptBytes));
                EXPECT_TRUE(keptBytes == before) << "kept byte for byte";
            }
            else
            {
                EXPECT_FALSE(kept.exists());
                EXPECT_TRUE(notice->reason.endsWith("readable: second")) << notice->reason;
                EXPECT_FALSE(notice->reason.contains("language")) << notice->reason;
            }
        }
        struct stat status;
        ASSERT_EQ(::stat(file.getFullPathName().toRawUTF8(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0640u) << "the user's file keeps its mode";

        const auto reopened = open();
        EXPECT_EQ(reopened->getValue(Keys::hideTapTempo), "1");
        if (c.refused)
        {
            EXPECT_EQ(reopened->getLanguage(), "en");
        }
        else
        {
            EXPECT_EQ(reopened->getLanguage(), "fr");
            EXPECT_EQ(reopened->getValue(Keys::defaultWidth), "1200");
            EXPECT_EQ(reopened->getValue(Keys::defaultTheme), "0");
            EXPECT_EQ(reopened->getRecentFiles("PARAMS"), "/p/Warm.bvpreset");
            EXPECT_TRUE(reopened->getValue("first", {}).startsWith("<first>"));
            EXPECT_FALSE(reopened->getProperties().containsKey("second"));
        }
        reopened->setValue(Keys::defaultHeight, "700");
        EXPECT_TRUE(reopened->save());
        EXPECT_FALSE(reopened->takeSaveFailure().has_value());
        if (c.refused)
        {
            juce::MemoryBlock keptBytes;
            ASSERT_TRUE(kept.loadFileAsData(keptBytes));
            EXPECT_TRUE(keptBytes == before) << "a later save leaves the kept file";

            // An instance a host makes only to scan its plug-ins keeps the file aside and closes
            // with no editor: the next instance's editor says so, once.
            c.write();
            start().reset();
            EXPECT_TRUE(kept.existsAsFile());
            {
                const auto next = open();
                const auto notice = next->takeSaveFailure();
                ASSERT_TRUE(notice.has_value());
                EXPECT_TRUE(notice->saved);
                EXPECT_TRUE(notice->reason.contains(kept.getFullPathName())) << notice->reason;
                EXPECT_FALSE(next->takeSaveFailure().has_value());
            }
            EXPECT_FALSE(open()->takeSaveFailure().has_value()) << "said once";
        }
    }
}

/** Another process's hold on a lock file: flock locks belong to an open file description, so a
    second open of the file in this process takes turns with the product's as another process does. */
struct HeldLock
{
    explicit HeldLock(const juce::File& lock)
        : fd(::open(lock.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::flock(fd, LOCK_EX), 0);
    }
    ~HeldLock() { release(); }
    void release()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    int fd;
};

/** The opens of a file from now on, counted from the kernel's notices (inotify): each try of a save
    for the lock opens the lock file once, so they show how far the saves have got. */
class OpensOfAFile
{
public:
    explicit OpensOfAFile(const juce::File& file) : fd(::inotify_init1(IN_CLOEXEC))
    {
        EXPECT_GE(fd, 0);
        EXPECT_GE(::inotify_add_watch(fd, file.getFullPathName().toRawUTF8(), IN_OPEN), 0);
    }
    ~OpensOfAFile() { ::close(fd); }
    OpensOfAFile(const OpensOfAFile&) = delete;
    OpensOfAFile& operator=(const OpensOfAFile&) = delete;

    /** Waits until the file has been opened that many times; false only past the hang bound. */
    bool waitFor(int count)
    {
        while (opens < count)
        {
            pollfd ready{fd, POLLIN, 0};
            if (::poll(&ready, 1, quorin::test::onScreenEventMs) <= 0)
                return false;
            alignas(inotify_event) char notices[4096];
            const auto read = ::read(fd, notices, sizeof(notices));
            if (read <= 0)
                return false;
            for (ssize_t at = 0; at < read;)
            {
                const auto* notice = reinterpret_cast<const inotify_event*>(notices + at);
                if ((notice->mask & IN_OPEN) != 0)
                    ++opens;
                at += (ssize_t)(sizeof(inotify_event) + notice->len);
            }
        }
        return true;
    }

private:
    int fd;
    int opens = 0;
};

// A change made just before an instance closes is in the file afterwards: while the user's other
// process holds the lock past the wait of a save on the host's thread (until the save handed over
// has met the lock too), whether another instance stays open or the closing one is the last, and
// while lock files of another member of a shared settings folder stand (held, at the old shared
// name and at the member's own).
TEST_F(SettingsKeepWhatTheUserHad, aChangeMadeJustBeforeClosingIsSavedWhateverLockStands)
{
    const bool root = ::geteuid() == 0;
    const uid_t member = 12345;
    enum class Lock
    {
        usersOtherProcessWithAnotherInstanceOpen,
        usersOtherProcessClosingTheLast,
        membersLockFiles
    };
    for (const auto lock : {Lock::usersOtherProcessWithAnotherInstanceOpen,
                            Lock::usersOtherProcessClosingTheLast, Lock::membersLockFiles})
    {
        SCOPED_TRACE((int)lock);
        file.deleteFile();
        {
            const auto seed = open();
            seed->setValue(Keys::defaultTheme, "0");
            ASSERT_TRUE(seed->save());
        }
        auto closing = open();
        auto staying = lock == Lock::usersOtherProcessWithAnotherInstanceOpen ? open() : nullptr;
        closing->setLanguage("pt");

        if (lock == Lock::membersLockFiles)
        {
            // As root, owned by another user; otherwise files this user cannot open or that are not at
            // its own name stand for them.
            std::vector<std::unique_ptr<HeldLock>> held;
            const juce::File lockFiles[] = {
                file.getSiblingFile(file.getFileName() + ".lock"),
                file.getSiblingFile(file.getFileName() + "." + juce::String((int)member) + ".lock")};
            for (const auto& lockFile : lockFiles)
            {
                held.push_back(std::make_unique<HeldLock>(lockFile));
                if (root)
                {
                    EXPECT_EQ(::chown(lockFile.getFullPathName().toRawUTF8(), member, member), 0);
                }
                else
                {
                    EXPECT_EQ(::chmod(lockFile.getFullPathName().toRawUTF8(), 0), 0);
                }
            }
            auto other = open();
            other->setValue(Keys::hideTapTempo, "1");
            EXPECT_TRUE(other->save()) << "a save on the host's thread";
            EXPECT_FALSE(other->takeSaveFailure().has_value());
            other.reset();
            closing.reset();
        }
        else
        {
            HeldLock held(lockFile());
            std::thread releaser;
            if (lock == Lock::usersOtherProcessClosingTheLast)
                releaser = std::thread(
                    [&held, opens = std::make_shared<OpensOfAFile>(lockFile())]
                    {
                        // Let go once the closing save has met the lock on the host's thread and
                        // the save it handed over has met it too.
                        EXPECT_TRUE(opens->waitFor(2));
                        held.release();
                    });
            closing.reset(); // the last holder waits for the save it handed over
            if (lock == Lock::usersOtherProcessWithAnotherInstanceOpen)
            {
                // The closing save met the lock and was handed over: this instance closed meanwhile.
                EXPECT_FALSE(file.loadFileAsString().contains("\"pt\"")) << "not while the lock is held";
                held.release();
                staying.reset(); // the last holder: waits for the save handed over
            }
            if (releaser.joinable())
                releaser.join();
        }

        const auto reopened = open();
        EXPECT_EQ(reopened->getLanguage(), "pt");
        EXPECT_EQ(reopened->getValue(Keys::defaultTheme), "0");
        if (lock == Lock::membersLockFiles)
        {
            EXPECT_EQ(reopened->getValue(Keys::hideTapTempo), "1");
        }
    }
}

// Changes reach the file in the order the user made them: a change handed over at close, while the
// user's other process held the lock, is written before a later instance's change of the same
// value, whichever save gets the lock first once it is free.
TEST_F(SettingsKeepWhatTheUserHad, aChangeHandedOverAtCloseNeverUndoesALaterOne)
{
    {
        const auto seed = open();
        seed->setLanguage("en");
        ASSERT_TRUE(seed->save());
    }
    auto closing = open();
    auto later = open();
    HeldLock held(lockFile());
    closing->setLanguage("pt");
    closing.reset(); // handed over: the lock stays held
    later->setLanguage("de");
    // The other process lets go while the later save waits for the lock on the host's thread.
    std::thread releaser(
        [&held]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            held.release();
        });
    later->save();
    releaser.join();
    later.reset(); // the last holder: any save still handed over is done
    EXPECT_EQ(open()->getLanguage(), "de");
}

// The notice of a kept file is told by one editor, whichever instances read it from the file.
TEST_F(SettingsKeepWhatTheUserHad, theNoticeOfAKeptFileIsToldOnceAcrossInstances)
{
    ASSERT_TRUE(file.replaceWithText("<PROPERTIES><VALUE", false, false, "\n"));
    start().reset(); // a host's scan: keeps the file aside, no editor
    const auto first = open();
    const auto second = open();
    const auto told = first->takeSaveFailure();
    ASSERT_TRUE(told.has_value());
    EXPECT_TRUE(told->reason.contains(PluginSettings::getRefusedFileName(file.getFileName())));
    EXPECT_FALSE(second->takeSaveFailure().has_value()) << "told once, by the first editor";
}

// Under umask 002 the folders the product makes for its settings are the user's alone, so the
// user's own link at the settings file (a dotfiles manager's) is followed there.
TEST_F(SettingsKeepWhatTheUserHad, underAPermissiveUmaskTheUsersOwnDotfilesLinkIsFollowed)
{
    auto ownOptions = PluginSettings::createOptions("BrenvoUmask", "sorvel");
    ownOptions.millisecondsBeforeSaving = -1;
    const auto settingsFile = PluginSettings::getSettingsFile(ownOptions);
    const auto makerFolder = settingsFile.getParentDirectory().getParentDirectory();
    makerFolder.deleteRecursively();
    const auto dotfiles = quorin::test::testHome().getChildFile("dotfiles-umask");
    dotfiles.deleteRecursively();
    ASSERT_TRUE(dotfiles.createDirectory());
    const auto target = dotfiles.getChildFile("sorvel.settings");

    const auto previousUmask = ::umask(002);
    {
        PluginSettings first(ownOptions);
        first.setLanguage("en");
        EXPECT_TRUE(first.save());
    }
    for (const auto& made : {makerFolder, settingsFile.getParentDirectory()})
    {
        struct stat status;
        ASSERT_EQ(::stat(made.getFullPathName().toRawUTF8(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0700u) << made.getFullPathName();
    }
    // What a dotfiles manager does: the file moves, a link of the user's takes its place.
    ASSERT_TRUE(settingsFile.moveFileTo(target));
    ASSERT_EQ(::symlink(target.getFullPathName().toRawUTF8(), settingsFile.getFullPathName().toRawUTF8()), 0);
    {
        PluginSettings second(ownOptions);
        EXPECT_EQ(second.getLanguage(), "en");
        second.setLanguage("es"); // saved as it closes
    }
    ::umask(previousUmask);

    EXPECT_TRUE(settingsFile.isSymbolicLink());
    EXPECT_EQ(PluginSettings(ownOptions).getLanguage(), "es");
    EXPECT_TRUE(target.loadFileAsString().contains("\"es\""));
    makerFolder.deleteRecursively();
}
} // namespace
