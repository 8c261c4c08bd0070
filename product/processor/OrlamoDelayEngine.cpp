#include "product/processor/OrlamoDelayEngine.h"

#include "framework/dsp/ClearIfSilent.h"
#include "framework/dsp/NoteValues.h"
#include "framework/dsp/SampleChecks.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <emmintrin.h>

namespace
{
constexpr float pi = 3.1415927f;

/** Samples of headroom kept by the reverse guard for the pair's own 256-sample crossfade. */
constexpr int reverseGuardMargin = 512;

float noteLength(int noteIndex, const OrlamoDelayTargets& targets)
{
    return quorin::NoteValues::getLengthSeconds(quorin::NoteValues::getNoteDivision(noteIndex),
                                                targets.tempo.load(), targets.timeSigDenominator.load());
}

// The filter-type parameter's value as a type; values outside the types count as the nearest one.
quorin::FilterType filterTypeOf(int value)
{
    return (quorin::FilterType)juce::jlimit(0, 3, value);
}

float clampCutoff(float f, float maximum)
{
    return f < 20.0f ? 20.0f : std::min(f, maximum);
}

/** One side's and the other side's ladder filter of a placement take the same settings, so the
    right one takes the left one's coefficients when they changed (or later, when it is nullptr,
    which is also where the cutoff moves every sample and takes the cheaper tangent). Returns
    whether the left one's settings changed. */
template <typename Ladder> bool setLadderPair(Ladder& left, Ladder* right, float cutoff, float resonance)
{
    const bool cutoffChanged = right == nullptr ? left.setMovingCutoff(cutoff) : left.setCutoff(cutoff);
    const bool changed = left.setResonance(resonance) || cutoffChanged;
    if (changed && right != nullptr)
        right->takeSettingsOf(left);
    return changed;
}
} // namespace

/** Per-block values of the sample loop, read once from the targets. */
struct OrlamoDelayEngine::BlockSettings
{
    float rampStep = 1.0f; // 1 / the block's samples: a glide over the block moves this share a sample
    float crossing = 0.0f;
    bool inFeedback = false;
    bool placementChanged = false;
    bool active = true;
    bool activeChanged = false;
    quorin::FilterType type = quorin::FilterType::bandPass;
    float maxCutoff = 20000.0f;
    float depthStep = 0.0f;
    float depthTarget = 0.0f;
    float modAmpLeft = 0.0f;
    float modAmpRight = 0.0f;
    float modDifference = 0.0f;
    int staleLeft = 0; // main-line reads before this index of the block predate a transport jump
    int staleRight = 0;
    float lpTarget = 1000.0f, bpTarget = 1000.0f, hpTarget = 1000.0f, hplpHpTarget = 100.0f,
          hplpLpTarget = 1000.0f;
};

OrlamoDelayEngine::OrlamoDelayEngine(OrlamoDelayTargets& targetsToUse) : targets(targetsToUse)
{
    // Each switchable filter holds one filter per type, in the order of the filter-type choice.
    const std::array<quorin::SwitchableFilter*, 4> switchable{&outsideFilterLeft, &outsideFilterRight,
                                                              &loopFilterLeft, &loopFilterRight};
    for (size_t i = 0; i < switchable.size(); ++i)
    {
        lowPassFilters[i] = &switchable[i]->addFilter(std::make_unique<quorin::SorvelLowPassFilter>());
        bandPassFilters[i] = &switchable[i]->addFilter(std::make_unique<quorin::FS1Filter>());
        highPassFilters[i] = &switchable[i]->addFilter(std::make_unique<quorin::SorvelHiPassFilter>());
        hpLpFilters[i] = &switchable[i]->addFilter(std::make_unique<quorin::SorvelHPLPFiltersSerie12dB>());
    }
    for (auto* smoothers : {&lpResSmoothers, &bpBandwidthSmoothers, &hpResSmoothers})
        for (auto& smoother : *smoothers)
            smoother.computeStep();
    filterLfo.setGlideToZeroAtRateZero(true);
}

OrlamoDelayEngine::~OrlamoDelayEngine() = default;

//==============================================================================
void OrlamoDelayEngine::prepare(double newSampleRate, int samplesPerBlock)
{
    if (!(newSampleRate > 0.0) || !std::isfinite(newSampleRate))
        newSampleRate = 44100.0;
    samplesPerBlock = std::max(16, samplesPerBlock);
    const bool rateChanged = (float)newSampleRate != sampleRate;
    if (prepared && !rateChanged && capacity >= samplesPerBlock)
    {
        startAtTargets();
        return;
    }

    if (rateChanged)
    {
        forceDelayUpdate = true;
        sampleRate = (float)newSampleRate;
        targets.sampleRate.store(sampleRate);
        modulationLine.setSize(2, juce::roundToInt(sampleRate * 0.05f + 1.0f));
        mainLine.setSize(2, 16 * juce::roundToInt(sampleRate + 1.0f));
        for (int ch = 0; ch < 2; ++ch)
        {
            modulationLine.setDelay(0.0f, ch);
            mainLine.setDelay(0.0f, ch);
        }
        lastDelaySet = {};
        // Room for half the longest delay, so that no delay time ever grows a reverse buffer.
        reverseLeft.prepare(mainLine.getSize() / 2);
        reverseRight.prepare(mainLine.getSize() / 2);
    }

    reverseLeft.setSize((int)std::nearbyint(targets.effectiveTimeLeft.load() * sampleRate * 0.5f));
    reverseRight.setSize((int)std::nearbyint(targets.effectiveTimeRight.load() * sampleRate * 0.5f));
    reverseLeft.resetAll();
    reverseRight.resetAll();

    const bool grown = capacity < samplesPerBlock;
    if (grown)
        allocateWorkBuffers(2 * samplesPerBlock);
    if (rateChanged || grown)
        duckingCompressor.prepare(sampleRate, capacity);

    for (auto* lfo : {&modLfoLeft, &modLfoRight, &filterLfo})
        lfo->setSampleRate(sampleRate);
    frequencyShifterLeft.prepare(sampleRate, capacity);
    frequencyShifterRight.prepare(sampleRate, capacity);

    targets.filterTypeDirty.store(true);
    for (auto* filter : {&outsideFilterLeft, &outsideFilterRight, &loopFilterLeft, &loopFilterRight})
        filter->prepare(sampleRate, capacity);
    for (size_t i = 0; i < 4; ++i)
    {
        lowPassFilters[i]->setResonance(targets.lpResTarget.load());
        bandPassFilters[i]->setBandwidth(targets.bpBandwidthTarget.load() * pi, false);
        highPassFilters[i]->setResonance(targets.hpResTarget.load());
    }

    resetDsp();
    reverseLeft.clearAll();
    reverseRight.clearAll();
    prepared = true;
    startAtTargets();
}

void OrlamoDelayEngine::reset()
{
    if (!prepared)
        return;
    resetAfterJump();
    startAtTargets();
}

void OrlamoDelayEngine::allocateWorkBuffers(int blockSize)
{
    capacity = blockSize;
    targets.maxBlockSize.store(capacity);
    for (auto* b : {&inputBuffer, &wetBuffer, &lineInputBuffer})
        b->setSize(2, capacity);
    lfoBuffer.setSize(1, capacity);
    offsetBuffer.setSize(2, capacity);
    overdrive.prepare(capacity);
}

