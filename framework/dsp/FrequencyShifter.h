#pragma once

#include "framework/dsp/GainRamp.h"
#include "framework/dsp/HilbertTransformer.h"
#include "framework/dsp/WavetableLfo.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace quorin
{
/** Single-sideband shifter: moves every frequency of a mono signal up (positive shift) or down
    (negative) by a fixed number of hertz. A shift of 0 crossfades to the unshifted, allpass-
    filtered signal. The output is band-limited to 40 Hz .. (sampleRate / 2 - 100) Hz. */
class FrequencyShifter
{
public:
    FrequencyShifter();

    void prepare(double sampleRate, int maxBlockSize);
    void reset();

    /** Restarts the oscillators only: sine at point 0, cosine a quarter period later. */
    void resetOscillators() noexcept;

    /** A non-finite shift counts as 0. */
    void setShiftFrequency(float hz) noexcept;

    float processSample(float x) noexcept
    {
        double a, b;
        hilbert.process((double)x, a, b);
        if (!std::isfinite(a + b))
        {
            reset();
            return 0.0f;
        }
        const double s = sineOscillator.nextRawValue();
        const double co = cosineOscillator.nextRawValue();
        const float shifted = (float)(co * a + s * b);
        const float mixed = enableRamp.mixSample((float)b, shifted, enableTarget);
        return lowPass.processSingleSampleRaw(highPass.processSingleSampleRaw(mixed));
    }

    float getShiftFrequency() const noexcept { return shiftHz; }
    float getSampleRate() const noexcept { return sampleRate; }

private:
    float sampleRate = 0.0f;
    HilbertTransformer hilbert;
    WavetableLfo sineOscillator{0.0f, -1.0f, 1.0f};
    WavetableLfo cosineOscillator{0.25f, -1.0f, 1.0f};
    float shiftHz = 0.0f;
    juce::IIRCoefficients highPassCoefficients, lowPassCoefficients;
    // The single-threaded variant: same filter, no lock in reset.
    juce::SingleThreadedIIRFilter highPass, lowPass;
    GainRamp enableRamp{128, 1.0f};
    float enableTarget = 0.0f;
};
} // namespace quorin
