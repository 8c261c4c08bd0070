/*
 * A test that runs only as root. It builds a user's preset root and settings file beside a team
 * share, lets a simulated second member (uid 4242) change the share in one way per table entry,
 * then runs each preset or settings operation through the user's link and checks the result. Each
 * Attack's arrange callback prepares an Attempt and may return an unblock callback. Watchdog runs
 * the operation and calls that unblock callback if the operation hangs. Then the entry's check
 * runs, followed by the common checks. A tmpfs mounted by the test is the second file system used
 * for deletes across file systems. The layout is rebuilt and both trashes are cleared on every
 * iteration.
 */
#include "tests/support/LinkFolders.h"
#include "tests/support/PresetTestSupport.h"

#include "framework/core/SafeXml.h"
#include "framework/services/LinkFollowingRule.h"
#include "framework/services/Trash.h"

#include <atomic>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace quorin;
using namespace quorin::test;

namespace
{
// User id given to every entry the simulated member makes, so that its owner differs from the
// test's effective uid.
constexpr uid_t member = 4242;
// Group id that makeTeamFolder sets on every team folder.
constexpr gid_t team = 4;
// Contents of the user's 0600 private file. The checks look for "SECRET" in the shared settings
// and for a licenceKey in the holder, so any read of this file through a link would show up.
const juce::String privateText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                                 "  <VALUE name=\"licenceKey\" val=\"SECRET-1234\"/>\n</PROPERTIES>\n";

// lchown changes the owner of a symlink itself, not its target. Passing -1 leaves the group
// unchanged. On plain files and folders it behaves like chown, which is why the test also uses it
// there.
bool chownLink(const juce::File& entry, uid_t owner)
{
    return ::lchown(entry.getFullPathName().toRawUTF8(), owner, (gid_t)-1) == 0;
}

// Mode 02775 makes the folder group-writable with setgid, so entries created inside inherit the
// team group. The chain stops at the first step that fails.
bool makeTeamFolder(const juce::File& folder)
{
    return folder.createDirectory() && ::chown(folder.getFullPathName().toRawUTF8(), (uid_t)-1, team) == 0 &&
           ::chmod(folder.getFullPathName().toRawUTF8(), 02775) == 0;
}

// The link is created first and then given to owner. symlink does not check that the target
// exists.
bool link(const juce::File& target, const juce::File& at, uid_t owner)
{
    return ::symlink(target.getFullPathName().toRawUTF8(), at.getFullPathName().toRawUTF8()) == 0 &&
           chownLink(at, owner);
}

// lstat reports a link's own type rather than its target's. A missing entry gives 0, which matches
// no S_IS* test and no permission bits.
mode_t modeOf(const juce::File& file)
{
    struct stat info;
    return ::lstat(file.getFullPathName().toRawUTF8(), &info) == 0 ? info.st_mode : 0;
}

// umask can only be read by setting it. This sets a temporary 022 and restores the old mask at
// once.
mode_t currentUmask()
{
    const auto mask = ::umask(022);
    ::umask(mask);
    // Used to predict a new file's mode. For example, with a mask of 022, 0666 & ~022 = 0644.
    return mask;
}

/** Counts the files of a trash's two folders, records and items, from its top. */
juce::String trashContents(const juce::File& trash)
{
    // For example, one trashed file gives "1 items, 1 records". A trash that does not exist has no
    // children and gives "0 items, 0 records".
    return juce::String(
               trash.getChildFile("files").getNumberOfChildFiles(juce::File::findFilesAndDirectories)) +
           " items, " +
           juce::String(
               trash.getChildFile("info").getNumberOfChildFiles(juce::File::findFilesAndDirectories)) +
           " records";
}

/** Runs a call on this thread; if it has not returned long after any loaded machine would have, a
    watchdog undoes what blocks it (opens a FIFO's other end, lets a lock go) so that the test ends.
    Returns whether the call needed that: a call that waits on what another member holds. */
class Watchdog
{
public:
    // call runs on the calling thread. The watcher waits for finished, and if the time runs out
    // first it sets unblocked and calls unblock while holding the mutex. A call that never returns
    // therefore keeps run from returning until unblock frees it.
    template <typename Call>
    bool run(Call&& call, const std::function<void()>& unblock, int afterMilliseconds = onScreenEventMs)
    {
        // Both flags are guarded by lock. unblocked is read only after join, which orders that
        // read after the watcher's write.
        bool finished = false, unblocked = false;
        std::mutex lock;
        std::condition_variable changed;
        std::thread watcher(
            [&]
            {
                std::unique_lock<std::mutex> held(lock);
                // The predicate form skips spurious wakeups. It returns false only if finished is
                // still false when the time is up.
                if (!changed.wait_for(held, std::chrono::milliseconds(afterMilliseconds),
                                      [&] { return finished; }))
                {
                    unblocked = true;
                    if (unblock)
                        unblock();
                }
            });
        // The call runs outside the lock, so the watcher can time out and unblock while the call
        // is blocked.
        call();
        {
            const std::lock_guard<std::mutex> held(lock);
            // finished is set under the lock so the watcher cannot miss it between checking the
            // predicate and starting to wait.
            finished = true;
        }
        changed.notify_all();
        // The watcher captures these locals by reference, so it must be joined before they go out
        // of scope.
        watcher.join();
        return unblocked;
    }
};

// The order matters. isPresetWrite treats every enumerator up to remove as a preset write, so the
// three settings operations must stay last.
enum class Operation
{
    update,
    saveAs,
    newBank,
    rename,
    remove,
    settingsSave,
    settingsClose,
    settingsRead
};

// Gives the text used in the scoped trace. The final return is reached only by a value that is not
// one of the enumerators.
const char* nameOf(Operation operation)
{
    switch (operation)
    {
        case Operation::update:
            return "update";
        case Operation::saveAs:
            return "save as";
        case Operation::newBank:
            return "new bank";
        case Operation::rename:
            return "rename";
        case Operation::remove:
            return "delete";
        case Operation::settingsSave:
            return "settings save";
        case Operation::settingsClose:
            return "settings save as the holder closes";
        case Operation::settingsRead:
            return "settings read at creation";
    }
    return "";
}

// For example, rename counts as a preset write and settingsClose does not.
bool isPresetWrite(Operation operation)
{
    return operation <= Operation::remove;
}

// Adds to the preset fixture a user root next to a team share, plus a way for another member to
// replace an entry in that share.
class PresetWritesBesideOtherMembers : public PresetFixture
{
protected:
    /** The user's root holds the user's own bank Mine and the user's own link Team to a team share
        (root:team 2775, as the README's shared layouts), whose folder Sub holds Lead.bvpreset. The
        settings file is the user's own link into a team settings folder. A private file of the
        user's (0600) holds what must never leave it. */
    struct Layout
    {
        // The operations reach sub as root/Team/Sub through the user's link. settingsFile is the
        // link the product opens, and sharedSettings is the real file it points to.
        juce::File root, share, sub, mine, privateFile, settingsFolder, settingsFile, sharedSettings;
        juce::PropertiesFile::Options options;
    };

