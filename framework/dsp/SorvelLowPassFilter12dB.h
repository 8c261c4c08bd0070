#pragma once

#include "framework/dsp/SorvelLadderFilter.h"

namespace quorin
{
/** 2-pole low-pass of two one-pole stages, H = inputGain x G^2 / (1 + k G^2). */
class SorvelLowPassFilter12dB final : public SorvelLadderFilter<SorvelLowPassFilter12dB>
{
public:
    void reset() override { s1 = s2 = 0.0f; }

    float processSample(float x) override
    {
        const float a = coefA, b = coefB;
        const float xg = x * inputGain;
        const float y = normaliser * (coefA2 * xg + a * s1 + s2);
        if (!isFinite(y))
        {
            reset();
            return 0.0f;
        }
        const float v = a * (xg - feedback * y);
        const float y1 = s1 + v;
        s1 = v - b * y1;
        s2 = a * y1 - b * y;
        return y;
    }

private:
    friend class SorvelLadderFilter<SorvelLowPassFilter12dB>;

    void updateDerived() noexcept
    {
        coefA2 = coefA * coefA;
        normaliser = 1.0f / (coefA2 * feedback + 1.0f);
    }

    float coefA2 = 0.0f;
    float normaliser = 1.0f;
    float s1 = 0.0f, s2 = 0.0f;
};
} // namespace quorin
