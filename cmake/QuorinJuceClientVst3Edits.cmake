# Edits of the VST3 wrapper copy that change what hosts are told about parameters and where the
# host's bypass is saved (see cmake/QuorinJuceClient.cmake for how edits are applied and checked).
#
# quorin_juce_client_vst3_parameter_edits()
#     A discrete parameter that names every one of its values (getAllValueStrings gives one text
#     per step) carries VST3's list flag, so hosts show its texts as a list and step its
#     automation instead of ramping through values between the steps.

function(quorin_juce_client_vst3_parameter_edits)
    quorin_juce_client_edit(VST3/juce_VST3_Wrapper.cpp
[=[
            if (isBypassParameter)
                info.flags |= Vst::ParameterInfo::kIsBypass;
]=]
[=[
            if (isBypassParameter)
                info.flags |= Vst::ParameterInfo::kIsBypass;

            // Quorin: a discrete parameter that names each of its values is a list to hosts.
            if (param.isDiscrete() && ! isBypassParameter && info.stepCount > 0
                && param.getAllValueStrings().size() == info.stepCount + 1)
                info.flags |= Vst::ParameterInfo::kIsList;
]=])
endfunction()

# quorin_juce_client_vst3_bypass_edits()
#     The host's bypass travels in the wrapper's trailer record after the processor's state, also
#     when the processor owns the bypass parameter (JUCE writes and reads it only for a bypass of
#     its own): a session saved bypassed reopens bypassed, whichever of the two wrote it.

