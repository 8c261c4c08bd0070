#pragma once

#include "IACFUnknown.h"

#include <atomic>

// Base of every object the host creates from the plug-in: reference counting, interface queries,
// aggregation, and the count of live objects that decides whether the library may be unloaded.
class CACFUnknown
{
public:
    explicit CACFUnknown(IACFUnknown* pUnkOuter = nullptr);
    virtual ~CACFUnknown();

    CACFUnknown(const CACFUnknown&) = delete;
    CACFUnknown& operator=(const CACFUnknown&) = delete;

    virtual ACFRESULT InitializeInstance();
    virtual void FinalRelease();
    virtual void ReleaseInstance();
    virtual ACFRESULT InternalQueryInterface(const acfIID& riid, void** ppvObjOut);
    virtual acfUInt32 InternalAddRef();
    virtual acfUInt32 InternalRelease();

    // The object that answers for this one: its aggregating object, or its own private unknown.
    IACFUnknown* GetOuterUnknown() const { return m_pUnkOuter; }
    IACFUnknown* GetPrivateUnknown() { return &m_PrivateUnknown; }
    acfUInt32 GetRefCount() const { return m_cRef.load(); }

    static int32_t GetActiveObjectCount();

private:
    class PrivateUnknown : public IACFUnknown
    {
    public:
        explicit PrivateUnknown(CACFUnknown& owner) : m_This(owner) {}

        ACFRESULT QueryInterface(const acfIID& iid, void** ppOut) override
        {
            return m_This.InternalQueryInterface(iid, ppOut);
        }
        acfUInt32 AddRef() override { return m_This.InternalAddRef(); }
        acfUInt32 Release() override { return m_This.InternalRelease(); }

    private:
        CACFUnknown& m_This;
    };

    std::atomic<acfUInt32> m_cRef{0};
    IACFUnknown* m_pUnkOuter;
    PrivateUnknown m_PrivateUnknown;

    static std::atomic<int32_t> m_ActiveObjects;
};
