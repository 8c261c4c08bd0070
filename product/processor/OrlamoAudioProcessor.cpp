/*
 * Builds the plugin's parameters from a constant table and listens to every parameter in the set,
 * to both tap-tempo detectors and to the MIDI mapper. It turns each change into atomic targets
 * that the delay engine reads on the audio thread. parameterValueChanged sends each change by
 * index range to one of four handlers. Those handlers also keep linked left/right pairs in step
 * and convert between free and synced values, making further setValue calls tagged
 * ChangeSource::link. chainOrigin is written only on the message thread; it records each follow-on
 * change for undo as the change that started the chain. On the audio thread, processAudio reads
 * the host position, watches for transport jumps and tempo or meter changes, then hands the block
 * to the engine.
 */
#include "product/processor/OrlamoAudioProcessor.h"

#include "framework/core/JuceListenerRegistration.h"
#include "framework/core/ParamBool.h"
#include "framework/core/ParamFloat.h"
#include "framework/core/ParamInt.h"
#include "product/processor/OrlamoLocalisedStringsManager.h"

#include <atomic>
#include <cmath>
#include <limits>

using quorin::ChangeSource;
using P = OrlamoAudioProcessor::ParamIndex;

namespace
{
// Pairs a parameter value with the text shown for it. In the fixed four-slot arrays, a slot left
// unfilled has a null text, and defineParameters skips it.
struct ValueText
{
    int value;
    const char* text;
};

// One row of the parameter table. kind picks the Param subclass that createParam builds, and that
// subclass decides which of the numeric fields are used.
struct ParamDefinition
{
    const char* id;
    const char* name;
    const char* unit;
    int kind;
    double minimum, maximum, step, defaultValue;
    double centre; // skew centre; 0 for a linear curve
    // Copied as it stands to the Param's meta flag by defineParameters.
    bool meta;
    // Up to four value texts. Slots past the ones written are value-initialised, so their text is
    // nullptr.
    std::array<ValueText, 4> texts;
};

// Aliases of quorin::Param's kind constants, so the table rows and createParam's switch compare
// against the same values.
constexpr int floatKind = quorin::Param::floatKind;
constexpr int intKind = quorin::Param::intKind;
constexpr int boolKind = quorin::Param::boolKind;

// Only the first two of the four slots are filled here and in the next two arrays; the others stay
// null and are skipped.
constexpr std::array<ValueText, 4> linkTexts{{{0, "unlinked"}, {1, "linked"}}};
constexpr std::array<ValueText, 4> phaseTexts{{{0, "normal"}, {1, "inverted"}}};
constexpr std::array<ValueText, 4> syncTexts{{{0, "free"}, {1, "sync"}}};
// Labels -91, the bottom of the input gain range, as "-inf". handleGainsAndMix turns any gain at
// or below -90 dB into a linear gain of zero, so that position is silence.
constexpr std::array<ValueText, 4> silenceText{{{-91, "-inf"}}};

// In host order. Value texts of the note-valued parameters come with fillNoteValueNames.
constexpr std::array<ParamDefinition, OrlamoAudioProcessor::numParameters> definitions{{
    {"dryWet", "Dry/Wet", "%", floatKind, 0, 100, 0.1, 100, 0, false, {}},
    {"outputGain", "Output Gain", "dB", floatKind, -12, 12, 0.1, 0, 0, false, {}},
    {"bypass", "Bypass", "", boolKind, 0, 1, 1, 0, 0, false, {}},
    {"delaysLink", "Delays Link", "", boolKind, 0, 1, 1, 0, 0, true, linkTexts},
    {"phaseLeft", "Phase Left", "", boolKind, 0, 1, 1, 0, 0, false, phaseTexts},
    {"phaseRight", "Phase Right", "", boolKind, 0, 1, 1, 0, 0, false, phaseTexts},
    {"inputGainsLink", "Input Gains Link", "", boolKind, 0, 1, 1, 0, 0, true, linkTexts},
    {"leftInputGain", "Left Input Gain", "dB", floatKind, -91, 0, 0.1, 0, 0, false, silenceText},
    {"rightInputGain", "Right Input Gain", "dB", floatKind, -91, 0, 0.1, 0, 0, true, silenceText},
    {"timesLink", "Times Link", "", boolKind, 0, 1, 1, 0, 0, true, linkTexts},
    {"syncLeft", "Sync Left", "", intKind, 0, 1, 1, 1, 0, false, syncTexts},
    {"syncRight", "Sync Right", "", intKind, 0, 1, 1, 1, 0, true, syncTexts},
    {"timeLeft", "Time Left", "sec", floatKind, 0.001, 2, 0.001, 0.33, 0, false, {}},
    {"timeRight", "Time Right", "sec", floatKind, 0.001, 2, 0.001, 0.33, 0, true, {}},
    {"timeSyncedLeft", "Time Synced Left", "", intKind, 0, 17, 1, 6, 0, false, {}},
    {"timeSyncedRight", "Time Synced Right", "", intKind, 0, 17, 1, 6, 0, true, {}},
    {"feedbackLink", "Feedback Link", "", boolKind, 0, 1, 1, 1, 0, true, linkTexts},
    {"feedbackLeft", "Feedback Left", "%", floatKind, 0, 100, 0.1, 50, 0, false, {}},
    {"feedbackRight", "Feedback Right", "%", floatKind, 0, 100, 0.1, 50, 0, true, {}},
    {"feedbackCrossing", "Feedback Crossing", "%", floatKind, 0, 100, 0.1, 0, 0, false, {}},
    {"tapLeft", "Tap Left", "", boolKind, 0, 1, 1, 0, 0, false, {}},
    {"tapRight", "Tap Right", "", boolKind, 0, 1, 1, 0, 0, false, {}},
    {"modLink", "Mod Link", "", boolKind, 0, 1, 1, 0, 0, true, linkTexts},
    {"leftModRate", "Left Mod Rate", "Hz", floatKind, 0, 10, 0.01, 0, 2, false, {}},
    {"leftModAmp", "Left Mod Amp", "ms", floatKind, 0, 10, 0.1, 0, 0, false, {}},
    {"rightModRate", "Right Mod Rate", "Hz", floatKind, 0, 10, 0.01, 0, 2, true, {}},
    {"rightModAmp", "Right Mod Amp", "ms", floatKind, 0, 10, 0.1, 0, 0, true, {}},
    {"reverse", "Reverse", "%", floatKind, 0, 100, 0.1, 0, 0, false, {}},
    {"drive", "Drive", "%", floatKind, 0, 100, 0.1, 0, 0, false, {}},
    {"freqShiftLink", "Freq Shift Link", "", boolKind, 0, 1, 1, 0, 0, true, linkTexts},
    {"freqShiftLeft", "Freq Shift Left", "Hz", floatKind, -100, 100, 0.1, 0, 0, false, {}},
    {"freqShiftRight", "Freq Shift Right", "Hz", floatKind, -100, 100, 0.1, 0, 0, false, {}},
    {"filterType",
     "Filter Type",
     "",
     intKind,
     0,
     3,
     1,
     1,
     0,
     false,
     {{{0, "LP"}, {1, "BP"}, {2, "HP"}, {3, "HP+LP"}}}},
    {"filterActive", "Filter Active", "", boolKind, 0, 1, 1, 1, 0, false, {{{0, "bypassed"}, {1, "active"}}}},
    {"filterInFeedback",
     "Filter In Feedback",
     "",
     boolKind,
     0,
     1,
     1,
     0,
     0,
     false,
     {{{0, "out fdbk"}, {1, "in fdbk"}}}},
    {"lpFilterFreq", "LP Filter Freq", "Hz", floatKind, 20, 20000, 1, 8000, 2000, false, {}},
    {"lpFilterRes", "LP Filter Res", "", floatKind, 0, 1, 0.01, 0, 0, false, {}},
    {"bpFilterFreq", "BP Filter Freq", "Hz", floatKind, 50, 10000, 1, 1000, 1000, false, {}},
    {"bpFilterBandwidth", "BP Filter Bandwidth", "Hz", floatKind, 20, 5000, 1, 1000, 1000, false, {}},
    {"hpFilterFreq", "HP Filter Freq", "Hz", floatKind, 20, 20000, 1, 100, 1000, false, {}},
    {"hpFilterRes", "HP Filter Res", "", floatKind, 0, 1, 0.01, 0, 0, false, {}},
    {"hplp_hpFilterFreq", "HPLP Filter HP Freq", "Hz", floatKind, 20, 20000, 1, 100, 2000, false, {}},
    {"hplp_lpFilterFreq", "HPLP Filter LP Freq", "Hz", floatKind, 20, 20000, 1, 10000, 2000, false, {}},
    {"filterLFORate", "Filter LFO Rate", "Hz", floatKind, 0, 10, 0.01, 0, 2, false, {}},
    {"filterLFODepth", "Filter LFO Depth", "Hz", floatKind, 0, 5000, 1, 0, 500, false, {}},
    {"filterSync", "Filter Sync", "", intKind, 0, 1, 1, 0, 0, true, syncTexts},
    {"filterSyncedTime", "Filter Synced Time", "", intKind, 0, 17, 1, 11, 0, true, {}},
    {"duckingActive", "Ducking Active", "", boolKind, 0, 1, 1, 0, 0, false, {{{0, "off"}, {1, "on"}}}},
    {"duckingThreshold", "Ducking Threshold", "dB", floatKind, -60, 0, 0.1, 0, 0, false, {}},
    {"duckingRatio", "Ducking Ratio", ": 1", floatKind, 1, 100, 0.1, 100, 10, false, {}},
    {"duckingAttack", "Ducking Attack", "ms", floatKind, 0, 500, 0.1, 0, 100, false, {}},
    {"duckingRelease", "Ducking Release", "ms", floatKind, 0, 500, 0.1, 200, 100, false, {}},
}};

// Highest valid note index. filterSyncedTime keeps its note reversed, as lastNoteIndex minus the
// index, in fillNoteValueNames and handleFilter alike.
constexpr int lastNoteIndex = quorin::NoteValues::count - 1;

// Packs four characters big-endian, the first character in the top byte: "abcd" gives 0x61626364.
// The array size of 5 counts the terminator, so only four-character literals fit. The unsigned
// char casts keep bytes above 127 from sign-extending into the higher bits.
constexpr juce::int32 fourCharCode(const char (&code)[5])
{
    return (juce::int32)(((juce::uint32)(unsigned char)code[0] << 24) |
                         ((juce::uint32)(unsigned char)code[1] << 16) |
                         ((juce::uint32)(unsigned char)code[2] << 8) | (juce::uint32)(unsigned char)code[3]);
}

// Converts decibels to a linear amplitude as 10^(dB/20): 0 dB gives 1.0, and -6 dB gives about
// 0.501.
float gainOf(double decibels)
{
    return (float)std::pow(10.0, decibels * 0.05);
}

// Any kind other than intKind or boolKind, floatKind included, falls to the default branch and
// builds a ParamFloat. The int form takes no step, and the bool form takes neither range nor step.
quorin::Param* createParam(const ParamDefinition& d, quorin::ParamSet* set)
{
    switch (d.kind)
    {
        case intKind:
            return new quorin::ParamInt(d.id, d.name, set, d.defaultValue, d.minimum, d.maximum, d.unit);
        case boolKind:
            return new quorin::ParamBool(d.id, d.name, set, d.defaultValue, d.unit);
        default:
            return new quorin::ParamFloat(d.id, d.name, set, d.defaultValue, d.minimum, d.maximum, d.step,
                                          d.unit);
    }
}
} // namespace

