// The frame in a real window, with and without a window manager, used with the X server's own
// pointer and keyboard: saves that fail say so where the user answered, a long preset name keeps
// its modified mark, MIDI learn outlasts a change of focus, and the save form takes typing at once.
// The tests' own waits see JUCE take a move of its window however its events were read.
#include <gtest/gtest.h>

// JUCE's table of X functions and the Xlib types another client's window needs.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/controls/MidiCCLearnComponent.h"
#include "framework/presetbrowser/SavePresetWindow.h"
#include "framework/presets/PresetFileManager.h"
#include "tests/editor/FrameOnScreen.h"
#include "tests/support/PresetFiles.h"
#include "tests/support/RawXlib.h"
#include "tests/support/SmallFileSystem.h"

namespace quorin::test
{
namespace
{
/** A bank folder of the manager's user root that lies on a full disk: nothing more can be saved
    there. */
struct FullBank
{
    FullBank(PresetFileManager& manager, const juce::String& name)
        : disk(testHome().getChildFile("small-disk-" + name), 64),
          folder(manager.getUserFolder().getChildFile(name))
    {
        if (!disk.ready())
            return;
        folder.getParentDirectory().createDirectory();
        folder.deleteRecursively();
        linked = disk.root().createSymbolicLink(folder, true);
    }

    ~FullBank() { folder.deleteFile(); }

    bool ready() const { return disk.ready() && linked; }
    bool fill() { return disk.leaveFree(0); }

