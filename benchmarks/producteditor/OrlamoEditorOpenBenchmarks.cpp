// Opening the delay's editor with 0, 2,000 and 10,000 presets in the user bank, side by side in one
// run: createEditor (construction, the header's presets menu included) and the first paint of the
// whole editor. "x_empty" is the ratio to the empty bank; "construct_ms" the construction alone.
// Then a preset load with the editor open (its header rebuilds the presets menu), with the same
// banks: the two presets loaded lie outside the banks, so only the banks' size differs.
#include "framework/presets/PresetFileManager.h"
#include "framework/services/PluginSettings.h"
#include "product/editor/OrlamoAudioProcessorEditor.h"
#include "product/processor/OrlamoAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>

namespace
{
juce::File benchmarkHome()
{
    return juce::File(juce::String(std::getenv("HOME")));
}

juce::String presetText()
{
    juce::XmlElement preset("sorvel");
    preset.setAttribute("company", "Brenvo");
    preset.setAttribute("version", "1.5.0");
    auto* params = preset.createNewChildElement("PARAMS");
    for (const auto* id : {"dryWet", "outputGain", "timeLeft", "timeRight", "feedbackLeft", "feedbackRight"})
        params->setAttribute(id, 0.5);
    return preset.toString();
}

/** A configuration folder whose user bank holds this many valid presets in banks of a hundred,
    written once and left to settle, as a user's bank is. */
juce::File configWithBank(int presets)
{
    const auto config = benchmarkHome().getChildFile("editor-open-" + juce::String(presets));
    const auto bank = config.getChildFile("Brenvo/sorvel/presets");
    if (bank.isDirectory())
        return config;
    const auto text = presetText();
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

/** The processor of a session whose user bank holds this many presets. */
std::unique_ptr<OrlamoAudioProcessor> makeProcessor(int presets)
{
    setenv("XDG_CONFIG_HOME", configWithBank(presets).getFullPathName().toRawUTF8(), 1);
    OrlamoAudioProcessorEditor::registerWithProcessor();
    auto processor = std::make_unique<OrlamoAudioProcessor>();
    processor->setPlayConfigDetails(2, 2, 48000.0, 512);
    processor->prepareToPlay(48000.0, 512);
    processor->setUpPresetManagers();
    // No update check over the network while measuring.
    processor->getSettings()->setValue(quorin::PluginSettings::Keys::checkVersionOnStartup, "0");
    return processor;
}

double openMs(OrlamoAudioProcessor& processor, double& constructMs)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditor());
    constructMs = juce::Time::getMillisecondCounterHiRes() - start;
    auto image = editor->createComponentSnapshot(editor->getLocalBounds());
    benchmark::DoNotOptimize(image);
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;
    editor.reset();
    return elapsed;
}

std::map<int, double> emptyBankMs;

void reportAgainstEmpty(benchmark::State& state, int presets, double mean)
{
    auto& empty = emptyBankMs[(int)state.range(1)];
    if (presets == 0)
        empty = mean;
    state.counters["presets"] = presets;
    if (presets > 0 && empty > 0.0)
        state.counters["x_empty"] = mean / empty;
}

void BM_OpenEditor(benchmark::State& state)
{
    const int presets = (int)state.range(0);
    auto processor = makeProcessor(presets);
    if (processor->getPresetFileManager()->getUserPresets().size() != presets)
        state.SkipWithError("the user bank lists another number of presets");
    double construct = 0.0;
    openMs(*processor, construct); // the first editor of the process loads fonts and images
    double total = 0.0, constructTotal = 0.0;
    for (auto _ : state)
    {
        const double ms = openMs(*processor, construct);
        state.SetIterationTime(ms / 1000.0);
        total += ms;
        constructTotal += construct;
    }
    const double iterations = (double)juce::jmax<juce::int64>(1, state.iterations());
    reportAgainstEmpty(state, presets, total / iterations);
    state.counters["construct_ms"] = constructTotal / iterations;
}
BENCHMARK(BM_OpenEditor)
    ->ArgNames({"presets", "open"})
    ->Args({0, 0})
    ->Args({2000, 0})
    ->Args({10000, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_LoadPresetWithEditorOpen(benchmark::State& state)
{
    const int presets = (int)state.range(0);
    auto processor = makeProcessor(presets);
    std::unique_ptr<juce::AudioProcessorEditor> editor(processor->createEditor());
    const auto text = presetText();
    const juce::File loose[] = {benchmarkHome().getChildFile("loose/A.bvpreset"),
                                benchmarkHome().getChildFile("loose/B.bvpreset")};
    for (const auto& file : loose)
        if (!file.existsAsFile())
        {
            file.getParentDirectory().createDirectory();
            file.replaceWithText(text);
        }
    auto& manager = *processor->getPresetFileManager();
    int next = 0;
    double total = 0.0;
    for (auto _ : state)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        if (!manager.loadPresetFile(loose[next], nullptr))
            state.SkipWithError("the preset did not load");
        const double ms = juce::Time::getMillisecondCounterHiRes() - start;
        state.SetIterationTime(ms / 1000.0);
        total += ms;
        next = 1 - next;
    }
    reportAgainstEmpty(state, presets, total / (double)juce::jmax<juce::int64>(1, state.iterations()));
    editor.reset();
}
BENCHMARK(BM_LoadPresetWithEditorOpen)
    ->ArgNames({"presets", "load"})
    ->Args({0, 1})
    ->Args({2000, 1})
    ->Args({10000, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
} // namespace