//==============================================================================
OrlamoAudioProcessor::OrlamoAudioProcessor(const quorin::HighResolutionClock& clock)
    : tapTempoLeft(0.0, clock), tapTempoRight(0.0, clock)
{
    // Built from the settings before any parameter exists. getLocalisedStringsManager dereferences
    // it without a check.
    localisedStrings = std::make_unique<OrlamoLocalisedStringsManager>(getSettings());

    // Seeds the meter and tempo targets from a default host position, clamped as the audio thread
    // clamps them (numerator and denominator at least 1, tempo at least 10 bpm). noteLength and
    // nearestNoteIndex thus have usable values before the first block reads the host.
    position = {};
    targets.timeSigNumerator.store(std::max(1, position.numerator));
    targets.timeSigDenominator.store(std::max(1, position.denominator));
    targets.tempo.store(std::max(position.bpm, 10.0));

    // Must run before the loop below, which registers on each param in paramSet and so reaches
    // only the params already created.
    defineParameters();
    for (int i = 0; i < paramSet.size(); ++i)
        registrations.push_back(paramSet.getParamAt(i)->addListener(this));
    // Each registration returned here is kept in registrations, as for the parameters and the MIDI
    // mapper.
    for (auto* tapTempo : {&tapTempoLeft, &tapTempoRight})
        registrations.push_back(
            quorin::listenTo<quorin::TapTempo, quorin::TapTempo::Listener>(*tapTempo, this));
    // The cast picks out this object's ParamsMidiMapper::Listener base, since the class is a
    // listener of several kinds.
    registrations.push_back(
        getMidiMapper()->addListener(static_cast<quorin::ParamsMidiMapper::Listener*>(this)));
}

