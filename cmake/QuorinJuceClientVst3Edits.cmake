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
            if (quorin::HostParameterInfo::isList (param.isDiscrete(), isBypassParameter, info.stepCount,
                                                   param.getAllValueStrings().size()))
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
        // Quorin: never asked from inside this call (quorin::HostStateCallRestarts).
        return stateCallRestarts.controllerTookState (Vst::kParamValuesChanged, getPluginInstance() != nullptr,
                                                      [&] { return Vst::EditController::setComponentState (stream); });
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

        // Quorin: a change raised while a state loads reaches the host after the load; one raised
        // off the message thread is posted by a restarter the controller closes as it goes.
        stateCallRestarts.restart (flags, inSetState, [this] (int32 f) { restartComponentOnMessageThread (f); });
]=])

    quorin_juce_client_edit(${wrapper}
[=[
    ComponentRestarter componentRestarter { *this };
]=]
[=[
    ComponentRestarter componentRestarter { *this };

    // Quorin: like componentRestarter, but posted around a host's state calls.
    quorin::HostStateCallRestarts stateCallRestarts { [this] (int32 flags) { restartComponentOnMessageThread (flags); } };
]=])
endfunction()

# quorin_juce_client_vst3_program_change_edits()
#     Hosts pass MIDI program changes to a VST3 plug-in only through its program-change parameter
#     (kIsProgramChange) and its program list, so both exist whenever the processor has a host
#     program, one included (JUCE makes them from two). The parameter's list is the host programs,
#     which a host's program menu shows. What a value of the parameter means follows from the call
#     that brings it, whatever the thread:
#       - the host's own IEditController::setParamNormalized (its program menu, JUCE's hosting of
#         setCurrentProgram) chooses that host program, also when the value is the one the
#         controller holds already;
#       - a point in the process data is a MIDI program change 0xC0 with that program number, at
#         its sample, in the processor's MIDI; except the echo of a host choice: the same program
#         in the first block that starts after the choice (hosts send a value they set on the
#         controller to the processor with their next block). A host that never sends it leaves
#         nothing behind: the block after that no longer takes it for an echo;
#       - the controller's own updates (JUCE's setComponentState and its reports to the host) set
#         the value through the base class and choose nothing.

