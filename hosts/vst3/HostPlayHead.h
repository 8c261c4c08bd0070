#pragma once

#include "hosts/vst3/Transport.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace quorin::host
{
/** Reports a Transport to the plug-in and moves it on block by block while it plays. */
class HostPlayHead : public juce::AudioPlayHead
{
public:
    void start(const Transport& transport, double sampleRate);
    void advance(int numSamples);

    juce::int64 timeInSamples() const { return samplePosition; }
    juce::Optional<PositionInfo> getPosition() const override;

private:
    Transport transport;
    double sampleRate = 48000.0;
    juce::int64 samplePosition = 0;
};
} // namespace quorin::host
