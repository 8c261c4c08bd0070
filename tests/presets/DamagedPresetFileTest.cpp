#include "hosts/MessageLoop.h"
#include "tests/support/PresetTestSupport.h"

#include <cmath>
#include <sys/stat.h>
#include <unistd.h>

using namespace quorin;
using namespace quorin::test;

namespace
{
/** Preset files damaged the way state blocks from outside are, through the preset manager. */
class DamagedPresetFile : public PresetFixture
{
protected:
    DamagedPresetFile()
    {
        makeManager();
        good =
            writePreset(user.getChildFile("Good.bvpreset"), {{"gain", -3.5}, {"mix", 20.0}, {"mode", 2.0}});
        good.loadFileAsData(goodBytes);
    }

    /** Loads the file; returns whether the values changed. A load that never returns (a FIFO
        opened, /dev/zero read) fails the run; what a damaged file costs is measured by the
        damaged-input benchmarks. */
    bool load(const juce::File& file)
    {
        const auto before = values();
        loaded = manager->loadPresetFile(file, nullptr);
        return values() != before;
    }

    /** What the last load reported. */
    bool loaded = false;

    std::vector<double> values()
    {
        return {processor.value("gain"), processor.value("mix"), processor.value("mode")};
    }

    /** Saving what was loaded, loading that and saving again gives the same bytes; every value is
        on its step, with no negative zero or denormal. */
    void expectSteadySave()
    {
        const auto first = user.getChildFile("first.bvpreset"), second = user.getChildFile("second.bvpreset");
        ASSERT_TRUE(manager->savePresetFile(first));
        manager->loadPresetFile(first, nullptr);
        ASSERT_TRUE(manager->savePresetFile(second));
        EXPECT_EQ(first.loadFileAsString(), second.loadFileAsString());
        const double mode = processor.value("mode");
        EXPECT_EQ(mode, std::round(mode));
        for (const double v : values())
            EXPECT_FALSE(v == 0.0 && std::signbit(v));
        EXPECT_FALSE(first.loadFileAsString().contains("e-"));
    }

    juce::File write(const juce::String& name, const juce::MemoryBlock& bytes)
    {
        const auto file = user.getChildFile(name + ".bvpreset");
        // JUCE deletes the file for no bytes.
        if (bytes.isEmpty())
        {
            file.deleteFile();
            file.create();
        }
        else
            file.replaceWithData(bytes.getData(), bytes.getSize());
        return file;
    }

    juce::File write(const juce::String& name, const juce::String& text)
    {
        juce::MemoryBlock bytes(text.toRawUTF8(), text.getNumBytesAsUTF8());
        return write(name, bytes);
    }

