#include "framework/presetbrowser/PresetListScanner.h"
#include "framework/presets/PresetFileOrder.h"
#include "framework/presets/PresetFolderVisits.h"
#include "framework/presets/PresetListing.h"
#include "hosts/MessageLoop.h"
#include "tests/support/HandOvers.h"
#include "tests/support/ManyNames.h"
#include "tests/support/PresetTestSupport.h"
#include "tests/support/ReaderBoundDocuments.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <future>
#include <set>
#include <thread>

using namespace quorin;
using namespace quorin::test;

namespace
{
class LargeBankListing : public PresetFixture
{
protected:
    /** Good presets in banks of a hundred below the root, with a damaged file after every hundredth,
        a hidden file and a hidden folder; returns the good ones in list order. */
    juce::StringArray writeBank(const juce::File& root, int count)
    {
        juce::StringArray good;
        const unsigned char binary[] = {0x89, 'P', 'N', 'G', 0, 1, 0xfe, 0xff, '<', 0xc3};
        const auto text = writePreset(base.getChildFile("seed.bvpreset"), {{"gain", 1.0}}).loadFileAsString();
        for (int i = 0; i < count; ++i)
        {
            const auto bank = root.getChildFile("Bank " + juce::String(i / 100 + 1));
            const auto file = bank.getChildFile("Preset " + juce::String(i % 100 + 1) + ".bvpreset");
            bank.createDirectory();
            file.replaceWithText(text);
            good.add(file.getFullPathName());
            if (i % 100 == 0)
                bank.getChildFile("Preset " + juce::String(i % 100 + 1) + "b.bvpreset")
                    .replaceWithData(binary, sizeof(binary));
        }
        root.getChildFile(".hidden.bvpreset").replaceWithText(text);
        root.getChildFile(".Hidden Bank/In hidden bank.bvpreset").create();
        root.getChildFile(".Hidden Bank/In hidden bank.bvpreset").replaceWithText(text);
        return good;
    }

    /** The lists as a plain sequential listing makes them: every file found, sorted, then tested. */
    juce::StringArray listedOneByOne(const juce::File& root) const
    {
        auto files =
            root.findChildFiles(juce::File::findFiles | juce::File::ignoreHiddenFiles, true, "*.bvpreset");
        auto order = comparePresetFiles;
        files.sort(order, true);
        juce::StringArray result;
        for (const auto& file : files)
            if (manager->isValidPresetFile(file))
                result.add(file.getFullPathName());
        return result;
    }

    /** Builds the manager on a thread of its own, as a host creates an instance; returns the CPU
        time the process spent making it (the listing's helper threads too), in milliseconds. */
    double makeManagerOnHostThread()
    {
        std::unique_ptr<PresetFileManager> made;
        double cpuMs = 0.0;
        std::thread(
            [&]
            {
                const auto start = processCpuMs();
                made = std::make_unique<PresetFileManager>(processor.getPresetFileOwner(),
                                                           &processor.getParamSet(), factory, designers, user,
                                                           "bvpreset", settings.get());
                cpuMs = processCpuMs() - start;
            })
            .join();
        listenerRegistration = {}; // it removes itself from the manager it was made by
        manager = std::move(made);
        listenerRegistration = manager->addListener(&listener);
        listener.clear();
        return cpuMs;
    }

    static void link(const juce::String& target, const juce::File& at)
    {
        at.getParentDirectory().createDirectory();
        ASSERT_EQ(::symlink(target.toRawUTF8(), at.getFullPathName().toRawUTF8()), 0) << at.getFullPathName();
    }

