/*
 * Declares pure-virtual structs whose virtual function order mirrors the effect parameter and
 * effect GUI interfaces. Each versioned struct derives from the one before it and only appends
 * slots, so a V4 object still serves every caller that expects V1, V2 or V3. Slots 0 to 2 belong
 * to IACFUnknown, so counting one slot per declaration from slot 3 gives each method's position.
 */
#pragma once

// The host side of the instance interfaces (effect parameters and effect GUI), declared here on
// their own in slot order like the other host interfaces: a slot out of place in the plug-in shows
// as a wrong call. Strings cross as HostString, enumerations as their 32-bit values.

#include "AAX.h"
#include "AAX_RuntimeTypes.h"
#include "HostInterfaces.h"
#include "IACFUnknown.h"

namespace quorin::aaxhost
{

// Spans slots 3 to 44.
struct HostEffectParameters : IACFUnknown
{
    // Slot 3.
    virtual AAX_Result Initialize(IACFUnknown* controller) = 0;
    virtual AAX_Result Uninitialize() = 0;
    virtual AAX_Result NotificationReceived(AAX_CTypeID notificationType, const void* notificationData,
                                            uint32_t notificationDataSize) = 0;

    // Slot 6. The parameter queries run in declaration order from here through
    // GetParameterValueInfo at slot 19.
    virtual AAX_Result GetNumberOfParameters(int32_t* numControls) const = 0;
    virtual AAX_Result GetMasterBypassParameter(HostString* identifier) const = 0;
    virtual AAX_Result GetParameterIsAutomatable(AAX_CParamID identifier,
                                                 AAX_CBoolean* automatable) const = 0;
    virtual AAX_Result GetParameterNumberOfSteps(AAX_CParamID identifier, int32_t* numSteps) const = 0;
    virtual AAX_Result GetParameterName(AAX_CParamID identifier, HostString* name) const = 0;
    virtual AAX_Result GetParameterNameOfLength(AAX_CParamID identifier, HostString* name,
                                                int32_t nameLength) const = 0;
    virtual AAX_Result GetParameterDefaultNormalizedValue(AAX_CParamID identifier, double* value) const = 0;
    virtual AAX_Result SetParameterDefaultNormalizedValue(AAX_CParamID identifier, double value) = 0;
    virtual AAX_Result GetParameterType(AAX_CParamID identifier, int32_t* type) const = 0;
    virtual AAX_Result GetParameterOrientation(AAX_CParamID identifier, int32_t* orientation) const = 0;
    virtual AAX_Result GetParameter(AAX_CParamID identifier, void** parameter) = 0;
    virtual AAX_Result GetParameterIndex(AAX_CParamID identifier, int32_t* controlIndex) const = 0;
    virtual AAX_Result GetParameterIDFromIndex(int32_t controlIndex, HostString* identifier) const = 0;
    virtual AAX_Result GetParameterValueInfo(AAX_CParamID identifier, int32_t selector,
                                             int32_t* value) const = 0;

    // Slot 20. The string conversions fill or read HostString objects rather than raw character
    // buffers.
    virtual AAX_Result GetParameterValueFromString(AAX_CParamID identifier, double* value,
                                                   const HostString& valueString) const = 0;
    virtual AAX_Result GetParameterStringFromValue(AAX_CParamID identifier, double value,
                                                   HostString* valueString, int32_t maxLength) const = 0;
    virtual AAX_Result GetParameterValueString(AAX_CParamID identifier, HostString* valueString,
                                               int32_t maxLength) const = 0;
    // Slots 23 to 25 cover getting, setting and relative setting of the normalized value.
    virtual AAX_Result GetParameterNormalizedValue(AAX_CParamID identifier, double* value) const = 0;
    virtual AAX_Result SetParameterNormalizedValue(AAX_CParamID identifier, double value) = 0;
    virtual AAX_Result SetParameterNormalizedRelative(AAX_CParamID identifier, double value) = 0;

    // Slot 26. The touch, release and touch-state calls take slots 26 to 28.
    virtual AAX_Result TouchParameter(AAX_CParamID identifier) = 0;
    virtual AAX_Result ReleaseParameter(AAX_CParamID identifier) = 0;
    virtual AAX_Result UpdateParameterTouch(AAX_CParamID identifier, AAX_CBoolean touchState) = 0;

    // Slot 29. The source argument crosses as its 32-bit value.
    virtual AAX_Result UpdateParameterNormalizedValue(AAX_CParamID identifier, double value,
                                                      int32_t source) = 0;
    virtual AAX_Result UpdateParameterNormalizedRelative(AAX_CParamID identifier, double value) = 0;
    virtual AAX_Result GenerateCoefficients() = 0;

