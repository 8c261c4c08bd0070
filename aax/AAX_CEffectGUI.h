#pragma once

#include "AAX_IController.h"
#include "AAX_IEffectGUI.h"
#include "AAX_IEffectParameters.h"
#include "AAX_ITransport.h"
#include "AAX_IViewContainer.h"

#include <memory>

/** Base of an instance's editor: keeps the host's controller, transport and view container and
    the instance's effect parameters, and calls the subclass to build, place and remove its view. */
class AAX_CEffectGUI : public AAX_IEffectGUI
{
public:
    AAX_CEffectGUI();
    ~AAX_CEffectGUI() override;
    AAX_CEffectGUI(const AAX_CEffectGUI&) = delete;
    AAX_CEffectGUI& operator=(const AAX_CEffectGUI&) = delete;

    ACFRESULT InternalQueryInterface(const acfIID& iid, void** out) override;

    AAX_Result Initialize(IACFUnknown* controller) override;
    AAX_Result Uninitialize() override;
    AAX_Result NotificationReceived(AAX_CTypeID notificationType, const void* notificationData,
                                    uint32_t notificationDataSize) override;
    AAX_Result SetViewContainer(IACFUnknown* viewContainer) override;
    AAX_Result GetViewSize(AAX_Point* viewSize) const override;
    AAX_Result Draw(AAX_Rect* drawRect) override;
    AAX_Result TimerWakeup() override;
    AAX_Result ParameterUpdated(AAX_CParamID parameterID) override;
    AAX_Result GetCustomLabel(AAX_EPlugInStrings selector, AAX_IString* string) const override;
    AAX_Result SetControlHighlightInfo(AAX_CParamID parameterID, AAX_CBoolean isHighlighted,
                                       AAX_EHighlightColor colour) override;

protected:
    /** Builds the editor's contents (no window yet). */
    virtual void CreateViewContents() = 0;
    /** Puts the view into the current view container. */
    virtual void CreateViewContainer() = 0;
    /** Removes the view; called with or without a view in place. */
    virtual void DeleteViewContainer() = 0;
    /** Calls ParameterUpdated for every parameter of the instance. */
    virtual void UpdateAllParameters();

    AAX_IViewContainer* GetViewContainer() { return mViewContainer.get(); }
    const AAX_IViewContainer* GetViewContainer() const { return mViewContainer.get(); }
    AAX_IEffectParameters* GetEffectParameters();
    const AAX_IEffectParameters* GetEffectParameters() const;
    AAX_IController* GetController() { return mController.get(); }
    const AAX_IController* GetController() const { return mController.get(); }
    AAX_ITransport* Transport() { return mTransport.get(); }
    const AAX_ITransport* Transport() const { return mTransport.get(); }

    /** The kind of native window the view container gives, the null type without one. */
    int32_t GetViewContainerType();
    /** The native window of the view container, null without one. */
    void* GetViewContainerPtr();

private:
    void ReleaseEffectParameters();

    std::unique_ptr<AAX_IController> mController;
    AAX_IACFEffectParameters* mEffectParameters = nullptr;
    std::unique_ptr<AAX_IViewContainer> mViewContainer;
    std::unique_ptr<AAX_ITransport> mTransport;
};
