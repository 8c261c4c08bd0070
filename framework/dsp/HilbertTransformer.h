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
        a = runChain(x, coefficientsA, statesA);
        b = runChain(x, coefficientsB, statesB);
    }

    float getSampleRate() const noexcept { return sampleRate; }
    double getCoefficientA(int stage) const { return coefficientsA[(std::size_t)stage]; }
    double getCoefficientB(int stage) const { return coefficientsB[(std::size_t)stage]; }

private:
    using Chain = std::array<double, numStages>;

    static double runChain(double x, const Chain& c, Chain& w) noexcept
    {
        for (std::size_t i = 0; i < (std::size_t)numStages; ++i)
        {
            const double v = x - c[i] * w[i];
            x = c[i] * v + w[i];
            w[i] = v;
        }
        return x;
    }

    float sampleRate = 0.0f;
    Chain coefficientsA{}, statesA{}, coefficientsB{}, statesB{};
};
} // namespace quorin
