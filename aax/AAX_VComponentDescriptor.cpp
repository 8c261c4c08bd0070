/*
 * Wraps the host's component descriptor so a plug-in can describe one processing component during
 * registration. The constructor reaches the host's component factory through the host unknown and
 * creates the descriptor. It then asks that descriptor for its second and third interface
 * versions, and each Add call forwards to the version it needs or reports an error when that
 * version is absent. Property maps made by NewPropertyMap and DuplicatePropertyMap are recorded in
 * a set and deleted only with the descriptor. Processing procedures go straight to the third
 * version when the host offers it; otherwise they are read out of the property map and registered
 * one at a time.
 */
#include "AAX_VComponentDescriptor.h"

#include "AAX_Assert.h"
#include "AAX_HostInterface.h"
#include "AAX_UIDs.h"
#include "AAX_VPropertyMap.h"

#include <vector>

// Keeps its own reference to the host unknown, which every later property map is created from. If
// the factory query or the creation fails, all three descriptor pointers stay empty, and forwards
// return their error value instead of calling the host.
AAX_VComponentDescriptor::AAX_VComponentDescriptor(IACFUnknown* inHostUnknown)
{
    mUnkHost.Retain(inHostUnknown);

    ACFPtr<IACFComponentFactory> factory;

    if (ACF::Query(inHostUnknown, IID_IACFComponentFactory, factory) &&
        ACF::Create(factory.Get(), CLSID_AAX_ComponentDescriptor, IID_AAX_IACFComponentDescriptor,
                    mIACFComponentDescriptor))
    {
        // The later versions are asked for only once the first exists, and either may stay empty
        // on a host that lacks it.
        ACF::Query(mIACFComponentDescriptor.Get(), IID_AAX_IACFComponentDescriptor_V2,
                   mIACFComponentDescriptorV2);
        ACF::Query(mIACFComponentDescriptor.Get(), IID_AAX_IACFComponentDescriptor_V3,
                   mIACFComponentDescriptorV3);
    }
}

// Deletes every map handed out, including duplicates made inside ManuallyAddProcessProcs, so a map
// returned by NewPropertyMap must not be used after the descriptor is gone. Host references are
// then dropped, newest version first.
AAX_VComponentDescriptor::~AAX_VComponentDescriptor()
{
    for (auto* map : mPropertyMaps)
        delete map;

    mIACFComponentDescriptorV3.Reset();
    mIACFComponentDescriptorV2.Reset();
    mIACFComponentDescriptor.Reset();
    mUnkHost.Reset();
}

AAX_Result AAX_VComponentDescriptor::Clear()
{
    // Each forward names the result returned when the pointer is empty. Most here use the first
    // version and answer AAX_ERROR_NULL_OBJECT.
    AAX_HOST_FORWARD(mIACFComponentDescriptor.Get(), AAX_ERROR_NULL_OBJECT, Clear());
}

AAX_Result AAX_VComponentDescriptor::AddAudioIn(AAX_CFieldIndex inFieldIndex)
{
    AAX_HOST_FORWARD(mIACFComponentDescriptor.Get(), AAX_ERROR_NULL_OBJECT, AddAudioIn(inFieldIndex));
}

AAX_Result AAX_VComponentDescriptor::AddAudioOut(AAX_CFieldIndex inFieldIndex)
{
    AAX_HOST_FORWARD(mIACFComponentDescriptor.Get(), AAX_ERROR_NULL_OBJECT, AddAudioOut(inFieldIndex));
}

AAX_Result AAX_VComponentDescriptor::AddAudioBufferLength(AAX_CFieldIndex inFieldIndex)
{
    AAX_HOST_FORWARD(mIACFComponentDescriptor.Get(), AAX_ERROR_NULL_OBJECT,
                     AddAudioBufferLength(inFieldIndex));
}

AAX_Result AAX_VComponentDescriptor::AddSampleRate(AAX_CFieldIndex inFieldIndex)
{
    AAX_HOST_FORWARD(mIACFComponentDescriptor.Get(), AAX_ERROR_NULL_OBJECT, AddSampleRate(inFieldIndex));
}

AAX_Result AAX_VComponentDescriptor::AddClock(AAX_CFieldIndex inFieldIndex)
{
    AAX_HOST_FORWARD(mIACFComponentDescriptor.Get(), AAX_ERROR_NULL_OBJECT, AddClock(inFieldIndex));
}

