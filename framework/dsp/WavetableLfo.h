#pragma once

#include "framework/dsp/LinearSmoother.h"

#include <cmath>

namespace quorin
{
/** A low-frequency oscillator reading one of five 1024-point wavetables (sine, square, triangle,
    ramp up, ramp down) with linear interpolation, between minimum and maximum times the amplitude.
    At rate 0 it glides (512 steps, minimum step 0.01) to the amplitude, or to 0 when
    glideToZeroAtRateZero is set, and glides back to its last value when the rate returns.

    The tables are shared by every oscillator of the process and built by the first constructor. */
class WavetableLfo
{
public:
    static constexpr int tableSize = 1024;

    enum Shape
    {
        sine,
        square,
        triangle,
        rampUp,
        rampDown,
        numShapes
    };

    WavetableLfo(float phase = 0.0f, float minimum = 0.0f, float maximum = 1.0f);

    void selectSineShape() noexcept { selectShape(sine); }
    void selectShape(int shape) noexcept;
    int getShape() const noexcept { return shapeIndex; }

    /** Sets the rate and restarts at the initial phase. Rates not above 0 count as 44100 Hz. */
    void setSampleRate(float fs) noexcept;

    /** Frequencies are limited to less than one table per sample; a non-finite one counts as 0. */
    void setFrequency(float hz) noexcept;

    /** The phase in cycles, wrapped into [0, 1). */
    void setPhase(float phase) noexcept;

    /** setFrequency with the glides into and out of rate 0. */
    void setRate(float hz) noexcept;

    /** Ends every glide at once: the amplitude, and the glides into and out of rate 0, stand at
        their targets, so that the next tick gives the settled output. */
    void settle(float amplitude) noexcept
    {
        if (!std::isfinite(amplitude))
            amplitude = 0.0f;
        currentAmplitude = amplitude;
        gliding = false;
        if (atRateZero)
            rateSmoother.setCurrentAndTarget(glideToZeroAtRateZero ? 0.0f : amplitude);
    }

    void setGlideToZeroAtRateZero(bool shouldGlideToZero) noexcept
    {
        glideToZeroAtRateZero = shouldGlideToZero;
    }

    /** The read position in table points, wrapped into [0, 1024); a non-finite one counts as 0. */
    void setPosition(double points) noexcept;
    double getPosition() const noexcept { return position; }

    /** Added to the read position when above 0; wrapped into [0, 1024). */
    void setPhaseOffset(double points) noexcept;

    /** The next output; an oscillating output lies between minimum and maximum times the
        (smoothed) amplitude. A non-finite amplitude counts as 0. */
    float tick(float amplitude) noexcept
    {
        if (!std::isfinite(amplitude))
            amplitude = 0.0f;

        if (atRateZero)
        {
            if (!glideToZeroAtRateZero)
                rateSmoother.setTarget(amplitude);
            return rateSmoother.getNextValue();
        }
        if (gliding)
        {
            const float v = rateSmoother.getNextValue();
            if (v == lastOutput)
                gliding = false;
            return v;
        }

        double readPoint = position;
        position = wrap(position + increment);
        if (phaseOffset > 0.0)
            readPoint = wrap(readPoint + phaseOffset);

        if (amplitude != currentAmplitude)
        {
            const float g = currentAmplitude + (amplitude - currentAmplitude) * amplitudeStep;
            // Above an amplitude of about 1 the step vanishes in rounding before the glide comes
            // within 1e-5: a step that no longer moves ends it too.
            currentAmplitude = (std::abs(g - amplitude) <= 1.0e-5f || g == currentAmplitude) ? amplitude : g;
        }
        lastOutput = valueAt(readPoint) * currentAmplitude;
        return lastOutput;
    }

    /** n ticks at one amplitude into out, as n calls of tick would give them. */
    void tickBlock(float amplitude, float* out, int n) noexcept;

    /** tickBlock on two oscillators: their phases, each a chain of additions, advance side by
        side. */
    static void tickBlocks(WavetableLfo& first, float firstAmplitude, float* firstOut, WavetableLfo& second,
                           float secondAmplitude, float* secondOut, int n) noexcept;

    /** n ticks at amplitude 0 that give nothing but zeros: the amplitude stands at 0 and no glide
        runs. Only the position moves, exactly as the ticks move it. Returns false, and does
        nothing, when the ticks would give anything else. */
    bool skipSilentTicks(int n, float amplitude) noexcept
    {
        if (amplitude != 0.0f || currentAmplitude != 0.0f || atRateZero || gliding)
            return false;
        double p = position;
        for (int i = 0; i < n; ++i)
            p = wrap(p + increment);
        position = p;
        if (n > 0)
            lastOutput = 0.0f;
        return true;
    }

    /** The table value at the current position, without amplitude, then one step forward. */
    float nextRawValue() noexcept
    {
        const float v = valueAt(position);
        position = wrap(position + increment);
        return v;
    }

    float getFrequency() const noexcept { return frequency; }
    float getLastOutput() const noexcept { return lastOutput; }
    bool isAtRateZero() const noexcept { return atRateZero; }
    bool isGliding() const noexcept { return gliding; }
    double getIncrement() const noexcept { return increment; }

private:
    struct Oscillation;

    void updateIncrement() noexcept;

    /** Ticks one by one while a glide runs (of the rate or of the amplitude); returns how many. */
    int tickWhileGliding(float amplitude, float* out, int n) noexcept
    {
        int i = 0;
        for (; i < n && (atRateZero || gliding || amplitude != currentAmplitude); ++i)
            out[i] = tick(amplitude);
        return i;
    }

    static double wrap(double p) noexcept
    {
        if (p >= (double)tableSize)
            return p - (double)tableSize;
        if (p < 0.0)
            return p + (double)tableSize;
        return p;
    }

    float valueAt(double readPoint) const noexcept
    {
        const int k = (int)readPoint; // readPoint lies in [0, 1024]; the tables hold 1025 points
        const float fraction = (float)(readPoint - (double)k);
        return (currentTable[k] + fraction * currentSlopeTable[k]) * range + minimum;
    }

    float sampleRate = 44100.0f;
    float frequency = 0.0f;
    float minimum;
    float maximum;
    float range;
    float amplitudeStep = 1.0f / 256.0f;
    float currentAmplitude = 1.0f;
    double initialPhase;
    double position = 0.0;
    double phaseOffset = 0.0;
    double increment = 0.0;
    const float* currentTable = nullptr;
    const float* currentSlopeTable = nullptr;
    int shapeIndex = sine;
    float pointsPerHz = (float)tableSize / 44100.0f;
    LinearSmoother rateSmoother{512, 0.01f, 0.0f};
    bool glideToZeroAtRateZero = false;
    float lastOutput = 0.0f;
    float rate = -1.0f;
    bool gliding = false;
    bool atRateZero = false;
};
} // namespace quorin
