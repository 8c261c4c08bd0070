/*
 * Tests the editor footer: its MIDI switch, learn-mode blink, channel and preset menu, save
 * confirmation, callbacks from other threads, and PNG output. The fixture builds a
 * WidgetTestProcessor with its preset managers, deletes the loose user MIDI presets before and
 * after each test, and gives a shared look and feel the bar colours. Each footer is built on that
 * look and feel at 636 x 30, and each test clears the look and feel again before the footer goes.
 * Tests drive the footer through its menu handler, timer callback and listener callbacks directly.
 * They then apply queued work through runHandOversSoFar, runMessagesPostedSoFar or
 * handleUpdateNowIfNeeded before checking.
 */
#include "framework/editor/PluginFooterComponent.h"
#include "framework/lookandfeel/QuorinColourIds.h"
#include "framework/lookandfeel/QuorinLookAndFeel.h"
#include "framework/presets/PresetFileManager.h"
#include "framework/services/LocalisedStringsManager.h"
#include "framework/services/ParamsMidiMapper.h"
#include "hosts/MessageLoop.h"
#include "tests/support/HandOvers.h"
#include "tests/support/PngOutput.h"
#include "tests/support/PresetFiles.h"
#include "tests/support/WidgetTestProcessor.h"
#include "tests/support/XErrorHandler.h"

#include <gtest/gtest.h>

#include <thread>

using namespace quorin;

namespace
{
/** Bar colours of a dark or a light editor. */
void applyFooterColours(juce::LookAndFeel& lf, bool dark)
{
    // Each entry pairs a colour id with its dark or light value; the MIDI learn text colour is the
    // one entry that is the same in both sets.
    const std::pair<int, juce::Colour> table[] = {
        {ColourIds::headerBackgroundColourId, dark ? juce::Colour(0xff24262b) : juce::Colour(0xffe6e8ec)},
        {ColourIds::headerSeparatorColourId, dark ? juce::Colour(0xff3a3d44) : juce::Colour(0xffb8bcc4)},
        {ColourIds::headerIconColourId, dark ? juce::Colour(0xffc9ccd2) : juce::Colour(0xff3a3f47)},
        {ColourIds::headerIconOverColourId, dark ? juce::Colour(0xffffffff) : juce::Colour(0xff101216)},
        {ColourIds::headerIconDownColourId, dark ? juce::Colour(0xff4fb3bf) : juce::Colour(0xff1f6f8b)},
        {ColourIds::headerTextButtonOffColourId, dark ? juce::Colour(0xffd8dbe0) : juce::Colour(0xff202328)},
        {ColourIds::footerMidiLearnTextColourId, juce::Colour(0xffe0453a)},
        {ColourIds::presetInfoBackgroundColourId, dark ? juce::Colour(0xff2c3038) : juce::Colour(0xfff7f8fa)},
        {juce::Label::textColourId, dark ? juce::Colour(0xffe4e6ea) : juce::Colour(0xff202328)},
        {juce::TextButton::textColourOffId, dark ? juce::Colour(0xffe4e6ea) : juce::Colour(0xff202328)},
        {juce::TextButton::buttonColourId, dark ? juce::Colour(0xff33363d) : juce::Colour(0xffd5d9df)},
        {ColourIds::buttonsListBoxBackgroundColourId,
         dark ? juce::Colour(0xff2c3038) : juce::Colour(0xfff7f8fa)},
        {juce::ListBox::backgroundColourId, dark ? juce::Colour(0xff2c3038) : juce::Colour(0xfff7f8fa)},
        {juce::ToggleButton::textColourId, dark ? juce::Colour(0xffe4e6ea) : juce::Colour(0xff202328)},
        {juce::ToggleButton::tickColourId, dark ? juce::Colour(0xff4fb3bf) : juce::Colour(0xff1f6f8b)},
    };
    // Components that use this look and feel and set no colour of their own pick these up, so a
    // later call with the other set recolours footers built afterwards.
    for (auto [id, colour] : table)
        lf.setColour(id, colour);
}

struct FooterTest : ::testing::Test
{
    FooterTest()
    {
        // forgetUserPresets goes through the MIDI preset manager, so the managers are set up
        // first; the dark set is the default for tests that do not choose.
        processor.setUpPresetManagers();
        forgetUserPresets();
        applyFooterColours(lookAndFeel, true);
    }

