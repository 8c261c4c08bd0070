#pragma once

#include "IACFUnknown.h"

constexpr acfIID IID_IACFComponentFactory = {
    0x382B6A96, 0x7FD0, 0x11D6, {0xBC, 0xFE, 0x00, 0x30, 0x65, 0x42, 0xA0, 0x24}};

// The host's factory of its own description and services objects.
class IACFComponentFactory : public IACFUnknown
{
public:
    virtual ACFRESULT CreateComponent(const acfCLSID& clsid, IACFUnknown* pUnkOuter, const acfIID& iid,
                                      void** ppOut) = 0;
};
