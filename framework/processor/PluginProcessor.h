#pragma once

#include "framework/processor/Param.h"
#include "framework/processor/ParamRandomiser.h"
#include "framework/processor/ParamSet.h"
#include "framework/processor/ProcessorParamsSet.h"
#include "framework/processor/RealtimeListenerList.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

namespace quorin
{
class PluginEditor;

/** The framework's audio processor, base of every product processor. It owns the instance's
    framework services, shows the parameter set to the host through JUCE's indexed parameter
    interface, tells the host about every change that did not come from it, and runs MIDI before
    the product's audio processing.

    Services and their order. Members are declared so that they are built in this order and
    destroyed in the reverse one; services created in the constructor body follow the numbered steps.
      1 the JUCE processor            2 valueTreeState            3 paramSet
      4 share of the MIDI-program list (member, once it exists)
      5 undoManager, listeners, editor size, MIDI flags           6 creationTime
      7 settings holder               8 MIDI mapper "MIDImapping"
      9 instance preferences "instancePrefs"                      10 processorParamsSet
    setUpPresetManagers then adds the frozen-parameters manager and the two preset file managers.
    Destruction: listeners, undoManager, pending MIDI program, MIDI-program list share, randomiser,
    preferences, frozen-parameters manager, MIDI-mapping preset file manager, MIDI mapper, main
    preset file manager, settings, processorParamsSet, paramSet (deleting the parameters, last
    first), valueTreeState, the async updater, the JUCE processor. */
class PluginProcessor : public juce::AudioProcessor, public Param::Listener, public juce::AsyncUpdater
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

    /** Second step of creating an instance, after the product constructor made its parameters. */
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

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram(int index) override;
    const juce::String getProgramName(int index) override;
    void changeProgramName(int, const juce::String&) override {}

    void getStateInformation(juce::MemoryBlock& destination) override;
    void setStateInformation(const void* data, int sizeInBytes) override;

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
    /** Registers once and calls back at once with midiEnabledChanged. */
    void addListener(Listener* listener);
    void removeListener(Listener* listener);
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
    juce::RangedAudioParameter* getJuceParameter(const juce::String& id) const;
    juce::String getParameterIdAt(int index) const;
    int getNumParams();
    /** Whether the frozen-parameters manager keeps this JUCE parameter out of loads. */
    bool isFrozenParameter(const juce::String& id) const;

    /** Start and end of a continuous edit, passed to the host once each. */
    void beginParameterGesture(Param* param);
    void endParameterGesture(Param* param);
    void sendParamChangeToHost(Param* param, float normalisedValue, int source);

    void paramValueChanged(Param* param, double value, double normalisedValue, int source) override;

    //==============================================================================
    ParamSet& getParamSet() noexcept { return paramSet; }
    ProcessorParamsSet* getProcessorParamsSet() noexcept { return processorParamsSet.get(); }
    juce::AudioProcessorValueTreeState& getValueTreeState() noexcept { return valueTreeState; }
    juce::UndoManager& getUndoManager() noexcept { return undoManager; }
    ParamRandomiser* getRandomiser() noexcept { return randomiser.get(); }
    juce::int64 getCreationTime() const noexcept { return creationTime; }

    /** Editor size to restore, -1 when none is stored. */
    int editorWidth = -1;
    int editorHeight = -1;

protected:
    void handleAsyncUpdate() override;

    juce::AudioProcessorValueTreeState valueTreeState;
    ParamSet paramSet;
    std::unique_ptr<ProcessorParamsSet> processorParamsSet;
    // Service slots, owned, declared here in this order (the constructor body builds steps 7 to 9,
    // setUpPresetManagers the others):
    //   settings (PluginSettings, step 7), presetFileManager (PresetFileManager),
    //   midiMapper (ParamsMidiMapper "MIDImapping", step 8), midiPresetFileManager (PresetFileManager),
    //   frozenStateManager (FrozenPresetStateManager "frozenParams"),
    //   preferences (PreferencesStateManager "instancePrefs", step 9).
    /** Optional; a product that wants the header's randomise command creates one. */
    std::unique_ptr<ParamRandomiser> randomiser;
    // Slots: midiProgramList (juce::SharedResourcePointer<MidiProgramList>), then the pending MIDI
    // program (path and parsed preset) that handleAsyncUpdate applies.
    juce::UndoManager undoManager;

private:
    template <typename Callback> void callListeners(Callback&& fn);
    int numParamsForHost() const;
    /** The parameter the host means by the index, unless a JUCE parameter sits there. */
    Param* hostParam(int index) const;
    /** Identical to setParameterNotifyingHost, with the echo call-back recognised on this thread. */
    void notifyHost(Param* param, float normalisedValue);

    RealtimeListenerList<Listener> listeners;
    int programIndex = -1;
    std::atomic<Param*> midiLearnTarget{nullptr};
    int midiLearnNesting = 0;
    std::atomic<int> ccMidiChannel{0};
    std::atomic<bool> midiEnabled{false};
    std::atomic<bool> programChangeEnabled{false};
    const juce::int64 creationTime;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PluginProcessor)
};
} // namespace quorin
