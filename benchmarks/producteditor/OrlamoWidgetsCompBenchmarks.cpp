// The delay's control panel on the message thread: one tick of its 50 ms timer (with the editor's
// widget refresh) when nothing moves, and when all 52 parameters have moved since the last tick.
#include "framework/services/PluginSettings.h"
#include "product/editor/OrlamoAudioProcessorEditor.h"
#include "product/editor/OrlamoWidgetsComp.h"
#include "product/processor/OrlamoAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace
{
struct OpenEditor
{
    OpenEditor()
    {
        OrlamoAudioProcessorEditor::registerWithProcessor();
        processor.setPlayConfigDetails(2, 2, 48000.0, 512);
        processor.prepareToPlay(48000.0, 512);
        processor.setUpPresetManagers();
        // No update check over the network while measuring.
        processor.getSettings()->setValue(quorin::PluginSettings::Keys::checkVersionOnStartup, "0");
        editor.reset(static_cast<OrlamoAudioProcessorEditor*>(processor.createEditor()));
        for (auto* child : editor->getChildren())
            if (auto* found = dynamic_cast<OrlamoWidgetsComp*>(child))
                panel = found;
        // Driven here, not by the message loop.
        panel->stopTimer();
        editor->stopTimer();
        tick();
    }

    ~OpenEditor() { editor.reset(); }

    /** What the message thread does per tick: the panel's timer and the editor's widget refresh. */
    void tick()
    {
        panel->timerCallback();
        static_cast<juce::Timer*>(editor.get())->timerCallback();
    }

    /** Every parameter to a new value, as host automation does between two ticks. */
    void moveAllParameters(int round)
    {
        for (int i = 0; i < OrlamoAudioProcessor::numParameters; ++i)
        {
            auto* param = processor.getParam((OrlamoAudioProcessor::ParamIndex)i);
            if (param->id != "tapLeft" && param->id != "tapRight")
                param->setNormalisedValue(round % 2 == 0 ? 0.3 : 0.7, quorin::ChangeSource::host);
        }
    }

    OrlamoAudioProcessor processor;
    std::unique_ptr<OrlamoAudioProcessorEditor> editor;
    OrlamoWidgetsComp* panel = nullptr;
};

void BM_PanelTickNothingMoves(benchmark::State& state)
{
    OpenEditor open;
    for (auto _ : state)
        open.tick();
}
BENCHMARK(BM_PanelTickNothingMoves)->Unit(benchmark::kMicrosecond);

void BM_PanelTickAll52ParametersMoved(benchmark::State& state)
{
    OpenEditor open;
    int round = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        open.moveAllParameters(++round);
        state.ResumeTiming();
        open.tick();
    }
}
BENCHMARK(BM_PanelTickAll52ParametersMoved)->Unit(benchmark::kMicrosecond);
} // namespace
