#pragma once

#include <array>
#include <cstddef>

namespace quorin
{
/** Two chains of six first-order allpass stages, (c + z^-1) / (1 + c z^-1), whose outputs differ
    in phase by about 90 degrees across the audio band. Runs in double precision. */
class HilbertTransformer
{
public:
    static constexpr int numStages = 6;

    /** Zeroes the states and, when the rate changed, recomputes the coefficients. */
    void prepare(float sampleRate);
    void reset();

    /** Both chains take x; a and b receive their outputs. */
    void process(double x, double& a, double& b) noexcept
    {
        // Both chains in one loop, stage by stage, so that each stage's two halves run as one pair.
        double xa = x, xb = x;
        for (auto& s : stages)
        {
            const double va = xa - s.coefficientA * s.stateA;
            const double vb = xb - s.coefficientB * s.stateB;
            xa = s.coefficientA * va + s.stateA;
            xb = s.coefficientB * vb + s.stateB;
            s.stateA = va;
            s.stateB = vb;
        }
        a = xa;
        b = xb;
    }

    /** process on count samples of two transformers at once, stage by stage over the block: each
        stage then waits only on its own state from one sample to the next, not on the stages
        before it. Both chains' outputs go to ab, interleaved (a0, b0, a1, b1, ...); the samples
        are the same as process gives one by one. */
    static void processStereoBlock(HilbertTransformer& left, HilbertTransformer& right, const float* l,
                                   const float* r, double* abLeft, double* abRight, int count) noexcept;

    float getSampleRate() const noexcept { return sampleRate; }
    double getCoefficientA(int stage) const { return stages[(std::size_t)stage].coefficientA; }
    double getCoefficientB(int stage) const { return stages[(std::size_t)stage].coefficientB; }

private:
    void processBlockSkewed(const float* x, double* ab, int count) noexcept;
    static void processStereoSkewedAvx(HilbertTransformer& left, HilbertTransformer& right, const float* l,
                                       const float* r, double* abLeft, double* abRight, int count) noexcept;

    /** One stage of each chain: coefficients next to each other, states next to each other. */
    struct alignas(16) Stage
    {
        double coefficientA = 0.0, coefficientB = 0.0;
        double stateA = 0.0, stateB = 0.0;
    };

    float sampleRate = 0.0f;
    std::array<Stage, numStages> stages{};
};
} // namespace quorin
