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

/** What an oscillating tick reads, in locals: the loops below store their outputs through float
    pointers, which could otherwise alias the oscillator's own fields. */
struct WavetableLfo::Oscillation
{
    const float* values;
    const float* slopes;
    float range, minimum, amplitude;
    double position, increment, phaseOffset;

    explicit Oscillation(const WavetableLfo& lfo) noexcept
        : values(lfo.currentTable), slopes(lfo.currentSlopeTable), range(lfo.range), minimum(lfo.minimum),
          amplitude(lfo.currentAmplitude), position(lfo.position), increment(lfo.increment),
          phaseOffset(lfo.phaseOffset)
    {
    }

    /** The output at the position, then one step on; the same arithmetic as tick. */
    template <bool withPhaseOffset> float next() noexcept
    {
        const double readPoint = withPhaseOffset ? wrap(position + phaseOffset) : position;
        position = wrap(position + increment);
        const int k = (int)readPoint;
        const float fraction = (float)(readPoint - (double)k);
        return ((values[k] + fraction * slopes[k]) * range + minimum) * amplitude;
    }
};

void WavetableLfo::tickBlock(float amplitude, float* out, int n) noexcept
{
    if (!std::isfinite(amplitude))
        amplitude = 0.0f;
    const int glided = tickWhileGliding(amplitude, out, n);
    out += glided;
    n -= glided;
    if (n <= 0)
        return;
    // Oscillating at a settled amplitude: the phase is the only state that moves.
    Oscillation o(*this);
    if (o.phaseOffset > 0.0)
        for (int i = 0; i < n; ++i)
            out[i] = o.next<true>();
    else
        for (int i = 0; i < n; ++i)
            out[i] = o.next<false>();
    position = o.position;
    lastOutput = out[n - 1];
}

void WavetableLfo::tickBlocks(WavetableLfo& a, float amplitudeA, float* outA, WavetableLfo& b,
                              float amplitudeB, float* outB, int n) noexcept
{
    if (!std::isfinite(amplitudeA))
        amplitudeA = 0.0f;
    if (!std::isfinite(amplitudeB))
        amplitudeB = 0.0f;
    const int glidedA = a.tickWhileGliding(amplitudeA, outA, n);
    const int glidedB = b.tickWhileGliding(amplitudeB, outB, n);
    if (glidedA != 0 || glidedB != 0 || a.phaseOffset > 0.0 || b.phaseOffset > 0.0)
    {
        // Rare: a glide ran, or a phase offset applies. Each oscillator finishes on its own.
        a.tickBlock(amplitudeA, outA + glidedA, n - glidedA);
        b.tickBlock(amplitudeB, outB + glidedB, n - glidedB);
        return;
    }
    if (n <= 0)
        return;
    Oscillation first(a), second(b);
    for (int i = 0; i < n; ++i)
    {
        outA[i] = first.next<false>();
        outB[i] = second.next<false>();
    }
    a.position = first.position;
    b.position = second.position;
    a.lastOutput = outA[n - 1];
    b.lastOutput = outB[n - 1];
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
