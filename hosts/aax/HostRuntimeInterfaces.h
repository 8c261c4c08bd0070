/*
 * Declares the run-time host interfaces as pure-virtual structs whose declaration order fixes each
 * slot, starting at 3 after IACFUnknown. Each versioned struct extends the one before it by
 * appending slots, so one object built at the highest version answers for all lower IDs.
 * FakeViewContainer and FakePageTable implement the V2 of their interfaces this way. Text results
 * are written into HostString objects the caller supplies.
 */
#pragma once

// The host side of the run-time interfaces (controller, transport, automation delegate, view
// container), declared here on their own from the slot positions: QueryInterface, AddRef and
// Release first, no destructor slot. A slot the plug-in side puts out of place shows up as a wrong
// call in the tests. Enumerations cross as their 32-bit values.

#include "AAX.h"
#include "HostInterfaces.h"
#include "IACFUnknown.h"

namespace quorin::aaxhost
{
// Spans slots 3 to 19 in V1.
struct HostController : IACFUnknown
{
    // The effect identifier is written into a caller-supplied HostString.
    virtual AAX_Result GetEffectID(HostString* effectID) const = 0;                          // 3
    virtual AAX_Result GetSampleRate(AAX_CSampleRate* sampleRate) const = 0;                 // 4
    virtual AAX_Result GetInputStemFormat(int32_t* stemFormat) const = 0;                    // 5
    virtual AAX_Result GetOutputStemFormat(int32_t* stemFormat) const = 0;                   // 6
    virtual AAX_Result GetSignalLatency(int32_t* samples) const = 0;                         // 7
    // The property is an enumeration passed as its 32-bit value.
    virtual AAX_Result GetCycleCount(int32_t property, AAX_CPropertyValue* value) const = 0; // 8
    virtual AAX_Result GetTODLocation(AAX_CTimeOfDay* timeOfDay) const = 0;                  // 9
    virtual AAX_Result SetSignalLatency(int32_t samples) = 0;                                // 10
    // Takes parallel arrays of properties and values together with a count.
    virtual AAX_Result SetCycleCount(int32_t* properties, AAX_CPropertyValue* values,
                                     int32_t count) = 0;                                          // 11
    // The payload crosses as a raw pointer plus a byte size.
    virtual AAX_Result PostPacket(AAX_CFieldIndex field, const void* payload, uint32_t size) = 0; // 12
    virtual AAX_Result GetCurrentMeterValue(AAX_CTypeID meter, float* value) const = 0;           // 13
    virtual AAX_Result GetMeterPeakValue(AAX_CTypeID meter, float* value) const = 0;              // 14
    virtual AAX_Result ClearMeterPeakValue(AAX_CTypeID meter) const = 0;                          // 15
    virtual AAX_Result GetMeterClipped(AAX_CTypeID meter, AAX_CBoolean* clipped) const = 0;       // 16
    virtual AAX_Result ClearMeterClipped(AAX_CTypeID meter) const = 0;                            // 17
    virtual AAX_Result GetMeterCount(uint32_t* count) const = 0;                                  // 18
    // The last V1 slot. V2 continues directly after it.
    virtual AAX_Result GetNextMIDIPacket(AAX_CFieldIndex* port, AAX_CMidiPacket* packet) = 0;     // 19
};

// Appends slots 20 to 23.
struct HostControllerV2 : HostController
{
    virtual AAX_Result SendNotification(AAX_CTypeID type, const void* data, uint32_t size) = 0;   // 20
    virtual AAX_Result GetHybridSignalLatency(int32_t* samples) const = 0;                        // 21
    virtual AAX_Result GetCurrentAutomationTimestamp(AAX_CTransportCounter* timestamp) const = 0; // 22
    // The host name is written into a caller-supplied HostString.
    virtual AAX_Result GetHostName(HostString* name) const = 0;                                   // 23
};

// Appends slots 24 and 25.
struct HostControllerV3 : HostControllerV2
{
    // The platform comes back as an enumeration's 32-bit value.
    virtual AAX_Result GetPlugInTargetPlatform(int32_t* platform) const = 0; // 24
    virtual AAX_Result GetIsAudioSuite(AAX_CBoolean* audioSuite) const = 0;  // 25
};

// Spans slots 3 to 12 in V1.
struct HostTransport : IACFUnknown
{
    virtual AAX_Result GetCurrentTempo(double* bpm) const = 0;                                        // 3
    virtual AAX_Result GetCurrentMeter(int32_t* numerator, int32_t* denominator) const = 0;           // 4
    // Takes bool pointers here and in GetCurrentLoopPosition, where other interfaces use
    // AAX_CBoolean.
    virtual AAX_Result IsTransportPlaying(bool* playing) const = 0;                                   // 5
    virtual AAX_Result GetCurrentTickPosition(int64_t* ticks) const = 0;                              // 6
    virtual AAX_Result GetCurrentLoopPosition(bool* looping, int64_t* start, int64_t* end) const = 0; // 7
    virtual AAX_Result GetCurrentNativeSampleLocation(int64_t* sample) const = 0;                     // 8
    // Converts the given sample location into ticks, written through the pointer.
    virtual AAX_Result GetCustomTickPosition(int64_t* ticks, int64_t sample) const = 0;               // 9
    // Fills bars, beats and display ticks for the given sample location.
    virtual AAX_Result GetBarBeatPosition(int32_t* bars, int32_t* beats, int64_t* displayTicks,
                                          int64_t sample) const = 0;      // 10
    virtual AAX_Result GetTicksPerQuarter(uint32_t* ticks) const = 0;     // 11
    virtual AAX_Result GetCurrentTicksPerBeat(uint32_t* ticks) const = 0; // 12
};

// Appends slots 13 to 16.
struct HostTransportV2 : HostTransport
{
    virtual AAX_Result GetTimelineSelectionStartPosition(int64_t* sample) const = 0;   // 13
    virtual AAX_Result GetTimeCodeInfo(int32_t* frameRate, int32_t* offset) const = 0; // 14
    virtual AAX_Result GetFeetFramesInfo(int32_t* rate, int64_t* offset) const = 0;    // 15
    // Reports the state as an int32_t rather than a bool.
    virtual AAX_Result IsMetronomeEnabled(int32_t* enabled) const = 0;                 // 16
};

// Spans slots 3 to 9. There is no versioned extension.
struct HostAutomationDelegate : IACFUnknown
{
    virtual AAX_Result RegisterParameter(AAX_CParamID id) = 0;                       // 3
    virtual AAX_Result UnregisterParameter(AAX_CParamID id) = 0;                     // 4
    // Both posting calls are const, so an implementation that logs them needs mutable state.
    virtual AAX_Result PostSetValueRequest(AAX_CParamID id, double value) const = 0; // 5
    virtual AAX_Result PostCurrentValue(AAX_CParamID id, double value) const = 0;    // 6
    virtual AAX_Result PostTouchRequest(AAX_CParamID id) = 0;                        // 7
    virtual AAX_Result PostReleaseRequest(AAX_CParamID id) = 0;                      // 8
    // The touch state comes back through an AAX_CBoolean pointer.
    virtual AAX_Result GetTouchState(AAX_CParamID id, AAX_CBoolean* touched) = 0;    // 9
};

// The V1 layout is a prefix of V2, which is why FakeViewContainer can offer the V1 ID on its V2
// pointer.
struct HostViewContainer : IACFUnknown
{
    // Returns the native window type as a 32-bit value, paired with the pointer from GetPtr.
    virtual int32_t GetType() = 0;                                                        // 3
    virtual void* GetPtr() = 0;                                                           // 4
    virtual AAX_Result GetModifiers(uint32_t* modifiers) = 0;                             // 5
    // The size is passed by non-const reference.
    virtual AAX_Result SetViewSize(AAX_Point& size) = 0;                                  // 6
    virtual AAX_Result HandleParameterMouseDown(AAX_CParamID id, uint32_t modifiers) = 0; // 7
    virtual AAX_Result HandleParameterMouseDrag(AAX_CParamID id, uint32_t modifiers) = 0; // 8
    virtual AAX_Result HandleParameterMouseUp(AAX_CParamID id, uint32_t modifiers) = 0;   // 9
};

// Appends slots 10 to 12 for events that cover several parameters at once.
struct HostViewContainerV2 : HostViewContainer
{
    virtual AAX_Result HandleMultipleParametersMouseDown(const AAX_CParamID* ids, uint32_t count,
                                                         uint32_t modifiers) = 0; // 10
    virtual AAX_Result HandleMultipleParametersMouseDrag(const AAX_CParamID* ids, uint32_t count,
                                                         uint32_t modifiers) = 0; // 11
    virtual AAX_Result HandleMultipleParametersMouseUp(const AAX_CParamID* ids, uint32_t count,
                                                       uint32_t modifiers) = 0; // 12
};
} // namespace quorin::aaxhost

