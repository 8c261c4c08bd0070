// Creating the built Sorvel64.vst3 in a VST3 host (JUCE's hosting, as a host creates an instance):
// with an empty user bank and with 10,000 valid presets in it, side by side in one run. The
// instance's program list is whole when creation returns, so the second costs the listing of the
// bank; "x_empty" is its ratio to the first. "first_ms" is the first creation of the process with
// that bank, when no file of it has been tested yet. Run it also on two cores:
//   taskset -c 0,1 build/benchmarks/bench_presets_bundle
//
// BM_CreateInNewProcess makes each instance in a new process, as a host that starts with a session
// does: nothing of the bank was read before, and the module loads with the instance. Banks: empty,
// 1,500 and 10,000 presets, a hundred files each of four sections of 1,022 attributes whose 4,088
// names no other file uses, and as many bytes of ordinary presets; "x_empty" is the ratio to the
// empty bank, "x_same_bytes" the many-name files' ratio to the ordinary ones.
#include "hosts/TemporaryHome.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <memory>

namespace
{
double emptyBankMs = 0.0;
// The session already holds one instance, so the plug-in's module and its message thread are up,
// as they are when a host adds a second instance.
std::unique_ptr<juce::AudioPluginInstance> keeper;

/** The text of an ordinary saved preset. */
juce::String ordinaryPreset()
{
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
    return preset.toString();
}

/** A preset the reader takes with the most names it allows: four sections of 1,022 attributes,
    every name made of the file's own prefix, so no other file uses it. */
juce::String manyNamePreset(int file)
{
    juce::MemoryOutputStream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sorvel company=\"Brenvo\">\n";
    for (int section = 0; section < 4; ++section)
    {
        out << "  <PARAMS";
        for (int i = 0; i < 1022; ++i)
            out << " f" << file << "n" << (section * 1022 + i) << "=\"0.5\"";
        out << "/>\n";
    }
    out << "</sorvel>\n";
    return out.toString();
}

constexpr int manyNameFiles = 100;

/** The user configuration folder named after the bank, with the bank's files written by text (the
    file's index to its text) in banks of a hundred, written once and left to settle (a user's bank
    was written long before the host starts). */
juce::File configWithFiles(const juce::String& name, int files, const std::function<juce::String(int)>& text)
{
    const auto config = juce::File(juce::String(std::getenv("HOME"))).getChildFile("config-" + name);
    const auto bank = config.getChildFile("Brenvo/sorvel/presets");
    if (bank.isDirectory())
        return config;
    bank.createDirectory();
    for (int i = 0; i < files; ++i)
    {
        const auto folder = bank.getChildFile("Bank " + juce::String(i / 100 + 1));
        folder.createDirectory();
        folder.getChildFile("Preset " + juce::String(i % 100 + 1) + ".bvpreset").replaceWithText(text(i));
    }
    juce::Thread::sleep(2100);
    return config;
}

/** The user configuration folder with a bank of this many ordinary presets. */
juce::File configWithBank(int presets)
{
    const auto text = ordinaryPreset();
    return configWithFiles(juce::String(presets), presets, [&](int) { return text; });
}

size_t manyNameBytes()
{
    size_t bytes = 0;
    for (int i = 0; i < manyNameFiles; ++i)
        bytes += (size_t)manyNamePreset(i).getNumBytesAsUTF8();
    return bytes;
}

/** The ordinary presets that hold as many bytes as the many-name files. */
int ordinaryPresetsOfManyNameBytes()
{
    const auto perFile = (size_t)ordinaryPreset().getNumBytesAsUTF8();
    return (int)((manyNameBytes() + perFile - 1) / perFile);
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

//==============================================================================
// In a new process: the child is this program, given the scanned description and the programs it
// must see; it prints the time its one creation took.
const char* const childFlag = "--create-once";

int createOnce(const char* descriptionFile, int expectedPrograms)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    juce::PluginDescription found;
    const auto xml = juce::parseXML(juce::File(descriptionFile));
    if (xml == nullptr || !found.loadFromXml(*xml))
        return 2;
    juce::VST3PluginFormat format;
    juce::String error;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    auto instance = format.createInstanceFromDescription(found, 48000.0, 512, error);
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;
    if (instance == nullptr || instance->getNumPrograms() != expectedPrograms)
        return 3;
    std::cout << elapsed << std::endl;
    instance.reset();
    return 0;
}

enum Bank
{
    emptyBank,
    bank1500,
    bank10000,
    manyNames,
    ordinaryOfManyNameBytes
};

juce::File configOf(Bank bank, int& programs)
{
    switch (bank)
    {
        case bank1500:
            return configWithBank(programs = 1500);
        case bank10000:
            return configWithBank(programs = 10000);
        case manyNames:
            programs = manyNameFiles;
            return configWithFiles("many-names", manyNameFiles, manyNamePreset);
        case ordinaryOfManyNameBytes:
            return configWithBank(programs = ordinaryPresetsOfManyNameBytes());
        case emptyBank:
            break;
    }
    return configWithBank(programs = 0);
}

std::map<int, double> newProcessMeans;
std::string selfPath;

void BM_CreateInNewProcess(benchmark::State& state)
{
    const auto bank = (Bank)state.range(0);
    int programs = 0;
    const auto config = configOf(bank, programs);
    juce::VST3PluginFormat format;
    if (description(format).name.isEmpty())
    {
        state.SkipWithError("no plug-in in " SORVEL_VST3_BUNDLE);
        return;
    }
    const auto descriptionFile = config.getSiblingFile("description.xml");
    if (!description(format).createXml()->writeTo(descriptionFile))
    {
        state.SkipWithError("no description written");
        return;
    }
    setenv("XDG_CONFIG_HOME", config.getFullPathName().toRawUTF8(), 1);
    double total = 0.0;
    for (auto _ : state)
    {
        juce::ChildProcess child;
        juce::StringArray arguments{juce::String(selfPath), childFlag, descriptionFile.getFullPathName(),
                                    juce::String(programs)};
        const auto output = child.start(arguments, juce::ChildProcess::wantStdOut)
                                ? child.readAllProcessOutput().trim()
                                : juce::String();
        if (child.waitForProcessToFinish(60000) ? child.getExitCode() != 0 : true)
        {
            state.SkipWithError("the new process made no instance with the programs expected");
            return;
        }
        const double ms = output.getDoubleValue();
        state.SetIterationTime(ms / 1000.0);
        total += ms;
    }
    const double mean = total / (double)juce::jmax<juce::int64>(1, state.iterations());
    newProcessMeans[(int)bank] = mean;
    state.counters["programs"] = programs;
    if (bank != emptyBank && newProcessMeans.count(emptyBank) != 0)
        state.counters["x_empty"] = mean / newProcessMeans[emptyBank];
    if (bank == ordinaryOfManyNameBytes && newProcessMeans.count(manyNames) != 0)
        state.counters["x_same_bytes"] = newProcessMeans[manyNames] / mean;
}
BENCHMARK(BM_CreateInNewProcess)
    ->ArgName("bank")
    ->DenseRange(emptyBank, ordinaryOfManyNameBytes)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], childFlag) == 0)
        return createOnce(argv[2], std::atoi(argv[3]));
    selfPath =
        juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName().toStdString();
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