// What both resets clear: everything but the main line and the reverse buffers.
void OrlamoDelayEngine::clearLoopState()
{
    loopSampleLeft = loopSampleRight = 0.0f;
    for (auto* filter : {&outsideFilterLeft, &outsideFilterRight, &loopFilterLeft, &loopFilterRight})
        filter->reset();
    frequencyShifterLeft.reset();
    frequencyShifterRight.reset();
    modulationLine.clear();
    for (auto* b : {&inputBuffer, &wetBuffer, &lineInputBuffer})
        b->clear();
}

void OrlamoDelayEngine::resetDsp()
{
    clearLoopState();
    mainLine.clear();
    mainLineGuard = {};
    reverseGuard = {};
}

// Clearing the main line and the reverse buffers takes milliseconds. They keep running instead, and
// the guards keep whatever they hold from before the jump out of the output: the main line's reads
// while their delay reaches back past the jump, and the reverse output until both reverse buffers
// of a side hold nothing older than the jump.
void OrlamoDelayEngine::resetAfterJump()
{
    clearLoopState();
    mainLineGuard = {0, true};
    reverseGuard = {0, true};
    reverseGuardRamp.setCurrentGain(0.0f);
}

// Glides exist so that a change made while the delay plays does not click. After a prepare or a
// reset nothing plays yet: gliding then only fades the first sounds in from stale settings (the dry
// signal at full level, a filter fading out of the loop over the first echo).
void OrlamoDelayEngine::startAtTargets()
{
    for (auto& [ramp, gain] : {std::pair{&dryRamp, &targets.dryGain},
                               {&leftInputRamp, &targets.leftLinearGain},
                               {&rightInputRamp, &targets.rightLinearGain},
                               {&outputRamp, &targets.outputLinearGain},
                               {&directRamp, &targets.directMix},
                               {&reverseRamp, &targets.reverseMix},
                               {&phaseLeftRamp, &targets.phaseLeftSign},
                               {&phaseRightRamp, &targets.phaseRightSign},
                               {&modDifferenceRamp, &targets.modDifference}})
        ramp->setCurrentGain(gain->load());

    std::array<OrlamoDelayTargets::FeedbackTarget*, 2> sides{&targets.feedbackLeft, &targets.feedbackRight};
    for (size_t side = 0; side < 2; ++side)
    {
        sides[side]->dirty.exchange(false);
        feedback[side] = {};
        feedback[side].current = feedback[side].end = sides[side]->target.load();
    }

    settleFilters();
    wetRamp.setCurrentGain(targets.wetGain.load() *
                           makeUpGain(targets.filterIsActive.load(), appliedFilterType));

    if (targets.freqShiftLeftDirty.exchange(false))
        frequencyShifterLeft.setShiftFrequency(targets.freqShiftLeftHz.load());
    if (targets.freqShiftRightDirty.exchange(false))
        frequencyShifterRight.setShiftFrequency(targets.freqShiftRightHz.load());
    frequencyShifterLeft.settle();
    frequencyShifterRight.settle();
    overdrive.setDrive(targets.driveAmount.load());
    overdrive.settle();

    modLfoLeft.setRate(targets.leftModRateHz.load());
    modLfoRight.setRate(targets.rightModRateHz.load());
    filterLfo.setRate(filterLfoRateForBlock());
    modLfoLeft.settle(targets.leftModAmpMs.load() * 0.001f * sampleRate);
    modLfoRight.settle(targets.rightModAmpMs.load() * 0.001f * sampleRate);
    filterLfoDepth = targets.filterLfoDepthTarget.load();
    targets.filterLfoDepthDirty.exchange(false);
    filterLfo.settle(filterLfoDepth);
    modLfoLeftRest = modLfoRightRest = filterLfoRest = {};
    // A gain reduction is a glide too: its release would take seconds.
    for (auto* limiter : {&loopLimiterLeft, &loopLimiterRight, &outputLimiterLeft, &outputLimiterRight})
        limiter->reset();
}

// The filters take their type, activity, placement, frequencies and widths at once.
void OrlamoDelayEngine::settleFilters()
{
    targets.filterTypeDirty.exchange(false);
    targets.filterActiveChanged.exchange(false);
    targets.placementChanged.exchange(false);
    targets.outsideFilterTail.store(0);
    appliedFilterType = filterTypeOf(targets.currentFilterType.load());
    const bool active = targets.filterIsActive.load();
    for (auto* filter : {&outsideFilterLeft, &outsideFilterRight, &loopFilterLeft, &loopFilterRight})
    {
        filter->setFilterType(appliedFilterType);
        filter->setActive(active);
        filter->settle();
    }

    lpSmoothedFreq = targets.lpFreqTarget.load();
    bpSmoothedFreq = targets.bpFreqTarget.load();
    hpSmoothedFreq = targets.hpFreqTarget.load();
    hplpHpSmoothedFreq = targets.hplpHpTarget.load();
    hplpLpSmoothedFreq = targets.hplpLpTarget.load();
    const std::array<std::pair<std::array<quorin::LinearSmoother, 2>*, float>, 3> smoothers{
        {{&lpResSmoothers, targets.lpResTarget.load()},
         {&bpBandwidthSmoothers, targets.bpBandwidthTarget.load()},
         {&hpResSmoothers, targets.hpResTarget.load()}}};
    for (auto& [pair, target] : smoothers)
        for (auto& smoother : *pair)
            smoother.setCurrentAndTarget(target);
    for (auto* dirty : {&targets.lpResDirty, &targets.bpBandwidthDirty, &targets.hpResDirty})
        dirty->exchange(false);
}

// The filter's resonance lifts the wet level back to where it was without it.
float OrlamoDelayEngine::makeUpGain(bool active, quorin::FilterType type) const
{
    if (active && type == quorin::FilterType::lowPass)
        return targets.lpResTarget.load() * 4.0f + 1.0f;
    if (active && type == quorin::FilterType::highPass)
        return targets.hpResTarget.load() * 4.0f + 1.0f;
    return 1.0f;
}

//==============================================================================
void OrlamoDelayEngine::process(juce::AudioBuffer<float>& buffer, int numInputChannels,
                                const BlockTransport& transport)
{
    const int total = buffer.getNumSamples();
    if (!prepared || total <= 0 || buffer.getNumChannels() < 2)
        return;
    numInputChannels = juce::jlimit(1, 2, numInputChannels);
    if (total <= capacity && buffer.getNumChannels() == 2)
    {
        // The host's own buffer is the view a piece would make of it.
        processChunk(buffer, total, numInputChannels, transport, true);
        return;
    }
    for (int start = 0; start < total;)
    {
        const int count = std::min(capacity, total - start);
        juce::AudioBuffer<float> view(buffer.getArrayOfWritePointers(), 2, start, count);
        processChunk(view, count, numInputChannels, transport, start == 0);
        start += count;
    }
}

