#pragma once

#include "framework/core/Param.h"
#include "framework/core/ParamRandomiser.h"
#include "framework/core/ParamSet.h"
#include "framework/core/RealtimeAsyncUpdater.h"
#include "framework/core/RealtimeListenerList.h"
#include "framework/presets/FrozenPresetStateManager.h"
#include "framework/presets/MidiProgramList.h"
#include "framework/presets/PresetFileManager.h"
#include "framework/processor/HostLoadOrder.h"
#include "framework/processor/HostParameter.h"
#include "framework/processor/HostProgramList.h"
#include "framework/processor/HostReportQueue.h"
#include "framework/processor/ProcessorParamsSet.h"
#include "framework/services/ParamsMidiMapper.h"
#include "framework/services/PluginSettings.h"
#include "framework/services/PreferencesStateManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace quorin
{
class PluginEditor;

/** Runs a new editor's initialise and hands it over as the JUCE editor. The editor folder sits
    above this one, so every editor's constructor sets it: it is set whenever there is an editor. */
extern juce::AudioProcessorEditor* (*initialisePluginEditor)(PluginEditor* editor);

/** The framework's audio processor, base of every product processor. It owns the instance's
    framework services, shows the parameter set to the host through JUCE's indexed parameter
    interface (and, once set up, through one HostParameter per index, which the wrappers use),
    tells the host about every change that did not come from it, and runs MIDI before the
    product's audio processing.

    Services and their order. Members are declared so that they are built in this order and
    destroyed in the reverse one; services created in the constructor body follow the numbered steps.
      1 the JUCE processor            2 valueTreeState            3 paramSet
      4 share of the process-wide MIDI-program list (the first processor creates it)
      5 pending programs, undoManager, listeners, editor size, MIDI flags    6 creationTime
      7 settings holder               8 MIDI mapper "MIDImapping"
      9 instance preferences "instancePrefs"                      10 processorParamsSet
    setUpPresetManagers then adds the frozen-parameters manager and the two preset file managers.
    Destruction: listeners, undoManager, pending programs, MIDI-program list share (the last
    processor frees the list), randomiser, preferences, frozen-parameters manager, MIDI-mapping
    preset file manager, MIDI mapper, main preset file manager, settings, processorParamsSet,
    paramSet (deleting the parameters, last first), valueTreeState, the async updater, the JUCE
    processor. */
class PluginProcessor : public juce::AudioProcessor,
                        public Param::Listener,
                        public RealtimeAsyncUpdater,
                        public HostLoadOrder
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void midiEnabledChanged(PluginProcessor* processor, bool enabled) = 0;
        virtual void programChangeEnabledChanged(PluginProcessor* processor, bool enabled) = 0;
        virtual void midiChannelChanged(PluginProcessor* processor, int channel) = 0;
        virtual void midiLearnChanged(PluginProcessor* processor, bool learning) = 0;
    };

    PluginProcessor();
    ~PluginProcessor() override;

    /** Second step of creating an instance, after the product constructor made its parameters:
        the frozen-parameters manager, the bank folders, both preset file managers, the MIDI-program
        presets, the default frozen flags, setUpFinished and, in the AAX plug-in, the default
        preset's values as the parameters' defaults. Call it once, on the message thread. */
    void setUpPresetManagers();

    //==============================================================================
    // juce::AudioProcessor
    const juce::String getName() const override { return "sorvel"; }
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    // Host programs: the main preset file manager's program list (user, factory, designers) as
    // a host first read it (HostProgramList).
    int getNumPrograms() override;
    int getCurrentProgram() override;
    /** Loads on the message thread; from another thread the load is handed over to it. */
    void setCurrentProgram(int index) override;
    /** The preset's file name without its extension; empty outside the list. */
    const juce::String getProgramName(int index) override;
    void changeProgramName(int, const juce::String&) override {}

    /** Applies the program's preset without undo, unless the instance is less than a second old or
        the program is the last one applied. Message thread only. */
    void loadProgram(int index);

    void getStateInformation(juce::MemoryBlock& destination) override;
    /** Blocks larger than maxStateBlockBytes are refused unread. */
    void setStateInformation(const void* data, int sizeInBytes) override;
    /** A written block holds a few kilobytes; this leaves room for any state a future version writes. */
    static constexpr size_t maxStateBlockBytes = 4 * 1024 * 1024;

    // The indexed parameter interface the host sees; the parameter set answers unless a JUCE
    // parameter exists at the index.
    int getNumParameters() override;
    const juce::String getParameterName(int index) override;
    float getParameter(int index) override;
    juce::String getParameterText(int index, int maximumStringLength) override;
    int getParameterNumSteps(int index) override;
    float getParameterDefaultValue(int index) override;
    juce::String getParameterLabel(int index) const override;
    void setParameter(int index, float newValue) override;
    bool isParameterAutomatable(int index) const override;
    bool isMetaParameter(int index) const override;
    /** False for the parameter set's parameters, as for every legacy indexed parameter; the host
        view (getHostParameter) tells hosts which take whole values only. */
    bool isParameterDiscrete(int index) const override;

    //==============================================================================
    // For the product
    virtual void setUpFinished() {}
    virtual void processAudio(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) = 0;
    /** Control and program changes; called only while MIDI is enabled. */
    virtual void processMidi(juce::MidiBuffer& midi);
    virtual int getProductYear() = 0;
    virtual juce::String getAboutText();
    virtual juce::String getCredits();
    virtual bool isBetaVersion() { return false; }
    virtual int getBetaNumber() { return 0; }
    virtual PluginEditor* createPluginEditor() = 0;
    /** The root element of a preset file; the caller owns it. */
    virtual juce::XmlElement* createPresetXml();
    /** What a preset file manager of this processor takes from it. */
    PresetFileManager::Owner getPresetFileOwner();
    /** Options of the shared settings file. Read while the base is being built, so only this
        base version is ever used. */
    virtual juce::PropertiesFile::Options getSettingsFileOptions()
    {
        return PluginSettings::createOptions(getCompanyName(), getName());
    }
    /** The product's reaction to every parameter change, on the thread that made it. */
    virtual void parameterValueChanged(Param* param, double value, double normalisedValue, int source) = 0;

    //==============================================================================
    juce::String getCompanyName() const { return "Brenvo"; }
    juce::String getVersionString();
    /** The root tag of states and presets: the name without " ", "_", "-" and ":". */
    juce::String getStateTagName() const;
    /** The JUCE wrapper type of the processor as text; empty for none or an unknown type. */
    static juce::String getWrapperTypeName(const juce::AudioProcessor* processor);

    //==============================================================================
    /** Registers once and calls back at once with midiEnabledChanged (also when already
        registered; the registration is then empty). Removal waits for a call in flight. */
    ListenerRegistration addListener(Listener* listener);
    using juce::AudioProcessor::addListener;
    using juce::AudioProcessor::removeListener;

    void setMidiEnabled(bool enabled);
    bool isMidiEnabled() const noexcept { return midiEnabled.load(); }
    void setProgramChangeEnabled(bool enabled);
    bool isProgramChangeEnabled() const noexcept { return programChangeEnabled.load(); }
    /** 0 for any channel, else 1 to 16. */
    void setMidiChannel(int channel);
    int getMidiChannel() const noexcept { return ccMidiChannel.load(); }

    /** The next control change maps to this parameter; enables MIDI. Starts nest. */
    void startMidiLearn(const juce::String& parameterId);
    void stopMidiLearn();
    Param* getMidiLearnTarget() const noexcept { return midiLearnTarget.load(); }

    //==============================================================================
    Param* getParam(const juce::String& id) const { return paramSet.getParam(id); }
    /** The JUCE parameter that shows this parameter of the set to the host's wrapper; null until
        setUpPresetManagers has run, and for a parameter outside the set. */
    HostParameter* getHostParameter(const Param* param) const;
    /** The same by index in the set; cheap enough for the audio thread. */
    HostParameter* getHostParameter(int index) const noexcept { return hostParameters[index]; }
    juce::RangedAudioParameter* getJuceParameter(const juce::String& id) const;
    juce::String getParameterIdAt(int index) const;
    int getNumParams();
    /** Whether the frozen-parameters manager keeps this parameter out of loads. */
    bool isFrozenParameter(const juce::String& id) const;
    /** Applies the default frozen flags stored in the settings (none stored: nothing frozen). */
    void restoreDefaultFrozenStates();

    /** Start and end of a continuous edit, passed to the host once each. Message thread. */
    void beginParameterGesture(Param* param);
    void endParameterGesture(Param* param);
    /** Tells the host about a change that did not come from it. On the message thread at once;
        from any other thread the change is handed to the message thread (wait-free, no allocation)
        and reported there as a knob move is, so hosts see MIDI and audio-thread changes too. */
    void sendParamChangeToHost(Param* param, float normalisedValue, int source);

    void paramValueChanged(Param* param, double value, double normalisedValue, int source) override;

    //==============================================================================
    ParamSet& getParamSet() noexcept { return paramSet; }
    ProcessorParamsSet* getProcessorParamsSet() noexcept { return processorParamsSet.get(); }
    juce::AudioProcessorValueTreeState& getValueTreeState() noexcept { return valueTreeState; }
    juce::UndoManager& getUndoManager() noexcept { return undoManager; }
    ParamRandomiser* getRandomiser() noexcept { return randomiser.get(); }
    PluginSettings* getSettings() noexcept { return settings.get(); }
    PreferencesStateManager* getPreferences() noexcept { return preferences.get(); }
    ParamsMidiMapper* getMidiMapper() noexcept { return midiMapper.get(); }
    /** The three set-up services are null until setUpPresetManagers has run. */
    PresetFileManager* getPresetFileManager() const noexcept { return presetFileManager.get(); }
    PresetFileManager* getMidiPresetFileManager() const noexcept { return midiPresetFileManager.get(); }
    FrozenPresetStateManager* getFrozenStateManager() const noexcept { return frozenStateManager.get(); }
    MidiProgramList& getMidiProgramList() noexcept { return *midiProgramList; }
    /** The state section of the main preset file manager: the parameter set, or the JUCE
        parameters' section when the set is empty. */
    PresetStateManager* getMainStateManager() noexcept;

    /** Replaces the millisecond clock of the start-up guard of host programs (tests). */
    void setClock(std::function<juce::int64()> clockToUse) { clock = std::move(clockToUse); }
    juce::int64 getCreationTime() const noexcept { return creationTime; }

    /** Editor size to restore, -1 when none is stored. */
    int editorWidth = -1;
    int editorHeight = -1;

