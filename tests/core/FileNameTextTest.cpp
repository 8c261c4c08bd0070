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
} // namespace

// The parts of a path are found in its bytes and shown with their whole characters: a cut lead
// byte before a separator or a dot takes neither with it. A name with nothing whole before its
// extension shows whole, as one that starts with its dot does.
TEST(FileNameText, ShowsEachPartOfAPathWithItsWholeCharactersOnly)
{
    struct Case
    {
        std::string path;
        const char *name, *withoutExtension, *folder;
    };
    const Case cases[] = {
        {"/u/Bank/Caf\xc3\xa9.ext", "Caf\xc3\xa9.ext", "Caf\xc3\xa9", "Bank"},
        {"/u/Bank\xe3/Caf\xf0\x9f.ext", "Caf.ext", "Caf", "Bank"},
        {"/u/Bank\xc3/Caf\xe3\x83", "Caf", "Caf", "Bank"},
        {"/u/B/\xe0.ext", ".ext", ".ext", "B"},
        {"/u/B/.hidden", ".hidden", ".hidden", "B"},
        {"/u/\xff/\xff", "", "", ""},
        {"/Top", "Top", "Top", ""},
        {"/", "", "", ""},
        {"", "", "", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String::toHexString(c.path.data(), (int)c.path.size()));
        EXPECT_EQ(FileNameText::name(bytes(c.path)), juce::CharPointer_UTF8(c.name));
        EXPECT_EQ(FileNameText::nameWithoutExtension(bytes(c.path)),
                  juce::CharPointer_UTF8(c.withoutExtension));
        EXPECT_EQ(FileNameText::folderName(bytes(c.path)), juce::CharPointer_UTF8(c.folder));
    }
    EXPECT_EQ(FileNameText::pathBelow(bytes("/u/Bank\xe3/Caf\xf0\x9f.ext"), "/u"), "Bank/Caf.ext");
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
