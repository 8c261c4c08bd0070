/*
 * Turns dry and wet gain parameters, given in decibels, into linear gains kept in atomics and
 * hands them to the mixer as targets on each block. Listener callbacks store the gains, while the
 * audio path only reads them. An optional link holds the dry-minus-wet decibel difference taken
 * when it turns on and moves the other gain by it. prepare must run before samples are mixed.
 */
#include "framework/processor/DryWetProcessor.h"

namespace quorin
{
DryWetProcessor::DryWetProcessor(Param& dryGainToUse, Param& wetGainToUse, double floorDbToUse,
                                 Param* dryEnabledToUse, Param* wetEnabledToUse, Param* linkToUse)
    : floorDb(floorDbToUse), dryGainParam(&dryGainToUse), dryEnabledParam(dryEnabledToUse),
      wetGainParam(&wetGainToUse), wetEnabledParam(wetEnabledToUse), linkParam(linkToUse)
{
    // The link comes last, so that it reads both gains when it computes the offset.
    for (auto* p : {dryGainParam, dryEnabledParam, wetGainParam, wetEnabledParam, linkParam})
        if (p != nullptr)
            paramRegistrations.push_back(p->addListener(this));
}

DryWetProcessor::~DryWetProcessor() = default;

void DryWetProcessor::prepare(int numChannels, int maxBlockSize)
{
    mixer.prepare(numChannels, maxBlockSize);
    // Starts the mixer at the current targets.
    mixer.resetGains(getDryTarget(), getWetTarget());
}

void DryWetProcessor::pushDrySamples(const juce::AudioBuffer<float>& input, int count)
{
    mixer.pushDrySamples(input, count);
}

void DryWetProcessor::mixWetSamples(juce::AudioBuffer<float>& wet, int count)
{
    mixer.mixWetSamples(wet, count, getDryTarget(), getWetTarget());
}

float DryWetProcessor::getDryTarget() const noexcept
{
    // A disabled side gets a zero target whatever its gain is.
    return dryEnabled.load(std::memory_order_relaxed) ? dryGain.load(std::memory_order_relaxed) : 0.0f;
}

float DryWetProcessor::getWetTarget() const noexcept
{
    return wetEnabled.load(std::memory_order_relaxed) ? wetGain.load(std::memory_order_relaxed) : 0.0f;
}

// With an offset of 6 dB, setting dry to -3 sets wet to -9. Wet's own callback then arrives marked
// as a link change and stops there.
void DryWetProcessor::followLinked(Param* other, double otherValue, int source)
{
    // A change that is itself a link propagation never bounces back.
    if (linked.load() && source != ChangeSource::link)
        other->setValue(otherValue, ChangeSource::link, nullptr);
}

void DryWetProcessor::paramValueChanged(Param* param, double value, double normalisedValue, int source)
{
    if (param == dryGainParam)
    {
        // Values at or below floorDb give a gain of 0.
        dryGain.store((float)juce::Decibels::decibelsToGain(value, floorDb));
        followLinked(wetGainParam, value - linkOffset.load(), source);
    }
    else if (param == wetGainParam)
    {
        wetGain.store((float)juce::Decibels::decibelsToGain(value, floorDb));
        followLinked(dryGainParam, value + linkOffset.load(), source);
    }
    else if (param == dryEnabledParam)
    {
        // Enabled flags count as on only above the normalised midpoint.
        dryEnabled.store(normalisedValue > 0.5);
    }
    else if (param == wetEnabledParam)
    {
        wetEnabled.store(normalisedValue > 0.5);
    }
    else if (param == linkParam)
    {
        const bool nowLinked = normalisedValue > 0.5;
        if (nowLinked)
            linkOffset.store(dryGainParam->getValue() - wetGainParam->getValue());
        // The offset is stored before the flag, so a gain change that sees linked already uses the
        // new offset.
        linked.store(nowLinked);
    }
}
} // namespace quorin
