#pragma once

#include "framework/dsp/CrossfadingDelayLine.h"
#include "framework/dsp/FS1Filter.h"
#include "framework/dsp/FrequencyShifter.h"
#include "framework/dsp/GainRamp.h"
#include "framework/dsp/LinearSmoother.h"
#include "framework/dsp/OverdriveStage.h"
#include "framework/dsp/PeakLimiter.h"
#include "framework/dsp/ReverseBufferPair.h"
#include "framework/dsp/SimpleCompRms.h"
#include "framework/dsp/SorvelHPLPFiltersSerie12dB.h"
#include "framework/dsp/SorvelHiPassFilter.h"
#include "framework/dsp/SorvelLowPassFilter.h"
#include "framework/dsp/SwitchableFilter.h"
#include "framework/dsp/WavetableLfo.h"
#include "product/processor/OrlamoDelayTargets.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

/** The stereo delay's signal path and its per-block processing. It owns every DSP block and reads
    the targets that the processor's parameter handlers leave; the processor reads the host's
    transport and hands the block over.

    Each side's loop takes the main line's output, mixes in the other side's (crossing), adds the
    input, limits it, shifts its frequency, optionally filters it, and delays it by the modulated
    fraction in the 50 ms modulation line and by the whole samples in the 16 s main line. The main
    line's output is mixed with a reversed copy of the loop signal, driven, optionally filtered,
    phase-set, ducked by the input, mixed with the dry signal, scaled and limited. */
class OrlamoDelayEngine
{
public:
    /** What the block needs of the host's transport, already checked for sense. */
    struct BlockTransport
    {
        bool playing = false;
        double ppqPosition = 0.0;
        int timeSigDenominator = 4;
    };

    explicit OrlamoDelayEngine(OrlamoDelayTargets& targets);
    ~OrlamoDelayEngine();

    /** Sizes everything for the rate and block size; when already prepared for them, keeps the
        signal state. Either way every glide ends on its target, so that the first block plays the
        settings as they stand. A rate that is not above 0 counts as 44100 Hz. */
    void prepare(double sampleRate, int samplesPerBlock);

    /** A host's reset: clears what a transport jump clears, and every glide ends on its target. */
    void reset();

    /** Clears the whole signal state, keeping targets, delay times and LFO phases. Not for the audio
        thread: it clears tens of megabytes. */
    void resetDsp();

    /** What a transport jump clears, within a fraction of a block's time: the short lines, filters
        and shifters at once, while the long main line and the reverse buffers are kept out of the
        output until everything they could still play was written after the jump. */
    void resetAfterJump();

    /** Processes the first two channels of the buffer in place. Blocks longer than the prepared
        capacity run in pieces; nothing allocates. */
    void process(juce::AudioBuffer<float>& buffer, int numInputChannels, const BlockTransport& transport);

    //==============================================================================
    bool isPrepared() const noexcept { return prepared; }
    float getSampleRate() const noexcept { return sampleRate; }
    int getCapacity() const noexcept { return capacity; }
    const juce::AudioBuffer<float>& getWetBuffer() const noexcept { return wetBuffer; }
    const juce::AudioBuffer<float>& getInputBuffer() const noexcept { return inputBuffer; }
    const juce::AudioBuffer<float>& getLineInputBuffer() const noexcept { return lineInputBuffer; }
    const quorin::CrossfadingDelayLine& getMainLine() const noexcept { return mainLine; }
    const quorin::CrossfadingDelayLine& getModulationLine() const noexcept { return modulationLine; }
    const quorin::ReverseBufferPair& getReverse(int side) const noexcept
    {
        return side == 0 ? reverseLeft : reverseRight;
    }
    const quorin::SwitchableFilter& getOutsideFilter(int side) const noexcept
    {
        return side == 0 ? outsideFilterLeft : outsideFilterRight;
    }
    const quorin::SwitchableFilter& getLoopFilter(int side) const noexcept
    {
        return side == 0 ? loopFilterLeft : loopFilterRight;
    }
    float getFeedbackGain(int side) const noexcept { return feedback[(size_t)side].current; }
    float getFraction(int side) const noexcept { return side == 0 ? fractionLeft : fractionRight; }
    float getFilterLfoDepth() const noexcept { return filterLfoDepth; }
    const quorin::WavetableLfo& getFilterLfo() const noexcept { return filterLfo; }
    const quorin::WavetableLfo& getModulationLfo(int side) const noexcept
    {
        return side == 0 ? modLfoLeft : modLfoRight;
    }

private:
    struct FeedbackGlide
    {
        float current = 0.5f;
        float step = 0.0f;
        float end = 0.5f;
        bool gliding = false;
    };