    /** Two linked presets whose paths run through folder links outside the bank, as a user keeps
        versions of a shared folder: "Switched.bvpreset" leads through outside/cur (v1, where it is
        good; v2 holds a damaged one), "Appearing.bvpreset" through outside/next (w1, where it is
        damaged; w2 holds a good one). */
    void linkThroughSwitchableFolders(const juce::File& outside)
    {
        writePreset("outside/v1/T.bvpreset");
        outside.getChildFile("v2/T.bvpreset").create();
        outside.getChildFile("v2/T.bvpreset").replaceWithText("no preset");
        outside.getChildFile("w1/U.bvpreset").create();
        outside.getChildFile("w1/U.bvpreset").replaceWithText("no preset");
        writePreset("outside/w2/U.bvpreset");
        link("v1", outside.getChildFile("cur"));
        link("w1", outside.getChildFile("next"));
        link(outside.getChildFile("cur/T.bvpreset").getFullPathName(),
             user.getChildFile("Switched.bvpreset"));
        link(outside.getChildFile("next/U.bvpreset").getFullPathName(),
             user.getChildFile("Appearing.bvpreset"));
    }

    /** What `ln -sfn target at` does: the link at that path is made anew. */
    static void relink(const juce::String& target, const juce::File& at)
    {
        ASSERT_EQ(::unlink(at.getFullPathName().toRawUTF8()), 0);
        link(target, at);
    }

    /** Writes over a file through another name, keeping its size. */
    static void damageInPlace(const juce::File& file)
    {
        juce::FileOutputStream out(file);
        ASSERT_TRUE(out.openedOk());
        out.setPosition(0);
        out.writeRepeatedByte('x', (size_t)file.getSize());
    }

