/*
 * Builds test buffers from a cleared buffer that silence makes, writing the signal into it. sine
 * and noise compute channel 0 only and copy it into the others, so all channels carry the same
 * samples, while impulse writes its sample into each channel. With zero channels, sine and noise
 * return the silent buffer unchanged.
 */
#include "hosts/vst3/TestSignal.h"

namespace quorin::host
{
namespace
{
void copyFirstChannelToAll(juce::AudioBuffer<float>& buffer)
{
    // A buffer of one channel is left as it is.
    for (int ch = 1; ch < buffer.getNumChannels(); ++ch)
        buffer.copyFrom(ch, 0, buffer, 0, 0, buffer.getNumSamples());
}
} // namespace

juce::AudioBuffer<float> TestSignal::silence(int channels, int numSamples)
{
    juce::AudioBuffer<float> buffer(channels, numSamples);
    // JUCE's buffer constructor does not clear the memory it allocates.
    buffer.clear();
    return buffer;
}

juce::AudioBuffer<float> TestSignal::impulse(int channels, int numSamples, int position, float amplitude)
{
    auto buffer = silence(channels, numSamples);
    // A position outside the buffer leaves it silent.
    if (juce::isPositiveAndBelow(position, numSamples))
        for (int ch = 0; ch < channels; ++ch)
            buffer.setSample(ch, position, amplitude);
    return buffer;
}

juce::AudioBuffer<float> TestSignal::sine(int channels, int numSamples, double sampleRate, double frequency,
                                          float amplitude)
{
    auto buffer = silence(channels, numSamples);
    // Channel 0 has to exist before it can be written and copied.
    if (channels < 1)
        return buffer;
    // Example: 1 kHz at 48 kHz repeats every 48 samples, starting at phase zero, so sample 0 is 0.
    const auto step = juce::MathConstants<double>::twoPi * frequency / sampleRate;
    for (int i = 0; i < numSamples; ++i)
        buffer.setSample(0, i, amplitude * (float)std::sin(step * i));
    copyFirstChannelToAll(buffer);
    return buffer;
}

juce::AudioBuffer<float> TestSignal::noise(int channels, int numSamples, float amplitude, juce::int64 seed)
{
    auto buffer = silence(channels, numSamples);
    if (channels < 1)
        return buffer;
    // The same seed gives the same sequence; nextFloat is in [0, 1), so samples lie in
    // [-amplitude, amplitude).
    juce::Random random(seed);
    for (int i = 0; i < numSamples; ++i)
        buffer.setSample(0, i, amplitude * (2.0f * random.nextFloat() - 1.0f));
    copyFirstChannelToAll(buffer);
    return buffer;
}
} // namespace quorin::host
