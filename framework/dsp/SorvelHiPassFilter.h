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

    float processSample(float x) override { return processOne(x); }

private:
    friend class SorvelLadderFilter<SorvelHiPassFilter>;

    std::array<float, 4> signalState() const noexcept { return {s1, s2, s3, s4}; }
    void setSignalState(const std::array<float, 4>& s) noexcept
    {
        s1 = s[0], s2 = s[1], s3 = s[2], s4 = s[3];
    }

    /** The coefficients of one sample's arithmetic, as floats or in lanes. */
    template <typename V> struct Terms
    {
        V b, r, gain, outX, out1, out2, out3, out4, stageGain, beta1, beta2, beta3, beta4;
    };

    Terms<float> terms() const noexcept
    {
        return {coefB, r, inputGain, outX, out1, out2, out3, out4, stageGain, beta1, beta2, beta3, beta4};
    }

    static Terms<StereoLanes> pair(const Terms<float>& l, const Terms<float>& r) noexcept
    {
        const auto both = [&](float Terms<float>::*t) { return StereoLanes::of(l.*t, r.*t); };
        using T = Terms<float>;
        return {both(&T::b),     both(&T::r),     both(&T::gain), both(&T::outX),      both(&T::out1),
                both(&T::out2),  both(&T::out3),  both(&T::out4), both(&T::stageGain), both(&T::beta1),
                both(&T::beta2), both(&T::beta3), both(&T::beta4)};
    }

    /** The output, from the gained input and the states: summed as a tree, since the states arrive
        last and their terms take the shortest path to y. */
    template <typename V> static V output(const Terms<V>& t, V xg, const std::array<V, 4>& s) noexcept
    {
        return t.outX * xg - ((t.out1 * s[0] + t.out2 * s[1]) + (t.out3 * s[2] + t.out4 * s[3]));
    }

    template <typename V> static void advance(const Terms<V>& t, V xg, V y, std::array<V, 4>& s) noexcept
    {
        const V u2 = t.r * xg - s[0];
        const V u3 = t.r * u2 - s[1];
        const V u4 = t.r * u3 - s[2];
        s[0] = (t.stageGain * xg - t.b * s[0]) - t.beta1 * y;
        s[1] = (t.stageGain * u2 - t.b * s[1]) - t.beta2 * y;
        s[2] = (t.stageGain * u3 - t.b * s[2]) - t.beta3 * y;
        s[3] = (t.stageGain * u4 - t.b * s[3]) - t.beta4 * y;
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
