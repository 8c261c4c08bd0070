/*
 * Turns a Transport into the position a plug-in reads, keeping its own count of samples. start
 * sets the count from the transport's start time and the sample rate, advance moves it on by one
 * block's length after each block only while the transport plays, and getPosition works seconds,
 * quarter notes and the bar out of that count on every call.
 */
#include "hosts/vst3/HostPlayHead.h"

#include <cmath>

namespace quorin::host
{
void HostPlayHead::start(const Transport& newTransport, double newSampleRate)
{
    transport = newTransport;
    sampleRate = newSampleRate;
    // Rounds to the nearest sample: 1.5 s at 44100 Hz gives sample 66150.
    samplePosition = (juce::int64)std::llround(transport.positionSeconds * sampleRate);
}

void HostPlayHead::advance(int numSamples)
{
    if (transport.playing)
        samplePosition += numSamples;
}

juce::Optional<juce::AudioPlayHead::PositionInfo> HostPlayHead::getPosition() const
{
    // Values pass through unchecked, so tests can also hand the plug-in odd tempos.
    const auto seconds = (double)samplePosition / sampleRate;
    const auto ppq = seconds * transport.bpm / 60.0;
    // Example: in 6/8 a bar holds 6 * 4 / 8 = 3 quarters, so at 120 bpm and 2.5 s (5 quarters)
    // bars is 1 and the last bar began at quarter 3.
    const auto quartersPerBar = transport.numerator * 4.0 / transport.denominator;
    const auto bars = std::floor(ppq / quartersPerBar);

    PositionInfo info;
    info.setTimeInSamples(samplePosition);
    info.setTimeInSeconds(seconds);
    info.setBpm(transport.bpm);
    info.setTimeSignature(TimeSignature{transport.numerator, transport.denominator});
    info.setPpqPosition(ppq);
    // The bar fields stay unset when a zero numerator makes bars infinite or NaN, or when it would
    // not fit the int64 cast.
    if (std::isfinite(bars) && std::abs(bars) < 1.0e15)
    {
        info.setPpqPositionOfLastBarStart(bars * quartersPerBar);
        info.setBarCount((juce::int64)bars);
    }
    info.setIsPlaying(transport.playing);
    info.setIsRecording(transport.recording);
    info.setIsLooping(false);
    return info;
}
} // namespace quorin::host
