/*
 * A pure virtual host interface for automation. It takes parameters by AAX_CParamID to register or
 * unregister them, post set-value and current-value requests as normalized doubles, post touch and
 * release requests, and read the touch state into an AAX_CBoolean.
 */
#pragma once

#include "AAX.h"
#include "AAX_UIDs.h"
#include "IACFUnknown.h"

/** The host's automation delegate, as the host implements it. */
class AAX_IACFAutomationDelegate : public IACFUnknown
{
public:
    virtual AAX_Result RegisterParameter(AAX_CParamID parameterID) = 0;
    virtual AAX_Result UnregisterParameter(AAX_CParamID parameterID) = 0;
    virtual AAX_Result PostSetValueRequest(AAX_CParamID parameterID, double normalizedValue) const = 0;
    virtual AAX_Result PostCurrentValue(AAX_CParamID parameterID, double normalizedValue) const = 0;
    virtual AAX_Result PostTouchRequest(AAX_CParamID parameterID) = 0;
    virtual AAX_Result PostReleaseRequest(AAX_CParamID parameterID) = 0;
    virtual AAX_Result GetTouchState(AAX_CParamID parameterID, AAX_CBoolean* touched) = 0;
};
