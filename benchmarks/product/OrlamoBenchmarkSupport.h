#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace orlamo::bench
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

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

/** Modulation, reverse, drive, frequency shift, the filter in the loop with its LFO, and ducking,
    as the normalised values a host would send. */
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

/** With repetitions, the fastest run: on a shared machine the least disturbed one. */
inline double fastest(const std::vector<double>& runs)
{
    return runs.empty() ? 0.0 : *std::min_element(runs.begin(), runs.end());
}

inline juce::AudioBuffer<float> noiseBlock()
{
    juce::AudioBuffer<float> audio(2, blockSize);
    juce::Random random(3);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            audio.setSample(ch, i, 0.3f * (random.nextFloat() - 0.5f));
    return audio;
}

/** Runs the processor's blocks on a noise input while it plays, and reports ns per stereo frame. */
inline void runBlocks(benchmark::State& state, juce::AudioProcessor& processor)
{
    PlayingHead head;
    processor.setPlayHead(&head);
    const auto input = noiseBlock();
    juce::AudioBuffer<float> block(2, blockSize);
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        block.makeCopyOf(input, true);
        processor.processBlock(block, midi);
        head.samples += blockSize;
        benchmark::DoNotOptimize(block.getReadPointer(0));
    }
    processor.setPlayHead(nullptr);

    const auto frames = (double)state.iterations() * blockSize;
    state.SetItemsProcessed((int64_t)frames);
    // Shown as a time: the cost of one stereo frame.
    state.counters["per_frame"] =
        benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace orlamo::bench