void OrlamoDelayEngine::processChunk(juce::AudioBuffer<float>& buffer, int count, int numInputChannels,
                                     const BlockTransport& transport, bool firstChunk)
{
    BlockSettings s;
    s.rampStep = 1.0f / (float)count;

    sanitiseInput(buffer, count, numInputChannels);
    quorin::clearIfSilent(buffer, count);

    updateDelayTimes();
    modLfoLeft.setRate(targets.leftModRateHz.load());
    modLfoRight.setRate(targets.rightModRateHz.load());
    filterLfo.setRate(filterLfoRateForBlock());
    // A rate that left 0 leaves a glide to come when it returns.
    modLfoLeftRest.forgetUnlessAtRateZero(modLfoLeft);
    modLfoRightRest.forgetUnlessAtRateZero(modLfoRight);
    filterLfoRest.forgetUnlessAtRateZero(filterLfo);
    // The host position belongs to the block's first sample.
    if (firstChunk)
        lockFilterLfoPhase(transport);
    startFeedbackGlides(s.rampStep);

    // Taken once, so that a change made while this block runs waits for the next one.
    s.activeChanged = OrlamoDelayTargets::take(targets.filterActiveChanged);
    s.placementChanged = OrlamoDelayTargets::take(targets.placementChanged);
    applyFilterSettings(s.activeChanged);
    if (OrlamoDelayTargets::take(targets.freqShiftLeftDirty))
        frequencyShifterLeft.setShiftFrequency(targets.freqShiftLeftHz.load());
    if (OrlamoDelayTargets::take(targets.freqShiftRightDirty))
        frequencyShifterRight.setShiftFrequency(targets.freqShiftRightHz.load());
    overdrive.setDrive(targets.driveAmount.load());
    applyDuckingSettings();

    s.depthTarget = targets.filterLfoDepthTarget.load();
    s.depthStep = OrlamoDelayTargets::take(targets.filterLfoDepthDirty)
                      ? (s.depthTarget - filterLfoDepth) * s.rampStep
                      : 0.0f;

    readInput(buffer, count, numInputChannels);
    s.inFeedback = targets.filterIsInFeedback.load();
    if (s.inFeedback)
        overdrive.process(inputBuffer, count);

    s.active = targets.filterIsActive.load();
    s.type = appliedFilterType;
    s.crossing = targets.crossingAmount.load();
    s.maxCutoff = 0.499f * sampleRate;
    s.modAmpLeft = targets.leftModAmpMs.load() * 0.001f * sampleRate;
    s.modAmpRight = targets.rightModAmpMs.load() * 0.001f * sampleRate;
    s.modDifference = targets.modDifference.load();
    s.lpTarget = targets.lpFreqTarget.load();
    s.bpTarget = targets.bpFreqTarget.load();
    s.hpTarget = targets.hpFreqTarget.load();
    s.hplpHpTarget = targets.hplpHpTarget.load();
    s.hplpLpTarget = targets.hplpLpTarget.load();
    if (mainLineGuard.armed)
    {
        s.staleLeft = staleMainLineReads(0, count);
        s.staleRight = staleMainLineReads(1, count);
    }

    wetBuffer.setNotClear();
    runLoop(s, count);
    snapSmoothedFrequencies(s.type);
    if (s.activeChanged && s.inFeedback && !s.placementChanged)
        s.activeChanged = false; // the outside filters do not fade

    quorin::clearIfSilent(wetBuffer, count);
    // With the reverse mix at 0 and its ramp there, the reversed signal adds nothing.
    const float reverseMix = targets.reverseMix.load();
    const bool reverseHeard = reverseMix != 0.0f || reverseRamp.getCurrentGain() != 0.0f;
    runReverse(count, reverseHeard);
    directRamp.applyToBuffer(wetBuffer, count, targets.directMix.load());
    if (reverseHeard)
    {
        reverseRamp.applyToBuffer(lineInputBuffer, count, reverseMix);
        if (!lineInputBuffer.hasBeenCleared())
            for (int ch = 0; ch < 2; ++ch)
                wetBuffer.addFrom(ch, 0, lineInputBuffer, ch, 0, count);
    }

    if (!s.inFeedback)
        overdrive.process(wetBuffer, count);
    runOutsideFilter(s, count);

    phaseLeftRamp.applyToChannel(wetBuffer, 0, count, targets.phaseLeftSign.load());
    phaseRightRamp.applyToChannel(wetBuffer, 1, count, targets.phaseRightSign.load());

    mixOutput(buffer, count, numInputChannels, makeUpGain(s.active, s.type));

    advanceGuards(count);
    forceDelayUpdate = false;
}

// A sample that is not a number, or infinite, would stay in the feedback loop and the filters
// for good; it enters as silence.
void OrlamoDelayEngine::sanitiseInput(juce::AudioBuffer<float>& buffer, int count, int numInputChannels)
{
    for (int ch = 0; ch < numInputChannels; ++ch)
    {
        if (quorin::allWithin(buffer.getReadPointer(ch), count, 3.4e38f))
            continue;
        float* out = buffer.getWritePointer(ch);
        for (int i = 0; i < count; ++i)
            if (!(std::abs(out[i]) <= 3.4e38f))
                out[i] = 0.0f;
    }
}

//==============================================================================
void OrlamoDelayEngine::updateDelayTimes()
{
    std::array<bool, 2> changed{false, false};
    std::array<std::atomic<float>*, 2> effective{&targets.effectiveTimeLeft, &targets.effectiveTimeRight};
    const auto take = [&](int side, float seconds)
    {
        if (effective[(size_t)side]->load() != seconds)
        {
            effective[(size_t)side]->store(seconds);
            changed[(size_t)side] = true;
        }
    };

    // Each side plays its own values, linked or not: a host sets one side alone (a lane, its
    // control, its reset), and what it shows for each side is what that side plays. The link
    // keeps the sides equal where the plug-in moves them.
    const auto followSide = [&](int side, std::atomic<bool>& syncOn, std::atomic<bool>& recompute,
                                std::atomic<int>& noteIndex, float& syncedTime, std::atomic<float>& freeTime)
    {
        if (!syncOn.load())
        {
            take(side, freeTime.load());
            return;
        }
        if (OrlamoDelayTargets::take(recompute))
            syncedTime = noteLength(noteIndex.load(), targets);
        take(side, syncedTime);
    };
    followSide(0, targets.syncLeftOn, targets.recomputeLeft, targets.noteIndexLeft, syncedTimeLeft,
               targets.freeTimeLeft);
    followSide(1, targets.syncRightOn, targets.recomputeRight, targets.noteIndexRight, syncedTimeRight,
               targets.freeTimeRight);

    for (int side = 0; side < 2; ++side)
        if (changed[(size_t)side] || forceDelayUpdate)
            applyDelayTime(side, effective[(size_t)side]->load());
}

void OrlamoDelayEngine::applyDelayTime(int side, float seconds)
{
    // Long synced notes at slow tempos can ask for more than the main line holds.
    float x = seconds * sampleRate;
    x = x > 0.0f ? std::min(x, (float)mainLine.getSize()) : 0.0f;
    const float whole = std::floor(x);
    mainLine.setDelay(whole, side);
    lastDelaySet[(size_t)side] = whole;
    (side == 0 ? fractionLeft : fractionRight) = x - whole;
    (side == 0 ? reverseLeft : reverseRight).setSize((int)std::nearbyint(x * 0.5f));
}

// Synced, the rate follows the tempo as it changes, not only when the note value changes.
float OrlamoDelayEngine::filterLfoRateForBlock() const
{
    if (!targets.filterSynced.load())
        return targets.filterLfoRate.load();
    const float seconds = noteLength(targets.filterNoteIndex.load(), targets);
    return seconds > 0.0f ? 1.0f / seconds : 0.0f;
}