    /** Lists the user bank again and tells whether the kept listing was given (no file was tested). */
    bool listedFromKept()
    {
        std::atomic<int> tested{0};
        PresetListing::list(user, ".bvpreset", "document " + processor.getStateTagName(),
                            [&](const juce::File&)
                            {
                                ++tested;
                                return false;
                            });
        return tested.load() == 0;
    }
};

/** The lists are whole when the constructor returns, however large the bank: a host asks for the
    program count once, at creation. */
TEST_F(LargeBankListing, ListsAreCompleteWhenTheConstructorReturns)
{
    struct Bank
    {
        int factoryPresets, userPresets;
    };
    for (const auto bank : {Bank{1000, 3}, Bank{0, 10000}})
    {
        SCOPED_TRACE(juce::String(bank.factoryPresets) + " factory, " + juce::String(bank.userPresets) +
                     " user");
        for (auto& root : {factory, user})
        {
            root.deleteRecursively();
            root.createDirectory();
        }
        const auto factoryGood = writeBank(factory, bank.factoryPresets);
        const auto userGood = writeBank(user, bank.userPresets);
        for (const bool firstListing : {true, false})
        {
            if (firstListing)
                PresetListing::forgetTestedFiles();
            makeManagerOnHostThread();
            EXPECT_EQ(manager->getFactoryPresets(), factoryGood);
            EXPECT_EQ(manager->getUserPresets(), userGood);
            EXPECT_EQ(manager->getNumPrograms(), factoryGood.size() + userGood.size());
            EXPECT_EQ(manager->getProgramPath(0), userGood[0]);
            // Nothing arrives later.
            ASSERT_TRUE(quorin::test::runHandOversSoFar());
            EXPECT_TRUE(listener.calls.empty());
            EXPECT_EQ(manager->getNumPrograms(), factoryGood.size() + userGood.size());
        }
    }
    // The order and the outcome of each file are a plain listing's.
    EXPECT_EQ(manager->getUserPresets(), listedOneByOne(user));
}

/** A file listed before is not read again unless it changed since. */
TEST_F(LargeBankListing, AnUnchangedFileIsReadOnceAndAChangedOneAgain)
{
    const auto a = writePreset("user/A.bvpreset");
    const auto b = writePreset("user/B.bvpreset");
    // Old enough that the listing keeps what it found.
    for (const auto& file : {a, b})
        file.setLastModificationTime(juce::Time::getCurrentTime() - juce::RelativeTime::minutes(5));
    juce::Thread::sleep(2100);
    makeManager();
    ASSERT_EQ(manager->getUserPresets(), juce::StringArray(a.getFullPathName(), b.getFullPathName()));
    // Listed again, neither file is read.
    std::atomic<int> tested{0};
    const auto again = PresetListing::list(user, ".bvpreset", "document " + processor.getStateTagName(),
                                           [&](const juce::File&)
                                           {
                                               ++tested;
                                               return false;
                                           });
    EXPECT_EQ(again, juce::StringArray(a.getFullPathName(), b.getFullPathName()));
    EXPECT_EQ(tested.load(), 0);

    // Damaged and repaired with the same size and modification time: the change time tells.
    const auto text = a.loadFileAsString();
    const auto time = a.getLastModificationTime();
    a.replaceWithText(text.replace("sorvel", "sorveX"));
    a.setLastModificationTime(time);
    ASSERT_EQ(a.getSize(), (juce::int64)text.getNumBytesAsUTF8());
    makeManager();
    EXPECT_EQ(manager->getUserPresets(), juce::StringArray(b.getFullPathName()));
    a.replaceWithText(text);
    a.setLastModificationTime(time);
    makeManager();
    EXPECT_EQ(manager->getUserPresets(), juce::StringArray(a.getFullPathName(), b.getFullPathName()));
}

/** A listing is kept while nothing in its tree changes: listed again, no file is read. Whatever
    changes on disk meanwhile (in place or by a file's other name, through a link, a folder or the
    root replaced) is seen at the next listing. */
TEST_F(LargeBankListing, AKeptListingSeesEveryChangeOnDisk)
{
    const auto outside = base.getChildFile("outside");
    const auto movedBase = base.getSiblingFile(base.getFileName() + " moved");
    struct Change
    {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"preset added", [&] { writePreset("user/Bank 1/New.bvpreset"); }},
        {"preset deleted", [&] { ASSERT_TRUE(user.getChildFile("Bank 1/Preset 2.bvpreset").deleteFile()); }},
        {"preset renamed",
         [&]
         {
             ASSERT_TRUE(user.getChildFile("Bank 1/Preset 2.bvpreset")
                             .moveFileTo(user.getChildFile("Bank 1/Renamed.bvpreset")));
         }},
        {"preset damaged in place", [&] { damageInPlace(user.getChildFile("Bank 1/Preset 3.bvpreset")); }},
        {"linked folder's preset damaged", [&] { damageInPlace(outside.getChildFile("shared/S.bvpreset")); }},
        {"linked file's target damaged", [&] { damageInPlace(outside.getChildFile("Target.bvpreset")); }},
        {"preset damaged by its other name", [&] { damageInPlace(outside.getChildFile("Twin.bvpreset")); }},
        {"folder link on a linked preset's path switched to a damaged one",
         [&] { relink("v2", outside.getChildFile("cur")); }},
        {"folder link on a linked preset's path switched to a good one",
         [&] { relink("w2", outside.getChildFile("next")); }},
        {"preset linked by a new name, then damaged through it",
         [&]
         {
             const auto later = outside.getChildFile("Later twin.bvpreset");
             ASSERT_EQ(::link(user.getChildFile("Bank 1/Preset 4.bvpreset").getFullPathName().toRawUTF8(),
                              later.getFullPathName().toRawUTF8()),
                       0);
             damageInPlace(later);
         }},
        {"link led elsewhere",
         [&]
         {
             ASSERT_TRUE(user.getChildFile("Shared").deleteFile());
             link(outside.getChildFile("other").getFullPathName(), user.getChildFile("Shared"));
         }},
        {"bank replaced",
         [&]
         {
             ASSERT_TRUE(user.getChildFile("Bank 1").moveFileTo(user.getChildFile(".Old")));
             writePreset("user/Bank 1/Only.bvpreset");
         }},
        {"root replaced",
         [&]
         {
             ASSERT_TRUE(user.moveFileTo(base.getChildFile("old user")));
             writePreset("user/Only.bvpreset");
         }},
        {"folder above the root replaced",
         [&]
         {
             // No notice reaches the root's watch: the root's path leads to another folder.
             ASSERT_TRUE(base.moveFileTo(movedBase));
             writePreset("user/Only.bvpreset");
         }},
    };
    const auto testKey = "document " + processor.getStateTagName();
    for (const auto& change : changes)
    {
        SCOPED_TRACE(change.what);
        for (const auto& folder : {user, outside, base.getChildFile("old user"), movedBase})
            folder.deleteRecursively();
        writeBank(user, 10);
        writePreset("outside/shared/S.bvpreset");
        writePreset("outside/other/O.bvpreset");
        writePreset("outside/Target.bvpreset");
        const auto twin = writePreset("outside/Twin.bvpreset");
        link(outside.getChildFile("shared").getFullPathName(), user.getChildFile("Shared"));
        link(outside.getChildFile("Target.bvpreset").getFullPathName(), user.getChildFile("Linked.bvpreset"));
        ASSERT_EQ(::link(twin.getFullPathName().toRawUTF8(),
                         user.getChildFile("Twin.bvpreset").getFullPathName().toRawUTF8()),
                  0);
        linkThroughSwitchableFolders(outside);

        makeManager();
        const auto before = manager->getUserPresets();
        ASSERT_EQ(before, listedOneByOne(user));
        std::atomic<int> tested{0};
        const auto again = PresetListing::list(user, ".bvpreset", testKey,
                                               [&](const juce::File&)
                                               {
                                                   ++tested;
                                                   return false;
                                               });
        EXPECT_EQ(again, before);
        EXPECT_EQ(tested.load(), 0);

        change.apply();
        manager->scanUserPresets();
        EXPECT_NE(manager->getUserPresets(), before);
        EXPECT_EQ(manager->getUserPresets(), listedOneByOne(user));
    }
    movedBase.deleteRecursively();
}

