#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <span>
#include <utility>
#include <vector>

namespace orlamo::bench
{
constexpr double sampleRate = 48000.0;

/** The block sizes every setting runs at: a common host block, and the short blocks of a
    low-latency setup, where the fixed cost of a block shows. */
constexpr int blockSizes[] = {512, 32};

/** A transport that plays at 120 BPM in 4/4. */
class PlayingHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm(120.0);
        info.setTimeSignature(TimeSignature{4, 4});
        info.setTimeInSamples(samples);
        info.setPpqPosition((double)samples / sampleRate * 2.0);
        info.setIsPlaying(true);
        return info;
    }

    juce::int64 samples = 0;
};

using Settings = std::span<const std::pair<const char*, float>>;

/** 375 ms on both sides, feedback 50 %, the low-pass at 8 kHz in the loop: what the lean delays
    of other makers do. As the normalised values a host would send. */
inline const std::pair<const char*, float> comparable[] = {
    {"Sync Left", 0.0f},           {"Sync Right", 0.0f},    {"Time Left", 0.187094f},
    {"Time Right", 0.187094f},     {"Feedback Left", 0.5f}, {"Feedback Right", 0.5f},
    {"Filter Type", 0.0f},         {"Filter Active", 1.0f}, {"Filter In Feedback", 1.0f},
    {"LP Filter Freq", 0.759419f},
};

/** Modulation, reverse, drive, frequency shift, the filter in the loop with its LFO, and ducking. */
inline const std::pair<const char*, float> allFeatures[] = {
    {"Left Mod Rate", 0.6f},     {"Left Mod Amp", 0.3f},
    {"Right Mod Rate", 0.5f},    {"Right Mod Amp", 0.2f},
    {"Reverse", 0.5f},           {"Drive", 0.4f},
    {"Freq Shift Left", 0.6f},   {"Freq Shift Right", 0.4f},
    {"Filter Type", 0.0f},       {"Filter In Feedback", 1.0f},
    {"Filter LFO Rate", 0.5f},   {"Filter LFO Depth", 0.5f},
    {"LP Filter Res", 0.3f},     {"Ducking Active", 1.0f},
    {"Ducking Threshold", 0.6f}, {"Dry/Wet", 0.5f},
    {"Feedback Left", 0.7f},     {"Feedback Right", 0.6f},
    {"Feedback Crossing", 0.3f},
};

/** The settings measured, by name: the start values change nothing. */
inline const std::pair<const char*, Settings> settings[] = {
    {"StartValues", {}},
    {"Comparable", comparable},
    {"AllFeatures", allFeatures},
};

/** With repetitions, the fastest run: on a shared machine the least disturbed one. */
inline double fastest(const std::vector<double>& runs)
{
    return runs.empty() ? 0.0 : *std::min_element(runs.begin(), runs.end());
}

inline juce::AudioBuffer<float> noiseBlock(int blockSize)
{
    juce::AudioBuffer<float> audio(2, blockSize);
    juce::Random random(3);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            audio.setSample(ch, i, 0.3f * (random.nextFloat() - 0.5f));
    return audio;
}

/** The yardstick: a bare stereo ring-buffer delay of 375 ms and a fraction, read with linear
    interpolation, feedback 0.5, the output dry plus half the wet signal. */
class ReferenceDelay
{
public:
    void process(juce::AudioBuffer<float>& buffer)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            float* samples = buffer.getWritePointer(ch);
            float* line = lines[(size_t)ch].data();
            int write = writeIndex;
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const int read = (write - whole) & mask;
                const float wet = line[read] + (line[(read - 1) & mask] - line[read]) * fraction;
                line[write] = samples[i] + wet * 0.5f;
                samples[i] += wet * 0.5f;
                write = (write + 1) & mask;
            }
        }
        writeIndex = (writeIndex + buffer.getNumSamples()) & mask;
    }

private:
    static constexpr int size = 1 << 17, mask = size - 1, whole = 18000;
    static constexpr float fraction = 0.4f;
    std::vector<std::vector<float>> lines{2, std::vector<float>(size)};
    int writeIndex = 0;
};

/** The reference's fastest ns per frame so far, per block size (0 before it ran). */
inline std::map<int, double>& referenceNanoseconds()
{
    static std::map<int, double> figures;
    return figures;
}

/** Runs blocks of the noise input through process while a transport plays, and reports ns per
    stereo frame and, once the reference has run at the same block size, the ratio to it. */
template <typename Process>
void runBlocks(benchmark::State& state, int blockSize, Process&& process, PlayingHead* head = nullptr,
               bool isReference = false)
{
    const auto input = noiseBlock(blockSize);
    juce::AudioBuffer<float> block(2, blockSize);
    std::chrono::steady_clock::duration elapsed{};
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        block.makeCopyOf(input, true);
        process(block);
        if (head != nullptr)
            head->samples += blockSize;
        benchmark::DoNotOptimize(block.getReadPointer(0));
        elapsed += std::chrono::steady_clock::now() - start;
    }

    const auto frames = (double)state.iterations() * blockSize;
    state.SetItemsProcessed((int64_t)frames);
    const double nanoseconds = std::chrono::duration<double, std::nano>(elapsed).count() / frames;
    state.counters["ns_per_frame"] = nanoseconds;
    auto& reference = referenceNanoseconds()[blockSize];
    if (isReference)
        reference = reference > 0.0 ? std::min(reference, nanoseconds) : nanoseconds;
    else if (reference > 0.0)
        state.counters["x_reference"] = nanoseconds / reference;
}

/** Runs a processor's blocks while it plays. */
inline void runProcessorBlocks(benchmark::State& state, juce::AudioProcessor& processor, int blockSize)
{
    PlayingHead head;
    processor.setPlayHead(&head);
    juce::MidiBuffer midi;
    runBlocks(
        state, blockSize, [&](juce::AudioBuffer<float>& block) { processor.processBlock(block, midi); },
        &head);
    processor.setPlayHead(nullptr);
}

inline void referenceDelay(benchmark::State& state)
{
    ReferenceDelay delay;
    const int blockSize = (int)state.range(0);
    runBlocks(
        state, blockSize, [&](juce::AudioBuffer<float>& block) { delay.process(block); }, nullptr, true);
}

/** Registers the reference first, then one benchmark per setting and block size. */
template <typename Run> void registerAll(const char* prefix, Run run)
{
    for (const int blockSize : blockSizes)
        benchmark::RegisterBenchmark("ReferenceDelay", referenceDelay)
            ->Arg(blockSize)
            ->Unit(benchmark::kMicrosecond)
            ->ComputeStatistics("min", fastest);
    for (const auto& [name, values] : settings)
        for (const int blockSize : blockSizes)
            benchmark::RegisterBenchmark((juce::String(prefix) + name).toRawUTF8(),
                                         [run, values = values](benchmark::State& state)
                                         { run(state, values, (int)state.range(0)); })
                ->Arg(blockSize)
                ->Unit(benchmark::kMicrosecond)
                ->ComputeStatistics("min", fastest);
}
} // namespace orlamo::bench