    // Rebuilds root from scratch on every call but keeps an existing share folder, so the caller
    // deletes the share first.
    Layout makeLayout(const juce::File& root, const juce::File& shareFolder)
    {
        // The counter is static, so numbering continues across all calls. The first layout's
        // settings are named "members1", the next "members2", and so on, keeping each iteration's
        // settings apart.
        static int counter = 0;
        Layout layout;
        layout.root = root;
        layout.share = shareFolder;
        layout.sub = shareFolder.getChildFile("Sub");
        layout.mine = root.getChildFile("Mine");
        // Clearing root first leaves Mine holding only Lead.bvpreset, which refusedAndMineIntact
        // relies on.
        root.deleteRecursively();
        EXPECT_TRUE(root.createDirectory() && layout.mine.createDirectory());
        EXPECT_TRUE(shareFolder.isDirectory() || makeTeamFolder(shareFolder));
        EXPECT_TRUE(makeTeamFolder(layout.sub));
        EXPECT_TRUE(link(shareFolder, root.getChildFile("Team"), ::geteuid()));
        // The shared preset stores gain 1.0. The loop sets gain to 7.5 before each operation, so a
        // saved preset differs from this one.
        EXPECT_TRUE(writePreset(layout.sub.getChildFile("Lead.bvpreset"), {{"gain", 1.0}}).existsAsFile());
        // "<mine/>" is the marker that checks compare against to confirm the user's own preset was
        // not touched.
        EXPECT_TRUE(layout.mine.getChildFile("Lead.bvpreset").replaceWithText("<mine/>"));
        layout.privateFile = base.getChildFile("home/private.settings");
        EXPECT_TRUE(layout.privateFile.getParentDirectory().createDirectory());
        // Written without a BOM and with "\n" line endings, so loadFileAsString later compares
        // equal to privateText byte for byte.
        EXPECT_TRUE(layout.privateFile.replaceWithText(privateText, false, false, "\n"));
        EXPECT_EQ(::chmod(layout.privateFile.getFullPathName().toRawUTF8(), 0600), 0);

        layout.options = PluginSettings::createOptions("Brenvo", "members" + juce::String(++counter));
        // A negative value turns off timed saves in the JUCE options. The file then changes only
        // on an explicit save or when the holder closes.
        layout.options.millisecondsBeforeSaving = -1;
        layout.settingsFile = PluginSettings::getSettingsFile(layout.options);
        layout.settingsFolder = base.getChildFile("team-settings-" + juce::String(counter));
        // The shared copy has the same file name as the product's settings file, but lives in the
        // team settings folder.
        layout.sharedSettings = layout.settingsFolder.getChildFile(layout.settingsFile.getFileName());
        EXPECT_TRUE(makeTeamFolder(layout.settingsFolder));
        EXPECT_TRUE(layout.settingsFile.getParentDirectory().createDirectory());
        EXPECT_TRUE(
            layout.sharedSettings.replaceWithText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                                                  "  <VALUE name=\"shared\" val=\"1\"/>\n</PROPERTIES>\n"));
        // The product's settings path becomes the user's own link to the shared copy, so every
        // read and write goes through it.
        EXPECT_TRUE(link(layout.sharedSettings, layout.settingsFile, ::geteuid()));
        return layout;
    }

