#pragma once

#include "framework/dsp/SorvelLadderFilter.h"

#include <array>

namespace quorin
{
/** Resonant 4-pole low-pass: four one-pole stages in a loop, solved without a unit delay,
    H = inputGain x G^4 / (1 + k G^4).

    Per sample the output comes first, y = (a^4 xg + a^3 s1 + a^2 s2 + a s3 + s4) / (1 + k a^4),
    then the stage equations v = a (xg - k y), y1 = s1 + v, s1 = v - b y1, y2 = s2 + a y1,
    s2 = a y1 - b y2, y3 = s3 + a y2, s3 = a y2 - b y3, s4 = a y3 - b y. Every new state is linear
    in the old ones and the input, so the filter runs them as one state-space step. */
class SorvelLowPassFilter final : public SorvelLadderFilter<SorvelLowPassFilter>
{
public:
    SorvelLowPassFilter() { updateDerived(); }

    void reset() override { state = {}; }

    float processSample(float x) override { return processOne(x); }

    float getNormaliser() const noexcept { return normaliser; }

private:
    friend class SorvelLadderFilter<SorvelLowPassFilter>;

    std::array<float, 4> signalState() const noexcept { return state; }
    void setSignalState(const std::array<float, 4>& s) noexcept { state = s; }

    void updateDerived() noexcept
    {
        const float a = coefA, b = coefB, k = feedback, q = 1.0f - b;
        const float a2 = a * a, a3 = a2 * a, a4 = a2 * a2;
        coefA4 = a4;
        normaliser = 1.0f / (coefA4 * feedback + 1.0f);
        // The stages without the feedback, as columns: what old state j gives new state k; stage k
        // takes a^(k+1) (1 - b) of the gained input, the last one a^4.
        const std::array<std::array<float, 4>, 4> stages{
            {{-b, a * q, a2 * q, a3}, {0.0f, -b, a * q, a2}, {0.0f, 0.0f, -b, a}, {0.0f, 0.0f, 0.0f, 0.0f}}};
        const std::array<float, 4> stagesInput{a * q, a2 * q, a3 * q, a4};
        const std::array<float, 4> output{normaliser * a3, normaliser * a2, normaliser * a, normaliser};
        const std::array<float, 4> feedbackOfOutput{q * a * k, q * a2 * k, q * a3 * k, a4 * k + b};
        model =
            LadderStateSpace::of(stages, stagesInput, output, normaliser * a4, feedbackOfOutput, inputGain);
    }

    float coefA4 = 0.0f;
    float normaliser = 1.0f;
    LadderStateSpace model;
    std::array<float, 4> state{};
};
} // namespace quorin
