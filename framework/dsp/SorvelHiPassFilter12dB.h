#pragma once

#include "framework/dsp/SorvelLadderFilter.h"

namespace quorin
{
/** 2-pole high-pass of two one-pole high-pass stages, H = inputGain x (1 - G)^2 / (1 + k (1 - G)^2). */
class SorvelHiPassFilter12dB final : public SorvelLadderFilter<SorvelHiPassFilter12dB>
{
public:
    void reset() override { s1 = s2 = 0.0f; }

    float processSample(float x) override
    {
        const float a = coefA, b = coefB;
        const float xg = x * inputGain;
        const float y = (r2 * xg - r * s1 - s2) * normaliser;
        if (!isFinite(y))
        {
            reset();
            return 0.0f;
        }
        float u = xg - feedback * y;
        for (float* s : {&s1, &s2})
        {
            const float lp = a * u + *s;
            *s = a * u - b * lp;
            u -= lp;
        }
        return y;
    }

private:
    friend class SorvelLadderFilter<SorvelHiPassFilter12dB>;

    void updateDerived() noexcept
    {
        r = 1.0f - coefA;
        r2 = r * r;
        normaliser = 1.0f / (r2 * feedback + 1.0f);
    }

    float r = 1.0f, r2 = 1.0f;
    float normaliser = 1.0f;
    float s1 = 0.0f, s2 = 0.0f;
};
} // namespace quorin
