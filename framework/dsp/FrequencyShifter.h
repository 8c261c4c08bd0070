#pragma once

#include "framework/dsp/GainRamp.h"
#include "framework/dsp/HilbertTransformer.h"
#include "framework/dsp/WavetableLfo.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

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
        return finish(a, b);
    }

    /** Ends the crossfade between the shifted and the unshifted signal at once. */
    void settle() noexcept { enableRamp.setCurrentGain(enableTarget); }

    /** processSample of left on each of l and of right on each of r, in place: both sides' allpass
        chains run with their stages skewed by a sample, the oscillators and fades per block, and
        the output filters of both sides in one register. The same samples as processSample gives.
        Needs prepare for blocks of up to count samples; longer blocks run in pieces. */
    static void processStereo(FrequencyShifter& left, FrequencyShifter& right, float* l, float* r,
                              int count) noexcept;

    float getShiftFrequency() const noexcept { return shiftHz; }
    float getSampleRate() const noexcept { return sampleRate; }

private:
    /** juce::IIRFilter's processSingleSampleRaw, inline: the same arithmetic and the same snap to
        zero, without an out-of-line call for each of the four filter samples of a stereo frame. */
    struct Biquad
    {
        std::array<float, 5> c{};
        float v1 = 0.0f, v2 = 0.0f;

        void setCoefficients(const juce::IIRCoefficients& k) noexcept
        {
            std::copy(k.coefficients, k.coefficients + 5, c.begin());
        }
        void reset() noexcept { v1 = v2 = 0.0f; }
        float process(float in) noexcept
        {
            auto out = c[0] * in + v1;
            JUCE_SNAP_TO_ZERO(out);
            v1 = c[1] * in - c[3] * out + v2;
            v2 = c[2] * in - c[4] * out;
            return out;
        }
    };

    struct StereoFilters;

    void fillMixTerms(int count) noexcept;
    static float mixOf(const double* ab, const double* terms, float weight) noexcept;
#if defined(__GNUC__) && defined(__x86_64__)
    static void runWide(FrequencyShifter& left, FrequencyShifter& right, bool plain, float* l, float* r,
                        int count) noexcept;
    static void fillSteadyMixTerms(FrequencyShifter& left, FrequencyShifter& right, int count) noexcept;
#endif

    bool isPlain() const noexcept
    {
        return enableTarget == 0.0f && enableRamp.getCurrentGain() == 0.0f;
    }

    float finish(double a, double b) noexcept
    {
        if (!std::isfinite(a + b))
        {
            reset();
            return 0.0f;
        }
        return lowPass.process(highPass.process(mix(a, b)));
    }

    float mix(double a, double b) noexcept
    {
        // Switched off and faded out, the mix weight is 0 and the oscillators stand still at 0 Hz:
        // the mix is b. (b + (shifted - b) x 0 may differ from b in the sign of a zero only, which
        // the high pass's snap to zero turns into the same output.)
        if (isPlain())
            return (float)b;
        const double s = sineOscillator.nextRawValue();
        const double co = cosineOscillator.nextRawValue();
        const float shifted = (float)(co * a + s * b);
        return enableRamp.mixSample((float)b, shifted, enableTarget);
    }

    float sampleRate = 0.0f;
    HilbertTransformer hilbert;
    static constexpr float oscillatorMinimum = -1.0f, oscillatorMaximum = 1.0f;
    WavetableLfo sineOscillator{0.0f, oscillatorMinimum, oscillatorMaximum};
    WavetableLfo cosineOscillator{0.25f, oscillatorMinimum, oscillatorMaximum};
    float shiftHz = 0.0f;
    juce::IIRCoefficients highPassCoefficients, lowPassCoefficients;
    Biquad highPass, lowPass;
    GainRamp enableRamp{128, 1.0f};
    float enableTarget = 0.0f;
    std::vector<double> chainOutputs, mixTerms; // (a, b) and (cosine, sine) pairs of one block
    std::vector<float> mixWeights;
};
} // namespace quorin