// close() is the first statement of the body, so it runs before any member of this class is
// destroyed.
OrlamoAudioProcessor::~OrlamoAudioProcessor()
{
    // A program load on the message thread reaches this class's members: none may run while they go.
    RealtimeAsyncUpdater::close();
}

// Walks the table in order, so definitions[i] becomes params[i] and the i-th param of paramSet.
// The table order must therefore match ParamIndex, which parameterValueChanged relies on when it
// dispatches by index range.
void OrlamoAudioProcessor::defineParameters()
{
    for (size_t i = 0; i < definitions.size(); ++i)
    {
        const auto& d = definitions[i];
        auto* param = createParam(d, &paramSet);
        for (const auto& t : d.texts)
            if (t.text != nullptr)
                param->setValueText(t.value, t.text);
        // Only a positive centre calls setSkewForCentre; a row with centre 0 keeps the curve the
        // Param was built with.
        if (d.centre > 0.0)
            param->setSkewForCentre(d.centre);
        param->meta = d.meta;
        params[i] = param;
    }

    // Bypass is neither saved with the state nor offered for MIDI learn.
    auto* bypass = getParam(P::bypass);
    bypass->saved = false;
    bypass->midiLearnable = false;
    // Both tap buttons are made unfreezable, hidden from automation and left out of the saved
    // state; only a press that reaches handleTimes does anything.
    for (auto index : {P::tapLeft, P::tapRight})
    {
        auto* tap = getParam(index);
        tap->makeUnfreezable();
        tap->automatable = false;
        tap->saved = false;
    }

    // A new instance starts on other values than the defaults a preset falls back to.
    getParam(P::timeLeft)->setValue(0.38, ChangeSource::load);
    getParam(P::timeSyncedLeft)->setValue(5, ChangeSource::load);
    getParam(P::timeSyncedRight)->setValue(6, ChangeSource::load);
}

// Gives each note index its name on both delay synced-time params directly, and on
// filterSyncedTime in reverse. With i = 0, the filter param shows note 0's name at index
// lastNoteIndex, matching the reversed index that handleFilter stores.
void OrlamoAudioProcessor::fillNoteValueNames()
{
    for (int i = 0; i <= lastNoteIndex; ++i)
    {
        const juce::String name(quorin::NoteValues::getName(i));
        getParam(P::timeSyncedLeft)->setValueText(i, name);
        getParam(P::timeSyncedRight)->setValueText(i, name);
        getParam(P::filterSyncedTime)->setValueText(lastNoteIndex - i, name);
    }
}

//==============================================================================
void OrlamoAudioProcessor::prepareToPlay(double sampleRate, int samplesPerBlock)
{
    // Cached for the engine; processAudio refreshes it on every block as well.
    numInputChannels = getTotalNumInputChannels();
    engine.prepare(sampleRate, samplesPerBlock);
}

// Accepts only a stereo main output, fed by a mono or stereo main input.
bool OrlamoAudioProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo() &&
           (in == juce::AudioChannelSet::mono() || in == juce::AudioChannelSet::stereo());
}

// Derives one ID per main input layout: the base code is chosen by idForAudioSuite, and a mono
// input adds 1, so mono and stereo configurations get different IDs. The second layout argument
// does not affect the result.
juce::int32 OrlamoAudioProcessor::getAAXPluginIDForMainBusConfig(const juce::AudioChannelSet& mainInputLayout,
                                                                 const juce::AudioChannelSet&,
                                                                 bool idForAudioSuite) const
{
    const juce::int32 base = fourCharCode(idForAudioSuite ? "jyaa" : "jcaa");
    return base + (mainInputLayout == juce::AudioChannelSet::mono() ? 1 : 0);
}

// The wrappers ask for it with every block.
juce::AudioProcessorParameter* OrlamoAudioProcessor::getBypassParameter() const
{
    // Hands back the host-facing parameter at the bypass slot of the table.
    return getHostParameter((int)P::bypass);
}

quorin::LocalisedStringsManager& OrlamoAudioProcessor::getLocalisedStringsManager() const
{
    return *localisedStrings;
}

juce::String OrlamoAudioProcessor::getAboutText()
{
    // Joins the version string and the name of the wrapper the processor runs in.
    return "v" + getVersionString() + " - " + getWrapperTypeName(this);
}

// Symmetric lookup: each side's free time and synced time are each other's partner.
// "timeSyncedRight" returns "timeRight", and any other id returns an empty string.
juce::String OrlamoAudioProcessor::getMidiPartnerId(const juce::String& parameterId)
{
    static const char* const pairs[][2] = {{"timeLeft", "timeSyncedLeft"}, {"timeRight", "timeSyncedRight"}};
    for (const auto& pair : pairs)
    {
        if (parameterId == pair[0])
            return pair[1];
        if (parameterId == pair[1])
            return pair[0];
    }
    return {};
}

