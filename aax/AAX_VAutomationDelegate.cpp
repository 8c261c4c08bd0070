/*
 * Implements the automation delegate by querying the host's automation interface once, at
 * construction, and forwarding each call to it. When the query finds nothing, each call returns
 * AAX_ERROR_NULL_OBJECT.
 */
#include "AAX_VAutomationDelegate.h"

#include "AAX_Errors.h"
#include "AAX_HostInterface.h"

// The query result may be null. The methods below pass that pointer, together with the null-object
// code, to AAX_HOST_FORWARD on every call instead of checking it here.
AAX_VAutomationDelegate::AAX_VAutomationDelegate(IACFUnknown* automationUnknown)
    : mIAutomationDelegate(AAX_QueryHostInterface<AAX_IACFAutomationDelegate>(automationUnknown,
                                                                              IID_AAX_IACFAutomationDelegate))
{
}

AAX_VAutomationDelegate::~AAX_VAutomationDelegate()
{
    // Releases the interface taken in the constructor. Copying is deleted, so this release runs
    // once for each query.
    AAX_ReleaseHostInterface(mIAutomationDelegate);
}

AAX_Result AAX_VAutomationDelegate::RegisterParameter(AAX_CParamID parameterID)
{
    AAX_HOST_FORWARD(mIAutomationDelegate, AAX_ERROR_NULL_OBJECT, RegisterParameter(parameterID));
}

AAX_Result AAX_VAutomationDelegate::UnregisterParameter(AAX_CParamID parameterID)
{
    AAX_HOST_FORWARD(mIAutomationDelegate, AAX_ERROR_NULL_OBJECT, UnregisterParameter(parameterID));
}

// The normalised value goes to the host unchanged; this layer neither clamps nor converts it.
AAX_Result AAX_VAutomationDelegate::PostSetValueRequest(AAX_CParamID parameterID,
                                                        double normalizedValue) const
{
    AAX_HOST_FORWARD(mIAutomationDelegate, AAX_ERROR_NULL_OBJECT,
                     PostSetValueRequest(parameterID, normalizedValue));
}

AAX_Result AAX_VAutomationDelegate::PostCurrentValue(AAX_CParamID parameterID, double normalizedValue) const
{
    AAX_HOST_FORWARD(mIAutomationDelegate, AAX_ERROR_NULL_OBJECT,
                     PostCurrentValue(parameterID, normalizedValue));
}

AAX_Result AAX_VAutomationDelegate::PostTouchRequest(AAX_CParamID parameterID)
{
    AAX_HOST_FORWARD(mIAutomationDelegate, AAX_ERROR_NULL_OBJECT, PostTouchRequest(parameterID));
}

AAX_Result AAX_VAutomationDelegate::PostReleaseRequest(AAX_CParamID parameterID)
{
    AAX_HOST_FORWARD(mIAutomationDelegate, AAX_ERROR_NULL_OBJECT, PostReleaseRequest(parameterID));
}

AAX_Result AAX_VAutomationDelegate::GetTouchState(AAX_CParamID parameterID, AAX_CBoolean* touched)
{
    AAX_HOST_FORWARD(mIAutomationDelegate, AAX_ERROR_NULL_OBJECT, GetTouchState(parameterID, touched));
}
