// The preset browser over a bank of 5,000 presets in 200 folders: the time from selecting the bank
// root to the first rows and to the whole list, the longest single turn of the message loop while
// the list arrives, and the filtering of the table at each keystroke.

#include "framework/lookandfeel/QuorinLookAndFeel.h"
#include "framework/presetbrowser/PresetsBanksTreeComponent.h"
#include "framework/presetbrowser/PresetsBrowserComponent.h"
#include "framework/presets/PresetFileManager.h"
#include "framework/services/PluginSettings.h"
#include "hosts/MessageLoop.h"
#include "tests/support/PresetFiles.h"
#include "tests/support/StubProcessor.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <memory>

namespace
{
constexpr int numFolders = 200;
constexpr int presetsPerFolder = 25;

juce::File benchmarkHome()
{
    static const juce::File home =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("quorin-browser-bench");
    return home;
}

/** The bank, written once per run: folders "Bank 1" .. "Bank 200", presets "Lead 1" .. in each. */
const juce::File& bankRoot()
{
    static const juce::File root = []
    {
        auto folder = benchmarkHome().getChildFile("user");
        if (folder.findChildFiles(juce::File::findFiles, true, "*.bvpreset").size() !=
            numFolders * presetsPerFolder)
        {
            folder.deleteRecursively();
            const char* kinds[] = {"Lead", "Pad", "Bass", "Keys", "Pluck"};
            for (int f = 1; f <= numFolders; ++f)
                for (int p = 1; p <= presetsPerFolder; ++p)
                    quorin::test::writePreset(
                        folder.getChildFile("Bank " + juce::String(f))
                            .getChildFile(juce::String(kinds[p % 5]) + " " + juce::String(p) + ".bvpreset"),
                        std::map<juce::String, double>{{"gain", 0.5 * p}});
        }
        return folder;
    }();
    return root;
}

struct Fixture
{
    Fixture()
        : settings(quorin::PluginSettings::createOptions("Brenvo", "sorvel-bench")),
          manager(processor.getPresetFileOwner(), &processor.getParamSet(),
                  benchmarkHome().getChildFile("factory"), benchmarkHome().getChildFile("designers"),
                  bankRoot(), "bvpreset", &settings)
    {
        juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
    }
    ~Fixture() { juce::LookAndFeel::setDefaultLookAndFeel(nullptr); }

    quorin::QuorinLookAndFeel lookAndFeel;
    quorin::test::StubProcessor processor;
    quorin::PluginSettings settings;
    quorin::PresetFileManager manager;
};

// CPU time of the calling thread: what the message thread spends itself, apart from the time a
// loaded machine keeps it waiting.
double threadCpuMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec * 1000.0 + (double)t.tv_nsec / 1.0e6;
}

/** Runs the message loop for about a millisecond; tracks the longest turn, in wall and CPU time. */
struct TurnMeter
{
    double longestWall = 0.0, longestCpu = 0.0;

    void turn()
    {
        const auto wall = juce::Time::getMillisecondCounterHiRes();
        const auto cpu = threadCpuMilliseconds();
        quorin::MessageLoop::runFor(1);
        longestWall = juce::jmax(longestWall, juce::Time::getMillisecondCounterHiRes() - wall);
        longestCpu = juce::jmax(longestCpu, threadCpuMilliseconds() - cpu);
    }

    void report(benchmark::State& state) const
    {
        state.counters["longest_turn_wall_ms"] = longestWall;
        state.counters["longest_turn_cpu_ms"] = longestCpu;
    }
};

double millisecondsSince(juce::int64 ticks)
{
    return juce::Time::highResolutionTicksToSeconds(juce::Time::getHighResolutionTicks() - ticks) * 1000.0;
}

// From selecting the bank root, with the banks tree still listing its folders, to the whole list.
void openBankRoot(benchmark::State& state)
{
    Fixture fixture;
    TurnMeter meter;
    double firstRows = 0.0, allRows = 0.0;
    for (auto _ : state)
    {
        const auto start = juce::Time::getHighResolutionTicks();
        quorin::PresetsBrowserComponent browser(fixture.manager, 2);
        browser.setSize(900, 600);
        browser.setRootFolder(bankRoot());
        browser.getBanksTree().getTreeView().setSelectedFile(bankRoot());
        double first = -1.0;
        while (browser.getBankFolder().isEmpty() || browser.isScanning())
        {
            meter.turn();
            if (first < 0.0 && browser.getTable().getModel().getNumRows() > 0)
                first = millisecondsSince(start);
        }
        const double all = millisecondsSince(start);
        if (browser.getPresetPaths().size() != numFolders * presetsPerFolder)
            state.SkipWithError("the bank was not listed whole");
        firstRows += first;
        allRows += all;
        state.SetIterationTime(all / 1000.0);
    }
    const auto n = (double)state.iterations();
    state.counters["first_rows_ms"] = firstRows / n;
    state.counters["all_rows_ms"] = allRows / n;
    meter.report(state);
}
BENCHMARK(openBankRoot)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void filterKeystroke(benchmark::State& state)
{
    Fixture fixture;
    juce::StringArray paths;
    for (const auto& file : bankRoot().findChildFiles(juce::File::findFiles, true, "*.bvpreset"))
        paths.add(file.getFullPathName());
    quorin::PresetsTable table(fixture.manager, &paths);
    table.setSize(600, 400);
    table.refresh();

    const juce::String typed = "lead 1";
    int length = 0;
    for (auto _ : state)
    {
        length = length % typed.length() + 1;
        table.setFilterText(typed.substring(0, length));
        benchmark::DoNotOptimize(table.getModel().getNumRows());
    }
    state.counters["rows"] = (double)paths.size();
}
BENCHMARK(filterKeystroke)->Unit(benchmark::kMillisecond);

// The banks tree alone: building it and letting its thread list the 200 folders.
void openBanksTree(benchmark::State& state)
{
    TurnMeter meter;
    for (auto _ : state)
    {
        quorin::PresetsBanksTreeComponent tree(bankRoot(), 2);
        tree.setSize(300, 600);
        while (tree.getTreeView().getNumRowsInTree() < numFolders + 1)
            meter.turn();
        state.counters["rows"] = tree.getTreeView().getNumRowsInTree();
    }
    meter.report(state);
}
BENCHMARK(openBanksTree)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
