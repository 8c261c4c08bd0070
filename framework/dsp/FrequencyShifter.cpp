#include "framework/dsp/FrequencyShifter.h"

#include <algorithm>

namespace quorin
{
FrequencyShifter::FrequencyShifter() = default;

void FrequencyShifter::prepare(double newSampleRate, int maxBlockSize)
{
    if ((int)chainOutputs.size() < 2 * maxBlockSize)
        chainOutputs.assign((size_t)(2 * maxBlockSize), 0.0);
    if (!(newSampleRate > 0.0))
        return;
    const auto rate = (float)newSampleRate;
    hilbert.prepare(rate);
    if (rate != sampleRate)
    {
        sampleRate = rate;
        for (auto* oscillator : {&sineOscillator, &cosineOscillator})
        {
            oscillator->setSampleRate(rate);
            oscillator->setFrequency(shiftHz);
        }
        highPassCoefficients = juce::IIRCoefficients::makeHighPass(newSampleRate, 40.0);
        lowPassCoefficients = juce::IIRCoefficients::makeLowPass(newSampleRate, newSampleRate / 2.0 - 100.0);
        highPass.setCoefficients(highPassCoefficients);
        lowPass.setCoefficients(lowPassCoefficients);
    }
    reset();
}

void FrequencyShifter::processStereo(FrequencyShifter& left, FrequencyShifter& right, float* l, float* r,
                                     int count) noexcept
{
    const int piece = (int)std::min(left.chainOutputs.size(), right.chainOutputs.size()) / 2;
    for (int start = 0; start < count;)
    {
        const int n = std::min(count - start, std::max(1, piece));
        float* pl = l + start;
        float* pr = r + start;
        // A sample that is not finite resets the shifter where it occurs: run such a piece sample
        // by sample. (Finite samples keep the stable allpass chains finite.)
        bool finite = piece > 0;
        for (int i = 0; i < n; ++i)
            finite &= std::abs(pl[i]) <= 3.4e38f && std::abs(pr[i]) <= 3.4e38f;
        if (!finite)
        {
            for (int i = 0; i < n; ++i)
            {
                pl[i] = left.processSample(pl[i]);
                pr[i] = right.processSample(pr[i]);
            }
        }
        else
        {
            double* abl = left.chainOutputs.data();
            double* abr = right.chainOutputs.data();
            HilbertTransformer::processStereoBlock(left.hilbert, right.hilbert, pl, pr, abl, abr, n);
            finishStereo(left, right, abl, abr, pl, pr, n);
        }
        start += n;
    }
}

// The filters' states in locals: kept in members, each store of an output sample could change them.
void FrequencyShifter::finishStereo(FrequencyShifter& left, FrequencyShifter& right, const double* abl,
                                    const double* abr, float* l, float* r, int count) noexcept
{
    Biquad highLeft = left.highPass, lowLeft = left.lowPass, highRight = right.highPass,
           lowRight = right.lowPass;
    // Switched off and faded out, a shifter's mix is b for the whole block.
    const bool plainLeft = left.isPlain(), plainRight = right.isPlain();
    for (int i = 0; i < count; ++i)
    {
        const double al = abl[2 * i], bl = abl[2 * i + 1], ar = abr[2 * i], br = abr[2 * i + 1];
        if (!std::isfinite(al + bl) || !std::isfinite(ar + br))
        {
            // Never with finite input; should it happen, the sample-by-sample path decides.
            left.highPass = highLeft;
            left.lowPass = lowLeft;
            right.highPass = highRight;
            right.lowPass = lowRight;
            l[i] = left.finish(al, bl);
            r[i] = right.finish(ar, br);
            highLeft = left.highPass;
            lowLeft = left.lowPass;
            highRight = right.highPass;
            lowRight = right.lowPass;
            continue;
        }
        l[i] = lowLeft.process(highLeft.process(plainLeft ? (float)bl : left.mix(al, bl)));
        r[i] = lowRight.process(highRight.process(plainRight ? (float)br : right.mix(ar, br)));
    }
    left.highPass = highLeft;
    left.lowPass = lowLeft;
    right.highPass = highRight;
    right.lowPass = lowRight;
}

void FrequencyShifter::reset()
{
    hilbert.reset();
    highPass.reset();
    lowPass.reset();
    resetOscillators();
}

void FrequencyShifter::resetOscillators() noexcept
{
    sineOscillator.setPosition(0.0);
    cosineOscillator.setPosition(WavetableLfo::tableSize / 4);
}

void FrequencyShifter::setShiftFrequency(float hz) noexcept
{
    if (!std::isfinite(hz))
        hz = 0.0f;
    shiftHz = hz;
    sineOscillator.setFrequency(hz);
    cosineOscillator.setFrequency(hz);
    enableTarget = hz != 0.0f ? 1.0f : 0.0f;
}
} // namespace quorin