function(quorin_juce_client_vst3_program_change_edits)
    set(wrapper VST3/juce_VST3_Wrapper.cpp)

    # What to tell the host and when is decided in the framework's sources; the edits call them.
    set(headers
        HostEditEchoes.h HostGestures.h HostLoadOrder.h HostOutputEchoes.h HostParameterInfo.h HostParameterSetter.h
        HostProgramChoiceLoader.h HostProgramChoices.h HostReportDelivery.h HostStateCallRestarts.h
        HostStateStream.h ProcessorListenerRelay.h)
    list(TRANSFORM headers PREPEND framework/processor/)
    quorin_juce_client_vst3_include(${headers})

    quorin_juce_client_edit(${wrapper}
[=[
    Vst::ParamID getProgramParamID()         const noexcept { return programParamID; }
]=]
[=[
    Vst::ParamID getProgramParamID()         const noexcept { return programParamID; }

    // Quorin: host program choices and their echoes (quorin::HostProgramChoices).
    int getNumProgramSteps() const noexcept
    {
        auto* parameter = getProgramParameter();
        return parameter != nullptr ? parameter->getNumSteps() : 0;
    }

    juce::uint32 startProgramBlock() noexcept { return programChoices.startBlock(); }
    void noteHostProgramChoice (double value) noexcept
    {
        programChoices.choose (quorin::HostProgramChoices::programForValue (value, getNumProgramSteps()));
    }
    void endHostProgramChoice() noexcept { programChoices.choiceReturned(); }
    quorin::HostProgramChoices programChoices;

    // Quorin: a value the host set itself: a value of the parameter still waiting in the cache goes
    // out as the host's.
    void noteHostValue (Steinberg::int32 paramIndex, float value)
    {
        cachedParamValues.setWithoutNotifying (paramIndex, value);

        if (editEchoes != nullptr)
            editEchoes->hostSet (paramIndex);

        // A program still loading when the host moves a parameter of its own lands no more.
        if (auto* order = dynamic_cast<quorin::HostLoadOrder*> (get()))
            order->hostSetValue (paramIndex, value);
    }

    // Quorin: a change the host heard at once (performEdit): a value of it still waiting in the
    // cache goes out as it is now, and the one sent out before is no longer taken for an echo.
    void noteReportedToHost (Steinberg::int32 paramIndex, float value)
    {
        cachedParamValues.setWithoutNotifying (paramIndex, value);

        if (outputEchoes != nullptr)
            outputEchoes->forget (paramIndex);
    }

]=])

    # The values of the processor's own changes that went out last, per parameter: a host that
    # hands them back to the controller after the parameter has moved on must not set it back.
    quorin_juce_client_edit(${wrapper}
[=[
        cachedParamValues.ifSet ([&] (Steinberg::int32 index, float value)
        {
            callback (cachedParamValues.getParamID (index), value);
        });
    }
]=]
[=[
        cachedParamValues.ifSet ([&] (Steinberg::int32 index, float value)
        {
            if (outputEchoes != nullptr)
                outputEchoes->sentOut (index, value);

            callback (cachedParamValues.getParamID (index), value);
        });
    }

    // Quorin: drops the changes waiting to go out; they are not sent.
    void forgetChangedParameters()
    {
        cachedParamValues.ifSet ([] (Steinberg::int32, float) {});
    }

    // Quorin: the edits the host heard, which it sends back with its next block; one heard before
    // a state it handed over is dropped when it comes back (quorin::HostEditEchoes).
    void noteHeardByHost (Vst::ParamID paramID, double value)
    {
        if (editEchoes != nullptr)
            editEchoes->heard (vstParamIDs.indexOf (paramID), (float) value);
    }

    void stateHandedOver()
    {
        if (editEchoes != nullptr)
            editEchoes->stateHandedOver();
    }

    juce::uint32 startEditBlock() noexcept { return editEchoes != nullptr ? editEchoes->startBlock() : 0; }

    bool takeStaleEditEcho (Vst::ParamID paramID, double value, juce::uint32 block) noexcept
    {
        return editEchoes != nullptr && editEchoes->takeStaleEcho (vstParamIDs.indexOf (paramID), value, block);
    }

    // Quorin: what a value the host hands the controller is (quorin::HostOutputEchoes); a late
    // echo's current value goes out again.
    quorin::HostOutputEchoes::FromHost valueFromHost (Vst::ParamID paramID, double value)
    {
        auto* param = getParamForVSTParamID (paramID);

        if (param == nullptr || outputEchoes == nullptr)
            return {};

        return outputEchoes->takeFromHost (vstParamIDs.indexOf (paramID), value, param->getValue(),
                                           [this] (Steinberg::int32 index, float current) { setParameterValue (index, current); });
    }
]=])

    quorin_juce_client_edit(${wrapper}
[=[
        cachedParamValues = CachedParamValues { { vstParamIDs.begin(), vstParamIDs.end() } };
    }
]=]
[=[
        cachedParamValues = CachedParamValues { { vstParamIDs.begin(), vstParamIDs.end() } };

        outputEchoes = std::make_unique<quorin::HostOutputEchoes> (vstParamIDs.size());
        editEchoes = std::make_unique<quorin::HostEditEchoes> (vstParamIDs.size());
    }

    std::unique_ptr<quorin::HostOutputEchoes> outputEchoes;
    std::unique_ptr<quorin::HostEditEchoes> editEchoes;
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

        // Quorin: from one program on (quorin::HostParameterInfo).
        if (quorin::HostParameterInfo::hasProgramParameter (numPrograms))
        {
            ownedProgramParameter = std::make_unique<AudioParameterInt> ("juceProgramParameter", "Program",
                                                                         0, quorin::HostParameterInfo::lastProgramValue (numPrograms),
                                                                         quorin::HostParameterInfo::startProgram (audioProcessor->getCurrentProgram(),
                                                                                                                  numPrograms));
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
        ProgramChangeParameter (AudioProcessor& p, Vst::ParamID vstParamID)
            : owner (p)
        {
            info.id = vstParamID;
            toString128 (info.title, "Program");
            toString128 (info.shortTitle, "Program");
            toString128 (info.units, "");
            // Quorin: one program has no steps; its only value is 0.
            info.stepCount = quorin::HostParameterInfo::programStepCount (owner.getNumPrograms());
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
        // Quorin: the host chose the program of this value (see setParamNormalized). The processor
        // decides what loads (not in the first second, not the program chosen last, not the
        // current preset unmodified); JUCE's test against the current program took "no program"
        // for program 0.
        void chooseProgram (Vst::ParamValue v)
        {
            owner.setCurrentProgram (getProgramValueFromNormalised (v));
        }

        // Quorin: only the value; every caller of the base class sets it, a host choice is made
        // by setParamNormalized alone.
        bool setNormalized (Vst::ParamValue v) override
        {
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
]=]
[=[
        Vst::ParamValue toNormalized (Vst::ParamValue v) const override  { return quorin::HostParameterInfo::toNormalized (v, info.stepCount); }
]=])

    quorin_juce_client_edit(${wrapper}
[=[
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgramChangeParameter)
    };
]=]
[=[
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgramChangeParameter)
    };

    // Quorin: the host's own call (quorin::HostParameterSetter): the host's own value stands, a
    // late echo takes the current value, a program-change value is a host program choice. The
    // controller's own updates call the base class and choose nothing.
    tresult PLUGIN_API setParamNormalized (Vst::ParamID tag, Vst::ParamValue value) override
    {
        return hostSetter.set (tag, value);
    }

    quorin::HostParameterSetter hostSetter { *this };

    Kind kindOf (juce::uint32 tag) override
    {
        return quorin::HostParameterSetter::kindOf (audioProcessor.get(), tag, [&]
            { return dynamic_cast<ProgramChangeParameter*> (getParameterObject (tag)) != nullptr; });
    }

    quorin::HostOutputEchoes::FromHost takeValueFromHost (juce::uint32 tag, double value) override
    {
        return audioProcessor->valueFromHost (tag, value);
    }

    int32 setControllerValue (juce::uint32 tag, double value) override { return EditController::setParamNormalized (tag, value); }
    void noteHostProgramChoice (double value) override { audioProcessor->noteHostProgramChoice (value); }
    void endHostProgramChoice() override { audioProcessor->endHostProgramChoice(); }
    void flushReports() override { hostReports.flush(); }

    void loadHostProgramChoice (juce::uint32 tag, double value, bool onMessageThread) override
    {
        // A load that outlives the wait lands only while the host has done nothing of its own since.
        auto* order = audioProcessor != nullptr ? dynamic_cast<quorin::HostLoadOrder*> (audioProcessor->get()) : nullptr;
        // Its place keeps it after a MIDI program change that came before it and before one after.
        const auto choice = order != nullptr ? order->hostChoseProgram() : quorin::HostLoadOrder::Choice{};
        programChoiceLoader.load (*this, onMessageThread, [tag, value, choice] (JuceVST3EditController& controller)
        {
            auto* processor = controller.audioProcessor != nullptr ? controller.audioProcessor->get() : nullptr;
            auto* parameter = dynamic_cast<ProgramChangeParameter*> (controller.getParameterObject (tag));
            auto* loadOrder = dynamic_cast<quorin::HostLoadOrder*> (processor);
            if (parameter == nullptr || (loadOrder != nullptr && ! loadOrder->holds (choice.ticket)))
                return;
            if (loadOrder == nullptr)
                return parameter->chooseProgram (value);
            // The load keeps the choice's ticket and place to its end, on whatever thread it runs.
            const quorin::HostLoadOrder::ChosenEarlier chosen { *loadOrder, choice };
            parameter->chooseProgram (value);
        });
    }
]=])

    quorin_juce_client_edit(${wrapper}
[=[
                setParamNormalized (vstParamId, paramValue);
]=]
[=[
                // Quorin: the state's values, no host choice.
                EditController::setParamNormalized (vstParamId, paramValue);
]=])

    quorin_juce_client_edit(${wrapper}
[=[
        midiBuffer.clear();

        if (data.inputParameterChanges != nullptr)
            processParameterChanges (*data.inputParameterChanges);
]=]
[=[
        midiBuffer.clear();

        // Quorin: zero-sample parameter flushes count too: they carry the host's values.
        currentProgramBlock = comPluginInstance->startProgramBlock();
        currentEditBlock = comPluginInstance->startEditBlock();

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
                    auto* param = comPluginInstance->getParamForVSTParamID (vstParamID);

                    // Quorin: an edit the host heard before the state it handed over, coming back,
                    // sets nothing and changes no program (quorin::HostEditEchoes). A host sends its
                    // controls' values at the block's start: a point later in it is the host's own
                    // (an automation lane), whatever its value.
                    if (param != nullptr && change->offsetSamples == 0
                        && comPluginInstance->takeStaleEditEcho (vstParamID, change->value, currentEditBlock))
                        param = nullptr;

                    if (param != nullptr)
                    {
                        // Quorin: the program-change parameter's points are MIDI program changes.
                        addProgramChangesToMidiBuffer (vstParamID, *paramQueue);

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
    // Quorin: each point of the program-change parameter is a program change on channel 1, except
    // the echo of a host program choice (quorin::HostProgramChoices).
    void addProgramChangesToMidiBuffer (Vst::ParamID id, Vst::IParamValueQueue& queue)
    {
       #if JucePlugin_WantsMidiInput
        comPluginInstance->programChoices.takeProgramChangesOf (id, comPluginInstance->getProgramParamID(), queue,
                                                                comPluginInstance->getNumProgramSteps(), currentProgramBlock,
                                                                [this] (int offsetSamples, int program)
        {
            midiBuffer.addEvent (MidiMessage::programChange (1, program), offsetSamples);
        });
       #else
        ignoreUnused (id, queue);
       #endif
    }

    // Quorin: the number of the block being processed (JuceAudioProcessor::startProgramBlock).
    juce::uint32 currentProgramBlock = 0;
    // Quorin: the same, as JuceAudioProcessor::startEditBlock counts it.
    juce::uint32 currentEditBlock = 0;

    void addParameterChangeToMidiBuffer (const Steinberg::int32 offsetSamples, const Vst::ParamID id, const double value)
    {
]=])
endfunction()

# quorin_juce_client_vst3_set_state_flag_edits()
#     The controller's "state is loading" flag is set on the host's thread and read on the
#     message thread (gestures, parameter reports): it is atomic. A state handed over drops what
#     the plug-in changed before it on every route to the host: the changes waiting to go out with
#     the next block, the reports waiting for the host's UI thread, and the edits the host heard
#     at once, which a host passing its controls' values to the processor sends back with its next
#     block (quorin::HostEditEchoes). Output changes a block sent out before the state, which a host
#     hands back to the controller later, are late echoes (quorin::HostOutputEchoes).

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

        // Quorin: the state's values are the host's own; changes made before it no longer go out.
        const ScopeGuard forgetOwnChanges { [this]
        {
            comPluginInstance->forgetChangedParameters();
            comPluginInstance->stateHandedOver();

            if (juceVST3EditController != nullptr)
                juceVST3EditController->hostReports.hostRestoredState();
        } };
]=])
endfunction()

