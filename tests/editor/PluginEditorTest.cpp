/*
 * Tests the product editor that a FrameTestProcessor builds. The tests cover its construction, the
 * shared look and feel, the order in which children go relative to the focus rest, sizing through
 * the constrainer and display area, and the timer tick that refreshes flagged widgets and shows
 * settings alerts. They also cover host parameter lookup, MIDI learn, the change log, preset drops
 * and the update check. PluginEditorTest owns the processor and binds its settings, and each test
 * opens editors from it. UpdateCheckTest adds a local HTTP server, points the editor class's
 * static release-notes URL at it, and drives the editor's timer and the message loop until the
 * checker's thread and posted work are done.
 */
#include "framework/editor/PluginEditor.h"
#include "framework/controls/LaunchFailureAlert.h"
#include "tests/services/LocalHttpServer.h"
#include "tests/support/FrameTestEditor.h"
#include "tests/support/ShownAlerts.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <typeinfo>
#include <unistd.h>
#include <vector>

using namespace quorin;
using quorin::test::FrameTestEditor;
using quorin::test::FrameTestProcessor;

namespace
{
using Rect = juce::Rectangle<int>;

/** The smallest widget: counts its refreshes. */
class EditorCountingWidget : public PluginWidget
{
public:
    // Listens from construction, so the editor's timer tick can reach this widget; the destructor
    // stops listening before the base class goes.
    EditorCountingWidget(PluginProcessor& p, const juce::String& id) : PluginWidget(p, id)
    {
        listenToParam();
    }
    ~EditorCountingWidget() override { stopListeningToParam(); }
    // Counts each call, so a test can tell how many ticks touched this widget.
    void updateFromParam() override { ++refreshes; }
    // Writes the value as the widget's own edit. The refresh test expects such a write to leave
    // the widget unflagged.
    void writeAsUser(double value) { writeValue(value); }
    int refreshes = 0;
};

struct PluginEditorTest : ::testing::Test
{
    FrameTestProcessor processor;
    // Bound from the processor, which is declared first and so is built first; reordering these
    // two members would bind to an unbuilt processor.
    PluginSettings& settings = *processor.getSettings();

    void SetUp() override
    {
        // No update check unless a test asks for one.
        settings.setValue("checkVersionOnStartup", "0");
    }

    std::unique_ptr<FrameTestEditor> openEditor()
    {
        // createEditor returns the base editor type; the cast relies on FrameTestProcessor
        // building a FrameTestEditor. The unique_ptr deletes the editor at the end of the scope.
        return std::unique_ptr<FrameTestEditor>(static_cast<FrameTestEditor*>(processor.createEditor()));
    }
};

//==================================================================================================
TEST_F(PluginEditorTest, TheProcessorCreatesAndInitialisesTheProductEditor)
{
    EXPECT_TRUE(processor.hasEditor());
    auto editor = openEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->processor, &processor);
    // 636 wide at the 2.0 ratio is 318 high, the size a smaller reopened editor is brought to. A
    // maximum height of 800 pairs with a maximum width of 1600.
    EXPECT_EQ(editor->constrainer.getMinimumWidth(), 636);
    EXPECT_EQ(editor->constrainer.getMaximumHeight(), 800);
    EXPECT_DOUBLE_EQ(editor->constrainer.getFixedAspectRatio(), 2.0);
    EXPECT_EQ(editor->widgets.size(), 8);
}

