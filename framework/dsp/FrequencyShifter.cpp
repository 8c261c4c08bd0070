#include "framework/dsp/FrequencyShifter.h"

namespace quorin
{
FrequencyShifter::FrequencyShifter() = default;

void FrequencyShifter::prepare(double newSampleRate, int)
{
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
