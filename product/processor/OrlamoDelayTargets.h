#pragma once

#include <atomic>

/** What the parameter handlers hand to the audio thread, and the few values the audio thread hands
    back (tempo, time signature, effective delay times). Every member is atomic: the handlers run on
    whatever thread changed a parameter. A handler stores a target before it raises the target's
    flag; the block applies the target and clears the flag with an exchange. */
struct OrlamoDelayTargets
{
    /** Clears a raised flag and says whether it was raised. A lowered flag is only read: far cheaper
        than a locked exchange on every block, and a flag raised meanwhile waits for the next one. */
    static bool take(std::atomic<bool>& flag) noexcept { return flag.load() && flag.exchange(false); }

    struct FeedbackTarget
    {
        std::atomic<float> target{0.5f};
        std::atomic<bool> dirty{false};
    };

    // Gains and mixes, linear
    std::atomic<float> dryGain{0.0f};
    std::atomic<float> wetGain{0.0f};
    std::atomic<float> leftLinearGain{1.0f};
    std::atomic<float> rightLinearGain{1.0f};
    std::atomic<float> outputLinearGain{1.0f};
    std::atomic<bool> bypassed{false};
    std::atomic<float> phaseLeftSign{0.0f};
    std::atomic<float> phaseRightSign{0.0f};
    std::atomic<float> reverseMix{0.0f};
    std::atomic<float> directMix{0.0f};
    std::atomic<float> driveAmount{0.0f};

    // Links
    std::atomic<bool> inputGainsLinked{false};
    std::atomic<bool> timesLinked{false};
    std::atomic<bool> feedbackLinked{true};
    std::atomic<bool> modLinked{false};
    std::atomic<bool> freqShiftLinked{true};

    // Feedback
    FeedbackTarget feedbackLeft, feedbackRight;
    std::atomic<float> crossingAmount{0.0f};

    // Delay-time modulation
    std::atomic<float> leftModRateHz{0.0f};
    std::atomic<float> leftModAmpMs{0.0f};
    std::atomic<float> rightModRateHz{0.0f};
    std::atomic<float> rightModAmpMs{0.0f};
    std::atomic<float> modDifference{0.0f};

    // Filter
    std::atomic<int> currentFilterType{1};
    std::atomic<bool> filterTypeDirty{true};
    std::atomic<bool> filterIsActive{true};
    std::atomic<bool> filterActiveChanged{true};
    std::atomic<bool> filterIsInFeedback{false};
    std::atomic<bool> placementChanged{false};
    std::atomic<int> outsideFilterTail{0};
    std::atomic<float> lpFreqTarget{1000.0f};
    std::atomic<float> lpResTarget{0.0f};
    std::atomic<bool> lpResDirty{true};
    std::atomic<float> bpFreqTarget{1000.0f};
    std::atomic<float> bpBandwidthTarget{1000.0f};
    std::atomic<bool> bpBandwidthDirty{true};
    std::atomic<float> hpFreqTarget{1000.0f};
    std::atomic<float> hpResTarget{0.0f};
    std::atomic<bool> hpResDirty{true};
    std::atomic<float> hplpHpTarget{100.0f};
    std::atomic<float> hplpLpTarget{1000.0f};

    // Filter LFO; the note is an index of the note table (3/16 at first)
    std::atomic<float> filterLfoRate{0.0f};
    std::atomic<float> filterLfoDepthTarget{0.0f};
    std::atomic<bool> filterLfoDepthDirty{false};
    std::atomic<bool> filterSynced{false};
    std::atomic<int> filterNoteIndex{5};

    // Frequency shift
    std::atomic<float> freqShiftLeftHz{0.0f};
    std::atomic<float> freqShiftRightHz{0.0f};
    std::atomic<bool> freqShiftLeftDirty{true};
    std::atomic<bool> freqShiftRightDirty{true};

    // Delay times, in seconds; a note is an index of the note table, -1 before the first one
    std::atomic<float> freeTimeLeft{0.01f};
    std::atomic<float> freeTimeRight{0.01f};
    std::atomic<bool> syncLeftOn{false};
    std::atomic<bool> syncRightOn{false};
    std::atomic<int> noteIndexLeft{-1};
    std::atomic<int> noteIndexRight{-1};
    std::atomic<bool> recomputeLeft{true};
    std::atomic<bool> recomputeRight{true};

    // Ducking
    std::atomic<bool> duckingOn{false};
    std::atomic<float> duckingThresholdDb{0.0f};
    std::atomic<float> duckingRatioValue{1.0f};
    std::atomic<float> duckingAttackMs{0.0f};
    std::atomic<float> duckingReleaseMs{0.0f};

    // Written by the audio thread (and prepare), read by the handlers
    std::atomic<double> tempo{120.0};
    std::atomic<int> timeSigNumerator{4};
    std::atomic<int> timeSigDenominator{4};
    std::atomic<float> effectiveTimeLeft{0.0f};
    std::atomic<float> effectiveTimeRight{0.0f};
    std::atomic<int> maxBlockSize{0};
    std::atomic<float> sampleRate{-1.0f};
};