function(quorin_juce_client_vst3_bypass_edits)
    quorin_juce_client_edit(VST3/juce_VST3_Wrapper.cpp
[=[
    void writeJucePrivateStateInformation (MemoryOutputStream& out)
    {
        if (pluginInstance->getBypassParameter() == nullptr)
        {
]=]
[=[
    void writeJucePrivateStateInformation (MemoryOutputStream& out)
    {
        // Quorin: the bypass is saved whoever owns it.
        {
]=])
    quorin_juce_client_edit(VST3/juce_VST3_Wrapper.cpp
[=[
    void setJucePrivateStateInformation (const void* data, int sizeInBytes)
    {
        if (pluginInstance->getBypassParameter() == nullptr)
        {
]=]
[=[
    void setJucePrivateStateInformation (const void* data, int sizeInBytes)
    {
        // Quorin: the saved bypass is restored whoever owns it.
        {
]=])
endfunction()

# quorin_juce_client_vst3_host_call_edits()
#     Nothing asks the host for anything from inside a state load. Some hosts hold a lock around
#     the state calls that their refresh takes again, and freeze. The request to re-read the
#     parameter values that JUCE sends from the controller's setComponentState (and any other the
#     processor raises while a state loads) goes out from the message loop once the load returned,
#     where the calling thread runs the plug-in's messages (a host run loop drives them, as once
#     the plug-in's window has been open). Where it does not, the plug-in has no later turn on the
#     host's UI thread, where VST3 wants the request, and the value request is left out. The host
#     re-reads the values itself: setComponentState answers that the controller took the state
#     (JUCE answered "not implemented"), and hosts re-read after a state the controller took.

function(quorin_juce_client_vst3_host_call_edits)
    set(wrapper VST3/juce_VST3_Wrapper.cpp)

    quorin_juce_client_edit(${wrapper}
[=[
        if (auto* handler = getComponentHandler())
            handler->restartComponent (Vst::kParamValuesChanged);

        return Vst::EditController::setComponentState (stream);
]=]
[=[
        // Quorin: never asked from inside this call. Where this thread runs the plug-in's messages
        // (the host's run loop drives them) it is asked once the call has returned. Elsewhere the
        // plug-in gets no later turn on the host's UI thread (from its own message thread the
        // request would come off it), and the host that called this reads the values itself.
        if (MessageManager::existsAndIsCurrentThread())
            deferredRestarter.restart (Vst::kParamValuesChanged);

        // Quorin: the controller took the state (its values are now the processor's, which loaded
        // it); hosts re-read the values after a state the controller took.
        if (getPluginInstance() != nullptr)
            return kResultOk;

        return Vst::EditController::setComponentState (stream);
]=])

    quorin_juce_client_edit(${wrapper}
[=[
        if (inSetupProcessing)
            flags &= Vst::kLatencyChanged;

        componentRestarter.restart (flags);
]=]
[=[
        if (inSetupProcessing)
            flags &= Vst::kLatencyChanged;

        // Quorin: a change raised while a state loads reaches the host after the load.
        if (inSetState && MessageManager::existsAndIsCurrentThread())
            deferredRestarter.restart (flags);
        else
            componentRestarter.restart (flags);
]=])

    quorin_juce_client_edit(${wrapper}
[=[
    ComponentRestarter componentRestarter { *this };
]=]
[=[
    ComponentRestarter componentRestarter { *this };

    // Quorin: like componentRestarter, but always posted, also from the message thread.
    struct DeferredRestarter : private AsyncUpdater
    {
        explicit DeferredRestarter (JuceVST3EditController& ownerIn) : owner (ownerIn) {}
        ~DeferredRestarter() override { cancelPendingUpdate(); }

        void restart (int32 newFlags)
        {
            if (newFlags == 0)
                return;

            flags.fetch_or (newFlags);
            triggerAsyncUpdate();
        }

    private:
        void handleAsyncUpdate() override { owner.restartComponentOnMessageThread (flags.exchange (0)); }

        JuceVST3EditController& owner;
        std::atomic<int32> flags { 0 };
    };

    DeferredRestarter deferredRestarter { *this };
]=])
endfunction()

# quorin_juce_client_vst3_program_change_edits()
#     Hosts pass MIDI program changes to a VST3 plug-in only through its program-change parameter
#     (kIsProgramChange) and its program list, so both exist whenever the processor has a host
#     program, one included (JUCE makes them from two). The parameter's list is the host programs,
#     which a host's program menu shows. The two ways a value reaches the parameter stay apart:
#       - a value in the audio process data (a MIDI program change the host turned into the
#         parameter; hosts send the same value to the controller from the audio thread) becomes a
#         MIDI program change 0xC0 with that program number, at its sample, in the processor's MIDI;
#       - a value given to the controller on any other thread (the host's program menu) chooses the
#         host program, as JUCE does; the same value arriving in the process data afterwards is
#         its echo and no MIDI program change.

function(quorin_juce_client_vst3_program_change_edits)
    set(wrapper VST3/juce_VST3_Wrapper.cpp)

    quorin_juce_client_edit(${wrapper}
[=[
    Vst::ParamID getProgramParamID()         const noexcept { return programParamID; }
]=]
[=[
    Vst::ParamID getProgramParamID()         const noexcept { return programParamID; }

    // Quorin: the program-change value last chosen through the controller off the audio thread
    // (the host's program menu), until the process data brings it back; -1 when none.
    std::atomic<double> programChosenByHost { -1.0 };
]=])

    quorin_juce_client_edit(${wrapper}
[=[
        auto numPrograms = audioProcessor->getNumPrograms();

        if (numPrograms > 1)
        {
            ownedProgramParameter = std::make_unique<AudioParameterInt> ("juceProgramParameter", "Program",
                                                                         0, numPrograms - 1,
                                                                         audioProcessor->getCurrentProgram());
]=]
[=[
        auto numPrograms = audioProcessor->getNumPrograms();

        // Quorin: from one program on (a range needs two ends, so one program has the range 0 to 1).
        if (numPrograms > 0)
        {
            ownedProgramParameter = std::make_unique<AudioParameterInt> ("juceProgramParameter", "Program",
                                                                         0, jmax (1, numPrograms - 1),
                                                                         jlimit (0, numPrograms - 1,
                                                                                 audioProcessor->getCurrentProgram()));
]=])

    quorin_juce_client_edit(${wrapper}
[=[
        ProgramChangeParameter (AudioProcessor& p, Vst::ParamID vstParamID)
            : owner (p)
        {
            jassert (owner.getNumPrograms() > 1);

            info.id = vstParamID;
            toString128 (info.title, "Program");
            toString128 (info.shortTitle, "Program");
            toString128 (info.units, "");
            info.stepCount = owner.getNumPrograms() - 1;
            info.defaultNormalizedValue = static_cast<Vst::ParamValue> (owner.getCurrentProgram())
                                            / static_cast<Vst::ParamValue> (info.stepCount);
]=]
[=[
        ProgramChangeParameter (AudioProcessor& p, Vst::ParamID vstParamID, std::atomic<double>& hostChoice)
            : owner (p), programChosenByHost (hostChoice)
        {
            info.id = vstParamID;
            toString128 (info.title, "Program");
            toString128 (info.shortTitle, "Program");
            toString128 (info.units, "");
            // Quorin: one program has no steps; its only value is 0.
            info.stepCount = jmax (0, owner.getNumPrograms() - 1);
            info.defaultNormalizedValue = toNormalized (owner.getCurrentProgram());
]=])

    quorin_juce_client_edit(${wrapper}
[=[
        bool setNormalized (Vst::ParamValue v) override
        {
            const auto programValue = getProgramValueFromNormalised (v);

            if (programValue != owner.getCurrentProgram())
                owner.setCurrentProgram (programValue);

            if (valueNormalized != v)
]=]
[=[
        bool setNormalized (Vst::ParamValue v) override
        {
            const auto programValue = getProgramValueFromNormalised (v);

            // Quorin: on a thread that processes audio the value is a MIDI program change, which
            // the processor takes from the process data. Elsewhere it is a host's program menu.
            if (! isAudioProcessingThread)
            {
                if (valueNormalized != v)
                    programChosenByHost.store (v);

                if (programValue != owner.getCurrentProgram())
                    owner.setCurrentProgram (programValue);
            }

            if (valueNormalized != v)
]=])

    quorin_juce_client_edit(${wrapper}
[=[
                    outValueNormalized = static_cast<Vst::ParamValue> (i) / info.stepCount;
]=]
[=[
                    outValueNormalized = toNormalized (i);
]=])

    quorin_juce_client_edit(${wrapper}
[=[
        Vst::ParamValue toNormalized (Vst::ParamValue v) const override  { return v / info.stepCount; }

    private:
        AudioProcessor& owner;
]=]
[=[
        Vst::ParamValue toNormalized (Vst::ParamValue v) const override  { return info.stepCount > 0 ? v / info.stepCount : 0.0; }

    private:
        AudioProcessor& owner;
        std::atomic<double>& programChosenByHost;
]=])

    quorin_juce_client_edit(${wrapper}
[=[
                    parameters.addParameter (new ProgramChangeParameter (*pluginInstance, audioProcessor->getProgramParamID()));
]=]
[=[
                    parameters.addParameter (new ProgramChangeParameter (*pluginInstance, audioProcessor->getProgramParamID(),
                                                                         audioProcessor->programChosenByHost));
]=])

    quorin_juce_client_edit(${wrapper}
[=[
static thread_local bool inParameterChangedCallback = false;
]=]
[=[
static thread_local bool inParameterChangedCallback = false;

// Quorin: set for good on every thread that has called the processor's process.
static thread_local bool isAudioProcessingThread = false;
]=])

    quorin_juce_client_edit(${wrapper}
[=[
        midiBuffer.clear();

        if (data.inputParameterChanges != nullptr)
            processParameterChanges (*data.inputParameterChanges);
]=]
[=[
        isAudioProcessingThread = true;
        midiBuffer.clear();

        if (data.inputParameterChanges != nullptr)
            processParameterChanges (*data.inputParameterChanges);
]=])

    quorin_juce_client_edit(${wrapper}
[=[
                else
               #endif
                if (const auto change = getPointFromQueue (paramQueue, numPoints - 1))
                {
                    if (auto* param = comPluginInstance->getParamForVSTParamID (vstParamID))
                        setValueAndNotifyIfChanged (*param, (float) change->value);
                }
]=]
[=[
                else
               #endif
                if (const auto change = getPointFromQueue (paramQueue, numPoints - 1))
                {
                    if (auto* param = comPluginInstance->getParamForVSTParamID (vstParamID))
                    {
                        // Quorin: the program-change parameter's points are MIDI program changes.
                        if (vstParamID == comPluginInstance->getProgramParamID())
                            addProgramChangesToMidiBuffer (*paramQueue, *param);

                        setValueAndNotifyIfChanged (*param, (float) change->value);
                    }
                }
]=])

    quorin_juce_client_edit(${wrapper}
[=[
    void addParameterChangeToMidiBuffer (const Steinberg::int32 offsetSamples, const Vst::ParamID id, const double value)
    {
]=]
[=[
    // Quorin: each point of the program-change parameter is a program change on channel 1 (its
    // value times the last program, as hosts compute it), except the echo of a program that the
    // host's menu chose through the controller.
    void addProgramChangesToMidiBuffer (Vst::IParamValueQueue& queue, AudioProcessorParameter& programParameter)
    {
       #if JucePlugin_WantsMidiInput
        const auto lastProgram = (double) jmax (1, programParameter.getNumSteps() - 1);

        for (Steinberg::int32 point = 0; point < queue.getPointCount(); ++point)
        {
            Steinberg::int32 offsetSamples = 0;
            double value = 0.0;

            if (queue.getPoint (point, offsetSamples, value) != kResultTrue)
                continue;

            auto chosen = value;

            if (comPluginInstance->programChosenByHost.compare_exchange_strong (chosen, -1.0))
                continue;

            const auto program = jlimit (0, 127, roundToInt (jlimit (0.0, 1.0, value) * lastProgram));
            midiBuffer.addEvent (MidiMessage::programChange (1, program), jmax (0, (int) offsetSamples));
        }
       #else
        ignoreUnused (queue, programParameter);
       #endif
    }

    void addParameterChangeToMidiBuffer (const Steinberg::int32 offsetSamples, const Vst::ParamID id, const double value)
    {
]=])
endfunction()

# quorin_juce_client_vst3_set_state_flag_edits()
#     The controller's "state is loading" flag is set on the host's thread and read on the
#     message thread (gestures, parameter reports): it is atomic.

function(quorin_juce_client_vst3_set_state_flag_edits)
    set(wrapper VST3/juce_VST3_Wrapper.cpp)

    quorin_juce_client_edit(${wrapper}
[=[
    bool inSetState = false;
]=]
[=[
    std::atomic<bool> inSetState { false }; // Quorin: set on the host's thread, read on others
]=])

    quorin_juce_client_edit(${wrapper}
[=[
        bool unusedState = false;
        auto& flagToSet = juceVST3EditController != nullptr ? juceVST3EditController->inSetState : unusedState;
        const ScopedValueSetter<bool> scope (flagToSet, true);
]=]
[=[
        std::atomic<bool> unusedState { false };
        auto& flagToSet = juceVST3EditController != nullptr ? juceVST3EditController->inSetState : unusedState;
        const auto wasSet = flagToSet.exchange (true);
        const ScopeGuard restoreFlag { [&flagToSet, wasSet] { flagToSet = wasSet; } };
]=])
endfunction()

# quorin_juce_client_vst3_controller_teardown_edits()
#     The host may tear the controller down on its thread (component handler cleared, terminate,
#     release) while the plug-in's own message thread, which runs when no host run loop drives it,
#     is reporting a parameter change to the controller. The controller hears the processor through
#     a relay that the processor keeps registered for its whole life (a listener removed while the
#     processor reports on another thread would race JUCE's unlocked walk of the listener list).
#     On the message thread every report, parameter gesture and restart request reaches the
#     controller under the relay's lock; terminate detaches the controller under that lock and
#     the component handler changes under it, so each waits for a report in progress and no
#     report reaches the controller's parameters or handler after terminate. The processor's own
#     parameters that JUCE adds (bypass, program) drop the controller's listeners at terminate.

function(quorin_juce_client_vst3_controller_teardown_edits)
    set(wrapper VST3/juce_VST3_Wrapper.cpp)

    quorin_juce_client_edit(${wrapper}
[=[
class JuceAudioProcessor   : public Vst::IUnitInfo
{
]=]
[=[
// Quorin: forwards the processor's reports to the controller attached, if any. On the plug-in's
// message thread a report passes under the lock, so attaching or detaching waits for one in
// progress; on other threads (the host's own calls) it goes straight through.
struct ControllerReports  : public AudioProcessorListener
{
    void attach (AudioProcessorListener* newTarget)
    {
        const ScopedLock sl (lock);
        target = newTarget;
    }

    template <typename Fn>
    void deliver (Fn&& fn)
    {
        if (MessageManager::existsAndIsCurrentThread())
        {
            const ScopedLock sl (lock);

            if (auto* t = target.load())
                fn (*t);
        }
        else if (auto* t = target.load())
        {
            fn (*t);
        }
    }

    void audioProcessorParameterChanged (AudioProcessor* p, int index, float value) override
    {
        deliver ([&] (AudioProcessorListener& t) { t.audioProcessorParameterChanged (p, index, value); });
    }

    void audioProcessorChanged (AudioProcessor* p, const ChangeDetails& details) override
    {
        deliver ([&] (AudioProcessorListener& t) { t.audioProcessorChanged (p, details); });
    }

    void audioProcessorParameterChangeGestureBegin (AudioProcessor* p, int index) override
    {
        deliver ([&] (AudioProcessorListener& t) { t.audioProcessorParameterChangeGestureBegin (p, index); });
    }

    void audioProcessorParameterChangeGestureEnd (AudioProcessor* p, int index) override
    {
        deliver ([&] (AudioProcessorListener& t) { t.audioProcessorParameterChangeGestureEnd (p, index); });
    }

    CriticalSection lock;

private:
    std::atomic<AudioProcessorListener*> target { nullptr };
};

class JuceAudioProcessor   : public Vst::IUnitInfo
{
]=])

    quorin_juce_client_edit(${wrapper}
[=[
        : audioProcessor (source)
    {
        setupParameters();
]=]
[=[
        : audioProcessor (source)
    {
        // Quorin: never removed; the relay outlives the processor (declared before it).
        audioProcessor->addListener (controllerReports.get());
        setupParameters();
]=])

    quorin_juce_client_edit(${wrapper}
[=[
    AudioProcessor* get() const noexcept      { return audioProcessor.get(); }
]=]
[=[
    AudioProcessor* get() const noexcept      { return audioProcessor.get(); }

    std::shared_ptr<ControllerReports> getControllerReports() const { return controllerReports; }
]=])

    quorin_juce_client_edit(${wrapper}
[=[
    std::unique_ptr<AudioProcessor> audioProcessor;
]=]
[=[
    std::shared_ptr<ControllerReports> controllerReports = std::make_shared<ControllerReports>();
    std::unique_ptr<AudioProcessor> audioProcessor;
]=])

    quorin_juce_client_edit(${wrapper}
[=[
    tresult PLUGIN_API terminate() override
    {
        if (auto* pluginInstance = getPluginInstance())
            pluginInstance->removeListener (this);

        audioProcessor = nullptr;

        return EditController::terminate();
    }
]=]
[=[
    tresult PLUGIN_API terminate() override
    {
        // Quorin: no report reaches the parameters or the handler that go now.
        stopReports();

        audioProcessor = nullptr;

        return EditController::terminate();
    }

    ~JuceVST3EditController() override { stopReports(); }

    tresult PLUGIN_API setComponentHandler (Vst::IComponentHandler* handler) override
    {
        // Quorin: not while a report on the message thread may be calling the old handler.
        if (controllerReports == nullptr)
            return EditController::setComponentHandler (handler);

        const ScopedLock sl (controllerReports->lock);
        return EditController::setComponentHandler (handler);
    }

    // Quorin: runs a call into the host or the parameters for a report, unless the controller
    // has been detached from the processor.
    template <typename Fn>
    void deliverReport (Fn&& fn)
    {
        if (controllerReports != nullptr)
            controllerReports->deliver ([&] (AudioProcessorListener&) { fn(); });
        else
            fn();
    }

    void stopReports()
    {
        if (controllerReports != nullptr)
            controllerReports->attach (nullptr);

        ownedParameterListeners.clear();
    }

    std::shared_ptr<ControllerReports> controllerReports;
]=])

    quorin_juce_client_edit(${wrapper}
[=[
            lastLatencySamples = pluginInstance->getLatencySamples();

            pluginInstance->addListener (this);
]=]
[=[
            lastLatencySamples = pluginInstance->getLatencySamples();

            // Quorin: the processor's reports arrive through its relay (ControllerReports).
            controllerReports = audioProcessor->getControllerReports();
            controllerReports->attach (this);
]=])

    quorin_juce_client_edit(${wrapper}
[=[
    void restartComponentOnMessageThread (int32 flags) override
    {
]=]
[=[
    void restartComponentOnMessageThread (int32 flags) override
    {
        // Quorin: a restart on the message thread calls the handler like a report does.
        deliverReport ([&] { restartComponentNow (flags); });
    }

    void restartComponentNow (int32 flags)
    {
]=])

    quorin_juce_client_edit(${wrapper}
[=[
            : owner (editController),
              vstParamID (paramID),
]=]
[=[
            : owner (editController),
              observed (parameter),
              vstParamID (paramID),
]=])

    quorin_juce_client_edit(${wrapper}
[=[
            parameter.addListener (this);
        }

        void parameterValueChanged (int, float newValue) override
        {
            owner.paramChanged (parameterIndex, vstParamID, newValue);
        }

        void parameterGestureChanged (int, bool gestureIsStarting) override
        {
            if (gestureIsStarting)
                owner.beginGesture (vstParamID);
            else
                owner.endGesture (vstParamID);
        }

        JuceVST3EditController& owner;
]=]
[=[
            parameter.addListener (this);
        }

        // Quorin: the parameter belongs to the processor, which may outlive the controller.
        ~OwnedParameterListener() override { observed.removeListener (this); }

        void parameterValueChanged (int, float newValue) override
        {
            owner.deliverReport ([&] { owner.paramChanged (parameterIndex, vstParamID, newValue); });
        }

        void parameterGestureChanged (int, bool gestureIsStarting) override
        {
            owner.deliverReport ([&]
            {
                if (gestureIsStarting)
                    owner.beginGesture (vstParamID);
                else
                    owner.endGesture (vstParamID);
            });
        }

        JuceVST3EditController& owner;
        AudioProcessorParameter& observed;
]=])
endfunction()

# quorin_juce_client_vst3_state_size_edits()
#     A state from a stream that knows its size is read no further than one byte past the largest
#     state a processor of ours reads (the bound of a stream of unknown size): JUCE reads, and
#     first allocates, whatever size the host claims up to 100 MB, whole, before the processor can
#     refuse it. A longer state is refused there and not read again as a stream of unknown size,
#     so a block over the bound costs what any refused block costs, whatever its length.

function(quorin_juce_client_vst3_state_size_edits)
    set(wrapper VST3/juce_VST3_Wrapper.cpp)

    quorin_juce_client_edit(${wrapper}
[=[
    bool readFromMemoryStream (IBStream* state)
    {
        FUnknownPtr<ISizeableStream> s (state);
]=]
[=[
    // Quorin: no processor of ours reads a state longer than this (as for a stream of unknown size).
    static constexpr Steinberg::int64 largestStateBytes = 8 * 1024 * 1024;

    // Quorin: set when the state being loaded was refused for its length.
    bool stateRefusedForLength = false;

    bool readFromMemoryStream (IBStream* state)
    {
        FUnknownPtr<ISizeableStream> s (state);
]=])

    quorin_juce_client_edit(${wrapper}
[=[
            MemoryBlock block (static_cast<size_t> (size));
]=]
[=[
            // Quorin: one byte past the largest state at most, whatever size the stream claims.
            MemoryBlock block (static_cast<size_t> (jmin (size, largestStateBytes + 1)));
]=])

    quorin_juce_client_edit(${wrapper}
[=[
            if (len == 0)
                return false;

            block.setSize (static_cast<size_t> (len));
]=]
[=[
            if (len == 0)
                return false;

            // Quorin: refused unread beyond the bound.
            if (len > largestStateBytes)
            {
                stateRefusedForLength = true;
                return false;
            }

            block.setSize (static_cast<size_t> (len));
]=])

    quorin_juce_client_edit(${wrapper}
[=[
            if (! getHostType().isFruityLoops() && readFromMemoryStream (state))
                return kResultTrue;
]=]
[=[
            stateRefusedForLength = false;

            if (! getHostType().isFruityLoops() && readFromMemoryStream (state))
                return kResultTrue;

            // Quorin: a state refused for its length is not read again in steps.
            if (stateRefusedForLength)
                return kResultFalse;
]=])
endfunction()
