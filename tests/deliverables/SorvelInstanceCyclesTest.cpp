// Instances added and removed beside a living one whose editor stays open, in one process whose host
// gives every view the same run loop (as Ardour does): while an editor is open the plug-in's
// messages, its painting and its reports to the host all run through that loop, so the living
// editor keeps painting, its reports keep reaching the host's component handler, and editors opened
// later paint.
#include "hosts/vst3/HeadlessHost.h"
#include "hosts/vst3/HostEditorWindow.h"
#include "hosts/vst3/HostXWindows.h"
#include "hosts/vst3/SharedRunLoop.h"
#include "hosts/vst3/Vst3InterfaceHost.h"
#include "hosts/vst3/XErrorGuard.h"
#include "tests/deliverables/SorvelUserBank.h"
#include "tests/support/PngOutput.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#ifdef SORVEL_VST3_BUNDLE

using namespace quorin::host;

namespace
{
constexpr int numCycles = 30;
constexpr int learntController = 20;

/** Pixels of two pictures of one size whose colours differ by more than a repaint's rounding. */
int clearlyDifferingPixels(const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return a.getWidth() * a.getHeight();
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt(x, y), q = b.getPixelAt(x, y);
            const auto distance = std::abs(p.getRed() - q.getRed()) + std::abs(p.getGreen() - q.getGreen()) +
                                  std::abs(p.getBlue() - q.getBlue());
            if (distance > 24)
                ++count;
        }
    return count;
}

/** A host's window for a plug-in's view. */
class ParentWindow : public juce::Component
{
public:
    ParentWindow()
    {
        setSize(1200, 700);
        addToDesktop(0);
        setVisible(true);
    }

    unsigned long handle() const { return (unsigned long)(juce::pointer_sized_uint)getWindowHandle(); }
};

class SorvelInstanceCycles : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!HostEditorWindow::hasDisplay())
            GTEST_SKIP() << "no display";
        XErrorGuard::install();
        xErrors = XErrorGuard::count();
        quorin::host::test::sorvelUserPresets().deleteRecursively();
        living.shareRunLoop(&loop);
        // The pointer waits below the test's windows throughout, where an earlier test may have left
        // it on one: a control it enters and leaves between two reads is repainted alone, which can
        // smooth its edge a shade apart from the editor painted whole (the band-pass menu's arrow
        // does), and the pictures before and after the cycles are compared to the pixel.
        auto pointer = juce::Desktop::getInstance().getMainMouseSource();
        pointerWas = pointer.getScreenPosition();
        const auto screen = juce::Desktop::getInstance().getDisplays().getTotalBounds(true);
        pointer.setScreenPosition(screen.getBottomLeft().translated(0, -1).toFloat());
        HostXWindows::sync();
        livingWindow = std::make_unique<ParentWindow>();
    }

    void TearDown() override
    {
        living.unload();
        loop.run();
        EXPECT_EQ(XErrorGuard::count(), xErrors);
        if (pointerWas.has_value())
        {
            juce::Desktop::getInstance().getMainMouseSource().setScreenPosition(*pointerWas);
            HostXWindows::sync();
        }
    }

    /** One turn of the host's UI thread: the shared run loop and the living host's UI calls. */
    void turn()
    {
        loop.run();
        living.runUiThreadCalls();
    }

    /** Turns of the host's UI thread, idling a little between them as a host's loop does, until
        the condition holds; the bound in turns only ends a hang. True once it holds. */
    bool turnUntil(const std::function<bool()>& condition, int turns = quorin::test::onScreenEventMs)
    {
        for (int done = 0; done < turns && !condition(); ++done)
        {
            turn();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return condition();
    }

    /** One block on a thread of the host's own, not its UI thread, as hosts process. */
    static bool processOnAudioThread(Vst3InterfaceHost& host, const std::vector<Vst3ParamChange>& changes)
    {
        bool processed = false;
        std::thread audio([&] { processed = host.process(changes); });
        audio.join();
        return processed;
    }

    /** Loads a Sorvel instance into the host, its editor open in the window unless told not to. */
    static void addInstance(Vst3InterfaceHost& host, SharedRunLoop& runLoop, ParentWindow* window)
    {
        host.shareRunLoop(&runLoop);
        ASSERT_EQ(host.load(juce::File(SORVEL_VST3_BUNDLE)), "");
        if (window != nullptr)
        {
            ASSERT_TRUE(host.openEditor(window->handle()));
        }
    }

    /** The living instance with Dry/Wet learnt on a MIDI controller, its editor open. */
    void openLiving()
    {
        addInstance(living, loop, livingWindow.get());
        const auto block = HeadlessHost::withoutWrapperData(living.getComponentState());
        auto xml = juce::AudioProcessor::getXmlFromBinary(block.getData(), (int)block.getSize());
        ASSERT_NE(xml, nullptr);
        xml->setAttribute("isMidiEnabled", "1");
        xml->getChildByName("MIDIMAPPING")->setAttribute("dryWet", learntController);
        juce::MemoryBlock learnt;
        juce::AudioProcessor::copyXmlToBinary(*xml, learnt);
        ASSERT_TRUE(living.loadPresetUnderStateLock(learnt));
        const auto controller = living.findMidiControllerParameter(0, learntController);
        ASSERT_TRUE(controller.has_value());
        controllerId = *controller;
        bool found = false;
        for (int i = 0; i < living.getParameterCount() && !found; ++i)
            if ((found = living.getParameterInfo(i).title == "Dry/Wet"))
                dryWet = living.getParameterInfo(i).id;
        ASSERT_TRUE(found);
        // The test's first check reads this; a plug-in may take the loop a turn after its view opened.
        turnUntil([&] { return loop.getDescriptorCount() > 0; });
    }

    /** What the view in the window shows at rest once it has painted and settled, and shows what
        is wanted when asked for (a loaded machine may show the last value a while before the new
        one), read as the host's tool reads an editor; the host's UI thread turns meanwhile. */
    juce::Image settledPicture(ParentWindow& window, const HostEditorWindow::PictureCheck& wanted = {},
                               int tries = 500)
    {
        return HostEditorWindow::pictureAtRest(
            window, HostXWindows::innermostChild(window.handle()),
            [this]
            {
                turn();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            },
            wanted, HostEditorWindow::Until::settled, tries);
    }

    /** The learnt controller moves Dry/Wet in a block; true once the plug-in has reported the new
        value to the host's component handler, not only in the block's output. */
    bool moveDryWet(double value)
    {
        const auto editsBefore = living.getHostRequests().edits;
        EXPECT_TRUE(processOnAudioThread(living, {{controllerId, value}}));
        if (turnUntil(
                [&]
                {
                    return living.getHostRequests().edits > editsBefore &&
                           std::abs(living.getShownValue(dryWet) - value) < 1.0e-4;
                }))
            return true;
        ADD_FAILURE() << "Dry/Wet shows " << living.getShownValue(dryWet) << ", handler calls "
                      << living.getHostRequests().edits - editsBefore;
        return false;
    }

    SharedRunLoop loop;
    Vst3InterfaceHost living;
    std::unique_ptr<ParentWindow> livingWindow;
    std::optional<juce::Point<float>> pointerWas;
    unsigned controllerId = 0, dryWet = 0;
    int xErrors = 0;
};

