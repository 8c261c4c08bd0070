/*
 * Declares the effect descriptor wrapper over the host's descriptor interfaces. It keeps the host
 * object for building children, plus two sets of owned child pointers. Copying is deleted because
 * a copy would share those raw pointers, and both destructors would delete them.
 */
#pragma once

#include "AAX_IACFEffectDescriptor.h"
#include "AAX_IEffectDescriptor.h"
#include "ACFPtr.h"

#include <set>

class AAX_VComponentDescriptor;
class AAX_VPropertyMap;

class AAX_VEffectDescriptor : public AAX_IEffectDescriptor
{
public:
    explicit AAX_VEffectDescriptor(IACFUnknown* inHostUnknown);
    ~AAX_VEffectDescriptor() override;

    AAX_VEffectDescriptor(const AAX_VEffectDescriptor&) = delete;
    AAX_VEffectDescriptor& operator=(const AAX_VEffectDescriptor&) = delete;

    AAX_IComponentDescriptor* NewComponentDescriptor() override;
    AAX_Result AddComponent(AAX_IComponentDescriptor* inComponentDescriptor) override;
    AAX_Result AddName(const char* inPlugInName) override;
    AAX_Result AddCategory(uint32_t inCategory) override;
    AAX_Result AddCategoryBypassParameter(uint32_t inCategory, AAX_CParamID inParamID) override;
    AAX_Result AddProcPtr(void* inProcPtr, AAX_CProcPtrID inProcID) override;
    AAX_IPropertyMap* NewPropertyMap() override;
    AAX_Result SetProperties(AAX_IPropertyMap* inProperties) override;
    AAX_Result AddResourceInfo(AAX_EResourceType inResourceType, const char* inInfo) override;
    AAX_Result AddMeterDescription(AAX_CTypeID inMeterID, const char* inMeterName,
                                   AAX_IPropertyMap* inProperties) override;
    AAX_Result AddControlMIDINode(AAX_CTypeID inNodeID, AAX_EMIDINodeType inNodeType, const char inNodeName[],
                                  uint32_t inChannelMask) override;

    /* Null when the host factory could not create the descriptor; this is the pointer a caller
       hands the host for the whole effect. */
    IACFUnknown* GetIUnknown() const { return mIACFEffectDescriptor.Get(); }

private:
    /* The host object given at construction, passed to every child descriptor and property map. */
    ACFPtr<IACFUnknown> mUnkHost;
    ACFPtr<AAX_IACFEffectDescriptor> mIACFEffectDescriptor;
    ACFPtr<AAX_IACFEffectDescriptor_V2> mIACFEffectDescriptorV2;
    /* Every pointer here was allocated by NewComponentDescriptor and is deleted once, in the
       destructor. */
    std::set<AAX_VComponentDescriptor*> mComponentDescriptors;
    /* Filled by NewPropertyMap and may contain null; deleted in the destructor like the component
       set. */
    std::set<AAX_VPropertyMap*> mPropertyMaps;
};
