/*
 * Declares the forwarding automation delegate, which holds one reference to the host's automation
 * interface for its whole lifetime.
 */
#pragma once

#include "AAX_IACFAutomationDelegate.h"
#include "AAX_IAutomationDelegate.h"

/** Forwards to the host's automation delegate; AAX_ERROR_NULL_OBJECT when the host has none. */
class AAX_VAutomationDelegate : public AAX_IAutomationDelegate
{
public:
    explicit AAX_VAutomationDelegate(IACFUnknown* automationUnknown);
    ~AAX_VAutomationDelegate() override;
    /* Copies are deleted because the destructor releases mIAutomationDelegate, and a copy would
       release the same host reference twice. */
    AAX_VAutomationDelegate(const AAX_VAutomationDelegate&) = delete;
    AAX_VAutomationDelegate& operator=(const AAX_VAutomationDelegate&) = delete;

    AAX_Result RegisterParameter(AAX_CParamID parameterID) override;
    AAX_Result UnregisterParameter(AAX_CParamID parameterID) override;
    AAX_Result PostSetValueRequest(AAX_CParamID parameterID, double normalizedValue) const override;
    AAX_Result PostCurrentValue(AAX_CParamID parameterID, double normalizedValue) const override;
    AAX_Result PostTouchRequest(AAX_CParamID parameterID) override;
    AAX_Result PostReleaseRequest(AAX_CParamID parameterID) override;
    AAX_Result GetTouchState(AAX_CParamID parameterID, AAX_CBoolean* touched) override;

private:
    /* The constructor sets this from the host query. It is null when the host offers no automation
       delegate, and the forwarding calls then report AAX_ERROR_NULL_OBJECT. */
    AAX_IACFAutomationDelegate* mIAutomationDelegate = nullptr;
};