AAX_Result AAX_VComponentDescriptor::AddSideChainIn(AAX_CFieldIndex inFieldIndex)
{
    AAX_HOST_FORWARD(mIACFComponentDescriptor.Get(), AAX_ERROR_NULL_OBJECT, AddSideChainIn(inFieldIndex));
}

AAX_Result AAX_VComponentDescriptor::AddDataInPort(AAX_CFieldIndex inFieldIndex, uint32_t inPacketSize,
                                                   AAX_EDataInPortType inPortType)
{
    AAX_HOST_FORWARD(mIACFComponentDescriptor.Get(), AAX_ERROR_NULL_OBJECT,
                     AddDataInPort(inFieldIndex, inPacketSize, inPortType));
}

AAX_Result AAX_VComponentDescriptor::AddAuxOutputStem(AAX_CFieldIndex inFieldIndex, int32_t inStemFormat,
                                                      const char inNameUTF8[])
{
    AAX_HOST_FORWARD(mIACFComponentDescriptor.Get(), AAX_ERROR_NULL_OBJECT,
                     AddAuxOutputStem(inFieldIndex, inStemFormat, inNameUTF8));
}

AAX_Result AAX_VComponentDescriptor::AddPrivateData(AAX_CFieldIndex inFieldIndex, int32_t inDataSize,
                                                    uint32_t inOptions)
{
    AAX_HOST_FORWARD(mIACFComponentDescriptor.Get(), AAX_ERROR_NULL_OBJECT,
                     AddPrivateData(inFieldIndex, inDataSize, inOptions));
}

AAX_Result AAX_VComponentDescriptor::AddTemporaryData(AAX_CFieldIndex inFieldIndex,
                                                      uint32_t inDataElementSize)
{
    // Temporary data needs the second version, so a host without it answers
    // AAX_ERROR_UNIMPLEMENTED rather than AAX_ERROR_NULL_OBJECT.
    AAX_HOST_FORWARD(mIACFComponentDescriptorV2.Get(), AAX_ERROR_UNIMPLEMENTED,
                     AddTemporaryData(inFieldIndex, inDataElementSize));
}

AAX_Result AAX_VComponentDescriptor::AddDmaInstance(AAX_CFieldIndex inFieldIndex, int32_t inDmaMode)
{
    AAX_HOST_FORWARD(mIACFComponentDescriptor.Get(), AAX_ERROR_NULL_OBJECT,
                     AddDmaInstance(inFieldIndex, inDmaMode));
}

AAX_Result AAX_VComponentDescriptor::AddMeters(AAX_CFieldIndex inFieldIndex, const AAX_CTypeID* inMeterIDs,
                                               uint32_t inMeterCount)
{
    AAX_HOST_FORWARD(mIACFComponentDescriptor.Get(), AAX_ERROR_NULL_OBJECT,
                     AddMeters(inFieldIndex, inMeterIDs, inMeterCount));
}

AAX_Result AAX_VComponentDescriptor::AddMIDINode(AAX_CFieldIndex inFieldIndex, AAX_EMIDINodeType inNodeType,
                                                 const char inNodeName[], uint32_t inChannelMask)
{
    AAX_HOST_FORWARD(mIACFComponentDescriptor.Get(), AAX_ERROR_NULL_OBJECT,
                     AddMIDINode(inFieldIndex, inNodeType, inNodeName, inChannelMask));
}

AAX_Result AAX_VComponentDescriptor::AddReservedField(AAX_CFieldIndex inFieldIndex, uint32_t inFieldType)
{
    AAX_HOST_FORWARD(mIACFComponentDescriptor.Get(), AAX_ERROR_NULL_OBJECT,
                     AddReservedField(inFieldIndex, inFieldType));
}

// This is const so it can be called through a const descriptor. The mutable set records the map so
// the destructor can delete it.
AAX_IPropertyMap* AAX_VComponentDescriptor::NewPropertyMap() const
{
    auto* map = AAX_VPropertyMap::Create(mUnkHost.Get());
    mPropertyMaps.insert(map);
    return map;
}

