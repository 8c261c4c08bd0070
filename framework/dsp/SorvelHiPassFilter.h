#pragma once

#include "framework/dsp/SorvelLadderFilter.h"

#include <array>

namespace quorin
{
/** Resonant 4-pole high-pass: each stage passes its input minus its one-pole low-pass,
    H = inputGain x (1 - G)^4 / (1 + k (1 - G)^4).

    Per sample, with r = 1 - a: y = (r^4 xg - r^3 s1 - r^2 s2 - r s3 - s4) / (r^4 k + 1), then
    u = xg - k y and for each stage lp = a u + s, s = a u - b lp, u = u - lp. A stage's input is
    u_i = U_i - r^(i-1) k y, so each new state, a (1 - b) u_i - b s_i, is solved as alpha - beta y
    and only one multiply-subtract follows y in the loop from sample to sample. */
class SorvelHiPassFilter final : public SorvelLadderFilter<SorvelHiPassFilter>
{
public:
    void reset() override { s1 = s2 = s3 = s4 = 0.0f; }

    float processSample(float x) override
    {
        const float b = coefB;
        const float xg = x * inputGain;
        // Summed as a tree: the states arrive last, so their terms take the shortest path to y.
        const float y = outX * xg - ((out1 * s1 + out2 * s2) + (out3 * s3 + out4 * s4));
        if (!isFinite(y))
        {
            reset();
            return 0.0f;
        }
        const float u2 = r * xg - s1;
        const float u3 = r * u2 - s2;
        const float u4 = r * u3 - s3;
        s1 = (stageGain * xg - b * s1) - beta1 * y;
        s2 = (stageGain * u2 - b * s2) - beta2 * y;
        s3 = (stageGain * u3 - b * s3) - beta3 * y;
        s4 = (stageGain * u4 - b * s4) - beta4 * y;
        return y;
    }

private:
    friend class SorvelLadderFilter<SorvelHiPassFilter>;

    std::array<float, 4> signalState() const noexcept { return {s1, s2, s3, s4}; }
    void setSignalState(const std::array<float, 4>& s) noexcept
    {
        s1 = s[0], s2 = s[1], s3 = s[2], s4 = s[3];
    }

    /** processSample of this filter on l and of other on r, in lanes, up to the first sample whose
        output is not finite; returns that sample's index (count when there is none). */
    int processLanes(SorvelHiPassFilter& other, float* l, float* r, int count) noexcept
    {
        const auto both = [&](float SorvelHiPassFilter::*member)
        { return Lanes::of(this->*member, other.*member); };
        const Lanes b = both(&SorvelHiPassFilter::coefB), rr = both(&SorvelHiPassFilter::r);
        const Lanes gain = both(&SorvelHiPassFilter::inputGain), oX = both(&SorvelHiPassFilter::outX);
        const Lanes o1 = both(&SorvelHiPassFilter::out1), o2 = both(&SorvelHiPassFilter::out2),
                    o3 = both(&SorvelHiPassFilter::out3), o4 = both(&SorvelHiPassFilter::out4);
        const Lanes g = both(&SorvelHiPassFilter::stageGain);
        const Lanes b1 = both(&SorvelHiPassFilter::beta1), b2 = both(&SorvelHiPassFilter::beta2),
                    b3 = both(&SorvelHiPassFilter::beta3), b4 = both(&SorvelHiPassFilter::beta4);
        Lanes t1 = both(&SorvelHiPassFilter::s1), t2 = both(&SorvelHiPassFilter::s2),
              t3 = both(&SorvelHiPassFilter::s3), t4 = both(&SorvelHiPassFilter::s4);
        int i = 0;
        for (; i < count; ++i)
        {
            const Lanes xg = Lanes::load(l + i, r + i) * gain;
            const Lanes y = oX * xg - ((o1 * t1 + o2 * t2) + (o3 * t3 + o4 * t4));
            if (!y.finite())
                break;
            const Lanes u2 = rr * xg - t1;
            const Lanes u3 = rr * u2 - t2;
            const Lanes u4 = rr * u3 - t3;
            t1 = (g * xg - b * t1) - b1 * y;
            t2 = (g * u2 - b * t2) - b2 * y;
            t3 = (g * u3 - b * t3) - b3 * y;
            t4 = (g * u4 - b * t4) - b4 * y;
            y.store(l + i, r + i);
        }
        s1 = t1.first(), s2 = t2.first(), s3 = t3.first(), s4 = t4.first();
        other.s1 = t1.second(), other.s2 = t2.second(), other.s3 = t3.second(), other.s4 = t4.second();
        return i;
    }

    void updateDerived() noexcept
    {
        r = 1.0f - coefA;
        const float r2 = r * r, r3 = r2 * r, r4 = r2 * r2;
        const float normaliser = 1.0f / (r4 * feedback + 1.0f);
        outX = normaliser * r4;
        out1 = normaliser * r3;
        out2 = normaliser * r2;
        out3 = normaliser * r;
        out4 = normaliser;
        stageGain = coefA * (1.0f - coefB);
        beta1 = stageGain * feedback;
        beta2 = beta1 * r;
        beta3 = beta1 * r2;
        beta4 = beta1 * r3;
    }

    float r = 1.0f;
    float outX = 1.0f, out1 = 1.0f, out2 = 1.0f, out3 = 1.0f, out4 = 1.0f;
    float stageGain = 0.0f;
    float beta1 = 0.0f, beta2 = 0.0f, beta3 = 0.0f, beta4 = 0.0f;
    float s1 = 0.0f, s2 = 0.0f, s3 = 0.0f, s4 = 0.0f;
};
} // namespace quorin