TEST_F(SorvelInstanceCycles, theLivingEditorPaintsAndReportsWhileInstancesComeAndGo)
{
    ASSERT_NO_FATAL_FAILURE(openLiving());
    ASSERT_GT(loop.getDescriptorCount(), 0) << "the plug-in took the host's run loop";
    ASSERT_TRUE(moveDryWet(0.0)) << "before any cycle";
    const auto dry = settledPicture(*livingWindow);
    ASSERT_TRUE(dry.isValid());
    ASSERT_GT(quorin::test::pixelsOtherThan(dry, dry.getPixelAt(0, 0)), 0) << "the editor painted";

    // Instances come and go as a user adds and removes them, most with their editor opened on
    // adding (as Ardour does by default) and closed on removal, each processing a block.
    int lostAfter = -1;
    for (int cycle = 0; cycle < numCycles; ++cycle)
    {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        Vst3InterfaceHost other;
        ParentWindow window;
        const bool withEditor = cycle % 3 != 2;
        ASSERT_NO_FATAL_FAILURE(addInstance(other, loop, withEditor ? &window : nullptr));
        // The loop serves both editors until the new one has painted (or the plug-in has left the
        // loop, which the check after the cycles reports).
        if (withEditor)
        {
            const auto shown = settledPicture(window, {}, 50);
            ASSERT_TRUE(
                (shown.isValid() && quorin::test::pixelsOtherThan(shown, shown.getPixelAt(0, 0)) > 0) ||
                loop.getDescriptorCount() == 0)
                << "the editor of a new instance never painted";
        }
        ASSERT_TRUE(processOnAudioThread(other, {}));
        turn();
        other.unload();
        turn();
        if (lostAfter < 0 && loop.getDescriptorCount() == 0)
            lostAfter = cycle;
    }

    EXPECT_EQ(lostAfter, -1) << "the plug-in's descriptors left the host's run loop after cycle "
                             << lostAfter;
    EXPECT_TRUE(moveDryWet(1.0)) << "after the cycles the report did not reach the host's handler";
    const auto full = settledPicture(*livingWindow, [&](const juce::Image& shown)
                                     { return clearlyDifferingPixels(dry, shown) > 50; });
    quorin::test::writePng(full, "instance-cycles-living-editor");
    EXPECT_GT(clearlyDifferingPixels(dry, full), 50) << "the living editor no longer paints";

    // An editor opened later paints, and closing it leaves the living one painting and reporting.
    {
        Vst3InterfaceHost later;
        ParentWindow window;
        ASSERT_NO_FATAL_FAILURE(addInstance(later, loop, &window));
        const auto picture = settledPicture(window);
        ASSERT_TRUE(picture.isValid());
        EXPECT_GT(quorin::test::pixelsOtherThan(picture, picture.getPixelAt(0, 0)),
                  picture.getWidth() * picture.getHeight() / 4)
            << "an editor opened later is blank";
        later.unload();
    }
    ASSERT_TRUE(moveDryWet(0.0)) << "after an editor opened later closed";
    EXPECT_EQ(
        clearlyDifferingPixels(dry, settledPicture(*livingWindow, [&](const juce::Image& shown)
                                                   { return clearlyDifferingPixels(dry, shown) == 0; })),
        0)
        << "the living editor shows Dry/Wet back at 0 %";
    EXPECT_EQ(living.getHostRequests().offHostThread, 0);
    EXPECT_EQ(loop.getMisplacedCalls(), 0) << "the run loop called off its thread or from a handler";
}
} // namespace

#endif