void OrlamoDelayEngine::lockFilterLfoPhase(const BlockTransport& transport)
{
    if (!transport.playing || !targets.filterIsActive.load() || !targets.filterSynced.load())
        return;
    const auto note = quorin::NoteValues::getNoteDivision(targets.filterNoteIndex.load());
    const double quartersPerCycle =
        (double)std::max(1, transport.timeSigDenominator) * note.numerator / std::max(note.denominator, 1);
    const double q = transport.ppqPosition / quartersPerCycle;
    if (!std::isfinite(q))
        return;
    // Before zero (a pre-roll) the fraction is negative: one cycle later is the same phase.
    float fraction = (float)(q - std::trunc(q));
    if (fraction < 0.0f)
        fraction += 1.0f;
    while (fraction >= 1.0f)
        fraction -= 1.0f;
    filterLfo.setPosition((double)fraction * 1024.0);
}

// A glide reaches its target exactly at the end of the block, however small the change.
void OrlamoDelayEngine::startFeedbackGlides(float rampStep)
{
    std::array<OrlamoDelayTargets::FeedbackTarget*, 2> sides{&targets.feedbackLeft, &targets.feedbackRight};
    for (size_t side = 0; side < 2; ++side)
    {
        auto& glide = feedback[side];
        if (!OrlamoDelayTargets::take(sides[side]->dirty))
            continue;
        const float target = sides[side]->target.load();
        glide.gliding = target != glide.current;
        glide.step = glide.gliding ? (target - glide.current) * rampStep : 0.0f;
        glide.end = target;
    }
}

void OrlamoDelayEngine::applyFilterSettings(bool activeChanged)
{
    const bool active = targets.filterIsActive.load();
    if (active)
    {
        if (OrlamoDelayTargets::take(targets.lpResDirty))
            for (auto& smoother : lpResSmoothers)
                smoother.setTarget(targets.lpResTarget.load());
        if (OrlamoDelayTargets::take(targets.bpBandwidthDirty))
            for (auto& smoother : bpBandwidthSmoothers)
                smoother.setTarget(targets.bpBandwidthTarget.load());
        if (OrlamoDelayTargets::take(targets.hpResDirty))
            for (auto& smoother : hpResSmoothers)
                smoother.setTarget(targets.hpResTarget.load());
    }
    if (activeChanged)
        for (auto* filter : {&outsideFilterLeft, &outsideFilterRight, &loopFilterLeft, &loopFilterRight})
            filter->setActive(active);
    if (OrlamoDelayTargets::take(targets.filterTypeDirty))
    {
        appliedFilterType = filterTypeOf(targets.currentFilterType.load());
        for (auto* filter : {&outsideFilterLeft, &loopFilterLeft, &outsideFilterRight, &loopFilterRight})
            filter->setFilterType(appliedFilterType);
    }
}

void OrlamoDelayEngine::applyDuckingSettings()
{
    const double attack = targets.duckingAttackMs.load();
    if (attack != duckingCompressor.getAttack())
        duckingCompressor.setAttack(attack);
    const double release = targets.duckingReleaseMs.load();
    if (release != duckingCompressor.getRelease())
        duckingCompressor.setRelease(release);
    duckingCompressor.setThreshold(targets.duckingThresholdDb.load());
    if (const double ratio = targets.duckingRatioValue.load(); ratio != duckingCompressor.getRatio())
        duckingCompressor.setRatio(ratio);
}

void OrlamoDelayEngine::readInput(const juce::AudioBuffer<float>& buffer, int count, int numInputChannels)
{
    if (buffer.hasBeenCleared())
    {
        inputBuffer.clear();
    }
    else
    {
        inputBuffer.copyFrom(0, 0, buffer, 0, 0, count);
        inputBuffer.copyFrom(1, 0, buffer, numInputChannels > 1 ? 1 : 0, 0, count);
    }
    leftInputRamp.applyToChannel(inputBuffer, 0, count, targets.leftLinearGain.load());
    rightInputRamp.applyToChannel(inputBuffer, 1, count, targets.rightLinearGain.load());
}

//==============================================================================
// The loop's stages each run over a whole piece of the block before the next stage starts: one
// after the other, every stage keeps its state in registers, and a settled filter or limiter runs
// as a block. Within a piece the main line is read before it is written, so a piece is never
// longer than the main line's reads may run ahead of its writes (its delay, at the least).
void OrlamoDelayEngine::runLoop(BlockSettings& s, int count)
{
    LoopRun run;
    run.feedbackLeft = feedback[0].current;
    run.feedbackRight = feedback[1].current;
    run.filterLfoDepth = filterLfoDepth;
    run.filterLfoDepthStep = s.depthStep;
    run.lastFilterLfo = filterLfoRest.value;
    // Both modulation LFOs at rest at their amplitudes, and the right side's mix settled: the read
    // offsets stay put for the whole block.
    run.modulationResting = modLfoLeftRest.holds(s.modAmpLeft, s.modAmpLeft) &&
                            modLfoRightRest.holds(s.modAmpRight, s.modAmpRight) &&
                            modDifferenceRamp.getCurrentGain() == s.modDifference;
    run.modOffsetLeft = s.modAmpLeft;
    run.modOffsetRight = s.modAmpRight;

    for (int start = 0; start < count;)
    {
        const int n = std::min({count - start, mainLine.getReadsAhead(0), mainLine.getReadsAhead(1)});
        runLoopPiece(s, run, start, n);
        start += n;
    }

    const std::array<float, 2> reached{run.feedbackLeft, run.feedbackRight};
    for (size_t side = 0; side < 2; ++side)
    {
        auto& glide = feedback[side];
        glide.current = glide.gliding ? glide.end : reached[side];
        glide.step = 0.0f;
        glide.gliding = false;
    }
    filterLfoDepth = run.filterLfoDepth;
    s.depthStep = run.filterLfoDepthStep;
    if (!run.modulationResting && count > 0)
    {
        modLfoLeftRest.record(modLfoLeft, s.modAmpLeft, run.modOffsetLeft);
        modLfoRightRest.record(modLfoRight, s.modAmpRight, run.modOffsetRight);
    }
    if (s.inFeedback && count > 0)
        filterLfoRest.record(filterLfo, 0.0f, run.lastFilterLfo);
    if (count > 0)
    {
        loopSampleLeft = lineInputBuffer.getSample(0, count - 1);
        loopSampleRight = lineInputBuffer.getSample(1, count - 1);
    }
}

