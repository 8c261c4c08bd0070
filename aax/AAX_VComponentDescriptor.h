/*
 * Declares the plug-in side wrapper around the host's component descriptor, which holds up to
 * three versions of the host interface plus the property maps it has created. The constructor
 * takes the host unknown and fills the versioned pointers, which then stay fixed. The wrapper can
 * be neither copied nor assigned, since it owns both the maps and the host references.
 */
#pragma once

#include "AAX_IACFComponentDescriptor.h"
#include "AAX_IComponentDescriptor.h"
#include "ACFPtr.h"

#include <set>

class AAX_VPropertyMap;

class AAX_VComponentDescriptor : public AAX_IComponentDescriptor
{
public:
    // Takes a reference to the host unknown and builds the host descriptor from it. If that fails,
    // the object can still be used, but every forward reports an error.
    explicit AAX_VComponentDescriptor(IACFUnknown* inHostUnknown);
    ~AAX_VComponentDescriptor() override;

    AAX_VComponentDescriptor(const AAX_VComponentDescriptor&) = delete;
    AAX_VComponentDescriptor& operator=(const AAX_VComponentDescriptor&) = delete;

    AAX_Result Clear() override;
    AAX_Result AddAudioIn(AAX_CFieldIndex inFieldIndex) override;
    AAX_Result AddAudioOut(AAX_CFieldIndex inFieldIndex) override;
    AAX_Result AddAudioBufferLength(AAX_CFieldIndex inFieldIndex) override;
    AAX_Result AddSampleRate(AAX_CFieldIndex inFieldIndex) override;
    AAX_Result AddClock(AAX_CFieldIndex inFieldIndex) override;
    AAX_Result AddSideChainIn(AAX_CFieldIndex inFieldIndex) override;
    AAX_Result AddDataInPort(AAX_CFieldIndex inFieldIndex, uint32_t inPacketSize,
                             AAX_EDataInPortType inPortType) override;
    AAX_Result AddAuxOutputStem(AAX_CFieldIndex inFieldIndex, int32_t inStemFormat,
                                const char inNameUTF8[]) override;
    AAX_Result AddPrivateData(AAX_CFieldIndex inFieldIndex, int32_t inDataSize, uint32_t inOptions) override;
    AAX_Result AddTemporaryData(AAX_CFieldIndex inFieldIndex, uint32_t inDataElementSize) override;
    AAX_Result AddDmaInstance(AAX_CFieldIndex inFieldIndex, int32_t inDmaMode) override;
    AAX_Result AddMeters(AAX_CFieldIndex inFieldIndex, const AAX_CTypeID* inMeterIDs,
                         uint32_t inMeterCount) override;
    AAX_Result AddMIDINode(AAX_CFieldIndex inFieldIndex, AAX_EMIDINodeType inNodeType,
                           const char inNodeName[], uint32_t inChannelMask) override;
    AAX_Result AddReservedField(AAX_CFieldIndex inFieldIndex, uint32_t inFieldType) override;
    // Maps returned by these two calls stay owned by the descriptor and are deleted with it.
    AAX_IPropertyMap* NewPropertyMap() const override;
    AAX_IPropertyMap* DuplicatePropertyMap(AAX_IPropertyMap* inPropertyMap) const override;
    AAX_Result AddProcessProc_Native(AAX_CProcessProc inProcessProc, AAX_IPropertyMap* inProperties,
                                     AAX_CInstanceInitProc inInstanceInitProc,
                                     AAX_CBackgroundProc inBackgroundProc, AAX_CSelector* oProcID) override;
    AAX_Result AddProcessProc_TI(const char inDLLFileNameUTF8[], const char inProcessProcSymbol[],
                                 AAX_IPropertyMap* inProperties, const char inInstanceInitProcSymbol[],
                                 const char inBackgroundProcSymbol[], AAX_CSelector* oProcID) override;
    AAX_Result AddProcessProc(AAX_IPropertyMap* inProperties, AAX_CSelector* oProcIDs,
                              int32_t inProcIDsSize) override;

    using AAX_IComponentDescriptor::AddProcessProc_Native;

    // Returns the host descriptor itself, or null when creation failed; no extra reference is
    // taken.
    IACFUnknown* GetIUnknown() const { return mIACFComponentDescriptor.Get(); }

private:
    // For hosts that cannot take the procedures from a property map: registers them one by one.
    AAX_Result ManuallyAddProcessProcs(AAX_IPropertyMap& inProperties, AAX_CSelector* oProcIDs,
                                       int32_t inProcIDsSize);

    ACFPtr<IACFUnknown> mUnkHost;
    // The first version is needed by nearly every Add call and by the manual procedure path.
    ACFPtr<AAX_IACFComponentDescriptor> mIACFComponentDescriptor;
    ACFPtr<AAX_IACFComponentDescriptor_V2> mIACFComponentDescriptorV2;
    // When the third version is present, AddProcessProc hands it the whole map.
    ACFPtr<AAX_IACFComponentDescriptor_V3> mIACFComponentDescriptorV3;
    // Mutable so that the const map factories can record what they create.
    mutable std::set<AAX_VPropertyMap*> mPropertyMaps;
};