protected:
    void handleAsyncUpdate() override;

    juce::AudioProcessorValueTreeState valueTreeState;
    ParamSet paramSet;
    std::unique_ptr<ProcessorParamsSet> processorParamsSet;
    // Owned services; the constructor body builds settings, midiMapper and preferences,
    // setUpPresetManagers the others.
    std::unique_ptr<PluginSettings> settings;
    std::unique_ptr<PresetFileManager> presetFileManager;
    std::unique_ptr<ParamsMidiMapper> midiMapper;
    std::unique_ptr<PresetFileManager> midiPresetFileManager;
    std::unique_ptr<FrozenPresetStateManager> frozenStateManager;
    std::unique_ptr<PreferencesStateManager> preferences;
    /** Optional; a product that wants the header's randomise command creates one. */
    std::unique_ptr<ParamRandomiser> randomiser;
    juce::SharedResourcePointer<MidiProgramList> midiProgramList;
    // The MIDI program change that the audio thread hands to handleAsyncUpdate: a program number,
    // so a path and its preset always travel together; a later change replaces an unapplied one.
    // Each goes with its HostLoadOrder ticket (queuedProgram).
    static constexpr std::uint64_t noPendingProgram = 0;
    std::atomic<std::uint64_t> pendingMidiProgram{noPendingProgram};
    std::atomic<Place> pendingMidiPlace{0}; // its place among the loads, stored before the word
    juce::UndoManager undoManager;

