/*
 * Declares the host's view container in two versions, V2 deriving from V1. The editor reads the
 * host window through GetPtr, an untyped pointer that comes with the integer from GetType, asks
 * the host for resizes, and reports parameter gestures as a down, drag and up sequence carrying
 * keyboard modifiers.
 */
#pragma once

#include "AAX.h"
#include "AAX_UIDs.h"
#include "IACFUnknown.h"

/** The host window an editor view lives in, as the host implements it. */
class AAX_IACFViewContainer : public IACFUnknown
{
public:
    virtual int32_t GetType() = 0;
    virtual void* GetPtr() = 0;
    virtual AAX_Result GetModifiers(uint32_t* modifiers) = 0;
    virtual AAX_Result SetViewSize(AAX_Point& size) = 0;
    virtual AAX_Result HandleParameterMouseDown(AAX_CParamID parameterID, uint32_t modifiers) = 0;
    virtual AAX_Result HandleParameterMouseDrag(AAX_CParamID parameterID, uint32_t modifiers) = 0;
    virtual AAX_Result HandleParameterMouseUp(AAX_CParamID parameterID, uint32_t modifiers) = 0;
};

class AAX_IACFViewContainer_V2 : public AAX_IACFViewContainer
{
public:
    /* The V2 gesture calls take an array of parameter IDs with its count, so one gesture can cover
       several parameters at once. */
    virtual AAX_Result HandleMultipleParametersMouseDown(const AAX_CParamID* parameterIDs,
                                                         uint32_t numOfParameters, uint32_t modifiers) = 0;
    virtual AAX_Result HandleMultipleParametersMouseDrag(const AAX_CParamID* parameterIDs,
                                                         uint32_t numOfParameters, uint32_t modifiers) = 0;
    virtual AAX_Result HandleMultipleParametersMouseUp(const AAX_CParamID* parameterIDs,
                                                       uint32_t numOfParameters, uint32_t modifiers) = 0;
};
