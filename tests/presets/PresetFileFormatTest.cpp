/*
 * Checks how the preset manager writes and reads preset files. The tests cover the exact bytes of
 * a saved file, which root attributes are written, which files count as valid presets, where
 * author and description are read from, and whether the details the manager keeps for a file
 * follow that file's own bytes. Each test gets a manager from the fixture's makeManager, writes
 * files under the fixture's user or base folders, and compares the manager's answers with expected
 * values. The helpers in the anonymous namespace write files and set modification times at paths
 * given as bytes, so names JUCE cannot hold as text can still be created.
 */
#include "framework/core/RawPath.h"
#include "tests/support/PresetTestSupport.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <string>

using namespace quorin::test;

namespace
{
// An empty subclass gives these tests their own suite name while reusing PresetFixture's folders,
// processor, listener and manager factory.
class PresetFileFormat : public PresetFixture
{
};
} // namespace

TEST_F(PresetFileFormat, SavedFileHasTheDeclarationCrLfLineWrapAndAttributeOrder)
{
    auto& presets = makeManager();
    // Values come back with one decimal place, as -3.5, 25.0 and 2.0 in the expected text below.
    processor.set("gain", -3.5);
    processor.set("mix", 25.0);
    processor.set("mode", 2.0);
    presets.setAuthor("Quorin Test Designer");
    // The ampersand checks that the description is written XML-escaped, as &amp; in the expected
    // text.
    presets.setDescription("Warm & wide");

    const auto file = user.getChildFile("Saved.bvpreset");
    ASSERT_TRUE(presets.savePresetFile(file));

    juce::MemoryBlock bytes;
    // The file is compared as bytes, not parsed, so the CRLF line ends, the blank line after the
    // declaration, the attribute order and the indentation are all checked.
    ASSERT_TRUE(file.loadFileAsData(bytes));
    // The author pushes the line past 60 characters, so the description wraps under the attributes.
    const char* expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                           "\r\n"
                           "<sorvel company=\"Brenvo\" version=\"1.5.0\" author=\"Quorin Test Designer\"\r\n"
                           "        description=\"Warm &amp; wide\">\r\n"
                           "  <PARAMS gain=\"-3.5\" mix=\"25.0\" mode=\"2.0\"/>\r\n"
                           "</sorvel>\r\n";
    EXPECT_EQ(bytes.toString(), juce::String(expected));
}

TEST_F(PresetFileFormat, SavedFileWithoutAuthorOrDescriptionLeavesThemOut)
{
    auto& presets = makeManager();
    const auto file = user.getChildFile("Plain.bvpreset");
    ASSERT_TRUE(presets.savePresetFile(file));
    const auto xml = juce::parseXML(file);
    ASSERT_NE(xml, nullptr);
    // With nothing set, only company and version are written, in that order; an empty author or
    // description is not written as an empty attribute.
    EXPECT_EQ(xml->getNumAttributes(), 2);
    EXPECT_EQ(xml->getAttributeName(0), "company");
    EXPECT_EQ(xml->getAttributeName(1), "version");
}

TEST_F(PresetFileFormat, ValidityFollowsExtensionRootTagSectionsAndVisibility)
{
    auto& presets = makeManager();
    struct Case
    {
        const char* name;
        const char* text;
        bool valid;
    };
    // The extension and the root tag are both matched regardless of case. A file with another
    // extension passes only when it holds this manager's own section, whose tag is also matched
    // regardless of case. Unparsable text, empty files and names starting with a dot are all
    // refused.
    const Case cases[] = {
        {"good.bvpreset", "<sorvel><PARAMS gain=\"1.0\"/></sorvel>", true},
        {"upper-extension.BVPRESET", "<sorvel><PARAMS/></sorvel>", true},
        {"root-in-other-case.bvpreset", "<SORVEL><PARAMS/></SORVEL>", true},
        // Another extension is accepted when a section of this manager is there.
        {"other-extension.xml", "<sorvel><params gain=\"1.0\"/></sorvel>", true},
        // The extension alone is enough, even for a preset of another manager.
        {"midi-only.bvpreset", "<sorvel><MIDIMAPPING gain=\"7\"/></sorvel>", true},
        {"midi-only.xml", "<sorvel><MIDIMAPPING gain=\"7\"/></sorvel>", false},
        {"other-product.bvpreset", "<othersynth><PARAMS/></othersynth>", false},
        {"not-xml.bvpreset", "this is not xml", false},
        {"empty.bvpreset", "", false},
        {".hidden.bvpreset", "<sorvel><PARAMS/></sorvel>", false},
    };
    const auto folder = base.getChildFile("validity");
    folder.createDirectory();
    for (const auto& c : cases)
    {
        // SCOPED_TRACE adds the case's file name to any failure reported in this iteration.
        SCOPED_TRACE(c.name);
        const auto file = folder.getChildFile(c.name);
        ASSERT_TRUE(file.replaceWithText(c.text));
        EXPECT_EQ(presets.isValidPresetFile(file), c.valid);
    }

    // A default-constructed File, a missing file and a directory that carries the extension are
    // all refused, so only an existing regular file can be valid.
    EXPECT_FALSE(presets.isValidPresetFile({}));
    EXPECT_FALSE(presets.isValidPresetFile(folder.getChildFile("missing.bvpreset")));
    const auto folderWithExtension = folder.getChildFile("folder.bvpreset");
    folderWithExtension.createDirectory();
    EXPECT_FALSE(presets.isValidPresetFile(folderWithExtension));
}

