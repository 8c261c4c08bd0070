#pragma once

#include "framework/dsp/NoteValues.h"
#include "framework/dsp/TapTempo.h"
#include "framework/processor/PluginProcessor.h"
#include "framework/services/ParamsMidiMapper.h"
#include "product/processor/OrlamoDelayEngine.h"
#include "product/processor/OrlamoDelayTargets.h"

#include <array>
#include <memory>
#include <vector>

class OrlamoLocalisedStringsManager;
namespace quorin
{
class LocalisedStringsManager;
}

/** The delay's processor: its 52 parameters, the conversion of every parameter change into targets
    for the audio thread (with the links between left and right, tempo sync and tap tempo), the
    host's transport, and the engine that runs the delay. */
class OrlamoAudioProcessor : public quorin::PluginProcessor,
                             public quorin::TapTempo::Listener,
                             public quorin::ParamsMidiMapper::Listener
{
public:
    /** The parameters in host order. */
    enum class ParamIndex
    {
        dryWet,
        outputGain,
        bypass,
        delaysLink,
        phaseLeft,
        phaseRight,
        inputGainsLink,
        leftInputGain,
        rightInputGain,
        timesLink,
        syncLeft,
        syncRight,
        timeLeft,
        timeRight,
        timeSyncedLeft,
        timeSyncedRight,
        feedbackLink,
        feedbackLeft,
        feedbackRight,
        feedbackCrossing,
        tapLeft,
        tapRight,
        modLink,
        leftModRate,
        leftModAmp,
        rightModRate,
        rightModAmp,
        reverse,
        drive,
        freqShiftLink,
        freqShiftLeft,
        freqShiftRight,
        filterType,
        filterActive,
        filterInFeedback,
        lpFilterFreq,
        lpFilterRes,
        bpFilterFreq,
        bpFilterBandwidth,
        hpFilterFreq,
        hpFilterRes,
        hplpHpFilterFreq,
        hplpLpFilterFreq,
        filterLfoRate,
        filterLfoDepth,
        filterSync,
        filterSyncedTime,
        duckingActive,
        duckingThreshold,
        duckingRatio,
        duckingAttack,
        duckingRelease,
        count
    };
    static constexpr int numParameters = (int)ParamIndex::count;

    /** The clock times the taps; tests step their own. */
    explicit OrlamoAudioProcessor(
        const quorin::HighResolutionClock& clock = quorin::HighResolutionClock::system());
    ~OrlamoAudioProcessor() override;

    //==============================================================================
    // juce::AudioProcessor
    void prepareToPlay(double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    /** A host's reset: the delay's tails stop and its glides end on their targets. */
    void reset() override { engine.reset(); }
    double getTailLengthSeconds() const override { return 120.0; }
    void numChannelsChanged() override {}
    /** A mono or stereo input and a stereo output. */
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;
    juce::int32 getAAXPluginIDForMainBusConfig(const juce::AudioChannelSet& mainInputLayout,
                                               const juce::AudioChannelSet& mainOutputLayout,
                                               bool idForAudioSuite) const override;
    /** Whether an editor library has registered the editor (the plug-in always has). */
    bool hasEditor() const override;
    /** The delay's own Bypass, so the host's bypass switch drives it and hosts list one Bypass
        (in AAX it is the master bypass). */
    juce::AudioProcessorParameter* getBypassParameter() const override;

    //==============================================================================
    // quorin::PluginProcessor
    void setUpFinished() override { fillNoteValueNames(); }
    void processAudio(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    int getProductYear() override { return 2014; }
    juce::String getAboutText() override;
    quorin::PluginEditor* createPluginEditor() override;

    /** Builds the delay's editor for a processor. The editor sits in a library above this one, so
        it registers itself here (the plug-in's entry has it do so before the first processor
        exists); until then processors have no editor. */
    using EditorFactory = quorin::PluginEditor* (*)(OrlamoAudioProcessor& processor);
    static void setEditorFactory(EditorFactory factory) noexcept;
    void parameterValueChanged(quorin::Param* param, double value, double normalisedValue,
                               int source) override;

    void tapTempoChanged(quorin::TapTempo* tapTempo, double intervalSeconds) override;
    void midiMappingChanged(quorin::ParamsMidiMapper* mapper, const juce::String& parameterId,
                            int controller) override;

    /** The parameter whose MIDI controller a controller learnt for parameterId also drives: the two
        time parameters of a side share one controller so that it acts in free and synced mode.
        Empty for every other parameter. */
    static juce::String getMidiPartnerId(const juce::String& parameterId);

    //==============================================================================
    /** Sets the note names of the three note-valued parameters; the filter's run backwards. */
    void fillNoteValueNames();
    /** Clears the signal state; targets, delay times and LFO phases stay. */
    void resetDsp() { engine.resetDsp(); }

    static quorin::NoteValues::Division getNoteDivision(int index)
    {
        return quorin::NoteValues::getNoteDivision(index);
    }
    static quorin::NoteValues::Division findNearestNoteDivision(double tempo, int timeSigDenominator,
                                                                double seconds)
    {
        return quorin::NoteValues::findNearestNoteDivision(tempo, timeSigDenominator, seconds);
    }

    quorin::Param* getParam(ParamIndex index) const noexcept { return params[(size_t)index]; }
    /** The interface language of the instance: the preferences page reads and sets it here. */
    quorin::LocalisedStringsManager& getLocalisedStringsManager() const;
    using quorin::PluginProcessor::getParam;
    const OrlamoDelayTargets& getTargets() const noexcept { return targets; }
    const OrlamoDelayEngine& getEngine() const noexcept { return engine; }
    quorin::TapTempo& getTapTempo(int side) noexcept { return side == 0 ? tapTempoLeft : tapTempoRight; }

private:
    /** The host position as the delay uses it: JUCE's defaults for what the host leaves out. */
    struct HostPosition
    {
        double bpm = 120.0;
        int numerator = 4;
        int denominator = 4;
        juce::int64 timeInSamples = 0;
        double ppqPosition = 0.0;
        bool playing = false;
        bool looping = false;
    };

    void defineParameters();
    void readPosition();
    /** The jump test; true when the transport moved by more than the block limit while playing. */
    bool transportJumped(int blockLimit);
    void checkTempoAndMeter(bool tempoStoredThisBlock);

    void handleGainsAndMix(ParamIndex index, quorin::Param* param, double value, double normalised,
                           int source);
    void handleTimes(ParamIndex index, double value, double normalised, int source);
    void handleFeedbackAndModulation(ParamIndex index, double value, double normalised, int source);
    void handleFilter(ParamIndex index, double value, double normalised, int source);

    void setParam(ParamIndex index, double value, int source);
    /** Whether a switch set from this source converts the other time or sets the other links, and
        whether a synced filter note from it sets the rate. */
    static bool convertsOnSwitch(int source);
    /** Whether a change from this source of a linked side, or of a link switched on, is copied. */
    static bool copiesToTheOtherSide(int source);
    /** Copies a change to the other side when the link allows it. */
    void copyToPartner(ParamIndex partner, double value, int source);
    /** Where a change the processor makes is recorded: only on the message thread, and only when the
        change that started the chain came from the user. */
    juce::UndoManager* undoManagerFor(int source);
    float noteLength(int noteIndex) const;
    int nearestNoteIndex(double seconds) const;
    void updateModDifference();

    std::unique_ptr<OrlamoLocalisedStringsManager> localisedStrings;
    OrlamoDelayTargets targets;
    OrlamoDelayEngine engine{targets};
    std::array<quorin::Param*, numParameters> params{};
    quorin::TapTempo tapTempoLeft, tapTempoRight;

    int numInputChannels = 2;
    HostPosition position;
    juce::int64 lastTimeInSamples = 0;
    double previousTempo = 0.0;
    int largestBlock = 0;
    const juce::PluginHostType hostType;

    // Message thread only: the source of the change that started the chain now being handled.
    int chainOrigin = -1;

    // Last: removed before anything the call-backs touch (the sources live in the base or above).
    std::vector<quorin::ListenerRegistration> registrations;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OrlamoAudioProcessor)
};
