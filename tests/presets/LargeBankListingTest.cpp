#include "hosts/MessageLoop.h"
#include "tests/support/PresetTestSupport.h"

#include <sys/stat.h>

using namespace quorin;
using namespace quorin::test;

namespace
{
class LargeBankListing : public PresetFixture
{
protected:
    /** Good presets in banks of a hundred, with a damaged file after every hundredth; returns the
        good ones in list order. */
    juce::StringArray writeBank(int count)
    {
        juce::StringArray good;
        const unsigned char binary[] = {0x89, 'P', 'N', 'G', 0, 1, 0xfe, 0xff, '<', 0xc3};
        const auto text = writePreset(user.getChildFile("seed.bvpreset"), {{"gain", 1.0}}).loadFileAsString();
        user.getChildFile("seed.bvpreset").deleteFile();
        for (int i = 0; i < count; ++i)
        {
            const auto bank = user.getChildFile("Bank " + juce::String(i / 100 + 1));
            const auto file = bank.getChildFile("Preset " + juce::String(i % 100 + 1) + ".bvpreset");
            bank.createDirectory();
            file.replaceWithText(text);
            good.add(file.getFullPathName());
            if (i % 100 == 0)
                bank.getChildFile("Preset " + juce::String(i % 100 + 1) + "b.bvpreset")
                    .replaceWithData(binary, sizeof(binary));
        }
        return good;
    }

    void waitForListing()
    {
        const auto end = juce::Time::getMillisecondCounter() + 60000;
        while (manager->isListing() && juce::Time::getMillisecondCounter() < end)
            quorin::MessageLoop::runFor(5);
    }
};

TEST_F(LargeBankListing, BuildingTheManagerWaitsBrieflyAndTheRestArrivesInOrder)
{
    const auto good = writeBank(6000);
    ASSERT_EQ(::mkfifo(user.getChildFile("Bank 1/Preset 50c.bvpreset").getFullPathName().toRawUTF8(), 0600),
              0);

    const auto start = juce::Time::getMillisecondCounterHiRes();
    makeManager();
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;

    // Six thousand files take far longer to read than the manager waits: it returns with the first
    // of them, in order, and completes the list from the message loop.
    EXPECT_LT(elapsed, 1000.0);
    EXPECT_TRUE(manager->isListing());
    const auto first = manager->getUserPresets();
    ASSERT_LT(first.size(), good.size());
    for (int i = 0; i < first.size(); ++i)
        ASSERT_EQ(first[i], good[i]) << i;

    listener.clear();
    waitForListing();
    ASSERT_FALSE(manager->isListing());
    EXPECT_EQ(manager->getUserPresets(), good);
    EXPECT_EQ(listener.calls, calls({"userPresets"}));
}

TEST_F(LargeBankListing, ARescanAbandonsTheListingItReplaces)
{
    const auto good = writeBank(3000);
    makeManager();
    for (int i = 0; i < 5; ++i)
        manager->scanUserPresets();
    user.getChildFile("Bank 1").deleteRecursively();
    manager->scanUserPresets();
    waitForListing();

    juce::StringArray expected;
    for (const auto& path : good)
        if (!juce::File(path).isAChildOf(user.getChildFile("Bank 1")))
            expected.add(path);
    EXPECT_EQ(manager->getUserPresets(), expected);

    // A manager destroyed while it lists returns at once and nothing of it runs afterwards.
    manager->scanUserPresets();
    listenerRegistration.reset();
    manager.reset();
    quorin::MessageLoop::runFor(50);
}
} // namespace