    // Also runs at the end, so files a test wrote do not reach the next test's scan.
    ~FooterTest() override { forgetUserPresets(); }

    /** The MIDI user folder is the process's: the next test's menu would list what this one wrote. */
    void forgetUserPresets()
    {
        // The search is not recursive: only presets directly in the user folder go, which is why
        // the bank test removes its own sub-folder.
        for (const auto& file :
             midiManager().getUserFolder().findChildFiles(juce::File::findFiles, false, "*.bvpreset"))
            file.deleteFile();
    }

    PresetFileManager& midiManager() { return *processor.getMidiPresetFileManager(); }

    juce::File userPreset(const juce::String& name, const juce::String& cc = "7")
    {
        // The file maps gain to the given controller (7 unless told otherwise). Nothing is
        // rescanned here, so callers call scanUserPresets before building a menu.
        return test::writePreset(midiManager().getUserFolder().getChildFile(name + ".bvpreset"),
                                 std::map<juce::String, juce::String>{{"gain", cc}}, "MIDIMAPPING");
    }

    /** A footer whose MIDI menu lists the user presets Keys and Other, Keys loaded through it. */
    std::unique_ptr<PluginFooterComponent> makeFooterWithKeysLoaded()
    {
        keys = userPreset("Keys");
        other = userPreset("Other");
        // The scan must come before buildMidiMenu, or the menu lists neither new file.
        midiManager().scanUserPresets();
        auto footer = makeFooter();
        footer->buildMidiMenu();
        // The index is Keys' place in the menu's file list; loading through the footer makes Keys
        // the preset its button names.
        footer->loadMidiPreset(footer->getMenuPresetFiles().indexOf(keys.getFullPathName()));
        return footer;
    }

    std::unique_ptr<PluginFooterComponent> makeFooter()
    {
        auto footer = std::make_unique<PluginFooterComponent>(nullptr, processor);
        footer->setLookAndFeel(&lookAndFeel);
        // The layout checks below, such as the MIDI button at (382, 3, 146, 25), assume this 636 x
        // 30 size.
        footer->setBounds(0, 0, 636, 30);
        return footer;
    }

    /** The id of the menu item with that text, searched through the sub-menus; 0 when absent. */
    static int findItem(const juce::PopupMenu& menu, const juce::String& text, bool* ticked = nullptr)
    {
        // The iterator's second argument makes it walk into sub-menus. The first item whose text
        // matches wins, so a duplicate name returns the earlier id.
        for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
            if (it.getItem().text == text)
            {
                if (ticked != nullptr)
                    *ticked = it.getItem().isTicked;
                return it.getItem().itemID;
            }
        // The tests read any id above 0 as present, and 0 as absent.
        return 0;
    }