# quorin_juce_client_vst3_controller_teardown_edits()
#     Where the plug-in calls its host. VST3 wants the component handler (beginEdit, performEdit,
#     endEdit, restartComponent, setDirty) called on the host's UI thread: the thread that
#     initialises the controller and gives it the handler. Once the host has given a run loop (an
#     editor is open) JUCE runs the plug-in's messages there, so reports on the message thread go
#     out at once. Without one, JUCE's message thread is the plug-in's own, which the host does not
#     know: a change the plug-in makes itself off the host's UI thread goes out with the next
#     block's output parameter changes (JUCE's cache), and waits as a pending report that reaches
#     the handler, as a knob move, the next time the host calls the controller's setParamNormalized
#     on its UI thread (hosts pass output changes on so), or from the run loop once there is one.
#     Restart requests wait the same way. Nothing is asked from inside a state load.
#     The controller hears the processor through a relay that the processor keeps registered for
#     its whole life (a listener removed while the processor reports on another thread would race
#     JUCE's unlocked walk of the listener list). The relay takes no lock: terminate marks the
#     controller detached, then waits for reports in flight on other threads, which never call the
#     host and wait for nothing. The controller's values, and the defaults it declares, start as
#     the processor's, so a host shows what plays before it hands over any state, and nothing is
#     announced that could undo what a host restores.

