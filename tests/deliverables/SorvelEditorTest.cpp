// Opens the editor of the built Sorvel64.vst3 the way a host does: a window of the host with the
// plug-in's view attached, on the test display (run under xvfb-run).
#include "framework/core/MessageThreadHold.h"
#include "hosts/MessageLoop.h"
#include "hosts/vst3/HostCommand.h"
#include "tests/deliverables/SorvelEditorFixture.h"
#include "tests/support/PngOutput.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WindowManager.h"

#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#ifdef SORVEL_VST3_BUNDLE

using namespace quorin::host;

namespace
{
using Rect = juce::Rectangle<int>;

using SorvelEditorTest = quorin::host::test::SorvelEditorFixture;

/** Processes blocks and moves every parameter from its own thread, as a host's audio thread does
    while it plays automation. */
class AudioThread
{
public:
    explicit AudioThread(juce::AudioPluginInstance& p) : plugin(p)
    {
        for (auto* parameter : plugin.getParameters())
            if (parameter->isAutomatable() && parameter != plugin.getBypassParameter())
                parameters.push_back(parameter);
        thread = std::thread([this] { run(); });
    }

    ~AudioThread() { finish(); }

    void finish()
    {
        stop = true;
        if (thread.joinable())
            thread.join();
    }

    std::atomic<int> blocks{0};

private:
    void run()
    {
        juce::AudioBuffer<float> buffer(2, 256);
        juce::MidiBuffer midi;
        for (int i = 0; !stop.load(); ++i)
        {
            for (size_t k = 0; k < parameters.size(); k += 3)
                parameters[(k + (size_t)i) % parameters.size()]->setValue(
                    0.5f + 0.5f * std::sin((float)i * 0.05f + (float)k));
            buffer.clear();
            buffer.setSample(0, 0, 1.0f);
            plugin.processBlock(buffer, midi);
            ++blocks;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    juce::AudioPluginInstance& plugin;
    std::vector<juce::AudioProcessorParameter*> parameters;
    std::atomic<bool> stop{false};
    std::thread thread;
};

TEST_F(SorvelEditorTest, opensAtItsDefaultSizeAndTheHostResizesItWithinItsLimitsAtItsRatio)
{
    HostEditorWindow window(*host.plugin());
    ASSERT_TRUE(window.isOpen());
    EXPECT_EQ(window.getEditorBounds(), Rect(0, 0, 900, 450));
    EXPECT_EQ(window.getWidth(), 900);

    EXPECT_EQ(window.resizeEditor(1000, 500), Rect(0, 0, 1000, 500));
    EXPECT_EQ(window.getBounds().getWidth(), 1000) << "the host window follows the view";
    EXPECT_EQ(window.resizeEditor(200, 100), Rect(0, 0, 636, 318));
    const auto large = window.resizeEditor(1800, 700);
    EXPECT_EQ(large.getWidth(), 2 * large.getHeight());
    EXPECT_LE(large.getWidth(), 1920);
    EXPECT_GE(large.getWidth(), 636);

    const auto image = window.snapshot();
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.getBounds(), large);
}

TEST_F(SorvelEditorTest, aPictureShowsTheEditorAtRestWhereverThePointerLies)
{
    HostEditorWindow window(*host.plugin(), {40, 40});
    ASSERT_TRUE(window.isOpen());
    auto pointer = juce::Desktop::getInstance().getMainMouseSource();
    const auto screen = juce::Desktop::getInstance().getDisplays().getTotalBounds(true);
    pointer.setScreenPosition(screen.getBottomRight().translated(-1, -1).toFloat());
    const auto atRest = window.snapshot();
    ASSERT_TRUE(atRest.isValid());

    // On the dry/wet knob, which shows its value in a bubble while the pointer rests on it. The
    // knob's edge, repainted once the pointer has gone, may be smoothed a shade apart.
    const auto view = window.getScreenBounds();
    const auto onKnob =
        view.getPosition() + juce::Point<int>(view.getWidth() * 4 / 5, view.getHeight() * 2 / 5);
    pointer.setScreenPosition(onKnob.toFloat());
    // The bubble hides by itself after a while, so what counts is where the pointer lay while the
    // screen was read.
    bool pointerOnTheWindow = false;
    const auto hovered = window.snapshot(
        [&](const juce::Image&)
        {
            pointerOnTheWindow =
                pointerOnTheWindow || view.contains(pointer.getScreenPosition().roundToInt());
            return true;
        });
    EXPECT_FALSE(pointerOnTheWindow) << "the pointer lay on the window while the screen was read";
    EXPECT_EQ(quorin::test::differingPixels(atRest, hovered, 2), 0);
    EXPECT_EQ(pointer.getScreenPosition().roundToInt(), onKnob) << "the pointer was not put back";
}

TEST_F(SorvelEditorTest, reopensAtTheSizeItWasLeftAtAndTheStateCarriesThatSize)
{
    {
        HostEditorWindow window(*host.plugin());
        ASSERT_TRUE(window.isOpen());
        ASSERT_EQ(window.resizeEditor(1100, 550), Rect(0, 0, 1100, 550));
    }
    EXPECT_EQ(savedEditorSize(host), juce::Point<int>(1100, 550));
    {
        HostEditorWindow window(*host.plugin());
        ASSERT_TRUE(window.isOpen());
        EXPECT_EQ(window.getEditorBounds(), Rect(0, 0, 1100, 550));
    }

    // A session reopened in a new instance.
    HeadlessHost other;
    ASSERT_EQ(other.load(juce::File(SORVEL_VST3_BUNDLE)), "");
    ASSERT_TRUE(other.setState(host.getState()));
    HostEditorWindow window(*other.plugin());
    ASSERT_TRUE(window.isOpen());
    EXPECT_EQ(window.getEditorBounds(), Rect(0, 0, 1100, 550));
}

TEST_F(SorvelEditorTest, opensAndClosesTwentyTimesWhileTheAudioThreadAutomatesParameters)
{
    AudioThread audio(*host.plugin());
    for (int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE(round);
        HostEditorWindow window(*host.plugin(), {40 + 10 * round, 40});
        ASSERT_TRUE(window.isOpen());
        if (round % 4 == 1)
            window.resizeEditor(700 + 20 * round, 350 + 10 * round);
        // The editor stays open until it has painted and the audio thread has automated a block
        // more: it then follows values that change under it.
        const auto painted = [](const juce::Image& shown)
        { return shown.isValid() && quorin::test::pixelsOtherThan(shown, shown.getPixelAt(0, 0)) > 0; };
        EXPECT_TRUE(painted(window.snapshot(painted, HostEditorWindow::Until::shown)))
            << "the editor never painted";
        const int blocks = audio.blocks.load();
        ASSERT_TRUE(quorin::test::pumpUntil([&] { return audio.blocks.load() > blocks; }));
        quorin::MessageLoop::runUntilIdle();
    }
    const int blocksAfterLastClose = audio.blocks.load();
    // The loop runs until the audio thread shows a block more; the bound only ends a hang.
    quorin::test::pumpUntil([&] { return audio.blocks.load() > blocksAfterLastClose; });
    audio.finish();
    EXPECT_GT(audio.blocks.load(), blocksAfterLastClose) << "the audio thread kept going";
}

/** Reads every parameter's value and text every 100 ms from its own thread, as a host's meter or
    automation display does. JUCE's hosting takes the host's message-thread lock for each text. */
class ReadingThread
{
public:
    explicit ReadingThread(juce::AudioPluginInstance& p) : plugin(p)
    {
        thread = std::thread([this] { run(); });
    }

