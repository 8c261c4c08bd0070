#include "framework/core/FileNameText.h"
#include "framework/core/RawPath.h"

#include <gtest/gtest.h>

#include <string>

namespace quorin::test
{
namespace
{
juce::String bytes(const std::string& text)
{
    return RawPath::fromBytes(text);
}

/** The text with each "~" standing for U+FFFD. */
juce::String marked(const char* text)
{
    return juce::String(juce::CharPointer_UTF8(text)).replace("~", juce::CharPointer_UTF8("\xef\xbf\xbd"));
}
} // namespace

// The parts of a path are found in its bytes and shown with their whole characters, each other
// byte as U+FFFD and its value: a cut lead byte before a separator or a dot takes neither with it,
// and names that differ in their broken bytes never show alike.
TEST(FileNameText, ShowsEachPartOfAPathWithEachBrokenByteMarked)
{
    struct Case
    {
        std::string path;
        const char *name, *withoutExtension, *folder;
    };
    const Case cases[] = {
        {"/u/Bank/Caf\xc3\xa9.ext", "Caf\xc3\xa9.ext", "Caf\xc3\xa9", "Bank"},
        {"/u/Bank\xe3/Caf\xf0\x9f.ext", "Caf~F0~9F.ext", "Caf~F0~9F", "Bank~E3"},
        {"/u/Bank\xc3/Caf\xe3\x83", "Caf~E3~83", "Caf~E3~83", "Bank~C3"},
        {"/u/B/\xe0.ext", "~E0.ext", "~E0", "B"},
        {"/u/B/.hidden", ".hidden", ".hidden", "B"},
        {"/u/\xff/\xff", "~FF", "~FF", "~FF"},
        {"/u/B/X\xc0\xafY", "X~C0~AFY", "X~C0~AFY", "B"},
        {"/u/B/X\xed\xa0\x80Y", "X~ED~A0~80Y", "X~ED~A0~80Y", "B"},
        {"/Top", "Top", "Top", ""},
        {"/", "", "", ""},
        {"", "", "", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String::toHexString(c.path.data(), (int)c.path.size()));
        EXPECT_EQ(FileNameText::name(bytes(c.path)), marked(c.name));
        EXPECT_EQ(FileNameText::nameWithoutExtension(bytes(c.path)), marked(c.withoutExtension));
        EXPECT_EQ(FileNameText::folderName(bytes(c.path)), marked(c.folder));
    }
    // Cut after the same whole characters, in one byte or two, at the end or before more text.
    const std::string alike[] = {"/u/Bank\xe3\x81",
                                 "/u/Bank\xf0",
                                 "/u/Bank\xf1",
                                 "/u/Bank\xe3",
                                 "/u/Bank\xe3"
                                 "AB",
                                 "/u/Bank\xe3\xab",
                                 "/u/Bank\xe3\xab"
                                 "B"};
    juce::StringArray shown;
    for (const auto& path : alike)
        shown.addIfNotAlreadyThere(FileNameText::name(bytes(path)));
    EXPECT_EQ(shown.size(), (int)std::size(alike)) << shown.joinIntoString(" | ");

    EXPECT_EQ(FileNameText::pathBelow(bytes("/u/Bank\xe3/Caf\xf0\x9f.ext"), "/u"),
              marked("Bank~E3/Caf~F0~9F.ext"));
    EXPECT_EQ(FileNameText::pathBelow(bytes("/u/Bank/Caf.ext"), "/u/"), "Bank/Caf.ext");
    EXPECT_EQ(FileNameText::pathBelow(bytes("/ub/Caf.ext"), "/u"), "");
    EXPECT_EQ(FileNameText::pathBelow(bytes("/u"), "/u"), "");
    EXPECT_EQ(FileNameText::pathBelow(bytes("/a"), "/"), "a");
    EXPECT_TRUE(FileNameText::isWholeText(bytes("/u/Caf\xc3\xa9")));
    EXPECT_FALSE(FileNameText::isWholeText(bytes("/u/Caf\xc3")));
}

// A folder and its files are told apart byte for byte, whatever a name holds.
TEST(FileNameText, RawPathFindsTheFolderOfAPathInItsBytes)
{
    const auto file = [](const std::string& path)
    { return juce::File::createFileWithoutCheckingPath(bytes(path)); };
    EXPECT_EQ(RawPath::parentOf(file("/u/Bank\xc3/Caf\xe0.ext")).getFullPathName(), bytes("/u/Bank\xc3"));
    EXPECT_EQ(RawPath::parentOf(file("/a")).getFullPathName(), "/");
    EXPECT_EQ(RawPath::parentOf(file("/")).getFullPathName(), "/");
    EXPECT_EQ(RawPath::nameOf(file("/u/Bank\xc3/Caf\xe0.ext")), bytes("Caf\xe0.ext"));
    EXPECT_TRUE(RawPath::isHidden(file("/u/.Caf\xe0")));
    EXPECT_FALSE(RawPath::isHidden(file("/u.x/Caf")));
    struct Case
    {
        const char *path, *folder;
        bool below;
    };
    const Case cases[] = {
        {"/u/Bank\xc3/Caf\xe0.ext", "/u", true},
        {"/u/b", "/u", true},
        {"/u/b", "/u/", true},
        {"/a", "/", true},
        {"/u", "/u", false},
        {"/ub/x", "/u", false},
        {"/u/b", "", false},
        {"/u\xc3/b", "/u", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RawPath::isBelow(file(c.path), file(c.folder)), c.below) << c.path << " in " << c.folder;
}
} // namespace quorin::test