    SmallFileSystem disk;
    juce::File folder;
    bool linked = false;
};

class FrameSavesOnScreen : public FrameOnScreen
{
};

juce::String messageOf(const ConfirmDialogComponent& dialog)
{
    return const_cast<ConfirmDialogComponent&>(dialog).getMessageLabel().getText();
}

/** Pixels of the dialog's message strip that differ between two pictures of the dialog. */
int changedMessagePixels(ConfirmDialogComponent& dialog, const juce::Image& before, const juce::Image& after)
{
    const auto strip = dialog.getMessageLabel().getBounds();
    int changed = 0;
    for (int y = strip.getY(); y < strip.getBottom(); ++y)
        for (int x = strip.getX(); x < strip.getRight(); ++x)
            changed += before.getPixelAt(x, y) != after.getPixelAt(x, y) ? 1 : 0;
    return changed;
}
} // namespace

// With the current preset's bank on a full disk, "Save" of the presets menu and "ok" leave the
// question's window open saying why, the file as it was and the edit marked modified; "close" then
// closes it. The same for the MIDI mapping's "Save" of the footer's MIDI menu.
TEST_P(FrameSavesOnScreen, AFailedUpdateSaysWhyInItsWindowAndTheEditStaysModified)
{
    auto& presets = *processor->getPresetFileManager();
    auto& midiPresets = *processor->getMidiPresetFileManager();
    FullBank bank(presets, "Full");
    FullBank midiBank(midiPresets, "Full MIDI");
    if (!bank.ready() || !midiBank.ready())
        GTEST_SKIP() << "no small file system: " << bank.disk.whyNot();
    const auto preset = bank.folder.getChildFile("Pad.bvpreset");
    const auto mapping = midiBank.folder.getChildFile("Keys.bvpreset");
    ASSERT_TRUE(presets.savePresetFile(preset));
    processor->getMidiMapper()->mapCcToParam(20, "gain");
    ASSERT_TRUE(midiPresets.savePresetFile(mapping));
    ASSERT_TRUE(bank.fill());
    ASSERT_TRUE(midiBank.fill());
    const auto presetBefore = preset.loadFileAsString();
    const auto mappingBefore = mapping.loadFileAsString();

    auto& e = openOnScreen();
    processor->gain->setValue(-6.0, ChangeSource::widget);
    processor->getMidiMapper()->mapCcToParam(21, "gain");
    processor->setMidiEnabled(true);
    // Both marks come through async updates.
    ASSERT_TRUE(pumpUntil(
        [&]
        {
            return e.header->isCurrentPresetModified() &&
                   e.footer->getMidiMenuButton().getButtonText().endsWith("*");
        },
        onScreenEventMs));

    struct Path
    {
        const char* name;
        std::function<void()> ask;
        NonModalTopWindow& window;
        ConfirmDialogComponent& dialog;
        juce::File file;
        juce::String before;
        std::function<bool()> marked;
        FullBank& bank;
    };
    auto& holder = *e.windowsHolder;
    auto& footer = *e.footer;
    Path paths[] = {
        {"the header's update", [&] { openAndChoose(e.header->getPresetNameButton(), TRANS("Save")); },
         holder.getConfirmWindow(), holder.getConfirmDialog(), preset, presetBefore,
         [&] { return e.header->isCurrentPresetModified(); }, bank},
        {"the MIDI mapping's save", [&] { openAndChoose(footer.getMidiMenuButton(), TRANS("Save")); },
         footer.getConfirmWindow(), footer.getConfirmDialog(), mapping, mappingBefore,
         [&] { return footer.getMidiMenuButton().getButtonText().endsWith("*"); }, midiBank}};
    for (auto& path : paths)
    {
        SCOPED_TRACE(path.name);
        ASSERT_TRUE(path.marked());
        path.ask();
        ASSERT_TRUE(pumpUntil([&] { return path.window.isShowing(); }, onScreenEventMs));
        const auto question = onScreen(path.dialog);
        const auto questionText = messageOf(path.dialog);
        input.click(path.dialog.getOkButton());
        EXPECT_TRUE(pumpUntil([&] { return messageOf(path.dialog) != questionText; }, onScreenEventMs));
        // A close or a clean mark, as after a success, would have been posted by then.
        EXPECT_TRUE(runMessagesPostedSoFar());

        EXPECT_TRUE(path.window.isShowing()) << "the window closed as after a success";
        EXPECT_TRUE(messageOf(path.dialog).startsWith(TRANS("Not saved"))) << messageOf(path.dialog);
        const auto failure = onScreen(path.dialog);
        writePng(failure, juce::String("save-failure-") + (GetParam() ? "openbox-" : "") +
                              juce::String(path.name).replaceCharacter(' ', '-').removeCharacters("'"));
        EXPECT_GT(changedMessagePixels(path.dialog, question, failure), 50) << "the message shows";
        EXPECT_EQ(path.file.loadFileAsString(), path.before);
        EXPECT_TRUE(path.marked()) << "the edit is still marked modified";

        input.click(path.dialog.getCancelButton());
        EXPECT_TRUE(pumpUntil([&] { return !path.window.isVisible(); }, onScreenEventMs));
        EXPECT_TRUE(path.marked());

        // Asked again, the question is back; once there is room, "retry" saves and closes.
        path.ask();
        ASSERT_TRUE(pumpUntil([&] { return path.window.isShowing(); }, onScreenEventMs));
        EXPECT_EQ(messageOf(path.dialog), questionText);
        input.click(path.dialog.getOkButton());
        EXPECT_TRUE(pumpUntil([&] { return messageOf(path.dialog) != questionText; }, onScreenEventMs));
        ASSERT_TRUE(path.window.isShowing());
        path.bank.disk.makeRoom();
        input.click(path.dialog.getOkButton());
        EXPECT_TRUE(pumpUntil([&] { return !path.window.isVisible(); }, onScreenEventMs));
        EXPECT_NE(path.file.loadFileAsString(), path.before);
        EXPECT_TRUE(pumpUntil([&] { return !path.marked(); }, onScreenEventMs))
            << "saved, no longer modified";
    }
}

// A preset name too long for the header keeps the "*" of a modified preset in view: the name is
// cut, not the mark.
TEST_P(FrameSavesOnScreen, ALongPresetNameKeepsItsModifiedMarkInView)
{
    auto& presets = *processor->getPresetFileManager();
    const auto preset = presets.getUserFolder().getChildFile(
        "Bank/A long echo for the tail of the second chorus of the last song of the set.bvpreset");
    ASSERT_TRUE(preset.getParentDirectory().createDirectory());
    ASSERT_TRUE(presets.savePresetFile(preset));

    auto& e = openOnScreen();
    auto& name = e.header->getPresetNameButton();
    ASSERT_TRUE(pumpUntil([&] { return name.getTitle().startsWith("A long echo"); }, onScreenEventMs))
        << "the header never showed the preset: " << name.getTitle();
    const auto clean = onScreen(name);
    processor->gain->setValue(-6.0, ChangeSource::widget);
    ASSERT_TRUE(pumpUntil([&] { return e.header->isCurrentPresetModified(); }, onScreenEventMs));
    // The name button takes the mark through an async update.
    ASSERT_TRUE(runMessagesPostedSoFar());
    const auto modified = onScreen(name);
    writePng(modified, juce::String("header-long-name-modified") + (GetParam() ? "-openbox" : ""));

    EXPECT_TRUE(name.getButtonText().endsWith("... *")) << name.getButtonText();
    // The mark changes the right end of the text, where a cut name ends.
    const auto font = name.getLookAndFeel().getTextButtonFont(name, name.getHeight());
    const int textRight =
        name.getWidth() / 2 + juce::roundToInt(font.getStringWidthFloat(name.getButtonText()) / 2);
    int changedAtTheEnd = 0;
    for (int y = 0; y < name.getHeight(); ++y)
        for (int x = textRight - juce::roundToInt(font.getStringWidthFloat("*")) - 2; x <= textRight; ++x)
            changedAtTheEnd += clean.getPixelAt(x, y) != modified.getPixelAt(x, y) ? 1 : 0;
    EXPECT_GT(changedAtTheEnd, 5) << "the modified preset looks the same as the clean one";
    EXPECT_EQ(name.getTitle(), e.header->getPresetNameText()) << "its whole name for screen readers";
}

// "Save as..." chosen in the presets menu opens the form with the keyboard focus in Name: typed
// keys make the name.
TEST_P(FrameSavesOnScreen, SaveAsTakesTypingInNameAtOnce)
{
    auto& e = openOnScreen();
    openAndChoose(e.header->getPresetNameButton(), TRANS("Save as") + "...");
    auto* window = dynamic_cast<SavePresetWindow*>(&e.windowsHolder->getSavePresetWindow());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return window->isShowing(); }, onScreenEventMs));
    auto& name = window->getForm().getNameEditor();
    // Typing waits for the focus to arrive, not for the user to click there.
    ASSERT_TRUE(pumpUntil([&] { return name.hasKeyboardFocus(false); }, onScreenEventMs))
        << "Name never took the focus";
    name.setText({}, false);
    for (const char* key : {"q", "u", "i", "e", "t"})
        input.key(key);
    pumpUntil([&] { return name.getText() == "quiet"; }, onScreenEventMs);
    writePng(onScreen(*window), juce::String("save-as-typed") + (GetParam() ? "-openbox" : ""));
    EXPECT_TRUE(name.hasKeyboardFocus(false));
    EXPECT_EQ(name.getText(), "quiet");
}

