#pragma once

#include "framework/core/Param.h"
#include "framework/dsp/DrySignalMixer.h"

#include <atomic>
#include <vector>

namespace quorin
{
/** Mixes a block's dry signal under its processed (wet) signal with a dry gain and a wet gain in dB,
    each with an on/off switch. While the link parameter is on, moving one gain moves the other by
    the same amount, keeping the offset they had when the link was switched on.

    Parameter listeners (any thread) store the linear gains in atomics; the audio thread reads them
    once per block and glides toward them. The enable and link parameters are optional. */
class DryWetProcessor : public Param::Listener
{
public:
    /** Gains at or below floorDb are silence. Registers with every parameter given. */
    DryWetProcessor(Param& dryGainParam, Param& wetGainParam, double floorDb,
                    Param* dryEnabledParam = nullptr, Param* wetEnabledParam = nullptr,
                    Param* linkParam = nullptr);
    ~DryWetProcessor() override;

    /** Sizes the dry copy and sets the gains to their targets at once. Not on the audio thread. */
    void prepare(int numChannels, int maxBlockSize);

    /** Audio thread: keeps the dry input of the block (at most the prepared size). */
    void pushDrySamples(const juce::AudioBuffer<float>& input, int count);
    /** Audio thread: wet = wet x wet gain + dry x dry gain; a disabled side counts as gain 0. */
    void mixWetSamples(juce::AudioBuffer<float>& wet, int count);

    /** The linear gains the audio path moves toward (0 for a disabled side). */
    float getDryTarget() const noexcept;
    float getWetTarget() const noexcept;

    void paramValueChanged(Param* param, double value, double normalisedValue, int source) override;

private:
    void followLinked(Param* other, double otherValue, int source);

    const double floorDb;
    std::atomic<float> dryGain{1.0f};
    std::atomic<bool> dryEnabled{true};
    std::atomic<float> wetGain{1.0f};
    std::atomic<bool> wetEnabled{true};
    Param* const dryGainParam;
    Param* const dryEnabledParam;
    Param* const wetGainParam;
    Param* const wetEnabledParam;
    Param* const linkParam;
    std::atomic<bool> linked{false};
    std::atomic<double> linkOffset{0.0};
    DrySignalMixer mixer;
    // Last: removed before anything the call-backs write to.
    std::vector<ListenerRegistration> paramRegistrations;

    JUCE_DECLARE_NON_COPYABLE(DryWetProcessor)
};
} // namespace quorin
