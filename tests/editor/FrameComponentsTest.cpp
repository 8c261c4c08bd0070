/*
 * Tests frame parts one at a time: the update change-log overlay, the confirm dialog, the MIDI CC
 * learn view and the plugin move detector. Layout tests attach the framework look-and-feel, set
 * bounds and compare child bounds with numbers worked out in the comments, and each test that sets
 * a look-and-feel clears it again before the end. Clicks go through the message loop, so a test
 * calls runHandOversSoFar before it reads listener reports. Timer-driven views are ticked by
 * calling timerCallback directly, which lets a test control exactly when queued reports are
 * applied.
 */
#include "framework/controls/ConfirmDialogComponent.h"
#include "framework/controls/MidiCCLearnComponent.h"
#include "framework/editor/PluginMoveDetector.h"
#include "framework/editor/UpdateChangeLogComponent.h"
#include "framework/lookandfeel/QuorinLookAndFeel.h"
#include "framework/services/UpdateChecker.h"
#include "hosts/MessageLoop.h"
#include "tests/support/HandOvers.h"
#include "tests/support/LongTextRuns.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WidgetTestProcessor.h"
#include "tests/support/WindowManager.h"
#include "tests/support/XErrorHandler.h"
#include "tests/support/XTestInput.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace quorin;