private:
    void removeListener(Listener* listener);
    template <typename Callback> void callListeners(Callback&& fn);
    int numParamsForHost() const;
    /** The identifier of every index the host sees, in order. */
    juce::StringArray getParameterIds();
    /** Gives the wrappers a JUCE parameter for each parameter of the set, at the same index. */
    void addHostParameters();
    /** The product's own JUCE parameter at the index; the set's host view does not count. */
    juce::AudioProcessorParameter* juceParameterAt(int index) const;
    /** The parameter the host means by the index, unless a JUCE parameter sits there. */
    Param* hostParam(int index) const;
    /** Identical to setParameterNotifyingHost, with the echo call-back recognised on this thread. */
    void notifyHost(Param* param, float normalisedValue);
    /** A program and the ticket it was queued with, in one word; never noPendingProgram. */
    std::uint64_t queuedProgram(int program) const noexcept;
    /** The program of a queued word when the host has not acted since it was queued, else -1. */
    int programStillInOrder(std::uint64_t queued) const noexcept;
    static Ticket ticketOf(std::uint64_t queued) noexcept;
    /** Whether the host has not acted since a queued word's ticket was taken. */
    bool holdsQueued(Ticket ticket) const noexcept;
    /** loadProgram for a program chosen with this ticket, when the host has not acted since. */
    void loadProgramInOrder(int index, Ticket ticket);
    /** Runs a program load (message thread). When the host acted while it ran, the load goes back
        to what it found, with the program applied before it, and the host's values set since
        stand. */
    void landInOrder(Ticket ticket, HostValuesSince since, int programBefore,
                     const std::function<void()>& load);
    /** landInOrder's load and its going back; whether the load landed. */
    bool landOrGoBack(Ticket ticket, HostValuesSince since, int programBefore,
                      const std::function<void()>& load);
    /** Sets a value of the host's own, as the host sets it. */
    void applyHostValue(int index, double normalised);
    bool wouldMove(int index, double normalised) const override;
    void applyPendingMidiProgram();
    /** Applies the MIDI program change waiting, when it came before the load at this place. */
    void applyPendingMidiProgramBefore(Place place);
    void applyMidiProgram(std::uint64_t queued);
    void applyPendingHostPrograms();
    /** Reports every change handed over from another thread, with its parameter's current value. */
    void reportPendingHostChanges();
    /** Whether a host change is the host sending back the last value reported to it while a newer
        change waits to be reported; it would undo that change. Consumes the reported value. */
    bool isStaleEchoOfReport(int index, float value);
    void applyDefaultPresetAsDefaults();
    /** The state element of a block that passed every check, or null. */
    std::unique_ptr<juce::XmlElement> readStateBlock(const void* data, int sizeInBytes) const;
    /** The state of a text the reader refused for bytes that are not UTF-8, when those bytes lie
        only in preset references: read with every value, without those references. Else null. */
    std::unique_ptr<juce::XmlElement> readDroppingBrokenReferences(const char* text, size_t size) const;

    RealtimeListenerList<Listener> listeners;
    juce::Array<HostParameter*> hostParameters; // owned by the JUCE processor's parameter tree
    // Changes made off the message thread and not yet reported to the host, per index of the set,
    // made with the host parameters (no host listens before).
    std::unique_ptr<HostReportQueue> hostReports = std::make_unique<HostReportQueue>(0);
    std::unique_ptr<std::atomic<float>[]> lastReported; // NaN when none awaits its echo
    std::atomic<bool> hostReportsOpen{false};           // from the end of setUpPresetManagers
    // The thread loading a state the host handed over, while it does; null otherwise.
    std::atomic<juce::Thread::ThreadID> hostStateLoader{nullptr};
    // While a load lands on the message thread, the parameters it moved there, reported to the
    // host once it has landed or gone back (message thread only).
    bool holdingLoadReports = false;
    std::vector<bool> heldLoadReports;
    // Widget gestures in progress per index (message thread): a report inside one adds no gesture.
    std::vector<int> openGestures;
    // Host programs chosen off the message thread, each loaded there in the order they came. Any
    // thread may write (wait-free, no allocation): a writer claims the next slot, the message thread
    // empties the slots in turn.
    static constexpr juce::uint32 hostProgramSlots = 64;
    std::array<std::atomic<std::uint64_t>, hostProgramSlots> hostPrograms;
    std::array<std::atomic<Place>, hostProgramSlots> hostProgramPlaces; // stored before the word
    std::atomic<juce::uint32> hostProgramsWritten{0};
    juce::uint32 hostProgramsRead = 0;
    // The host program applied last; a state load on the host's thread also sets it.
    std::atomic<int> programIndex{-1};
    HostProgramList hostProgramList; // after presetFileManager, which it follows
    std::atomic<Param*> midiLearnTarget{nullptr};
    int midiLearnNesting = 0;
    std::atomic<int> ccMidiChannel{0};
    std::atomic<bool> midiEnabled{false};
    std::atomic<bool> programChangeEnabled{false};
    const juce::int64 creationTime;
    std::function<juce::int64()> clock{[] { return juce::Time::currentTimeMillis(); }};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PluginProcessor)
};
} // namespace quorin
