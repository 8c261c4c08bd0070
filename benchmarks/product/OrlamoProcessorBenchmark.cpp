// The delay's cost per stereo frame at 48 kHz, driven directly, with the default settings and with
// every feature on; and the cost of a block that meets a transport jump, against the block's
// duration. bench_product_bundle measures the same settings through the built bundle.

#include "benchmarks/product/OrlamoBenchmarkSupport.h"
#include "product/processor/OrlamoAudioProcessor.h"

#include <memory>

namespace
{
using namespace orlamo::bench;

std::unique_ptr<OrlamoAudioProcessor> createProcessor(bool everything)
{
    auto processor = std::make_unique<OrlamoAudioProcessor>();
    processor->setUpPresetManagers();
    processor->prepareToPlay(sampleRate, blockSize);
    if (everything)
        for (const auto& [name, value] : allFeatures)
            for (int i = 0; i < processor->getNumParameters(); ++i)
                if (processor->getParameterName(i) == name)
                    processor->setParameter(i, value);
    return processor;
}

void BM_ProcessorDefault(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    runBlocks(state, *createProcessor(false));
}

void BM_ProcessorAllFeatures(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    runBlocks(state, *createProcessor(true));
}

// Every block meets a jump: its time, against the 10.7 ms a block lasts and against a block
// without a jump, is what the delay's reset costs.
void BM_ProcessorBlockWithTransportJump(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto processor = createProcessor(true);
    PlayingHead head;
    processor->setPlayHead(&head);
    const auto input = noiseBlock();
    juce::AudioBuffer<float> block(2, blockSize);
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        block.makeCopyOf(input, true);
        head.samples += 48000 * 30;
        processor->processBlock(block, midi);
        benchmark::DoNotOptimize(block.getReadPointer(0));
    }
    processor->setPlayHead(nullptr);
}
} // namespace

BENCHMARK(BM_ProcessorDefault)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", fastest);
BENCHMARK(BM_ProcessorAllFeatures)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", fastest);
BENCHMARK(BM_ProcessorBlockWithTransportJump)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", fastest);