/** The same for files written long ago, which no watch of their own follows: a folder link on a
    linked preset's path switched either way, and a preset given a new name and written through it,
    are each seen by the next instance, and the listing is kept again after each. */
TEST_F(LargeBankListing, AKeptListingOfSettledFilesSeesChangesNoFolderTellsOf)
{
    const auto outside = base.getChildFile("outside");
    writeBank(user, 10);
    linkThroughSwitchableFolders(outside);
    juce::Thread::sleep(2100);
    makeManager();
    ASSERT_TRUE(manager->getUserPresets().contains(user.getChildFile("Switched.bvpreset").getFullPathName()));
    ASSERT_FALSE(
        manager->getUserPresets().contains(user.getChildFile("Appearing.bvpreset").getFullPathName()));
    ASSERT_TRUE(listedFromKept());

    struct Change
    {
        const char* what;
        std::function<void()> apply;
        const char* preset;
        bool listedAfter;
    };
    const Change changes[] = {
        {"switched to a damaged one", [&] { relink("v2", outside.getChildFile("cur")); }, "Switched.bvpreset",
         false},
        {"switched to a good one", [&] { relink("w2", outside.getChildFile("next")); }, "Appearing.bvpreset",
         true},
        {"linked by a new name, then damaged through it",
         [&]
         {
             const auto later = outside.getChildFile("Later twin.bvpreset");
             ASSERT_EQ(::link(user.getChildFile("Bank 1/Preset 4.bvpreset").getFullPathName().toRawUTF8(),
                              later.getFullPathName().toRawUTF8()),
                       0);
             damageInPlace(later);
         },
         "Bank 1/Preset 4.bvpreset", false},
    };
    for (const auto& change : changes)
    {
        SCOPED_TRACE(change.what);
        change.apply();
        makeManager();
        EXPECT_EQ(manager->getUserPresets().contains(user.getChildFile(change.preset).getFullPathName()),
                  change.listedAfter);
        EXPECT_EQ(manager->getUserPresets(), listedOneByOne(user));
        // Nothing it lists changed since: the new listing is the one kept.
        EXPECT_TRUE(listedFromKept());
    }
}

