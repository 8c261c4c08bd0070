#include "framework/dsp/WavetableLfo.h"

#include <algorithm>
#include <array>

namespace quorin
{
namespace
{
constexpr int points = WavetableLfo::tableSize + 1;

// Every shape between 0 and 1; each oscillator scales by its own range. Value and slope tables
// of a shape lie next to each other.
struct Tables
{
    std::array<std::array<float, points>, 2 * WavetableLfo::numShapes> data{};

    Tables()
    {
        constexpr int n = WavetableLfo::tableSize;
        for (int i = 0; i < n; ++i)
        {
            values(WavetableLfo::sine)[i] = std::sin((float)i * (1.0f / (float)n) * 6.2831855f) * 0.5f + 0.5f;
            values(WavetableLfo::square)[i] = i < n / 2 ? 1.0f : 0.0f;
            values(WavetableLfo::rampUp)[i] = (float)i / (float)(n - 1);
            values(WavetableLfo::rampDown)[i] = 1.0f - (float)i / (float)(n - 1);
        }
        auto* triangle = values(WavetableLfo::triangle);
        for (int j = 0; j < n / 4; ++j)
        {
            const float step = (float)j / 512.0f;
            triangle[j] = 0.5f + step;
            triangle[256 + j] = 1.0f - step;
            triangle[512 + j] = 0.5f - step;
            triangle[768 + j] = step;
        }
        for (int shape = 0; shape < WavetableLfo::numShapes; ++shape)
        {
            float* v = values(shape);
            float* s = slopes(shape);
            v[n] = v[0];
            for (int i = 0; i < n; ++i)
                s[i] = v[i + 1] - v[i];
            s[n] = s[0];
        }
    }

    float* values(int shape) { return data[(size_t)(2 * shape)].data(); }
    float* slopes(int shape) { return data[(size_t)(2 * shape + 1)].data(); }
    const float* values(int shape) const { return data[(size_t)(2 * shape)].data(); }
    const float* slopes(int shape) const { return data[(size_t)(2 * shape + 1)].data(); }
};

const Tables& sharedTables()
{
    static const Tables tables;
    return tables;
}

double fractionalPart(double x)
{
    return std::isfinite(x) ? x - std::floor(x) : 0.0;
}
} // namespace

WavetableLfo::WavetableLfo(float phase, float minimumValue, float maximumValue)
    : minimum(minimumValue), maximum(maximumValue), range(maximumValue - minimumValue),
      initialPhase(fractionalPart(phase))
{
    position = initialPhase * tableSize;
    selectSineShape();
}

void WavetableLfo::selectShape(int shape) noexcept
{
    shapeIndex = std::clamp(shape, 0, numShapes - 1);
    const auto& tables = sharedTables();
    currentTable = tables.values(shapeIndex);
    currentSlopeTable = tables.slopes(shapeIndex);
}

void WavetableLfo::setSampleRate(float fs) noexcept
{
    sampleRate = (fs > 0.0f && std::isfinite(fs)) ? fs : 44100.0f;
    pointsPerHz = (float)tableSize / sampleRate;
    updateIncrement();
    position = initialPhase * tableSize;
}

void WavetableLfo::setFrequency(float hz) noexcept
{
    if (!std::isfinite(hz))
        hz = 0.0f;
    if (hz == frequency)
        return;
    frequency = hz;
    updateIncrement();
}

void WavetableLfo::updateIncrement() noexcept
{
    // Below one table per sample a single wrap keeps the position in range.
    constexpr double limit = (double)tableSize - 1.0;
    increment = std::clamp((double)frequency * (double)pointsPerHz, -limit, limit);
}

void WavetableLfo::setPhase(float phase) noexcept
{
    position = fractionalPart(phase) * tableSize;
}

void WavetableLfo::setPosition(double points) noexcept
{
    position = fractionalPart(points / tableSize) * tableSize;
}

void WavetableLfo::setPhaseOffset(double points) noexcept
{
    phaseOffset = fractionalPart(points / tableSize) * tableSize;
}

void WavetableLfo::setRate(float hz) noexcept
{
    if (!std::isfinite(hz))
        hz = 0.0f;
    if (hz == rate)
        return;
    rate = hz;
    setFrequency(hz);

    if (hz != 0.0f)
    {
        if (atRateZero)
        {
            gliding = true;
            if (rateSmoother.getTarget() != lastOutput)
                rateSmoother.setTarget(lastOutput);
            rateSmoother.computeStep();
        }
        atRateZero = false;
        return;
    }

    // The glide starts from the value last given out, so that stopping never jumps: the last
    // oscillating value, or where a glide back toward it stands.
    rateSmoother.setCurrentAndTarget(gliding ? rateSmoother.getValue() : lastOutput);
    if (glideToZeroAtRateZero)
        rateSmoother.setTarget(0.0f);
    gliding = false;
    atRateZero = true;
}
} // namespace quorin