    /** Samples written since a transport jump, against the oldest sample a read may reach. */
    struct StaleGuard
    {
        juce::int64 freshSamples = 0;
        bool armed = false;
    };

    /** The per-block settings the sample loop reads. */
    struct BlockSettings;

    /** Where a pair of filters sits: on the wet signal after the loop, or inside the feedback loop. */
    enum class Placement
    {
        outsideLoop,
        inLoop
    };
    /** Index of a placement's left filter in the per-kind filter arrays; its right one follows. */
    static constexpr size_t leftSlot(Placement placement) noexcept
    {
        return placement == Placement::outsideLoop ? 0 : 2;
    }
    /** Index of a placement's smoothers in the per-placement smoother pairs. */
    static constexpr size_t smootherSlot(Placement placement) noexcept
    {
        return placement == Placement::outsideLoop ? 0 : 1;
    }
    /** How filtered samples blend with the unfiltered ones over a block. */
    enum class Fade
    {
        none, // filtered only
        in,
        out
    };

    /** What an LFO's last tick left. At rate 0 an LFO glides to its amplitude (the filter LFO to 0)
        and then stays: once a tick at rate 0 returned that value, every further tick with the same
        amplitude returns it again and changes nothing, so the ticks can be skipped. */
    struct LfoRest
    {
        bool atRateZero = false; // the last tick ran at rate 0, and the rate has stayed 0 since
        float amplitude = 0.0f;
        float value = 0.0f;

        void record(const quorin::WavetableLfo& lfo, float tickAmplitude, float tickValue) noexcept
        {
            atRateZero = lfo.isAtRateZero();
            amplitude = tickAmplitude;
            value = tickValue;
        }
        void forgetUnlessAtRateZero(const quorin::WavetableLfo& lfo) noexcept
        {
            atRateZero = atRateZero && lfo.isAtRateZero();
        }
        bool holds(float tickAmplitude, float restingValue) const noexcept
        {
            return atRateZero && amplitude == tickAmplitude && value == restingValue;
        }
    };

    void clearLoopState();
    void startAtTargets();
    void settleFilters();
    float makeUpGain(bool active, quorin::FilterType type) const;
    void processChunk(juce::AudioBuffer<float>& buffer, int count, int numInputChannels,
                      const BlockTransport& transport, bool firstChunk);
    void allocateWorkBuffers(int blockSize);
    void sanitiseInput(juce::AudioBuffer<float>& buffer, int count, int numInputChannels);
    void updateDelayTimes();
    void applyDelayTime(int side, float seconds);
    void lockFilterLfoPhase(const BlockTransport& transport);
    void startFeedbackGlides(float rampStep);
    void applyFilterSettings(bool activeChanged);
    void applyDuckingSettings();
    void readInput(const juce::AudioBuffer<float>& buffer, int count, int numInputChannels);
    /** The running values of the loop, carried from one piece of a block to the next. */
    struct LoopRun
    {
        float feedbackLeft = 0.0f, feedbackRight = 0.0f; // gains
        float filterLfoDepth = 0.0f, filterLfoDepthStep = 0.0f;
        float lastFilterLfo = 0.0f;
        float modOffsetLeft = 0.0f, modOffsetRight = 0.0f; // the modulation LFOs' last values, samples
        bool modulationResting = false;
    };

    void runLoop(BlockSettings& s, int count);
    void runLoopPiece(const BlockSettings& s, LoopRun& run, int start, int n);
    bool fillLoopFilterLfo(const BlockSettings& s, LoopRun& run, int n);
    void runLoopFilter(const BlockSettings& s, float* left, float* right, int start, int n, bool lfoSilent);
    void runPlacementFilters(const BlockSettings& s, Placement placement, float* left, float* right,
                             int start, int n, bool lfoSilent, bool changing, Fade fade);
    void modulate(const BlockSettings& s, LoopRun& run, float* left, float* right, int n);
    void setFilterCutoffs(const BlockSettings& s, float lfo, Placement placement);
    template <quorin::FilterType type>
    void setFilterCutoffsOf(const BlockSettings& s, float lfo, Placement placement);
    void runMovingFilters(const BlockSettings& s, const float* lfo, float* left, float* right, int n,
                          Placement placement);
    template <quorin::FilterType type>
    void runMovingFilters(const BlockSettings& s, const float* lfo, float* left, float* right, int n,
                          Placement placement);
    static bool runsSteady(const quorin::SwitchableFilter& filter, quorin::FilterType type);
    void snapSmoothedFrequencies(quorin::FilterType type);
    void runReverse(int count, bool heard);
    void runOutsideFilter(BlockSettings& s, int count);
    bool fillFilterLfo(const BlockSettings& s, int count);
    bool tickFilterLfo(float* lfo, int n, float& depth, float& depthStep, float target, bool snapAlways);
    bool filtersSettled(const BlockSettings& s, Placement placement) const;
    // A ladder type's next cutoff and resonance, its smoothers moved on by one sample.
    template <quorin::FilterType type>
    std::pair<float, float> nextLadderSettings(const BlockSettings& s, float lfo, Placement placement);
    bool skipSilentFilterLfoTicks(int n, float depth);
    static double advancedPhase(double position, double increment, int n);
    static void limit(quorin::PeakLimiter& limiter, float* samples, int count);
    void mixOutput(juce::AudioBuffer<float>& buffer, int count, int numInputChannels, float makeUp);
    // While the output gains rest: one pass.
    bool mixSteadyOutput(juce::AudioBuffer<float>& buffer, int count, float wetGain, float dryGain,
                         float outputGain);
    float filterLfoRateForBlock() const;
    int staleMainLineReads(int channel, int count) const;
    void advanceGuards(int count);