    test::WidgetTestProcessor processor;
    QuorinLookAndFeel lookAndFeel;
    juce::File keys, other;
};

//==================================================================================================
TEST_F(FooterTest, MidiSwitchEnablesMidiAndProgramChangesAndShowsTheMenuButton)
{
    auto footer = makeFooter();
    EXPECT_FALSE(footer->getEnableMidiButton().getToggleState());
    EXPECT_FALSE(footer->getMidiMenuButton().isVisible());

    footer->getEnableMidiButton().triggerClick();
    // The click's effect on the processor is handed over, so it is run before MIDI and program
    // changes are checked.
    EXPECT_TRUE(quorin::test::runHandOversSoFar());
    EXPECT_TRUE(processor.isMidiEnabled());
    EXPECT_TRUE(processor.isProgramChangeEnabled());
    EXPECT_TRUE(footer->getMidiMenuButton().isVisible());
    EXPECT_EQ(footer->getMidiMenuButton().getButtonText(), "MIDI...");
    // The tooltip names what the next click does: MIDI is now on, so it offers to disable it.
    EXPECT_EQ(footer->getEnableMidiButton().getTooltip(), "Disable MIDI");
    // Both text buttons share one place (footer 636 x 30).
    EXPECT_EQ(footer->getMidiMenuButton().getBounds(), juce::Rectangle<int>(382, 3, 146, 25));
    // The stop-learn button and the MIDI menu button occupy the same rectangle, and only one of
    // them is visible at a time.
    EXPECT_EQ(footer->getStopMidiLearnButton().getBounds(), footer->getMidiMenuButton().getBounds());
    footer->setLookAndFeel(nullptr);
}

TEST_F(FooterTest, MidiSwitchTooltipNamesWhatAClickDoesHoweverMidiWasTurned)
{
    processor.setMidiEnabled(true);
    auto footer = makeFooter();
    EXPECT_EQ(footer->getEnableMidiButton().getTooltip(), "Disable MIDI");
    processor.setMidiEnabled(false);
    // Turning MIDI off in the processor reaches the footer through a hand-over, so the tooltip
    // changes only after it runs.
    EXPECT_TRUE(quorin::test::runHandOversSoFar());
    EXPECT_EQ(footer->getEnableMidiButton().getTooltip(), "Enable MIDI");
    footer->setLookAndFeel(nullptr);
}

TEST_F(FooterTest, TheMidiSwitchWearsTheAccentTheLookAndFeelGotAfterTheFooterWasBuilt)
{
    processor.setMidiEnabled(true);
    auto footer = makeFooter();
    for (const auto accent : {juce::Colour(0xff2f8fd8), juce::Colour(0xffd8a02f)})
    {
        SCOPED_TRACE(accent.toDisplayString(true).toStdString());
        lookAndFeel.setColour(ColourIds::headerIconDownColourId, accent);
        // The accent is changed after the footer was built, so the footer must re-read it when
        // told of a look-and-feel change.
        footer->sendLookAndFeelChange();
        const auto image = footer->createComponentSnapshot(footer->getLocalBounds(), true, 4.0f);
        // The snapshot is taken at scale 4, so the button's bounds are scaled by 4 to land on the
        // same pixels.
        const auto area = footer->getEnableMidiButton().getBounds() * 4;
        // The icon is thin line art: count the pixels close to the accent.
        auto isNearAccent = [accent](juce::Colour c)
        {
            // A tolerance of 24 per channel accepts anti-aliased edge pixels of the thin icon that
            // are near the accent but not equal to it.
            return std::abs(c.getRed() - accent.getRed()) < 24 &&
                   std::abs(c.getGreen() - accent.getGreen()) < 24 &&
                   std::abs(c.getBlue() - accent.getBlue()) < 24;
        };
        int accentPixels = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                accentPixels += isNearAccent(image.getPixelAt(x, y)) ? 1 : 0;
        // More than 4 matching pixels shows the icon is drawn in the accent, not merely touched by
        // it.
        EXPECT_GT(accentPixels, 4);
    }
    footer->setLookAndFeel(nullptr);
}

TEST_F(FooterTest, LearnModeBlinksOnTheDrivenTimerAndMidiOffEndsIt)
{
    processor.setMidiEnabled(true);
    auto footer = makeFooter();
    footer->handleMidiMenuResult(PluginFooterComponent::midiLearnItemId);

    EXPECT_TRUE(footer->isTimerRunning());
    // The blink runs on a 400 ms timer. The test calls timerCallback itself rather than waiting
    // for it.
    EXPECT_EQ(footer->getTimerInterval(), 400);
    EXPECT_TRUE(footer->getStopMidiLearnButton().isVisible());
    EXPECT_FALSE(footer->getMidiMenuButton().isVisible());
    // Every other footer control is disabled while learning, so only the stop-learn button can end
    // it from the footer.
    for (auto* b :
         {&footer->getEnableMidiButton(), &footer->getFreezeButton(), &footer->getPreferencesButton(),
          static_cast<juce::Button*>(&footer->getMidiMenuButton())})
        EXPECT_FALSE(b->isEnabled());

    const auto offColour = lookAndFeel.findColour(ColourIds::headerTextButtonOffColourId);
    const auto blinkColour = lookAndFeel.findColour(ColourIds::footerMidiLearnTextColourId);
    auto textColour = [&]
    { return footer->getStopMidiLearnButton().findColour(juce::TextButton::textColourOffId); };
    // The first tick shows the blink colour and each later tick switches back and forth: blink,
    // off, blink, off.
    for (const auto expected : {blinkColour, offColour, blinkColour, offColour})
    {
        footer->timerCallback();
        EXPECT_EQ(textColour(), expected);
    }

    // The processor turns MIDI off (the switch is disabled while learning): learning ends.
    footer->timerCallback();
    processor.setMidiEnabled(false);
    EXPECT_FALSE(footer->isMidiLearnMode());
    EXPECT_FALSE(footer->isTimerRunning());
    EXPECT_FALSE(footer->getStopMidiLearnButton().isVisible());
    EXPECT_EQ(textColour(), offColour);
    for (auto* b :
         {&footer->getEnableMidiButton(), &footer->getFreezeButton(), &footer->getPreferencesButton()})
        EXPECT_TRUE(b->isEnabled());
    footer->setLookAndFeel(nullptr);
}

TEST_F(FooterTest, ChannelItemSetsTheChannelAndTheReportMovesTheTick)
{
    auto footer = makeFooter();
    bool ticked = false;
    // Channel items have ids of 1000 plus the channel: All Channels is 1000 and ticked by default,
    // and Channel 5 is 1005.
    EXPECT_EQ(findItem(footer->getMidiMenu(), "All Channels", &ticked), 1000);
    EXPECT_TRUE(ticked);

    const int channel5 = findItem(footer->getMidiMenu(), "Channel 5", &ticked);
    ASSERT_EQ(channel5, 1005);
    EXPECT_FALSE(ticked);
    footer->handleMidiMenuResult(channel5);
    EXPECT_EQ(processor.getMidiChannel(), 5);
    EXPECT_EQ(footer->getMidiChannel(), 5);

    for (juce::PopupMenu::MenuItemIterator it(footer->getMidiMenu(), true); it.next();)
    {
        // Ids of 1000 and above are the channel items, and after the choice only 1005 may carry a
        // tick.
        if (it.getItem().itemID >= 1000)
        {
            EXPECT_EQ(it.getItem().isTicked, it.getItem().itemID == 1005) << it.getItem().text;
        }
    }
    footer->setLookAndFeel(nullptr);

    // A footer built later ticks the processor's channel at once.
    auto later = makeFooter();
    // The new footer reads the channel from the processor when it is built, with no report needed.
    findItem(later->getMidiMenu(), "Channel 5", &ticked);
    EXPECT_TRUE(ticked);
    later->setLookAndFeel(nullptr);
}

TEST_F(FooterTest, PresetItemsAreNumberedFromFiveAndItemSevenLoadsTheThirdFile)
{
    userPreset("A Keys", "11");
    userPreset("B Pads", "12");
    userPreset("C Drums", "13");
    // Not a preset: the browser does not list it, nor does the menu.
    midiManager().getUserFolder().getChildFile("D Broken.bvpreset").replaceWithText("not xml");
    midiManager().scanUserPresets();
    auto footer = makeFooter();
    footer->buildMidiMenu();

    const auto& files = footer->getMenuPresetFiles();
    ASSERT_EQ(files.size(), 3);
    // Preset items are numbered from 5 in list order: files[0] is 5, so item 7 is files[2], C
    // Drums, which maps gain to CC 13.
    EXPECT_EQ(findItem(footer->getMidiMenu(), "A Keys"), 5);
    EXPECT_TRUE(files[2].endsWith("C Drums.bvpreset"));

    footer->handleMidiMenuResult(7);
    EXPECT_EQ(midiManager().getCurrentFile().getFullPathName(), files[2]);
    EXPECT_EQ(processor.getMidiMapper()->getCcForParam("gain"), 13);
    EXPECT_EQ(footer->getMidiMenuButton().getButtonText(), "MIDI : C Drums");
    EXPECT_TRUE(footer->isCurrentMidiPresetUser());
    // Save is offered because the current preset is a user preset.
    EXPECT_GT(findItem(footer->getMidiMenu(), "Save"), 0);

    // A file that broke after the listing loads nothing.
    ASSERT_TRUE(juce::File(files[1]).replaceWithText("not xml"));
    footer->handleMidiMenuResult(6);
    footer->handleMidiMenuResult(99); // beyond the list
    EXPECT_EQ(midiManager().getCurrentFile().getFullPathName(), files[2]);
    footer->setLookAndFeel(nullptr);
}

// MIDI presets and banks copied into the MIDI folder while the editor is open are in the menu the
// next time it opens, as the browser lists them; one removed is gone from it.
TEST_F(FooterTest, PresetsCopiedInWhileTheEditorIsOpenAreListedWhenTheMenuOpens)
{
    // Opening the menu puts a window on the desktop, so X errors are counted during this test.
    const test::ScopedXErrorHandler xErrors; // the menu opens on the desktop
    processor.setMidiEnabled(true);
    userPreset("Keys");
    midiManager().scanUserPresets();
    auto footer = makeFooter();
    auto openAndClose = [&]
    {
        // Clicking the menu button is when the preset list is rebuilt; the test dismisses the menu
        // and runs what it posted before reading the list.
        footer->buttonClicked(&footer->getMidiMenuButton());
        juce::PopupMenu::dismissAllActiveMenus();
        EXPECT_TRUE(test::runMessagesPostedSoFar());
    };
    openAndClose();
    ASSERT_EQ(footer->getMenuPresetFiles().size(), 1);

    const auto copied = userPreset("Copied");
    const auto bank = midiManager().getUserFolder().getChildFile("Bank");
    const auto inBank = test::writePreset(bank.getChildFile("Drums.bvpreset"),
                                          std::map<juce::String, juce::String>{{"gain", "9"}}, "MIDIMAPPING");
    openAndClose();
    // The footer and the manager may list in different orders, so both are sorted before they are
    // compared.
    auto listed = midiManager().getPresetLists().user, shown = footer->getMenuPresetFiles();
    listed.sort(false);
    shown.sort(false);
    EXPECT_EQ(shown, listed);
    EXPECT_TRUE(footer->getMenuPresetFiles().contains(copied.getFullPathName()));
    EXPECT_TRUE(footer->getMenuPresetFiles().contains(inBank.getFullPathName()));
    EXPECT_GT(findItem(footer->getMidiMenu(), "Drums"), 0);

    // With the bank gone, the list drops to Keys and Copied: 2 files.
    ASSERT_TRUE(bank.deleteRecursively());
    openAndClose();
    EXPECT_FALSE(footer->getMenuPresetFiles().contains(inBank.getFullPathName()));
    EXPECT_EQ(footer->getMenuPresetFiles().size(), 2);
    footer->setLookAndFeel(nullptr);
}

TEST_F(FooterTest, LearningMarksThePresetAndSavingThroughTheConfirmationClearsTheMark)
{
    auto footer = makeFooterWithKeysLoaded();
    EXPECT_EQ(footer->getMidiMenuButton().getButtonText(), "MIDI : Keys");

    // A mapping made after Keys was loaded marks the preset as changed; the footer shows the mark
    // only after its queued update runs.
    processor.getMidiMapper()->mapCcToParam(20, "pan");
    footer->handleUpdateNowIfNeeded();
    EXPECT_EQ(footer->getMidiMenuButton().getButtonText(), "MIDI : Keys *");

    footer->handleMidiMenuResult(PluginFooterComponent::saveItemId);
    // The path to save is taken when Save is chosen, and the confirmation dialog opens on the same
    // call.
    EXPECT_EQ(footer->getMidiPresetPathToSave(), keys.getFullPathName());
    EXPECT_TRUE(footer->getConfirmWindow().isShown());
    // Closing the dialog this way writes the mapping into Keys and clears the mark; Other is left
    // untouched.
    footer->confirmDialogClosed(&footer->getConfirmDialog(), false);
    EXPECT_FALSE(footer->getConfirmWindow().isShown());
    footer->handleUpdateNowIfNeeded();
    EXPECT_EQ(footer->getMidiMenuButton().getButtonText(), "MIDI : Keys");
    EXPECT_TRUE(keys.loadFileAsString().contains("pan=\"20\""));
    EXPECT_FALSE(other.loadFileAsString().contains("pan="));
    footer->setLookAndFeel(nullptr);
}

TEST_F(FooterTest, ConfirmationSavesThePresetShownNotTheOneCurrentWhenConfirmed)
{
    auto footer = makeFooterWithKeysLoaded();
    footer->handleMidiMenuResult(PluginFooterComponent::saveItemId);

    // Loading Other and learning after Save was chosen does not change the target: the path taken
    // at Save still receives the mapping, CC 30 on pan.
    footer->loadMidiPreset(footer->getMenuPresetFiles().indexOf(other.getFullPathName()));
    processor.getMidiMapper()->mapCcToParam(30, "pan");
    footer->confirmDialogClosed(&footer->getConfirmDialog(), false);

    EXPECT_TRUE(keys.loadFileAsString().contains("pan=\"30\""));
    EXPECT_FALSE(other.loadFileAsString().contains("pan="));
    footer->setLookAndFeel(nullptr);
}

TEST_F(FooterTest, CallbacksFromAnotherThreadWaitForTheMessageThread)
{
    auto footer = makeFooterWithKeysLoaded();
    ASSERT_EQ(footer->getMidiMenuButton().getButtonText(), "MIDI : Keys");

    // join() waits until all three calls have returned, so the unchanged state checked below is
    // not a race with the thread.
    std::thread(
        [&]
        {
            footer->presetDirtyChanged(&midiManager(), keys, true);
            footer->midiEnabledChanged(&processor, true);
            footer->midiChannelChanged(&processor, 9);
        })
        .join();
    EXPECT_EQ(footer->getMidiMenuButton().getButtonText(), "MIDI : Keys");
    EXPECT_FALSE(footer->getEnableMidiButton().getToggleState());
    EXPECT_EQ(footer->getMidiChannel(), 0);

    // Run here on the message thread, the queued update applies all three changes together: mark,
    // switch and channel 9.
    footer->handleUpdateNowIfNeeded();
    EXPECT_EQ(footer->getMidiMenuButton().getButtonText(), "MIDI : Keys *");
    EXPECT_TRUE(footer->getEnableMidiButton().getToggleState());
    EXPECT_EQ(footer->getMidiChannel(), 9);
    footer->setLookAndFeel(nullptr);
}

TEST_F(FooterTest, DeletingTheCurrentPresetBringsBackThePlainText)
{
    auto footer = makeFooterWithKeysLoaded();
    // Deleting the preset the button names resets it to the plain text and clears the current path
    // and the user flag.
    footer->presetDeleted(&midiManager(), keys, "Keys");
    EXPECT_EQ(footer->getMidiMenuButton().getButtonText(), "MIDI...");
    EXPECT_TRUE(footer->getCurrentMidiPresetPath().isEmpty());
    EXPECT_FALSE(footer->isCurrentMidiPresetUser());

    // Events of another manager change nothing.
    footer->presetLoaded(processor.getPresetFileManager(), keys, "Keys");
    EXPECT_EQ(footer->getMidiMenuButton().getButtonText(), "MIDI...");
    footer->setLookAndFeel(nullptr);
}

TEST_F(FooterTest, ButtonsCallTheirCallbacks)
{
    auto footer = makeFooter();
    int freeze = 0, preferences = 0, saveAs = 0, browse = 0;
    footer->onFreezeClicked = [&] { ++freeze; };
    footer->onPreferencesClicked = [&] { ++preferences; };
    footer->onMidiSaveAsChosen = [&] { ++saveAs; };
    footer->onMidiBrowseChosen = [&] { ++browse; };
    footer->getFreezeButton().triggerClick();
    footer->getPreferencesButton().triggerClick();
    // The two buttons hand their callbacks over, and the menu items call theirs directly; each
    // callback must run exactly once.
    EXPECT_TRUE(quorin::test::runHandOversSoFar());
    footer->handleMidiMenuResult(PluginFooterComponent::saveAsItemId);
    footer->handleMidiMenuResult(PluginFooterComponent::browseItemId);
    EXPECT_EQ(std::make_tuple(freeze, preferences, saveAs, browse), std::make_tuple(1, 1, 1, 1));
    footer->setLookAndFeel(nullptr);
}

TEST_F(FooterTest, WritesPngsInBothColourSetsAtTwoSizes)
{
    processor.setMidiEnabled(true);
    userPreset("Keys");
    midiManager().scanUserPresets();
    for (const bool dark : {true, false})
        for (const int width : {500, 1200})
        {
            applyFooterColours(lookAndFeel, dark);
            auto footer = makeFooter();
            // The height keeps the 636 x 30 ratio with integer division: width 500 gives 23 and
            // width 1200 gives 56.
            footer->setBounds(0, 0, width, width * 30 / 636);
            // Index 0 is the only listed user preset, Keys, so the button carries a preset name in
            // the image.
            footer->loadMidiPreset(0);
            const auto image = footer->createComponentSnapshot(footer->getLocalBounds(), true, 2.0f);
            // The bar is filled in its colour.
            EXPECT_EQ(image.getPixelAt(4, image.getHeight() - 3),
                      lookAndFeel.findColour(ColourIds::headerBackgroundColourId));
            const auto name = juce::String("footer-") + (dark ? "dark-" : "light-") + juce::String(width);
            ASSERT_TRUE(test::writePng(image, name));
            footer->setMidiLearnMode(true);
            // One tick after learning starts shows the blink colour, which the learning image
            // records.
            footer->timerCallback();
            ASSERT_TRUE(test::writePng(footer->createComponentSnapshot(footer->getLocalBounds(), true, 2.0f),
                                       name + "-learning"));
            // Learning is switched off again so its timer stops before this footer goes.
            footer->setMidiLearnMode(false);
            footer->setLookAndFeel(nullptr);
        }
}
} // namespace

namespace
{
// The MIDI update question names MIDI as the product writes it, in every language.
TEST_F(FooterTest, TheMidiUpdateQuestionWritesMidiInCapitals)
{
    LocalisedStringsManager strings(nullptr);
    for (const char* code : {"en", "fr", "es", "pt"})
    {
        SCOPED_TRACE(code);
        ASSERT_TRUE(strings.setLanguage(code));
        // A new footer is built after each language is set, and its dialog question is checked in
        // that language.
        auto footer = makeFooter();
        const auto question = footer->getConfirmDialog().getMessageLabel().getText();
        EXPECT_TRUE(question.contains("MIDI")) << question;
        EXPECT_FALSE(question.contains("midi")) << question;
        EXPECT_TRUE(question.endsWith("?")) << question;
    }
    // Clearing the current mappings stops the last language from leaking into later tests.
    juce::LocalisedStrings::setCurrentMappings(nullptr);
}
} // namespace
