/*
 * Implements the controller a plug-in instance talks to in place of host services. Most getters
 * copy a public member or a fixed zero into the caller's pointer and succeed, so tests steer the
 * plug-in by setting members beforehand. Outgoing traffic is captured rather than acted on: posted
 * packets land in field buffers, notifications and page-table copies are appended to lists, and
 * automation calls are logged under a lock. Set-value requests wait in a pending list until pump
 * hands them to a callback.
 */
#include "FakeController.h"

#include "AAX_UIDs.h"
#include "FakeHost.h"
#include "FakePageTable.h"
#include "IACFComponentFactory.h"

#include <cstdio>
#include <cstring>

namespace quorin::aaxhost
{
namespace
{
// Nine significant digits keep logged values short yet comparable: 0.5 logs as 0.5 and 1/3 as
// 0.333333333.
std::string valueText(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}
} // namespace

FakeController::FakeController(FakeHost& host, FakeControllerOptions controllerOptions)
    : FakeObject(host), options(controllerOptions)
{
    offer(IID_IACFUnknown, unknown());
    const acfIID* controllerIDs[] = {&IID_AAX_IACFController, &IID_AAX_IACFController_V2,
                                     &IID_AAX_IACFController_V3};
    // Each controller version up to the requested one is offered, capped at 3. For example,
    // controllerVersion 2 offers the first two IDs, and all of them point at the same V3 object.
    for (int version = 1; version <= options.controllerVersion && version <= 3; ++version)
        offer(*controllerIDs[version - 1], static_cast<HostControllerV3*>(this));
    // Both transport IDs hand out the same V2 pointer; transportVersion 1 offers only the base ID.
    if (options.transportVersion >= 1)
        offer(IID_AAX_IACFTransport, static_cast<HostTransportV2*>(this));
    if (options.transportVersion >= 2)
        offer(IID_AAX_IACFTransport_V2, static_cast<HostTransportV2*>(this));
    if (options.automation)
        offer(IID_AAX_IACFAutomationDelegate, static_cast<HostAutomationDelegate*>(this));
    if (options.pageTables)
    {
        offer(IID_AAX_IACFPageTableController, static_cast<HostPageTableController*>(this));
        // Turning on page tables also registers the page-table class with the host, so the plug-in
        // can make page tables through the host's factory.
        host.addClass(CLSID_AAX_PageTable,
                      [](FakeHost& owner) { return std::make_unique<FakePageTable>(owner); });
    }
}

ACFRESULT FakeController::QueryInterface(const acfIID& iid, void** out)
{
    // Queries are tried in order: the effect parameters when one is set, then the host's factory
    // when page tables are on, then this object's own offered interfaces.
    if (effectParameters != nullptr && iid == IID_AAX_IACFEffectParameters)
        return effectParameters->QueryInterface(iid, out);
    // A host answers its factory through the instance's controller too.
    if (options.pageTables && iid == IID_IACFComponentFactory)
        return owner().QueryInterface(iid, out);
    return queryInterface(iid, out);
}

AAX_Result FakeController::GetEffectID(HostString* id) const
{
    id->Set(effectID.c_str());
    return AAX_SUCCESS;
}

AAX_Result FakeController::GetSampleRate(AAX_CSampleRate* rate) const
{
    *rate = sampleRate;
    return AAX_SUCCESS;
}

AAX_Result FakeController::GetInputStemFormat(int32_t* stemFormat) const
{
    *stemFormat = inputStemFormat;
    return AAX_SUCCESS;
}

AAX_Result FakeController::GetOutputStemFormat(int32_t* stemFormat) const
{
    *stemFormat = outputStemFormat;
    return AAX_SUCCESS;
}

AAX_Result FakeController::GetSignalLatency(int32_t* samples) const
{
    *samples = latency;
    return AAX_SUCCESS;
}

// Cycle counts are not modelled: every query reads 0, and SetCycleCount accepts anything.
AAX_Result FakeController::GetCycleCount(int32_t, AAX_CPropertyValue* value) const
{
    *value = 0;
    return AAX_SUCCESS;
}

AAX_Result FakeController::GetTODLocation(AAX_CTimeOfDay* timeOfDay) const
{
    *timeOfDay = 0;
    return AAX_SUCCESS;
}

AAX_Result FakeController::SetSignalLatency(int32_t samples)
{
    // Stored so that GetSignalLatency reports back what the plug-in last set.
    latency = samples;
    return AAX_SUCCESS;
}

AAX_Result FakeController::SetCycleCount(int32_t*, AAX_CPropertyValue*, int32_t)
{
    return AAX_SUCCESS;
}

void FakeController::declareField(AAX_CFieldIndex index, uint32_t size)
{
    // Declaring replaces any earlier field at that index, zero-filling its bytes and resetting its
    // post count.
    fields[index] = Field{size, std::vector<unsigned char>(size, 0), 0};
}

const FakeController::Field* FakeController::field(AAX_CFieldIndex index) const
{
    const auto found = fields.find(index);
    // Null when the index was never declared or posted to.
    return found != fields.end() ? &found->second : nullptr;
}

void FakeController::failPosts(int count, AAX_Result result)
{
    // The next count posts return result instead of writing; a count of 0 turns failing off.
    failingPosts = count;
    failResult = result;
}

AAX_Result FakeController::PostPacket(AAX_CFieldIndex index, const void* payload, uint32_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(payload);
    // Posts are recorded before the failure check, so failed and mismatched posts still show up in
    // posts.
    if (recordPosts)
        posts.emplace_back(index, std::vector<unsigned char>(bytes, bytes + size));
    // A failing post leaves the field's bytes and post count untouched.
    if (failingPosts > 0)
    {
        --failingPosts;
        return failResult;
    }
    auto found = fields.find(index);
    // An undeclared index is created by its first post, which fixes the field's size at that
    // payload's size.
    if (found == fields.end())
        found = fields.emplace(index, Field{size, std::vector<unsigned char>(size, 0), 0}).first;
    // The algorithm reads a field as the type it declared: a payload of another size is refused.
    if (found->second.size != size)
        return kPacketSizeMismatch;
    // The sizes are equal here, so the buffer holds exactly size bytes. For example, after
    // declareField(3, 8), an 8-byte post fills the buffer and raises posts to 1, while a 4-byte
    // post is refused above.
    std::memcpy(found->second.bytes.data(), payload, size);
    ++found->second.posts;
    return AAX_SUCCESS;
}

// Meters always read zero and unclipped, and the controller reports no meters.
AAX_Result FakeController::GetCurrentMeterValue(AAX_CTypeID, float* value) const
{
    *value = 0;
    return AAX_SUCCESS;
}

AAX_Result FakeController::GetMeterPeakValue(AAX_CTypeID, float* value) const
{
    *value = 0;
    return AAX_SUCCESS;
}

AAX_Result FakeController::ClearMeterPeakValue(AAX_CTypeID) const
{
    return AAX_SUCCESS;
}

AAX_Result FakeController::GetMeterClipped(AAX_CTypeID, AAX_CBoolean* clipped) const
{
    *clipped = 0;
    return AAX_SUCCESS;
}

AAX_Result FakeController::ClearMeterClipped(AAX_CTypeID) const
{
    return AAX_SUCCESS;
}

AAX_Result FakeController::GetMeterCount(uint32_t* count) const
{
    *count = 0;
    return AAX_SUCCESS;
}

// Always answers AAX_ERROR_NULL_OBJECT and writes nothing.
AAX_Result FakeController::GetNextMIDIPacket(AAX_CFieldIndex*, AAX_CMidiPacket*)
{
    return AAX_ERROR_NULL_OBJECT;
}

AAX_Result FakeController::SendNotification(AAX_CTypeID type, const void* data, uint32_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    // A null data pointer is stored as an empty payload, whatever size says.
    notifications.push_back({type, bytes != nullptr ? std::vector<unsigned char>(bytes, bytes + size)
                                                    : std::vector<unsigned char>()});
    return AAX_SUCCESS;
}

AAX_Result FakeController::GetHybridSignalLatency(int32_t* samples) const
{
    *samples = 0;
    return AAX_SUCCESS;
}

AAX_Result FakeController::GetCurrentAutomationTimestamp(AAX_CTransportCounter* timestamp) const
{
    *timestamp = automationTimestamp;
    return AAX_SUCCESS;
}

AAX_Result FakeController::GetHostName(HostString* name) const
{
    name->Set(hostName.c_str());
    return AAX_SUCCESS;
}

AAX_Result FakeController::GetPlugInTargetPlatform(int32_t* platform) const
{
    *platform = targetPlatform;
    return AAX_SUCCESS;
}

AAX_Result FakeController::GetIsAudioSuite(AAX_CBoolean* isAudioSuite) const
{
    *isAudioSuite = audioSuite;
    return AAX_SUCCESS;
}

// Transport answers come straight from the transport member, so a test sets that member before the
// plug-in asks.
AAX_Result FakeController::GetCurrentTempo(double* bpm) const
{
    *bpm = transport.tempo;
    return AAX_SUCCESS;
}

AAX_Result FakeController::GetCurrentMeter(int32_t* numerator, int32_t* denominator) const
{
    *numerator = transport.meterNumerator;
    *denominator = transport.meterDenominator;
    return AAX_SUCCESS;
}

AAX_Result FakeController::IsTransportPlaying(bool* playing) const
{
    *playing = transport.playing;
    return AAX_SUCCESS;
}

AAX_Result FakeController::GetCurrentTickPosition(int64_t* ticks) const
{
    *ticks = transport.tickPosition;
    return AAX_SUCCESS;
}

AAX_Result FakeController::GetCurrentLoopPosition(bool* looping, int64_t* start, int64_t* end) const
{
    *looping = transport.looping;
    *start = transport.loopStartTick;
    *end = transport.loopEndTick;
    return AAX_SUCCESS;
}

AAX_Result FakeController::GetCurrentNativeSampleLocation(int64_t* sample) const
{
    *sample = transport.sampleLocation;
    return AAX_SUCCESS;
}

// The location argument is ignored; the preset tick position is returned for any location.
AAX_Result FakeController::GetCustomTickPosition(int64_t* ticks, int64_t) const
{
    *ticks = transport.customTickPosition;
    return AAX_SUCCESS;
}

AAX_Result FakeController::GetBarBeatPosition(int32_t* bars, int32_t* beats, int64_t* displayTicks,
                                              int64_t) const
{
    *bars = transport.bars;
    *beats = transport.beats;
    *displayTicks = transport.displayTicks;
    return AAX_SUCCESS;
}

AAX_Result FakeController::GetTicksPerQuarter(uint32_t* ticks) const
{
    *ticks = transport.ticksPerQuarter;
    return AAX_SUCCESS;
}

AAX_Result FakeController::GetCurrentTicksPerBeat(uint32_t* ticks) const
{
    *ticks = transport.ticksPerBeat;
    return AAX_SUCCESS;
}

AAX_Result FakeController::GetTimelineSelectionStartPosition(int64_t* sample) const
{
    *sample = transport.selectionStart;
    return AAX_SUCCESS;
}

AAX_Result FakeController::GetTimeCodeInfo(int32_t* frameRate, int32_t* offset) const
{
    *frameRate = transport.frameRate;
    *offset = transport.timeCodeOffset;
    return AAX_SUCCESS;
}

AAX_Result FakeController::GetFeetFramesInfo(int32_t* rate, int64_t* offset) const
{
    *rate = transport.feetFramesRate;
    *offset = transport.feetFramesOffset;
    return AAX_SUCCESS;
}

AAX_Result FakeController::IsMetronomeEnabled(int32_t* enabled) const
{
    *enabled = transport.metronome;
    return AAX_SUCCESS;
}

AAX_Result FakeController::RegisterParameter(AAX_CParamID id)
{
    registered.insert(id);
    return AAX_SUCCESS;
}

AAX_Result FakeController::UnregisterParameter(AAX_CParamID id)
{
    // Removes at most one entry; an identifier that was never registered still succeeds.
    const auto found = registered.find(id);
    if (found != registered.end())
        registered.erase(found);
    return AAX_SUCCESS;
}

AAX_Result FakeController::PostSetValueRequest(AAX_CParamID id, double value) const
{
    // The lock serialises the automation posts with each other and with GetTouchState.
    const std::lock_guard<std::mutex> lock(callsLock);
    automationCalls.push_back("set " + std::string(id) + " " + valueText(value));
    // Only set requests are queued for pump; current-value posts are just logged.
    pending.emplace_back(id, value);
    return AAX_SUCCESS;
}

AAX_Result FakeController::PostCurrentValue(AAX_CParamID id, double value) const
{
    const std::lock_guard<std::mutex> lock(callsLock);
    automationCalls.push_back("current " + std::string(id) + " " + valueText(value));
    return AAX_SUCCESS;
}

AAX_Result FakeController::PostTouchRequest(AAX_CParamID id)
{
    const std::lock_guard<std::mutex> lock(callsLock);
    automationCalls.push_back("touch " + std::string(id));
    // A single release clears any number of earlier touches, and a release without a touch changes
    // nothing.
    touched.insert(id);
    return AAX_SUCCESS;
}

AAX_Result FakeController::PostReleaseRequest(AAX_CParamID id)
{
    const std::lock_guard<std::mutex> lock(callsLock);
    automationCalls.push_back("release " + std::string(id));
    touched.erase(id);
    return AAX_SUCCESS;
}

AAX_Result FakeController::GetTouchState(AAX_CParamID id, AAX_CBoolean* isTouched)
{
    const std::lock_guard<std::mutex> lock(callsLock);
    *isTouched = touched.count(id) != 0;
    return AAX_SUCCESS;
}

AAX_Result FakeController::CopyTableForEffect(AAX_CPropertyValue manufacturer, AAX_CPropertyValue product,
                                              AAX_CPropertyValue plugIn, uint32_t tableType, int32_t pageSize,
                                              IACFUnknown* table) const
{
    // Each copy request is logged before copyResult is checked, so refused copies are still
    // recorded.
    copies.push_back("effect " + std::to_string(manufacturer) + " " + std::to_string(product) + " " +
                     std::to_string(plugIn) + " " + std::to_string(tableType) + " " +
                     std::to_string(pageSize));
    if (copyResult != AAX_SUCCESS)
        return copyResult;
    void* found = nullptr;
    // Without a page-table interface on table, the copy fails with AAX_ERROR_NULL_OBJECT;
    // otherwise one page is inserted and one parameter mapped onto it.
    if (table == nullptr || table->QueryInterface(IID_AAX_IACFPageTable, &found) != ACF_OK)
        return AAX_ERROR_NULL_OBJECT;
    auto* pageTable = static_cast<HostPageTable*>(found);
    pageTable->InsertPage(0);
    pageTable->MapParameterID("Gain", 0, 0);
    // Gives back the reference that the successful QueryInterface added.
    pageTable->Release();
    return AAX_SUCCESS;
}

AAX_Result FakeController::CopyTableOfLayoutForEffect(const char* effectID, const char* layout,
                                                      uint32_t tableType, int32_t pageSize,
                                                      IACFUnknown*) const
{
    copies.push_back("layout " + std::string(effectID) + " " + layout + " " + std::to_string(tableType) +
                     " " + std::to_string(pageSize));
    // Layout copies only log the request and answer copyResult; the table is left untouched.
    return copyResult;
}

int FakeController::pump(const std::function<void(const char* id, double value)>& confirm)
{
    // The requests are moved out and pending is cleared before confirming, so any request the
    // callback posts while confirming waits for the next pump.
    auto requests = std::move(pending);
    pending.clear();
    for (const auto& [id, value] : requests)
        confirm(id.c_str(), value);
    // The count covers the requests confirmed in this call, not those posted during it.
    return static_cast<int>(requests.size());
}
} // namespace quorin::aaxhost
