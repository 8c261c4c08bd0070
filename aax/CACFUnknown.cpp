/*
 * Implements the reference-counted base: the count starts at zero, and the release that brings it
 * to zero runs FinalRelease and then ReleaseInstance, which deletes the object. A static atomic
 * counts the objects alive between construction and destruction.
 */
#include "CACFUnknown.h"

std::atomic<int32_t> CACFUnknown::m_ActiveObjects{0};

CACFUnknown::CACFUnknown(IACFUnknown* pUnkOuter)
    : m_pUnkOuter(pUnkOuter != nullptr ? pUnkOuter : &m_PrivateUnknown), m_PrivateUnknown(*this)
{
    ++m_ActiveObjects;
}

CACFUnknown::~CACFUnknown()
{
    --m_ActiveObjects;
}

ACFRESULT CACFUnknown::InitializeInstance()
{
    return ACF_OK;
}

void CACFUnknown::FinalRelease() {}

void CACFUnknown::ReleaseInstance()
{
    delete this;
}

ACFRESULT CACFUnknown::InternalQueryInterface(const acfIID& riid, void** ppvObjOut)
{
    if (ppvObjOut == nullptr)
        return ACF_E_POINTER;

    *ppvObjOut = nullptr;

    if (riid == IID_IACFUnknown)
    {
        *ppvObjOut = &m_PrivateUnknown;
        m_PrivateUnknown.AddRef();
        return ACF_OK;
    }

    return ACF_E_NOINTERFACE;
}

acfUInt32 CACFUnknown::InternalAddRef()
{
    return ++m_cRef;
}

acfUInt32 CACFUnknown::InternalRelease()
{
    const auto remaining = --m_cRef;

    // Once ReleaseInstance has run, the object is gone, so the local copy is returned rather than
    // the member.
    if (remaining == 0)
    {
        FinalRelease();
        ReleaseInstance();
    }

    return remaining;
}

int32_t CACFUnknown::GetActiveObjectCount()
{
    return m_ActiveObjects.load();
}