/** A change made while a listing reads the bank is seen at the next listing. */
TEST_F(LargeBankListing, AChangeDuringAListingIsSeenNextTime)
{
    const auto good = writeBank(user, 200);
    const auto testKey = "document " + processor.getStateTagName();
    // Read among the first, damaged once the listing has gone far past it.
    const auto damaged = juce::File(good[0]);
    std::atomic<bool> changed{false};
    PresetListing::list(user, ".bvpreset", testKey,
                        [&](const juce::File& file)
                        {
                            if (file.getFullPathName() == good[190] && !changed.exchange(true))
                                damaged.replaceWithText("no preset");
                            return file.loadFileAsString().contains("<sorvel");
                        });
    ASSERT_TRUE(changed.load());
    makeManager();
    EXPECT_FALSE(manager->getUserPresets().contains(damaged.getFullPathName()));
    EXPECT_EQ(manager->getUserPresets(), listedOneByOne(user));
}

/** Saves, renames and deletes right after construction stay in the lists, also after the message
    loop has run. */
TEST_F(LargeBankListing, EditsRightAfterConstructionStick)
{
    auto good = writeBank(user, 4000);
    makeManager();
    const auto deleted = juce::File(good[10]);
    const auto renamed = juce::File(good[20]);
    ASSERT_TRUE(manager->deletePreset(deleted));
    ASSERT_TRUE(manager->renamePreset(renamed, "Renamed"));
    ASSERT_TRUE(manager->savePresetFile(user.getChildFile("Bank 3/Saved.bvpreset")));
    ASSERT_TRUE(quorin::test::runHandOversSoFar());

    good.removeString(deleted.getFullPathName());
    good.removeString(renamed.getFullPathName());
    good.add(renamed.getSiblingFile("Renamed.bvpreset").getFullPathName());
    good.add(user.getChildFile("Bank 3/Saved.bvpreset").getFullPathName());
    good.sort(true);
    auto listed = manager->getUserPresets();
    listed.sort(true);
    EXPECT_EQ(listed, good);
    EXPECT_FALSE(manager->getProgramList().contains(deleted.getFullPathName()));
    EXPECT_EQ(manager->getProgramIndex(deleted.getFullPathName(), false), -1);
}

/** Host threads read the program list while the message thread saves, deletes, rescans and loads. */
TEST_F(LargeBankListing, HostThreadsReadProgramsWhileTheListsChange)
{
    const auto good = writeBank(user, 300);
    makeManagerOnHostThread();
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::thread host(
        [&]
        {
            while (!done.load())
            {
                const int count = manager->getNumPrograms();
                EXPECT_GE(count, 290);
                EXPECT_LE(count, 320);
                EXPECT_TRUE(manager->getProgramPath(count / 2).endsWith(".bvpreset"));
                EXPECT_GE(manager->getProgramList().size(), 290);
                manager->getCurrentProgramIndex();
                ++reads;
            }
        });
    for (int i = 0; i < 10; ++i)
    {
        manager->loadPresetFile(juce::File(good[i]), nullptr);
        manager->savePresetFile(user.getChildFile("Saved " + juce::String(i) + ".bvpreset"));
        manager->deletePreset(juce::File(good[100 + i]));
        manager->scanUserPresets();
    }
    while (reads.load() < 10)
        std::this_thread::yield();
    done = true;
    host.join();
    EXPECT_EQ(manager->getNumPrograms(), 300);
}

/** Names read from the files of a bank do not pile up: a bank of a hundred files, each with names
    no other file uses (each refused for one distinct name too many), lists in the time of a bank of
    the same files all using the same names, in every one of five runs, each of new names. (Without
    a plug-in around it, an empty bank lists in well under a millisecond: the files' reading is what
    is compared.) */
