#pragma once

#include "framework/dsp/SorvelLadderFilter.h"

#include <array>

namespace quorin
{
/** 2-pole high-pass of two one-pole high-pass stages, H = inputGain x (1 - G)^2 / (1 + k (1 - G)^2):
    the 4-pole high-pass's equations with two stages, y = (r^2 xg - r s1 - s2) / (r^2 k + 1). */
class SorvelHiPassFilter12dB final : public SorvelLadderFilter<SorvelHiPassFilter12dB>
{
public:
    void reset() override { s1 = s2 = 0.0f; }

    float processSample(float x) override
    {
        const float b = coefB;
        const float xg = x * inputGain;
        const float y = outX * xg - (out1 * s1 + out2 * s2);
        if (!isFinite(y))
        {
            reset();
            return 0.0f;
        }
        const float u2 = r * xg - s1;
        s1 = (stageGain * xg - b * s1) - beta1 * y;
        s2 = (stageGain * u2 - b * s2) - beta2 * y;
        return y;
    }

private:
    friend class SorvelLadderFilter<SorvelHiPassFilter12dB>;

    std::array<float, 2> signalState() const noexcept { return {s1, s2}; }
    void setSignalState(const std::array<float, 2>& s) noexcept { s1 = s[0], s2 = s[1]; }

    void updateDerived() noexcept
    {
        r = 1.0f - coefA;
        const float r2 = r * r;
        const float normaliser = 1.0f / (r2 * feedback + 1.0f);
        outX = normaliser * r2;
        out1 = normaliser * r;
        out2 = normaliser;
        stageGain = coefA * (1.0f - coefB);
        beta1 = stageGain * feedback;
        beta2 = beta1 * r;
    }

    float r = 1.0f;
    float outX = 1.0f, out1 = 1.0f, out2 = 1.0f;
    float stageGain = 0.0f;
    float beta1 = 0.0f, beta2 = 0.0f;
    float s1 = 0.0f, s2 = 0.0f;
};
} // namespace quorin
