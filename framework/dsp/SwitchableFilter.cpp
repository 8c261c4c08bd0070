/*
 * Runs the chosen one of several owned filters on blocks, crossfading from the previous filter
 * after a type change and ramping between dry and filtered signal on switching on or off. prepare
 * picks the current filter and sizes the two scratch buffers; processBlock splits a block into
 * chunks that fit them, and processChunk applies the crossfade, then the ramp, with counters
 * carried across chunks.
 */
#include "framework/dsp/SwitchableFilter.h"

#include "framework/dsp/ScopedDenormalsOff.h"

#include <algorithm>

namespace quorin
{
SwitchableFilter::SwitchableFilter() : previousFilterBuffer((size_t)workSize), dryBuffer((size_t)workSize) {}

// The owned array deletes its filters last added first.
SwitchableFilter::~SwitchableFilter() = default;

void SwitchableFilter::prepare(double sampleRate, int maxBlockSize)
{
    currentFilter = filters[currentIndex];
    for (auto* f : filters)
        f->prepare(sampleRate, maxBlockSize);
    // Grows to twice the requested size, so 600 gives 1200; a smaller maxBlockSize keeps the
    // larger buffers.
    if (maxBlockSize > workSize)
    {
        workSize = 2 * maxBlockSize;
        previousFilterBuffer.assign((size_t)workSize, 0.0f);
        dryBuffer.assign((size_t)workSize, 0.0f);
    }
    reset();
}

void SwitchableFilter::reset()
{
    for (auto* f : filters)
        f->reset();
}

void SwitchableFilter::processBlock(float* samples, int count)
{
    const ScopedDenormalsOff denormalsOff;
    // Blocks beyond the prepared size run in pieces rather than growing the work buffers here.
    for (int start = 0; start < count && !idle && currentFilter != nullptr; start += workSize)
        processChunk(samples + start, std::min(workSize, count - start));
}

void SwitchableFilter::processBlockPair(QuorinFilter& other, float* samples, float* otherSamples, int count)
{
    auto* partner = asKind<SwitchableFilter>(other);
    const auto steady = [](const SwitchableFilter& f)
    { return !f.idle && !f.switching && !f.activityChanging && f.currentFilter != nullptr; };
    // Any crossfade, ramp or idle state, or different types, needs each filter's own per-sample
    // bookkeeping, so the base pairing runs instead.
    if (partner == nullptr || !steady(*this) || !steady(*partner) || currentIndex != partner->currentIndex)
    {
        QuorinFilter::processBlockPair(other, samples, otherSamples, count);
        return;
    }
    currentFilter->processBlockPair(*partner->currentFilter, samples, otherSamples, count);
}

void SwitchableFilter::processChunk(float* samples, int count)
{
    // A filter switching off stops running where its ramp ends; the rest of the chunk is the input.
    int filtered = count;
    if (activityChanging)
    {
        // Switching off from counter 200 with a 512-sample chunk filters only 56 samples; the
        // other 456 stay as input.
        if (!active)
            filtered = std::min(count, crossfadeLength - activityCounter);
        // Filters run in place, so the dry input is saved before them for the ramp.
        std::copy(samples, samples + filtered, dryBuffer.data());
    }

    if (switching)
    {
        // The weight (switchCounter + i) / 256 starts at 0, fully the previous filter's output;
        // from counter 250 a fade of 6 ends the crossfade.
        const int fade = std::min(filtered, crossfadeLength - switchCounter);
        float* previous = previousFilterBuffer.data();
        std::copy(samples, samples + fade, previous);
        filters.getUnchecked(previousIndex)->processBlock(previous, fade);
        currentFilter->processBlock(samples, filtered);
        for (int i = 0; i < fade; ++i)
            samples[i] = previous[i] + (samples[i] - previous[i]) * ((float)(switchCounter + i) * switchStep);
        switchCounter += fade;
        if (switchCounter >= crossfadeLength)
        {
            switchCounter = 0;
            switching = false;
        }
    }
    else
    {
        currentFilter->processBlock(samples, filtered);
    }

    if (activityChanging)
    {
        const int ramp = std::min(filtered, crossfadeLength - activityCounter);
        const float* dry = dryBuffer.data();
        for (int i = 0; i < ramp; ++i)
        {
            // The + 1 makes the last ramp sample reach the target gain exactly, as processSample's
            // pre-increment does.
            const float g = activityGainAt(activityCounter + i + 1);
            samples[i] = dry[i] + (samples[i] - dry[i]) * g;
        }
        activityCounter += ramp;
        if (activityCounter >= crossfadeLength)
            finishActivityChange();
    }
}
} // namespace quorin
