/*
 * Wraps the host's view container for a plug-in editor. The constructor queries the given host
 * object for two interface versions, and the destructor releases them. Each method hands its call
 * to one of the two through AAX_HOST_FORWARD, whose second argument is the value returned when
 * that interface is missing. The single-parameter mouse calls, type, pointer, modifiers and
 * resizing use the first interface. The multi-parameter mouse calls need the second, so a host
 * that offers only the first answers them with AAX_ERROR_UNIMPLEMENTED.
 */
#include "AAX_VViewContainer.h"

#include "AAX_Errors.h"
#include "AAX_HostInterface.h"

AAX_VViewContainer::AAX_VViewContainer(IACFUnknown* viewContainerUnknown)
    : mIViewContainer(
          AAX_QueryHostInterface<AAX_IACFViewContainer>(viewContainerUnknown, IID_AAX_IACFViewContainer)),
      mIViewContainerV2(AAX_QueryHostInterface<AAX_IACFViewContainer_V2>(viewContainerUnknown,
                                                                         IID_AAX_IACFViewContainer_V2))
{
}

AAX_VViewContainer::~AAX_VViewContainer()
{
    // The references are released in the reverse order of the constructor's queries.
    AAX_ReleaseHostInterface(mIViewContainerV2);
    AAX_ReleaseHostInterface(mIViewContainer);
}

int32_t AAX_VViewContainer::GetType()
{
    // With no host interface the type falls back to the null container type, cast to the int32_t
    // this method returns.
    AAX_HOST_FORWARD(mIViewContainer, static_cast<int32_t>(AAX_eViewContainer_Type_NULL), GetType());
}

void* AAX_VViewContainer::GetPtr()
{
    AAX_HOST_FORWARD(mIViewContainer, nullptr, GetPtr());
}

AAX_Result AAX_VViewContainer::GetModifiers(uint32_t* modifiers)
{
    AAX_HOST_FORWARD(mIViewContainer, AAX_ERROR_UNIMPLEMENTED, GetModifiers(modifiers));
}

AAX_Result AAX_VViewContainer::SetViewSize(AAX_Point& size)
{
    // A missing container reports success, so an editor that resizes itself keeps working without
    // a host window.
    AAX_HOST_FORWARD(mIViewContainer, AAX_SUCCESS, SetViewSize(size));
}

AAX_Result AAX_VViewContainer::HandleParameterMouseDown(AAX_CParamID parameterID, uint32_t modifiers)
{
    AAX_HOST_FORWARD(mIViewContainer, AAX_ERROR_UNIMPLEMENTED,
                     HandleParameterMouseDown(parameterID, modifiers));
}

AAX_Result AAX_VViewContainer::HandleParameterMouseDrag(AAX_CParamID parameterID, uint32_t modifiers)
{
    AAX_HOST_FORWARD(mIViewContainer, AAX_ERROR_UNIMPLEMENTED,
                     HandleParameterMouseDrag(parameterID, modifiers));
}

AAX_Result AAX_VViewContainer::HandleParameterMouseUp(AAX_CParamID parameterID, uint32_t modifiers)
{
    AAX_HOST_FORWARD(mIViewContainer, AAX_ERROR_UNIMPLEMENTED,
                     HandleParameterMouseUp(parameterID, modifiers));
}

AAX_Result AAX_VViewContainer::HandleMultipleParametersMouseDown(const AAX_CParamID* parameterIDs,
                                                                 uint32_t numOfParameters, uint32_t modifiers)
{
    // Multi-parameter gestures go only through the second interface: a host lacking it answers
    // unimplemented even when the first interface exists.
    AAX_HOST_FORWARD(mIViewContainerV2, AAX_ERROR_UNIMPLEMENTED,
                     HandleMultipleParametersMouseDown(parameterIDs, numOfParameters, modifiers));
}

AAX_Result AAX_VViewContainer::HandleMultipleParametersMouseDrag(const AAX_CParamID* parameterIDs,
                                                                 uint32_t numOfParameters, uint32_t modifiers)
{
    AAX_HOST_FORWARD(mIViewContainerV2, AAX_ERROR_UNIMPLEMENTED,
                     HandleMultipleParametersMouseDrag(parameterIDs, numOfParameters, modifiers));
}

AAX_Result AAX_VViewContainer::HandleMultipleParametersMouseUp(const AAX_CParamID* parameterIDs,
                                                               uint32_t numOfParameters, uint32_t modifiers)
{
    AAX_HOST_FORWARD(mIViewContainerV2, AAX_ERROR_UNIMPLEMENTED,
                     HandleMultipleParametersMouseUp(parameterIDs, numOfParameters, modifiers));
}
