// Creating the built Sorvel64.vst3 in a VST3 host (JUCE's hosting, as a host creates an instance):
// with an empty user bank and with 10,000 valid presets in it, side by side in one run. The
// instance's program list is whole when creation returns, so the second costs the listing of the
// bank; "x_empty" is its ratio to the first. "first_ms" is the first creation of the process with
// that bank, when no file of it has been tested yet. Run it also on two cores:
//   taskset -c 0,1 build/benchmarks/bench_presets_bundle
#include "hosts/TemporaryHome.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>

namespace
{
double emptyBankMs = 0.0;
// The session already holds one instance, so the plug-in's module and its message thread are up,
// as they are when a host adds a second instance.
std::unique_ptr<juce::AudioPluginInstance> keeper;

/** The user configuration folder with a bank of this many valid presets, in banks of a hundred,
    written once and left to settle (a user's bank was written long before the host starts). */
juce::File configWithBank(int presets)
{
    const auto config =
        juce::File(juce::String(std::getenv("HOME"))).getChildFile("config-" + juce::String(presets));
    const auto bank = config.getChildFile("Brenvo/sorvel/presets");
    if (bank.isDirectory())
        return config;
    juce::XmlElement preset("sorvel");
    preset.setAttribute("company", "Brenvo");
    preset.setAttribute("version", "1.5.0");
    auto* params = preset.createNewChildElement("PARAMS");
    // The parameters of a saved preset.
    for (const auto* id :
         {"dryWet",         "outputGain",    "delaysLink",     "phaseLeft",        "phaseRight",
          "inputGainsLink", "leftInputGain", "rightInputGain", "timesLink",        "syncLeft",
          "syncRight",      "timeLeft",      "timeRight",      "timeSyncedLeft",   "timeSyncedRight",
          "feedbackLink",   "feedbackLeft",  "feedbackRight",  "feedbackCrossing", "modLink",
          "leftModRate",    "leftModAmp",    "rightModRate",   "rightModAmp",      "reverse",
          "drive"})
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

/** The plug-in as a host knows it after its scan. */
const juce::PluginDescription& description(juce::VST3PluginFormat& format)
{
    static const juce::PluginDescription found = [&]
    {
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile(types, SORVEL_VST3_BUNDLE);
        return types.isEmpty() ? juce::PluginDescription() : *types[0];
    }();
    return found;
}

/** Creates an instance from the scanned description, as a host adds one to a session: the time
    until createInstanceFromDescription returns. */
double createMs(juce::VST3PluginFormat& format, std::unique_ptr<juce::AudioPluginInstance>& instance,
                int expectedPrograms, benchmark::State& state)
{
    juce::String error;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    instance = format.createInstanceFromDescription(description(format), 48000.0, 512, error);
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;
    if (instance == nullptr)
        state.SkipWithError(("no instance: " + error).toRawUTF8());
    else if (instance->getNumPrograms() != expectedPrograms)
        state.SkipWithError("the host sees another program count");
    return elapsed;
}

void BM_CreateInstance(benchmark::State& state)
{
    const int presets = (int)state.range(0);
    setenv("XDG_CONFIG_HOME", configWithBank(presets).getFullPathName().toRawUTF8(), 1);
    juce::VST3PluginFormat format;
    if (description(format).name.isEmpty())
    {
        state.SkipWithError("no plug-in in " SORVEL_VST3_BUNDLE);
        return;
    }
    std::unique_ptr<juce::AudioPluginInstance> instance;
    static std::map<int, double> first;
    if (first.count(presets) == 0)
    {
        if (keeper == nullptr)
            createMs(format, keeper, presets, state);
        first[presets] = createMs(format, instance, presets, state);
        instance.reset();
    }
    double total = 0.0;
    for (auto _ : state)
    {
        const double ms = createMs(format, instance, presets, state);
        state.SetIterationTime(ms / 1000.0);
        total += ms;
        instance.reset();
    }
    const double mean = total / (double)juce::jmax<juce::int64>(1, state.iterations());
    if (presets == 0)
        emptyBankMs = mean;
    state.counters["programs"] = presets;
    state.counters["first_ms"] = first[presets];
    if (presets > 0 && emptyBankMs > 0.0)
        state.counters["x_empty"] = mean / emptyBankMs;
}
BENCHMARK(BM_CreateInstance)->Arg(0)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    // The plug-in's folders and settings, and the banks, in a temporary home.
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
        keeper.reset();
        benchmark::Shutdown();
    }
    return result;
}
