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

    float processSample(float x) override { return processOne(x); }

    float getNormaliser() const noexcept { return normaliser; }

private:
    friend class SorvelLadderFilter<SorvelLowPassFilter>;

    std::array<float, 4> signalState() const noexcept { return {s1, s2, s3, s4}; }
    void setSignalState(const std::array<float, 4>& s) noexcept
    {
        s1 = s[0], s2 = s[1], s3 = s[2], s4 = s[3];
    }

    /** The coefficients of one sample's arithmetic, as floats or in lanes. */
    template <typename V> struct Terms
    {
        V a, b, gain, outX, out1, out2, out3, out4, beta1, beta2, beta3, beta4;
    };

    Terms<float> terms() const noexcept
    {
        return {coefA, coefB, inputGain, outX, out1, out2, out3, out4, beta1, beta2, beta3, beta4};
    }

    static Terms<StereoLanes> pair(const Terms<float>& l, const Terms<float>& r) noexcept
    {
        const auto both = [&](float Terms<float>::*t) { return StereoLanes::of(l.*t, r.*t); };
        using T = Terms<float>;
        return {both(&T::a),     both(&T::b),     both(&T::gain),  both(&T::outX),
                both(&T::out1),  both(&T::out2),  both(&T::out3),  both(&T::out4),
                both(&T::beta1), both(&T::beta2), both(&T::beta3), both(&T::beta4)};
    }

    /** The output, from the gained input and the states: summed as a tree, since the states arrive
        last and their terms take the shortest path to y. */
    template <typename V> static V output(const Terms<V>& t, V xg, const std::array<V, 4>& s) noexcept
    {
        return t.outX * xg + ((t.out1 * s[0] + t.out2 * s[1]) + (t.out3 * s[2] + t.out4 * s[3]));
    }

    /** The new states; each stage output is yi = pi - (a^i k) y. */
    template <typename V> static void advance(const Terms<V>& t, V xg, V y, std::array<V, 4>& s) noexcept
    {
        const V ax = t.a * xg;
        const V p1 = s[0] + ax;
        const V p2 = s[1] + t.a * p1;
        const V p3 = s[2] + t.a * p2;
        s[0] = (ax - t.b * p1) - t.beta1 * y;
        s[1] = (t.a * p1 - t.b * p2) - t.beta2 * y;
        s[2] = (t.a * p2 - t.b * p3) - t.beta3 * y;
        s[3] = t.a * p3 - t.beta4 * y;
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
