#pragma once

#include "framework/dsp/SorvelLadderFilter.h"

namespace quorin
{
/** Resonant 4-pole low-pass: four one-pole stages in a loop, solved without a unit delay,
    H = inputGain x G^4 / (1 + k G^4). */
class SorvelLowPassFilter final : public SorvelLadderFilter<SorvelLowPassFilter>
{
public:
    void reset() override { s1 = s2 = s3 = s4 = 0.0f; }

    float processSample(float x) override
    {
        const float a = coefA, b = coefB, k = feedback;
        const float xg = x * inputGain;
        const float y = normaliser * (coefA4 * xg + coefA3 * s1 + coefA2 * s2 + a * s3 + s4);
        if (!isFinite(y))
        {
            reset();
            return 0.0f;
        }
        const float v = a * (xg - k * y);
        const float y1 = s1 + v;
        s1 = v - b * y1;
        const float y2 = s2 + a * y1;
        s2 = a * y1 - b * y2;
        const float y3 = s3 + a * y2;
        s3 = a * y2 - b * y3;
        s4 = a * y3 - b * y;
        return y;
    }

    float getNormaliser() const noexcept { return normaliser; }

private:
    friend class SorvelLadderFilter<SorvelLowPassFilter>;

    void updateDerived() noexcept
    {
        coefA2 = coefA * coefA;
        coefA3 = coefA2 * coefA;
        coefA4 = coefA2 * coefA2;
        normaliser = 1.0f / (coefA4 * feedback + 1.0f);
    }

    float coefA2 = 0.0f, coefA3 = 0.0f, coefA4 = 0.0f;
    float normaliser = 1.0f;
    float s1 = 0.0f, s2 = 0.0f, s3 = 0.0f, s4 = 0.0f;
};
} // namespace quorin
