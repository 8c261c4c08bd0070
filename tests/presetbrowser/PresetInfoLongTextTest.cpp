// The details of a preset whose description is long and has no space, as users writing Japanese or
// Chinese write one: the editor opens with it current without a freeze, and the browser shows it
// whole, line by line, each line fitting its field.
#include "framework/controls/LongTextLayout.h"
#include "framework/presetbrowser/PresetInfoComponent.h"
#include "framework/presetbrowser/PresetsBrowserTabbedComponent.h"
#include "framework/presets/PresetFileManager.h"
#include "tests/support/FrameTestEditor.h"
#include "tests/support/InFrontForeground.h"
#include "tests/support/LongTextRuns.h"
#include "tests/support/PngOutput.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/XErrorHandler.h"

#include <gtest/gtest.h>

#include <functional>

namespace quorin::test
{
namespace
{
juce::String japaneseDescription(int characters)
{
    const juce::String phrase(
        juce::CharPointer_UTF8("\xe9\x95\xb7\xe3\x81\x84\xe3\x82\xa8\xe3\x82\xb3\xe3\x83\xbc"
                               "\xe3\x81\xae\xe4\xbd\x99\xe9\x9f\xbb\xe3\x80\x82"));
    return juce::String::repeatedString(phrase, characters / phrase.length() + 1).substring(0, characters);
}

/** Every panel of the browser that shows a preset's details. */
juce::Array<PresetInfoComponent*> infoPanels(PresetsBrowserTabbedComponent& tabs)
{
    juce::Array<PresetInfoComponent*> panels{&tabs.getRecentComponent().info};
    for (int i = 0; i < tabs.getNumBrowsers(); ++i)
        panels.add(&tabs.getBrowser(i)->getInfo());
    return panels;
}

} // namespace

TEST(PresetInfoLongText, TheEditorOpensWithALongUnbrokenDescriptionCurrentAndShowsItWhole)
{
    ScopedXErrorHandler xErrors;
    FrameTestProcessor processor;
    processor.getSettings()->setValue("checkVersionOnStartup", "0");
    auto& presets = *processor.getPresetFileManager();
    const auto description = japaneseDescription(20000);
    const auto preset = presets.getUserFolder().getChildFile("Long words/Told at length.bvpreset");
    ASSERT_TRUE(preset.getParentDirectory().createDirectory());
    presets.setDescription(description);
    presets.setAuthor(japaneseDescription(3000));
    ASSERT_TRUE(presets.savePresetFile(preset));
    ASSERT_EQ(presets.getPresetFileDescription(preset), description);

    // The work is counted below; a freeze never shows the description the wait below looks for.
    InFrontForeground inFront; // outlives the editor's windows
    std::unique_ptr<FrameTestEditor> editor(static_cast<FrameTestEditor*>(processor.createEditor()));
    editor->windowsHolder->setForegroundService(inFront);
    auto image = editor->createComponentSnapshot(editor->getLocalBounds());
    // In a window, as a host shows it.
    editor->addToDesktop(juce::ComponentPeer::windowAppearsOnTaskbar);
    editor->setVisible(true);
    auto& holder = *editor->windowsHolder;
    holder.showPresetsBrowser();
    auto& tabs = dynamic_cast<PresetsBrowserTabbedComponent&>(holder.getPresetsBrowser());
    tabs.setCurrentTabIndex(tabs.getUserTabIndex());
    auto& info = tabs.getBrowser(tabs.getUserTabIndex())->getInfo();
    ASSERT_TRUE(pumpUntil([&] { return info.getFullValue(info.nameEditor) == "Told at length"; }));
    // A long description is laid out once its panel shows.
    EXPECT_TRUE(pumpUntil([&] { return info.descriptionEditor.getText().isNotEmpty(); }, onScreenEventMs));
    ASSERT_TRUE(runMessagesPostedSoFar());
    image = holder.getPresetsBrowserWindow().createComponentSnapshot(
        holder.getPresetsBrowserWindow().getLocalBounds());

    for (auto* panel : infoPanels(tabs))
    {
        EXPECT_FALSE(holdsARunWiderThanALine(panel->descriptionEditor))
            << "JUCE cuts the run line by line, each cut laying out the rest of it again";
        EXPECT_LE(panel->authorEditor.getText().length(), 1000);
    }
    // The bank's page shows the description whole, in lines that fit its field.
    auto& shown = info.descriptionEditor;
    ASSERT_GT(shown.getWidth(), 20);
    EXPECT_EQ(info.getFullValue(shown), description);
    EXPECT_EQ(shown.getText(), description) << "not all of it";
    EXPECT_GT(shown.getNumLines(), 100) << "its lines";
    EXPECT_TRUE(
        info.getFullValue(info.authorEditor).startsWith(info.authorEditor.getText().dropLastCharacters(3)));

    for (bool dark : {true, false})
    {
        editor->setColourSet(dark);
        ASSERT_TRUE(runMessagesPostedSoFar());
        const auto picture = info.createComponentSnapshot(info.getLocalBounds());
        writePng(picture, juce::String("browser-info-long-description-") + (dark ? "dark" : "light"));
        const auto field = shown.getBounds();
        EXPECT_GT(pixelsOtherThan(picture, picture.getPixelAt(field.getX() + 1, field.getY() + 1), field),
                  300)
            << "the description shows";
    }

    // A scroll bar goes through it, and what scrolls stays inside the panel's frame: the frame's
    // edges look the same with the text at its start and in its middle.
    juce::ScrollBar* bar = nullptr;
    std::function<void(juce::Component&)> findBar = [&](juce::Component& c)
    {
        for (auto* child : c.getChildren())
        {
            if (auto* b = dynamic_cast<juce::ScrollBar*>(child);
                b != nullptr && b->isVertical() && b->isShowing())
                bar = b;
            findBar(*child);
        }
    };
    findBar(shown);
    ASSERT_NE(bar, nullptr) << "no scroll bar";
    EXPECT_TRUE(bar->isEnabled());
    EXPECT_GT(bar->findColour(juce::ScrollBar::thumbColourId).getAlpha(), 100) << "a bar that shows";
    const auto barPicture = bar->createComponentSnapshot(bar->getLocalBounds());
    EXPECT_GT(pixelsOtherThan(barPicture, barPicture.getPixelAt(0, 0)), 20) << "its thumb shows";
    EXPECT_LT(bar->getCurrentRangeSize(), 0.1 * bar->getMaximumRangeLimit());
    EXPECT_TRUE(info.getLocalBounds().reduced(2).contains(shown.getBounds())) << shown.getBounds().toString();
    const auto atStart = info.createComponentSnapshot(info.getLocalBounds());
    // The bar tells its listeners asynchronously.
    bar->setCurrentRangeStart(0.5 * bar->getMaximumRangeLimit());
    ASSERT_TRUE(runMessagesPostedSoFar());
    const auto inMiddle = info.createComponentSnapshot(info.getLocalBounds());
    writePng(info.createComponentSnapshot(info.getLocalBounds(), true, 3.0f),
             "browser-info-long-description-scrolled");
    EXPECT_GT(pixelsOtherThan(inMiddle, atStart.getPixelAt(0, 0), shown.getBounds()), 300);
    for (int y = 0; y < info.getHeight(); ++y)
        for (int x : {info.getWidth() - 1, info.getWidth() - 2})
            ASSERT_EQ(inMiddle.getPixelAt(x, y), atStart.getPixelAt(x, y)) << x << "," << y;
    for (int x = info.getWidth() / 2; x < info.getWidth(); ++x)
        for (int y : {0, 1, info.getHeight() - 2, info.getHeight() - 1})
            ASSERT_EQ(inMiddle.getPixelAt(x, y), atStart.getPixelAt(x, y)) << x << "," << y;

    // Saving the preset again writes the description as it was written, not as it is shown.
    ASSERT_TRUE(presets.savePresetFile(preset));
    EXPECT_EQ(presets.getPresetFileDescription(preset), description);
    editor->removeFromDesktop();
    editor.reset();
}
} // namespace quorin::test

