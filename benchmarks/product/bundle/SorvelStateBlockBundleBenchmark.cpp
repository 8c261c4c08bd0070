// A state block far over the processor's size bound (a fresh state's sections repeated 10,000
// times, about 18 MB) against the same bytes with a broken magic, through the built Sorvel64.vst3.
// Each case runs the two blocks as pairs, three pairs, each pair in the other order than the one
// before, and reports the fastest run of each block ("over_ms", "magic_ms", "extra_ms" = their
// difference) and the fastest run by place in its pair ("first_ms", "second_ms"): where the time
// follows the place, not the block, it is the memory the host's own copies take, not the plug-in.
// "spread_ms" is the widest gap between the fastest and slowest run of one block: a difference
// between the blocks within it is the machine's noise. "extra_cpu_ms" compares the fastest runs
// by this thread's CPU time, which the other work on a shared machine disturbs less.
// The stages a host goes through:
//   Host          JUCE's hosting, as a JUCE-based host restores a session (HeadlessHost::setState):
//                 its wrapping of the block, then the component's and the controller's calls;
//   HostWrapping  that wrapping alone, no plug-in loaded: the block as base64 text in an XML
//                 document, written and parsed again, decoded into the stream the plug-in gets;
//   Component     IComponent::setState with the stream JUCE's hosting gives (it does not tell its
//                 size, so the wrapper reads it in steps);
//   SizedStream   IComponent::setState with a stream that tells its size, as many hosts give one
//                 (the wrapper reads the size it is told in one go);
//   Controller    IEditController::setComponentState with the same block (through the SDK's
//                 interfaces, whose stream copies the block: both blocks alike).

#include "hosts/TemporaryHome.h"
#include "hosts/fuzz/SizedStateStream.h"
#include "hosts/fuzz/StateBlock.h"
#include "hosts/fuzz/StateRoundTrip.h"
#include "hosts/vst3/HeadlessHost.h"
#include "hosts/vst3/HostedComponent.h"
#include "hosts/vst3/Vst3InterfaceHost.h"

#include <pluginterfaces/vst/ivstcomponent.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <utility>

namespace
{
// The plug-in's settings file and banks stay out of the real home.
quorin::test::TemporaryHome stateBenchmarkHome("sorvel-bench-state");

constexpr int stateBenchmarkRepeats = 10000;
/** Three pairs; the short run under CTest sets QUORIN_STATE_BENCHMARK_PAIRS=1 (a run of the
    hosting stages takes a second or two). */
int stateBenchmarkPairs()
{
    const auto pairs =
        juce::SystemStats::getEnvironmentVariable("QUORIN_STATE_BENCHMARK_PAIRS", "3").getIntValue();
    return juce::jlimit(1, 100, pairs);
}

struct OversizedBlocks
{
    juce::MemoryBlock over;  // a well-formed block over the bound
    juce::MemoryBlock magic; // the same bytes, the magic broken
};

/** A fresh instance's component state with the sections of its XML repeated. */
OversizedBlocks makeOversizedBlocks(quorin::host::HeadlessHost& host)
{
    auto parts = quorin::fuzz::StateBlock::split(host.getState());
    if (!parts.has_value())
        return {};
    const auto& xml = parts->xml;
    const auto open = xml.indexOfChar(xml.indexOf("<sorvel"), '>') + 1, close = xml.lastIndexOf("</");
    if (open <= 0 || close < open)
        return {};
    parts->xml = xml.substring(0, open) +
                 juce::String::repeatedString(xml.substring(open, close), stateBenchmarkRepeats) +
                 xml.substring(close);
    OversizedBlocks blocks;
    blocks.over = parts->join();
    blocks.magic = blocks.over;
    static_cast<char*>(blocks.magic.getData())[0] = 'X';
    return blocks;
}

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return (double)now.tv_sec * 1000.0 + (double)now.tv_nsec / 1.0e6;
}

/** Wall and CPU milliseconds of this thread for one call. */
std::pair<double, double> stateBenchmarkMs(const std::function<void()>& call)
{
    const auto start = juce::Time::getHighResolutionTicks();
    const auto cpuStart = threadCpuMs();
    call();
    const auto cpu = threadCpuMs() - cpuStart;
    return {juce::Time::highResolutionTicksToSeconds(juce::Time::getHighResolutionTicks() - start) * 1000.0,
            cpu};
}

/** Runs the stage on both blocks in pairs of alternating order; reports the fastest runs. */
void runBothBlocks(benchmark::State& state, const OversizedBlocks& blocks,
                   const std::function<void(const juce::MemoryBlock&)>& stage)
{
    if (blocks.over.isEmpty())
    {
        state.SkipWithError("no state block to grow");
        return;
    }
    double overMs = 1e9, magicMs = 1e9, firstMs = 1e9, secondMs = 1e9, overSlowest = 0.0, magicSlowest = 0.0;
    double overCpuMs = 1e9, magicCpuMs = 1e9;
    for (auto _ : state)
    {
        double total = 0.0;
        for (int pair = 0, pairs = stateBenchmarkPairs(); pair < pairs; ++pair)
        {
            for (int place = 0; place < 2; ++place)
            {
                const bool over = (pair + place) % 2 == 0;
                const auto [ms, cpuMs] = stateBenchmarkMs([&] { stage(over ? blocks.over : blocks.magic); });
                auto& cpuByBlock = over ? overCpuMs : magicCpuMs;
                cpuByBlock = std::min(cpuByBlock, cpuMs);
                auto& byBlock = over ? overMs : magicMs;
                auto& byPlace = place == 0 ? firstMs : secondMs;
                byBlock = std::min(byBlock, ms);
                auto& slowest = over ? overSlowest : magicSlowest;
                slowest = std::max(slowest, ms);
                byPlace = std::min(byPlace, ms);
                total += ms;
            }
        }
        state.SetIterationTime(total / 1000.0);
    }
    state.counters["MB"] = (double)blocks.over.getSize() / (1024.0 * 1024.0);
    state.counters["over_ms"] = overMs;
    state.counters["magic_ms"] = magicMs;
    state.counters["extra_ms"] = overMs - magicMs;
    state.counters["first_ms"] = firstMs;
    state.counters["second_ms"] = secondMs;
    state.counters["spread_ms"] = std::max(overSlowest - overMs, magicSlowest - magicMs);
    state.counters["extra_cpu_ms"] = overCpuMs - magicCpuMs;
}

