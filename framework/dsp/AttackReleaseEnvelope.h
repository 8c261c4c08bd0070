#pragma once

namespace quorin
{
/** Attack and release times of an envelope follower and their one-pole coefficients,
    c = exp(-1000 / n) with n = round(ms x sampleRate) (n below 2 counting as 1). Until a sample
    rate is set both coefficients are effectively 0. */
class AttackReleaseEnvelope
{
public:
    void setSampleRate(double sampleRate);
    void setAttack(double ms);
    void setRelease(double ms);

    double getSampleRate() const noexcept { return sampleRate; }
    double getAttack() const noexcept { return attackMs; }
    double getRelease() const noexcept { return releaseMs; }
    double getAttackCoefficient() const noexcept { return attackCoefficient; }
    double getReleaseCoefficient() const noexcept { return releaseCoefficient; }

    static double coefficientFor(double ms, double sampleRate);

protected:
    /** One step of the follower toward target: attack while rising, release while falling. */
    double follow(double target) noexcept
    {
        const double c = envelopeDb < target ? attackCoefficient : releaseCoefficient;
        envelopeDb = target + (envelopeDb - target) * c;
        return envelopeDb;
    }

    double envelopeDb = 0.0;

private:
    double sampleRate = 0.0;
    double attackMs = 10.0;
    double attackCoefficient = coefficientFor(attackMs, 0.0);
    double releaseMs = 100.0;
    double releaseCoefficient = coefficientFor(releaseMs, 0.0);
};
} // namespace quorin