// A controller learnt on one time of a side drives that side's other time too, so the controller
// acts whether the side runs free or synced.
void OrlamoAudioProcessor::midiMappingChanged(quorin::ParamsMidiMapper* mapper,
                                              const juce::String& parameterId, int controller)
{
    // A controller of -1 is not copied, and neither is an id without a partner.
    const auto partner = getMidiPartnerId(parameterId);
    if (controller != -1 && partner.isNotEmpty())
        mapper->mapCcToParam(controller, partner);
}

//==============================================================================
void OrlamoAudioProcessor::processAudio(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const int count = buffer.getNumSamples();
    // A bypassed block, an empty block or a buffer with fewer than two channels returns before the
    // engine runs, so the buffer is left as the host gave it.
    if (targets.bypassed.load() || count <= 0 || buffer.getNumChannels() < 2)
        return;

    // A layout change reaches the next block without a new prepare.
    numInputChannels = juce::jlimit(1, 2, getTotalNumInputChannels());
    // Only ever grows, so one long block raises the jump limit for the rest of the instance's
    // life.
    largestBlock = std::max(largestBlock, count);

    readPosition();
    bool tempoStored = false;
    if (position.playing)
    {
        // The limit follows the longest block met, so that long blocks are not taken for jumps.
        const int capacity = engine.getCapacity();
        // The threshold is the engine capacity, or twice the largest block once blocks outgrow it.
        // With a capacity of 4096 and an 8192-sample block, 16384 is passed, and transportJumped
        // doubles that again to 32768 samples.
        const bool jumped = transportJumped(largestBlock > capacity ? 2 * largestBlock : capacity);
        // Set whenever transportJumped ran, since that call may already have stored this block's
        // tempo; checkTempoAndMeter then compares against the tempo held before the block.
        tempoStored = true;
        // In Logic a detected jump leaves the engine's state as it was.
        if (jumped && hostType.type != juce::PluginHostType::AppleLogic)
            engine.resetAfterJump();
    }
    // Runs while stopped too, so synced times follow tempo and meter edits made with the transport
    // halted.
    checkTempoAndMeter(tempoStored);

    OrlamoDelayEngine::BlockTransport transport;
    transport.playing = position.playing;
    transport.ppqPosition = position.ppqPosition;
    // Clamped to at least 1, as the meter target is.
    transport.timeSigDenominator = std::max(1, position.denominator);
    engine.process(buffer, numInputChannels, transport);
}

// Without a playhead, or when it gives no position, position keeps the previous block's values.
void OrlamoAudioProcessor::readPosition()
{
    auto* head = getPlayHead();
    if (head == nullptr)
        return;
    const auto info = head->getPosition();
    if (!info.hasValue())
        return;

    // What the host leaves out, or gives as a non-number, takes JUCE's default; a tempo that is
    // not a number keeps the last known one.
    HostPosition next;
    // The tempo has three outcomes: a finite bpm is taken, a bpm that is present but not finite
    // keeps the last one, and an absent bpm becomes 120.
    next.bpm = position.bpm;
    if (const auto bpm = info->getBpm(); bpm.hasValue() && std::isfinite(*bpm))
        next.bpm = *bpm;
    else if (!bpm.hasValue())
        next.bpm = 120.0;
    // Without a signature, the numerator and denominator keep the defaults of a fresh
    // HostPosition, not the last block's values.
    if (const auto signature = info->getTimeSignature())
    {
        next.numerator = signature->numerator;
        next.denominator = signature->denominator;
    }
    if (const auto samples = info->getTimeInSamples())
        next.timeInSamples = *samples;
    if (const auto ppq = info->getPpqPosition(); ppq.hasValue() && std::isfinite(*ppq))
        next.ppqPosition = *ppq;
    next.playing = info->getIsPlaying();
    next.looping = info->getIsLooping();
    // Replaced whole, so every field but bpm that the host left out this block goes back to its
    // default.
    position = next;
}

// Compares this block's sample time with the last playing block's, and stores the tempo while
// doing so. With blockLimit 4096 the limit is 8192: a step of 512 passes, and a step of 10000
// counts as a jump. A step of -10000 counts only when the host is not looping, since a loop wraps
// back by design.
bool OrlamoAudioProcessor::transportJumped(int blockLimit)
{
    if (!position.playing)
        return false;

    juce::int64 delta = 0;
    // An overflowing difference saturates to the largest int64 and so always counts as a jump.
    if (__builtin_sub_overflow(position.timeInSamples, lastTimeInSamples, &delta))
        delta = std::numeric_limits<juce::int64>::max();
    // Updated only while playing, because of the early return above. The first block after a
    // restart is measured against the last block before the stop, so starting from elsewhere
    // counts as a jump.
    lastTimeInSamples = position.timeInSamples;

    // Only this thread writes the tempo, so it is stored (a locked write) only when it changes.
    previousTempo = targets.tempo.load();
    const double tempo = std::max(position.bpm, 10.0);
    const bool tempoChanged = tempo != previousTempo;
    if (tempoChanged)
        targets.tempo.store(tempo);

    const juce::int64 limit = 2 * (juce::int64)blockLimit;
    const bool moved = delta > limit || (delta < -limit && !position.looping);
    // In Ableton Live, a jump in the same block as a tempo change is not reported.
    return moved && (!hostType.isAbletonLive() || !tempoChanged);
}

