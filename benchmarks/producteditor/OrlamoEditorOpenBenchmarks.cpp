// Opening the delay's editor with 0, 2,000 and 10,000 presets in the user bank, side by side in one
// run: createEditor (construction, the header's presets menu included) and the first paint of the
// whole editor. Then a preset load with the editor open (its header rebuilds the presets menu), with
// the same banks: the two presets loaded lie outside the banks, so only the banks' size differs.
// Counters: "min_ms", the fastest time (on a machine shared with other work the mean mostly
// measures the others); "x_empty", its ratio to the empty bank's; "cpu_ms" and "x_empty_cpu", the
// same for the process's CPU time; "construct_ms", the fastest construction alone. Last, building
// the header's presets menu from the lists, which the header does when the menu is next shown.
// Then the same opening and load with a preset current whose description is short, or 20,000
// characters of Japanese in one run without a space (as Japanese and Chinese are written), or
// 20,000 characters of Latin words, or 20,000 Chinese characters drawn from 12,000 distinct ones (a
// glyph lookup that grows with the characters seen shows there), side by side: "x_short" is the
// ratio to the short one's; the load's "block_ms" adds to the load the handling of every message it
// left pending.
#include "framework/editor/PluginEditor.h"
#include "framework/editor/PluginHeaderComponent.h"
#include "framework/presets/PresetFileManager.h"
#include "framework/services/PluginSettings.h"
#include "hosts/MessageLoop.h"
#include "product/editor/OrlamoAudioProcessorEditor.h"
#include "product/processor/OrlamoAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <vector>

namespace
{
juce::File benchmarkHome()
{
    return juce::File(juce::String(std::getenv("HOME")));
}

juce::String presetText(const juce::String& description = {})
{
    juce::XmlElement preset("sorvel");
    if (description.isNotEmpty())
        preset.setAttribute("description", description);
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

double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double)t.tv_sec * 1000.0 + (double)t.tv_nsec * 1.0e-6;
}

/** The fastest wall and CPU times of the runs of one benchmark. */
struct Fastest
{
    double ms = 1.0e9, cpuMs = 1.0e9, constructMs = 1.0e9;
};

double openMs(OrlamoAudioProcessor& processor, Fastest& fastest)
{
    const auto cpuStart = processCpuMs();
    const auto start = juce::Time::getMillisecondCounterHiRes();
    std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditor());
    fastest.constructMs = juce::jmin(fastest.constructMs, juce::Time::getMillisecondCounterHiRes() - start);
    auto image = editor->createComponentSnapshot(editor->getLocalBounds());
    benchmark::DoNotOptimize(image);
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;
    fastest.cpuMs = juce::jmin(fastest.cpuMs, processCpuMs() - cpuStart);
    fastest.ms = juce::jmin(fastest.ms, elapsed);
    editor.reset();
    return elapsed;
}

std::map<int, Fastest> emptyBank;

void reportAgainstEmpty(benchmark::State& state, int presets, const Fastest& fastest)
{
    auto& empty = emptyBank[(int)state.range(1)];
    if (presets == 0)
        empty = fastest;
    state.counters["presets"] = presets;
    state.counters["min_ms"] = fastest.ms;
    state.counters["cpu_ms"] = fastest.cpuMs;
    if (presets > 0 && empty.ms > 0.0)
    {
        state.counters["x_empty"] = fastest.ms / empty.ms;
        state.counters["x_empty_cpu"] = fastest.cpuMs / empty.cpuMs;
    }
}

