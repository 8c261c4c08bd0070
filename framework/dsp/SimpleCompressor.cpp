#include "framework/dsp/SimpleCompressor.h"

namespace quorin
{
void SimpleCompressor::setThreshold(double dB)
{
    if (!std::isfinite(dB) || dB == thresholdDb)
        return;
    thresholdDb = dB;
    thresholdPower = thresholdDb >= -100.0 ? std::pow(10.0, thresholdDb * 0.1) : -1.0;
}

void SimpleCompressor::setRatio(double newRatio)
{
    ratio = std::isfinite(newRatio) ? std::max(1.0, newRatio) : 1.0;
    slope = 1.0 / ratio - 1.0;
}

bool SimpleCompressor::reductionsFor(float* levelsDb, int count) noexcept
{
    // The follower's step as two lines of the envelope, env x c + over x (1 - c): rising, the
    // attack's is the higher one when its coefficient is the smaller, falling the release's (and
    // the other way round), so the step is their maximum or minimum. Without a branch on the
    // noisy level, and with a short chain from one envelope value to the next.
    const double attack = getAttackCoefficient(), release = getReleaseCoefficient();
    const double attackRest = 1.0 - attack, releaseRest = 1.0 - release;
    const bool rises = attack <= release;
    double envelope = envelopeDb;
    bool reduces = false;
    for (int i = 0; i < count; ++i)
    {
        const double over = std::max(0.0, (double)levelsDb[i] - thresholdDb) + epsilon;
        const double a = envelope * attack + over * attackRest;
        const double r = envelope * release + over * releaseRest;
        envelope = rises ? std::max(a, r) : std::min(a, r);
        levelsDb[i] = octavesOf((envelope - epsilon) * slope);
        reduces |= levelsDb[i] != 0.0f;
    }
    envelopeDb = envelope;
    return reduces;
}
} // namespace quorin