AAX_IPropertyMap* AAX_VComponentDescriptor::DuplicatePropertyMap(AAX_IPropertyMap* inPropertyMap) const
{
    // The copy is a new map owned by this descriptor, and a null source yields an empty map.
    auto* duplicate = NewPropertyMap();

    if (duplicate == nullptr || inPropertyMap == nullptr)
        return duplicate;

    // Every property ID in the inclusive range is probed. A plain value is copied when present,
    // and a pointer value is tried only when there is none, so an ID set both ways copies just its
    // plain value.
    for (int32_t id = AAX_eProperty_MinProp; id <= AAX_eProperty_MaxProp; ++id)
    {
        const auto property = static_cast<AAX_EProperty>(id);
        AAX_CPropertyValue value = 0;
        const void* pointer = nullptr;

        if (inPropertyMap->GetProperty(property, &value))
            duplicate->AddProperty(property, value);
        else if (inPropertyMap->GetPointerProperty(property, &pointer))
            duplicate->AddPointerProperty(property, pointer);
    }

    return duplicate;
}

AAX_Result AAX_VComponentDescriptor::AddProcessProc_Native(AAX_CProcessProc inProcessProc,
                                                           AAX_IPropertyMap* inProperties,
                                                           AAX_CInstanceInitProc inInstanceInitProc,
                                                           AAX_CBackgroundProc inBackgroundProc,
                                                           AAX_CSelector* oProcID)
{
    // The map reaches the host as its IACF unknown, or as null when the caller gave no map.
    if (!mIACFComponentDescriptor)
        return AAX_ERROR_NULL_OBJECT;

    return mIACFComponentDescriptor->AddProcessProc_Native(
        inProcessProc, inProperties != nullptr ? inProperties->GetIUnknown() : nullptr, inInstanceInitProc,
        inBackgroundProc, oProcID);
}

AAX_Result AAX_VComponentDescriptor::AddProcessProc_TI(
    const char inDLLFileNameUTF8[], const char inProcessProcSymbol[], AAX_IPropertyMap* inProperties,
    const char inInstanceInitProcSymbol[], const char inBackgroundProcSymbol[], AAX_CSelector* oProcID)
{
    if (!mIACFComponentDescriptor)
        return AAX_ERROR_NULL_OBJECT;

    return mIACFComponentDescriptor->AddProcessProc_TI(
        inDLLFileNameUTF8, inProcessProcSymbol,
        inProperties != nullptr ? inProperties->GetIUnknown() : nullptr, inInstanceInitProcSymbol,
        inBackgroundProcSymbol, oProcID);
}

AAX_Result AAX_VComponentDescriptor::AddProcessProc(AAX_IPropertyMap* inProperties, AAX_CSelector* oProcIDs,
                                                    int32_t inProcIDsSize)
{
    // With the third version, the host reads the procedures from the map itself and fills
    // oProcIDs. A null map is passed on as null.
    if (mIACFComponentDescriptorV3)
        return mIACFComponentDescriptorV3->AddProcessProc(
            inProperties != nullptr ? inProperties->GetIUnknown() : nullptr, oProcIDs, inProcIDsSize);

    // Without the third version, the procedures are unpacked here, which needs both the first
    // version and a map. Any other case answers AAX_ERROR_NULL_OBJECT.
    if (mIACFComponentDescriptor && inProperties != nullptr)
        return ManuallyAddProcessProcs(*inProperties, oProcIDs, inProcIDsSize);

    return AAX_ERROR_NULL_OBJECT;
}

namespace
{
// Reads a pointer property and casts it to the wanted function or string type. A missing property
// yields a null result, which is traced to the host only when a name is given; the callers give
// one just for required entries.
template <typename Function>
Function pointerProperty(const AAX_IPropertyMap& map, AAX_EProperty property,
                         const char* traceNameWhenMissing)
{
    const void* pointer = nullptr;

    if (!map.GetPointerProperty(property, &pointer) && traceNameWhenMissing != nullptr)
        AAX_HostTrace(AAX_eTracePriorityHost_High,
                      "AAX_VComponentDescriptor.cpp: ManuallyAddProcessProcs() - no value found for %s",
                      traceNameWhenMissing);

    return reinterpret_cast<Function>(const_cast<void*>(pointer));
}
} // namespace

