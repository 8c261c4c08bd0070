// The delay's cost per stereo frame at 48 kHz through the built Sorvel64.vst3, JUCE's VST3 wrapper
// and hosting included, with the default settings and with every feature on.

#include "benchmarks/product/OrlamoBenchmarkSupport.h"
#include "hosts/vst3/HeadlessHost.h"

namespace
{
using namespace orlamo::bench;

void processThroughBundle(benchmark::State& state, bool everything)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    quorin::host::HeadlessHost host;
    if (const auto error = host.load(juce::File(SORVEL_VST3_BUNDLE), sampleRate, blockSize);
        error.isNotEmpty())
    {
        state.SkipWithError(error.toRawUTF8());
        return;
    }
    if (everything)
        for (const auto& [name, value] : allFeatures)
            host.setParameter(name, value);
    runBlocks(state, *host.plugin());
}

void BM_BundleDefault(benchmark::State& state)
{
    processThroughBundle(state, false);
}

void BM_BundleAllFeatures(benchmark::State& state)
{
    processThroughBundle(state, true);
}
} // namespace

BENCHMARK(BM_BundleDefault)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", fastest);
BENCHMARK(BM_BundleAllFeatures)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", fastest);