TEST_F(PresetFileFormat, AuthorAndDescriptionFallBackToTheFirstSection)
{
    auto& presets = makeManager();
    struct Case
    {
        const char* text;
        const char* author;
        const char* description;
    };
    // Attributes on the root take precedence over those on the section. Without them, the
    // manager's own section supplies both texts. A section of another kind supplies nothing, so
    // both texts come back empty.
    const Case cases[] = {
        {"<sorvel author=\"Root\" description=\"On root\"><PARAMS author=\"Old\" "
         "description=\"Old\"/></sorvel>",
         "Root", "On root"},
        {"<sorvel><PARAMS author=\"Old\" description=\"In section\"/></sorvel>", "Old", "In section"},
        {"<sorvel><MIDIMAPPING description=\"Not ours\"/></sorvel>", "", ""},
    };
    int index = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Each case writes to a file with its own name (info0, info1, info2), so no case reads a
        // file that an earlier case wrote.
        const auto file = base.getChildFile("info" + juce::String(index++) + ".bvpreset");
        ASSERT_TRUE(file.replaceWithText(c.text));
        EXPECT_EQ(presets.getPresetFileAuthor(file), c.author);
        EXPECT_EQ(presets.getPresetFileDescription(file), c.description);
    }
    // A missing file yields an empty description rather than an error.
    EXPECT_EQ(presets.getPresetFileDescription(base.getChildFile("missing.bvpreset")), "");
}

namespace
{
/** Writes the text at a path given as bytes (JUCE's writers take the path as text). */
bool writeBytesAt(const std::string& path, const std::string& text)
{
    // Binary mode writes the bytes unchanged, and the path's bytes go to the C library as given.
    auto* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return false;
    // The write counts as done only if every byte went out. fclose still runs after a short write,
    // so the handle is released, and its result matters because buffered data can fail to flush at
    // close.
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    return std::fclose(out) == 0 && written;
}

bool setModifiedSeconds(const std::string& path, time_t seconds)
{
    // The first entry sets the access time and the second the modification time. Both get the
    // whole second with zero nanoseconds, so two files can carry identical times.
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    // AT_FDCWD with flags 0 resolves a relative path against the working directory and follows
    // symbolic links; the function returns true only when the call succeeds.
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

std::string presetWithDescription(const char* description)
{
    // The description is inserted unescaped, so callers pass plain words. "One" and "Two" have
    // equal length, which makes the two files the same size.
    return std::string("<sorvel description=\"") + description + "\"><PARAMS gain=\"1.0\"/></sorvel>";
}
} // namespace

// The details read last are kept; what is shown is always the file's own, even for two files that
// look alike to every clue but their bytes: names that differ only after a broken sequence, or a
// file replaced by another of the same size and time (a save from another instance, an editor).
TEST_F(PresetFileFormat, KeptDetailsAreTheFilesOwnWhateverItsNameOrItsReplacement)
{
    auto& presets = makeManager();
    const std::string folder = base.getChildFile("kept").getFullPathName().toStdString();
    // mkdir keeps the path as bytes and must return 0, so a folder left over from an earlier run
    // fails the test instead of being reused.
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    // at joins byte names to the folder. fileAt turns a byte path into a juce::File through
    // RawPath::fromBytes, so names containing a broken byte reach the manager as written.
    const auto at = [&](const std::string& name) { return folder + "/" + name; };
    const auto fileAt = [&](const std::string& path)
    { return juce::File::createFileWithoutCheckingPath(quorin::RawPath::fromBytes(path)); };
    // Both files get this same second, so modification time cannot tell them apart; with equal
    // sizes too, only their bytes differ.
    constexpr time_t sameSecond = 1700000000;

    struct Case
    {
        const char* what;
        // The file read first, and the file then read for the second description.
        std::string first, second;
        bool replaced;
    };
    // In the first case the two names differ only after the broken byte. In the second, the same
    // path is read, then replaced by a rename.
    const Case cases[] = {
        {"names told apart after a broken byte", at("X\xe3Y.bvpreset"), at("X\xe3Z.bvpreset"), false},
        {"a file moved over the one read", at("Same.bvpreset"), at("Same.bvpreset"), true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeBytesAt(c.first, presetWithDescription("One")));
        ASSERT_TRUE(setModifiedSeconds(c.first, sameSecond));
        // The first read stores the details of the first file.
        EXPECT_EQ(presets.getPresetFileDetails(fileAt(c.first)).description, "One");
        if (c.replaced)
        {
            const auto written = at("written.tmp");
            ASSERT_TRUE(writeBytesAt(written, presetWithDescription("Two")));
            // rename moves the fully written file over the one already read, as a save through a
            // temporary file would.
            ASSERT_EQ(std::rename(written.c_str(), c.second.c_str()), 0);
        }
        else
            ASSERT_TRUE(writeBytesAt(c.second, presetWithDescription("Two")));
        ASSERT_TRUE(setModifiedSeconds(c.second, sameSecond));
        // The read counter is recorded here so that exactly one disk read can be required for the
        // second file.
        const int reads = presets.getNumDetailsReads();
        EXPECT_EQ(presets.getPresetFileDetails(fileAt(c.second)).description, "Two");
        EXPECT_EQ(presets.getNumDetailsReads(), reads + 1);
        // Unchanged, it is kept: read again, it is not read from disk.
        EXPECT_EQ(presets.getPresetFileDetails(fileAt(c.second)).description, "Two");
        EXPECT_EQ(presets.getNumDetailsReads(), reads + 1);
    }
}