namespace
{
using Rect = juce::Rectangle<int>;

//==================================================================================================
TEST(UpdateChangeLogComponent, LaysOutTheBoxAt900By450)
{
    // Child bounds are only read after setBounds, with the framework look-and-feel already
    // attached, because that is when the layout is done.
    QuorinLookAndFeel lookAndFeel;
    UpdateChangeLogComponent overlay;
    overlay.setLookAndFeel(&lookAndFeel);
    overlay.setBounds(0, 0, 900, 450);

    // The expected box is centred: (900 - 504) / 2 = 198 across and (450 - 225) / 2 = 112.5,
    // rounded down to 112, down.
    EXPECT_EQ(overlay.getBoxBounds(), Rect(198, 112, 504, 225));
    // Margin 11, inner area (209, 123, 482, 203), row 24, gap 8.
    EXPECT_EQ(overlay.getTitleLabel().getBounds(), Rect(209, 123, 482, 24));
    // The close button sits in the bottom-right corner of the inner area, at right 209 + 482 = 691
    // and bottom 123 + 203 = 326, with the download button on the same row 24 px to its left.
    const auto close = overlay.getCloseButton().getBounds();
    const auto download = overlay.getDownloadButton().getBounds();
    EXPECT_EQ(close.getRight(), 209 + 482);
    EXPECT_EQ(close.getBottom(), 123 + 203);
    EXPECT_EQ(close.getHeight(), 24);
    EXPECT_EQ(download.getY(), close.getY());
    EXPECT_EQ(close.getX() - download.getRight(), 24);
    const auto text = overlay.getChangeLogText().getBounds();
    // The text field fills the gap between the title row and the button row: y = 123 + 24 + 8 =
    // 155, height = 203 - 24 - 8 - 24 - 8 = 139.
    EXPECT_EQ(text, Rect(209, 123 + 24 + 8, 482, 203 - 24 - 8 - 24 - 8));
    EXPECT_FLOAT_EQ(overlay.getChangeLogText().getEditor().getFont().getHeight(), 12.0f);
    EXPECT_EQ(overlay.getTitleLabel().getText(), "A new version is available:");
    overlay.setLookAndFeel(nullptr);
}

// The longest change log the checker takes, in the shapes that cost JUCE's text editor most, shows
// at a cost linear in its length (the time is measured by the editor benchmarks); a word too long
// for a line is broken into pieces, and nothing else of the text changes.
TEST(UpdateChangeLogComponent, TheLongestChangeLogShowsPromptlyInAnyShape)
{
    // Every case fills about maxReplyBytes: the ASCII line repeated bytes / length times, one run
    // of x, half as many two-byte characters, or only newlines.
    const auto bytes = (int)UpdateChecker::maxReplyBytes;
    const juce::String line = "- Fixed a click when the delay time changes while the host plays.\n";
    const struct
    {
        const char* name;
        juce::String text;
    } cases[] = {
        {"lines of words", juce::String::repeatedString(line, bytes / line.length())},
        {"one word", juce::String::repeatedString("x", bytes)},
        {"one word of two-byte characters",
         juce::String::repeatedString(juce::CharPointer_UTF8("\xc3\xa9"), bytes / 2)},
        {"empty lines", juce::String::repeatedString("\n", bytes)},
    };
    QuorinLookAndFeel lookAndFeel;
    // Measures building, laying out, filling and painting a fresh overlay, so layout and paint
    // cost are both part of the figure.
    const auto showCost = [&](const juce::String& text)
    {
        return test::leastCpuMs(
            [&]
            {
                UpdateChangeLogComponent shown;
                shown.setLookAndFeel(&lookAndFeel);
                shown.setBounds(0, 0, 900, 450);
                shown.setChangeLogText(text);
                shown.createComponentSnapshot(shown.getLocalBounds());
                shown.setLookAndFeel(nullptr);
            });
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The whole costs about eight times an eighth of it; a run cut character by character, as
        // JUCE's editor cuts it, grows with the square of its length.
        const auto whole = showCost(c.text);
        const auto eighth = showCost(c.text.substring(0, c.text.length() / 8));
        // A linear cost gives about 8 times the eighth and a quadratic one about 64 times, so the
        // bound of 24 catches square growth while leaving room for timing noise.
        EXPECT_LT(whole, 24.0 * eighth) << whole << " against " << eighth << " for an eighth";
        UpdateChangeLogComponent overlay;
        overlay.setLookAndFeel(&lookAndFeel);
        overlay.setBounds(0, 0, 900, 450);
        overlay.setChangeLogText(c.text);

        // What shows is the text, in lines that each fit the field.
        auto& editor = overlay.getChangeLogText().getEditor();
        // Both the wrapper and its editor hold the text unchanged, so breaking long words affects
        // only how the lines are laid out.
        EXPECT_EQ(overlay.getChangeLogText().getText(), c.text);
        EXPECT_TRUE(editor.getText() == c.text);
        EXPECT_FALSE(test::holdsARunWiderThanALine(editor));
        overlay.setLookAndFeel(nullptr);
    }
}

// Logs each changeLogClosed call as an (opened, closed) pair, in the order the calls arrive.
struct ClosedRecorder : UpdateChangeLogComponent::Listener
{
    void changeLogClosed(UpdateChangeLogComponent*, bool opened, bool closed) override
    {
        calls.push_back({opened, closed});
    }
    std::vector<std::pair<bool, bool>> calls;
};

TEST(UpdateChangeLogComponent, DownloadOpensThePageAndCloseOnlyCloses)
{
    UpdateChangeLogComponent overlay;
    ClosedRecorder recorder;
    overlay.addListener(&recorder);
    juce::StringArray opened;
    // Replacing openPage collects the URLs the overlay would open instead of opening them.
    overlay.openPage = [&](const juce::URL& url) { opened.add(url.toString(false)); };

    // Clicks arrive through the message loop.
    auto click = [](juce::Button& b)
    {
        b.triggerClick();
        EXPECT_TRUE(quorin::test::runHandOversSoFar());
    };
    // Close reports (false, true); download with a URL opens it and reports (true, false);
    // download with an empty URL opens nothing and reports like a close.
    click(overlay.getCloseButton());
    overlay.setDownloadPageUrl("https://example.org/download");
    click(overlay.getDownloadButton());
    overlay.setDownloadPageUrl({});
    click(overlay.getDownloadButton());

    EXPECT_EQ(opened, juce::StringArray("https://example.org/download"));
    const std::vector<std::pair<bool, bool>> expected{{false, true}, {true, false}, {false, true}};
    EXPECT_EQ(recorder.calls, expected);
    overlay.removeListener(&recorder);
}

TEST(UpdateChangeLogComponent, TextColoursFollowTheBoxColour)
{
    UpdateChangeLogComponent overlay;
    // The colour is set on the overlay after its text field exists, so the field's colours are
    // worked out from the overlay's colour whenever they are looked up.
    const juce::Colour box(0xff336699);
    overlay.setColour(ColourIds::changeLogBackgroundColourId, box);
    auto& text = overlay.getChangeLogText();
    EXPECT_EQ(text.findColour(ColourIds::displayTextBackgroundColourId), box.darker(0.1f));
    EXPECT_EQ(text.findColour(ColourIds::displayTextTextColourId), box.contrasting(0.8f));
}

//==================================================================================================
struct AnswerRecorder : ConfirmDialogComponent::Listener
{
    // Each recorder writes into one shared log, tagged with its id, so the order across listeners
    // can be checked.
    AnswerRecorder(std::vector<std::pair<int, bool>>& log, int idToUse) : answers(log), id(idToUse) {}
    void confirmDialogClosed(ConfirmDialogComponent*, bool cancelled) override
    {
        answers.push_back({id, cancelled});
    }
    std::vector<std::pair<int, bool>>& answers;
    int id;
};

TEST(ConfirmDialogComponent, ReportsTheAnswerToTheLastRegisteredListenerFirst)
{
    ConfirmDialogComponent dialog("Update preset with current settings?", "cancel", "ok");
    std::vector<std::pair<int, bool>> answers;
    AnswerRecorder first(answers, 1), second(answers, 2);
    dialog.addListener(&first);
    dialog.addListener(&second);
    // Registering second a second time still yields one report per answer, as the expected log
    // shows.
    dialog.addListener(&second);

    dialog.getCancelButton().triggerClick();
    dialog.getOkButton().triggerClick();
    EXPECT_TRUE(quorin::test::runHandOversSoFar());

    // Each answer goes to the listeners last-registered first, and both queued clicks keep their
    // order: cancel gives (2, true), (1, true), then ok gives (2, false), (1, false).
    const std::vector<std::pair<int, bool>> expected{{2, true}, {1, true}, {2, false}, {1, false}};
    EXPECT_EQ(answers, expected);
    EXPECT_EQ(dialog.getMessageLabel().getJustificationType(), juce::Justification::centred);
}

TEST(ConfirmDialogComponent, CentresTheButtonPairOnHalfTheInnerWidth)
{
    QuorinLookAndFeel lookAndFeel;
    ConfirmDialogComponent dialog("Question?", "cancel", "ok");
    dialog.setLookAndFeel(&lookAndFeel);
    dialog.setBounds(0, 0, 400, 200);

    // b = 8, d = 384, e = 64, g = 50, gap = 25, y = 128 - 25; the message reaches down to y - 8 - 4.
    EXPECT_EQ(dialog.getMessageLabel().getBounds(), Rect(8, 8, 384, 91));
    const auto cancel = dialog.getCancelButton().getBounds();
    const auto ok = dialog.getOkButton().getBounds();
    // y = 128 - 25 = 103, the top of the button row.
    EXPECT_EQ(cancel.getY(), 103);
    EXPECT_EQ(cancel.getHeight(), 50);
    EXPECT_EQ(ok.getY(), 103);
    EXPECT_EQ(ok.getX(), cancel.getRight() + 25);
    // The pair of buttons plus the 25 px gap between them is centred on 192, which is half the
    // inner width of 384.
    EXPECT_EQ(cancel.getX(), 192 - juce::roundToInt((25 + cancel.getWidth() + ok.getWidth()) * 0.5));
    dialog.setLookAndFeel(nullptr);
}

TEST(ConfirmDialogComponent, OtherLookAndFeelsPlaceNothingAndTheColoursDecideOpacity)
{
    juce::LookAndFeel_V4 plain;
    ConfirmDialogComponent dialog("Question?", "cancel", "ok");
    dialog.setLookAndFeel(&plain);
    // Under LookAndFeel_V4 the ok button keeps these bounds through the resize, which shows that
    // only the framework look-and-feel places the dialog's children.
    dialog.getOkButton().setBounds(1, 2, 3, 4);
    dialog.setBounds(0, 0, 400, 200);
    EXPECT_EQ(dialog.getOkButton().getBounds(), Rect(1, 2, 3, 4));

    dialog.setColour(ColourIds::confirmDialogBackgroundColourId, juce::Colour(0xff101010));
    // Opacity follows the alpha of the background colour: 0xff makes the dialog opaque, 0x80 does
    // not.
    EXPECT_TRUE(dialog.isOpaque());
    dialog.setColour(ColourIds::confirmDialogBackgroundColourId, juce::Colour(0x80101010));
    EXPECT_FALSE(dialog.isOpaque());
    // The dialog's text colour is passed on to the message label's text colour.
    dialog.setColour(ColourIds::confirmDialogTextColourId, juce::Colours::red);
    EXPECT_EQ(dialog.getMessageLabel().findColour(juce::Label::textColourId), juce::Colours::red);
    dialog.setLookAndFeel(nullptr);
}

//==================================================================================================
struct MidiCCLearnComponentTest : ::testing::Test
{
    test::WidgetTestProcessor processor;
    // The processor is declared first, so it already exists when this reference into it is bound.
    ParamsMidiMapper& mapper = *processor.getMidiMapper();
};

TEST_F(MidiCCLearnComponentTest, ShowsTheControllerOrTwoDashes)
{
    MidiCCLearnComponent view(mapper, "gain");
    // Having no mapping and having CC -1 show the same two-dash text.
    EXPECT_EQ(view.getCcLabel().getText(), "CC :  --");
    view.setCcNumber(74);
    EXPECT_EQ(view.getCcLabel().getText(), "CC : 74");
    view.setCcNumber(-1);
    EXPECT_EQ(view.getCcLabel().getText(), "CC :  --");
}

TEST_F(MidiCCLearnComponentTest, AReportFromAnotherThreadShowsOnTheNextTickOnly)
{
    MidiCCLearnComponent view(mapper, "gain");
    std::thread audio(
        [&]
        {
            // The report for pan is ignored; the report for gain is kept until the next tick.
            view.midiMappingChanged(&mapper, "pan", 30);
            view.midiMappingChanged(&mapper, "gain", 21);
        });
    audio.join();
    // Right after the other thread finishes, the label has not changed, so that thread never
    // touched the label.
    EXPECT_EQ(view.getCcLabel().getText(), "CC :  --");
    view.timerCallback();
    EXPECT_EQ(view.getCcLabel().getText(), "CC : 21");
}

TEST_F(MidiCCLearnComponentTest, TheClearButtonRemovesTheMappingAndOtherParametersAreIgnored)
{
    mapper.mapCcToParam(21, "gain");
    MidiCCLearnComponent view(mapper, "gain");
    // The view starts from the CC the mapper already holds for gain.
    view.setCcNumber(mapper.getCcForParam("gain"));

    mapper.mapCcToParam(40, "pan");
    // Mapping another parameter leaves gain's label unchanged after a tick.
    view.timerCallback();
    EXPECT_EQ(view.getCcLabel().getText(), "CC : 21");

    // The click reaches the view through the message loop; the cleared mapping shows in the label
    // only at the next tick.
    view.getClearButton().triggerClick();
    EXPECT_TRUE(quorin::test::runHandOversSoFar());
    view.timerCallback();
    EXPECT_EQ(mapper.getCcForParam("gain"), -1);
    EXPECT_EQ(view.getCcLabel().getText(), "CC :  --");
    EXPECT_EQ(mapper.getCcForParam("pan"), 40);
}

TEST_F(MidiCCLearnComponentTest, LaysOutThroughTheFrameworkLookAndFeel)
{
    QuorinLookAndFeel lookAndFeel;
    MidiCCLearnComponent view(mapper, "gain");
    view.setLookAndFeel(&lookAndFeel);
    view.setBounds(0, 0, 160, 40);
    // c = 20: (160 - 30, roundToInt(21 / 2) = 10, 20, 20).
    EXPECT_EQ(view.getCcLabel().getBounds(), Rect(0, 0, 160, 40));
    EXPECT_EQ(view.getClearButton().getBounds(), Rect(130, 10, 20, 20));
    view.setLookAndFeel(nullptr);
}

//==================================================================================================
TEST(PluginMoveDetector, OnlyWholeEvenScalesCountAsHighResolution)
{
    // Only 2.0 and 4.0 count as high resolution; 3.0 is whole but odd, and 0.0 is excluded too.
    const std::vector<std::pair<double, bool>> cases{{1.0, false}, {1.25, false}, {1.5, false}, {2.0, true},
                                                     {2.5, false}, {3.0, false},  {4.0, true},  {0.0, false}};
    for (const auto& [scale, hiRes] : cases)
    {
        SCOPED_TRACE(scale);
        EXPECT_EQ(PluginMoveDetector::isHiResScale(scale), hiRes);
    }
}

// Lets a test switch the foreground answer between timer ticks.
struct FrameFakeForeground : ForegroundService
{
    bool isProcessInForeground() const override { return inFront; }
    bool inFront = true;
};

struct DetectorRecorder : PluginMoveDetector::Listener
{
    void pluginWindowMoved(PluginMoveDetector*) override { events.add("moved"); }
    void pluginWindowActivationChanged(PluginMoveDetector*, bool lost) override
    {
        events.add(lost ? "lost" : "regained");
    }
    void displayScaleChanged(PluginMoveDetector*, bool hiRes) override
    {
        events.add(hiRes ? "hires" : "lores");
    }
    juce::StringArray events;
};

TEST(PluginMoveDetector, ReportsForegroundChangesOnceEachAndTheScaleFirstOnRegistration)
{
    FrameFakeForeground foreground;
    juce::Component editor;
    PluginMoveDetector detector(editor, foreground);
    DetectorRecorder recorder;
    // Adding a listener reports the current scale at once, here lores because the editor is on no
    // screen; the registration is kept alive for the whole test.
    auto registration = detector.addListener(&recorder);
    EXPECT_EQ(recorder.events, juce::StringArray("lores"));

    foreground.inFront = false;
    // Two ticks per state show that each change is reported once and an unchanged state is not
    // reported again.
    detector.timerCallback();
    detector.timerCallback();
    foreground.inFront = true;
    detector.timerCallback();
    detector.timerCallback();
    // The editor is on no screen: no moves are reported.
    EXPECT_EQ(recorder.events, juce::StringArray({"lores", "lost", "regained"}));
}

TEST(PluginMoveDetector, ReportsAMoveOfTheWindowOncePerTick)
{
    // The test needs a real desktop window, so it is skipped when there is no display.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display";
    // X errors are counted for the whole test and must stay at zero.
    test::ScopedWindowManager windowManager;
    test::ScopedXErrorHandler xErrors;
    FrameFakeForeground foreground;
    juce::Component window;
    window.setBounds(50, 60, 200, 100);
    window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    juce::Component editor;
    window.addAndMakeVisible(editor);
    editor.setBounds(0, 0, 200, 100);
    PluginMoveDetector detector(editor, foreground);
    DetectorRecorder recorder;
    auto registration = detector.addListener(&recorder);

    // A tick before the move gives the detector its starting position; the two ticks after the
    // move yield a single moved report.
    detector.timerCallback();
    window.setTopLeftPosition(150, 160);
    // The server shows the window moved, and JUCE has taken what the server told it of the move.
    test::XTestInput input;
    // First wait until the X server places the window at the new position, then let JUCE handle
    // the pending messages, so the detector sees the move on its next tick.
    ASSERT_TRUE(
        test::runRoundsUntil([&] { return input.screenPointOf(window, {}) == juce::Point<int>(150, 160); }));
    ASSERT_TRUE(quorin::MessageLoop::runUntilIdle());
    detector.timerCallback();
    detector.timerCallback();
    EXPECT_EQ(recorder.events, juce::StringArray({"lores", "moved"}));
    EXPECT_EQ(test::ScopedXErrorHandler::errors().load(), 0);
}
} // namespace