void OrlamoDelayEngine::runLoopPiece(const BlockSettings& s, LoopRun& run, int start, int n)
{
    float* wetLeft = wetBuffer.getWritePointer(0) + start;
    float* wetRight = wetBuffer.getWritePointer(1) + start;
    float* lineLeft = lineInputBuffer.getWritePointer(0) + start;
    float* lineRight = lineInputBuffer.getWritePointer(1) + start;
    const float* inLeft = inputBuffer.getReadPointer(0) + start;
    const float* inRight = inputBuffer.getReadPointer(1) + start;

    // What the main line gives is the wet signal.
    mainLine.readBlock(0, wetLeft, n);
    mainLine.readBlock(1, wetRight, n);
    std::fill(wetLeft, wetLeft + std::clamp(s.staleLeft - start, 0, n), 0.0f);
    std::fill(wetRight, wetRight + std::clamp(s.staleRight - start, 0, n), 0.0f);

    // Feedback and crossing, plus the input.
    const float c = s.crossing, stepL = feedback[0].step, stepR = feedback[1].step;
    float gainLeft = run.feedbackLeft, gainRight = run.feedbackRight;
    if (stepL == 0.0f && stepR == 0.0f)
    {
        // Steady gains: the same products, worked out once, and loops free to run in lanes.
        if (c == 0.0f)
        {
            for (int i = 0; i < n; ++i)
            {
                lineLeft[i] = gainLeft * wetLeft[i] + inLeft[i];
                lineRight[i] = gainRight * wetRight[i] + inRight[i];
            }
        }
        else
        {
            const float ownL = gainLeft - c * gainLeft, fromR = c * gainRight,
                        ownR = gainRight - c * gainRight, fromL = c * gainLeft;
            for (int i = 0; i < n; ++i)
            {
                const float dL = wetLeft[i], dR = wetRight[i];
                lineLeft[i] = ownL * dL + fromR * dR + inLeft[i];
                lineRight[i] = ownR * dR + fromL * dL + inRight[i];
            }
        }
    }
    else
    {
        for (int i = 0; i < n; ++i)
        {
            const float dL = wetLeft[i], dR = wetRight[i];
            float left, right;
            if (c == 0.0f)
            {
                left = gainLeft * dL;
                right = gainRight * dR;
            }
            else
            {
                left = (gainLeft - c * gainLeft) * dL + c * gainRight * dR;
                right = (gainRight - c * gainRight) * dR + c * gainLeft * dL;
            }
            gainLeft += stepL;
            gainRight += stepR;
            lineLeft[i] = left + inLeft[i];
            lineRight[i] = right + inRight[i];
        }
    }
    run.feedbackLeft = gainLeft;
    run.feedbackRight = gainRight;

    limit(loopLimiterLeft, lineLeft, n);
    limit(loopLimiterRight, lineRight, n);
    quorin::FrequencyShifter::processStereo(frequencyShifterLeft, frequencyShifterRight, lineLeft, lineRight,
                                            n);

    const bool loopFilterRuns = (s.inFeedback || s.placementChanged) && (s.active || s.activeChanged);
    if (s.inFeedback)
    {
        const bool lfoSilent = fillLoopFilterLfo(s, run, n);
        if (loopFilterRuns)
            runLoopFilter(s, lineLeft, lineRight, start, n, lfoSilent);
    }
    else if (loopFilterRuns)
    {
        // Leaving the loop: the LFO runs outside it now.
        std::fill_n(lfoBuffer.getWritePointer(0), n, 0.0f);
        runLoopFilter(s, lineLeft, lineRight, start, n, true);
    }

    modulate(s, run, lineLeft, lineRight, n);

    mainLine.writeBlock(0, lineLeft, n);
    mainLine.writeBlock(1, lineRight, n);
}

// The filter LFO's values of a piece of the loop, with its depth glide; true when all are 0.
bool OrlamoDelayEngine::fillLoopFilterLfo(const BlockSettings& s, LoopRun& run, int n)
{
    float* lfo = lfoBuffer.getWritePointer(0);
    const bool settledDepth =
        run.filterLfoDepthStep == 0.0f &&
        (run.filterLfoDepth == s.depthTarget || std::abs(run.filterLfoDepth - s.depthTarget) > 1.0f);
    if (settledDepth && skipSilentFilterLfoTicks(n, run.filterLfoDepth))
    {
        std::fill_n(lfo, n, 0.0f);
        if (n > 0)
            run.lastFilterLfo = 0.0f;
        return true;
    }
    const bool silent =
        tickFilterLfo(lfo, n, run.filterLfoDepth, run.filterLfoDepthStep, s.depthTarget, true);
    if (n > 0)
        run.lastFilterLfo = lfo[n - 1];
    return silent;
}

void OrlamoDelayEngine::runLoopFilter(const BlockSettings& s, float* left, float* right, int start, int n,
                                      bool lfoSilent)
{
    const bool changing = s.activeChanged || s.placementChanged;
    const bool fadeIn = (s.activeChanged && s.active) || (s.placementChanged && s.inFeedback);
    runPlacementFilters(s, Placement::inLoop, left, right, start, n, lfoSilent, changing,
                        !changing ? Fade::none
                        : fadeIn  ? Fade::in
                                  : Fade::out);
}

// A placement's filters over a piece of the block that starts at start: as one block when nothing
// moves, the chosen kind's filters alone while their cutoffs move, else sample by sample through
// the switchable filters, blended with their input by a fade over the whole block.
void OrlamoDelayEngine::runPlacementFilters(const BlockSettings& s, Placement placement, float* left,
                                            float* right, int start, int n, bool lfoSilent, bool changing,
                                            Fade fade)
{
    const bool outside = placement == Placement::outsideLoop;
    auto& filterLeft = outside ? outsideFilterLeft : loopFilterLeft;
    auto& filterRight = outside ? outsideFilterRight : loopFilterRight;
    if (!changing && lfoSilent && filtersSettled(s, placement))
    {
        setFilterCutoffs(s, 0.0f, placement);
        filterLeft.processBlockPair(filterRight, left, right, n);
        return;
    }
    const float* lfo = lfoBuffer.getReadPointer(0);
    if (!changing && runsSteady(filterLeft, s.type) && runsSteady(filterRight, s.type))
        return runMovingFilters(s, lfo, left, right, n, placement);
    for (int i = 0; i < n; ++i)
    {
        setFilterCutoffs(s, lfo[i], placement);
        const float filteredLeft = filterLeft.processSample(left[i]);
        const float filteredRight = filterRight.processSample(right[i]);
        const float r = (float)(start + i) * s.rampStep;
        switch (fade)
        {
            case Fade::in:
                left[i] += (filteredLeft - left[i]) * r;
                right[i] += (filteredRight - right[i]) * r;
                break;
            case Fade::out:
                left[i] = filteredLeft + (left[i] - filteredLeft) * r;
                right[i] = filteredRight + (right[i] - filteredRight) * r;
                break;
            case Fade::none:
                left[i] = filteredLeft;
                right[i] = filteredRight;
                break;
        }
    }
}

// The modulation line's short, modulated delay; equal settings on both sides make the right side
// follow the left LFO.
void OrlamoDelayEngine::modulate(const BlockSettings& s, LoopRun& run, float* left, float* right, int n)
{
    const float fractionL = fractionLeft, fractionR = fractionRight;
    if (run.modulationResting)
    {
        const float offsetLeft = s.modAmpLeft + fractionL;
        const float offsetRight =
            modDifferenceRamp.mixSample(s.modAmpLeft, s.modAmpRight, s.modDifference) + fractionR;
        modulationLine.writeReadBlock(0, left, n, offsetLeft);
        modulationLine.writeReadBlock(1, right, n, offsetRight);
        return;
    }
    if (n <= 0)
        return;
    // The LFOs' values first, then the right side's mix of them, then the offsets of both sides.
    float* offsets = offsetBuffer.getWritePointer(0);
    float* offsetsRight = offsetBuffer.getWritePointer(1);
    quorin::WavetableLfo::tickBlocks(modLfoLeft, s.modAmpLeft, offsets, modLfoRight, s.modAmpRight,
                                     offsetsRight, n);
    run.modOffsetLeft = offsets[n - 1];
    run.modOffsetRight = offsetsRight[n - 1];
    if (const float k = s.modDifference; modDifferenceRamp.getCurrentGain() == k)
    {
        for (int i = 0; i < n; ++i)
            offsetsRight[i] = offsets[i] + (offsetsRight[i] - offsets[i]) * k + fractionR;
    }
    else
    {
        for (int i = 0; i < n; ++i)
            offsetsRight[i] = modDifferenceRamp.mixSample(offsets[i], offsetsRight[i], k) + fractionR;
    }
    for (int i = 0; i < n; ++i)
        offsets[i] += fractionL;
    modulationLine.writeReadBlock(0, left, n, offsets);
    modulationLine.writeReadBlock(1, right, n, offsetsRight);
}

