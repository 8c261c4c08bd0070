/*
 * Declares the run-time controller wrapper that the plug-in talks to instead of the host's
 * controller interfaces. It holds one raw pointer per host interface, filled once by the
 * constructor and released by the destructor. Copying and assignment are deleted because a copy
 * would release the same references twice. All four page-table copies share one private helper and
 * differ only in which host call fills the table.
 */
#pragma once

#include "AAX_IACFController.h"
#include "AAX_IController.h"

/* Used only through a pointer here, so a forward declaration is enough. */
class IACFComponentFactory;

/** Forwards to whichever version of the host controller offers an operation; a missing first
    version answers AAX_ERROR_NULL_OBJECT, a missing later one AAX_ERROR_UNIMPLEMENTED. */
class AAX_VController : public AAX_IController
{
public:
    /* The argument is only queried, and each interface found is kept until the destructor releases
       it. */
    explicit AAX_VController(IACFUnknown* controllerUnknown);
    ~AAX_VController() override;
    AAX_VController(const AAX_VController&) = delete;
    AAX_VController& operator=(const AAX_VController&) = delete;

    AAX_Result GetEffectID(AAX_IString* effectID) const override;
    AAX_Result GetSampleRate(AAX_CSampleRate* sampleRate) const override;
    AAX_Result GetInputStemFormat(AAX_EStemFormat* stemFormat) const override;
    AAX_Result GetOutputStemFormat(AAX_EStemFormat* stemFormat) const override;
    AAX_Result GetSignalLatency(int32_t* samples) const override;
    AAX_Result GetCycleCount(AAX_EProperty whichCycleCount, AAX_CPropertyValue* value) const override;
    AAX_Result GetTODLocation(AAX_CTimeOfDay* timeOfDay) const override;
    AAX_Result SetSignalLatency(int32_t samples) override;
    AAX_Result SetCycleCount(AAX_EProperty* whichCycleCounts, AAX_CPropertyValue* values,
                             int32_t numValues) override;
    AAX_Result PostPacket(AAX_CFieldIndex fieldIndex, const void* payload, uint32_t payloadSize) override;
    /* Shorthand for the three-argument form with no data. */
    AAX_Result SendNotification(AAX_CTypeID notificationType) override;
    AAX_Result SendNotification(AAX_CTypeID notificationType, const void* data, uint32_t size) override;
    AAX_Result GetCurrentMeterValue(AAX_CTypeID meterID, float* value) const override;
    AAX_Result GetMeterPeakValue(AAX_CTypeID meterID, float* value) const override;
    AAX_Result ClearMeterPeakValue(AAX_CTypeID meterID) const override;
    AAX_Result GetMeterCount(uint32_t* meterCount) const override;
    AAX_Result GetMeterClipped(AAX_CTypeID meterID, AAX_CBoolean* clipped) const override;
    AAX_Result ClearMeterClipped(AAX_CTypeID meterID) const override;
    AAX_Result GetNextMIDIPacket(AAX_CFieldIndex* port, AAX_CMidiPacket* packet) override;
    AAX_Result GetHybridSignalLatency(int32_t* samples) const override;
    AAX_Result GetCurrentAutomationTimestamp(AAX_CTransportCounter* timestamp) const override;
    AAX_Result GetHostName(AAX_IString* hostName) const override;
    AAX_Result GetPlugInTargetPlatform(AAX_CTargetPlatform* targetPlatform) const override;
    AAX_Result GetIsAudioSuite(AAX_CBoolean* isAudioSuite) const override;
    AAX_IPageTable* CreateTableCopyForEffect(AAX_CPropertyValue manufacturerID, AAX_CPropertyValue productID,
                                             AAX_CPropertyValue plugInID, uint32_t tableType,
                                             int32_t tablePageSize) const override;
    AAX_IPageTable* CreateTableCopyForLayout(const char* effectID, const char* layoutName, uint32_t tableType,
                                             int32_t tablePageSize) const override;
    AAX_IPageTable* CreateTableCopyForEffectFromFile(const char* pageTableFilePath,
                                                     AAX_ETextEncoding filePathEncoding,
                                                     AAX_CPropertyValue manufacturerID,
                                                     AAX_CPropertyValue productID,
                                                     AAX_CPropertyValue plugInID, uint32_t tableType,
                                                     int32_t tablePageSize) const override;
    AAX_IPageTable* CreateTableCopyForLayoutFromFile(const char* pageTableFilePath,
                                                     AAX_ETextEncoding filePathEncoding,
                                                     const char* layoutName, uint32_t tableType,
                                                     int32_t tablePageSize) const override;

private:
    /* Creates an empty table, runs copy on it and wraps the result. serviceAvailable tells whether
       the host controller that copy calls is present. */
    template <typename Copy> AAX_IPageTable* CopyPageTable(bool serviceAvailable, Copy&& copy) const;

    /* Raw host references, each null when the host lacks that interface, so each forward tests its
       pointer before calling. */
    AAX_IACFController* mIController = nullptr;
    AAX_IACFController_V2* mIControllerV2 = nullptr;
    AAX_IACFController_V3* mIControllerV3 = nullptr;
    AAX_IACFPageTableController* mIPageTableController = nullptr;
    AAX_IACFPageTableController_V2* mIPageTableControllerV2 = nullptr;
    /* Used only to create the empty page tables that the copy calls fill. */
    IACFComponentFactory* mComponentFactory = nullptr;
};
