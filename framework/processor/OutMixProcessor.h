#pragma once

#include "framework/core/ListenerRegistration.h"
#include "framework/core/Param.h"
#include "framework/dsp/DrySignalMixer.h"
#include "framework/dsp/GainRamp.h"

#include <atomic>

namespace quorin
{
/** The output stage of an effect: an equal-power dry/wet mix (wet = sqrt(mix), dry = sqrt(1 - mix),
    mix being the mix parameter's normalised value) followed by an output gain in dB.

    Parameter listeners (any thread) store the linear values in atomics; the audio thread reads them
    once per block and glides toward them. */
class OutMixProcessor : public Param::Listener
{
public:
    /** Output gains at or below floorDb are silence. Registers with both parameters. */
    OutMixProcessor(Param& outputGainParam, Param& mixParam, double floorDb);
    ~OutMixProcessor() override;

    /** Sizes the dry copy and sets the gains to their targets at once. Not on the audio thread. */
    void prepare(int numChannels, int maxBlockSize);

    /** Audio thread: keeps the dry input of the block (at most the prepared size). */
    void pushDrySamples(const juce::AudioBuffer<float>& input, int count);
    /** Audio thread: wet = (wet x wet mix + dry x dry mix) x output gain. */
    void mixWetSamples(juce::AudioBuffer<float>& wet, int count);

    float getDryMix() const noexcept { return dryMix.load(std::memory_order_relaxed); }
    float getWetMix() const noexcept { return wetMix.load(std::memory_order_relaxed); }
    /** Linear. */
    double getOutputGain() const noexcept { return outputGain.load(std::memory_order_relaxed); }

    void paramValueChanged(Param* param, double value, double normalisedValue, int source) override;

private:
    const double floorDb;
    std::atomic<float> dryMix{0.0f};
    std::atomic<float> wetMix{1.0f};
    Param* const outputGainParam;
    std::atomic<double> outputGain{1.0};
    Param* const mixParam;
    DrySignalMixer mixer;
    GainRamp outputRamp;
    // Last: removed before anything the call-backs write to.
    ListenerRegistration outputGainRegistration, mixRegistration;

    JUCE_DECLARE_NON_COPYABLE(OutMixProcessor)
};
} // namespace quorin