function(quorin_juce_client_vst3_controller_teardown_edits)
    set(wrapper VST3/juce_VST3_Wrapper.cpp)

    quorin_juce_client_edit(${wrapper}
[=[
class JuceAudioProcessor   : public Vst::IUnitInfo
{
]=]
[=[
// Quorin: the processor's reports reach the controller through a relay (quorin::ProcessorListenerRelay).
using ControllerReports = quorin::ProcessorListenerRelay;

class JuceAudioProcessor   : public Vst::IUnitInfo
{
]=])

    quorin_juce_client_edit(${wrapper}
[=[
                               public AudioProcessorListener,
                               private ComponentRestarter::Listener
{
public:
    explicit JuceVST3EditController (Vst::IHostApplication* host)
]=]
[=[
                               public AudioProcessorListener,
                               private ComponentRestarter::Listener,
                               private quorin::HostReportDelivery::Controller, // Quorin
                               private quorin::HostParameterSetter::Controller // Quorin
{
public:
    explicit JuceVST3EditController (Vst::IHostApplication* host)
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

    # The controller's values and declared defaults start as the processor's values.
    quorin_juce_client_edit(${wrapper}
[=[
            valueNormalized = info.defaultNormalizedValue;
]=]
[=[
            // Quorin: what the processor has now (start-up values, a default preset), as the
            // controller's value and as the default the host reads: a host that shows the declared
            // defaults for a new instance (Ardour) shows, and saves, what plays. Nothing is
            // announced later, which could come after, and undo, what a host restores.
            valueNormalized = jlimit (0.0, 1.0, (double) param.getValue());
            info.defaultNormalizedValue = valueNormalized;
]=])

    quorin_juce_client_edit(${wrapper}
[=[
        if (hostContext != context)
            hostContext = context;

        blueCatPatchwork |= isBlueCatHost (context);
]=]
[=[
        if (hostContext != context)
            hostContext = context;

        // Quorin: hosts initialise the controller on their UI thread.
        hostReports.hostUiThreadIsThisOne();
        programChoiceLoader.attach (*this);

        blueCatPatchwork |= isBlueCatHost (context);
]=])

    quorin_juce_client_edit(${wrapper}
[=[
    tresult PLUGIN_API setComponentState (IBStream* stream) override
    {
        // As an IEditController member, the host should only call this from the message thread.
]=]
[=[
    tresult PLUGIN_API setComponentState (IBStream* stream) override
    {
        // Quorin: nothing reaches the host from inside the state call, and nothing queued before
        // it: the controller's values are now the processor's, which the host reads.
        return hostReports.duringControllerStateCall ([&] { return setComponentStateQuietly (stream); });
    }

    tresult setComponentStateQuietly (IBStream* stream)
    {
        // As an IEditController member, the host should only call this from the message thread.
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

    ~JuceVST3EditController() override
    {
        // Quorin: hosts release the controller on any thread; no delivery of ours may run on the
        // plug-in's message thread while it goes.
        hostReports.close();
        stateCallRestarts.close();
        stopReports();
    }

    tresult PLUGIN_API setComponentHandler (Vst::IComponentHandler* handler) override
    {
        // Quorin: given on the host's UI thread, the only thread that calls the handler.
        hostReports.hostUiThreadIsThisOne();
        return EditController::setComponentHandler (handler);
    }

    // Quorin: runs a report for the processor's parameters, unless the controller has been
    // detached from the processor.
    template <typename Fn>
    void deliverReport (Fn&& fn)
    {
        if (controllerReports != nullptr)
            controllerReports->deliver ([&] (AudioProcessorListener&) { fn(); });
        else
            fn();
    }

    quorin::HostProgramChoiceLoader<JuceVST3EditController> programChoiceLoader;

    void stopReports()
    {
        programChoiceLoader.detach();

        if (controllerReports != nullptr)
            controllerReports->detach();

        ownedParameterListeners.clear();
    }

    // Quorin: when the handler is called (quorin::HostReportDelivery), and the controller's side.
    quorin::HostReportDelivery hostReports { *this };
    bool mayCallHost() const override { return hostReports.mayCallHost(); }

    void hostValueStands (Vst::ParamID tag, double value) override
    {
        const auto index = audioProcessor->getParamIDs().indexOf (tag);
        hostReports.hostValueStands (index, [&] { audioProcessor->noteHostValue (index, (float) value); });
    }

    bool isLoadingState() const override { return inSetState; }
    bool hasProcessor() const override { return audioProcessor != nullptr; }
    bool isGestureOpen (juce::uint32 id) const override { return hostGestures.isOpen (id); }
    void beginHostEdit (juce::uint32 id) override { beginEdit (id); }
    void endHostEdit (juce::uint32 id) override { endEdit (id); }
    void restartHostNow (int32 flags) override { restartComponentNow (flags); }
    void reportedToHost (int index, double value) override { audioProcessor->noteReportedToHost (index, (float) value); }
    void sendWithNextBlock (int index, double value) override { audioProcessor->setParameterValue (index, (float) value); }

    // NB: Cubase has problems if performEdit is called without setParamNormalized
    void performHostEdit (juce::uint32 id, double value) override
    {
        EditController::setParamNormalized (id, value);
        performEdit (id, value);
        audioProcessor->noteHeardByHost (id, value);
    }

    bool currentValue (int i, juce::uint32& id, double& value) const override
    {
        const auto& ids = audioProcessor->getParamIDs();
        auto* param = i < ids.size() ? audioProcessor->getParamForVSTParamID (ids[i]) : nullptr;

        if (param == nullptr)
            return false;

        id = ids[i];
        value = (double) param->getValue();
        return true;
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

            // Quorin: a pending-report flag per parameter, made before any report can arrive.
            hostReports.setNumParameters (audioProcessor->getParamIDs().size());

            // Quorin: the processor's reports arrive through its relay (ControllerReports).
            controllerReports = audioProcessor->getControllerReports();
            controllerReports->attach (this);
]=])

    # Gestures reach the handler on the host's UI thread only (see above), an end for each begin
    # the host heard: a load on another thread cannot split a gesture.
    quorin_juce_client_edit(${wrapper}
[=[
    void beginGesture (Vst::ParamID vstParamId)
    {
        if (! inSetState && MessageManager::getInstance()->isThisTheMessageThread())
            beginEdit (vstParamId);
    }

    void endGesture (Vst::ParamID vstParamId)
    {
        if (! inSetState && MessageManager::getInstance()->isThisTheMessageThread())
            endEdit (vstParamId);
    }
]=]
[=[
    // Quorin: the gestures the host heard begin (quorin::HostGestures).
    quorin::HostGestures hostGestures;

    void beginGesture (Vst::ParamID vstParamId)
    {
        hostGestures.begin (vstParamId, mayCallHost(), [&] { hostReports.flush(); beginEdit (vstParamId); });
    }

    void endGesture (Vst::ParamID vstParamId)
    {
        hostGestures.end (vstParamId, hostReports.isHostUiThread(), [&] { endEdit (vstParamId); });
    }
]=])

    quorin_juce_client_edit(${wrapper}
[=[
        if (MessageManager::getInstance()->isThisTheMessageThread())
        {
            // NB: Cubase has problems if performEdit is called without setParamNormalized
            EditController::setParamNormalized (vstParamId, newValue);
            performEdit (vstParamId, newValue);
        }
        else
        {
            audioProcessor->setParameterValue (parameterIndex, (float) newValue);
        }
]=]
[=[
        // Quorin: on the host's UI thread at once; elsewhere in the next block's output parameter
        // changes, and to the handler from the host's UI thread later (quorin::HostReportDelivery).
        hostReports.processorChanged (parameterIndex, vstParamId, newValue);
]=])

    quorin_juce_client_edit(${wrapper}
[=[
    void restartComponentOnMessageThread (int32 flags) override
    {
]=]
[=[
    void restartComponentOnMessageThread (int32 flags) override
    {
        // Quorin: asked on the host's UI thread only; elsewhere the request waits for it.
        hostReports.restart (flags);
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
#     A state is read until the stream ends, whatever size the stream tells and however few bytes
#     each read hands over (both are the host's right: JUCE read each piece over the first and
#     stopped at the size told, loading a damaged block and answering success). The reading stops
#     one byte past the largest state a processor of ours reads, for a stream of any kind: JUCE
#     reads, and first allocates, whatever size the host claims up to 100 MB, or all a stream of
#     unknown size holds, before the processor can refuse it. A longer state is refused there and
#     not read again, so a block over the bound costs what any refused block costs, whatever its
#     length. The answer is false only when nothing came or the state was too long.

function(quorin_juce_client_vst3_state_size_edits)
    set(wrapper VST3/juce_VST3_Wrapper.cpp)

    quorin_juce_client_edit(${wrapper}
[=[
    bool readFromMemoryStream (IBStream* state)
    {
        FUnknownPtr<ISizeableStream> s (state);
]=]
[=[
    // Quorin: sets outcome when it read (quorin::HostStateStream::loadState).
    bool readFromMemoryStream (IBStream* state, quorin::HostStateStream::Outcome& outcome)
    {
        FUnknownPtr<ISizeableStream> s (state);
]=])

    quorin_juce_client_edit(${wrapper}
[=[
            MemoryBlock block (static_cast<size_t> (size));

            // turns out that Cubase 9 might give you the incorrect stream size :-(
            Steinberg::int32 bytesRead = 1;
            int len;

            for (len = 0; bytesRead > 0 && len < static_cast<int> (block.getSize()); len += bytesRead)
                if (state->read (block.getData(), static_cast<int32> (block.getSize()), &bytesRead) != kResultOk)
                    break;

            if (len == 0)
                return false;

            block.setSize (static_cast<size_t> (len));
]=]
[=[
            // Quorin: until the stream ends, within the bound (quorin::HostStateStream).
            MemoryBlock block;
            outcome = quorin::HostStateStream::readUntilEnd (block, size,
                [state] (void* data, Steinberg::int32 wanted, Steinberg::int32& bytesRead)
                { return state->read (data, wanted, &bytesRead) == kResultOk; });

            if (outcome != quorin::HostStateStream::Outcome::read)
                return false;
]=])

    quorin_juce_client_edit(${wrapper}
[=[
        MemoryOutputStream allData;

        {
            const size_t bytesPerBlock = 4096;
            HeapBlock<char> buffer (bytesPerBlock);

            for (;;)
            {
                Steinberg::int32 bytesRead = 0;
                auto status = state->read (buffer, (Steinberg::int32) bytesPerBlock, &bytesRead);

                if (bytesRead <= 0 || (status != kResultTrue && ! getHostType().isWavelab()))
                    break;

                allData.write (buffer, static_cast<size_t> (bytesRead));
            }
        }

        const size_t dataSize = allData.getDataSize();

        if (dataSize <= 0 || dataSize >= 0x7fffffff)
            return false;

        loadStateData (allData.getData(), (int) dataSize);
        return true;
]=]
[=[
        // Quorin: the same reading, from 4 KB on, for a stream that tells no size.
        MemoryBlock block;
        const auto outcome = quorin::HostStateStream::readUntilEnd (block, 4096,
            [state] (void* data, Steinberg::int32 wanted, Steinberg::int32& bytesRead)
            { return state->read (data, wanted, &bytesRead) == kResultTrue || getHostType().isWavelab(); });

        if (outcome != quorin::HostStateStream::Outcome::read)
            return false;

        loadStateData (block.getData(), (int) block.getSize());
        return true;
]=])

    quorin_juce_client_edit(${wrapper}
[=[
            if (! getHostType().isFruityLoops() && readFromMemoryStream (state))
                return kResultTrue;

            if (readFromUnknownStream (state))
                return kResultTrue;
]=]
[=[
            // Quorin: a state refused for its length is not read again in steps.
            if (quorin::HostStateStream::loadState (! getHostType().isFruityLoops(),
                                                    [&] (auto& outcome) { return readFromMemoryStream (state, outcome); },
                                                    [&] { return readFromUnknownStream (state); }))
                return kResultTrue;
]=])
endfunction()

# quorin_juce_client_vst3_bus_activation_edits()
#     An event bus may be switched while the component is active: hosts do it (Ardour switches the
#     MIDI input off before deactivating, whenever it removes an instance), and the switch is an
#     atomic flag the audio thread reads. Only an audio bus switched while active is still taken
#     for a host fault, since that changes the processor's layout.

function(quorin_juce_client_vst3_bus_activation_edits)
    set(wrapper VST3/juce_VST3_Wrapper.cpp)

    quorin_juce_client_edit(${wrapper}
[=[
        // The host is misbehaving! The plugin must be deactivated before setting new arrangements.
        jassert (! active);

        if (type == Vst::kEvent)
        {
]=]
[=[
        if (type == Vst::kEvent)
        {
]=])

    quorin_juce_client_edit(${wrapper}
[=[
        if (type == Vst::kAudio)
        {
            const auto numInputBuses  = getNumAudioBuses (true);
]=]
[=[
        if (type == Vst::kAudio)
        {
            // The host is misbehaving! The plugin must be deactivated before setting new arrangements.
            jassert (! active);

            const auto numInputBuses  = getNumAudioBuses (true);
]=])
endfunction()

# quorin_juce_client_vst3_message_thread_hold_edits()
#     Every place where the wrapper holds the plug-in's message thread from another thread does it
#     with quorin::MessageThreadHold, never with JUCE's lock on the calling thread's stack: the
#     message thread that grants JUCE's lock still writes into the lock object after its waiter
#     went on, into a host thread's stack that by then holds other frames. The controller lets go
#     of the processor under the same hold as the component: when the host releases the component
#     first, the controller's reference is the last, and the processor must not go while its
#     timers, its broadcasts or a call the wrapper posted with its address (a channel's name) run
#     on the message thread; the hold's message queues behind those calls. Configuring stops if a
#     use of JUCE's lock is left in the wrapper. A channel's name that comes after the last
#     component went (JUCE shut down with it) makes no message manager again: nothing would ever
#     delete it, nor the queue and run loop it makes, and no message thread is left to take the name.

function(quorin_juce_client_vst3_message_thread_hold_edits)
    set(wrapper VST3/juce_VST3_Wrapper.cpp)

    quorin_juce_client_vst3_include(framework/core/MessageThreadHold.h)

    quorin_juce_client_edit(${wrapper}
[=[
        ~LockedVSTComSmartPtr()
        {
            const MessageManagerLock mmLock;
            ptr = {};
        }
]=]
[=[
        ~LockedVSTComSmartPtr()
        {
            const quorin::MessageThreadHold hold; // Quorin
            ptr = {};
        }
]=])

    quorin_juce_client_edit(${wrapper}
[=[
               #if JUCE_LINUX || JUCE_BSD
                const MessageManagerLock mmLock;
               #endif

                component.reset (new ContentWrapperComponent (*this));
]=]
[=[
               #if JUCE_LINUX || JUCE_BSD
                const quorin::MessageThreadHold hold; // Quorin
               #endif

                component.reset (new ContentWrapperComponent (*this));
]=])

    quorin_juce_client_edit(${wrapper}
[=[
        struct MessageManagerLockedDeleter
        {
            template <typename ObjectType>
            void operator() (ObjectType* object) const noexcept
            {
                const MessageManagerLock mmLock;
                delete object;
            }
        };

        std::unique_ptr<ContentWrapperComponent, MessageManagerLockedDeleter> component;
]=]
[=[
        struct MessageThreadHeldDeleter
        {
            template <typename ObjectType>
            void operator() (ObjectType* object) const noexcept
            {
                const quorin::MessageThreadHold hold; // Quorin
                delete object;
            }
        };

        std::unique_ptr<ContentWrapperComponent, MessageThreadHeldDeleter> component;
]=])

    quorin_juce_client_edit(${wrapper}
[=[
               #if JUCE_LINUX || JUCE_BSD
                const MessageManagerLock mmLock;
               #endif
                component->setEditorScaleFactor (scaleFactor.get());
]=]
[=[
               #if JUCE_LINUX || JUCE_BSD
                const quorin::MessageThreadHold hold; // Quorin
               #endif
                component->setEditorScaleFactor (scaleFactor.get());
]=])

    # After quorin_juce_client_vst3_controller_teardown_edits, whose texts these are.
    quorin_juce_client_edit(${wrapper}
[=[
        stopReports();

        audioProcessor = nullptr;

        return EditController::terminate();
    }
]=]
[=[
        stopReports();

        releaseProcessor();

        return EditController::terminate();
    }

    // Quorin: the last reference may be this one; the processor goes while the message thread waits.
    void releaseProcessor()
    {
        if (audioProcessor == nullptr)
            return;

        const quorin::MessageThreadHold hold;
        audioProcessor = nullptr;
    }
]=])

    quorin_juce_client_edit(${wrapper}
[=[
        hostReports.close();
        stateCallRestarts.close();
        stopReports();
    }
]=]
[=[
        hostReports.close();
        stateCallRestarts.close();
        stopReports();
        releaseProcessor();
    }
]=])

    quorin_juce_client_edit(${wrapper}
[=[
                if (MessageManager::getInstance()->isThisTheMessageThread())
                    instance->updateTrackProperties (trackProperties);
]=]
[=[
                // Quorin: JUCE went with the last component; made again here, it would outlive it.
                auto* messageManager = MessageManager::getInstanceWithoutCreating();
                if (messageManager == nullptr)
                    return kResultOk;

                if (messageManager->isThisTheMessageThread())
                    instance->updateTrackProperties (trackProperties);
]=])

    get_property(text GLOBAL PROPERTY "QUORIN_JUCE_CLIENT_TEXT_${wrapper}")
    string(REGEX MATCH "MessageManagerLock|MessageManager::Lock" left "${text}")
    if(left)
        message(FATAL_ERROR "JUCE client edit of ${wrapper}: a use of JUCE's message-thread lock "
                            "(${left}) is left; hold the message thread with quorin::MessageThreadHold")
    endif()
endfunction()