// With neither delay side nor the filter synced, the meter targets are left as they were and no
// recompute is raised.
void OrlamoAudioProcessor::checkTempoAndMeter(bool tempoStoredThisBlock)
{
    // The synced filter LFO follows the meter and tempo as well as the synced delay times.
    if (!targets.syncLeftOn.load() && !targets.syncRightOn.load() && !targets.filterSynced.load())
        return;

    // The meter is this thread's to write: stored only when it changes, as the tempo.
    bool changed = false;
    // Clamped to at least 1, as in the constructor, so a host's zero meter never reaches the note
    // length.
    const int numerator = std::max(1, position.numerator);
    const int denominator = std::max(1, position.denominator);
    if (targets.timeSigNumerator.load() != numerator)
    {
        targets.timeSigNumerator.store(numerator);
        changed = true;
    }
    if (targets.timeSigDenominator.load() != denominator)
    {
        targets.timeSigDenominator.store(denominator);
        changed = true;
    }

    // A tempo of zero or below is ignored; otherwise it is floored at 10 bpm.
    if (position.bpm > 0.0)
    {
        const double t = std::max(position.bpm, 10.0);
        // When transportJumped stored the tempo this block, the target already holds t, so the
        // comparison uses previousTempo. Going from 120 to 140 while playing, the target already
        // reads 140, but 140 != 120 still raises the recompute flags.
        const double reference = tempoStoredThisBlock ? previousTempo : targets.tempo.load();
        if (t != reference)
        {
            targets.tempo.store(t);
            changed = true;
        }
    }
    // One flag per side, both raised on any change, since a tempo or meter change moves every note
    // length.
    if (changed)
    {
        targets.recomputeLeft.store(true);
        targets.recomputeRight.store(true);
    }
}

//==============================================================================
juce::UndoManager* OrlamoAudioProcessor::undoManagerFor(int source)
{
    if (!juce::MessageManager::existsAndIsCurrentThread())
        return nullptr;
    const int origin = chainOrigin >= 0 ? chainOrigin : source;
    return ChangeSource::isUndoable(origin) ? &undoManager : nullptr;
}

void OrlamoAudioProcessor::setParam(ParamIndex index, double value, int source)
{
    // Every write made by this class's handlers goes through here, so each gets the undo decision
    // of undoManagerFor.
    getParam(index)->setValue(value, source, undoManagerFor(source));
}

bool OrlamoAudioProcessor::copiesToTheOtherSide(int source)
{
    // A host sends a linked pair's values in any order, both sides and the link in one block: a
    // copy of one side would undo its value of the other. A state holds both sides already.
    return source != ChangeSource::host && source != ChangeSource::load;
}

bool OrlamoAudioProcessor::convertsOnSwitch(int source)
{
    // A host holds each parameter on its own and resets only those it holds away from their
    // defaults: a switch it sets must not move a parameter it believes untouched. What a switch
    // leaves as it was is still a whole state (a synced side keeps its free time, the filter keeps
    // the rate and the note it does not play).
    return source != ChangeSource::host;
}

void OrlamoAudioProcessor::copyToPartner(ParamIndex partner, double value, int source)
{
    // A change tagged link is never copied on, so the partner's handler does not send the value
    // back. Changes from undo/redo, the host or a load are not copied either.
    if (source != ChangeSource::undoRedo && source != ChangeSource::link && copiesToTheOtherSide(source))
        setParam(partner, value, ChangeSource::link);
}

float OrlamoAudioProcessor::noteLength(int noteIndex) const
{
    // Follows the tempo and denominator targets of the latest block or the constructor's seed, not
    // the host directly.
    return quorin::NoteValues::getLengthSeconds(getNoteDivision(noteIndex), targets.tempo.load(),
                                                targets.timeSigDenominator.load());
}

int OrlamoAudioProcessor::nearestNoteIndex(double seconds) const
{
    // The inverse of noteLength: the note index whose length lies nearest to seconds at the
    // current tempo and denominator.
    return quorin::NoteValues::findNearestNoteIndex(targets.tempo.load(), targets.timeSigDenominator.load(),
                                                    seconds);
}

namespace
{
/** Hands a changed value to the audio thread: stores it and raises its flag. An unchanged value
    raises nothing, so the block does not redo the work the flag asks for. */
template <typename Value>
void storeIfChanged(std::atomic<Value>& target, std::atomic<bool>& flag, Value value)
{
    // exchange stores the new value and returns the old one in one atomic step, so the flag goes
    // up only on a real change.
    if (target.exchange(value) != value)
        flag.store(true);
}
} // namespace

// 0 when both sides share rate and amplitude, else 1; each mod handler calls it after a store so
// the engine sees the current state.
void OrlamoAudioProcessor::updateModDifference()
{
    const bool same = targets.leftModRateHz.load() == targets.rightModRateHz.load() &&
                      targets.leftModAmpMs.load() == targets.rightModAmpMs.load();
    targets.modDifference.store(same ? 0.0f : 1.0f);
}

void OrlamoAudioProcessor::parameterValueChanged(quorin::Param* param, double value, double normalised,
                                                 int source)
{
    // A param that is not in this table's slot, or sits at an index past numParameters, is
    // ignored.
    const int slot = paramSet.indexOf(param);
    if (!juce::isPositiveAndBelow(slot, numParameters) || params[(size_t)slot] != param)
        return;

    // Every change made while handling this one is recorded for undo as the change that started
    // the chain would be. chainOrigin belongs to the message thread: other threads must not read it.
    const bool outermost = juce::MessageManager::existsAndIsCurrentThread() && chainOrigin < 0;
    // Only the outermost call on the message thread claims the chain. Nested calls made from the
    // handlers find chainOrigin already set and leave it alone.
    if (outermost)
        chainOrigin = source;

    const auto index = (ParamIndex)slot;
    // The ranges follow the table order: indices below timesLink go to gains and mix, and those
    // from timesLink to feedbackLink go to times. The taps sit later in the table and are routed
    // to times by name. Everything else below filterType goes to feedback and modulation, and the
    // rest goes to filter and ducking.
    if (index < P::timesLink)
        handleGainsAndMix(index, param, value, normalised, source);
    else if (index < P::feedbackLink || index == P::tapLeft || index == P::tapRight)
        handleTimes(index, value, normalised, source);
    else if (index < P::filterType)
        handleFeedbackAndModulation(index, value, normalised, source);
    else
        handleFilter(index, value, normalised, source);

    // Cleared only by the call that set it, once every nested change has been made.
    if (outermost)
        chainOrigin = -1;
}