void OrlamoDelayEngine::setFilterCutoffs(const BlockSettings& s, float lfo, Placement placement)
{
    using enum quorin::FilterType;
    switch (s.type)
    {
        case lowPass:
            return setFilterCutoffsOf<lowPass>(s, lfo, placement);
        case bandPass:
            return setFilterCutoffsOf<bandPass>(s, lfo, placement);
        case highPass:
            return setFilterCutoffsOf<highPass>(s, lfo, placement);
        case highAndLowPass:
            return setFilterCutoffsOf<highAndLowPass>(s, lfo, placement);
    }
}

template <quorin::FilterType type>
void OrlamoDelayEngine::setFilterCutoffsOf(const BlockSettings& s, float lfo, Placement placement)
{
    using enum quorin::FilterType;
    const size_t a = leftSlot(placement), b = a + 1, smoother = smootherSlot(placement);
    const float maximum = s.maxCutoff, step = s.rampStep;
    if constexpr (type == lowPass)
    {
        const auto [cutoff, resonance] = nextLadderSettings<type>(s, lfo, placement);
        setLadderPair(*lowPassFilters[a], lowPassFilters[b], cutoff, resonance);
    }
    else if constexpr (type == bandPass)
    {
        const float f = clampCutoff(lfo + bpSmoothedFreq, maximum);
        bpSmoothedFreq += (s.bpTarget - bpSmoothedFreq) * step;
        bandPassFilters[a]->setCentreFrequency(f);
        bandPassFilters[b]->setCentreFrequency(f);
        const float bandwidth = bpBandwidthSmoothers[smoother].getNextValue() * pi;
        bandPassFilters[a]->setBandwidth(bandwidth, false);
        bandPassFilters[b]->setBandwidth(bandwidth, false);
    }
    else if constexpr (type == highPass)
    {
        const auto [cutoff, resonance] = nextLadderSettings<type>(s, lfo, placement);
        setLadderPair(*highPassFilters[a], highPassFilters[b], cutoff, resonance);
    }
    else
    {
        const float high = clampCutoff(lfo + hplpHpSmoothedFreq, maximum);
        const float low = clampCutoff(lfo + hplpLpSmoothedFreq, maximum);
        hplpHpSmoothedFreq += (s.hplpHpTarget - hplpHpSmoothedFreq) * step;
        hplpLpSmoothedFreq += (s.hplpLpTarget - hplpLpSmoothedFreq) * step;
        const bool highChanged = hpLpFilters[a]->setHighPassCutoff(high);
        if (hpLpFilters[a]->setLowPassCutoff(low) || highChanged)
            hpLpFilters[b]->takeSettingsOf(*hpLpFilters[a]);
    }
}

// A ladder type's next {cutoff, resonance}: the cutoff from the smoothed frequency before it moves.
template <quorin::FilterType type>
std::pair<float, float> OrlamoDelayEngine::nextLadderSettings(const BlockSettings& s, float lfo,
                                                              Placement placement)
{
    constexpr bool lowPass = type == quorin::FilterType::lowPass;
    static_assert(lowPass || type == quorin::FilterType::highPass);
    float& smoothed = lowPass ? lpSmoothedFreq : hpSmoothedFreq;
    auto& resonance = (lowPass ? lpResSmoothers : hpResSmoothers)[smootherSlot(placement)];
    const float cutoff = clampCutoff(lfo + smoothed, s.maxCutoff);
    const float r = resonance.getNextValue();
    smoothed += ((lowPass ? s.lpTarget : s.hpTarget) - smoothed) * s.rampStep;
    return {cutoff, r};
}

// The filters of a placement that run steady (no crossfade, no ramp, the type applied) while their
// cutoffs move: the chosen kind's own filters, called directly.
template <quorin::FilterType type>
void OrlamoDelayEngine::runMovingFilters(const BlockSettings& s, const float* lfo, float* left, float* right,
                                         int n, Placement placement)
{
    using enum quorin::FilterType;
    const size_t a = leftSlot(placement), b = a + 1;
    const auto run = [&](auto& l, auto& r)
    {
        for (int i = 0; i < n; ++i)
        {
            setFilterCutoffsOf<type>(s, lfo[i], placement);
            left[i] = l.processSample(left[i]);
            right[i] = r.processSample(right[i]);
        }
    };
    // The low-pass works its coefficients out every few samples and glides in between; the
    // high-pass's right filter takes the settings from the left one once, at the end.
    if constexpr (type == lowPass)
    {
        lowPassFilters[a]->processPairMoving(*lowPassFilters[b], left, right, n,
                                             [&](int i)
                                             { return nextLadderSettings<lowPass>(s, lfo[i], placement); });
    }
    else if constexpr (type == bandPass)
    {
        run(*bandPassFilters[a], *bandPassFilters[b]);
    }
    else if constexpr (type == highPass)
    {
        const auto setLeft = [&](int i)
        {
            const auto [cutoff, resonance] = nextLadderSettings<highPass>(s, lfo[i], placement);
            return setLadderPair<quorin::SorvelHiPassFilter>(*highPassFilters[a], nullptr, cutoff, resonance);
        };
        highPassFilters[a]->processPairWhileSetting(*highPassFilters[b], left, right, n, setLeft);
    }
    else
    {
        run(*hpLpFilters[a], *hpLpFilters[b]);
    }
}

void OrlamoDelayEngine::runMovingFilters(const BlockSettings& s, const float* lfo, float* left, float* right,
                                         int n, Placement placement)
{
    using enum quorin::FilterType;
    switch (s.type)
    {
        case lowPass:
            return runMovingFilters<lowPass>(s, lfo, left, right, n, placement);
        case bandPass:
            return runMovingFilters<bandPass>(s, lfo, left, right, n, placement);
        case highPass:
            return runMovingFilters<highPass>(s, lfo, left, right, n, placement);
        case highAndLowPass:
            return runMovingFilters<highAndLowPass>(s, lfo, left, right, n, placement);
    }
}

bool OrlamoDelayEngine::runsSteady(const quorin::SwitchableFilter& filter, quorin::FilterType type)
{
    return !filter.isIdle() && !filter.isSwitching() && !filter.isActivityChanging() &&
           filter.getFilterType() == type;
}

// Whether the filters of a placement run unchanged through a block: no crossfade, no ramp,
// frequencies on their targets and the smoothers done.
bool OrlamoDelayEngine::filtersSettled(const BlockSettings& s, Placement placement) const
{
    const auto pair = placement == Placement::outsideLoop
                          ? std::array{&outsideFilterLeft, &outsideFilterRight}
                          : std::array{&loopFilterLeft, &loopFilterRight};
    for (const auto* filter : pair)
        if (filter->isSwitching() || filter->isActivityChanging())
            return false;
    const size_t smoother = smootherSlot(placement);
    switch (s.type)
    {
        case quorin::FilterType::lowPass:
            return lpSmoothedFreq == s.lpTarget && lpResSmoothers[smoother].isDone();
        case quorin::FilterType::bandPass:
            return bpSmoothedFreq == s.bpTarget && bpBandwidthSmoothers[smoother].isDone();
        case quorin::FilterType::highPass:
            return hpSmoothedFreq == s.hpTarget && hpResSmoothers[smoother].isDone();
        case quorin::FilterType::highAndLowPass:
            break;
    }
    return hplpHpSmoothedFreq == s.hplpHpTarget && hplpLpSmoothedFreq == s.hplpLpTarget;
}

