#pragma once

#include <array>
#include <cstddef>

namespace quorin
{
/** A four-state ladder filter's sample as one linear step from its states s and its input x:
    y = direct x + output . s and s' = A s + input x. Worked out from the stage equations whenever
    the coefficients change (the input gain included), it lets each new state wait on one multiply
    and three adds, where the stages in turn and the output's feedback took about twice as long;
    the output is off that path.

    The pair operations run two filters (left and right) at once, each with its four states in the
    lanes of a register, with the same arithmetic lane by lane as the operations on one filter. */
class LadderStateSpace
{
public:
    using State = std::array<float, 4>;

    /** From the stages' own step, new = stages s + stagesInput xg (stages[j]: how state j feeds
        each new state), the output y = direct xg + output . s, which the stages feed back as
        feedback[k] x y, and the input gain (xg = gain x). */
    static LadderStateSpace of(const std::array<State, 4>& stages, const State& stagesInput,
                               const State& output, float direct, const State& feedback, float gain) noexcept;

    float outputOf(float x, const State& s) const noexcept
    {
        return direct * x + ((output[0] * s[0] + output[1] * s[1]) + (output[2] * s[2] + output[3] * s[3]));
    }

    void advance(float x, State& s) const noexcept
    {
        const State old = s;
        for (std::size_t k = 0; k < 4; ++k)
            s[k] = ((columns[0][k] * old[0] + columns[1][k] * old[1]) +
                    (columns[2][k] * old[2] + columns[3][k] * old[3])) +
                   input[k] * x;
    }

    /** left on l and right on r, up to the first sample where either output is not finite;
        returns that sample's index (count when there is none). */
    static int runPair(const LadderStateSpace& left, const LadderStateSpace& right, State& leftState,
                       State& rightState, float* l, float* r, int count) noexcept;

    /** Both sides with coefficients that move in a straight line from start's (sample 0) toward
        end's, which sample count would have: sample i runs with start + (end - start) x i / count.
        A side whose output is not finite outputs 0 there and starts again from rest, as a filter
        that resets does. */
    static void runPairGliding(const LadderStateSpace& start, const LadderStateSpace& end, State& leftState,
                               State& rightState, float* l, float* r, int count) noexcept;

    std::array<State, 4> columns{}; // column j: how state j feeds each new state
    State input{}, output{};
    float direct = 0.0f;
};
} // namespace quorin
