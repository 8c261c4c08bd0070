#pragma once

// The host's component framework: identifiers, result codes and the reference-counted base
// interface. ACF interfaces carry no destructor slot: QueryInterface, AddRef and Release are
// entries 0 to 2 of every interface derived from IACFUnknown.

#include <cstdint>
#include <cstring>

using ACFRESULT = int32_t;
using acfUInt32 = uint32_t;

constexpr ACFRESULT ACF_OK = 0;
constexpr ACFRESULT ACF_E_NOINTERFACE = static_cast<ACFRESULT>(0x80000004u);
constexpr ACFRESULT ACF_E_POINTER = static_cast<ACFRESULT>(0x80000005u);
constexpr ACFRESULT ACF_E_UNEXPECTED = static_cast<ACFRESULT>(0x8000FFFFu);

// A 16-byte identifier in the layout of a GUID.
struct acfUID
{
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];

    friend bool operator==(const acfUID& a, const acfUID& b)
    {
        return std::memcmp(&a, &b, sizeof(acfUID)) == 0;
    }
};

using acfIID = acfUID;
using acfCLSID = acfUID;

constexpr acfIID IID_IACFUnknown = {
    0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

class IACFUnknown
{
public:
    virtual ACFRESULT QueryInterface(const acfIID& iid, void** ppOut) = 0;
    virtual acfUInt32 AddRef() = 0;
    virtual acfUInt32 Release() = 0;
};
