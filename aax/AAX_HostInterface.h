#pragma once

#include "IACFUnknown.h"

/** Asks a host object for one interface version; null when the object is null or refuses. The
    returned pointer carries one reference. */
template <typename Interface> Interface* AAX_QueryHostInterface(IACFUnknown* unknown, const acfIID& iid)
{
    if (unknown == nullptr)
        return nullptr;
    void* found = nullptr;
    if (unknown->QueryInterface(iid, &found) != 0)
        return nullptr;
    return static_cast<Interface*>(found);
}

/** Gives back the reference a pointer holds and clears it. */
template <typename Interface> void AAX_ReleaseHostInterface(Interface*& pointer)
{
    if (pointer != nullptr)
        pointer->Release();
    pointer = nullptr;
}

/** Body of a forwarding wrapper operation: the fixed answer when the host lacks the version. */
#define AAX_HOST_FORWARD(pointer, missing, call)                                                             \
    do                                                                                                       \
    {                                                                                                        \
        if ((pointer) == nullptr)                                                                            \
            return (missing);                                                                                \
        return (pointer)->call;                                                                              \
    } while (false)
