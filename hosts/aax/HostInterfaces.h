/*
 * Declares the host side of description and services as pure-virtual structs whose method order
 * sets the vtable slot each call lands in. Versioned interfaces derive from the one before and
 * only append, so one object of the highest version serves callers of every lower one. HostString
 * differs from the rest: it has no IACFUnknown base and carries a virtual destructor, so its
 * entries are counted separately.
 */
#pragma once

// The host side of the description-time and services interfaces, declared here on their own
// from the slot positions (QueryInterface, AddRef and Release first, no destructor slot), so a
// slot the plug-in side puts out of place shows up as a wrong call in the tests. Run-time
// interfaces belong in a header of their own next to this one.

#include "AAX.h"
#include "IACFUnknown.h"

namespace quorin::aaxhost
{
struct HostComponentFactory : IACFUnknown
{
    virtual ACFRESULT CreateComponent(const acfCLSID& clsid, IACFUnknown* outer, const acfIID& iid,
                                      void** out) = 0; // 3
};

// Declares no slots beyond IACFUnknown's three.
struct HostDefinition : IACFUnknown
{
};

struct HostCollection : IACFUnknown
{
    // Unused3 to Unused6 hold slots 3 to 6 so AddEffect lands at 7. Removing them would shift
    // every later slot down by four.
    virtual AAX_Result Unused3() = 0;
    virtual AAX_Result Unused4() = 0;
    virtual AAX_Result Unused5() = 0;
    virtual AAX_Result Unused6() = 0;
    // The descriptor crosses as an IACFUnknown, to be queried for its descriptor interface.
    virtual AAX_Result AddEffect(const char* effectID, IACFUnknown* effectDescriptor) = 0; // 7
    virtual AAX_Result SetManufacturerName(const char* name) = 0;                          // 8
    virtual AAX_Result AddPackageName(const char* name) = 0;                               // 9
    virtual AAX_Result SetPackageVersion(uint32_t version) = 0;                            // 10
    virtual AAX_Result SetProperties(IACFUnknown* properties) = 0;                         // 11
};

// FakePropertyMap-style objects reach this table through SetProperties as plain IACFUnknown
// pointers.
struct HostEffectDescriptor : IACFUnknown
{
    virtual AAX_Result AddComponent(IACFUnknown* componentDescriptor) = 0;                     // 3
    virtual AAX_Result AddName(const char* name) = 0;                                          // 4
    virtual AAX_Result AddCategory(uint32_t category) = 0;                                     // 5
    virtual AAX_Result AddCategoryBypassParameter(uint32_t category, const char* paramID) = 0; // 6
    virtual AAX_Result AddProcPtr(void* procPtr, AAX_CTypeID procID) = 0;                      // 7
    virtual AAX_Result SetProperties(IACFUnknown* properties) = 0;                             // 8
    virtual AAX_Result AddResourceInfo(int32_t resourceType, const char* info) = 0;            // 9
    virtual AAX_Result AddMeterDescription(AAX_CTypeID meterID, const char* name,
                                           IACFUnknown* properties) = 0; // 10
};

// Appends one slot after AddMeterDescription.
struct HostEffectDescriptorV2 : HostEffectDescriptor
{
    virtual AAX_Result AddControlMIDINode(AAX_CTypeID nodeID, int32_t nodeType, const char* name,
                                          uint32_t channelMask) = 0; // 11
};

// Spans slots 3 to 18 in V1.
struct HostComponentDescriptor : IACFUnknown
{
    virtual AAX_Result Clear() = 0;                                                                // 3
    virtual AAX_Result AddReservedField(uint32_t field, uint32_t fieldType) = 0;                   // 4
    virtual AAX_Result AddAudioIn(uint32_t field) = 0;                                             // 5
    virtual AAX_Result AddAudioOut(uint32_t field) = 0;                                            // 6
    virtual AAX_Result AddAudioBufferLength(uint32_t field) = 0;                                   // 7
    virtual AAX_Result AddSampleRate(uint32_t field) = 0;                                          // 8
    virtual AAX_Result AddClock(uint32_t field) = 0;                                               // 9
    virtual AAX_Result AddSideChainIn(uint32_t field) = 0;                                         // 10
    virtual AAX_Result AddDataInPort(uint32_t field, uint32_t packetSize, int32_t portType) = 0;   // 11
    virtual AAX_Result AddAuxOutputStem(uint32_t field, int32_t stemFormat, const char* name) = 0; // 12
    virtual AAX_Result AddPrivateData(uint32_t field, int32_t size, uint32_t options) = 0;         // 13
    virtual AAX_Result AddDmaInstance(uint32_t field, int32_t mode) = 0;                           // 14
    virtual AAX_Result AddMIDINode(uint32_t field, int32_t nodeType, const char* name,
                                   uint32_t channelMask) = 0; // 15
    // The new process procedure's identifier is written back through procID.
    virtual AAX_Result AddProcessProc_Native(void* processProc, IACFUnknown* properties, void* initProc,
                                             void* backgroundProc, uint32_t* procID) = 0; // 16
    // Takes symbol names instead of function pointers, and also writes the identifier back through
    // procID.
    virtual AAX_Result AddProcessProc_TI(const char* dllName, const char* processSymbol,
                                         IACFUnknown* properties, const char* initSymbol,
                                         const char* backgroundSymbol,
                                         uint32_t* procID) = 0;                                    // 17
    // Receives count meter identifiers from the array.
    virtual AAX_Result AddMeters(uint32_t field, const AAX_CTypeID* meterIDs, uint32_t count) = 0; // 18
};

// Appends slot 19.
struct HostComponentDescriptorV2 : HostComponentDescriptor
{
    virtual AAX_Result AddTemporaryData(uint32_t field, uint32_t elementSize) = 0; // 19
};

struct HostComponentDescriptorV3 : HostComponentDescriptorV2
{
    // Writes process procedure identifiers into procIDs, which has room for capacity entries.
    virtual AAX_Result AddProcessProc(IACFUnknown* properties, uint32_t* procIDs, int32_t capacity) = 0; // 20
};

// FakePropertyMap implements this chain up to V3.
struct HostPropertyMap : IACFUnknown
{
    // Returns an AAX_CBoolean found flag rather than an AAX_Result.
    virtual AAX_CBoolean GetProperty(int32_t id, int32_t* value) = 0; // 3
    virtual AAX_Result AddProperty(int32_t id, int32_t value) = 0;    // 4
    virtual AAX_Result RemoveProperty(int32_t id) = 0;                // 5
};

// Appends slots 6 and 7 for arrays of plug-in identifier triads.
struct HostPropertyMapV2 : HostPropertyMap
{
    virtual AAX_Result AddPropertyWithIDArray(int32_t id, const AAX_SPlugInIdentifierTriad* ids,
                                              uint32_t count) = 0; // 6
    virtual AAX_CBoolean GetPropertyWithIDArray(int32_t id, const AAX_SPlugInIdentifierTriad** ids,
                                                uint32_t* count) = 0; // 7
};

// Appends slots 8 and 9 for pointer-valued properties.
struct HostPropertyMapV3 : HostPropertyMapV2
{
    virtual AAX_CBoolean GetPointerProperty(int32_t id, const void** value) = 0; // 8
    virtual AAX_Result AddPointerProperty(int32_t id, const void* value) = 0;    // 9
};

struct HostDescriptionHost : IACFUnknown
{
    // Hands back a properties object through an out pointer.
    virtual AAX_Result AcquireFeatureProperties(const acfUID& feature, IACFUnknown** properties) = 0; // 3
};

struct HostFeatureInfo : IACFUnknown
{
    // The support level comes back through a reference.
    virtual AAX_Result SupportLevel(int32_t& level) = 0;                // 3
    virtual AAX_Result AcquireProperties(IACFUnknown** properties) = 0; // 4
};

struct HostServices : IACFUnknown
{
    // A placeholder that keeps Trace at slot 4.
    virtual AAX_Result Unused3() = 0;
    virtual AAX_Result Trace(int32_t priority, const char* message) = 0; // 4
};

// Each services version appends one slot: 5, then 6.
struct HostServicesV2 : HostServices
{
    virtual AAX_Result StackTrace(int32_t tracePriority, int32_t stackTracePriority,
                                  const char* message) = 0; // 5
};

struct HostServicesV3 : HostServicesV2
{
    virtual AAX_Result HandleAssertFailure(const char* file, int32_t line, const char* note,
                                           int32_t flags) = 0; // 6
};

// The string that crosses the boundary keeps its destructor: two entries, then Length at entry 2.
struct HostString
{
    // Having no IACFUnknown base, the entries start at 0 with the destructor. Declaring it
    // anywhere but first would shift every entry after it.
    virtual ~HostString() = default;
    // With the destructor's two entries first, Length is entry 2, MaxLength 3, Get 4 and Set 5.
    virtual uint32_t Length() const = 0;
    virtual uint32_t MaxLength() const = 0;
    virtual const char* Get() const = 0;
    virtual void Set(const char* text) = 0;
    virtual HostString& operator=(const char* text) = 0;
    virtual HostString& operator=(const HostString& other) = 0;
};
} // namespace quorin::aaxhost
