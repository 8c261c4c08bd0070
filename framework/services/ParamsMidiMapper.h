#pragma once

#include "framework/core/ParamSet.h"
#include "framework/core/PresetStateManager.h"
#include "framework/core/RealtimeAsyncUpdater.h"
#include "framework/core/RealtimeListenerList.h"

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace quorin
{
/** The MIDI control-change mapping of one instance: each parameter follows at most one controller,
    a controller may drive several parameters (in the order they were mapped). Saved as a state
    section and in MIDI-mapping presets.

    The maps belong to the message thread, where every change is made and every listener is told.
    The audio thread reads an immutable snapshot of them that each change swaps in atomically; old
    snapshots are freed on the message thread once no reader can hold them. A controller learnt on
    the audio thread travels to the message thread through a lock-free FIFO and is mapped there. */
class ParamsMidiMapper : public PresetStateManager, private RealtimeAsyncUpdater
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** The parameter's new controller, -1 when its mapping was removed. */
        virtual void midiMappingChanged(ParamsMidiMapper* mapper, const juce::String& parameterId,
                                        int controller) = 0;
    };

    static constexpr int numControllers = 128;

    /** Mapped identifiers name parameters of the set (which may be null); parameterIds gives the
        identifiers of the instance's parameters in index order, those a state section covers. */
    ParamsMidiMapper(ParamSet* params, std::function<juce::StringArray()> parameterIds,
                     const juce::String& tag);
    /** Clears the maps without telling anybody. */
    ~ParamsMidiMapper() override;

    /** Moves the parameter to the controller; nothing happens when it has that controller already. */
    void mapCcToParam(int controller, const juce::String& parameterId);
    void removeMapping(const juce::String& parameterId);
    /** -1 when the parameter follows no controller. */
    int getCcForParam(const juce::String& parameterId) const;
    juce::StringArray getParamsForCc(int controller) const;

    /** Real time: every parameter mapped to the controller takes value / 127 of its range. */
    void sendCcValue(int controller, int value);

    /** Real time, for MIDI processing: an accepted control change. With a learn target the
        controller is learnt for it (mapped on the message thread soon after) and the target
        follows this change already. */
    void handleControlChange(int controller, int value, Param* learnTarget);

    /** Appends the listener unless it is null or already registered (the registration is then empty). */
    ListenerRegistration addListener(Listener* listener);
    using PresetStateManager::addListener;

    /** One attribute per mapped parameter, parameter identifier = controller, last parameter first. */
    void writeStateToXml(juce::XmlElement& element) override;
    /** Replaces the whole mapping: a parameter without an attribute, or with -1, loses its controller. */
    void readStateFromXml(juce::XmlElement& element) override;

private:
    void removeListener(Listener* listener);

    /** The parameters of every reachable controller, flattened: controller c drives
        params[starts[c]] to params[starts[c + 1] - 1]. */
    struct Snapshot
    {
        std::array<int, numControllers + 1> starts{};
        std::vector<Param*> params;
    };

    struct Learnt
    {
        Param* param = nullptr;
        int controller = 0;
    };

    void handleAsyncUpdate() override;
    juce::StringArray getParameterIds() const;
    void publish();
    void freeRetiredSnapshots(bool retryLater);
    template <typename Callback> void forEachMappedParam(int controller, Callback&& callback);

    RealtimeListenerList<Listener> listeners;
    ParamSet* const params;
    const std::function<juce::StringArray()> parameterIds;
    juce::HashMap<juce::String, int> ccForParam;
    juce::HashMap<int, juce::StringArray> paramsForCc;

    std::atomic<Snapshot*> snapshot{nullptr};
    std::atomic<int> snapshotReaders{0};
    std::vector<std::unique_ptr<Snapshot>> retiredSnapshots;
    std::mutex retiredLock; // never taken on the audio thread
    bool publishingDeferred = false;

    juce::AbstractFifo learntFifo{256};
    std::array<Learnt, 256> learntItems;

    JUCE_DECLARE_NON_COPYABLE(ParamsMidiMapper)
};
} // namespace quorin
