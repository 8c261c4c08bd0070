// The delay's cost per stereo frame at 48 kHz, driven directly, at its start values, in a setting
// comparable to lean delays and with every feature on, in blocks of 512 and of 32 frames, beside a
// bare ring-buffer delay run in the same process (x_reference: the ratio to it); and the cost of a
// block that meets a transport jump, against the block's duration. bench_product_bundle measures
// the same settings through the built bundle.

#include "benchmarks/product/OrlamoBenchmarkSupport.h"
#include "product/processor/OrlamoAudioProcessor.h"

#include <memory>

namespace
{
using namespace orlamo::bench;

std::unique_ptr<OrlamoAudioProcessor> createProcessor(Settings values, int blockSize)
{
    auto processor = std::make_unique<OrlamoAudioProcessor>();
    processor->setUpPresetManagers();
    processor->prepareToPlay(sampleRate, blockSize);
    for (const auto& [name, value] : values)
        for (int i = 0; i < processor->getNumParameters(); ++i)
            if (processor->getParameterName(i) == name)
                processor->setParameter(i, value);
    return processor;
}

void processDirectly(benchmark::State& state, Settings values, int blockSize)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    runProcessorBlocks(state, *createProcessor(values, blockSize), blockSize);
}

const bool registered = (registerAll("Processor", processDirectly), true);

// Every block meets a jump: its time, against the 10.7 ms a block lasts and against a block
// without a jump, is what the delay's reset costs.
void BM_ProcessorBlockWithTransportJump(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    constexpr int blockSize = 512;
    const auto processor = createProcessor(allFeatures, blockSize);
    PlayingHead head;
    processor->setPlayHead(&head);
    const auto input = noiseBlock(blockSize);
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

BENCHMARK(BM_ProcessorBlockWithTransportJump)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", fastest);