// The save form shows the name and bank left in it when the editor is opened again, for as long as
// the instance lives.
TEST_P(FrameSavesOnScreen, TheSaveFormKeepsItsNameAndBankAcrossEditors)
{
    auto& presets = *processor->getPresetFileManager();
    const auto leads = presets.getUserFolder().getChildFile("Leads");
    ASSERT_TRUE(leads.createDirectory());
    presets.getUserFolder().getChildFile("Pads").createDirectory();

    auto* form =
        &dynamic_cast<SavePresetWindow&>(openOnScreen().windowsHolder->getSavePresetWindow()).getForm();
    form->getNameEditor().setText("Warm Lead", false);
    ASSERT_TRUE(form->getBanksTree().selectFolder(leads));
    ASSERT_TRUE(
        pumpUntil([&] { return form->getBanksTree().getSelectedFolder() == leads; }, onScreenEventMs));
    closeEditor();

    form = &dynamic_cast<SavePresetWindow&>(openOnScreen().windowsHolder->getSavePresetWindow()).getForm();
    EXPECT_EQ(form->getNameEditor().getText(), "Warm Lead");
    EXPECT_TRUE(form->getSaveButton().isEnabled());
    EXPECT_TRUE(pumpUntil([&] { return form->getBanksTree().getSelectedFolder() == leads; }, onScreenEventMs))
        << form->getBanksTree().getSelectedFolder().getFullPathName();

    // Another instance starts empty.
    FrameTestProcessor other;
    other.getSettings()->setValue("checkVersionOnStartup", "0");
    std::unique_ptr<juce::AudioProcessorEditor> otherEditor(other.createEditor());
    auto& otherForm = dynamic_cast<SavePresetWindow&>(
                          static_cast<PluginEditor&>(*otherEditor).windowsHolder->getSavePresetWindow())
                          .getForm();
    EXPECT_TRUE(otherForm.getNameEditor().getText().isEmpty());
}