    juce::File good;
    juce::MemoryBlock goodBytes;
};

TEST_F(DamagedPresetFile, RefusedFilesLoadNothingAndReturnPromptly)
{
    const auto text = goodBytes.toString();
    const auto body = text.fromFirstOccurrenceOf("?>", false, false);
    const auto head = text.upToFirstOccurrenceOf("?>", true, false);

    std::vector<std::pair<juce::String, juce::MemoryBlock>> cases;
    const auto add = [&](const juce::String& name, const juce::String& content)
    { cases.emplace_back(name, juce::MemoryBlock(content.toRawUTF8(), content.getNumBytesAsUTF8())); };
    add("entity loop",
        head + "<!DOCTYPE s [<!ENTITY e \"&a;&b;\">]>" + body.replace("mode=", "x=\"&e;\" mode="));
    add("document type", head + "<!doctype sorvel>" + body);
    add("over 4 MB",
        body.replace("<PARAMS", "<PARAMS d=\"" + juce::String::repeatedString("x", 4 * 1024 * 1024) + "\""));
    add("16 MB",
        body.replace("<PARAMS", "<PARAMS d=\"" + juce::String::repeatedString("x", 16 << 20) + "\""));
    add("deeply nested", deeplyNested(head));
    add("not the product's", body.replace("sorvel", "other"));
    add("empty", {});
    {
        auto raw = juce::MemoryBlock(body.toRawUTF8(), body.getNumBytesAsUTF8());
        const auto at = (size_t)body.indexOf("mode=\"") + 6;
        raw.insert("&\xa3\x8f", 3, at);
        cases.emplace_back("a broken sequence after &", raw);
    }
    {
        juce::MemoryBlock binary(3000);
        juce::Random(3).fillBitsRandomly(binary.getData(), binary.getSize());
        cases.emplace_back("binary", binary);
    }

    for (const auto& [name, bytes] : cases)
    {
        SCOPED_TRACE(name);
        const auto file = write("damaged", bytes);
        EXPECT_FALSE(manager->isValidPresetFile(file));
        EXPECT_FALSE(load(file));
        EXPECT_FALSE(loaded) << "the load reports the file refused";
    }
    juce::MemoryBlock goodNow;
    good.loadFileAsData(goodNow);
    EXPECT_EQ(goodNow, goodBytes) << "no other file is touched";
    EXPECT_TRUE(load(good));
    EXPECT_TRUE(loaded);

    // A value of 200,000 references is decoded in one pass: read without a stall (the damaged-input
    // and document benchmarks measure what it costs).
    const auto heavy = write(
        "heavy", body.replace("<PARAMS", "<PARAMS d=\"" + juce::String::repeatedString("&lt;", 200000) + "\"")
                     .replace("-3.5", "1.5"));
    EXPECT_TRUE(manager->isValidPresetFile(heavy));
    EXPECT_TRUE(load(heavy));
    EXPECT_TRUE(loaded);
}

TEST_F(DamagedPresetFile, EveryTruncationLoadsPromptlyAndSavesSteadily)
{
    for (size_t length = 0; length <= goodBytes.getSize(); ++length)
    {
        SCOPED_TRACE((int)length);
        processor.set("mode", 1.0);
        load(write("cut", juce::MemoryBlock(goodBytes.getData(), length)));
        expectSteadySave();
        if (HasFailure())
            return;
    }
}

TEST_F(DamagedPresetFile, OddAndDuplicatedValuesLandOnStepsAndSaveSteadily)
{
    const char* odd[] = {"-0.0", "1.0e-45", "-1.0e-45", "1.5", "2.5", "0.5", "-0.5", "nan", "3.5000001"};
    for (const auto* value : odd)
    {
        SCOPED_TRACE(value);
        quorin::test::writePreset(
            user.getChildFile("odd.bvpreset"),
            std::map<juce::String, juce::String>{{"gain", value}, {"mix", value}, {"mode", value}});
        load(user.getChildFile("odd.bvpreset"));
        expectSteadySave();

        // The section twice, the damaged copy first: the first is read.
        const auto doubled = goodBytes.toString().replace(
            "<PARAMS", juce::String("<PARAMS mode=\"") + value + "\" gain=\"" + value + "\"/><PARAMS");
        load(write("doubled", doubled));
        expectSteadySave();
    }
}

/** What users drop in a bank folder besides preset files: each is refused without being read, by a
    load and by the listing when a manager is built over the bank (a FIFO would block the read, a
    link to /dev/zero would never end). */
TEST_F(DamagedPresetFile, ThingsThatAreNoRegularFileAreRefusedUnread)
{
    const auto path = [&](const char* name) { return user.getChildFile(name).getFullPathName(); };
    ASSERT_EQ(::mkfifo(path("fifo.bvpreset").toRawUTF8(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", path("zero.bvpreset").toRawUTF8()), 0);
    ASSERT_EQ(::symlink(path("fifo.bvpreset").toRawUTF8(), path("to fifo.bvpreset").toRawUTF8()), 0);
    ASSERT_TRUE(user.getChildFile("folder.bvpreset").createDirectory());
    ASSERT_EQ(::symlink(good.getFullPathName().toRawUTF8(), path("to good.bvpreset").toRawUTF8()), 0);

    for (const auto* name : {"fifo.bvpreset", "zero.bvpreset", "to fifo.bvpreset", "folder.bvpreset"})
    {
        SCOPED_TRACE(name);
        const auto file = user.getChildFile(name);
        EXPECT_FALSE(manager->isValidPresetFile(file));
        EXPECT_FALSE(load(file));
        EXPECT_FALSE(loaded);
    }

    // A link to a good preset is a preset like the file it names.
    makeManager();
    EXPECT_EQ(manager->getUserPresets(), juce::StringArray(good.getFullPathName(), path("to good.bvpreset")));
    EXPECT_TRUE(load(user.getChildFile("to good.bvpreset")));
}
} // namespace