void BM_OpenEditor(benchmark::State& state)
{
    const int presets = (int)state.range(0);
    auto processor = makeProcessor(presets);
    if (processor->getPresetFileManager()->getUserPresets().size() != presets)
        state.SkipWithError("the user bank lists another number of presets");
    Fastest first;
    openMs(*processor, first); // the first editor of the process loads fonts and images
    Fastest fastest;
    for (auto _ : state)
        state.SetIterationTime(openMs(*processor, fastest) / 1000.0);
    reportAgainstEmpty(state, presets, fastest);
    state.counters["construct_ms"] = fastest.constructMs;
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
    Fastest fastest;
    for (auto _ : state)
    {
        const auto cpuStart = processCpuMs();
        const auto start = juce::Time::getMillisecondCounterHiRes();
        if (!manager.loadPresetFile(loose[next], nullptr))
            state.SkipWithError("the preset did not load");
        const double ms = juce::Time::getMillisecondCounterHiRes() - start;
        fastest.cpuMs = juce::jmin(fastest.cpuMs, processCpuMs() - cpuStart);
        fastest.ms = juce::jmin(fastest.ms, ms);
        state.SetIterationTime(ms / 1000.0);
        next = 1 - next;
    }
    reportAgainstEmpty(state, presets, fastest);
    editor.reset();
}
BENCHMARK(BM_LoadPresetWithEditorOpen)
    ->ArgNames({"presets", "load"})
    ->Args({0, 1})
    ->Args({2000, 1})
    ->Args({10000, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

enum DescriptionKind
{
    shortDescription,
    japaneseRun,
    latinWords,
    distinctIdeographs
};

juce::String descriptionOf(int kind, int variant)
{
    constexpr int length = 20000;
    const juce::String start = variant == 0 ? "A" : "B";
    switch (kind)
    {
        case japaneseRun:
        {
            const juce::String phrase(
                juce::CharPointer_UTF8("\xe9\x95\xb7\xe3\x81\x84\xe3\x82\xa8\xe3\x82\xb3\xe3\x83\xbc\xe3\x81"
                                       "\xae\xe4\xbd\x99\xe9\x9f\xbb\xe3\x80\x82"));
            return (start + juce::String::repeatedString(phrase, length / phrase.length() + 1))
                .substring(0, length);
        }
        case distinctIdeographs:
        {
            // Chinese as prose of many subjects uses: thousands of distinct characters (12,000 here),
            // where the Japanese run repeats a few.
            std::vector<juce::juce_wchar> codes;
            for (int i = 0; i < length - 1; ++i)
                codes.push_back(0x4e00 + (juce::juce_wchar)((i * 7919 + variant) % 12000));
            return start + juce::String(juce::CharPointer_UTF32(codes.data()), codes.size());
        }
        case latinWords:
        {
            const juce::String phrase = " warm echo that follows the chorus and fades under the next verse.";
            return (start + juce::String::repeatedString(phrase, length / phrase.length() + 1))
                .substring(0, length);
        }
        default:
            return start + " warm echo for the chorus.";
    }
}

/** A preset outside the banks whose description is of the kind. */
juce::File describedPreset(int kind, int variant)
{
    const auto file = benchmarkHome().getChildFile("described/" + juce::String(kind) + "-" +
                                                   juce::String(variant) + ".bvpreset");
    if (!file.existsAsFile())
    {
        file.getParentDirectory().createDirectory();
        file.replaceWithText(presetText(descriptionOf(kind, variant)));
    }
    return file;
}

std::map<int, Fastest> shortOne;

void reportAgainstShort(benchmark::State& state, const Fastest& fastest)
{
    const int kind = (int)state.range(0);
    auto& reference = shortOne[(int)state.range(1)];
    if (kind == shortDescription)
        reference = fastest;
    state.counters["min_ms"] = fastest.ms;
    state.counters["cpu_ms"] = fastest.cpuMs;
    if (kind != shortDescription && reference.ms > 0.0)
    {
        state.counters["x_short"] = fastest.ms / reference.ms;
        state.counters["x_short_cpu"] = fastest.cpuMs / reference.cpuMs;
    }
}

void BM_OpenEditorWithDescription(benchmark::State& state)
{
    auto processor = makeProcessor(0);
    auto& manager = *processor->getPresetFileManager();
    const auto preset = describedPreset((int)state.range(0), 0);
    if (!manager.loadPresetFile(preset, nullptr) ||
        manager.getPresetFileDescription(preset) != descriptionOf((int)state.range(0), 0))
        state.SkipWithError("the described preset did not load");
    Fastest first;
    openMs(*processor, first);
    Fastest fastest;
    for (auto _ : state)
        state.SetIterationTime(openMs(*processor, fastest) / 1000.0);
    reportAgainstShort(state, fastest);
}
BENCHMARK(BM_OpenEditorWithDescription)
    ->ArgNames({"description", "open"})
    ->Args({shortDescription, 0})
    ->Args({japaneseRun, 0})
    ->Args({latinWords, 0})
    ->Args({distinctIdeographs, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

/** Handles every message waiting on the message thread. */
void handlePendingMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue(true))
    {
    }
}

/** Loads presets of a description's kind with the editor open, its presets browser shown or not. */
void loadDescribedPresets(benchmark::State& state, bool browserShown)
{
    const int kind = (int)state.range(0);
    auto processor = makeProcessor(0);
    std::unique_ptr<juce::AudioProcessorEditor> editor(processor->createEditor());
    if (browserShown)
    {
        editor->addToDesktop(0);
        editor->setVisible(true);
        if (auto* frame = dynamic_cast<quorin::PluginEditor*>(editor.get()))
            frame->windowsHolder->showPresetsBrowser();
    }
    auto& manager = *processor->getPresetFileManager();
    const juce::File presets[] = {describedPreset(kind, 0), describedPreset(kind, 1)};
    handlePendingMessages();
    int next = 0;
    Fastest fastest, load;
    for (auto _ : state)
    {
        const auto cpuStart = processCpuMs();
        const auto start = juce::Time::getMillisecondCounterHiRes();
        if (!manager.loadPresetFile(presets[next], nullptr))
            state.SkipWithError("the preset did not load");
        load.ms = juce::jmin(load.ms, juce::Time::getMillisecondCounterHiRes() - start);
        handlePendingMessages();
        const double ms = juce::Time::getMillisecondCounterHiRes() - start;
        fastest.cpuMs = juce::jmin(fastest.cpuMs, processCpuMs() - cpuStart);
        fastest.ms = juce::jmin(fastest.ms, ms);
        state.SetIterationTime(ms / 1000.0);
        next = 1 - next;
    }
    reportAgainstShort(state, fastest);
    state.counters["block_ms"] = fastest.ms;
    state.counters["load_ms"] = load.ms;
    editor->removeFromDesktop();
    editor.reset();
}

void BM_LoadDescribedPresetWithEditorOpen(benchmark::State& state)
{
    loadDescribedPresets(state, false);
}
BENCHMARK(BM_LoadDescribedPresetWithEditorOpen)
    ->ArgNames({"description", "load"})
    ->Args({shortDescription, 1})
    ->Args({japaneseRun, 1})
    ->Args({latinWords, 1})
    ->Args({distinctIdeographs, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The same with the presets browser's window shown in the editor: the details of the loaded preset
// lay out its description.
void BM_LoadDescribedPresetWithBrowserShown(benchmark::State& state)
{
    loadDescribedPresets(state, true);
}
BENCHMARK(BM_LoadDescribedPresetWithBrowserShown)
    ->ArgNames({"description", "shown"})
    ->Args({shortDescription, 2})
    ->Args({japaneseRun, 2})
    ->Args({latinWords, 2})
    ->Args({distinctIdeographs, 2})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

quorin::PluginHeaderComponent* findHeader(juce::Component& component)
{
    if (auto* header = dynamic_cast<quorin::PluginHeaderComponent*>(&component))
        return header;
    for (auto* child : component.getChildren())
        if (auto* header = findHeader(*child))
            return header;
    return nullptr;
}

void BM_BuildPresetsMenu(benchmark::State& state)
{
    const int presets = (int)state.range(0);
    auto processor = makeProcessor(presets);
    std::unique_ptr<juce::AudioProcessorEditor> editor(processor->createEditor());
    auto* header = findHeader(*editor);
    if (header == nullptr)
    {
        state.SkipWithError("no header");
        return;
    }
    for (auto _ : state)
        header->buildPresetsMenu();
    state.counters["items"] = header->getMenuPresetFiles().size();
    editor.reset();
}
BENCHMARK(BM_BuildPresetsMenu)
    ->ArgName("presets")
    ->Arg(0)
    ->Arg(2000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
} // namespace
