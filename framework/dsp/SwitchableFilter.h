#pragma once

#include "framework/dsp/QuorinFilter.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace quorin
{
/** The kinds of filter a switchable filter holds, in the order they are added to it. */
enum class FilterType
{
    lowPass,
    bandPass,
    highPass,
    highAndLowPass, // a high-pass and a low-pass in series
};

/** Holds one filter per type and runs the chosen one. A type change crossfades linearly from
    the old type's output over 256 samples; switching the filter off or on ramps linearly between
    the filtered and the unfiltered signal over 256 samples, after which an inactive filter is
    idle: it passes its input and runs nothing. */
class SwitchableFilter final : public QuorinFilter
{
public:
    SwitchableFilter();
    ~SwitchableFilter() override;

    /** Appends a filter and takes ownership; its index is its type (the first added is
        FilterType::lowPass, and so on). */
    template <typename FilterType> FilterType& addFilter(std::unique_ptr<FilterType> filter)
    {
        auto& added = *filter;
        filters.add(filter.release());
        if (filters.size() == currentIndex + 1)
            currentFilter = filters[currentIndex];
        return added;
    }

    /** Prepares every filter and sizes the work buffers for blocks of up to maxBlockSize. */
    void prepare(double sampleRate, int maxBlockSize) override;

    /** Resets every filter; ramps and switch state stay. */
    void reset() override;

    void processBlock(float* samples, int count) override;

    /** With other a switchable filter in the same steady state (same type, no crossfade, no
        ramp, not idle), both chosen filters run interleaved. */
    void processBlockPair(QuorinFilter& other, float* samples, float* otherSamples, int count) override;

    float processSample(float x) override
    {
        if (idle || currentFilter == nullptr)
            return x;

        float out;
        if (switching)
        {
            const float d = filters.getUnchecked(previousIndex)->processSample(x);
            const float e = currentFilter->processSample(x);
            out = d + (e - d) * ((float)switchCounter * switchStep);
            if (++switchCounter >= crossfadeLength)
            {
                switchCounter = 0;
                switching = false;
            }
        }
        else
        {
            out = currentFilter->processSample(x);
        }

        if (activityChanging)
        {
            ++activityCounter;
            const float g = activityGainAt(activityCounter);
            out = x + (out - x) * g;
            if (activityCounter >= crossfadeLength)
                finishActivityChange();
        }
        return out;
    }

    /** A type with no filter added for it is ignored. A change while idle resets the new filter
        and leaves its crossfade for when the filter is switched on again. */
    void setFilterType(FilterType type) noexcept
    {
        const int index = (int)type;
        if (index == currentIndex || index < 0 || index >= filters.size())
            return;
        previousIndex = currentIndex;
        currentIndex = index;
        switchCounter = 0;
        switching = true;
        currentFilter = filters.getUnchecked(index);
        currentFilter->reset();
    }

    void setActive(bool on) noexcept
    {
        if (on == active)
            return;
        if (on)
            idle = false;
        active = on;
        activityStart = activityGain;
        activityCounter = 0;
        activityChanging = true;
    }

    /** Ends a type crossfade and an activity ramp at once: the filter runs (or idles) as its
        settings say from the next sample on. */
    void settle() noexcept
    {
        switching = false;
        switchCounter = 0;
        activityGain = activityStart = activityTarget();
        if (activityChanging)
            finishActivityChange();
    }

    FilterType getFilterType() const noexcept { return (FilterType)currentIndex; }
    int getNumFilters() const noexcept { return filters.size(); }
    QuorinFilter* getFilter(int index) const noexcept { return filters[index]; }
    bool isActive() const noexcept { return active; }
    bool isIdle() const noexcept { return idle; }
    bool isSwitching() const noexcept { return switching; }
    bool isActivityChanging() const noexcept { return activityChanging; }
    float getActivityGain() const noexcept { return activityGain; }

    static constexpr int crossfadeLength = 256;

private:
    float activityTarget() const noexcept { return active ? 1.0f : 0.0f; }

    // Linear from the gain at the last change, reaching the target exactly at the last sample.
    float activityGainAt(int counter) noexcept
    {
        activityGain = counter >= crossfadeLength ? activityTarget()
                                                  : activityStart + (activityTarget() - activityStart) *
                                                                        ((float)counter * switchStep);
        return activityGain;
    }

    void finishActivityChange() noexcept
    {
        activityCounter = 0;
        activityChanging = false;
        if (!active)
            idle = true;
    }

    void processChunk(float* samples, int count);

    int workSize = 512;
    std::vector<float> previousFilterBuffer;
    std::vector<float> dryBuffer;
    juce::OwnedArray<QuorinFilter> filters;
    QuorinFilter* currentFilter = nullptr;
    float activityGain = 1.0f;
    float activityStart = 1.0f;
    bool active = true;
    bool activityChanging = true;
    int activityCounter = 0;
    int currentIndex = 0;
    int previousIndex = 0;
    bool switching = false;
    int switchCounter = 0;
    bool idle = false;
    float switchStep = 1.0f / (float)crossfadeLength;
};
} // namespace quorin