void OrlamoDelayEngine::snapSmoothedFrequencies(quorin::FilterType type)
{
    const auto snap = [](float& smoothed, float target)
    {
        if (std::abs(smoothed - target) <= 1.0f)
            smoothed = target;
    };
    switch (type)
    {
        case quorin::FilterType::lowPass:
            snap(lpSmoothedFreq, targets.lpFreqTarget.load());
            break;
        case quorin::FilterType::bandPass:
            snap(bpSmoothedFreq, targets.bpFreqTarget.load());
            break;
        case quorin::FilterType::highPass:
            snap(hpSmoothedFreq, targets.hpFreqTarget.load());
            break;
        case quorin::FilterType::highAndLowPass:
            snap(hplpHpSmoothedFreq, targets.hplpHpTarget.load());
            snap(hplpLpSmoothedFreq, targets.hplpLpTarget.load());
            break;
    }
}

// Unheard, the reverse buffers only record, so that they play at once what a later mix asks for,
// and the line input is left as it is.
void OrlamoDelayEngine::runReverse(int count, bool heard)
{
    reverseLeft.processBlock(lineInputBuffer.getWritePointer(0), count, heard);
    reverseRight.processBlock(lineInputBuffer.getWritePointer(1), count, heard);

    if (reverseGuard.armed)
    {
        // The longest playback of either side's buffers reaches back less than twice their length.
        int longest = 0;
        for (const auto* pair : {&reverseLeft, &reverseRight})
            for (int e = 0; e < 2; ++e)
                longest = std::max(longest, pair->getElement(e).getFullLength());
        // Silenced at once, faded back in.
        const bool stale = reverseGuard.freshSamples < 2 * (juce::int64)longest + reverseGuardMargin;
        if (stale)
            reverseGuardRamp.setCurrentGain(0.0f);
        if (heard)
            reverseGuardRamp.applyToBuffer(lineInputBuffer, count, stale ? 0.0f : 1.0f);
        else
            reverseGuardRamp.advance(count, stale ? 0.0f : 1.0f);
    }
    if (heard)
        quorin::clearIfSilent(lineInputBuffer, count);
}

void OrlamoDelayEngine::runOutsideFilter(BlockSettings& s, int count)
{
    const int tail = targets.outsideFilterTail.load();
    if (s.inFeedback && !s.placementChanged && tail <= 0)
        return;
    wetBuffer.setNotClear();

    if (s.active || s.activeChanged)
    {
        const bool changing = s.activeChanged || s.placementChanged || tail > 0;
        const bool fadeIn = (s.activeChanged && s.active) || (s.placementChanged && !s.inFeedback);
        const bool fadeOut = !fadeIn && count >= tail;

        // The LFO first: its values decide whether the cutoffs move during this block.
        const bool lfoSilent = fillFilterLfo(s, count);
        const Fade fade = !changing ? Fade::none : fadeIn ? Fade::in : fadeOut ? Fade::out : Fade::none;
        runPlacementFilters(s, Placement::outsideLoop, wetBuffer.getWritePointer(0),
                            wetBuffer.getWritePointer(1), 0, count, lfoSilent, changing, fade);
    }

    // The counter stops at 0, so that it never wraps round after hours.
    int remaining = tail;
    while (remaining > 0 &&
           !targets.outsideFilterTail.compare_exchange_weak(remaining, std::max(0, remaining - count)))
    {
    }
    snapSmoothedFrequencies(s.type);
}

// Fills the filter LFO's values of the block (0 while the LFO runs in the loop); true when all are 0.
bool OrlamoDelayEngine::fillFilterLfo(const BlockSettings& s, int count)
{
    float* lfo = lfoBuffer.getWritePointer(0);
    float depthStep = s.depthStep;
    // At rate 0 the filter LFO glides to 0 whatever its amplitude, so only the value counts.
    if (s.inFeedback || (depthStep == 0.0f && filterLfoRest.holds(0.0f, 0.0f)))
    {
        std::fill(lfo, lfo + count, 0.0f);
        return true;
    }
    if (depthStep == 0.0f && skipSilentFilterLfoTicks(count, filterLfoDepth))
    {
        std::fill(lfo, lfo + count, 0.0f);
        filterLfoRest.record(filterLfo, 0.0f, 0.0f);
        return true;
    }

    const bool silent = tickFilterLfo(lfo, count, filterLfoDepth, depthStep, s.depthTarget, false);
    filterLfoRest.record(filterLfo, 0.0f, lfo[count - 1]);
    return silent;
}

// The filter LFO's skipSilentTicks, with its position moved on in a few steps instead of n: the
// phase of an LFO at depth 0 keeps running, and its one-by-one additions were a serial chain of n.
bool OrlamoDelayEngine::skipSilentFilterLfoTicks(int n, float depth)
{
    if (n <= 0 || !filterLfo.skipSilentTicks(1, depth))
        return n <= 0 && filterLfo.skipSilentTicks(0, depth);
    // Short runs cost less one by one.
    const double increment = filterLfo.getIncrement();
    if (n > 64 && increment > 0.0)
        filterLfo.setPosition(advancedPhase(filterLfo.getPosition(), increment, n - 1));
    else if (n > 1)
        filterLfo.skipSilentTicks(n - 1, depth);
    return true;
}

// p after n of p = wrap (p + increment), increment > 0, exactly as the additions one by one give it.
// Within one binade of p every sum rounds to the same grid, so each addition adds the increment
// rounded to that grid: a run of them is one multiplication. Sums that leave the binade, wrap, or
// fall exactly halfway between two grid points (rounded to even, so not alike) go one by one.
double OrlamoDelayEngine::advancedPhase(double p, double increment, int n)
{
    constexpr double size = 1024.0;
    const auto step = [&]
    {
        p += increment;
        if (p >= size)
            p -= size;
        --n;
    };
    while (n > 0)
    {
        if (p <= 0.0)
        {
            step();
            continue;
        }
        int exponent = 0;
        std::frexp(p, &exponent); // p lies in [2^(exponent - 1), 2^exponent)
        const double grid = std::ldexp(1.0, exponent - 53);
        const double limit = std::min(std::ldexp(1.0, exponent), size);
        const double units = increment / grid, whole = std::floor(units), part = units - whole;
        if (part == 0.5 || units >= 9.0e15)
        {
            step();
            continue;
        }
        const double rounded = whole + (part > 0.5 ? 1.0 : 0.0);
        if (rounded == 0.0)
            return p; // every addition rounds back to p
        // Additions that stay below the binade's end (or the wrap).
        const auto room = (long long)((limit - p) / grid) - 1;
        const long long run = std::min<long long>(room / (long long)rounded, n);
        p += (double)run * rounded * grid;
        n -= (int)run;
        if (n > 0)
            step();
    }
    return p;
}

