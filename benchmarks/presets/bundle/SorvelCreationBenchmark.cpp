// Creating the built Sorvel64.vst3 in a VST3 host (JUCE's hosting, as a host creates an instance):
// with an empty user bank and with 10,000 valid presets in it, side by side in one run. The
// instance's program list is whole when creation returns, so the second costs the listing of the
// bank; "x_empty" is its ratio to the first. "first_ms" is the first creation of the process with
// that bank, when no file of it has been tested yet. Run it also on two cores:
//   taskset -c 0,1 build/benchmarks/bench_presets_bundle
#include "hosts/TemporaryHome.h"
#include "hosts/vst3/HeadlessHost.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>

namespace
{
double emptyBankMs = 0.0;

/** The user configuration folder with a bank of this many valid presets, in banks of a hundred,
    written once and left to settle (a user's bank was written long before the host starts). */
juce::File configWithBank(int presets)
{
    const auto config = juce::File(juce::String(std::getenv("HOME"))).getChildFile("config-" + juce::String(presets));
    const auto bank = config.getChildFile("Brenvo/sorvel/presets");
    if (bank.isDirectory())
        return config;
    juce::XmlElement preset("sorvel");
    preset.setAttribute("company", "Brenvo");
    preset.setAttribute("version", "1.5.0");
    auto* params = preset.createNewChildElement("PARAMS");
    // The parameters of a saved preset.
    for (const auto* id : {"dryWet", "outputGain", "delaysLink", "phaseLeft", "phaseRight", "inputGainsLink", "leftInputGain", "rightInputGain", "timesLink", "syncLeft", "syncRight", "timeLeft", "timeRight", "timeSyncedLeft", "timeSyncedRight", "feedbackLink", "feedbackLeft", "feedbackRight", "feedbackCrossing", "modLink", "leftModRate", "leftModAmp", "rightModRate", "rightModAmp", "reverse", "drive"})
        params->setAttribute(id, 0.5);
    const auto text = preset.toString();
    bank.createDirectory();
    for (int i = 0; i < presets; ++i)
    {
        const auto folder = bank.getChildFile("Bank " + juce::String(i / 100 + 1));
        folder.createDirectory();
        folder.getChildFile("Preset " + juce::String(i % 100 + 1) + ".bvpreset").replaceWithText(text);
    }
    juce::Thread::sleep(2100);
    return config;
}

double createMs(quorin::host::HeadlessHost& host, int expectedPrograms, benchmark::State& state)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    const auto error = host.load(juce::File(SORVEL_VST3_BUNDLE));
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;
    if (error.isNotEmpty())
        state.SkipWithError(error.toRawUTF8());
    else if (host.plugin()->getNumPrograms() != expectedPrograms)
        state.SkipWithError("the host sees another program count");
    return elapsed;
}

void BM_CreateInstance(benchmark::State& state)
{
    const int presets = (int)state.range(0);
    setenv("XDG_CONFIG_HOME", configWithBank(presets).getFullPathName().toRawUTF8(), 1);
    quorin::host::HeadlessHost host;
    // The module is loaded once per process, as a host keeps it.
    static const bool moduleLoaded = [&] { return createMs(host, presets, state) >= 0.0; }();
    host.unload();
    static std::map<int, double> first;
    if (first.count(presets) == 0)
    {
        first[presets] = createMs(host, presets, state);
        host.unload();
    }
    double total = 0.0;
    for (auto _ : state)
    {
        const double ms = createMs(host, presets, state);
        state.SetIterationTime(ms / 1000.0);
        total += ms;
        host.unload();
    }
    const double mean = total / (double)juce::jmax<juce::int64>(1, state.iterations());
    if (presets == 0)
        emptyBankMs = mean;
    state.counters["programs"] = presets;
    state.counters["first_ms"] = first[presets];
    state.counters["cores"] = juce::SystemStats::getNumCpus();
    if (presets > 0 && emptyBankMs > 0.0)
        state.counters["x_empty"] = mean / emptyBankMs;
    benchmark::DoNotOptimize(moduleLoaded);
}
BENCHMARK(BM_CreateInstance)->Arg(0)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    quorin::test::TemporaryHome home("sorvel-bench-creation");
    if (!home.ready())
        return 1;
    int result = 0;
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv))
            result = 1;
        else
            benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    return result;
}
