/*
 * Base editor that holds host-side wrappers and the instance's effect-parameters interface, and
 * drives the subclass's view hooks. Initialize wraps the controller, queries the effect parameters
 * and transport, then has the subclass build its contents. SetViewContainer places or removes the
 * view and replays every parameter through ParameterUpdated. Uninitialize tears down in reverse
 * order, the view first.
 */
#include "AAX_CEffectGUI.h"

#include "AAX_CString.h"
#include "AAX_HostInterface.h"
#include "AAX_UIDs.h"
#include "AAX_VController.h"
#include "AAX_VTransport.h"
#include "AAX_VViewContainer.h"

AAX_CEffectGUI::AAX_CEffectGUI() = default;

AAX_CEffectGUI::~AAX_CEffectGUI()
{
    ReleaseEffectParameters();
    mController.reset();
    mTransport.reset();
    mViewContainer.reset();
}

// Answers for the editor interface with this object and adds a reference; other identifiers go to
// the base class.
ACFRESULT AAX_CEffectGUI::InternalQueryInterface(const acfIID& iid, void** out)
{
    if (out == nullptr)
        return ACF_E_POINTER;
    if (iid == IID_AAX_IACFEffectGUI)
    {
        auto* main = static_cast<AAX_IACFEffectGUI*>(this);
        *out = main;
        main->AddRef();
        return ACF_OK;
    }
    return CACFUnknown::InternalQueryInterface(iid, out);
}

AAX_Result AAX_CEffectGUI::Initialize(IACFUnknown* controller)
{
    // The controller wrapper is made even for a null controller; that case then stops with
    // AAX_ERROR_NOT_INITIALIZED before parameters, transport or contents are set up.
    mController = std::make_unique<AAX_VController>(controller);
    if (controller == nullptr)
        return AAX_ERROR_NOT_INITIALIZED;
    // Drops any reference held from an earlier Initialize before querying a new one.
    ReleaseEffectParameters();
    mEffectParameters =
        AAX_QueryHostInterface<AAX_IACFEffectParameters>(controller, IID_AAX_IACFEffectParameters);
    mTransport = std::make_unique<AAX_VTransport>(controller);
    // Called last, so the subclass can already use the effect parameters and transport.
    CreateViewContents();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::Uninitialize()
{
    // The view reads the effect's parameters: it goes before the reference to them.
    mViewContainer.reset();
    DeleteViewContainer();
    ReleaseEffectParameters();
    mController.reset();
    mTransport.reset();
    return AAX_SUCCESS;
}

void AAX_CEffectGUI::ReleaseEffectParameters()
{
    AAX_ReleaseHostInterface(mEffectParameters);
}

AAX_Result AAX_CEffectGUI::NotificationReceived(AAX_CTypeID, const void*, uint32_t)
{
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::SetViewContainer(IACFUnknown* viewContainer)
{
    // A null container removes the view; DeleteViewContainer runs after the wrapper is gone.
    if (viewContainer == nullptr)
    {
        mViewContainer.reset();
        DeleteViewContainer();
        return AAX_SUCCESS;
    }
    mViewContainer = std::make_unique<AAX_VViewContainer>(viewContainer);
    CreateViewContainer();
    // Replays every parameter so the newly placed view starts from current values.
    UpdateAllParameters();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::GetViewSize(AAX_Point*) const
{
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::Draw(AAX_Rect*)
{
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::TimerWakeup()
{
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::ParameterUpdated(AAX_CParamID)
{
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::GetCustomLabel(AAX_EPlugInStrings, AAX_IString*) const
{
    // This base has no custom label and answers with an error.
    return AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_CEffectGUI::SetControlHighlightInfo(AAX_CParamID, AAX_CBoolean, AAX_EHighlightColor)
{
    return AAX_SUCCESS;
}

void AAX_CEffectGUI::UpdateAllParameters()
{
    if (mEffectParameters == nullptr)
        return;
    int32_t count = 0;
    // When the count cannot be read, nothing is replayed; an index whose identifier cannot be read
    // is skipped.
    if (mEffectParameters->GetNumberOfParameters(&count) != AAX_SUCCESS)
        return;
    for (int32_t index = 0; index < count; ++index)
    {
        AAX_CString identifier;
        if (mEffectParameters->GetParameterIDFromIndex(index, &identifier) == AAX_SUCCESS)
            ParameterUpdated(identifier.Get());
    }
}

// dynamic_cast yields null when the object behind the interface is not an AAX_IEffectParameters.
AAX_IEffectParameters* AAX_CEffectGUI::GetEffectParameters()
{
    // The host hands back the instance's own object; anything else is not ours to use.
    return dynamic_cast<AAX_IEffectParameters*>(mEffectParameters);
}

const AAX_IEffectParameters* AAX_CEffectGUI::GetEffectParameters() const
{
    return dynamic_cast<const AAX_IEffectParameters*>(mEffectParameters);
}

int32_t AAX_CEffectGUI::GetViewContainerType()
{
    return mViewContainer != nullptr ? mViewContainer->GetType() : int32_t(AAX_eViewContainer_Type_NULL);
}

void* AAX_CEffectGUI::GetViewContainerPtr()
{
    return mViewContainer != nullptr ? mViewContainer->GetPtr() : nullptr;
}