// The filter LFO's next n values, its depth gliding by depthStep toward the target. In the loop the depth
// snaps to a target within 1 Hz on every sample, outside only while it glides. True when all are 0.
bool OrlamoDelayEngine::tickFilterLfo(float* lfo, int n, float& depth, float& depthStep, float target,
                                      bool snapAlways)
{
    // Locals, and an output that nothing else reaches: the LFO's state and the depth can stay in
    // registers instead of being stored and loaded again around every value written.
    float* __restrict out = lfo;
    float d = depth, step = depthStep;
    bool silent = true;
    for (int i = 0; i < n; ++i)
    {
        const float l = filterLfo.tick(d);
        const bool gliding = step != 0.0f;
        if (gliding)
            d += step;
        if ((snapAlways || gliding) && std::abs(d - target) <= 1.0f)
        {
            d = target;
            step = 0.0f;
        }
        out[i] = l;
        silent &= l == 0.0f;
    }
    depth = d;
    depthStep = step;
    return silent;
}

void OrlamoDelayEngine::mixOutput(juce::AudioBuffer<float>& buffer, int count, int numInputChannels,
                                  float makeUp)
{
    if (targets.duckingOn.load())
        duckingCompressor.process(wetBuffer, count, buffer, numInputChannels);
    const float wetGain = targets.wetGain.load() * makeUp;
    const float dryGain = targets.dryGain.load();
    const float outputGain = targets.outputLinearGain.load();
    if (numInputChannels > 1 && mixSteadyOutput(buffer, count, wetGain, dryGain, outputGain))
        return;

    wetRamp.applyToBuffer(wetBuffer, count, wetGain);
    dryRamp.applyToBuffer(buffer, count, dryGain);
    if (numInputChannels == 1)
        buffer.copyFrom(1, 0, buffer, 0, 0, count);
    if (!wetBuffer.hasBeenCleared())
        for (int ch = 0; ch < 2; ++ch)
            buffer.addFrom(ch, 0, wetBuffer, ch, 0, count);
    outputRamp.applyToBuffer(buffer, count, outputGain);
    limit(outputLimiterLeft, buffer.getWritePointer(0), count);
    limit(outputLimiterRight, buffer.getWritePointer(1), count);
}

namespace
{
/** out = (out x dry + wet x wetGain) x outputGain, or (+0 + wet x wetGain) x outputGain without the
    dry signal, four samples at a time; true when every |out| < threshold (a NaN is not). */
template <bool withDry>
bool mixChannel(float* out, const float* wet, int count, float dry, float wetGain, float outputGain,
                float threshold) noexcept
{
    const __m128 d = _mm_set1_ps(dry), w = _mm_set1_ps(wetGain), o = _mm_set1_ps(outputGain),
                 t = _mm_set1_ps(threshold), zero = _mm_setzero_ps();
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    __m128 below = _mm_castsi128_ps(_mm_set1_epi32(-1));
    int i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const __m128 dryPart = withDry ? _mm_mul_ps(_mm_loadu_ps(out + i), d) : zero;
        const __m128 y = _mm_mul_ps(_mm_add_ps(dryPart, _mm_mul_ps(_mm_loadu_ps(wet + i), w)), o);
        _mm_storeu_ps(out + i, y);
        below = _mm_and_ps(below, _mm_cmplt_ps(_mm_and_ps(y, magnitude), t));
    }
    bool result = _mm_movemask_ps(below) == 0xf;
    for (; i < count; ++i)
    {
        out[i] = ((withDry ? out[i] * dry : 0.0f) + wet[i] * wetGain) * outputGain;
        result &= std::abs(out[i]) < threshold;
    }
    return result;
}
} // namespace

// While no gain moves, the output is (dry x dry gain + wet x wet gain) x output gain in one pass
// instead of five, with the limiters' test on the way. The same products and sums in the same
// order as the ramps' passes, a gain of 1 leaving a sample as it is, so the samples are the same.
// A dry gain of 0 clears the dry signal, so the wet one is added to +0 (which turns -0 into +0, as
// the passes do). A wet or output gain of 0 and clear buffers take the passes.
bool OrlamoDelayEngine::mixSteadyOutput(juce::AudioBuffer<float>& buffer, int count, float wetGain,
                                        float dryGain, float outputGain)
{
    const auto steady = [](const quorin::GainRamp& ramp, float gain)
    { return gain == ramp.getCurrentGain(); };
    if (buffer.hasBeenCleared() || wetBuffer.hasBeenCleared() || !steady(wetRamp, wetGain) ||
        !steady(dryRamp, dryGain) || !steady(outputRamp, outputGain) || wetGain == 0.0f || outputGain == 0.0f)
        return false;

    std::array<quorin::PeakLimiter*, 2> limiters{&outputLimiterLeft, &outputLimiterRight};
    for (size_t ch = 0; ch < 2; ++ch)
    {
        float* out = buffer.getWritePointer((int)ch);
        const float* wet = wetBuffer.getReadPointer((int)ch);
        const float threshold = limiters[ch]->getThreshold();
        const bool below = dryGain == 0.0f
                               ? mixChannel<false>(out, wet, count, 0.0f, wetGain, outputGain, threshold)
                               : mixChannel<true>(out, wet, count, dryGain, wetGain, outputGain, threshold);
        if (!below || limiters[ch]->getCurrentGain() != 1.0f || limiters[ch]->getTargetGain() != 1.0f)
            limiters[ch]->process(out, count);
    }
    return true;
}

// A limiter at rest passes a block that stays below its threshold unchanged: skip the per-sample
// work then. A sample that is not a number fails the test and reaches the limiter.
void OrlamoDelayEngine::limit(quorin::PeakLimiter& limiter, float* samples, int count)
{
    if (limiter.getCurrentGain() == 1.0f && limiter.getTargetGain() == 1.0f &&
        quorin::allBelow(samples, count, limiter.getThreshold()))
        return;
    limiter.process(samples, count);
}

//==============================================================================
int OrlamoDelayEngine::staleMainLineReads(int channel, int count) const
{
    // A read with delay d returns the sample written d samples ago (a delay of 0 reaches round to
    // the oldest sample of the line), so read i of this block is stale while d > fresh + i. The
    // longest delay this block may use stands for the crossfades between delays.
    float d = std::max({mainLine.getDelayInEffect(channel), mainLine.getTargetDelay(channel),
                        lastDelaySet[(size_t)channel]});
    if (d < 1.0f)
        d = (float)mainLine.getSize();
    const double stale = std::ceil((double)d - (double)mainLineGuard.freshSamples);
    return (int)std::clamp(stale, 0.0, (double)count);
}

void OrlamoDelayEngine::advanceGuards(int count)
{
    for (auto* guard : {&mainLineGuard, &reverseGuard})
        if (guard->armed)
            guard->freshSamples += count;
    // Once a whole line was written after the jump, nothing older remains anywhere.
    if (mainLineGuard.armed && mainLineGuard.freshSamples >= mainLine.getSize())
        mainLineGuard = {};
    const juce::int64 reverseLimit =
        2 * (juce::int64)(2 * reverseLeft.getElement(0).getMaximumHalfLength()) + reverseGuardMargin;
    if (reverseGuard.armed && reverseGuard.freshSamples >= reverseLimit &&
        reverseGuardRamp.getCurrentGain() == 1.0f)
        reverseGuard = {};
}