/** The bundle loaded in JUCE's hosting, and the two blocks grown from its fresh state. */
struct LoadedBundle
{
    LoadedBundle() : error(host.load(juce::File(SORVEL_VST3_BUNDLE)))
    {
        if (error.isEmpty())
            blocks = makeOversizedBlocks(host);
    }

    Steinberg::Vst::IComponent* component() const { return quorin::host::hostedVst3Component(host); }

    const juce::ScopedJuceInitialiser_GUI juce;
    quorin::host::HeadlessHost host;
    juce::String error;
    OversizedBlocks blocks;
};

void BM_OversizedState_Host(benchmark::State& state)
{
    LoadedBundle bundle;
    if (bundle.error.isNotEmpty())
        return state.SkipWithError(bundle.error.toRawUTF8());
    runBothBlocks(state, bundle.blocks, [&](const juce::MemoryBlock& block) { bundle.host.setState(block); });
}

void BM_OversizedState_HostWrapping(benchmark::State& state)
{
    LoadedBundle bundle;
    if (bundle.error.isNotEmpty())
        return state.SkipWithError(bundle.error.toRawUTF8());
    bundle.host.unload();
    // What HeadlessHost::setState and JUCE's VST3PluginInstance::setStateInformation do with the
    // block around the plug-in's calls.
    runBothBlocks(state, bundle.blocks,
                  [](const juce::MemoryBlock& block)
                  {
                      juce::XmlElement xml("VST3PluginState");
                      xml.createNewChildElement("IComponent")->addTextElement(block.toBase64Encoding());
                      juce::MemoryBlock wrapped;
                      juce::AudioProcessor::copyXmlToBinary(xml, wrapped);
                      const auto head =
                          juce::AudioProcessor::getXmlFromBinary(wrapped.getData(), (int)wrapped.getSize());
                      juce::MemoryBlock decoded;
                      if (head != nullptr)
                          if (auto* component = head->getChildByName("IComponent"))
                              decoded.fromBase64Encoding(component->getAllSubText());
                      juce::MemoryBlock stream(decoded.getData(), decoded.getSize());
                      benchmark::DoNotOptimize(stream.getData());
                  });
}

void BM_OversizedState_Component(benchmark::State& state)
{
    LoadedBundle bundle;
    if (bundle.error.isNotEmpty())
        return state.SkipWithError(bundle.error.toRawUTF8());
    quorin::fuzz::StateRoundTrip roundTrip(bundle.host);
    // The stream's own copy of the block is made outside the time taken.
    runBothBlocks(state, bundle.blocks,
                  [&](const juce::MemoryBlock& block) { roundTrip.timeComponentSetState(block); });
}

void BM_OversizedState_SizedStream(benchmark::State& state)
{
    LoadedBundle bundle;
    if (bundle.error.isNotEmpty())
        return state.SkipWithError(bundle.error.toRawUTF8());
    auto* component = bundle.component();
    if (component == nullptr)
        return state.SkipWithError("no component");
    runBothBlocks(state, bundle.blocks,
                  [&](const juce::MemoryBlock& block)
                  {
                      quorin::fuzz::SizedStateStream stream(block);
                      component->setState(&stream);
                  });
}

void BM_OversizedState_Controller(benchmark::State& state)
{
    LoadedBundle bundle;
    if (bundle.error.isNotEmpty())
        return state.SkipWithError(bundle.error.toRawUTF8());
    bundle.host.unload();
    quorin::host::Vst3InterfaceHost host;
    if (const auto error = host.load(juce::File(SORVEL_VST3_BUNDLE)); error.isNotEmpty())
        return state.SkipWithError(error.toRawUTF8());
    runBothBlocks(state, bundle.blocks,
                  [&](const juce::MemoryBlock& block) { host.setControllerComponentState(block); });
}

const bool stateBenchmarksRegistered = []
{
    using Function = void (*)(benchmark::State&);
    const std::pair<const char*, Function> cases[] = {
        {"OversizedState_Host", BM_OversizedState_Host},
        {"OversizedState_HostWrapping", BM_OversizedState_HostWrapping},
        {"OversizedState_Component", BM_OversizedState_Component},
        {"OversizedState_SizedStream", BM_OversizedState_SizedStream},
        {"OversizedState_Controller", BM_OversizedState_Controller},
    };
    for (const auto& [name, function] : cases)
        benchmark::RegisterBenchmark(name, function)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    return true;
}();
} // namespace
