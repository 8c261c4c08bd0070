// Listing a bank of 10,000 presets (in folders of a hundred, written long before): "plain" holds the
// files themselves, "links" a link to each file kept in a folder outside the bank. Kept: the listing
// an instance gets while nothing in the bank changed (the kept listing, checked file by file);
// walked: the same bank walked and sorted again with every file's outcome known, as when the
// listing could not be kept; first: the listing of a process that read no file of the bank yet, each
// file read as the product reads it to learn whether it is a preset (also for a bank of 1,500). Run it
// also on two cores:
//   taskset -c 0,1 build/benchmarks/bench_presets
#include "framework/core/SafeXml.h"
#include "framework/presets/PresetListing.h"

#include <juce_core/juce_core.h>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>

namespace
{
constexpr int bankSize = 10000;

/** The bank of that many presets, written once per process and left to settle; links lead into
    "targets" beside it. */
juce::File bankOf(bool links, int presets = bankSize)
{
    const auto home = juce::File(juce::String(std::getenv("HOME")));
    const auto bank =
        home.getChildFile((links ? "listing-links-" : "listing-plain-") + juce::String(presets));
    if (bank.isDirectory())
        return bank;
    const juce::String text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sorvel><PARAMS gain=\"0.5\"/></sorvel>\n";
    for (int i = 0; i < presets; ++i)
    {
        const auto relative =
            "Bank " + juce::String(i / 100 + 1) + "/Preset " + juce::String(i % 100 + 1) + ".bvpreset";
        const auto file = bank.getChildFile(relative);
        file.getParentDirectory().createDirectory();
        if (!links)
        {
            file.replaceWithText(text);
            continue;
        }
        const auto target = home.getChildFile("targets-" + juce::String(presets)).getChildFile(relative);
        target.getParentDirectory().createDirectory();
        target.replaceWithText(text);
        if (::symlink(target.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) != 0)
            return {};
    }
    juce::Thread::sleep(2100);
    return bank;
}

bool isSorvelDocument(const juce::File& file)
{
    return file.loadFileAsString().contains("<sorvel>");
}

void BM_KeptListing(benchmark::State& state)
{
    const bool links = state.range(0) != 0;
    const auto bank = bankOf(links);
    auto listed = quorin::PresetListing::list(bank, ".bvpreset", "bench", isSorvelDocument);
    if (listed.size() != bankSize)
        state.SkipWithError("the bank lists another number of presets");
    for (auto _ : state)
    {
        listed = quorin::PresetListing::list(bank, ".bvpreset", "bench", isSorvelDocument);
        benchmark::DoNotOptimize(listed);
    }
    state.counters["presets"] = listed.size();
}
BENCHMARK(BM_KeptListing)->ArgName("links")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_WalkedListing(benchmark::State& state)
{
    const bool links = state.range(0) != 0;
    const auto bank = bankOf(links);
    juce::StringArray listed;
    for (auto _ : state)
    {
        // No key keeps no listing: the walk and the sort of a listing whose outcomes are all known.
        listed = quorin::PresetListing::list(bank, ".bvpreset", {}, [](const juce::File&) { return true; });
        benchmark::DoNotOptimize(listed);
    }
    state.counters["presets"] = listed.size();
}
BENCHMARK(BM_WalkedListing)->ArgName("links")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FirstListing(benchmark::State& state)
{
    const bool links = state.range(0) != 0;
    const int presets = (int)state.range(1);
    const auto bank = bankOf(links, presets);
    juce::StringArray listed;
    for (auto _ : state)
    {
        quorin::PresetListing::forgetTestedFiles();
        listed =
            quorin::PresetListing::list(bank, ".bvpreset", "first",
                                        [](const juce::File& file)
                                        {
                                            const auto document = quorin::SafeXml::readOutline(file);
                                            return document != nullptr && document->getName(0) == "sorvel";
                                        });
        benchmark::DoNotOptimize(listed);
    }
    if (listed.size() != presets)
        state.SkipWithError("the bank lists another number of presets");
    state.counters["presets"] = listed.size();
}
BENCHMARK(BM_FirstListing)
    ->ArgNames({"links", "presets"})
    ->ArgsProduct({{0, 1}, {1500, bankSize}})
    ->Unit(benchmark::kMillisecond);
} // namespace
