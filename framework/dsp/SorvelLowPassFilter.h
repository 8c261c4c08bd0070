#pragma once

#include "framework/dsp/SorvelLadderFilter.h"

#include <array>

namespace quorin
{
/** Resonant 4-pole low-pass: four one-pole stages in a loop, solved without a unit delay,
    H = inputGain x G^4 / (1 + k G^4).

    Per sample the output comes first, y = (a^4 xg + a^3 s1 + a^2 s2 + a s3 + s4) / (1 + k a^4),
    then the stage equations v = a (xg - k y), y1 = s1 + v, s1 = v - b y1, y2 = s2 + a y1,
    s2 = a y1 - b y2, y3 = s3 + a y2, s3 = a y2 - b y3, s4 = a y3 - b y. They are solved here for
    each new state as alpha - beta y, with alpha from the old states and beta fixed by the
    coefficients, so that only one multiply-subtract follows y in the loop from sample to sample. */
class SorvelLowPassFilter final : public SorvelLadderFilter<SorvelLowPassFilter>
{
public:
    void reset() override { s1 = s2 = s3 = s4 = 0.0f; }

    float processSample(float x) override
    {
        const float a = coefA, b = coefB;
        const float xg = x * inputGain;
        // Summed as a tree: the states arrive last, so their terms take the shortest path to y.
        const float y = outX * xg + ((out1 * s1 + out2 * s2) + (out3 * s3 + out4 * s4));
        if (!isFinite(y))
        {
            reset();
            return 0.0f;
        }
        // Each yi = pi - (a^i k) y.
        const float ax = a * xg;
        const float p1 = s1 + ax;
        const float p2 = s2 + a * p1;
        const float p3 = s3 + a * p2;
        s1 = (ax - b * p1) - beta1 * y;
        s2 = (a * p1 - b * p2) - beta2 * y;
        s3 = (a * p2 - b * p3) - beta3 * y;
        s4 = a * p3 - beta4 * y;
        return y;
    }

    float getNormaliser() const noexcept { return normaliser; }

private:
    friend class SorvelLadderFilter<SorvelLowPassFilter>;

    std::array<float, 4> signalState() const noexcept { return {s1, s2, s3, s4}; }
    void setSignalState(const std::array<float, 4>& s) noexcept
    {
        s1 = s[0], s2 = s[1], s3 = s[2], s4 = s[3];
    }

    /** processSample of this filter on l and of other on r, in lanes, up to the first sample whose
        output is not finite; returns that sample's index (count when there is none). */
    int processLanes(SorvelLowPassFilter& other, float* l, float* r, int count) noexcept
    {
        const auto both = [&](float SorvelLowPassFilter::*member)
        { return Lanes::of(this->*member, other.*member); };
        const Lanes a = both(&SorvelLowPassFilter::coefA), b = both(&SorvelLowPassFilter::coefB);
        const Lanes gain = both(&SorvelLowPassFilter::inputGain), oX = both(&SorvelLowPassFilter::outX);
        const Lanes o1 = both(&SorvelLowPassFilter::out1), o2 = both(&SorvelLowPassFilter::out2),
                    o3 = both(&SorvelLowPassFilter::out3), o4 = both(&SorvelLowPassFilter::out4);
        const Lanes b1 = both(&SorvelLowPassFilter::beta1), b2 = both(&SorvelLowPassFilter::beta2),
                    b3 = both(&SorvelLowPassFilter::beta3), b4 = both(&SorvelLowPassFilter::beta4);
        Lanes t1 = both(&SorvelLowPassFilter::s1), t2 = both(&SorvelLowPassFilter::s2),
              t3 = both(&SorvelLowPassFilter::s3), t4 = both(&SorvelLowPassFilter::s4);
        int i = 0;
        for (; i < count; ++i)
        {
            const Lanes xg = Lanes::load(l + i, r + i) * gain;
            const Lanes y = oX * xg + ((o1 * t1 + o2 * t2) + (o3 * t3 + o4 * t4));
            if (!y.finite())
                break;
            const Lanes ax = a * xg;
            const Lanes p1 = t1 + ax;
            const Lanes p2 = t2 + a * p1;
            const Lanes p3 = t3 + a * p2;
            t1 = (ax - b * p1) - b1 * y;
            t2 = (a * p1 - b * p2) - b2 * y;
            t3 = (a * p2 - b * p3) - b3 * y;
            t4 = a * p3 - b4 * y;
            y.store(l + i, r + i);
        }
        s1 = t1.first(), s2 = t2.first(), s3 = t3.first(), s4 = t4.first();
        other.s1 = t1.second(), other.s2 = t2.second(), other.s3 = t3.second(), other.s4 = t4.second();
        return i;
    }

    void updateDerived() noexcept
    {
        const float a = coefA, b = coefB, k = feedback;
        const float a2 = a * a, a3 = a2 * a, a4 = a2 * a2;
        coefA4 = a4;
        normaliser = 1.0f / (coefA4 * feedback + 1.0f);
        outX = normaliser * a4;
        out1 = normaliser * a3;
        out2 = normaliser * a2;
        out3 = normaliser * a;
        out4 = normaliser;
        beta1 = (1.0f - b) * a * k;
        beta2 = (1.0f - b) * a2 * k;
        beta3 = (1.0f - b) * a3 * k;
        beta4 = a4 * k + b;
    }

    float coefA4 = 0.0f;
    float normaliser = 1.0f;
    float outX = 0.0f, out1 = 0.0f, out2 = 0.0f, out3 = 0.0f, out4 = 1.0f;
    float beta1 = 0.0f, beta2 = 0.0f, beta3 = 0.0f, beta4 = -1.0f;
    float s1 = 0.0f, s2 = 0.0f, s3 = 0.0f, s4 = 0.0f;
};
} // namespace quorin
