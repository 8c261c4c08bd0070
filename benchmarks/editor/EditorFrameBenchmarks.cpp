// Opening time of the editor frame with 60 widgets, and the CPU an idle editor costs while the
// message loop runs (run it under Xvfb so the editor has a window; $QUORIN_IDLE_SECONDS, default 10,
// sets how long each idle loop runs, $QUORIN_WIDGETS the number of widgets, default 60).
#include "framework/editor/UpdateChangeLogComponent.h"
#include "framework/services/UpdateChecker.h"
#include "hosts/MessageLoop.h"
#include "tests/support/FrameTestEditor.h"
#include "tests/support/WindowManager.h"
#include "tests/support/XErrorHandler.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>

namespace juce
{
// JUCE's own blocking dispatch step (runDispatchLoopUntil polls and sleeps 1 ms when idle, which
// would measure the loop instead of the editor).
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
using quorin::test::FrameTestEditor;
using quorin::test::FrameTestProcessor;

double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1.0e-9;
}

std::unique_ptr<FrameTestProcessor> makeProcessor()
{
    auto processor = std::make_unique<FrameTestProcessor>();
    processor->widgetsPerEditor =
        std::getenv("QUORIN_WIDGETS") ? std::atoi(std::getenv("QUORIN_WIDGETS")) : 60;
    processor->getSettings()->setValue("checkVersionOnStartup", "0");
    return processor;
}

bool haveDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

/** createEditor (construction and initialise) and the first paint of the whole editor. */
void BM_OpenFrameWith60Widgets(benchmark::State& state)
{
    auto processor = makeProcessor();
    for (auto _ : state)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor(processor->createEditor());
        auto image = editor->createComponentSnapshot(editor->getLocalBounds());
        benchmark::DoNotOptimize(image);
    }
    state.counters["widgets"] = 60;
}
BENCHMARK(BM_OpenFrameWith60Widgets)->Unit(benchmark::kMillisecond);

/** Process CPU over `seconds` of message loop, as a percentage of one core. */
double idleLoopCpuPercent(int seconds)
{
    const auto cpuBefore = processCpuSeconds();
    const auto wallBefore = juce::Time::getMillisecondCounterHiRes();
    const auto end = wallBefore + seconds * 1000.0;
    while (juce::Time::getMillisecondCounterHiRes() < end)
        juce::dispatchNextMessageOnSystemQueue(false);
    const auto wall = (juce::Time::getMillisecondCounterHiRes() - wallBefore) * 1.0e-3;
    return 100.0 * (processCpuSeconds() - cpuBefore) / wall;
}

/** What an idle editor adds to the CPU use of its process: the loop with the processor alone (its
    own services poll too), then with the editor open; nothing moves. */
void BM_IdleEditorCpu(benchmark::State& state)
{
    const char* secondsText = std::getenv("QUORIN_IDLE_SECONDS");
    const int seconds = secondsText != nullptr ? juce::jmax(1, std::atoi(secondsText)) : 10;
    quorin::test::ScopedXErrorHandler xErrors;
    quorin::test::ScopedWindowManager windowManager;
    auto processor = makeProcessor();

    double withoutEditor = 0.0, withEditor = 0.0;
    for (auto _ : state)
    {
        withoutEditor = idleLoopCpuPercent(seconds);
        std::unique_ptr<juce::AudioProcessorEditor> editor(processor->createEditor());
        if (haveDisplay())
        {
            editor->addToDesktop(0);
            editor->setVisible(true);
        }
        quorin::MessageLoop::runFor(500);
        withEditor = idleLoopCpuPercent(seconds);
        state.SetIterationTime(2.0 * seconds);
    }
    state.counters["processor_alone_cpu_percent"] = withoutEditor;
    state.counters["with_editor_cpu_percent"] = withEditor;
    state.counters["editor_cpu_percent"] = withEditor - withoutEditor;
    state.counters["on_screen"] = haveDisplay() ? 1 : 0;
}
BENCHMARK(BM_IdleEditorCpu)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace

namespace
{
/** Change logs of the largest size the update checker takes, in three shapes: lines of words,
    one word with no break in it, and empty lines only. */
juce::String changeLogOfShape(int shape)
{
    const auto bytes = (int)quorin::UpdateChecker::maxReplyBytes;
    if (shape == 1)
        return juce::String::repeatedString("x", bytes);
    if (shape == 2)
        return juce::String::repeatedString("\n", bytes);
    const juce::String line = "- Fixed a click when the delay time changes while the host plays.\n";
    return juce::String::repeatedString(line, bytes / line.length());
}

/** What showing a change log costs the message thread: the overlay takes the text and paints. */
void BM_ChangeLogOverlay_LargestReply(benchmark::State& state)
{
    const auto text = changeLogOfShape((int)state.range(0));
    for (auto _ : state)
    {
        quorin::UpdateChangeLogComponent overlay;
        overlay.setSize(1000, 700);
        overlay.setChangeLogText(text);
        auto image = overlay.createComponentSnapshot(overlay.getLocalBounds());
        benchmark::DoNotOptimize(image);
    }
    state.counters["bytes"] = (double)text.getNumBytesAsUTF8();
}
} // namespace

BENCHMARK(BM_ChangeLogOverlay_LargestReply)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
