/*
 * Every call goes to the high-pass, then to the low-pass, so that processBlock and processSample
 * give the same chain; prepare, reset and takeSettingsOf touch both filters, and each cutoff is
 * set on its own filter alone.
 */
#pragma once

#include "framework/dsp/SorvelHiPassFilter12dB.h"
#include "framework/dsp/SorvelLowPassFilter12dB.h"

namespace quorin
{
/** A 2-pole high-pass followed by a 2-pole low-pass. */
class SorvelHPLPFiltersSerie12dB final : public QuorinFilter
{
public:
    void prepare(double sampleRate, int maxBlockSize) override
    {
        highPass.prepare(sampleRate, maxBlockSize);
        // Each prepare clears that filter's state and clamps its cutoff again to the new half
        // sample rate.
        lowPass.prepare(sampleRate, maxBlockSize);
    }

    void reset() override
    {
        highPass.reset();
        lowPass.reset();
    }

    void processBlock(float* samples, int count) override
    {
        // In place: the low-pass reads the high-pass's output from samples.
        highPass.processBlock(samples, count);
        lowPass.processBlock(samples, count);
    }

    float processSample(float x) override { return lowPass.processSample(highPass.processSample(x)); }

    /** Return false when the call changed nothing. */
    bool setHighPassCutoff(float hz) noexcept { return highPass.setCutoff(hz); }
    // The resonance setters are not forwarded; only the cutoffs can be changed here.
    bool setLowPassCutoff(float hz) noexcept { return lowPass.setCutoff(hz); }

    /** Takes other's settings and coefficients, keeping this filter's signal state. */
    void takeSettingsOf(const SorvelHPLPFiltersSerie12dB& other) noexcept
    {
        highPass.takeSettingsOf(other.highPass);
        lowPass.takeSettingsOf(other.lowPass);
    }

    const SorvelHiPassFilter12dB& getHighPass() const noexcept { return highPass; }
    const SorvelLowPassFilter12dB& getLowPass() const noexcept { return lowPass; }

private:
    SorvelHiPassFilter12dB highPass;
    SorvelLowPassFilter12dB lowPass;
};
} // namespace quorin
