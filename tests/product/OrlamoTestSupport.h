#pragma once

#include "framework/dsp/HighResolutionClock.h"
#include "product/processor/OrlamoAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace orlamo::test
{
using P = OrlamoAudioProcessor::ParamIndex;

/** A transport the tests move by hand; it advances while playing as blocks are processed. */
class FakePlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (!hasPosition)
            return {};
        PositionInfo info;
        info.setBpm(bpm);
        info.setTimeSignature(TimeSignature{numerator, denominator});
        info.setTimeInSamples(samples);
        info.setPpqPosition(ppq);
        info.setIsPlaying(playing);
        info.setIsLooping(looping);
        return info;
    }

    void advance(int count, double sampleRate)
    {
        if (!playing)
            return;
        samples += count;
        ppq += count / sampleRate * bpm / 60.0;
    }

    double bpm = 120.0;
    int numerator = 4;
    int denominator = 4;
    juce::int64 samples = 0;
    double ppq = 0.0;
    bool playing = false;
    bool looping = false;
    bool hasPosition = true;
};

/** A tick counter stepped by hand, one tick per microsecond. */
class ManualClock final : public quorin::HighResolutionClock
{
public:
    juce::int64 getTicks() const override { return ticks; }
    juce::int64 getTicksPerSecond() const override { return 1000000; }
    void advanceSeconds(double seconds) { ticks += (juce::int64)(seconds * 1.0e6); }

    juce::int64 ticks = 1000000;
};

/** A processor as the plug-in's factory makes it, prepared for 48 kHz, with a fake transport. */
struct PreparedProcessor
{
    explicit PreparedProcessor(int blockSize = 512, double rate = 48000.0) : sampleRate(rate)
    {
        processor = std::make_unique<OrlamoAudioProcessor>(clock);
        processor->setUpPresetManagers();
        processor->setPlayHead(&playHead);
        processor->prepareToPlay(sampleRate, blockSize);
    }

    ~PreparedProcessor() { processor->setPlayHead(nullptr); }

    OrlamoAudioProcessor& operator*() { return *processor; }
    OrlamoAudioProcessor* operator->() { return processor.get(); }

    quorin::Param& param(P index) { return *processor->getParam(index); }
    /** Sets a value as a learnt MIDI controller does: the link and sync rules apply, nothing is
        recorded for undo. */
    void set(P index, double value) { param(index).setValue(value, quorin::ChangeSource::midiCC); }
    /** Sets a value as the host does (its controls, automation, reset). */
    void setAsHost(P index, double value) { param(index).setValue(value, quorin::ChangeSource::host); }

    /** Runs the audio through in blocks of the given size, in place. */
    void process(juce::AudioBuffer<float>& audio, int blockSize = 512)
    {
        juce::MidiBuffer midi;
        for (int start = 0; start < audio.getNumSamples(); start += blockSize)
        {
            const int count = std::min(blockSize, audio.getNumSamples() - start);
            juce::AudioBuffer<float> block(audio.getArrayOfWritePointers(), audio.getNumChannels(), start,
                                           count);
            processor->processBlock(block, midi);
            playHead.advance(count, sampleRate);
        }
    }

    /** Renders silence except for one impulse of 1 at the given sample (both channels). */
    juce::AudioBuffer<float> impulseResponse(int length, int at = 0, int blockSize = 512)
    {
        juce::AudioBuffer<float> audio(2, length);
        audio.clear();
        audio.setSample(0, at, 1.0f);
        audio.setSample(1, at, 1.0f);
        process(audio, blockSize);
        return audio;
    }

    /** The first block after construction fades the loop filter out: run it on silence. */
    void warmUp()
    {
        juce::AudioBuffer<float> silence(2, 1024);
        silence.clear();
        process(silence);
    }

    ManualClock clock;
    FakePlayHead playHead;
    double sampleRate;
    std::unique_ptr<OrlamoAudioProcessor> processor;
};

/** Energy of a channel over a range of samples. */
inline double energy(const juce::AudioBuffer<float>& audio, int channel, int start, int length)
{
    double sum = 0.0;
    const float* data = audio.getReadPointer(channel);
    for (int i = std::max(0, start); i < std::min(audio.getNumSamples(), start + length); ++i)
        sum += (double)data[i] * data[i];
    return sum;
}
} // namespace orlamo::test
