#include "framework/services/AtomicFileWriter.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace quorin::test
{
TEST(AtomicFileWriter, ReplacesAFileWholeKeepingItsPermissionsAndLeavingNothingElse)
{
    const auto folder = testHome().getChildFile("atomic-writer");
    folder.deleteRecursively();
    ASSERT_TRUE(folder.createDirectory());
    const auto file = folder.getChildFile("preset.bvpreset");
    ASSERT_TRUE(file.replaceWithText("old"));
    ASSERT_EQ(::chmod(file.getFullPathName().toRawUTF8(), 0640), 0);

    juce::XmlElement xml("sorvel");
    xml.setAttribute("a", "1");
    ASSERT_TRUE(AtomicFileWriter::writeXml(file, xml).wasOk());
    EXPECT_EQ(file.loadFileAsString(), xml.toString()) << "as JUCE writes XML to a file";
    struct stat status;
    ASSERT_EQ(::stat(file.getFullPathName().toRawUTF8(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);

    // Refused, and nothing made: a folder in the way, a missing folder, no file at all.
    const auto inTheWay = folder.getChildFile("folder");
    ASSERT_TRUE(inTheWay.createDirectory());
    for (const auto& target : {inTheWay, folder.getChildFile("missing/x.bvpreset"), juce::File()})
    {
        SCOPED_TRACE(target.getFullPathName());
        const auto result = AtomicFileWriter::write(target, "x", 1);
        EXPECT_TRUE(result.failed());
        EXPECT_TRUE(result.getErrorMessage().isNotEmpty());
    }
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 2);
    EXPECT_TRUE(inTheWay.isDirectory());
}
} // namespace quorin::test
