#include "framework/dsp/HilbertTransformer.h"

namespace quorin
{
namespace
{
constexpr std::array<double, HilbertTransformer::numStages> polesA{0.3609,  2.7412,   11.1573,
                                                                   44.7581, 179.6242, 798.4578};
constexpr std::array<double, HilbertTransformer::numStages> polesB{1.2524,  5.5671,   22.3423,
                                                                   89.6271, 364.7914, 2770.1114};
} // namespace

void HilbertTransformer::prepare(float newSampleRate)
{
    reset();
    if (newSampleRate == sampleRate || !(newSampleRate > 0.0f))
        return;
    sampleRate = newSampleRate;
    const double f = 47.12388980384689 / (double)sampleRate; // 15 pi / rate
    for (std::size_t i = 0; i < (std::size_t)numStages; ++i)
    {
        const double ga = f * polesA[i];
        const double gb = f * polesB[i];
        stages[i].coefficientA = (ga - 1.0) / (ga + 1.0);
        stages[i].coefficientB = (gb - 1.0) / (gb + 1.0);
    }
}

void HilbertTransformer::reset()
{
    for (auto& s : stages)
        s.stateA = s.stateB = 0.0;
}
} // namespace quorin