TEST_F(LargeBankListing, FilesOfDistinctNamesListInTheTimeOfFilesOfTheSameNames)
{
    const auto listingMs = [this](const std::function<juce::String(int)>& prefixOfFile)
    {
        user.deleteRecursively();
        user.createDirectory();
        for (int i = 0; i < 100; ++i)
            if (!user.getChildFile("Preset " + juce::String(i) + ".bvpreset")
                     .replaceWithText(documentOfDistinctNames(prefixOfFile(i))))
                return -1.0;
        PresetListing::forgetTestedFiles();
        // CPU time: what a loaded machine keeps the threads waiting weighs nothing.
        const auto ms = makeManagerOnHostThread();
        return manager->getUserPresets().isEmpty() ? ms : -1.0;
    };
    // The least of the runs, so that a loaded machine's pause in one run weighs nothing: on a pool
    // that fills, every run of distinct names costs more than the last, so the distinct names' are
    // taken from the third run on.
    double leastSame = 1.0e9, leastDistinct = 1.0e9;
    for (int run = 0; run < 5; ++run)
    {
        const auto sameMs = listingMs([](int) { return juce::String("same"); });
        const auto distinctMs =
            listingMs([run](int i) { return "r" + juce::String(run) + "f" + juce::String(i) + "n"; });
        ASSERT_GT(sameMs, 0.0);
        ASSERT_GT(distinctMs, 0.0);
        leastSame = std::min(leastSame, sameMs);
        if (run >= 2)
            leastDistinct = std::min(leastDistinct, distinctMs);
    }
    EXPECT_LT(leastDistinct, 4.0 * leastSame) << leastDistinct << " ms against " << leastSame;
}

/** The listing learns whether a file is a preset without a JUCE tree, from the same reader: it lists
    exactly the files whose full reading (as a load reads them) gives the product's document, at both
    edges of every bound of the reader, and isValidPresetFile agrees file by file. */
TEST_F(LargeBankListing, ListsExactlyTheFilesTheFullReaderTakes)
{
    auto documents = readerBoundDocuments();
    documents.push_back({"another product's document", "<othersynth><PARAMS/></othersynth>", true});
    juce::StringArray expected;
    std::vector<juce::File> files;
    for (const auto& c : documents)
    {
        SCOPED_TRACE(c.name);
        const auto file = user.getChildFile("Case " + juce::String((int)files.size()) + ".bvpreset");
        ASSERT_TRUE(file.replaceWithData(c.text.data(), c.text.size()));
        files.push_back(file);
        const auto read = SafeXml::parse(file);
        EXPECT_EQ(read != nullptr, c.accepted);
        if (read != nullptr && read->getTagName().equalsIgnoreCase(processor.getStateTagName()))
            expected.add(file.getFullPathName());
    }
    PresetListing::forgetTestedFiles();
    makeManagerOnHostThread();
    auto listed = manager->getUserPresets();
    listed.sort(false);
    expected.sort(false);
    EXPECT_EQ(listed, expected);
    for (const auto& file : files)
        EXPECT_EQ(manager->isValidPresetFile(file), expected.contains(file.getFullPathName()))
            << file.getFileName();
}

/** A listing that is held up (a slow disk) holds up no other listing of the process. */
TEST_F(LargeBankListing, OneListingNeverHoldsUpAnother)
{
    writeBank(factory, 200);
    const auto userGood = writeBank(user, 200);
    juce::WaitableEvent release{true}, blocked;
    auto slow = std::async(std::launch::async,
                           [&]
                           {
                               return PresetListing::list(factory, ".bvpreset", {},
                                                          [&](const juce::File&)
                                                          {
                                                              blocked.signal();
                                                              release.wait(3 * onScreenEventMs);
                                                              return true;
                                                          });
                           });
    ASSERT_TRUE(blocked.wait(onScreenEventMs));
    // Another instance lists its bank meanwhile.
    auto other = std::async(
        std::launch::async,
        [&] { return PresetListing::list(user, ".bvpreset", {}, [](const juce::File&) { return true; }); });
    const bool otherFinished =
        other.wait_for(std::chrono::milliseconds(onScreenEventMs)) == std::future_status::ready;
    release.signal();
    ASSERT_TRUE(otherFinished);
    EXPECT_EQ(other.get().size(), userGood.size() + 2);
    EXPECT_EQ(slow.get().size(), 200 + 2);
}

