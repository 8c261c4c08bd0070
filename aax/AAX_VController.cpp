/*
 * Adapts the host's controller object, which a plug-in uses at run time to read session state,
 * report latency and cycle counts, post packets, and read meters and MIDI. The constructor queries
 * six interfaces from one host unknown and keeps each as a raw reference that the destructor
 * releases; any of them may be null. Most calls forward to the oldest version that offers them.
 * Page-table copies create an empty table through the component factory, let the host fill it, and
 * wrap it in an AAX_VPageTable.
 */
#include "AAX_VController.h"

#include "AAX_Errors.h"
#include "AAX_HostInterface.h"
#include "AAX_VPageTable.h"
#include "IACFComponentFactory.h"

// Each query is independent, so a host can offer a later version or a page-table controller
// without the others. Missing interfaces are left null.
AAX_VController::AAX_VController(IACFUnknown* controllerUnknown)
    : mIController(AAX_QueryHostInterface<AAX_IACFController>(controllerUnknown, IID_AAX_IACFController)),
      mIControllerV2(
          AAX_QueryHostInterface<AAX_IACFController_V2>(controllerUnknown, IID_AAX_IACFController_V2)),
      mIControllerV3(
          AAX_QueryHostInterface<AAX_IACFController_V3>(controllerUnknown, IID_AAX_IACFController_V3)),
      mIPageTableController(AAX_QueryHostInterface<AAX_IACFPageTableController>(
          controllerUnknown, IID_AAX_IACFPageTableController)),
      mIPageTableControllerV2(AAX_QueryHostInterface<AAX_IACFPageTableController_V2>(
          controllerUnknown, IID_AAX_IACFPageTableController_V2)),
      mComponentFactory(
          AAX_QueryHostInterface<IACFComponentFactory>(controllerUnknown, IID_IACFComponentFactory))
{
}

// Releases every reference the constructor took, in reverse order.
AAX_VController::~AAX_VController()
{
    AAX_ReleaseHostInterface(mComponentFactory);
    AAX_ReleaseHostInterface(mIPageTableControllerV2);
    AAX_ReleaseHostInterface(mIPageTableController);
    AAX_ReleaseHostInterface(mIControllerV3);
    AAX_ReleaseHostInterface(mIControllerV2);
    AAX_ReleaseHostInterface(mIController);
}

AAX_Result AAX_VController::GetEffectID(AAX_IString* effectID) const
{
    AAX_HOST_FORWARD(mIController, AAX_ERROR_NULL_OBJECT, GetEffectID(effectID));
}

AAX_Result AAX_VController::GetSampleRate(AAX_CSampleRate* sampleRate) const
{
    AAX_HOST_FORWARD(mIController, AAX_ERROR_NULL_OBJECT, GetSampleRate(sampleRate));
}

AAX_Result AAX_VController::GetInputStemFormat(AAX_EStemFormat* stemFormat) const
{
    AAX_HOST_FORWARD(mIController, AAX_ERROR_NULL_OBJECT, GetInputStemFormat(stemFormat));
}

AAX_Result AAX_VController::GetOutputStemFormat(AAX_EStemFormat* stemFormat) const
{
    AAX_HOST_FORWARD(mIController, AAX_ERROR_NULL_OBJECT, GetOutputStemFormat(stemFormat));
}

AAX_Result AAX_VController::GetSignalLatency(int32_t* samples) const
{
    AAX_HOST_FORWARD(mIController, AAX_ERROR_NULL_OBJECT, GetSignalLatency(samples));
}

AAX_Result AAX_VController::GetCycleCount(AAX_EProperty whichCycleCount, AAX_CPropertyValue* value) const
{
    AAX_HOST_FORWARD(mIController, AAX_ERROR_NULL_OBJECT, GetCycleCount(whichCycleCount, value));
}

AAX_Result AAX_VController::GetTODLocation(AAX_CTimeOfDay* timeOfDay) const
{
    AAX_HOST_FORWARD(mIController, AAX_ERROR_NULL_OBJECT, GetTODLocation(timeOfDay));
}

AAX_Result AAX_VController::SetSignalLatency(int32_t samples)
{
    AAX_HOST_FORWARD(mIController, AAX_ERROR_NULL_OBJECT, SetSignalLatency(samples));
}