namespace quorin::aaxhost
{
// Spans slots 3 to 11. FakePageTable implements this and the V2 extension.
struct HostPageTable : IACFUnknown
{
    virtual AAX_Result Clear() = 0;                                                                 // 3
    // Results in this table come back through references, not pointers.
    virtual AAX_Result Empty(AAX_CBoolean& empty) const = 0;                                        // 4
    virtual AAX_Result GetNumPages(int32_t& pages) const = 0;                                       // 5
    virtual AAX_Result InsertPage(int32_t page) = 0;                                                // 6
    virtual AAX_Result RemovePage(int32_t page) = 0;                                                // 7
    virtual AAX_Result GetNumMappedParameterIDs(int32_t page, int32_t& count) const = 0;            // 8
    virtual AAX_Result ClearMappedParameter(int32_t page, int32_t index) = 0;                       // 9
    // The identifier is written into a HostString the caller passes by reference.
    virtual AAX_Result GetMappedParameterID(int32_t page, int32_t index, HostString& id) const = 0; // 10
    // Places the identifier at a given page and slot index.
    virtual AAX_Result MapParameterID(AAX_CParamID id, int32_t page, int32_t index) = 0;            // 11
};

// Appends slots 12 to 19 for name variations.
struct HostPageTableV2 : HostPageTable
{
    virtual AAX_Result GetNumParametersWithNameVariations(int32_t& count) const = 0;                // 12
    virtual AAX_Result GetNameVariationParameterIDAtIndex(int32_t index, HostString& id) const = 0; // 13
    virtual AAX_Result GetNumNameVariationsForParameter(const char* id, int32_t& count) const = 0;  // 14
    // Fills both the variation's text and its length.
    virtual AAX_Result GetParameterNameVariationAtIndex(const char* id, int32_t index, HostString& name,
                                                        int32_t& length) const = 0; // 15
    virtual AAX_Result GetParameterNameVariationOfLength(const char* id, int32_t length,
                                                         HostString& name) const = 0; // 16
    virtual AAX_Result ClearParameterNameVariations() = 0;                            // 17
    virtual AAX_Result ClearNameVariationsForParameter(const char* id) = 0;           // 18
    // Takes the name as a HostString together with an int32_t length.
    virtual AAX_Result SetParameterNameVariation(const char* id, const HostString& name,
                                                 int32_t length) = 0; // 19
};

// Spans slots 3 and 4. Both calls write into a table passed as an IACFUnknown.
struct HostPageTableController : IACFUnknown
{
    // Identifies the effect by three property values, plus the table type and page size.
    virtual AAX_Result CopyTableForEffect(AAX_CPropertyValue manufacturer, AAX_CPropertyValue product,
                                          AAX_CPropertyValue plugIn, uint32_t tableType, int32_t pageSize,
                                          IACFUnknown* table) const = 0; // 3
    // Identifies the effect by its identifier string and a layout name instead.
    virtual AAX_Result CopyTableOfLayoutForEffect(const char* effectID, const char* layout,
                                                  uint32_t tableType, int32_t pageSize,
                                                  IACFUnknown* table) const = 0; // 4
};
} // namespace quorin::aaxhost
