#pragma once

#include "framework/dsp/SorvelLadderFilter.h"

#include <array>

namespace quorin
{
/** 2-pole low-pass of two one-pole stages, H = inputGain x G^2 / (1 + k G^2): the 4-pole
    low-pass's equations with two stages, y = (a^2 xg + a s1 + s2) / (1 + k a^2), the new states
    solved as alpha - beta y. */
class SorvelLowPassFilter12dB final : public SorvelLadderFilter<SorvelLowPassFilter12dB>
{
public:
    void reset() override { s1 = s2 = 0.0f; }

    float processSample(float x) override
    {
        const float a = coefA, b = coefB;
        const float xg = x * inputGain;
        const float y = outX * xg + (out1 * s1 + out2 * s2);
        if (!isFinite(y))
        {
            reset();
            return 0.0f;
        }
        const float ax = a * xg;
        const float p1 = s1 + ax;
        s1 = (ax - b * p1) - beta1 * y;
        s2 = a * p1 - beta2 * y;
        return y;
    }

private:
    friend class SorvelLadderFilter<SorvelLowPassFilter12dB>;

    std::array<float, 2> signalState() const noexcept { return {s1, s2}; }
    void setSignalState(const std::array<float, 2>& s) noexcept { s1 = s[0], s2 = s[1]; }

    void updateDerived() noexcept
    {
        const float a = coefA, b = coefB, k = feedback;
        const float a2 = a * a;
        coefA2 = a2;
        normaliser = 1.0f / (coefA2 * feedback + 1.0f);
        outX = normaliser * a2;
        out1 = normaliser * a;
        out2 = normaliser;
        beta1 = (1.0f - b) * a * k;
        beta2 = a2 * k + b;
    }

    float coefA2 = 0.0f;
    float normaliser = 1.0f;
    float outX = 0.0f, out1 = 0.0f, out2 = 1.0f;
    float beta1 = 0.0f, beta2 = -1.0f;
    float s1 = 0.0f, s2 = 0.0f;
};
} // namespace quorin