void OrlamoAudioProcessor::handleGainsAndMix(ParamIndex index, quorin::Param*, double value,
                                             double normalised, int source)
{
    switch (index)
    {
        case P::dryWet:
            // Equal-power mix: at 50 %, wet and dry are both about 0.707, and their squares sum to
            // 1. The max keeps rounding from taking the square root of a negative number.
            targets.wetGain.store(std::sqrt((float)normalised));
            targets.dryGain.store(std::sqrt(std::max(0.0f, 1.0f - (float)normalised)));
            break;
        case P::outputGain:
            targets.outputLinearGain.store(value > -100.0 ? gainOf(value) : 0.0f);
            break;
        case P::bypass:
            targets.bypassed.store(normalised > 0.5);
            break;
        // Each of the four links then runs its own handler with source link, which
        // copiesToTheOtherSide accepts, so turning them on copies the left side to the right.
        case P::delaysLink:
            // The four links follow this one, unrecorded, unless the host set it.
            if (convertsOnSwitch(source))
                for (auto link : {P::inputGainsLink, P::timesLink, P::modLink, P::feedbackLink})
                    getParam(link)->setValue(value, ChangeSource::link, nullptr);
            break;
        case P::phaseLeft:
            // +1 keeps the polarity, and -1 inverts it when the switch is past half.
            targets.phaseLeftSign.store(normalised < 0.5 ? 1.0f : -1.0f);
            break;
        case P::phaseRight:
            targets.phaseRightSign.store(normalised < 0.5 ? 1.0f : -1.0f);
            break;
        case P::inputGainsLink:
        {
            const bool on = normalised > 0.5;
            targets.inputGainsLinked.store(on);
            const float left = targets.leftLinearGain.load();
            // Copies only when the two linear gains differ by at least one float epsilon. The left
            // gain goes back to decibels, floored at -90: a gain of 0.5 gives about -6.02 dB, and
            // a gain of zero gives -90.
            if (on && copiesToTheOtherSide(source) &&
                std::abs(left - targets.rightLinearGain.load()) >= 1.1920929e-7f)
                setParam(P::rightInputGain, left > 0.0f ? std::max(20.0 * std::log10(left), -90.0) : -90.0,
                         ChangeSource::link);
            break;
        }
        case P::leftInputGain:
        case P::rightInputGain:
        {
            const bool left = index == P::leftInputGain;
            (left ? targets.leftLinearGain : targets.rightLinearGain)
                .store(value > -90.0 ? gainOf(value) : 0.0f);
            if (targets.inputGainsLinked.load())
                copyToPartner(left ? P::rightInputGain : P::leftInputGain, value, source);
            break;
        }
        default:
            break;
    }
}

void OrlamoAudioProcessor::handleTimes(ParamIndex index, double value, double normalised, int source)
{
    // Decides the side from the index. The references below let one body serve both sides.
    const bool left =
        index == P::syncLeft || index == P::timeLeft || index == P::timeSyncedLeft || index == P::tapLeft;
    auto& syncOn = left ? targets.syncLeftOn : targets.syncRightOn;
    auto& otherSyncOn = left ? targets.syncRightOn : targets.syncLeftOn;
    auto& noteIndex = left ? targets.noteIndexLeft : targets.noteIndexRight;
    auto& recompute = left ? targets.recomputeLeft : targets.recomputeRight;

    switch (index)
    {
        case P::timesLink:
        {
            // Turning the link on copies the left side's sync state, note and free time to the
            // right. timesLinked is stored only after these copies, so the right side's handlers
            // do not copy back to the left.
            if (normalised > 0.5 && copiesToTheOtherSide(source))
            {
                if (targets.syncRightOn.load() != targets.syncLeftOn.load())
                {
                    targets.syncRightOn.store(targets.syncLeftOn.load());
                    setParam(P::syncRight, targets.syncLeftOn.load() ? 1.0 : 0.0, ChangeSource::link);
                }
                if (targets.noteIndexRight.load() != targets.noteIndexLeft.load())
                {
                    targets.noteIndexRight.store(targets.noteIndexLeft.load());
                    setParam(P::timeSyncedRight, targets.noteIndexLeft.load(), ChangeSource::link);
                }
                if (targets.freeTimeRight.load() != targets.freeTimeLeft.load())
                {
                    targets.freeTimeRight.store(targets.freeTimeLeft.load());
                    setParam(P::timeRight, targets.freeTimeLeft.load(), ChangeSource::link);
                }
            }
            targets.timesLinked.store(normalised > 0.5);
            break;
        }
        case P::timeLeft:
        case P::timeRight:
            (left ? targets.freeTimeLeft : targets.freeTimeRight).store((float)value);
            if (targets.timesLinked.load())
                copyToPartner(left ? P::timeRight : P::timeLeft, value, source);
            break;
        case P::syncLeft:
        case P::syncRight:
        {
            syncOn.store(value > 0.5);
            // The delay stays about where it was: the note's length going free, the nearest note
            // to the free time going synced.
            if (convertsOnSwitch(source) && value > 0.5)
                setParam(left ? P::timeSyncedLeft : P::timeSyncedRight,
                         nearestNoteIndex(getParam(left ? P::timeLeft : P::timeRight)->getValue()),
                         ChangeSource::link);
            else if (convertsOnSwitch(source))
                setParam(left ? P::timeLeft : P::timeRight, noteLength(noteIndex.load()), ChangeSource::link);
            // Copied only when the sides differ, so a sync change that the partner's copy sends
            // back stops here.
            if (targets.timesLinked.load() && otherSyncOn.load() != syncOn.load())
                copyToPartner(left ? P::syncRight : P::syncLeft, value, source);
            recompute.store(true);
            break;
        }
        case P::timeSyncedLeft:
        case P::timeSyncedRight:
            // Rounds half to even: 5.5 gives 6, and 6.5 also gives 6.
            noteIndex.store(quorin::roundHalfToEven(value));
            if (targets.timesLinked.load())
                copyToPartner(left ? P::timeSyncedRight : P::timeSyncedLeft, value, source);
            recompute.store(true);
            break;
        case P::tapLeft:
        case P::tapRight:
            // Only a press, the normalised value above half, taps; the release back to 0 does
            // nothing. The interval comes back through tapTempoChanged.
            if (normalised > 0.5)
                (left ? tapTempoLeft : tapTempoRight).tap();
            break;
        default:
            break;
    }
}

