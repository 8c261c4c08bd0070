/*
 * Turns attack and release times into the follower's one-pole coefficients, recomputing each when
 * its time or the sample rate changes; a new sample rate also resets the envelope to 0.
 */
#include "framework/dsp/AttackReleaseEnvelope.h"

#include <cmath>

namespace quorin
{
double AttackReleaseEnvelope::coefficientFor(double ms, double rate)
{
    const double n = std::round(ms * rate);
    // At 48000 Hz and 10 ms, n is 480000 and c is about 0.99792; with no rate set, n is 0, counts
    // as 1, and c is near 0.
    return std::exp(-1000.0 / (n < 2.0 ? 1.0 : n));
}

void AttackReleaseEnvelope::setSampleRate(double rate)
{
    if (!(rate > 0.0) || !std::isfinite(rate))
        return;
    sampleRate = rate;
    attackCoefficient = coefficientFor(attackMs, sampleRate);
    releaseCoefficient = coefficientFor(releaseMs, sampleRate);
    envelopeDb = 0.0;
}

void AttackReleaseEnvelope::setAttack(double ms)
{
    if (ms == attackMs || !std::isfinite(ms))
        return;
    attackMs = ms;
    attackCoefficient = coefficientFor(attackMs, sampleRate);
}

void AttackReleaseEnvelope::setRelease(double ms)
{
    if (ms == releaseMs || !std::isfinite(ms))
        return;
    releaseMs = ms;
    releaseCoefficient = coefficientFor(releaseMs, sampleRate);
}
} // namespace quorin