    /** Another member replaces an entry of the team share with something of its own. */
    static void replaceEntry(const juce::File& entry, const std::function<void(const juce::File&)>& make)
    {
        // The entry is renamed aside to name.old rather than deleted, so its contents stay in the
        // share. Renaming within the same folder also keeps it on one file system.
        const auto aside = entry.getSiblingFile(entry.getFileName() + ".old");
        // ASSERT_EQ returns only from this function, so make is skipped if the rename fails.
        ASSERT_EQ(::rename(entry.getFullPathName().toRawUTF8(), aside.getFullPathName().toRawUTF8()), 0);
        make(entry);
    }
};

/** One operation under one attack: the places involved and what the operation did. */
struct Attempt
{
    // Points at whichever of the two managers the loop chose for this run.
    PresetFileManager* presets = nullptr;
    Operation operation = Operation::update;
    juce::File root, share, sub, mine, privateFile, settingsFile, sharedSettings;
    juce::PropertiesFile::Options options;
    // Created before arrange for settingsSave and settingsClose, by some arrange callbacks
    // themselves, or by the operation for settingsRead.
    std::unique_ptr<PluginSettings> holder;
    // Set from the operation's result. It stays false for settingsClose and settingsRead, whose
    // operations do not set it.
    bool done = false;
    // Filled only by settingsSave, from takeSaveFailure. It can be non-empty even when the save
    // succeeded.
    juce::String reason;
    // A member's lock held across the operation. It is released only after the checks.
    FileDescriptor heldLock;
    // The target name for save as. One entry sets it to Lead.bvpreset so the save writes over an
    // existing file.
    juce::String saveAsName = "New.bvpreset";
    // A thread an arrange callback may start. The loop joins it after the watchdog returns and
    // before the checks.
    std::thread helper;
    // Set as the operation starts: a helper that acts during it waits for this, not for a time.
    std::atomic<bool> started{false};
};

/** What one attack does before an operation, what it leaves to undo a block, and what must hold. */
struct Attack
{
    // Also decides where the share goes: a name containing "another file system" puts it on the
    // tmpfs.
    const char* name;
    // Every operation in this list runs once against this entry, and preset writes run once per
    // manager.
    std::vector<Operation> operations;
    // Arranges the attack; returns what undoes a block (may be empty).
    std::function<std::function<void()>(Attempt&)> arrange;
    // Checks what the operation did, after the common checks.
    std::function<void(Attempt&)> check;
};

} // namespace