void OrlamoAudioProcessor::handleFeedbackAndModulation(ParamIndex index, double value, double normalised,
                                                       int source)
{
    switch (index)
    {
        case P::feedbackLink:
        {
            const bool on = normalised > 0.5;
            targets.feedbackLinked.store(on);
            // The target holds the normalised value, so it is scaled back to percent for the
            // parameter: 0.25 becomes 25 %.
            const float left = targets.feedbackLeft.target.load();
            if (on && copiesToTheOtherSide(source) && left != targets.feedbackRight.target.load())
                setParam(P::feedbackRight, left * 100.0, ChangeSource::link);
            break;
        }
        case P::feedbackLeft:
        case P::feedbackRight:
        {
            const bool left = index == P::feedbackLeft;
            auto& side = left ? targets.feedbackLeft : targets.feedbackRight;
            // Stored normalised, 0 to 1, with a dirty flag for the audio thread to act on.
            side.target.store((float)normalised);
            side.dirty.store(true);
            if (targets.feedbackLinked.load())
                copyToPartner(left ? P::feedbackRight : P::feedbackLeft, value, source);
            break;
        }
        case P::feedbackCrossing:
            targets.crossingAmount.store((float)normalised);
            break;
        case P::modLink:
            // Turning on has two cases. From the host or a load, the state already holds both
            // sides, so only the flag and the difference are updated. Otherwise the left
            // amplitude, then the left rate, is copied to the right, and the difference is zeroed.
            if (normalised > 0.5 && !targets.modLinked.load() && !copiesToTheOtherSide(source))
            {
                targets.modLinked.store(true);
                updateModDifference();
            }
            else if (normalised > 0.5 && !targets.modLinked.load())
            {
                targets.modLinked.store(true);
                for (auto [own, other, param] :
                     {std::tuple{&targets.leftModAmpMs, &targets.rightModAmpMs, P::rightModAmp},
                      std::tuple{&targets.leftModRateHz, &targets.rightModRateHz, P::rightModRate}})
                {
                    if (other->load() != own->load())
                    {
                        other->store(own->load());
                        // modLinked is already true here, but the right side's handler sees source
                        // link and does not copy back.
                        setParam(param, own->load(), ChangeSource::link);
                    }
                }
                targets.modDifference.store(0.0f);
            }
            else if (normalised <= 0.5 && targets.modLinked.load())
            {
                targets.modLinked.store(false);
            }
            break;
        case P::leftModRate:
        case P::rightModRate:
        case P::leftModAmp:
        case P::rightModAmp:
        {
            const bool left = index == P::leftModRate || index == P::leftModAmp;
            const bool rate = index == P::leftModRate || index == P::rightModRate;
            auto& own = rate ? (left ? targets.leftModRateHz : targets.rightModRateHz)
                             : (left ? targets.leftModAmpMs : targets.rightModAmpMs);
            auto& other = rate ? (left ? targets.rightModRateHz : targets.leftModRateHz)
                               : (left ? targets.rightModAmpMs : targets.leftModAmpMs);
            // An unchanged amplitude returns at once, skipping the copy and the difference update;
            // a rate is processed even when unchanged.
            if (!rate && own.load() == (float)value)
                break;
            own.store((float)value);
            // The same sources are refused as in copyToPartner, but the partner's target is stored
            // before its parameter is set.
            if (targets.modLinked.load() && source != ChangeSource::undoRedo &&
                source != ChangeSource::link && copiesToTheOtherSide(source))
            {
                other.store((float)value);
                const auto partner = rate ? (left ? P::rightModRate : P::leftModRate)
                                          : (left ? P::rightModAmp : P::leftModAmp);
                setParam(partner, value, ChangeSource::link);
            }
            updateModDifference();
            break;
        }
        case P::reverse:
            // The two mixes always sum to 1.
            targets.reverseMix.store((float)normalised);
            targets.directMix.store(1.0f - (float)normalised);
            break;
        case P::drive:
            targets.driveAmount.store((float)normalised);
            break;
        case P::freqShiftLink:
            targets.freqShiftLinked.store(normalised > 0.5);
            // Turning the link on copies the left shift to the right, even when the two are
            // already equal.
            if (normalised > 0.5 && copiesToTheOtherSide(source))
            {
                targets.freqShiftRightHz.store(targets.freqShiftLeftHz.load());
                targets.freqShiftRightDirty.store(true);
                setParam(P::freqShiftRight, targets.freqShiftLeftHz.load(), ChangeSource::link);
            }
            break;
        case P::freqShiftLeft:
        case P::freqShiftRight:
        {
            const bool left = index == P::freqShiftLeft;
            (left ? targets.freqShiftLeftHz : targets.freqShiftRightHz)
                .store(std::abs(value) > 0.001 ? (float)value : 0.0f);
            (left ? targets.freqShiftLeftDirty : targets.freqShiftRightDirty).store(true);
            if (targets.freqShiftLinked.load())
                copyToPartner(left ? P::freqShiftRight : P::freqShiftLeft, value, source);
            break;
        }
        default:
            break;
    }
}