/** Links are followed once per folder (a folder linking to itself, the same folder linked twice),
    a link into a large tree lists within the bounds, and a tree deeper than the bounds is cut. */
TEST_F(LargeBankListing, LinksAndDeepTreesListInBoundedTime)
{
    const auto a = writePreset("user/A.bvpreset");
    const auto inLoop = writePreset("user/Loop/In loop.bvpreset");
    link(".", user.getChildFile("Loop/l1"));
    link(".", user.getChildFile("Loop/l2"));
    link("..", user.getChildFile("Loop/up"));
    const auto shared = writePreset("shared/Shared.bvpreset");
    link(base.getChildFile("shared").getFullPathName(), user.getChildFile("Link 1"));
    link(base.getChildFile("shared").getFullPathName(), user.getChildFile("Link 2"));
    link("/usr", user.getChildFile("System"));
    auto deep = user.getChildFile("Deep");
    juce::StringArray expected{a.getFullPathName()};
    for (int depth = 1; depth <= PresetFolderVisits::maxDepth + 2; ++depth)
    {
        const auto file =
            writePreset(deep.getChildFile("at " + juce::String(depth) + ".bvpreset"), {{"gain", 1.0}});
        if (depth <= PresetFolderVisits::maxDepth)
            expected.add(file.getFullPathName());
        deep = deep.getChildFile("d");
    }
    expected.add(user.getChildFile("Link 1/Shared.bvpreset").getFullPathName());
    expected.add(inLoop.getFullPathName());
    auto order = comparePresetFiles;
    juce::Array<juce::File> sorted;
    for (const auto& path : expected)
        sorted.add(juce::File(path));
    sorted.sort(order, true);
    expected.clear();
    for (const auto& file : sorted)
        expected.add(file.getFullPathName());

    // Without the bounds, /usr and its link loops would be walked for ever: a hang fails here. The
    // bounded walk still reads up to its entry bound of /usr, which takes minutes in the
    // ThreadSanitizer lane on a loaded machine, so the bound only ends a hang.
    const auto hangBound = std::chrono::minutes(6);
    auto made = std::async(std::launch::async, [&] { makeManagerOnHostThread(); });
    ASSERT_EQ(made.wait_for(hangBound), std::future_status::ready);
    made.get();
    EXPECT_EQ(manager->getUserPresets(), expected);

    // The preset browser's own listing keeps the same bounds.
    juce::StringArray browsed;
    auto scanned = std::async(
        std::launch::async,
        [&]
        {
            PresetListScanner::collect(
                user.getChildFile("Loop"),
                [](const juce::File& file) { return file.hasFileExtension(".bvpreset"); }, browsed);
        });
    ASSERT_EQ(scanned.wait_for(hangBound), std::future_status::ready);
    EXPECT_TRUE(browsed.contains(inLoop.getFullPathName()));
    EXPECT_TRUE(browsed.contains(user.getChildFile("Loop/up/A.bvpreset").getFullPathName()));
    for (const auto& path : browsed)
        EXPECT_FALSE(path.contains("/l1/") || path.contains("/l2/") || path.contains("Loop/up/Loop/"))
            << path;
    const std::set<juce::String> distinct(browsed.begin(), browsed.end());
    EXPECT_EQ((size_t)browsed.size(), distinct.size());
    EXPECT_TRUE(shared.existsAsFile());
}
} // namespace
