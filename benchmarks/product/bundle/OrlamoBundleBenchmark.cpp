// The delay's cost per stereo frame at 48 kHz through the built Sorvel64.vst3, JUCE's VST3 wrapper
// and hosting included: the settings and block sizes of bench_product, beside the same bare
// ring-buffer delay run in this process (x_reference: the ratio to it).

#include "benchmarks/product/OrlamoBenchmarkSupport.h"
#include "hosts/vst3/HeadlessHost.h"

namespace
{
using namespace orlamo::bench;

void processThroughBundle(benchmark::State& state, Settings values, int blockSize)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    quorin::host::HeadlessHost host;
    if (const auto error = host.load(juce::File(SORVEL_VST3_BUNDLE), sampleRate, blockSize);
        error.isNotEmpty())
    {
        state.SkipWithError(error.toRawUTF8());
        return;
    }
    for (const auto& [name, value] : values)
        host.setParameter(name, value);
    runProcessorBlocks(state, *host.plugin(), blockSize);
}

// Bypassed, the bundle processes nothing: what is left is the hosting of this bundle (JUCE's host
// and wrapper, the play head, the parameter lists they walk every block), to set beside the
// settings above and beside a pass-through plug-in in the peer runs.
const std::pair<const char*, float> bypassed[] = {{"Bypass", 1.0f}};

void hostingOnly(benchmark::State& state)
{
    processThroughBundle(state, bypassed, (int)state.range(0));
}

const bool registered = (registerAll("Bundle", processThroughBundle), true);
const bool hostingRegistered = []
{
    for (const int blockSize : blockSizes)
        benchmark::RegisterBenchmark("BundleHostingOnly", hostingOnly)
            ->Arg(blockSize)
            ->Unit(benchmark::kMicrosecond)
            ->ComputeStatistics("min", fastest);
    return true;
}();
} // namespace
