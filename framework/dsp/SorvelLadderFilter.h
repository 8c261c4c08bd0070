#pragma once

#include "framework/dsp/LadderStateSpace.h"
#include "framework/dsp/QuorinFilter.h"
#include "framework/dsp/ScopedDenormalsOff.h"
#include "framework/dsp/StereoLanes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>
#include <type_traits>

namespace quorin
{
/** Coefficients shared by the ladder filters: a chain of bilinear one-pole stages
    y = a x u + s, s = a x u - b x y, with a = g / (1 + g), b = (g - 1) / (g + 1) and
    g = tan(pi x cutoff / sampleRate), and a resonance fed back from the output with k = 3.8 r.
    Derived names the concrete filter; its updateDerived () refreshes whatever it precomputes. A
    Derived that keeps a LadderStateSpace model of its four states runs through it; one that states
    its arithmetic as Terms runs that in lanes; any other runs its own processSample. */
template <typename Derived> class SorvelLadderFilter : public QuorinFilter
{
public:
    void prepare(double newSampleRate, int) override
    {
        if (newSampleRate > 0.0 && (float)newSampleRate != sampleRate)
        {
            sampleRate = (float)newSampleRate;
            inverseSampleRate = 1.0f / sampleRate;
            halfSampleRate = sampleRate * 0.5f;
        }
        // Always clamped again: a cutoff valid at a higher rate may lie above the new half rate.
        effectiveCutoff = std::min(halfSampleRate, requestedCutoff);
        updateCutoffCoefficients();
        derived().reset();
    }

    void processBlock(float* samples, int count) override
    {
        const ScopedDenormalsOff denormalsOff;
        // A local copy: the compiler can keep its states in registers, since no store to samples
        // can reach it.
        Derived local = derived();
        for (int i = 0; i < count; ++i)
            samples[i] = local.Derived::processSample(samples[i]);
        derived() = local;
    }

    void processBlockPair(QuorinFilter& other, float* samples, float* otherSamples, int count) override
    {
        auto* partner = QuorinFilter::asKind<Derived>(other);
        if (partner == nullptr)
        {
            QuorinFilter::processBlockPair(other, samples, otherSamples, count);
            return;
        }
        const ScopedDenormalsOff denormalsOff;
        Derived first = derived(), second = *partner;
        // Both in the two lanes of one register as long as every output is finite; from a sample
        // that is not, one by one, which resets the filter there.
        for (int i = first.processLanes(second, samples, otherSamples, count); i < count; ++i)
        {
            samples[i] = first.Derived::processSample(samples[i]);
            otherSamples[i] = second.Derived::processSample(otherSamples[i]);
        }
        derived() = first;
        *partner = second;
    }

    /** Cutoffs outside 0 to half the sample rate are clamped; requestedCutoff keeps the value asked.
        Returns false when the call changed nothing. */
    bool setCutoff(float hz) noexcept { return applyCutoff(hz, false); }

    /** setCutoff for a cutoff that moves every sample: the tangent comes from a rational fit
        instead of the library's, for a fraction of the cost; the coefficients differ from
        setCutoff's by a rounding step or two, and they stay while the cutoff stays within a small
        step (0.1 % at no resonance) of theirs. A later setCutoff of the same cutoff works them out
        again the library's way, so that a cutoff at rest keeps its exact response. */
    bool setMovingCutoff(float hz) noexcept { return applyCutoff(hz, true); }

    /** Resonance 0 to 1: feedback k = 3.8 r and input gain 1 / (k + 1). Returns false when the
        call changed nothing. */
    bool setResonance(float r) noexcept
    {
        if (r == resonance)
            return false;
        r = std::isfinite(r) ? std::clamp(r, 0.0f, 1.0f) : 0.0f;
        resonance = r;
        movingTolerance = 1.0e-3f * (1.0f - 0.95f * r);
        feedback = r * 4.0f * 0.95f;
        inputGain = 1.0f / (feedback + 1.0f);
        derived().updateDerived();
        return true;
    }

    /** Takes other's settings with the coefficients they gave it, keeping this filter's signal
        state: for a filter that went through the same settings calls as other, the same result
        without working the coefficients out again. */
    void takeSettingsOf(const Derived& other) noexcept
    {
        const auto state = derived().signalState();
        derived() = other;
        derived().setSignalState(state);
    }

    /** For each sample i: set (i) may change this filter's settings, then this filter runs on
        l[i] and other, which takes the same settings, on r[i]. In lanes for a filter worked out as
        a LadderStateSpace or that states its arithmetic as Terms, other taking the settings once at
        the end. A set that returns bool tells whether it changed anything, so that unchanged
        settings are not paired again. */
    template <typename SetSettings>
    void processPairWhileSetting(Derived& other, float* l, float* r, int count, SetSettings&& set) noexcept
    {
        Derived& self = derived();
        if constexpr (hasStateSpace())
        {
            for (int i = 0; i < count; ++i)
            {
                set(i);
                LadderStateSpace::runPairGliding(self.model, self.model, self.state, other.state, l + i,
                                                 r + i, 1);
            }
            other.takeSettingsOf(self);
        }
        else if constexpr (hasTerms())
        {
            std::array<StereoLanes, std::tuple_size_v<decltype(self.signalState())>> s;
            const auto takeStates = [&]
            {
                const auto first = self.signalState(), second = other.signalState();
                for (size_t k = 0; k < s.size(); ++k)
                    s[k] = StereoLanes::of(first[k], second[k]);
            };
            const auto giveStates = [&]
            {
                auto first = self.signalState(), second = other.signalState();
                for (size_t k = 0; k < s.size(); ++k)
                    first[k] = s[k].first(), second[k] = s[k].second();
                self.setSignalState(first);
                other.setSignalState(second);
            };
            takeStates();
            constexpr bool tellsChanges = std::is_same_v<decltype(set(0)), bool>;
            auto t = Derived::pair(self.terms(), self.terms());
            for (int i = 0; i < count; ++i)
            {
                if constexpr (tellsChanges)
                {
                    if (set(i))
                        t = Derived::pair(self.terms(), self.terms());
                }
                else
                {
                    set(i);
                    t = Derived::pair(self.terms(), self.terms());
                }
                const auto xg = StereoLanes::load(l + i, r + i) * t.gain;
                const auto y = Derived::output(t, xg, s);
                if (!y.finite())
                {
                    // One by one, which resets the filter whose output is not finite.
                    giveStates();
                    other.takeSettingsOf(self);
                    l[i] = self.processOne(l[i]);
                    r[i] = other.processOne(r[i]);
                    takeStates();
                    continue;
                }
                Derived::advance(t, xg, y, s);
                y.store(l + i, r + i);
            }
            giveStates();
            other.takeSettingsOf(self);
        }
        else
        {
            for (int i = 0; i < count; ++i)
            {
                set(i);
                other.takeSettingsOf(self);
                l[i] = self.Derived::processSample(l[i]);
                r[i] = other.Derived::processSample(r[i]);
            }
        }
    }

    /** For a cutoff and a resonance that move every sample: settingsAt (i), called once for each
        sample in order, gives sample i's {cutoff, resonance}. The coefficients are worked out at
        every few samples only (at most maximumGlide apart, and closer while the settings move
        fast) and glide in a straight line in between, which keeps the response within a few
        hundredths of a dB of coefficients worked out every sample. This filter runs on l and
        other, which ends with the same settings, on r. */
    template <typename SettingsAt>
    void processPairMoving(Derived& other, float* l, float* r, int count, SettingsAt&& settingsAt) noexcept
    {
        static_assert(hasStateSpace());
        if (count <= 0)
            return;
        Derived& self = derived();
        auto [cutoff, res] = settingsAt(0);
        setMovingCutoff(cutoff);
        setResonance(res);
        int a = 0;
        while (a < count - 1)
        {
            const LadderStateSpace start = self.model;
            const float startCutoff = cutoff, startResonance = res;
            // The sharper the resonance, the closer the updates while the cutoff moves.
            const float span = glideSpan * (1.0f - 0.9f * resonance);
            int b = a;
            do
            {
                ++b;
                std::tie(cutoff, res) = settingsAt(b);
            } while (b < count - 1 && b - a < maximumGlide &&
                     std::abs(cutoff - startCutoff) <= span * startCutoff &&
                     std::abs(res - startResonance) <= span);
            setMovingCutoff(cutoff);
            setResonance(res);
            LadderStateSpace::runPairGliding(start, self.model, self.state, other.state, l + a, r + a, b - a);
            a = b;
        }
        LadderStateSpace::runPairGliding(self.model, self.model, self.state, other.state, l + a, r + a, 1);
        other.takeSettingsOf(self);
    }

    /** The most samples between two coefficient updates of processPairMoving, and the relative
        change of the cutoff (or the change of the resonance) that ends a glide sooner. */
    static constexpr int maximumGlide = 32;
    static constexpr float glideSpan = 0.02f;

    float getRequestedCutoff() const noexcept { return requestedCutoff; }
    float getEffectiveCutoff() const noexcept { return effectiveCutoff; }
    float getResonance() const noexcept { return resonance; }
    float getFeedback() const noexcept { return feedback; }
    float getInputGain() const noexcept { return inputGain; }
    float getCoefA() const noexcept { return coefA; }
    float getCoefB() const noexcept { return coefB; }
    float getSampleRate() const noexcept { return sampleRate; }

protected:
    /** One sample of a filter worked out as a LadderStateSpace or that states its arithmetic as
        Terms, with the reset on an output that is not finite. */
    float processOne(float x) noexcept
    {
        Derived& self = derived();
        if constexpr (hasStateSpace())
        {
            const float y = self.model.outputOf(x, self.state);
            if (!isFinite(y))
            {
                self.reset();
                return 0.0f;
            }
            self.model.advance(x, self.state);
            return y;
        }
        else
        {
            const auto t = self.terms();
            auto s = self.signalState();
            const float xg = x * t.gain;
            const float y = Derived::output(t, xg, s);
            if (!isFinite(y))
            {
                self.reset();
                return 0.0f;
            }
            Derived::advance(t, xg, y, s);
            self.setSignalState(s);
            return y;
        }
    }

    /** processSample of this filter on l and of other on r, in lanes, up to the first sample whose
        output is not finite; returns that sample's index (count when there is none). A filter
        neither worked out as a LadderStateSpace nor stating its arithmetic as Terms leaves every
        sample to processSample. */
    int processLanes(Derived& other, float* l, float* r, int count) noexcept
    {
        Derived& self = derived();
        if constexpr (hasStateSpace())
        {
            return LadderStateSpace::runPair(self.model, other.model, self.state, other.state, l, r, count);
        }
        else if constexpr (hasTerms())
        {
            const auto t = Derived::pair(self.terms(), other.terms());
            const auto first = self.signalState(), second = other.signalState();
            std::array<StereoLanes, std::tuple_size_v<decltype(first)>> s;
            for (size_t k = 0; k < s.size(); ++k)
                s[k] = StereoLanes::of(first[k], second[k]);
            int i = 0;
            for (; i < count; ++i)
            {
                const auto xg = StereoLanes::load(l + i, r + i) * t.gain;
                const auto y = Derived::output(t, xg, s);
                if (!y.finite())
                    break;
                Derived::advance(t, xg, y, s);
                y.store(l + i, r + i);
            }
            auto left = first, right = second;
            for (size_t k = 0; k < s.size(); ++k)
                left[k] = s[k].first(), right[k] = s[k].second();
            self.setSignalState(left);
            other.setSignalState(right);
            return i;
        }
        return 0;
    }

    Derived& derived() noexcept { return static_cast<Derived&>(*this); }

    // Functions, so that they ask once Derived is complete.
    static constexpr bool hasStateSpace()
    {
        return requires(Derived & d)
        {
            d.model;
        };
    }
    static constexpr bool hasTerms()
    {
        return requires(Derived & d)
        {
            d.terms();
        };
    }

    bool applyCutoff(float hz, bool rationalTangent) noexcept
    {
        if ((hz == effectiveCutoff || hz == requestedCutoff) && (rationalTangent || !rationalCoefficients))
            return false;
        // A moving cutoff keeps its coefficients while it stays this close to the one they were
        // worked out for: the response moves by well under 0.1 dB, less the more it resonates.
        if (rationalTangent &&
            std::abs(std::min(halfSampleRate, hz) - effectiveCutoff) < effectiveCutoff * movingTolerance)
            return false;
        if (!(hz >= 0.0f))
            hz = 0.0f;
        requestedCutoff = hz;
        effectiveCutoff = std::min(halfSampleRate, hz);
        updateCutoffCoefficients(rationalTangent);
        return true;
    }

    void updateCutoffCoefficients(bool rationalTangent = false) noexcept
    {
        // Just below a quarter turn: at exactly half the rate tan would overflow to a negative g
        // in single precision and put the pole outside the unit circle.
        constexpr float maximumAngle = 1.5707f;
        const float angle = std::min(3.1415927f * effectiveCutoff * inverseSampleRate, maximumAngle);
        if (rationalTangent)
        {
            // g = n / d: a rational fit within 1.4e-8 (relative) of tan from 0 to pi/4, and
            // tan x = 1 / tan (pi/2 - x) above. Then a = n / (n + d), b = (n - d) / (n + d).
            const bool upper = angle > 0.78539816f;
            const float x = upper ? 1.5707963f - angle : angle;
            const float x2 = x * x;
            const float p = x * ((x2 - 105.0f) * x2 + 945.0f);
            const float q = (15.0f * x2 - 420.0f) * x2 + 945.0f;
            const float n = upper ? q : p, d = upper ? p : q;
            const float r = 1.0f / (n + d);
            coefA = n * r;
            coefB = (n - d) * r;
        }
        else
        {
            const float h = 2.0f * std::tan(angle);
            coefA = h / (h + 2.0f);
            coefB = (h - 2.0f) / (h + 2.0f);
        }
        rationalCoefficients = rationalTangent;
        derived().updateDerived();
    }

    static bool isFinite(float y) noexcept { return std::abs(y) <= 3.4e38f; }

    float requestedCutoff = 0.0f;
    float effectiveCutoff = 0.0f;
    float resonance = 0.0f;
    float feedback = 0.0f;
    float inputGain = 1.0f;
    float coefA = 0.0f;
    float coefB = -1.0f;
    float sampleRate = 44100.0f;
    float halfSampleRate = 22050.0f;
    float inverseSampleRate = 1.0f / 44100.0f;
    bool rationalCoefficients = false;
    float movingTolerance = 1.0e-3f;
};
} // namespace quorin
