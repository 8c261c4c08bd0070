/*
 * Declares the property map the plug-in fills for collections, effects, components and meters. It
 * joins the value, identifier-array and pointer operations of the host's map versions in one
 * interface, and adds GetIUnknown to reach the host's object.
 */
#pragma once

#include "AAX.h"
#include "IACFUnknown.h"

// A set of properties that a plug-in attaches to its descriptions.
class AAX_IPropertyMap
{
public:
    virtual ~AAX_IPropertyMap() = default;

    virtual AAX_CBoolean GetProperty(AAX_EProperty inProperty, AAX_CPropertyValue* outValue) const = 0;
    virtual AAX_CBoolean GetPointerProperty(AAX_EProperty inProperty, const void** outValue) const = 0;
    virtual AAX_Result AddProperty(AAX_EProperty inProperty, AAX_CPropertyValue inValue) = 0;
    // A separate const char* overload lets string arguments pick their own entry instead of
    // converting to const void*.
    virtual AAX_Result AddPointerProperty(AAX_EProperty inProperty, const char* inValue) = 0;
    virtual AAX_Result AddPointerProperty(AAX_EProperty inProperty, const void* inValue) = 0;
    virtual AAX_Result RemoveProperty(AAX_EProperty inProperty) = 0;
    virtual AAX_Result AddPropertyWithIDArray(AAX_EProperty inProperty,
                                              const AAX_SPlugInIdentifierTriad* inPluginIDs,
                                              uint32_t inNumPluginIDs) = 0;
    virtual AAX_CBoolean GetPropertyWithIDArray(AAX_EProperty inProperty,
                                                const AAX_SPlugInIdentifierTriad** outPluginIDs,
                                                uint32_t* outNumPluginIDs) const = 0;
    // The host's object behind this map, null when the host made none.
    virtual IACFUnknown* GetIUnknown() = 0;
};
