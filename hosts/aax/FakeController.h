#pragma once

#include "FakeObject.h"
#include "HostRuntimeInterfaces.h"

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace quorin::aaxhost
{
// Which run-time services the host offers an instance, and in which version (0: none).
struct FakeControllerOptions
{
    int controllerVersion = 3;
    int transportVersion = 2;
    bool automation = true;
    // The page-table service (first version) and the host's factory, which makes page tables.
    bool pageTables = false;
};

// What the transport reports.
struct FakeTransportState
{
    double tempo = 120.0;
    int32_t meterNumerator = 4;
    int32_t meterDenominator = 4;
    bool playing = false;
    int64_t tickPosition = 0;
    bool looping = false;
    int64_t loopStartTick = 0;
    int64_t loopEndTick = 0;
    int64_t sampleLocation = 0;
    int64_t customTickPosition = 0;
    int32_t bars = 1;
    int32_t beats = 1;
    int64_t displayTicks = 0;
    uint32_t ticksPerQuarter = 960000;
    uint32_t ticksPerBeat = 960000;
    int64_t selectionStart = 0;
    int32_t frameRate = 0;
    int32_t timeCodeOffset = 0;
    int32_t feetFramesRate = 0;
    int64_t feetFramesOffset = 0;
    int32_t metronome = 0;
};

// The controller object the host hands to an instance: controller, transport and automation
// delegate in one, as a host answers them all from one object. Packets are copied into field
// buffers; automation requests wait until pump() confirms them; the instance's effect
// parameters can be handed on (as a host does for the editor).
class FakeController : public HostControllerV3,
                       public HostTransportV2,
                       public HostAutomationDelegate,
                       public HostPageTableController,
                       public FakeObject
{
public:
    // Refusal of a packet whose size differs from its field's.
    static constexpr AAX_Result kPacketSizeMismatch = -20046;

    struct Notification
    {
        AAX_CTypeID type;
        std::vector<unsigned char> data;
    };

    struct Field
    {
        uint32_t size = 0;
        std::vector<unsigned char> bytes;
        int posts = 0;
    };

    FakeController(FakeHost& host, FakeControllerOptions options = {});

    ACFRESULT QueryInterface(const acfIID& iid, void** out) override;
    acfUInt32 AddRef() override { return addRef(); }
    acfUInt32 Release() override { return release(); }

    IACFUnknown* unknown() { return static_cast<HostControllerV3*>(this); }

    // Controller.
    AAX_Result GetEffectID(HostString* effectID) const override;
    AAX_Result GetSampleRate(AAX_CSampleRate* rate) const override;
    AAX_Result GetInputStemFormat(int32_t* stemFormat) const override;
    AAX_Result GetOutputStemFormat(int32_t* stemFormat) const override;
    AAX_Result GetSignalLatency(int32_t* samples) const override;
    AAX_Result GetCycleCount(int32_t property, AAX_CPropertyValue* value) const override;
    AAX_Result GetTODLocation(AAX_CTimeOfDay* timeOfDay) const override;
    AAX_Result SetSignalLatency(int32_t samples) override;
    AAX_Result SetCycleCount(int32_t* properties, AAX_CPropertyValue* values, int32_t count) override;
    AAX_Result PostPacket(AAX_CFieldIndex field, const void* payload, uint32_t size) override;
    AAX_Result GetCurrentMeterValue(AAX_CTypeID meter, float* value) const override;
    AAX_Result GetMeterPeakValue(AAX_CTypeID meter, float* value) const override;
    AAX_Result ClearMeterPeakValue(AAX_CTypeID meter) const override;
    AAX_Result GetMeterClipped(AAX_CTypeID meter, AAX_CBoolean* clipped) const override;
    AAX_Result ClearMeterClipped(AAX_CTypeID meter) const override;
    AAX_Result GetMeterCount(uint32_t* count) const override;
    AAX_Result GetNextMIDIPacket(AAX_CFieldIndex* port, AAX_CMidiPacket* packet) override;
    AAX_Result SendNotification(AAX_CTypeID type, const void* data, uint32_t size) override;
    AAX_Result GetHybridSignalLatency(int32_t* samples) const override;
    AAX_Result GetCurrentAutomationTimestamp(AAX_CTransportCounter* timestamp) const override;
    AAX_Result GetHostName(HostString* name) const override;
    AAX_Result GetPlugInTargetPlatform(int32_t* platform) const override;
    AAX_Result GetIsAudioSuite(AAX_CBoolean* audioSuite) const override;

    // Transport.
    AAX_Result GetCurrentTempo(double* bpm) const override;
    AAX_Result GetCurrentMeter(int32_t* numerator, int32_t* denominator) const override;
    AAX_Result IsTransportPlaying(bool* playing) const override;
    AAX_Result GetCurrentTickPosition(int64_t* ticks) const override;
    AAX_Result GetCurrentLoopPosition(bool* looping, int64_t* start, int64_t* end) const override;
    AAX_Result GetCurrentNativeSampleLocation(int64_t* sample) const override;
    AAX_Result GetCustomTickPosition(int64_t* ticks, int64_t sample) const override;
    AAX_Result GetBarBeatPosition(int32_t* bars, int32_t* beats, int64_t* displayTicks,
                                  int64_t sample) const override;
    AAX_Result GetTicksPerQuarter(uint32_t* ticks) const override;
    AAX_Result GetCurrentTicksPerBeat(uint32_t* ticks) const override;
    AAX_Result GetTimelineSelectionStartPosition(int64_t* sample) const override;
    AAX_Result GetTimeCodeInfo(int32_t* frameRate, int32_t* offset) const override;
    AAX_Result GetFeetFramesInfo(int32_t* rate, int64_t* offset) const override;
    AAX_Result IsMetronomeEnabled(int32_t* enabled) const override;

    // Automation delegate.
    AAX_Result RegisterParameter(AAX_CParamID id) override;
    AAX_Result UnregisterParameter(AAX_CParamID id) override;
    AAX_Result PostSetValueRequest(AAX_CParamID id, double value) const override;
    AAX_Result PostCurrentValue(AAX_CParamID id, double value) const override;
    AAX_Result PostTouchRequest(AAX_CParamID id) override;
    AAX_Result PostReleaseRequest(AAX_CParamID id) override;
    AAX_Result GetTouchState(AAX_CParamID id, AAX_CBoolean* touched) override;

    // Page-table service: a copy fills the blank table with one page holding "Gain".
    AAX_Result CopyTableForEffect(AAX_CPropertyValue manufacturer, AAX_CPropertyValue product,
                                  AAX_CPropertyValue plugIn, uint32_t tableType, int32_t pageSize,
                                  IACFUnknown* table) const override;
    AAX_Result CopyTableOfLayoutForEffect(const char* effectID, const char* layout, uint32_t tableType,
                                          int32_t pageSize, IACFUnknown* table) const override;

    // A field the algorithm reads, of a fixed size; packets of another size are refused.
    void declareField(AAX_CFieldIndex field, uint32_t size);
    const Field* field(AAX_CFieldIndex index) const;
    // The next count postings fail with the given result.
    void failPosts(int count, AAX_Result result);

    // Confirms every waiting set-value request, in order, through the given callback (the host
    // calls the instance's UpdateParameterNormalizedValue); the number confirmed.
    int pump(const std::function<void(const char* id, double value)>& confirm);
    std::size_t pendingRequests() const { return pending.size(); }

    // Answered for the effect-parameters interface, as a host answers an editor.
    void setEffectParameters(IACFUnknown* effect) { effectParameters = effect; }

    const FakeControllerOptions options;
    AAX_CSampleRate sampleRate = 48000.0f;
    int32_t inputStemFormat = 0;
    int32_t outputStemFormat = 0;
    int32_t latency = 0;
    int32_t targetPlatform = 0;
    AAX_CBoolean audioSuite = 0;
    AAX_CTransportCounter automationTimestamp = 0;
    std::string hostName = "Quorin test host";
    std::string effectID = "com.quorin.test";
    FakeTransportState transport;

    std::vector<Notification> notifications;
    // Every posting in order; off, postings only fill the field buffers (for measurements).
    bool recordPosts = true;
    std::vector<std::pair<AAX_CFieldIndex, std::vector<unsigned char>>> posts;
    std::multiset<std::string> registered;
    std::set<std::string> touched;
    // The result of the next page-table copies, and what they were asked.
    AAX_Result copyResult = AAX_SUCCESS;
    mutable std::vector<std::string> copies;
    // Every automation call in order: "touch id", "set id value", "release id", "current id value".
    mutable std::vector<std::string> automationCalls;
    // Automation arrives from the plug-in on any thread.
    mutable std::mutex callsLock;

private:
    std::map<AAX_CFieldIndex, Field> fields;
    mutable std::vector<std::pair<std::string, double>> pending;
    IACFUnknown* effectParameters = nullptr;
    int failingPosts = 0;
    AAX_Result failResult = 0;
};
} // namespace quorin::aaxhost