AAX_Result AAX_VComponentDescriptor::ManuallyAddProcessProcs(AAX_IPropertyMap& inProperties,
                                                             AAX_CSelector* oProcIDs, int32_t inProcIDsSize)
{
    std::vector<AAX_CSelector> procIDs;
    AAX_CPropertyValue value = 0;
    // Only the presence of each ID matters here. value is scratch space and is overwritten by each
    // later read.
    const bool hasNativeID = inProperties.GetProperty(AAX_eProperty_PlugInID_Native, &value) != 0;
    const bool hasAudioSuiteID = inProperties.GetProperty(AAX_eProperty_PlugInID_AudioSuite, &value) != 0;
    const bool hasTIID = inProperties.GetProperty(AAX_eProperty_PlugInID_TI, &value) != 0;

    // Native and AudioSuite share a single native registration, so having both IDs still adds one
    // procedure.
    if (hasNativeID || hasAudioSuiteID)
    {
        const auto processProc = pointerProperty<AAX_CProcessProc>(
            inProperties, AAX_eProperty_NativeProcessProc, "AAX_eProperty_NativeProcessProc");
        const auto initProc = pointerProperty<AAX_CInstanceInitProc>(
            inProperties, AAX_eProperty_NativeInstanceInitProc, nullptr);
        const auto backgroundProc =
            pointerProperty<AAX_CBackgroundProc>(inProperties, AAX_eProperty_NativeBackgroundProc, nullptr);

        // The host takes the buffer length from elsewhere on this road: hand it a copy without it.
        AAX_IPropertyMap* properties = &inProperties;

        // If duplication fails, or the copy lacks the property, the original map is passed on
        // unchanged.
        if (inProperties.GetProperty(AAX_eProperty_NativeAudioBufferLength, &value))
        {
            auto* duplicate = DuplicatePropertyMap(&inProperties);

            if (duplicate != nullptr && duplicate->GetIUnknown() != nullptr)
            {
                if (duplicate->GetProperty(AAX_eProperty_NativeAudioBufferLength, &value) == 0)
                {
                    AAX_HostAssert("AAX_VComponentDescriptor", 89, "0 != gotPropertySuccess");
                }
                else
                {
                    if (duplicate->RemoveProperty(AAX_eProperty_NativeAudioBufferLength) != AAX_SUCCESS)
                        AAX_HostAssert("AAX_VComponentDescriptor", 93,
                                       "AAX_SUCCESS == removeNativeAudioBufferLengthResult");

                    properties = duplicate;
                }
            }
        }

        AAX_CSelector procID = 0;
        // A failed native registration returns at once: the TI procedure is not tried and oProcIDs
        // is left untouched.
        const auto result = AddProcessProc_Native(processProc, properties, initProc, backgroundProc, &procID);

        if (result != AAX_SUCCESS)
            return result;

        procIDs.push_back(procID);
    }

    // The TI registration gets the original map, not the copy without the buffer length.
    if (hasTIID)
    {
        const auto dllName = pointerProperty<const char*>(inProperties, AAX_eProperty_TIDLLFileName,
                                                          "AAX_eProperty_TIDLLFileName");
        const auto processSymbol = pointerProperty<const char*>(inProperties, AAX_eProperty_TIProcessProc,
                                                                "AAX_eProperty_TIProcessProc");
        const auto initSymbol =
            pointerProperty<const char*>(inProperties, AAX_eProperty_TIInstanceInitProc, nullptr);
        const auto backgroundSymbol =
            pointerProperty<const char*>(inProperties, AAX_eProperty_TIBackgroundProc, nullptr);

        AAX_CSelector procID = 0;
        const auto result =
            AddProcessProc_TI(dllName, processSymbol, &inProperties, initSymbol, backgroundSymbol, &procID);

        if (result != AAX_SUCCESS)
            return result;

        procIDs.push_back(procID);
    }

    // The IDs are written native first, then TI, followed by a terminating zero, so the buffer
    // needs one slot more than the count. With both registered, an inProcIDsSize of 2 gives 2 >= 2
    // and AAX_ERROR_ARGUMENT_BUFFER_OVERFLOW, while 3 yields {native, TI, 0}. With none
    // registered, a size of 1 receives a lone 0 and the call still succeeds. A null oProcIDs
    // discards the IDs.
    if (oProcIDs != nullptr)
    {
        if (static_cast<int64_t>(procIDs.size()) >= inProcIDsSize)
            return AAX_ERROR_ARGUMENT_BUFFER_OVERFLOW;

        for (size_t i = 0; i < procIDs.size(); ++i)
            oProcIDs[i] = procIDs[i];

        oProcIDs[procIDs.size()] = 0;
    }

    return AAX_SUCCESS;
}