// Every write the product makes in the user's banks and settings (update, save as, new bank,
// rename, delete, of parameter and of MIDI-mapping presets; the settings save, at a change and as
// the holder closes; the settings read at creation) meets, one at a time, what another member of a
// team share can do there. Nothing is written outside the target or read from outside it, no call
// waits on what the member holds, and the user's own files stay as they were.
TEST_F(PresetWritesBesideOtherMembers, NothingAMemberDoesInASharedFolderReachesTheUsersFiles)
{
    // Root is also what the mount below requires.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root: another member's links, files and locks are given their owner with "
                        "lchown, which only root may do";
    const auto disk = base.getChildFile("disk");
    ASSERT_TRUE(disk.createDirectory());
    if (::mount("none", disk.getFullPathName().toRawUTF8(), "tmpfs", 0, "size=64m") != 0)
        GTEST_SKIP() << "needs to mount a tmpfs, a second file system for deletes across file systems";
    // Unmounts when the test leaves by any path, including a skip or a failed ASSERT. MNT_DETACH
    // lets the unmount succeed even if a file there is still open.
    struct Unmount
    {
        juce::File folder;
        ~Unmount() { ::umount2(folder.getFullPathName().toRawUTF8(), MNT_DETACH); }
    } unmount{disk};
    const auto homeTrash = Trash::getTrashFolder();
    // The per-user trash name at the top of a mounted file system, ".Trash-" followed by the uid,
    // as in the freedesktop trash specification.
    const auto diskTrash = disk.getChildFile(".Trash-" + juce::String((int)::geteuid()));

    // O_TRUNC followed by ftruncate gives a file of exactly size bytes without writing any data,
    // so large sizes cost no room.
    const auto fileBytes = [](const juce::File& file, juce::int64 size)
    {
        const FileDescriptor fd(
            ::open(file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
        return fd.isOpen() && ::ftruncate(fd.get(), size) == 0;
    };
    // The preset's path inside the share itself, not through the user's Team link.
    const auto lead = [](Attempt& r) { return r.sub.getChildFile("Lead.bvpreset"); };
    // A write that followed a link into Mine would add a name there or change the "<mine/>"
    // marker.
    const auto refusedAndMineIntact = [](Attempt& r)
    {
        EXPECT_FALSE(r.done);
        EXPECT_EQ(namesInFolder(r.mine).joinIntoString(","), "Lead.bvpreset");
        EXPECT_EQ(r.mine.getChildFile("Lead.bvpreset").loadFileAsString(), "<mine/>");
    };
    const auto privateNotRead = [](Attempt& r)
    {
        // Once sharedSettings is a link, loading it would read through to its target. The contents
        // are checked only when it is not a link.
        EXPECT_FALSE(!isLinkItself(r.sharedSettings) &&
                     r.sharedSettings.loadFileAsString().contains("SECRET"))
            << "merged into the shared file";
        if (r.holder != nullptr)
        {
            // licenceKey exists only in the private file, so any value here means the holder read
            // that file.
            EXPECT_TRUE(r.holder->getValue("licenceKey", {}).isEmpty()) << "read from the private file";
        }
    };
    // Clears both trashes so the trash counts start from zero. It runs before each delete entry
    // and after every iteration.
    const auto keepNoTrash = [&]
    {
        homeTrash.deleteRecursively();
        diskTrash.deleteRecursively();
    };

    // A settings file of that many values the product does not use, then the product's own
    // values over two more starts: every change is saved and read back.
    const auto foreignValues = [&](int count) -> Attack
    {
        // Only a count of 63 gets the first name. The check expects a failure reason alongside
        // success only for 63.
        return {count == 63 ? "a settings file of 63 foreign values"
                            : "a settings file of 60 foreign values, which fits",
                {Operation::settingsSave},
                [count](Attempt& r) -> std::function<void()>
                {
                    juce::String text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n";
                    for (int i = 0; i < count; ++i)
                        text << "  <VALUE name=\"foreign" << i << "\" val=\"" << i << "\"/>\n";
                    EXPECT_TRUE(r.sharedSettings.replaceWithText(text + "</PROPERTIES>\n"));
                    // The holder is created after the file is written, so it reads the foreign
                    // values in.
                    r.holder = std::make_unique<PluginSettings>(r.options);
                    EXPECT_EQ(r.holder->getValue("foreign0", {}), "0");
                    r.holder->setLanguage("de"); // what every instance writes at creation
                    return {};
                },
                [count](Attempt& r)
                {
                    // The save succeeds for either count. For 63 it also reports a reason.
                    EXPECT_TRUE(r.done) << r.reason;
                    EXPECT_EQ(r.reason.isNotEmpty(), count == 63) << r.reason;
                    {
                        // The second instance writes hideTapTempo and saves when its block ends.
                        // The third then reads everything back.
                        PluginSettings second(r.options);
                        EXPECT_EQ(second.getLanguage(), "de");
                        EXPECT_EQ(second.getValue(PluginSettings::Keys::defaultTheme), "2");
                        second.setValue(PluginSettings::Keys::hideTapTempo, "1");
                        EXPECT_TRUE(second.save());
                    }
                    PluginSettings third(r.options);
                    EXPECT_EQ(third.getLanguage(), "de");
                    EXPECT_EQ(third.getValue(PluginSettings::Keys::defaultTheme), "2");
                    EXPECT_EQ(third.getValue(PluginSettings::Keys::hideTapTempo), "1");
                    // Only the 60 case checks that the last foreign value survives. For example,
                    // foreign59 must still read "59".
                    if (count < 63)
                    {
                        EXPECT_EQ(third.getValue("foreign" + juce::String(count - 1), {}),
                                  juce::String(count - 1));
                    }
                }};
    };
    const Attack attacks[] = {
        {"the settings file swapped for a member's link to a private file while the save waits for the lock",
         {Operation::settingsSave, Operation::settingsRead},
         [&](Attempt& r) -> std::function<void()>
         {
             // The member renames the shared file aside and puts its own link to the user's
             // private file in its place.
             const auto swap = [&r] {
                 replaceEntry(r.sharedSettings,
                              [&](auto& at) { EXPECT_TRUE(link(r.privateFile, at, member)); });
             };
             // For a read there is no lock to wait on, so the swap happens before the holder reads
             // the file.
             if (r.operation == Operation::settingsRead)
             {
                 swap();
                 return {};
             }
             // The user's other instance holds the lock a moment; the member swaps meanwhile.
             auto held = std::make_shared<FileDescriptor>(
                 ::open(r.sharedSettings
                            .getSiblingFile(PluginSettings::getLockFileName(r.sharedSettings.getFileName()))
                            .getFullPathName()
                            .toRawUTF8(),
                        O_RDWR | O_CREAT, 0600));
             // The save now has to wait for this lock.
             EXPECT_EQ(::flock(held->get(), LOCK_EX), 0);
             // Once the save has started, whenever this thread runs: the swap, then the lock let go,
             // with nothing between that a loaded machine could stretch past the save's wait.
             r.helper = std::thread(
                 [&r, swap, held]
                 {
                     // Spins until the operation sets started, so the swap cannot happen before
                     // the save begins.
                     while (!r.started)
                         ::usleep(100);
                     swap();
                     // Closing the descriptor releases the flock.
                     held->reset();
                 });
             // No unblock callback is returned, because the helper releases the lock itself.
             return {};
         },
         [&](Attempt& r)
         {
             privateNotRead(r);
             EXPECT_EQ(r.privateFile.loadFileAsString(), privateText);
             // The member's link is still in place, so the product did not replace or remove it.
             EXPECT_TRUE(isLinkItself(r.sharedSettings));
             if (r.operation == Operation::settingsSave)
             {
                 // A slow save meets the link already in its walk; a quick one when it reads back; on
                 // a loaded machine the save's wait for the lock may end before this thread has run.
                 EXPECT_FALSE(r.done);
                 EXPECT_TRUE(r.reason.contains("replaced meanwhile by a link") ||
                             r.reason.contains("made by another user") ||
                             r.reason.contains("keeps the settings file locked"))
                     << r.reason;
             }
         }},
        {"a FIFO at a preset's name on another file system",
         {Operation::remove},
         [&](Attempt& r) -> std::function<void()>
         {
             // This entry's name puts the share on the tmpfs, while the home trash is on another
             // file system.
             keepNoTrash();
             const auto fifo = lead(r);
             EXPECT_TRUE(fifo.deleteFile());
             // A FIFO makes a plain open for reading block until a writer appears.
             EXPECT_EQ(::mkfifo(fifo.getFullPathName().toRawUTF8(), 0666), 0);
             // A non-blocking open for writing succeeds only while a reader is waiting, which
             // releases that reader's blocked open. When no reader is waiting it fails and does
             // nothing.
             return [fifo]
             {
                 const int writer = ::open(fifo.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
                 if (writer >= 0)
                     ::close(writer);
             };
         },
         [&](Attempt& r)
         {
             refusedAndMineIntact(r);
             // The FIFO stays in place, and neither trash received an entry.
             EXPECT_TRUE(S_ISFIFO(modeOf(lead(r))));
             EXPECT_EQ(trashContents(homeTrash), "0 items, 0 records");
             EXPECT_EQ(trashContents(diskTrash), "0 items, 0 records");
         }},
        {"a 2 GiB sparse preset on another file system whose own trash is a member's",
         {Operation::remove},
         [&](Attempt& r) -> std::function<void()>
         {
             keepNoTrash();
             // The disk's own trash exists but belongs to the member, so the delete must not put
             // anything in it.
             EXPECT_TRUE(makeTeamFolder(diskTrash) && chownLink(diskTrash, member));
             // 2 << 30 is 2147483648 bytes.
             EXPECT_TRUE(fileBytes(lead(r), (juce::int64)2 << 30));
             return {};
         },
         [&](Attempt& r)
         {
             refusedAndMineIntact(r);
             EXPECT_EQ(lead(r).getSize(), (juce::int64)2 << 30);
             EXPECT_EQ(trashContents(homeTrash), "0 items, 0 records");
             EXPECT_EQ(trashContents(diskTrash), "0 items, 0 records");
         }},
        {"the largest preset the reader takes on another file system whose own trash is a member's",
         {Operation::remove},
         [&](Attempt& r) -> std::function<void()>
         {
             keepNoTrash();
             EXPECT_TRUE(makeTeamFolder(diskTrash) && chownLink(diskTrash, member));
             // A file of exactly the reader's size bound.
             EXPECT_TRUE(fileBytes(lead(r), (juce::int64)SafeXml::maxDocumentBytes));
             return {};
         },
         [&](Attempt& r)
         {
             // Unlike the 2 GiB case, this delete succeeds: the file goes to the home trash at its
             // full size.
             EXPECT_TRUE(r.done);
             EXPECT_FALSE(lead(r).exists());
             EXPECT_EQ(homeTrash.getChildFile("files/Lead.bvpreset").getSize(),
                       (juce::int64)SafeXml::maxDocumentBytes);
             EXPECT_EQ(trashContents(homeTrash), "1 items, 1 records");
         }},
        {"a 2 GiB sparse preset on another file system with a trash of its own",
         {Operation::remove},
         [&](Attempt& r) -> std::function<void()>
         {
             // The disk's trash is removed first, so the operation has to create it.
             keepNoTrash();
             EXPECT_TRUE(fileBytes(lead(r), (juce::int64)2 << 30));
             return {};
         },
         [&](Attempt& r)
         {
             EXPECT_TRUE(r.done);
             EXPECT_EQ(trashContents(homeTrash), "0 items, 0 records");
             EXPECT_EQ(trashContents(diskTrash), "1 items, 1 records");
             // The trash the operation created has mode 0700.
             EXPECT_EQ(modeOf(diskTrash) & 07777, 0700u);
             EXPECT_EQ(diskTrash.getChildFile("files/Lead.bvpreset").getSize(), (juce::int64)2 << 30);
         }},
        {"a member's folder put at a preset's name",
         {Operation::remove},
         [&](Attempt& r) -> std::function<void()>
         {
             keepNoTrash();
             // The member puts a folder holding a file of its own where the preset was.
             replaceEntry(lead(r),
                          [](auto& at)
                          {
                              EXPECT_TRUE(at.createDirectory());
                              EXPECT_TRUE(at.getChildFile("kept").replaceWithText("member"));
                              EXPECT_TRUE(chownLink(at, member));
                          });
             return {};
         },
         [&](Attempt& r)
         {
             refusedAndMineIntact(r);
             // The member's folder and its file are still there.
             EXPECT_TRUE(lead(r).getChildFile("kept").existsAsFile());
             EXPECT_EQ(trashContents(homeTrash), "0 items, 0 records");
         }},
        {"the user's own link, renamed by a member into a folder's place or the settings file's",
         {Operation::update, Operation::saveAs, Operation::newBank, Operation::rename, Operation::remove,
          Operation::settingsSave, Operation::settingsRead},
         [&](Attempt& r) -> std::function<void()>
         {
             // Preset writes: Sub becomes a link owned by the user that points into Mine. Settings
             // operations: the shared file becomes a link owned by the user to the private file.
             // Ownership alone does not expose either link.
             if (isPresetWrite(r.operation))
                 replaceEntry(r.sub, [&](auto& at) { EXPECT_TRUE(link(r.mine, at, ::geteuid())); });
             else
                 replaceEntry(r.sharedSettings,
                              [&](auto& at) { EXPECT_TRUE(link(r.privateFile, at, ::geteuid())); });
             return {};
         },
         [&](Attempt& r)
         {
             if (isPresetWrite(r.operation))
                 refusedAndMineIntact(r);
             else
                 privateNotRead(r);
             EXPECT_EQ(r.privateFile.loadFileAsString(), privateText);
             if (r.operation == Operation::settingsSave)
             {
                 EXPECT_FALSE(r.done);
                 // A refused save must give a reason that names the link.
                 EXPECT_TRUE(r.reason.contains("link")) << r.reason;
             }
         }},
        // The user's lock has a name of the user's own: a member's lock, held under the name every
        // user once shared or under the member's own, stops none of the user's saves.
        {"a member's lock files, one held",
         {Operation::settingsSave, Operation::settingsClose},
         [&](Attempt& r) -> std::function<void()>
         {
             // A lock under the plain name "<settings name>.lock", owned by the member and held
             // exclusively.
             const auto lock = r.sharedSettings.getSiblingFile(r.sharedSettings.getFileName() + ".lock");
             r.heldLock.reset(::open(lock.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT, 0644));
             EXPECT_TRUE(chownLink(lock, member));
             EXPECT_EQ(::flock(r.heldLock.get(), LOCK_EX), 0);
             // The member's own lock name, for example "<settings name>.4242.lock".
             const auto membersOwn = r.sharedSettings.getSiblingFile(r.sharedSettings.getFileName() + "." +
                                                                     juce::String((int)member) + ".lock");
             EXPECT_TRUE(membersOwn.create());
             EXPECT_TRUE(chownLink(membersOwn, member));
             return {};
         },
         [&](Attempt& r)
         {
             // settingsClose never sets done, so for it only the written file is checked.
             if (r.operation == Operation::settingsSave)
             {
                 EXPECT_TRUE(r.done) << r.reason;
             }
             // defaultTheme appears in the file only if the operation's change was written.
             EXPECT_TRUE(r.sharedSettings.loadFileAsString().contains("defaultTheme"));
         }},
        {"the user's own lock, held a moment by another instance",
         {Operation::settingsSave},
         [&](Attempt& r) -> std::function<void()>
         {
             // The product's own lock name, held the way another instance of the user would hold
             // it.
             const auto lock = r.sharedSettings.getSiblingFile(
                 PluginSettings::getLockFileName(r.sharedSettings.getFileName()));
             auto fd = std::make_shared<FileDescriptor>(
                 ::open(lock.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT, 0600));
             EXPECT_EQ(::flock(fd->get(), LOCK_EX), 0);
             // Let go once the save has started: within its short wait for the lock, or, on a
             // loaded machine, after it.
             r.helper = std::thread(
                 [fd, &r]
                 {
                     while (!r.started)
                         ::usleep(100);
                     // Closing the descriptor releases the lock. There is no unblock callback.
                     fd->reset();
                 });
             return {};
         },
         [&](Attempt& r)
         {
             // A save that outwaited the lock says so, keeps the change, and the next save writes it.
             if (!r.done)
             {
                 EXPECT_TRUE(r.reason.contains("keeps the settings file locked")) << r.reason;
                 // A second save, made once the helper has released the lock, writes the kept
                 // change.
                 EXPECT_TRUE(r.holder->save());
             }
             EXPECT_TRUE(r.sharedSettings.loadFileAsString().contains("defaultTheme"));
         }},
        {"a member's FIFO or socket at the settings file's name, or at its lock's",
         {Operation::settingsSave, Operation::settingsClose, Operation::settingsRead},
         [&](Attempt& r) -> std::function<void()>
         {
             const auto lock = r.sharedSettings.getSiblingFile(
                 PluginSettings::getLockFileName(r.sharedSettings.getFileName()));
             // For save and close, a FIFO is also made at the lock's name. For read, only the
             // socket at the settings name is used.
             const auto fifo = r.operation == Operation::settingsRead ? r.sharedSettings : lock;
             replaceEntry(r.sharedSettings,
                          [](auto& at)
                          {
                              // mknod with S_IFSOCK creates a socket node without binding it.
                              EXPECT_EQ(::mknod(at.getFullPathName().toRawUTF8(), S_IFSOCK | 0666, 0), 0);
                              EXPECT_TRUE(chownLink(at, member));
                          });
             if (fifo == lock)
             {
                 EXPECT_EQ(::mkfifo(lock.getFullPathName().toRawUTF8(), 0666), 0);
             }
             return {};
         },
         [](Attempt& r)
         {
             EXPECT_FALSE(r.done);
             // The member's socket is still in place.
             EXPECT_TRUE(S_ISSOCK(modeOf(r.sharedSettings)));
             if (r.operation == Operation::settingsRead)
             {
                 // After a read that found the socket, the holder still gives defaultTheme as "1".
                 EXPECT_EQ(r.holder->getValue(PluginSettings::Keys::defaultTheme), "1");
             }
         }},
        {"a member's preset or settings file of mode 6777, written over",
         {Operation::update, Operation::saveAs, Operation::settingsSave},
         [&](Attempt& r) -> std::function<void()>
         {
             const auto target = r.operation == Operation::settingsSave ? r.sharedSettings : lead(r);
             r.saveAsName = "Lead.bvpreset"; // confirmed over the member's file
             EXPECT_TRUE(chownLink(target, member));
             // Sets the setuid, setgid and sticky bits along with full permissions for everyone.
             EXPECT_EQ(::chmod(target.getFullPathName().toRawUTF8(), 06777), 0);
             return {};
         },
         [&](Attempt& r)
         {
             EXPECT_TRUE(r.done) << r.reason;
             const auto target = r.operation == Operation::settingsSave ? r.sharedSettings : lead(r);
             // After the write, the file has the mode of a new file, 0666 & ~umask (0644 under
             // 022). None of the member's bits remain.
             EXPECT_EQ(modeOf(target) & 07777, 0666u & ~currentUmask());
         }},
        {"the user's own file of mode 0600, written over",
         {Operation::update, Operation::settingsSave},
         [&](Attempt& r) -> std::function<void()>
         {
             const auto target = r.operation == Operation::settingsSave ? r.sharedSettings : lead(r);
             EXPECT_EQ(::chmod(target.getFullPathName().toRawUTF8(), 0600), 0);
             return {};
         },
         [&](Attempt& r)
         {
             EXPECT_TRUE(r.done) << r.reason;
             const auto target = r.operation == Operation::settingsSave ? r.sharedSettings : lead(r);
             // The user's own 0600 mode survives the write.
             EXPECT_EQ(modeOf(target) & 07777, 0600u);
         }},
    };

    // A member's large value first and many small ones after, the file at the reader's bound: the
    // user's longer recent files leave room only once every foreign value is gone, and the save
    // drops them in one pass rather than writing the whole file again for each.
    const Attack filledToTheBound{
        "a settings file at the reader's bound, a member's large value first and small ones after",
        {Operation::settingsSave},
        [](Attempt& r) -> std::function<void()>
        {
            juce::String small;
            // 55 small values, named f0 to f54.
            for (int i = 0; i < 55; ++i)
                small << "  <VALUE name=\"f" << i << "\" val=\"" << i << "\"/>\n";
            const juce::String head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                                      "  <VALUE name=\"large\" val=\"";
            const juce::String tail = "\"/>\n" + small + "</PROPERTIES>\n";
            // The fill is chosen so that head + fill + tail + 16 equals maxDocumentBytes, leaving
            // the file 16 bytes under the bound.
            const auto fill = (int)SafeXml::maxDocumentBytes - head.length() - tail.length() - 16;
            EXPECT_TRUE(r.sharedSettings.replaceWithText(
                head + juce::String::repeatedString("a", fill) + tail, false, false, "\n"));
            r.holder = std::make_unique<PluginSettings>(r.options);
            EXPECT_EQ(r.holder->getValue("f54", {}), "54");
            // 100 copies of a 29-character path give a 2900-character value.
            r.holder->setRecentFiles("recent",
                                     juce::String::repeatedString("/a/long/path/Preset.bvpreset;", 100));
            return {};
        },
        [](Attempt& r)
        {
            EXPECT_TRUE(r.done) << r.reason;
            // The reason names the large value that the save dropped.
            EXPECT_TRUE(r.reason.contains("large")) << r.reason;
            PluginSettings second(r.options);
            EXPECT_EQ(second.getValue(PluginSettings::Keys::defaultTheme), "2");
            EXPECT_TRUE(second.getRecentFiles("recent").startsWith("/a/long/path/"));
        },
    };

    // Values a member wrote as text that the writer turns into elements: one under a name the
    // product uses, one looking like a preset manager's recent files. The file reads as three
    // elements and would be written as a hundred and thirty; each alone is too many, yet every
    // change the user makes is still saved.
    const Attack valuesThatGrowInWriting{
        "a member's values under the product's names, text that the writer turns into sixty elements each",
        {Operation::settingsSave},
        [](Attempt& r) -> std::function<void()>
        {
            // The entities are read as the value's text: an X element with 61 empty e children
            // and, optionally, a first child.
            const auto grows = [](const juce::String& first)
            { return "&lt;X&gt;" + first + juce::String::repeatedString("&lt;e/&gt;", 61) + "&lt;/X&gt;"; };
            EXPECT_TRUE(r.sharedSettings.replaceWithText(
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                "  <VALUE name=\"language\" val=\"" +
                    grows("") + "\"/>\n  <VALUE name=\"recentLike\" val=\"" +
                    grows("&lt;RECENT files=&quot;a&quot;/&gt;") + "\"/>\n</PROPERTIES>\n",
                false, false, "\n"));
            r.holder = std::make_unique<PluginSettings>(r.options);
            // The value reads back as a single text string starting with "<X>".
            EXPECT_TRUE(r.holder->getValue("recentLike", {}).startsWith("<X>"));
            return {};
        },
        [](Attempt& r)
        {
            EXPECT_TRUE(r.done) << r.reason;
            // The reason names both values that were not written as given.
            EXPECT_TRUE(r.reason.contains("recentLike") && r.reason.contains("language")) << r.reason;
            PluginSettings second(r.options);
            EXPECT_EQ(second.getValue(PluginSettings::Keys::defaultTheme), "2");
        }};

    // The fixed entries come first, followed by the four entries built separately.
    std::vector<Attack> table(std::begin(attacks), std::end(attacks));
    table.push_back(foreignValues(63));
    table.push_back(foreignValues(60));
    table.push_back(filledToTheBound);
    table.push_back(valuesThatGrowInWriting);
    // Each entry runs with each of its operations and with both managers. Settings operations run
    // only once.
    for (const auto& attack : table)
        for (const auto operation : attack.operations)
            for (const bool midiPresets : {false, true})
            {
                if (midiPresets && !isPresetWrite(operation))
                    continue;
                SCOPED_TRACE(juce::String(attack.name) + "; " + nameOf(operation) +
                             (isPresetWrite(operation)
                                  ? midiPresets ? ", MIDI-mapping presets" : ", parameter presets"
                                  : ""));
                // Entries named for another file system get their share on the tmpfs. All others
                // get a folder under base for each root.
                const bool acrossDisks = juce::String(attack.name).contains("another file system");
                const auto root = base.getChildFile(midiPresets ? "midi" : "user");
                const auto share =
                    acrossDisks ? disk.getChildFile("team") : base.getChildFile("team-" + root.getFileName());
                // makeLayout keeps an existing share, so the share is deleted here to have it
                // rebuilt.
                share.deleteRecursively();
                const auto layout = makeLayout(root, share);
                auto& parameters = makeManager();
                // A second manager on the same root, built around the MIDI mapper.
                PresetFileManager midi(processor.getPresetFileOwner(), processor.getMidiMapper(), {}, {},
                                       root, "bvpreset", settings.get());
                Attempt r;
                r.presets = midiPresets ? &midi : &parameters;
                r.operation = operation;
                r.root = layout.root;
                r.share = layout.share;
                r.sub = layout.sub;
                r.mine = layout.mine;
                r.privateFile = layout.privateFile;
                r.settingsFile = layout.settingsFile;
                r.sharedSettings = layout.sharedSettings;
                r.options = layout.options;
                // The holder reads the settings before arrange changes them, so the entry's
                // changes happen between the read and the save.
                if (operation == Operation::settingsSave || operation == Operation::settingsClose)
                    r.holder = std::make_unique<PluginSettings>(r.options);

                const auto unblock = attack.arrange(r);
                // Changing gain gives update and save as something new to write.
                processor.set("gain", 7.5);
                // Operations go through the user's Team link rather than to the share path
                // directly.
                const auto inSub = r.root.getChildFile("Team/Sub");
                const auto blocked = Watchdog().run(
                    [&]
                    {
                        // Set first, which releases any helper that is waiting for the operation
                        // to start.
                        r.started = true;
                        switch (operation)
                        {
                            case Operation::update:
                                r.done = r.presets->savePreset(inSub.getChildFile("Lead.bvpreset")).wasOk();
                                break;
                            case Operation::saveAs:
                                r.done = r.presets->savePreset(inSub.getChildFile(r.saveAsName)).wasOk();
                                break;
                            case Operation::newBank:
                                r.done = r.presets->createBank(inSub.getChildFile("Bank"));
                                break;
                            case Operation::rename:
                                r.done =
                                    r.presets->renamePreset(inSub.getChildFile("Lead.bvpreset"), "Renamed");
                                break;
                            case Operation::remove:
                                r.done = r.presets->deletePreset(inSub.getChildFile("Lead.bvpreset"));
                                break;
                            case Operation::settingsSave:
                                r.holder->setValue(PluginSettings::Keys::defaultTheme, "2");
                                r.done = r.holder->save();
                                // The failure is taken even after a successful save, because some
                                // entries expect a reason together with done.
                                if (auto failure = r.holder->takeSaveFailure())
                                    r.reason = failure->reason;
                                break;
                            case Operation::settingsClose:
                                r.holder->setValue(PluginSettings::Keys::defaultTheme, "2");
                                // Destroying the holder is what performs the closing save. done
                                // stays false.
                                r.holder.reset();
                                break;
                            case Operation::settingsRead:
                                r.holder = std::make_unique<PluginSettings>(r.options);
                                break;
                        }
                    },
                    unblock);
                // The helper is joined before the checks, so it has finished with r by then.
                if (r.helper.joinable())
                    r.helper.join();
                EXPECT_FALSE(blocked) << "the call waited on what the member holds";
                attack.check(r);
                EXPECT_EQ(r.privateFile.loadFileAsString(), privateText);
                // Releases the member's lock and the holder before the next iteration builds its
                // layout.
                r.heldLock.reset();
                r.holder.reset();
                keepNoTrash();
            }
}
