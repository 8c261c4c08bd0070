#pragma once

#include "AAX_IACFEffectGUI.h"
#include "CACFUnknown.h"

/** The editor interface as a reference-counted object answering through its outer unknown. */
class AAX_IEffectGUI : public AAX_IACFEffectGUI, public CACFUnknown
{
public:
    AAX_IEffectGUI() = default;
    ~AAX_IEffectGUI() override = default;

    ACFRESULT QueryInterface(const acfIID& iid, void** out) override
    {
        return GetOuterUnknown()->QueryInterface(iid, out);
    }
    acfUInt32 AddRef() override { return GetOuterUnknown()->AddRef(); }
    acfUInt32 Release() override { return GetOuterUnknown()->Release(); }
};
