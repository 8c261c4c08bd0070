/*
 * Declares one effect's description. The plug-in makes component descriptors with
 * NewComponentDescriptor and attaches them with AddComponent, attaches a map made by
 * NewPropertyMap through SetProperties, and adds names, categories, procedure pointers, resources
 * and meters.
 */
#pragma once

#include "AAX.h"

class AAX_IComponentDescriptor;
class AAX_IPropertyMap;

// One effect: its names, categories, factories, components and meters.
class AAX_IEffectDescriptor
{
public:
    virtual ~AAX_IEffectDescriptor() = default;

    virtual AAX_IComponentDescriptor* NewComponentDescriptor() = 0;
    virtual AAX_Result AddComponent(AAX_IComponentDescriptor* inComponentDescriptor) = 0;
    virtual AAX_Result AddName(const char* inPlugInName) = 0;
    virtual AAX_Result AddCategory(uint32_t inCategory) = 0;
    virtual AAX_Result AddCategoryBypassParameter(uint32_t inCategory, AAX_CParamID inParamID) = 0;
    virtual AAX_Result AddProcPtr(void* inProcPtr, AAX_CProcPtrID inProcID) = 0;
    virtual AAX_IPropertyMap* NewPropertyMap() = 0;
    virtual AAX_Result SetProperties(AAX_IPropertyMap* inProperties) = 0;
    virtual AAX_Result AddResourceInfo(AAX_EResourceType inResourceType, const char* inInfo) = 0;
    // The meter ID has the AAX_CTypeID type of the IDs listed by
    // AAX_IComponentDescriptor::AddMeters, and this call pairs such an ID with a name and
    // properties.
    virtual AAX_Result AddMeterDescription(AAX_CTypeID inMeterID, const char* inMeterName,
                                           AAX_IPropertyMap* inProperties) = 0;
    virtual AAX_Result AddControlMIDINode(AAX_CTypeID inNodeID, AAX_EMIDINodeType inNodeType,
                                          const char inNodeName[], uint32_t inChannelMask) = 0;
};
