/*
 * Pure virtual host interfaces that one effect instance uses to reach its host controller and the
 * page-table service. Getters write through out-pointers and return an AAX_Result. Later versions
 * add operations by inheritance, so a V3 object is also usable as V2 and as the base. The
 * page-table controller copies a stored table into a blank table that the caller passes as an
 * IACFUnknown pointer. Its V2 version reads the table from a file path whose encoding is given
 * explicitly.
 */
#pragma once

#include "AAX.h"
#include "AAX_Enums.h"
#include "AAX_RuntimeTypes.h"
#include "AAX_UIDs.h"
#include "IACFUnknown.h"

/* A forward declaration is enough because strings are only passed by pointer or reference here. */
class AAX_IString;

/** The host's controller of one effect instance, as the host implements it. */
class AAX_IACFController : public IACFUnknown
{
public:
    virtual AAX_Result GetEffectID(AAX_IString* effectID) const = 0;
    virtual AAX_Result GetSampleRate(AAX_CSampleRate* sampleRate) const = 0;
    virtual AAX_Result GetInputStemFormat(AAX_EStemFormat* stemFormat) const = 0;
    virtual AAX_Result GetOutputStemFormat(AAX_EStemFormat* stemFormat) const = 0;
    virtual AAX_Result GetSignalLatency(int32_t* samples) const = 0;
    /* Reads one cycle count, chosen by a property identifier, into value. */
    virtual AAX_Result GetCycleCount(AAX_EProperty whichCycleCount, AAX_CPropertyValue* value) const = 0;
    virtual AAX_Result GetTODLocation(AAX_CTimeOfDay* timeOfDay) const = 0;
    virtual AAX_Result SetSignalLatency(int32_t samples) = 0;
    /* whichCycleCounts and values are parallel arrays of numValues entries each. */
    virtual AAX_Result SetCycleCount(AAX_EProperty* whichCycleCounts, AAX_CPropertyValue* values,
                                     int32_t numValues) = 0;
    /* Sends payloadSize bytes from payload to the data field at fieldIndex. */
    virtual AAX_Result PostPacket(AAX_CFieldIndex fieldIndex, const void* payload, uint32_t payloadSize) = 0;
    /* Meter operations address each meter by its AAX_CTypeID. */
    virtual AAX_Result GetCurrentMeterValue(AAX_CTypeID meterID, float* value) const = 0;
    virtual AAX_Result GetMeterPeakValue(AAX_CTypeID meterID, float* value) const = 0;
    virtual AAX_Result ClearMeterPeakValue(AAX_CTypeID meterID) const = 0;
    virtual AAX_Result GetMeterClipped(AAX_CTypeID meterID, AAX_CBoolean* clipped) const = 0;
    virtual AAX_Result ClearMeterClipped(AAX_CTypeID meterID) const = 0;
    virtual AAX_Result GetMeterCount(uint32_t* meterCount) const = 0;
    /* Returns one packet per call and writes the port it came from into port. */
    virtual AAX_Result GetNextMIDIPacket(AAX_CFieldIndex* port, AAX_CMidiPacket* packet) = 0;
};

class AAX_IACFController_V2 : public AAX_IACFController
{
public:
    /* Sends size bytes of data under a notification type code. */
    virtual AAX_Result SendNotification(AAX_CTypeID notificationType, const void* data, uint32_t size) = 0;
    virtual AAX_Result GetHybridSignalLatency(int32_t* samples) const = 0;
    virtual AAX_Result GetCurrentAutomationTimestamp(AAX_CTransportCounter* timestamp) const = 0;
    virtual AAX_Result GetHostName(AAX_IString* hostName) const = 0;
};

class AAX_IACFController_V3 : public AAX_IACFController_V2
{
public:
    virtual AAX_Result GetPlugInTargetPlatform(AAX_CTargetPlatform* targetPlatform) const = 0;
    virtual AAX_Result GetIsAudioSuite(AAX_CBoolean* isAudioSuite) const = 0;
};

/** The host's page-table service: fills a blank host table with a copy of a stored one. */
class AAX_IACFPageTableController : public IACFUnknown
{
public:
    /* The effect's table is chosen by three property values, while the layout version below
       chooses it by effect ID and layout name. */
    virtual AAX_Result CopyTableForEffect(AAX_CPropertyValue manufacturerID, AAX_CPropertyValue productID,
                                          AAX_CPropertyValue plugInID, uint32_t tableType,
                                          int32_t tablePageSize, IACFUnknown* pageTable) const = 0;
    virtual AAX_Result CopyTableOfLayoutForEffect(const char* effectID, const char* layoutName,
                                                  uint32_t tableType, int32_t tablePageSize,
                                                  IACFUnknown* pageTable) const = 0;
};

class AAX_IACFPageTableController_V2 : public AAX_IACFPageTableController
{
public:
    /* The path's text encoding is passed alongside the path instead of being assumed. */
    virtual AAX_Result CopyTableForEffectFromFile(const char* pageTableFilePath,
                                                  AAX_ETextEncoding filePathEncoding,
                                                  AAX_CPropertyValue manufacturerID,
                                                  AAX_CPropertyValue productID, AAX_CPropertyValue plugInID,
                                                  uint32_t tableType, int32_t tablePageSize,
                                                  IACFUnknown* pageTable) const = 0;
    virtual AAX_Result CopyTableOfLayoutFromFile(const char* pageTableFilePath,
                                                 AAX_ETextEncoding filePathEncoding, const char* layoutName,
                                                 uint32_t tableType, int32_t tablePageSize,
                                                 IACFUnknown* pageTable) const = 0;
};