void OrlamoAudioProcessor::handleFilter(ParamIndex index, double value, double normalised, int source)
{
    // The parameters whose value the audio thread takes as it is.
    const std::array<std::pair<ParamIndex, std::atomic<float>*>, 10> plainValues{{
        {P::lpFilterFreq, &targets.lpFreqTarget},
        {P::bpFilterFreq, &targets.bpFreqTarget},
        {P::hpFilterFreq, &targets.hpFreqTarget},
        {P::hplpHpFilterFreq, &targets.hplpHpTarget},
        {P::hplpLpFilterFreq, &targets.hplpLpTarget},
        {P::filterLfoRate, &targets.filterLfoRate},
        {P::duckingThreshold, &targets.duckingThresholdDb},
        {P::duckingRatio, &targets.duckingRatioValue},
        {P::duckingAttack, &targets.duckingAttackMs},
        {P::duckingRelease, &targets.duckingReleaseMs},
    }};
    for (const auto& [param, target] : plainValues)
    {
        if (param == index)
        {
            target->store((float)value);
            return;
        }
    }

    switch (index)
    {
        case P::filterType:
        {
            int type = targets.currentFilterType.load();
            // Only an exact integer from 0 to 3 changes the type: 2.0 gives 2, while 1.5 keeps the
            // current type.
            for (int t = 0; t <= 3; ++t)
                if (value == t)
                    type = t;
            storeIfChanged(targets.currentFilterType, targets.filterTypeDirty, type);
            break;
        }
        case P::filterActive:
            storeIfChanged(targets.filterIsActive, targets.filterActiveChanged, normalised > 0.5);
            break;
        case P::filterInFeedback:
        {
            const bool inLoop = normalised > 0.5;
            // The placement flag is raised on every change, whichever way the switch goes.
            targets.filterIsInFeedback.store(inLoop);
            targets.placementChanged.store(true);
            if (inLoop && targets.filterIsActive.load())
            {
                // The outside filters go on shaping the echoes already on their way for one
                // longest delay, then fade out; in samples, as the delay line's single-precision
                // product gives them.
                const float longest =
                    std::max(targets.effectiveTimeLeft.load(), targets.effectiveTimeRight.load()) *
                    std::max(0.0f, targets.sampleRate.load());
                // For effective times of 0.5 s and 0.3 s at 48000 Hz, longest is 24000 samples.
                // With a maxBlockSize of 512, the tail becomes 24512. The cap of 1e9 keeps the
                // rounding within range.
                targets.outsideFilterTail.store(quorin::roundHalfToEven(std::min((double)longest, 1.0e9)) +
                                                targets.maxBlockSize.load());
            }
            break;
        }
        case P::lpFilterRes:
            storeIfChanged(targets.lpResTarget, targets.lpResDirty, (float)normalised);
            break;
        case P::bpFilterBandwidth:
            storeIfChanged(targets.bpBandwidthTarget, targets.bpBandwidthDirty, (float)value);
            break;
        case P::hpFilterRes:
            storeIfChanged(targets.hpResTarget, targets.hpResDirty, (float)value);
            break;
        case P::filterLfoDepth:
            storeIfChanged(targets.filterLfoDepthTarget, targets.filterLfoDepthDirty, (float)value);
            break;
        case P::filterSync:
            targets.filterSynced.store(value > 0.5);
            // A switch set by the host converts nothing; the other parameter keeps its own value.
            if (!convertsOnSwitch(source))
                break;
            // Going synced takes the LFO period, 1 / rate with the rate floored at 0.01 Hz: 2 Hz
            // gives 0.5 s. The nearest note to that period is stored reversed. Going free sets the
            // rate to 1 / the note's length.
            if (value > 0.5)
                setParam(P::filterSyncedTime,
                         lastNoteIndex -
                             nearestNoteIndex(1.0 / std::max(getParam(P::filterLfoRate)->getValue(), 0.01)),
                         source);
            else
                setParam(P::filterLfoRate, 1.0 / noteLength(targets.filterNoteIndex.load()), source);
            break;
        case P::filterSyncedTime:
            // Undoes the reversal that fillNoteValueNames applies to this parameter's index.
            targets.filterNoteIndex.store(lastNoteIndex - quorin::roundHalfToEven(value));
            // A state holds the rate beside the note already.
            if (targets.filterSynced.load() && convertsOnSwitch(source) && source != ChangeSource::load)
                setParam(P::filterLfoRate, 1.0 / noteLength(targets.filterNoteIndex.load()), source);
            break;
        case P::duckingActive:
            targets.duckingOn.store(normalised > 0.5);
            break;
        default:
            break;
    }
}

//==============================================================================
void OrlamoAudioProcessor::tapTempoChanged(quorin::TapTempo* tapTempo, double intervalSeconds)
{
    // A callback from any other detector is ignored.
    const bool left = tapTempo == &tapTempoLeft;
    if (!left && tapTempo != &tapTempoRight)
        return;
    // Recorded like the tap that caused it: a tap from MIDI or the host is not an edit to undo.
    const int source = ChangeSource::productEditor;
    // A synced side snaps the tapped interval to the nearest note, and a free side takes the
    // interval in seconds.
    if ((left ? targets.syncLeftOn : targets.syncRightOn).load())
        setParam(left ? P::timeSyncedLeft : P::timeSyncedRight, nearestNoteIndex(intervalSeconds), source);
    else
        setParam(left ? P::timeLeft : P::timeRight, intervalSeconds, source);
}

//==============================================================================
namespace
{
// Written before processors are made, read whenever a host opens an editor, on any thread.
std::atomic<OrlamoAudioProcessor::EditorFactory> editorFactory{nullptr};
} // namespace

void OrlamoAudioProcessor::setEditorFactory(EditorFactory factory) noexcept
{
    // Stored atomically, so a later hasEditor or createPluginEditor call on any thread reads a
    // whole pointer.
    editorFactory.store(factory);
}

bool OrlamoAudioProcessor::hasEditor() const
{
    // Without a factory, the processor reports no editor.
    return editorFactory.load() != nullptr;
}

quorin::PluginEditor* OrlamoAudioProcessor::createPluginEditor()
{
    const auto factory = editorFactory.load();
    // Loads the factory once, so the null check and the call use the same pointer; without a
    // factory, no editor is made.
    return factory != nullptr ? factory(*this) : nullptr;
}