    ~ReadingThread() { finish(); }

    /** Message thread: a read waiting for the host's lock needs the loop to run. */
    void finish()
    {
        stop = true;
        EXPECT_TRUE(quorin::test::pumpUntil([this] { return done.load(); })) << "the reading thread hung";
        if (thread.joinable())
            thread.join();
    }

    /** Rounds over every parameter, and the texts read, each of which waited for the loop. */
    std::atomic<int> rounds{0}, texts{0};

private:
    void run()
    {
        while (!stop.load())
        {
            for (auto* parameter : plugin.getParameters())
            {
                const auto value = parameter->getValue();
                // JUCE's hosting takes the host's message-thread lock for the text; held here, its
                // lock object is not in this thread's stack (quorin::MessageThreadHold).
                const quorin::MessageThreadHold hold;
                juce::ignoreUnused(parameter->getText(value, 64));
                ++texts;
            }
            ++rounds;
            for (int waited = 0; waited < 100 && !stop.load(); waited += 5)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        done = true;
    }

    juce::AudioPluginInstance& plugin;
    std::atomic<bool> stop{false}, done{false};
    std::thread thread;
};

// A host built on JUCE's VST3 hosting keeps its run loop's handlers in a map per file descriptor
// that it walks while it calls them: the plug-in registers and unregisters its handler only on the
// host's UI thread and never from inside that walk, while the host plays and another thread reads
// values. Fewer rounds under ThreadSanitizer, which slows each one about tenfold.
TEST_F(SorvelEditorTest, closesAndReopensWhileAudioRunsAndAnotherThreadReadsValues)
{
#if defined(__SANITIZE_THREAD__)
    constexpr int rounds = 12;
#else
    constexpr int rounds = 200;
#endif
    AudioThread audio(*host.plugin());
    ReadingThread reader(*host.plugin());
    for (int round = 0; round < rounds; ++round)
    {
        SCOPED_TRACE(round);
        HostEditorWindow window(*host.plugin(), {40 + round % 20, 40});
        ASSERT_TRUE(window.isOpen());
        // The loop serves the open editor while a block is processed or, every fourth round, while
        // the other thread reads a value's text, which waits for the loop to hand it the host's lock
        // (a whole round of texts takes a trip through the loop for each, each behind the editor's
        // painting: under a sanitizer on a loaded machine, longer than the hang bound).
        if (round % 4 == 0)
        {
            const int texts = reader.texts.load();
            ASSERT_TRUE(quorin::test::pumpUntil([&] { return reader.texts.load() > texts; }));
        }
        else
        {
            const int blocks = audio.blocks.load();
            ASSERT_TRUE(quorin::test::pumpUntil([&] { return audio.blocks.load() > blocks; }));
        }
        quorin::MessageLoop::runUntilIdle();
    }
    const int blocksAfterLastClose = audio.blocks.load();
    const int readsAfterLastClose = reader.rounds.load();
    // A read may wait for the host's lock, so the loop runs until both threads show a round more.
    quorin::test::pumpUntil(
        [&]
        { return audio.blocks.load() > blocksAfterLastClose && reader.rounds.load() > readsAfterLastClose; });
    audio.finish();
    reader.finish();
    EXPECT_GT(audio.blocks.load(), blocksAfterLastClose) << "the audio thread kept going";
    EXPECT_GT(reader.rounds.load(), readsAfterLastClose) << "the reading thread kept going";
}

/** Runs the call in a posted message, as a host's menu command or close button does, and waits at
    the top level until it has run. False when the call ran a message loop of its own: a message
    posted just before it had run by the time it returned. */
bool runInPostedMessage(const std::function<void()>& call)
{
    bool done = false, laterMessageRan = false, sawLaterMessage = true;
    juce::MessageManager::callAsync(
        [&]
        {
            juce::MessageManager::callAsync([&] { laterMessageRan = true; });
            call();
            sawLaterMessage = laterMessageRan;
            done = true;
        });
    EXPECT_TRUE(quorin::test::runRoundsUntil([&] { return done && laterMessageRan; }));
    return !sawLaterMessage;
}

/** The editor in a host as strict as a GTK one: a window closed from its title bar leaves the
    host's own requests for it failing, which such a host only reports; the plug-in's may not. */
class SorvelEditorInStrictHost : public SorvelEditorTest
{
protected:
    void TearDown() override { EXPECT_EQ(XErrorGuard::Strict::errors(), 0); }