// The first editor installs a QuorinLookAndFeel as JUCE's default, the second reuses it, and only
// the last one's deletion takes it away.
TEST_F(PluginEditorTest, EditorsShareOneDefaultLookAndFeelThatTheLastOneRemoves)
{
    auto first = openEditor();
    auto* shared = dynamic_cast<QuorinLookAndFeel*>(&juce::LookAndFeel::getDefaultLookAndFeel());
    ASSERT_NE(shared, nullptr);
    auto second = openEditor();
    EXPECT_EQ(&juce::LookAndFeel::getDefaultLookAndFeel(), shared);
    first.reset();
    EXPECT_EQ(&juce::LookAndFeel::getDefaultLookAndFeel(), shared);
    second.reset();
    // Once both editors are gone, the default is no longer a QuorinLookAndFeel.
    EXPECT_EQ(dynamic_cast<QuorinLookAndFeel*>(&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
}

//==================================================================================================
TEST_F(PluginEditorTest, EveryChildGoesWhileTheFocusRestIsThere)
{
    // A focused child's removal has JUCE ask the editor where the focus goes, and the editor asks
    // its focus rest: the rest must still be whole. JUCE's own resize corner goes with JUCE's base
    // class, after every member of the editor, and takes no focus.
    struct Watch : juce::ComponentListener
    {
        // Set after opening, so the callback can look for the rest among the editor's children.
        juce::Component* editor = nullptr;
        // Taken while the children are whole: on their way out they are plain components.
        std::map<juce::Component*, juce::String> kinds;
        juce::StringArray goneAfterTheRest;
        // Called as each watched child is deleted. If the child with the rest's ID is already
        // gone, the child's recorded kind is added.
        void componentBeingDeleted(juce::Component& child) override
        {
            // A missing rest means this child outlived it.
            if (editor->findChildWithID("keyboardFocusRest") == nullptr)
                goneAfterTheRest.add(kinds[&child]);
        }
    } watch;
    auto editor = openEditor();
    watch.editor = editor.get();
    // The rest itself and JUCE's resize corner are not watched; the corner goes after every
    // member, as the test's own comment says.
    for (auto* child : editor->getChildren())
        if (child->getComponentID() != "keyboardFocusRest" &&
            dynamic_cast<juce::ResizableCornerComponent*>(child) == nullptr)
        {
            // Name and dynamic type are taken now, while typeid still sees the full object.
            watch.kinds[child] = child->getName() + " " + typeid(*child).name();
            child->addComponentListener(&watch);
        }
    // More than three watched children, so an empty result says something.
    ASSERT_GT(watch.kinds.size(), 3u);

    editor.reset();
    // An empty joined string means no watched child went after the rest.
    EXPECT_EQ(watch.goneAfterTheRest.joinIntoString(", "), "");
}

// userArea is the display area, or none for no display. A ratio of 0 leaves the ratio free. width
// and height are the size the host imposes. content is the expected face.
struct SizeCase
{
    const char* name;
    std::optional<Rect> userArea;
    double ratio;
    int width, height;
    Rect content;
};

TEST_F(PluginEditorTest, TakesAnyImposedSizeAndShowsItsFaceAtTheRatioWithinTheLargestSizeCentred)
{
    // Worked cases. Taller: 1100x766 at ratio 2 gives a 1100x550 face, centred with (766-550)/2 =
    // 108 above. Wider: on a 2560x1400 display the face caps at 1600x800 and sits (2000-1600)/2 =
    // 200 in. Beyond the largest: 1800x1000 centres 1600x800 at 100,100. Small display: the
    // largest face is 1180x590, centred in 1400x700 at 110,55. Below the minimum: 700x500 gives
    // 700x350 at y 75. Free ratio: 1280x590 at 60,55. No display: the product's 1600x800 sits in
    // 3000x2000 at 700,600.
    const SizeCase cases[] = {
        {"at the ratio", Rect(0, 0, 1920, 1040), 2.0, 1000, 500, {0, 0, 1000, 500}},
        {"taller", Rect(0, 0, 1920, 1040), 2.0, 1100, 766, {0, 108, 1100, 550}},
        {"wider", Rect(0, 0, 2560, 1400), 2.0, 2000, 800, {200, 0, 1600, 800}},
        {"beyond the largest", Rect(0, 0, 1920, 1040), 2.0, 1800, 1000, {100, 100, 1600, 800}},
        {"wider than a small display", Rect(0, 0, 1280, 680), 2.0, 1400, 700, {110, 55, 1180, 590}},
        {"below the minimum", Rect(0, 0, 1920, 1040), 2.0, 700, 500, {0, 75, 700, 350}},
        {"free ratio", Rect(0, 0, 1280, 680), 0.0, 1400, 700, {60, 55, 1280, 590}},
        {"no display", std::nullopt, 2.0, 3000, 2000, {700, 600, 1600, 800}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto editor = openEditor();
        // The display area and ratio are set before setSize, so the resize reads them.
        editor->userArea = c.userArea;
        editor->aspectRatio = c.ratio;
        editor->setSize(c.width, c.height);
        EXPECT_EQ(editor->getLocalBounds(), Rect(0, 0, c.width, c.height)) << "the host's size holds";
        EXPECT_EQ(editor->getContentBounds(), c.content);
        // What is stored and what the looks size their text from is the face, not the margins.
        EXPECT_EQ(processor.editorWidth, c.content.getWidth());
        EXPECT_EQ(processor.editorHeight, c.content.getHeight());
        EXPECT_EQ(editor->windowsLookAndFeel.editorWidth, c.content.getWidth());
        EXPECT_EQ(editor->headerLookAndFeel.editorHeight, c.content.getHeight());
        EXPECT_EQ(editor->changeLogComponent.getBounds(), c.content);
    }
}

TEST_F(PluginEditorTest, TheCornerAHostsSizeCheckAndReopeningAgreeOnTheLargestSize)
{
    struct Case
    {
        const char* name;
        Rect userArea;
        int largestWidth, largestHeight;
    };
    // On a 1920x1040 display the largest size is the product's 1600x800. A 1280x680 display gives
    // 1180x590 at the ratio. A 700x380 display still gets the 636x318 minimum, larger than the
    // display.
    const Case cases[] = {
        {"the product's maximum", Rect(0, 0, 1920, 1040), 1600, 800},
        {"a smaller display, at the ratio", Rect(0, 0, 1280, 680), 1180, 590},
        {"a display smaller than the minimum", Rect(0, 0, 700, 380), 636, 318},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Reopening: a size saved larger than the largest comes back to it.
        auto editor =
            std::unique_ptr<FrameTestEditor>(static_cast<FrameTestEditor*>(processor.createPluginEditor()));
        editor->userArea = c.userArea;
        editor->setSize(2400, 1200);
        editor->initialise();
        EXPECT_EQ(editor->getLocalBounds(), Rect(0, 0, c.largestWidth, c.largestHeight)) << "reopened";

        // A host's size check reads the constrainer's limits and ratio.
        EXPECT_EQ(editor->constrainer.getMaximumWidth(), c.largestWidth);
        EXPECT_EQ(editor->constrainer.getMaximumHeight(), c.largestHeight);
        EXPECT_DOUBLE_EQ(editor->constrainer.getFixedAspectRatio(), 2.0);
        auto checked = Rect(0, 0, 3000, 1400);
        // JUCE's checkBounds with no stretch flags, as a host's size check calls it: 3000x1400
        // must come back at the largest width.
        editor->constrainer.checkBounds(checked, editor->getBounds(), juce::Rectangle<int>(), false, false,
                                        false, false);
        EXPECT_EQ(checked.getWidth(), c.largestWidth) << "host";

        // The corner, dragged far out, after a resize has read the display again.
        editor->setSize(700, 350);
        // Stretching bottom and right is how the corner drag calls the constrainer, here far
        // beyond any display.
        editor->constrainer.setBoundsForComponent(editor.get(), Rect(0, 0, 3000, 1600), false, false, true,
                                                  true);
        EXPECT_EQ(editor->getLocalBounds(), Rect(0, 0, c.largestWidth, c.largestHeight)) << "corner";
        // At the largest size the face fills the editor, with no margins.
        EXPECT_EQ(editor->getContentBounds(), editor->getLocalBounds());
    }
}

TEST_F(PluginEditorTest, InitialiseBringsASmallerSizeToTheLimitsAndAHostResizeLeavesTheDefaults)
{
    // A marker value: if the later host resize wrote the defaults, it would change.
    settings.setValue("defaultWidth", "111");
    auto* editor = static_cast<FrameTestEditor*>(processor.createPluginEditor());
    editor->setSize(400, 200);
    // 400x200 is below the 636x318 minimum, so initialise raises it.
    editor->initialise();
    EXPECT_EQ(editor->getWidth(), 636);
    EXPECT_EQ(editor->getHeight(), 318);

    editor->setSize(1000, 500);
    // A host resize updates the processor's stored size only. defaultWidth keeps its marker and
    // defaultHeight stays unwritten.
    EXPECT_EQ(processor.editorWidth, 1000);
    EXPECT_EQ(processor.editorHeight, 500);
    EXPECT_EQ(settings.getValue("defaultWidth", {}), "111");
    EXPECT_EQ(settings.getValue("defaultHeight", "none"), "none");
    delete editor;
}

TEST_F(PluginEditorTest, MinimumsBelowOnePixelReachTheConstrainerAsOne)
{
    // JUCE's constrainer takes only sizes of at least one pixel.
    for (int minimum : {0, -20})
    {
        SCOPED_TRACE(minimum);
        auto editor = openEditor();
        // Minimums of 0 and -20 must still reach JUCE's constrainer as 1.
        editor->sizeLimits = {minimum, minimum, 1600, 800};
        // The resize is what pushes the limits into the constrainer.
        editor->setSize(810, 405);
        EXPECT_EQ(editor->constrainer.getMinimumWidth(), 1);
        EXPECT_EQ(editor->constrainer.getMinimumHeight(), 1);
    }
}

TEST_F(PluginEditorTest, APureMoveIsNotAResize)
{
    auto editor = openEditor();
    editor->userArea = std::optional<Rect>();
    editor->setSize(700, 350);
    // A sentinel: a move that counted as a resize would overwrite it.
    processor.editorWidth = -1;
    editor->setTopLeftPosition(30, 40);
    EXPECT_EQ(processor.editorWidth, -1);
}

//==================================================================================================
TEST_F(PluginEditorTest, TheRefreshTouchesOnlyFlaggedWidgetsOncePerTick)
{
    auto editor = openEditor();
    auto* gain = new EditorCountingWidget(processor, "gain");
    auto* pan = new EditorCountingWidget(processor, "pan");
    editor->widgets.add(gain);
    editor->widgets.add(pan);
    // A first tick clears whatever was flagged when the widgets were added, so the counts start
    // from zero.
    editor->timerCallback();
    gain->refreshes = pan->refreshes = 0;

    // A hundred host writes flag the gain widget once; two ticks then give a single refresh, and
    // pan, never written, none.
    for (int i = 0; i < 100; ++i)
        processor.gain->setValue(-0.5 * i, ChangeSource::host);
    editor->timerCallback();
    editor->timerCallback();
    EXPECT_EQ(gain->refreshes, 1);
    EXPECT_EQ(pan->refreshes, 0);

    // A write made as the widget's own edit does not flag it for refresh.
    pan->writeAsUser(0.5);
    editor->timerCallback();
    EXPECT_EQ(pan->refreshes, 0);
}

// A change of the settings that cannot be saved (the settings file links into a folder that is
// gone) is shown once, with the file's path and the reason; later ticks show nothing more.
TEST_F(PluginEditorTest, ASettingsSaveThatFailsIsShownOnceWithWhereAndWhy)
{
    const auto file = settings.getFile();
    const auto gone = quorin::test::testHome().getChildFile("settings-unplugged/sorvel.settings");
    file.deleteFile();
    // The settings file becomes a link into a folder that does not exist, so every save fails.
    ASSERT_EQ(::symlink(gone.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()), 0);

    auto editor = openEditor();
    editor->setVisible(true);
    editor->addToDesktop(0);
    settings.setValue(PluginSettings::Keys::language, "fr");
    EXPECT_FALSE(settings.save());
    // The tick picks up the failed save and shows the alert.
    editor->timerCallback();
    auto shown = quorin::test::shownLaunchFailureAlerts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->getTargetField().getText(), file.getFullPathName());
    EXPECT_EQ(shown[0]->getName(), "The settings could not be saved");
    // Closing the alert ends its modal state; the pump waits until it is no longer shown.
    shown[0]->exitModalState(0);
    EXPECT_TRUE(quorin::test::pumpUntil([&] { return quorin::test::shownLaunchFailureAlerts().empty(); }));

    // A second failing save on a later tick shows nothing more.
    settings.setValue(PluginSettings::Keys::language, "es");
    EXPECT_FALSE(settings.save());
    editor->timerCallback();
    EXPECT_TRUE(quorin::test::shownLaunchFailureAlerts().empty()) << "told once";
    editor.reset();
    // Removes the link, so later tests find no broken settings file.
    file.deleteFile();
}

// A settings file the reader refuses (a byte that is not UTF-8) is kept aside by the save that
// writes in its place, and the editor says so once, as a save that worked.
TEST_F(PluginEditorTest, ASettingsFileKeptAsideIsShownOnceAsASaveThatWorked)
{
    const auto file = settings.getFile();
    const char* latin1 = "<PROPERTIES><VALUE name=\"a\" val=\"caf\xe9\"/></PROPERTIES>";
    ASSERT_TRUE(file.replaceWithData(latin1, std::strlen(latin1)));
    // The refused file is kept beside the settings file, under the name getRefusedFileName
    // derives.
    const auto kept = file.getSiblingFile(PluginSettings::getRefusedFileName(file.getFileName()));

    auto editor = openEditor();
    editor->setVisible(true);
    editor->addToDesktop(0);
    settings.setValue(PluginSettings::Keys::hideTapTempo, "1");
    // The save itself works, having moved the unreadable file aside.
    EXPECT_TRUE(settings.save());
    EXPECT_TRUE(kept.existsAsFile());
    editor->timerCallback();
    auto shown = quorin::test::shownLaunchFailureAlerts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->getName(), "The settings file was changed to stay readable");
    shown[0]->exitModalState(0);
    EXPECT_TRUE(quorin::test::pumpUntil([&] { return quorin::test::shownLaunchFailureAlerts().empty(); }));
    // A further tick after the alert is closed shows nothing more.
    editor->timerCallback();
    EXPECT_TRUE(quorin::test::shownLaunchFailureAlerts().empty()) << "told once";
    editor.reset();
    // Removes the kept file, so it does not carry into later tests.
    kept.deleteFile();
}

TEST_F(PluginEditorTest, TheHostFindsTheParameterOfAWidgetButNotOfOtherComponents)
{
    auto editor = openEditor();
    // The second widget is the gain fader.
    auto* gainFader = dynamic_cast<Fader*>(editor->widgets[1]);
    ASSERT_NE(gainFader, nullptr);
    ASSERT_EQ(gainFader->getParam(), processor.gain);
    // Both the fader's inner slider and the fader itself map to the gain parameter's index 1. A
    // plain button and the editor itself give -1.
    EXPECT_EQ(editor->getControlParameterIndex(*gainFader->getSlider()), 1);
    EXPECT_EQ(editor->getControlParameterIndex(*gainFader), 1);
    EXPECT_EQ(editor->getControlParameterIndex(editor->changeLogComponent.getCloseButton()), -1);
    EXPECT_EQ(editor->getControlParameterIndex(*editor), -1);
}

TEST_F(PluginEditorTest, LearnModeDisablesEveryWidgetAndMarksOnlyLearnableOnes)
{
    auto editor = openEditor();
    editor->setMidiLearnMode(true);
    for (auto* widget : editor->widgets)
    {
        SCOPED_TRACE(widget->getName());
        EXPECT_FALSE(widget->isEnabled());
        // Every widget is disabled, but only widgets not bound to the locked parameter enter learn
        // mode.
        EXPECT_EQ(widget->isMidiLearnMode(), widget->getParam() != processor.locked);
    }
    editor->setMidiLearnMode(false);
    for (auto* widget : editor->widgets)
    {
        EXPECT_TRUE(widget->isEnabled());
        EXPECT_FALSE(widget->isMidiLearnMode());
    }
}

TEST_F(PluginEditorTest, TheChangeLogDisablesEverythingElseUntilItCloses)
{
    auto editor = openEditor();
    editor->widgets[2]->setEnabled(false);
    // An empty change log shows nothing.
    editor->changeLogReceived(editor->updateChecker.get(), {});
    EXPECT_FALSE(editor->changeLogComponent.isVisible());

    editor->changeLogReceived(editor->updateChecker.get(), "Fixes");
    EXPECT_TRUE(editor->changeLogComponent.isVisible());
    EXPECT_EQ(editor->changeLogComponent.getChangeLogText().getEditor().getText(), "Fixes");
    // With the change log up, it is the only enabled child.
    for (auto* child : editor->getChildren())
        EXPECT_EQ(child->isEnabled(), child == &editor->changeLogComponent);

    editor->changeLogComponent.getCloseButton().triggerClick();
    // The close takes effect through a posted message, so posted messages are run first.
    ASSERT_TRUE(test::runMessagesPostedSoFar());
    EXPECT_FALSE(editor->changeLogComponent.isVisible());
    for (auto* child : editor->getChildren())
        EXPECT_TRUE(child->isEnabled());
}

TEST_F(PluginEditorTest, ADroppedPresetLoadsTheFirstFileOnlyAndCanBeUndone)
{
    // The preset managers must be set up before getPresetFileManager is used.
    processor.setUpPresetManagers();
    auto& manager = *processor.getPresetFileManager();
    const auto first = manager.getUserFolder().getChildFile("first.bvpreset");
    const auto second = manager.getUserFolder().getChildFile("second.bvpreset");
    // Two presets are saved at -6 and -20 dB, then gain is set back to 0, so a load is visible.
    processor.gain->setValue(-6.0, ChangeSource::host);
    ASSERT_TRUE(manager.savePresetFile(first));
    processor.gain->setValue(-20.0, ChangeSource::host);
    ASSERT_TRUE(manager.savePresetFile(second));
    processor.gain->setValue(0.0, ChangeSource::host);

    auto editor = openEditor();
    // Only the first path decides: a text file first, or no files, is refused, while a preset
    // first is taken.
    EXPECT_FALSE(editor->isInterestedInFileDrag({"/tmp/notes.txt", first.getFullPathName()}));
    EXPECT_FALSE(editor->isInterestedInFileDrag({}));
    EXPECT_TRUE(editor->isInterestedInFileDrag({first.getFullPathName(), "/tmp/notes.txt"}));

    // Of the two dropped presets only the first loads, giving -6 and making it the current file.
    editor->filesDropped({first.getFullPathName(), second.getFullPathName()}, 10, 10);
    EXPECT_DOUBLE_EQ(processor.gain->getValue(), -6.0);
    EXPECT_EQ(manager.getCurrentFile(), first);
    // The load is one undoable step back to 0.
    processor.getUndoManager().undo();
    EXPECT_DOUBLE_EQ(processor.gain->getValue(), 0.0);

    // A file that is not a valid preset loads nothing.
    const auto broken = manager.getUserFolder().getChildFile("broken.bvpreset");
    broken.replaceWithText("<nothing");
    // A file that does not parse as a preset leaves gain at 0.
    editor->filesDropped({broken.getFullPathName()}, 0, 0);
    EXPECT_DOUBLE_EQ(processor.gain->getValue(), 0.0);
}

//==================================================================================================
struct UpdateCheckTest : PluginEditorTest
{
    // The base SetUp runs first, so checks stay off unless a case turns them on. The fixture's
    // server offers version 2.0.0, released three days ago.
    void SetUp() override
    {
        PluginEditorTest::SetUp();
        server.setResponse(
            updatePath + "/lastVersion.php",
            {200, "winVersion:2.0.0;winReleaseDate:" + juce::String(now() - 3 * day), {}, false});
        FrameTestEditor::releaseNotesUrl = server.getUrl(updatePath).toString(false);
    }
    // The URL is static and outlives the fixture, so it is set away from this fixture's server
    // before that server goes.
    void TearDown() override { FrameTestEditor::releaseNotesUrl = "http://127.0.0.1:9/none"; }

    static juce::int64 now() { return juce::Time::currentTimeMillis(); }
    juce::StringArray requests() const { return server.getRequests(); }

    /** Once the editor's checks have run their course, whatever the machine's load: each pass starts
        a change log left for a later tick (the editor's timer, driven here), waits for the checker's
        thread to end and for what it posted to be handled. A version reply can start a change log,
        so passes go on past it; whatever the editor was going to ask has then been asked. */
    static bool checksSettled(FrameTestEditor& editor)
    {
        // Three passes let a version reply start a change log and let that log be fetched and
        // shown.
        for (int pass = 0; pass < 3; ++pass)
        {
            editor.timerCallback();
            // pumpUntil returns false when it gives up waiting, which fails the settle.
            if (!test::pumpUntil([&] { return !editor.updateChecker->isThreadRunning(); }) ||
                !test::runMessagesPostedSoFar())
                return false;
        }
        return true;
    }

    // One day in milliseconds: 24 * 60 * 60 * 1000.
    static constexpr juce::int64 day = 86400000;
    const juce::String updatePath = "/releaseNotes/sorvel";
    const juce::String versionRequest = "GET /releaseNotes/sorvel/lastVersion.php HTTP/1.1";
    const juce::String changeLogRequest = "GET /releaseNotes/sorvel/changeLogWin.php HTTP/1.1";
    test::LocalHttpServer server;
};

TEST_F(UpdateCheckTest, StartsADailyCheckOnlyWhenItIsOnAndDue)
{
    struct Case
    {
        const char* name;
        juce::String checkOnStartup, lastCheck;
        bool checks;
    };
    const Case cases[] = {
        {"switched off", "0", {}, false},
        {"checked an hour ago", "1", juce::String(now() - day / 24), false},
        {"first run", "1", {}, true},
        {"checked two days ago", "1", juce::String(now() - 2 * day), true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        test::LocalHttpServer freshServer;
        FrameTestEditor::releaseNotesUrl = freshServer.getUrl(updatePath).toString(false);
        freshServer.setResponse(updatePath + "/lastVersion.php", {200, "winVersion:1.5.0", {}, false});
        settings.setValue("checkVersionOnStartup", c.checkOnStartup);
        settings.setValue("lastVersionCheck", c.lastCheck);
        // Cleared so no earlier case's change-log time decides whether a log is fetched.
        settings.setValue("lastChangeLogTime", {});

        const auto before = now();
        auto editor = openEditor();
        if (c.checks)
        {
            // A due check writes a new lastVersionCheck once its reply is handled. Exactly one
            // version request was made, stamped no earlier than the opening.
            ASSERT_TRUE(
                test::pumpUntil([&] { return settings.getValue("lastVersionCheck", {}) != c.lastCheck; }));
            EXPECT_EQ(freshServer.getRequests(), juce::StringArray(versionRequest));
            EXPECT_GE(settings.getValue("lastVersionCheck", {}).getLargeIntValue(), before);
        }
        else
        {
            // A check that is not due makes no request and leaves the stored time as it was.
            ASSERT_TRUE(checksSettled(*editor));
            EXPECT_TRUE(freshServer.getRequests().isEmpty());
            EXPECT_EQ(settings.getValue("lastVersionCheck", {}), c.lastCheck);
        }
        EXPECT_FALSE(editor->changeLogComponent.isVisible());
    }
}

// A time ahead of now (a clock that was once wrong, a copied settings file) counts as now and is
// stored so: it holds the next check off for one interval from now, not until that date.
TEST_F(UpdateCheckTest, ATimeAheadOfNowCountsAsNowAndIsStoredSo)
{
    struct Case
    {
        const char* key;
        juce::int64 ahead;
    };
    const Case cases[] = {
        {PluginSettings::Keys::lastVersionCheck, 365 * day},  {PluginSettings::Keys::lastVersionCheck, 1000},
        {UpdateChecker::lastFailedCheckSetting, 365 * day},   {UpdateChecker::lastFailedCheckSetting, 1000},
        {PluginSettings::Keys::lastChangeLogTime, 365 * day},
    };
    const auto versionPage = updatePath + "/lastVersion.php";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.key) + " " + juce::String(c.ahead) + " ms ahead");
        test::LocalHttpServer freshServer;
        FrameTestEditor::releaseNotesUrl = freshServer.getUrl(updatePath).toString(false);
        freshServer.setResponse(versionPage, {.body = "winVersion:2.0.0;winReleaseDate:0"});
        settings.setValue("checkVersionOnStartup", "1");
        for (const auto* key : {PluginSettings::Keys::lastVersionCheck, UpdateChecker::lastFailedCheckSetting,
                                PluginSettings::Keys::lastChangeLogTime})
            settings.setValue(key, {});
        const auto before = now();
        // Only the key under test holds a future time; the other two are empty.
        settings.setValue(c.key, juce::String(before + c.ahead));

        auto editor = openEditor();
        const auto after = now();
        // The stored value must lie between the times taken before and after opening, so it was
        // rewritten as now.
        const auto stored = settings.getValue(c.key, {}).getLargeIntValue();
        EXPECT_GE(stored, before);
        EXPECT_LE(stored, after);
        // With lastVersionCheck empty the version check runs; only the change-log time was moved
        // to now.
        if (c.key == juce::String(PluginSettings::Keys::lastChangeLogTime))
        {
            // The version check runs; the change log counts as shown now.
            ASSERT_TRUE(
                test::pumpUntil([&] { return settings.getValue("lastVersionCheck", {}).isNotEmpty(); }));
            ASSERT_TRUE(checksSettled(*editor));
            EXPECT_EQ(freshServer.getRequests(), juce::StringArray(versionRequest));
            continue;
        }
        ASSERT_TRUE(checksSettled(*editor));
        // The check and failed-check times, now read as now, hold off any request.
        EXPECT_TRUE(freshServer.getRequests().isEmpty());
        // One interval on from the stored time, the check is due.
        const bool answered = c.key == juce::String(PluginSettings::Keys::lastVersionCheck);
        const auto interval = answered ? UpdateChecker::checkIntervalMs : UpdateChecker::retryIntervalMs;
        EXPECT_TRUE(UpdateChecker::isVersionCheckDue(answered ? stored : 0, answered ? 0 : stored,
                                                     stored + interval));
    }
}