// A bank with more presets than the editor's height shows: its sub-menu of the presets menu scrolls
// with the mouse wheel (button 5 of the X pointer), as with its arrows.
TEST_P(FrameSavesOnScreen, TheMouseWheelScrollsALongPresetsSubMenu)
{
    auto& presets = *processor->getPresetFileManager();
    const auto bank = presets.getUserFolder().getChildFile("Wheel bank");
    bank.deleteRecursively();
    ASSERT_TRUE(bank.createDirectory());
    // Later tests of the process list the same user folder.
    const struct Removal
    {
        juce::File folder;
        ~Removal() { folder.deleteRecursively(); }
    } removal{bank};
    for (int i = 1; i <= 300; ++i)
        writePreset(bank.getChildFile("Echo " + juce::String(i).paddedLeft('0', 3) + ".bvpreset"),
                    std::map<juce::String, double>{{"gain", 0.0}});
    presets.scanUserPresets();

    auto& e = openOnScreen();
    // The smallest editor: the sub-menu runs far below it.
    e.setSize(636, 318);
    // The click below waits for the window on screen; what the resize posted runs first.
    ASSERT_TRUE(runMessagesPostedSoFar());
    juce::Component* folder = nullptr;
    input.click(e.header->getPresetNameButton());
    ASSERT_TRUE(pumpUntil(
        [&] { return (folder = findShowingByTitle("Wheel bank", juce::AccessibilityRole::menuItem)); },
        onScreenEventMs));
    ASSERT_TRUE(runMessagesPostedSoFar());
    input.moveTo(*folder);
    juce::Component* first = nullptr;
    ASSERT_TRUE(
        pumpUntil([&] { return (first = findShowingByTitle("Echo 001", juce::AccessibilityRole::menuItem)); },
                  onScreenEventMs));
    // Into the sub-menu, along the folder's row first so the sub-menu stays open.
    input.moveTo(*first, first->getLocalBounds().getCentre().translated(0, 60));
    // The move has been handled: the sub-menu highlights the entry under the pointer.
    ASSERT_TRUE(runMessagesPostedSoFar());
    const int before = first->getScreenY();
    for (int notch = 0; notch < 3; ++notch)
    {
        input.press(XTestInput::wheelDown);
        input.release(XTestInput::wheelDown);
    }
    // Each notch returned once JUCE took it; the menu moves its entries as it takes one.
    runRoundsUntil(
        [&]
        {
            auto* entry = findShowingByTitle("Echo 001", juce::AccessibilityRole::menuItem);
            return entry == nullptr || entry->getScreenY() < before - 20;
        });
    auto* still = findShowingByTitle("Echo 001", juce::AccessibilityRole::menuItem);
    ASSERT_NE(findShowingByTitle("Echo 040", juce::AccessibilityRole::menuItem), nullptr)
        << "the sub-menu closed";
    ASSERT_NE(still, nullptr);
    EXPECT_LT(still->getScreenY(), before - 20) << "the sub-menu did not scroll";
    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE(runMessagesPostedSoFar());
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutWindowManager, FrameSavesOnScreen, ::testing::Values(false, true),
                         windowManagerName);