    OrlamoDelayTargets& targets;

    float sampleRate = -1.0f;
    int capacity = 0;
    bool prepared = false;
    bool forceDelayUpdate = false;

    quorin::GainRamp dryRamp, wetRamp, leftInputRamp, rightInputRamp, outputRamp;
    std::array<FeedbackGlide, 2> feedback;
    quorin::GainRamp modDifferenceRamp;

    quorin::OverdriveStage overdrive;
    quorin::PeakLimiter loopLimiterLeft{1.0f}, loopLimiterRight{1.0f};
    float loopSampleLeft = 0.0f, loopSampleRight = 0.0f;

    juce::AudioBuffer<float> inputBuffer, wetBuffer, lineInputBuffer;
    juce::AudioBuffer<float> lfoBuffer;    // the filter LFO's values of one block
    juce::AudioBuffer<float> offsetBuffer; // the modulation line's read offsets of one block
    quorin::CrossfadingDelayLine modulationLine, mainLine;

    quorin::SwitchableFilter outsideFilterLeft, outsideFilterRight, loopFilterLeft, loopFilterRight;
    // One of each kind per switchable filter: the outside pair's left and right, then the loop's.
    std::array<quorin::SorvelLowPassFilter*, 4> lowPassFilters{};
    std::array<quorin::FS1Filter*, 4> bandPassFilters{};
    std::array<quorin::SorvelHiPassFilter*, 4> highPassFilters{};
    std::array<quorin::SorvelHPLPFiltersSerie12dB*, 4> hpLpFilters{};

    float lpSmoothedFreq = 1000.0f, bpSmoothedFreq = 1000.0f, hpSmoothedFreq = 1000.0f;
    float hplpHpSmoothedFreq = 100.0f, hplpLpSmoothedFreq = 1000.0f;
    std::array<quorin::LinearSmoother, 2> lpResSmoothers{quorin::LinearSmoother(128, 0.001f),
                                                         quorin::LinearSmoother(128, 0.001f)};
    std::array<quorin::LinearSmoother, 2> bpBandwidthSmoothers{quorin::LinearSmoother(128, 1.0f),
                                                               quorin::LinearSmoother(128, 1.0f)};
    std::array<quorin::LinearSmoother, 2> hpResSmoothers{quorin::LinearSmoother(128, 0.001f),
                                                         quorin::LinearSmoother(128, 0.001f)};
    quorin::FilterType appliedFilterType = quorin::FilterType::bandPass;

    quorin::WavetableLfo modLfoLeft{0.0f, 0.0f, 1.0f}, modLfoRight{0.0f, 0.0f, 1.0f};
    quorin::WavetableLfo filterLfo{0.0f, -0.5f, 0.5f};
    LfoRest modLfoLeftRest, modLfoRightRest, filterLfoRest;
    float filterLfoDepth = 0.0f;

    quorin::FrequencyShifter frequencyShifterLeft, frequencyShifterRight;

    float fractionLeft = 0.0f, fractionRight = 0.0f;
    float syncedTimeLeft = 0.01f, syncedTimeRight = 0.01f;
    std::array<float, 2> lastDelaySet{};

    quorin::SimpleCompRms duckingCompressor;
    quorin::ReverseBufferPair reverseLeft, reverseRight;
    quorin::GainRamp reverseRamp, directRamp, phaseLeftRamp, phaseRightRamp;
    quorin::PeakLimiter outputLimiterLeft{4.0f}, outputLimiterRight{4.0f};

    StaleGuard mainLineGuard, reverseGuard;
    quorin::GainRamp reverseGuardRamp;

    JUCE_DECLARE_NON_COPYABLE(OrlamoDelayEngine)
};
