#include "framework/dsp/OverdriveStage.h"

namespace quorin
{
// The ramps start at the gains of drive 0: a new stage passes its input from the first block
// instead of gliding out of full drive.
OverdriveStage::OverdriveStage() : preRamp(256, 0.0f), dryRamp(256, 1.0f), wetRamp(256, 0.0f) {}

void OverdriveStage::prepare(int maxBlockSize)
{
    maxBlockSize = std::max(1, maxBlockSize);
    if (work.getNumChannels() != 2 || work.getNumSamples() != maxBlockSize)
        work.setSize(2, maxBlockSize, false, true, true);
}

void OverdriveStage::process(juce::AudioBuffer<float>& buffer, int count)
{
    count = std::min(count, buffer.getNumSamples());
    if (count <= 0)
        return;
    const juce::ScopedNoDenormals noDenormals;
    // Blocks beyond the prepared size run in pieces rather than growing the work buffer here.
    const int capacity = std::max(1, work.getNumSamples());
    for (int start = 0; start < count; start += capacity)
        processChunk(buffer, start, std::min(capacity, count - start));
}

void OverdriveStage::processChunk(juce::AudioBuffer<float>& buffer, int start, int count)
{
    const int numChannels = std::min(2, std::min(buffer.getNumChannels(), work.getNumChannels()));

    // While the pre-gain rests at 0 the shaped signal is silence: only the gains move.
    if (preGain == 0.0f && preRamp.getCurrentGain() == 0.0f)
    {
        dryRamp.applyToBuffer(buffer, start, count, dryGain);
        wetRamp.advance(count, wetGain);
        return;
    }

    const bool inputClear = buffer.hasBeenCleared();
    if (inputClear)
        work.clear();
    else
        for (int ch = 0; ch < numChannels; ++ch)
            work.copyFrom(ch, 0, buffer, ch, start, count);

    preRamp.applyToBuffer(work, 0, count, preGain);
    if (!work.hasBeenCleared())
    {
        const float positive = positiveGain, negative = -negativeGain;
        for (int ch = 0; ch < numChannels; ++ch)
        {
            float* w = work.getWritePointer(ch);
            for (int i = 0; i < count; ++i)
                w[i] = shape(shape(shape(w[i], positive, negative), positive, negative), positive, negative);
        }
    }

    dryRamp.applyToBuffer(buffer, start, count, dryGain);
    wetRamp.applyToBuffer(work, 0, count, wetGain);

    if (work.hasBeenCleared())
        return;
    const bool bufferClear = buffer.hasBeenCleared();
    for (int ch = numChannels - 1; ch >= 0; --ch)
    {
        if (bufferClear)
            buffer.copyFrom(ch, start, work, ch, 0, count);
        else
            buffer.addFrom(ch, start, work, ch, 0, count);
    }
}
} // namespace quorin