namespace quorin::test
{
// A preset's and a bank's names are file names, which need not be UTF-8: the pane shows their whole
// characters only, never what a walk past a cut character's end would read.
TEST(PresetInfoLongText, NamesFromTheDiskShowOnlyTheirWholeCharacters)
{
    PresetInfoComponent info;
    info.setSize(400, 300);
    for (const char* tail : {"\xe3", "\xf0\x9f\x98", "\x80", "\xff"})
    {
        const std::string bytes = std::string("Caf") + tail;
        const juce::String name(juce::CharPointer_UTF8(bytes.data()),
                                juce::CharPointer_UTF8(bytes.data() + bytes.size()));
        SCOPED_TRACE(juce::String::toHexString(bytes.data(), (int)bytes.size()).toStdString());
        info.setPresetName(name);
        info.setBankName(name);
        info.setAuthor(name);
        for (const auto* field : {&info.nameEditor, &info.bankEditor, &info.authorEditor})
            EXPECT_EQ(std::string(field->getText().toRawUTF8()), "Caf");
    }
    info.setPresetName(juce::CharPointer_UTF8("Caf\xc3\xa9"));
    EXPECT_EQ(info.nameEditor.getText(), juce::String(juce::CharPointer_UTF8("Caf\xc3\xa9")));
}
} // namespace quorin::test