//==================================================================================================
namespace
{
/** A window of another application on the display, as a host's virtual keyboard is. */
class OtherApplicationWindow
{
public:
    OtherApplicationWindow()
    {
        if (!xlib.isLoaded() || (client = xlib.openDisplay(nullptr)) == nullptr)
            return;
        window = xlib.createSimpleWindow(client, xlib.defaultRootWindow(client), 1300, 600, 300, 200, 0, 0,
                                         0xffffff);
        const long otherProcess = 1;
        xlib.changeProperty(client, window, xlib.internAtom(client, "_NET_WM_PID", False), XA_CARDINAL, 32,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(&otherProcess), 1);
        xlib.mapWindow(client, window);
        xlib.sync(client, False);
    }

    ~OtherApplicationWindow()
    {
        if (client != nullptr)
            xlib.closeDisplay(client);
    }

    bool isOpen() const { return window != 0; }

    /** The user turns to it: a click on it (a window manager then gives it the focus), and without
        a window manager the focus as that application takes it. */
    void turnTo(XTestInput& input, bool windowManager)
    {
        input.click({1450, 700});
        if (!windowManager)
        {
            xlib.setInputFocus(client, window, RevertToParent, CurrentTime);
            xlib.sync(client, False);
        }
    }

private:
    RawXlib xlib;
    ::Display* client = nullptr;
    ::Window window = 0;
};

class FrameLearnOnScreen : public FrameOnScreen
{
};

/** The editor's poller of the foreground, as the editor has it, counting its polls: the editor
    reacts to another application coming to the front on the first poll after JUCE lost the focus. */
class CountedMoveDetector final : public PluginMoveDetector
{
public:
    using PluginMoveDetector::PluginMoveDetector;

    void timerCallback() override
    {
        PluginMoveDetector::timerCallback();
        ++polls;
    }

    int polls = 0;
};

MidiCCLearnComponent* findLearnView(juce::Component& root)
{
    for (auto* child : root.getChildren())
    {
        if (auto* view = dynamic_cast<MidiCCLearnComponent*>(child); view != nullptr && view->isShowing())
            return view;
        if (auto* view = findLearnView(*child))
            return view;
    }
    return nullptr;
}
} // namespace

