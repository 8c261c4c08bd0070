/*
 * Declares the forwarding view container. It holds one counted reference for each interface
 * version the host offers, so copying is disabled.
 */
#pragma once

#include "AAX_IACFViewContainer.h"
#include "AAX_IViewContainer.h"

/** Forwards to the host window of an editor. Without a host container the type is the null type,
    the native pointer null, resizing succeeds quietly and the rest answers AAX_ERROR_UNIMPLEMENTED. */
class AAX_VViewContainer : public AAX_IViewContainer
{
public:
    explicit AAX_VViewContainer(IACFUnknown* viewContainerUnknown);
    ~AAX_VViewContainer() override;
    /* The destructor releases both interface pointers, so a copy would release them twice. */
    AAX_VViewContainer(const AAX_VViewContainer&) = delete;
    AAX_VViewContainer& operator=(const AAX_VViewContainer&) = delete;

    int32_t GetType() override;
    void* GetPtr() override;
    AAX_Result GetModifiers(uint32_t* modifiers) override;
    AAX_Result SetViewSize(AAX_Point& size) override;
    AAX_Result HandleParameterMouseDown(AAX_CParamID parameterID, uint32_t modifiers) override;
    AAX_Result HandleParameterMouseDrag(AAX_CParamID parameterID, uint32_t modifiers) override;
    AAX_Result HandleParameterMouseUp(AAX_CParamID parameterID, uint32_t modifiers) override;
    AAX_Result HandleMultipleParametersMouseDown(const AAX_CParamID* parameterIDs, uint32_t numOfParameters,
                                                 uint32_t modifiers) override;
    AAX_Result HandleMultipleParametersMouseDrag(const AAX_CParamID* parameterIDs, uint32_t numOfParameters,
                                                 uint32_t modifiers) override;
    AAX_Result HandleMultipleParametersMouseUp(const AAX_CParamID* parameterIDs, uint32_t numOfParameters,
                                               uint32_t modifiers) override;

private:
    /* Serves type, pointer, modifiers, resizing and single-parameter mouse calls; it is null when
       the host object lacks the first interface. */
    AAX_IACFViewContainer* mIViewContainer = nullptr;
    /* Serves only the multi-parameter mouse calls; it can be null while the first interface is
       set. */
    AAX_IACFViewContainer_V2* mIViewContainerV2 = nullptr;
};
