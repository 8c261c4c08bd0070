#pragma once

#include "framework/dsp/SorvelLadderFilter.h"

namespace quorin
{
/** Resonant 4-pole high-pass: each stage passes its input minus its one-pole low-pass,
    H = inputGain x (1 - G)^4 / (1 + k (1 - G)^4). */
class SorvelHiPassFilter final : public SorvelLadderFilter<SorvelHiPassFilter>
{
public:
    void reset() override { s1 = s2 = s3 = s4 = 0.0f; }

    float processSample(float x) override
    {
        const float a = coefA, b = coefB;
        const float xg = x * inputGain;
        const float y = (r4 * xg - r3 * s1 - r2 * s2 - r * s3 - s4) * normaliser;
        if (!isFinite(y))
        {
            reset();
            return 0.0f;
        }
        float u = xg - feedback * y;
        stage(u, s1, a, b);
        stage(u, s2, a, b);
        stage(u, s3, a, b);
        stage(u, s4, a, b);
        return y;
    }

private:
    friend class SorvelLadderFilter<SorvelHiPassFilter>;

    static void stage(float& u, float& s, float a, float b) noexcept
    {
        const float lp = a * u + s;
        s = a * u - b * lp;
        u -= lp;
    }

    void updateDerived() noexcept
    {
        r = 1.0f - coefA;
        r2 = r * r;
        r3 = r2 * r;
        r4 = r2 * r2;
        normaliser = 1.0f / (r4 * feedback + 1.0f);
    }

    float r = 1.0f, r2 = 1.0f, r3 = 1.0f, r4 = 1.0f;
    float normaliser = 1.0f;
    float s1 = 0.0f, s2 = 0.0f, s3 = 0.0f, s4 = 0.0f;
};
} // namespace quorin