TEST_F(UpdateCheckTest, AChangeLogShownTwoDaysAgoIsNotFetchedAgain)
{
    const auto shown = juce::String(now() - 2 * day);
    settings.setValue("lastChangeLogTime", shown);
    auto editor = openEditor();
    // Points this editor's checker at the fixture's server, so any change-log request would be
    // recorded there.
    editor->updateChecker->setBaseUrl(server.getUrl(updatePath));

    const auto checked = now();
    // A version reply is handed in directly, with a release three days old; a log shown two days
    // ago is not fetched, and the check time is written.
    editor->versionChecked(editor->updateChecker.get(), true, now() - 3 * day);
    ASSERT_TRUE(checksSettled(*editor));
    EXPECT_TRUE(requests().isEmpty());
    EXPECT_EQ(settings.getValue("lastChangeLogTime", {}), shown);
    EXPECT_GE(settings.getValue("lastVersionCheck", {}).getLargeIntValue(), checked);
}

TEST_F(UpdateCheckTest, AWeekOldChangeLogIsFetchedAndItsTimeWrittenWhenItArrives)
{
    struct Case
    {
        const char* name;
        bool served;
    };
    for (const auto c : {Case{"served", true}, Case{"missing", false}})
    {
        SCOPED_TRACE(c.name);
        test::LocalHttpServer freshServer;
        if (c.served)
            freshServer.setResponse(updatePath + "/changeLogWin.php", {200, "New delay modes", {}, false});
        const auto shown = juce::String(now() - 8 * day);
        settings.setValue("lastChangeLogTime", shown);
        auto editor = openEditor();
        editor->updateChecker->setBaseUrl(freshServer.getUrl(updatePath));

        const auto asked = now();
        // With the log last shown eight days ago and the release three days old, one change-log
        // request goes out.
        editor->versionChecked(editor->updateChecker.get(), true, now() - 3 * day);
        // Waits for the request to arrive before settling, so the settle cannot end before it is
        // asked.
        ASSERT_TRUE(test::pumpUntil([&] { return freshServer.getRequests().size() == 1; }));
        ASSERT_TRUE(checksSettled(*editor));
        EXPECT_EQ(freshServer.getRequests(), juce::StringArray(changeLogRequest));
        EXPECT_EQ(editor->changeLogComponent.isVisible(), c.served);
        if (c.served)
            EXPECT_GE(settings.getValue("lastChangeLogTime", {}).getLargeIntValue(), asked);
        else
            EXPECT_EQ(settings.getValue("lastChangeLogTime", {}), shown);
    }
}

