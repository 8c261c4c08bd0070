#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace quorin::host
{
class SharedRunLoop;

/** One parameter as the plug-in's edit controller describes it. */
struct Vst3ParameterInfo
{
    unsigned id = 0;
    juce::String title;
    juce::String units;
    int stepCount = 0;
    double defaultValue = 0.0;
    bool automatable = false;
    bool list = false;
    bool bypass = false;
    bool programChange = false;
};

/** What the plug-in asked of the host through its component handler. */
struct Vst3HostRequests
{
    int restarts = 0;      // restartComponent calls
    int valueRestarts = 0; // of those, with kParamValuesChanged
    int edits = 0;         // beginEdit, performEdit, endEdit
    int dirtyMarks = 0;    // setDirty
    /** Requests made on the thread that held the host's state lock at the time: a host whose lock
        is not reentrant (as some take it around the state calls) waits for itself there forever. */
    int reentered = 0;
    /** Requests made on a thread other than the one that loaded the plug-in, the host's UI thread,
        where VST3 wants them (JUCE's hosts assert elsewhere). */
    int offHostThread = 0;
    /** Of those, the ones that gave up waiting for the UI thread (see waitForUiThreadOnForeignCalls). */
    int gaveUpWaiting = 0;
    /** Calls of the host's run loop off the UI thread or from inside one of its handlers' calls. */
    int misplacedRunLoopCalls = 0;
};

/** A parameter change for one block: VST3 parameter ID and normalised value. */
using Vst3ParamChange = std::pair<unsigned, double>;

/**
    Drives a VST3 bundle through the SDK's interfaces alone, as a validator does, without JUCE's
    hosting layer: the component and the edit controller are created from the factory, connected
    directly, and called one by one. Tests use it for what JUCE's hosting hides (parameter flags,
    the component state as the controller receives it). Call it from one thread; processing happens
    on that thread too.
*/
class Vst3InterfaceHost
{
public:
    Vst3InterfaceHost();
    ~Vst3InterfaceHost();

    /** Loads the bundle and activates a stereo instance; returns an error text, empty on success.
        Unless told not to, the controller first gets the component's state, as hosts do when they
        open a session; a fresh instance in some hosts gets none and shows the controller's values. */
    juce::String load(const juce::File& bundle, double sampleRate = 48000.0, int blockSize = 256,
                      bool handStateToController = true);
    void unload();
    /** From the next load on, the host's controls start from the defaults the parameter list
        declares, not from the controller's values (as Ardour 7.3 does for a new instance); what
        the plug-in reports afterwards still reaches them. */
    void showDeclaredDefaultsAtLoad(bool declaredDefaults);
    /** From now on an unload terminates and releases the component before the edit controller
        (hosts do either; the default is the controller first). */
    void releaseComponentFirst(bool first);
    /** Names the host's channel for the plug-in (IInfoListener::setChannelContextInfos) on the
        calling thread; false when the controller does not listen. */
    bool nameChannel(const juce::String& name);
    /** From now on an unload names the channel so (as above) just before it releases the edit
        controller, as a host that renames a track while it removes the plug-in; empty names none. */
    void nameChannelAtRelease(const juce::String& name);
    /** From now on the host passes every value its controls take to the processor with the next
        block, as VST3 asks of hosts and Ardour does: its own changes (setParamNormalized) and the
        plug-in's performEdit. */
    void passEditsToProcessor(bool pass);
    /** From now on the plug-in's output parameter changes reach the controller on the host's
        next runUiThreadCalls, not right after the block (Ardour hands them on a while later). */
    void handOutputChangesOnUiTurn(bool later);
    /** From now on the plug-in's output parameter changes reach the host's controls (the default)
        or only the controller: Ardour 7.3's controls show and save only what the plug-in reports
        (performEdit) or what they read on a request to re-read the values. */
    void showOutputChanges(bool show);
    /** From now on blocks carry a process context whose transport plays (or is stopped). */
    void setPlaying(bool playing);
    /** The plug-in's performEdit calls since the last call of this, in order. */
    std::vector<std::pair<unsigned, double>> takePerformedEdits();

    int getParameterCount() const;
    Vst3ParameterInfo getParameterInfo(int index) const;
    /** The ID of the parameter flagged as the bypass, if any. */
    std::optional<unsigned> findBypass() const;
    /** The ID of the parameter flagged as the program change (kIsProgramChange), if any. */
    std::optional<unsigned> findProgramChange() const;
    /** The parameter that carries a MIDI controller of the first event bus (IMidiMapping), as
        hosts send controllers to a VST3 plug-in; channel 0 to 15. */
    std::optional<unsigned> findMidiControllerParameter(int channel, int controller) const;
    /** The names in the root unit's program list (IUnitInfo), which hosts show as the plug-in's
        programs; empty without one. */
    juce::StringArray getRootProgramNames() const;
    /** IEditController::setParamNormalized, on the calling thread; the host then shows the value. */
    bool setParamNormalized(unsigned id, double normalised);
    /** IEditController::getParamNormalized. */
    double getParamNormalized(unsigned id) const;
    /** IEditController::getParamStringByValue; empty when the controller refuses. */
    juce::String getParamStringByValue(unsigned id, double normalised) const;

    /** One block of silence between setProcessing (true) and setProcessing (false), with these
        changes at its first sample. Returns the process call's result, true for kResultOk. The
        host shows the values it sends and the plug-in's output parameter changes, and hands the
        latter to the controller afterwards on the calling thread, as hosts pass them on. */
    bool process(const std::vector<Vst3ParamChange>& changes);
    /** The same with each change at its own sample offset within the block. */
    bool processAt(const std::vector<std::pair<Vst3ParamChange, int>>& changesAtOffsets);

    /** From now on the blocks take their input from these samples, on both channels, one after
        the other (then silence), and keep their output for takeOutput; processing stays on between
        blocks until the unload, as in a host that plays audio. */
    void feedInput(const std::vector<float>& samples);
    /** The output of the blocks since feedInput or the last call of this, per channel. */
    std::vector<std::vector<float>> takeOutput();

    /** IComponent::getState. */
    juce::MemoryBlock getComponentState() const;
    /** IComponent::setState. */
    bool setComponentState(const juce::MemoryBlock& state);
    /** IEditController::setComponentState: the component's state handed to the controller. */
    bool setControllerComponentState(const juce::MemoryBlock& state);

    /** Loads a preset as some hosts do: with their state lock held (not reentrant, and taken by
        every request of the component handler), IComponent::setState and then
        IEditController::setComponentState with the same state. Such hosts re-read the values
        they show only if the controller took that state (kResultOk), or else the component's
        own state handed over once more. */
    bool loadPresetUnderStateLock(const juce::MemoryBlock& state);
    /** The normalised value the host's controls show for a parameter, -1 for an unknown ID: read
        from the controller at load, after a state load as above, and on a request to re-read
        the values (kParamValuesChanged), when the host then gets its lock; set by the plug-in's
        performEdit, its output parameter changes and the host's own changes. */
    double getShownValue(unsigned id) const;
    /** From now on a request of the component handler made off the UI thread waits, as in hosts
        that pass such calls to their UI thread, until the UI thread runs it (runUiThreadCalls) or
        the bound passes; then it gives up (counted in gaveUpWaiting). */
    void waitForUiThreadOnForeignCalls(int boundMilliseconds);
    /** Requests of other threads waiting for the UI thread now. */
    int getWaitingForeignCalls() const;
    /** Runs the waiting requests of other threads and, while an editor is open, the host's run
        loop (the plug-in's file descriptors and timers); call it on the UI thread. */
    void runUiThreadCalls();

    /** Opens the plug-in's editor in an X11 window, as Linux hosts do: the view gets the host's
        frame, which gives the plug-in the host's run loop (runUiThreadCalls drives it). False when
        the plug-in has no such view. */
    bool openEditor(unsigned long parentWindow);
    /** Removes and releases the editor, if open. */
    void closeEditor();
    /** Editors opened from now on get this run loop, shared with other instances (the caller runs
        it), in place of the host's own; nullptr gives the host's own again. */
    void shareRunLoop(SharedRunLoop* loop);
    /** Whether the plug-in has file descriptors or timers in the host's run loop. */
    bool usesRunLoop() const;
    /** What the plug-in asked of the host so far (from any thread). */
    Vst3HostRequests getHostRequests() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE(Vst3InterfaceHost)
};
} // namespace quorin::host