// MIDI learn, a click on a control, then the user turns to another application to send the
// controller: the learn waits for it there, maps it and shows it; a control moves only with a
// mapping.
TEST_P(FrameLearnOnScreen, LearningWaitsForTheControllerWhileAnotherApplicationHasTheFocus)
{
    auto& e = openOnScreen();
    auto detector = std::make_unique<CountedMoveDetector>(e);
    auto& polls = detector->polls;
    e.useMoveDetector(std::move(detector));
    processor->setMidiEnabled(true);
    openAndChoose(e.footer->getMidiMenuButton(), TRANS("MIDI Learn") + "...");
    ASSERT_TRUE(e.footer->isMidiLearnMode());
    auto* widget = e.widgets[0];
    ASSERT_EQ(widget->getParam(), processor->time);
    input.click(*widget);
    ASSERT_TRUE(widget->isMidiLearning());
    ASSERT_EQ(processor->getMidiLearnTarget(), processor->time);

    OtherApplicationWindow other;
    ASSERT_TRUE(other.isOpen());
    ASSERT_TRUE(pumpUntil([] { return juce::Process::isForegroundProcess(); }, onScreenEventMs))
        << "the editor never had the focus to lose";
    other.turnTo(input, GetParam());
    // What would end the learn: JUCE's loss of the focus, then the editor's next poll of the
    // foreground, and what they posted.
    ASSERT_TRUE(pumpUntil([] { return !juce::Process::isForegroundProcess(); }, onScreenEventMs))
        << "the focus never left";
    const int pollsThen = polls;
    ASSERT_TRUE(pumpUntil([&] { return polls > pollsThen; }, onScreenEventMs));
    ASSERT_TRUE(runMessagesPostedSoFar());

    EXPECT_TRUE(widget->isMidiLearning()) << "the learn ended when the focus left";
    ASSERT_EQ(processor->getMidiLearnTarget(), processor->time);
    auto* view = findLearnView(e);
    ASSERT_NE(view, nullptr) << "the learn's call-out closed";

    const double before = processor->time->getValue();
    processor->getMidiMapper()->handleControlChange(23, 100, processor->getMidiLearnTarget());
    ASSERT_TRUE(pumpUntil([&] { return processor->getMidiMapper()->getCcForParam("timeLeft") == 23; },
                          onScreenEventMs));
    EXPECT_NE(processor->time->getValue(), before);
    EXPECT_TRUE(pumpUntil([&] { return view->getShownCc() == 23; }, onScreenEventMs))
        << "the call-out shows it";
    EXPECT_TRUE(widget->isMidiLearning());

    // "Stop MIDI Learn" ends it; a controller without a mapping then moves nothing.
    input.click(e.footer->getStopMidiLearnButton());
    EXPECT_FALSE(widget->isMidiLearning());
    EXPECT_EQ(processor->getMidiLearnTarget(), nullptr);
    const double mapped = processor->time->getValue();
    processor->getMidiMapper()->handleControlChange(24, 5, processor->getMidiLearnTarget());
    EXPECT_TRUE(runMessagesPostedSoFar());
    EXPECT_EQ(processor->time->getValue(), mapped);
    EXPECT_EQ(processor->getMidiMapper()->getCcForParam("timeLeft"), 23);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutWindowManager, FrameLearnOnScreen, ::testing::Values(false, true),
                         windowManagerName);

//==================================================================================================
// JUCE handles the server's events when its connection turns readable; a question asked on it
// in between (isShowing asks whether the window is minimised) reads them into Xlib's queue first,
// and then nothing more may come. The tests' waits still see JUCE take them.
TEST(XTestInputWaits, SeeJuceTakeAMoveThatAQuestionReadBeforeJucesLoopDid)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display";
    RawXlib x;
    ASSERT_TRUE(x.isLoaded());
    ScopedXErrorHandler xErrors;
    XTestInput input;
    struct Painted : juce::Component
    {
        void paint(juce::Graphics& g) override
        {
            g.fillAll(juce::Colours::black);
            ++paints;
        }
        int paints = 0;
    } window;
    window.setBounds(50, 60, 200, 100);
    window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    window.setVisible(true);
    ASSERT_TRUE(input.waitUntilOnScreen(window));
    ASSERT_TRUE(input.waitUntilJuceHasItsPlace(window));
    // JUCE puts a window back where it has it when it first paints it.
    ASSERT_TRUE(runRoundsUntil([&] { return window.paints > 0; }));
    ASSERT_TRUE(quorin::MessageLoop::runUntilIdle());

    // Another client moves the window, as a window manager does, while JUCE's loop does not turn.
    auto* other = x.openDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    x.moveWindow(other, (::Window)(juce::pointer_sized_uint)window.getPeer()->getNativeHandle(), 300, 200);
    x.sync(other, False);
    // The server has sent JUCE the move before its answer to this question.
    ASSERT_TRUE(window.isShowing());
    EXPECT_TRUE(input.waitUntilJuceHasItsPlace(window));
    EXPECT_EQ(window.getScreenPosition(), juce::Point<int>(300, 200));
    x.closeDisplay(other);
    EXPECT_EQ(ScopedXErrorHandler::errors().load(), 0);
}
} // namespace quorin::test
