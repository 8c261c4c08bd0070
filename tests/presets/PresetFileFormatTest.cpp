#include "tests/support/PresetTestSupport.h"

using namespace quorin::test;

namespace
{
class PresetFileFormat : public PresetFixture
{
};
} // namespace

TEST_F(PresetFileFormat, SavedFileHasTheDeclarationCrLfLineWrapAndAttributeOrder)
{
    auto& presets = makeManager();
    processor.set("gain", -3.5);
    processor.set("mix", 25.0);
    processor.set("mode", 2.0);
    presets.setAuthor("Quorin Test Designer");
    presets.setDescription("Warm & wide");

    const auto file = user.getChildFile("Saved.bvpreset");
    ASSERT_TRUE(presets.savePresetFile(file));

    juce::MemoryBlock bytes;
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
        SCOPED_TRACE(c.name);
        const auto file = folder.getChildFile(c.name);
        ASSERT_TRUE(file.replaceWithText(c.text));
        EXPECT_EQ(presets.isValidPresetFile(file), c.valid);
    }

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
        const auto file = base.getChildFile("info" + juce::String(index++) + ".bvpreset");
        ASSERT_TRUE(file.replaceWithText(c.text));
        EXPECT_EQ(presets.getPresetFileAuthor(file), c.author);
        EXPECT_EQ(presets.getPresetFileDescription(file), c.description);
    }
    EXPECT_EQ(presets.getPresetFileDescription(base.getChildFile("missing.bvpreset")), "");
}