TEST_F(UpdateCheckTest, ClosingTheEditorDuringAHostileReplyReturnsAtOnce)
{
    const auto bomb = test::LocalHttpServer::gzipOfZeros(4096, 1);
    struct Case
    {
        const char* name;
        test::LocalHttpServer::Response response;
    };
    const Case cases[] = {
        {"a normal reply, for comparison", {.body = "winVersion:1.5.0"}},
        {"no answer", {.neverAnswer = true}},
        {"4 GiB in Transfer-Encoding: gzip",
         {.headers = {"Transfer-Encoding: gzip"}, .bytes = bomb, .lengthUnknown = true}},
        {"64 KiB of distinct header names",
         {.body = "winVersion:1.5.0",
          .headers = test::LocalHttpServer::distinctHeaderLines(UpdateChecker::maxHeadBytes - 256)}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        test::LocalHttpServer hostileServer;
        hostileServer.setResponse(updatePath + "/lastVersion.php", c.response);
        FrameTestEditor::releaseNotesUrl = hostileServer.getUrl(updatePath).toString(false);
        settings.setValue("checkVersionOnStartup", "1");
        settings.setValue("lastVersionCheck", {});
        settings.setValue(UpdateChecker::lastFailedCheckSetting, {});

        auto editor = openEditor();
        ASSERT_TRUE(test::pumpUntil([&] { return hostileServer.getRequests().size() == 1; }));
        // The reply is under way (one that never comes, once asked for).
        const bool silent = c.response.neverAnswer;
        ASSERT_TRUE(test::pumpUntil([&] { return silent || hostileServer.getBytesSent() > 0; }));
        // The count of requests ended by a timeout after a stop, taken just before the close.
        const auto heldBefore = UpdateChecker::requestsTimedOutAfterAStop();
        const auto start = juce::Time::getMillisecondCounterHiRes();
        editor.reset();
        const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;
        // The time the close took is printed for reading only; nothing asserts on it.
        std::printf("[ figures  ] editor closed during %s in %.1f ms\n", c.name, elapsed);
        // The close cut the request: no timeout or deadline ended it after the stop was asked.
        EXPECT_EQ(UpdateChecker::requestsTimedOutAfterAStop(), heldBefore);
    }
}
TEST_F(UpdateCheckTest, AFailedCheckIsNoCheckAndIsTriedAgainAnHourLater)
{
    struct Case
    {
        const char* name;
        test::LocalHttpServer::Response response;
    };
    const Case cases[] = {
        {"a bomb",
         {.headers = {"Transfer-Encoding: gzip"},
          .bytes = test::LocalHttpServer::gzipOfZeros(1024, 1),
          .lengthUnknown = true}},
        {"a reply without a version", {.body = "<html>oops</html>"}},
        {"an error status", {.status = 500, .body = "winVersion:9.0.0"}},
    };
    const auto versionPage = updatePath + "/lastVersion.php";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        test::LocalHttpServer failing;
        failing.setResponse(versionPage, c.response);
        FrameTestEditor::releaseNotesUrl = failing.getUrl(updatePath).toString(false);
        const auto lastCheck = juce::String(now() - 2 * day);
        settings.setValue("checkVersionOnStartup", "1");
        settings.setValue("lastVersionCheck", lastCheck);
        settings.setValue(UpdateChecker::lastFailedCheckSetting, {});
        // The failed-check time is written only when a check fails.
        const auto failed = [&] { return settings.getValue(UpdateChecker::lastFailedCheckSetting, {}); };
        {
            auto editor = openEditor();
            ASSERT_TRUE(test::pumpUntil([&] { return failed().isNotEmpty(); }));
        }
        // A failed check leaves the last good check time as it was.
        EXPECT_EQ(settings.getValue("lastVersionCheck", {}), lastCheck);

        // Within the hour no editor opening asks again.
        {
            auto editor = openEditor();
            ASSERT_TRUE(checksSettled(*editor));
        }
        // A second opening within the hour made no new request.
        EXPECT_EQ(failing.getRequests().size(), 1);

        // An hour on, the next opening asks again, and a valid answer is the day's check.
        settings.setValue(UpdateChecker::lastFailedCheckSetting,
                          juce::String(now() - UpdateChecker::retryIntervalMs));
        failing.setResponse(versionPage, {.body = "winVersion:1.5.0"});
        {
            auto editor = openEditor();
            ASSERT_TRUE(
                test::pumpUntil([&] { return settings.getValue("lastVersionCheck", {}) != lastCheck; }));
        }
        // The server saw the failed request and the retry, two in all.
        EXPECT_EQ(failing.getRequests().size(), 2);
    }
}
} // namespace
