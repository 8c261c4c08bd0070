/*
 * A pure virtual interface that the host calls on a plug-in's editor. It covers setup and teardown
 * with a controller, notifications given as a type code plus a data block, attaching to a view
 * container, size and drawing, timer ticks, parameter updates, custom labels and control
 * highlighting.
 */
#pragma once

#include "AAX.h"
#include "AAX_RuntimeTypes.h"
#include "IACFUnknown.h"

class AAX_IString;

/** The editor object of a plug-in instance, as the host calls it. Slot order is a contract with
    the host. */
class AAX_IACFEffectGUI : public IACFUnknown
{
public:
    virtual AAX_Result Initialize(IACFUnknown* controller) = 0;
    virtual AAX_Result Uninitialize() = 0;
    virtual AAX_Result NotificationReceived(AAX_CTypeID notificationType, const void* notificationData,
                                            uint32_t notificationDataSize) = 0;
    virtual AAX_Result SetViewContainer(IACFUnknown* viewContainer) = 0;
    /* Reports the size through the out-pointer; Draw receives the rectangle to paint. */
    virtual AAX_Result GetViewSize(AAX_Point* viewSize) const = 0;
    virtual AAX_Result Draw(AAX_Rect* drawRect) = 0;
    virtual AAX_Result TimerWakeup() = 0;
    virtual AAX_Result ParameterUpdated(AAX_CParamID parameterID) = 0;
    virtual AAX_Result GetCustomLabel(AAX_EPlugInStrings selector, AAX_IString* string) const = 0;
    virtual AAX_Result SetControlHighlightInfo(AAX_CParamID parameterID, AAX_CBoolean isHighlighted,
                                               AAX_EHighlightColor colour) = 0;
};