    // Slot 32.
    virtual AAX_Result ResetFieldData(AAX_CFieldIndex fieldIndex, void* data, uint32_t dataSize) const = 0;

    // Slot 33. The chunk calls take slots 33 to 39, ending with GetNumberOfChanges.
    virtual AAX_Result GetNumberOfChunks(int32_t* numChunks) const = 0;
    virtual AAX_Result GetChunkIDFromIndex(int32_t index, AAX_CTypeID* chunkID) const = 0;
    virtual AAX_Result GetChunkSize(AAX_CTypeID chunkID, uint32_t* size) const = 0;
    virtual AAX_Result GetChunk(AAX_CTypeID chunkID, AAX_SPlugInChunk* chunk) const = 0;
    virtual AAX_Result SetChunk(AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk) = 0;
    virtual AAX_Result CompareActiveChunk(const AAX_SPlugInChunk* chunk, AAX_CBoolean* isEqual) const = 0;
    virtual AAX_Result GetNumberOfChanges(int32_t* numChanges) const = 0;

    // Slot 40. DoMIDITransfers closes the V1 table at slot 44.
    virtual AAX_Result TimerWakeup() = 0;
    virtual AAX_Result GetCurveData(AAX_CTypeID curveType, const float* values, uint32_t numValues,
                                    float* outValues) const = 0;
    virtual AAX_Result GetCustomData(AAX_CTypeID dataBlockID, uint32_t dataSize, void* data,
                                     uint32_t* bytesWritten) const = 0;
    virtual AAX_Result SetCustomData(AAX_CTypeID dataBlockID, uint32_t dataSize, const void* data) = 0;
    virtual AAX_Result DoMIDITransfers() = 0;
};

// Appends slots 45 to 47 directly after DoMIDITransfers.
struct HostEffectParametersV2 : HostEffectParameters
{
    virtual AAX_Result RenderAudio_Hybrid(AAX_SHybridRenderInfo* hybridInfo) = 0;
    virtual AAX_Result UpdateMIDINodes(AAX_CFieldIndex fieldIndex, AAX_CMidiPacket& packet) = 0;
    virtual AAX_Result UpdateControlMIDINodes(AAX_CTypeID nodeID, AAX_CMidiPacket& packet) = 0;
};

// Appends slots 48 and 49.
struct HostEffectParametersV3 : HostEffectParametersV2
{
    virtual AAX_Result GetCurveDataMeterIds(AAX_CTypeID curveType, uint32_t* xMeterID,
                                            uint32_t* yMeterID) const = 0;
    virtual AAX_Result GetCurveDataDisplayRange(AAX_CTypeID curveType, float* xMin, float* xMax, float* yMin,
                                                float* yMax) const = 0;
};

// Appends slot 50.
struct HostEffectParametersV4 : HostEffectParametersV3
{
    // Receives the page table as an IACFUnknown, together with the host object.
    virtual AAX_Result UpdatePageTable(uint32_t tableType, int32_t tablePageSize, IACFUnknown* hostUnknown,
                                       IACFUnknown* pageTableUnknown) const = 0;
};

// Spans slots 3 to 12. It begins with the same three calls as HostEffectParameters, but as a
// separate table.
struct HostEffectGUI : IACFUnknown
{
    virtual AAX_Result Initialize(IACFUnknown* controller) = 0;
    virtual AAX_Result Uninitialize() = 0;
    virtual AAX_Result NotificationReceived(AAX_CTypeID notificationType, const void* notificationData,
                                            uint32_t notificationDataSize) = 0;
    // Slot 6. The container arrives as an IACFUnknown, so the receiver must query it for a view
    // container interface.
    virtual AAX_Result SetViewContainer(IACFUnknown* viewContainer) = 0;
    virtual AAX_Result GetViewSize(AAX_Point* viewSize) const = 0;
    virtual AAX_Result Draw(AAX_Rect* drawRect) = 0;
    virtual AAX_Result TimerWakeup() = 0;
    virtual AAX_Result ParameterUpdated(AAX_CParamID parameterID) = 0;
    virtual AAX_Result GetCustomLabel(int32_t selector, HostString* string) const = 0;
    // Slot 12, the last in this table.
    virtual AAX_Result SetControlHighlightInfo(AAX_CParamID parameterID, AAX_CBoolean isHighlighted,
                                               int32_t colour) = 0;
};
} // namespace quorin::aaxhost