AAX_Result AAX_VController::SetCycleCount(AAX_EProperty* whichCycleCounts, AAX_CPropertyValue* values,
                                          int32_t numValues)
{
    AAX_HOST_FORWARD(mIController, AAX_ERROR_NULL_OBJECT, SetCycleCount(whichCycleCounts, values, numValues));
}

AAX_Result AAX_VController::PostPacket(AAX_CFieldIndex fieldIndex, const void* payload, uint32_t payloadSize)
{
    AAX_HOST_FORWARD(mIController, AAX_ERROR_NULL_OBJECT, PostPacket(fieldIndex, payload, payloadSize));
}

AAX_Result AAX_VController::SendNotification(AAX_CTypeID notificationType)
{
    // This form sends no payload, and like the full form it needs the second controller version.
    return SendNotification(notificationType, nullptr, 0);
}

AAX_Result AAX_VController::SendNotification(AAX_CTypeID notificationType, const void* data, uint32_t size)
{
    AAX_HOST_FORWARD(mIControllerV2, AAX_ERROR_UNIMPLEMENTED, SendNotification(notificationType, data, size));
}

AAX_Result AAX_VController::GetCurrentMeterValue(AAX_CTypeID meterID, float* value) const
{
    AAX_HOST_FORWARD(mIController, AAX_ERROR_NULL_OBJECT, GetCurrentMeterValue(meterID, value));
}

AAX_Result AAX_VController::GetMeterPeakValue(AAX_CTypeID meterID, float* value) const
{
    AAX_HOST_FORWARD(mIController, AAX_ERROR_NULL_OBJECT, GetMeterPeakValue(meterID, value));
}

AAX_Result AAX_VController::ClearMeterPeakValue(AAX_CTypeID meterID) const
{
    AAX_HOST_FORWARD(mIController, AAX_ERROR_NULL_OBJECT, ClearMeterPeakValue(meterID));
}

AAX_Result AAX_VController::GetMeterCount(uint32_t* meterCount) const
{
    AAX_HOST_FORWARD(mIController, AAX_ERROR_NULL_OBJECT, GetMeterCount(meterCount));
}

AAX_Result AAX_VController::GetMeterClipped(AAX_CTypeID meterID, AAX_CBoolean* clipped) const
{
    AAX_HOST_FORWARD(mIController, AAX_ERROR_NULL_OBJECT, GetMeterClipped(meterID, clipped));
}

AAX_Result AAX_VController::ClearMeterClipped(AAX_CTypeID meterID) const
{
    AAX_HOST_FORWARD(mIController, AAX_ERROR_NULL_OBJECT, ClearMeterClipped(meterID));
}

AAX_Result AAX_VController::GetNextMIDIPacket(AAX_CFieldIndex* port, AAX_CMidiPacket* packet)
{
    AAX_HOST_FORWARD(mIController, AAX_ERROR_NULL_OBJECT, GetNextMIDIPacket(port, packet));
}

AAX_Result AAX_VController::GetHybridSignalLatency(int32_t* samples) const
{
    AAX_HOST_FORWARD(mIControllerV2, AAX_ERROR_UNIMPLEMENTED, GetHybridSignalLatency(samples));
}

AAX_Result AAX_VController::GetCurrentAutomationTimestamp(AAX_CTransportCounter* timestamp) const
{
    // A host without the second version still gives a defined output: the timestamp is set to zero
    // before AAX_ERROR_UNIMPLEMENTED is returned.
    if (mIControllerV2 == nullptr)
    {
        if (timestamp != nullptr)
            *timestamp = 0;
        return AAX_ERROR_UNIMPLEMENTED;
    }
    return mIControllerV2->GetCurrentAutomationTimestamp(timestamp);
}

AAX_Result AAX_VController::GetHostName(AAX_IString* hostName) const
{
    AAX_HOST_FORWARD(mIControllerV2, AAX_ERROR_UNIMPLEMENTED, GetHostName(hostName));
}

AAX_Result AAX_VController::GetPlugInTargetPlatform(AAX_CTargetPlatform* targetPlatform) const
{
    AAX_HOST_FORWARD(mIControllerV3, AAX_ERROR_UNIMPLEMENTED, GetPlugInTargetPlatform(targetPlatform));
}