    const XErrorGuard::Strict strict;
};

// Every way the host makes, changes or closes an editor's window runs inside a callback of the
// message loop without running the loop itself (JUCE's Linux dispatch is not re-entrant), and a
// closed editor is gone once the loop has run at the top level.
TEST_F(SorvelEditorInStrictHost, everyWindowOperationRunsInsideAPostedMessageWithoutANestedLoop)
{
    using Window = std::unique_ptr<HostEditorWindow>;
    struct Case
    {
        const char* name;
        bool openFirst, openAfter;
        std::function<void(Window&)> operation;
    };
    auto& plugin = *host.plugin();
    const std::vector<Case> cases{
        {"open", false, true, [&](Window& w) { w = std::make_unique<HostEditorWindow>(plugin); }},
        {"open managed", false, true,
         [&](Window& w) { w = std::make_unique<HostEditorWindow>(plugin, juce::Point<int>(40, 40), true); }},
        {"close", true, false, [](Window& w) { w.reset(); }},
        {"close from the title bar", true, false, [](Window& w) { w->closeFromTitleBar(); }},
        {"resize", true, true, [](Window& w) { w->resizeEditor(1000, 500); }},
        {"close and reopen", true, true,
         [&](Window& w)
         {
             w.reset();
             w = std::make_unique<HostEditorWindow>(plugin);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Window window;
        if (c.openFirst)
        {
            window = std::make_unique<HostEditorWindow>(plugin);
            ASSERT_TRUE(quorin::test::runRoundsUntil([&] { return window->getViewWindow() != 0; }));
        }
        EXPECT_TRUE(runInPostedMessage([&] { c.operation(window); }));
        EXPECT_TRUE(quorin::test::runRoundsUntil([] { return HostEditorWindow::closingEditors() == 0; }));
        if (c.openAfter)
        {
            EXPECT_TRUE(quorin::test::runRoundsUntil(
                [&] { return window->isOpen() && window->getViewWindow() != 0; }))
                << "the view attached";
        }
        window.reset();
        EXPECT_TRUE(quorin::test::runRoundsUntil([] { return HostEditorWindow::closingEditors() == 0; }));
    }
    EXPECT_TRUE(quorin::MessageLoop::runRounds(10));
}

// A host that removes a plug-in from a menu closes its editor and deletes it inside a callback of the
// message loop. Nothing the dispatch still holds may go within it: the descriptors JUCE's run loop
// watches for the plug-in's view stay registered until the callback has returned, and the plug-in,
// its closed editor and their descriptors are gone once the loop has run at the top level.
TEST_F(SorvelEditorTest, unloadsInsideAPostedMessageWithoutRemovingWhatTheDispatchStillHolds)
{
    using Window = std::unique_ptr<HostEditorWindow>;
    struct Case
    {
        const char* name;
        bool closedBefore; // in an earlier callback, so that its editor still waits to be deleted
        std::function<void(Window&)> operation;
    };
    const std::vector<Case> cases{
        {"close and unload in one callback", false,
         [&](Window& w)
         {
             w.reset();
             host.unload();
         }},
        {"unload while the closed editor waits", true, [&](Window&) { host.unload(); }},
    };
    const auto registeredFds = []
    {
        auto fds = juce::LinuxEventLoopInternal::getRegisteredFds();
        std::sort(fds.begin(), fds.end());
        return fds;
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (host.plugin() == nullptr)
        {
            ASSERT_EQ(host.load(juce::File(SORVEL_VST3_BUNDLE)), "");
        }
        const auto withoutView = registeredFds();
        auto window = std::make_unique<HostEditorWindow>(*host.plugin());
        ASSERT_TRUE(quorin::test::runRoundsUntil([&] { return window->getViewWindow() != 0; }));
        if (c.closedBefore)
        {
            ASSERT_TRUE(runInPostedMessage([&] { window.reset(); }));
        }
        const auto before = registeredFds();
        auto during = before;
        EXPECT_TRUE(runInPostedMessage(
            [&]
            {
                c.operation(window);
                during = registeredFds();
            }));
        EXPECT_EQ(during, before) << "descriptors went inside the dispatch";
        EXPECT_EQ(host.plugin(), nullptr);
        window.reset();
        EXPECT_TRUE(quorin::test::runRoundsUntil(
            [&] { return HostEditorWindow::closingEditors() == 0 && registeredFds() == withoutView; }))
            << "the plug-in's view and descriptors went at the top level";
    }
}

// A host's close button and menu close and open the editor inside callbacks of the message loop,
// with a window manager framing the window, audio playing on its own thread and another thread
// reading values: 200 cycles in a row, each waiting at the top level (in rounds of the loop, not
// time) for the view to come up and for the closed editor to go. Fewer under ThreadSanitizer.
TEST_F(SorvelEditorTest, closesAndOpensFromPostedMessagesInAManagedWindowWhileAudioRunsAndValuesAreRead)
{
#if defined(__SANITIZE_THREAD__)
    // Each cycle paints the whole editor in software under the sanitizer: about a minute a cycle on
    // a loaded machine, and the lane's per-test limit is 15 minutes.
    constexpr int cycles = 4;
#else
    constexpr int cycles = 200;
#endif
    if (!juce::File("/usr/bin/openbox").existsAsFile())
        GTEST_SKIP() << "openbox is not installed";
    // The test's data folders stand in for the user's: the manager finds its themes in the system's.
    quorin::test::ScopedWindowManager manager(
        {"env", "XDG_DATA_DIRS=/usr/local/share:/usr/share", "openbox", "--sm-disable"});
    ASSERT_TRUE(manager.isRunning()) << "the display has a window manager already";

    auto& plugin = *host.plugin();
    AudioThread audio(plugin);
    ReadingThread reader(plugin);
    std::unique_ptr<HostEditorWindow> window;
    int opened = 0, closed = 0;
    for (int cycle = 0; cycle < cycles; ++cycle)
    {
        SCOPED_TRACE(cycle);
        juce::MessageManager::callAsync(
            [&, cycle]
            {
                window =
                    std::make_unique<HostEditorWindow>(plugin, juce::Point<int>(40 + cycle % 20, 40), true);
                ++opened;
            });
        ASSERT_TRUE(
            quorin::test::runRoundsUntil([&] { return window != nullptr && window->getViewWindow() != 0; }));
        ASSERT_TRUE(window->isOpen());
        // The plug-in's view paints and its timers run for a while, longer now and then.
        quorin::MessageLoop::runRounds(cycle % 4 == 0 ? 80 : 15);
        juce::MessageManager::callAsync(
            [&]
            {
                window.reset();
                ++closed;
            });
        ASSERT_TRUE(quorin::test::runRoundsUntil(
            [&] { return window == nullptr && HostEditorWindow::closingEditors() == 0; }));
    }
    EXPECT_EQ(opened, cycles);
    EXPECT_EQ(closed, cycles);
    const int blocksAfterLastClose = audio.blocks.load();
    const int readsAfterLastClose = reader.rounds.load();
    EXPECT_TRUE(quorin::test::runRoundsUntil(
        [&]
        { return audio.blocks.load() > blocksAfterLastClose && reader.rounds.load() > readsAfterLastClose; }))
        << "the audio and reading threads kept going";
    audio.finish();
    reader.finish();
}

TEST_F(SorvelEditorTest, hostToolWritesAPictureOfTheEditorInTheChosenThemeAndSize)
{
    const auto folder = juce::File::createTempFile("sorvel-snapshot");
    ASSERT_TRUE(folder.createDirectory());
    const auto png = folder.getChildFile("editor.png");
    const auto state = folder.getChildFile("editor.state");

    std::ostringstream out, err;
    ASSERT_EQ(HostCommand::run({SORVEL_VST3_BUNDLE, "--theme", "dark", "--size", "800x400", "--snapshot",
                                png.getFullPathName(), "--save-state", state.getFullPathName()},
                               out, err),
              0)
        << err.str();
    const auto image = juce::ImageFileFormat::loadFrom(png);
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.getWidth(), 800);
    EXPECT_EQ(image.getHeight(), 400);
    EXPECT_EQ(image.getPixelAt(3, 200), juce::Colour(0xff000000)) << "the black margin beside the panels";

    juce::MemoryBlock block;
    ASSERT_TRUE(state.loadFileAsData(block));
    const auto xml = juce::AudioProcessor::getXmlFromBinary(block.getData(), (int)block.getSize());
    ASSERT_NE(xml, nullptr);
    auto* preferences = xml->getChildByName("INSTANCEPREFS");
    ASSERT_NE(preferences, nullptr);
    EXPECT_EQ(preferences->getStringAttribute("theme"), "0");

    HostCommand::Options options;
    for (const auto& [option, value] : {std::pair{"--size", "800"}, {"--size", "0x400"}, {"--theme", "blue"}})
        EXPECT_NE(HostCommand::parse({"x.vst3", option, value}, options), "") << option << " " << value;
    folder.deleteRecursively();
}
} // namespace

#endif