AAX_Result AAX_VController::GetIsAudioSuite(AAX_CBoolean* isAudioSuite) const
{
    AAX_HOST_FORWARD(mIControllerV3, AAX_ERROR_UNIMPLEMENTED, GetIsAudioSuite(isAudioSuite));
}

template <typename Copy>
AAX_IPageTable* AAX_VController::CopyPageTable(bool serviceAvailable, Copy&& copy) const
{
    // Returns null without creating anything when the needed page-table controller or the factory
    // is missing.
    if (!serviceAvailable || mComponentFactory == nullptr)
        return nullptr;
    void* created = nullptr;
    // The factory is asked for an empty page table in its second interface version. A nonzero
    // result or a null object counts as failure.
    if (mComponentFactory->CreateComponent(CLSID_AAX_PageTable, nullptr, IID_AAX_IACFPageTable_V2,
                                           &created) != 0 ||
        created == nullptr)
        return nullptr;
    // The created pointer has the requested interface type and is widened to its IACFUnknown base
    // for the copy call and for reference counting.
    auto* table = static_cast<IACFUnknown*>(static_cast<AAX_IACFPageTable_V2*>(created));
    // The copy callback asks the host to fill the table. If it fails, the factory's reference is
    // dropped and null is returned.
    if (copy(table) != AAX_SUCCESS)
    {
        table->Release();
        return nullptr;
    }
    // The factory's reference is released once the wrapper is built. The wrapper is made with new
    // and not recorded here, so the caller owns it.
    auto* wrapper = new AAX_VPageTable(table);
    table->Release();
    return wrapper;
}

AAX_IPageTable* AAX_VController::CreateTableCopyForEffect(AAX_CPropertyValue manufacturerID,
                                                          AAX_CPropertyValue productID,
                                                          AAX_CPropertyValue plugInID, uint32_t tableType,
                                                          int32_t tablePageSize) const
{
    // The lambda captures by reference, which is valid because CopyPageTable calls it before
    // returning.
    return CopyPageTable(mIPageTableController != nullptr,
                         [&](IACFUnknown* table)
                         {
                             return mIPageTableController->CopyTableForEffect(
                                 manufacturerID, productID, plugInID, tableType, tablePageSize, table);
                         });
}

AAX_IPageTable* AAX_VController::CreateTableCopyForLayout(const char* effectID, const char* layoutName,
                                                          uint32_t tableType, int32_t tablePageSize) const
{
    return CopyPageTable(mIPageTableController != nullptr,
                         [&](IACFUnknown* table)
                         {
                             return mIPageTableController->CopyTableOfLayoutForEffect(
                                 effectID, layoutName, tableType, tablePageSize, table);
                         });
}

AAX_IPageTable* AAX_VController::CreateTableCopyForEffectFromFile(
    const char* pageTableFilePath, AAX_ETextEncoding filePathEncoding, AAX_CPropertyValue manufacturerID,
    AAX_CPropertyValue productID, AAX_CPropertyValue plugInID, uint32_t tableType,
    int32_t tablePageSize) const
{
    // File-based copies need the second page-table controller, and without it the result is null.
    return CopyPageTable(mIPageTableControllerV2 != nullptr,
                         [&](IACFUnknown* table)
                         {
                             return mIPageTableControllerV2->CopyTableForEffectFromFile(
                                 pageTableFilePath, filePathEncoding, manufacturerID, productID, plugInID,
                                 tableType, tablePageSize, table);
                         });
}

AAX_IPageTable* AAX_VController::CreateTableCopyForLayoutFromFile(const char* pageTableFilePath,
                                                                  AAX_ETextEncoding filePathEncoding,
                                                                  const char* layoutName, uint32_t tableType,
                                                                  int32_t tablePageSize) const
{
    return CopyPageTable(mIPageTableControllerV2 != nullptr,
                         [&](IACFUnknown* table)
                         {
                             return mIPageTableControllerV2->CopyTableOfLayoutFromFile(
                                 pageTableFilePath, filePathEncoding, layoutName, tableType, tablePageSize,
                                 table);
                         });
}
