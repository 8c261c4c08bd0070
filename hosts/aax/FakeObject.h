#pragma once

#include "IACFUnknown.h"

#include <utility>
#include <vector>

namespace quorin::aaxhost
{
class FakeHost;

// Reference counting and interface lookup shared by every fake host object. The fake host owns
// its objects whatever their count, so a plug-in that releases too often shows up as a count
// below zero instead of a crash; tests compare counts.
class FakeObject
{
public:
    explicit FakeObject(FakeHost& owner) : host(owner) {}
    virtual ~FakeObject() = default;

    FakeObject(const FakeObject&) = delete;
    FakeObject& operator=(const FakeObject&) = delete;

    int references() const { return referenceCount; }
    FakeHost& owner() const { return host; }

    // This object's face for an interface, null when it does not offer it.
    void* find(const acfIID& iid) const
    {
        for (const auto& [id, face] : faces)
            if (id == iid)
                return face;
        return nullptr;
    }

protected:
    // Offers an interface: IACFUnknown is always answered by the first face offered.
    void offer(const acfIID& iid, void* face) { faces.emplace_back(iid, face); }

    ACFRESULT queryInterface(const acfIID& iid, void** out)
    {
        if (out == nullptr)
            return ACF_E_POINTER;

        *out = iid == IID_IACFUnknown && !faces.empty() ? faces.front().second : find(iid);

        if (*out == nullptr)
            return ACF_E_NOINTERFACE;

        ++referenceCount;
        return ACF_OK;
    }

    acfUInt32 addRef() { return static_cast<acfUInt32>(++referenceCount); }
    acfUInt32 release() { return static_cast<acfUInt32>(--referenceCount); }

private:
    friend class FakeHost;

    FakeHost& host;
    int referenceCount = 0;
    std::vector<std::pair<acfIID, void*>> faces;
};
} // namespace quorin::aaxhost

// The three IACFUnknown entries of a fake, answered by FakeObject.
#define QUORIN_FAKE_UNKNOWN                                                                                  \
    ACFRESULT QueryInterface(const acfIID& iid, void** out) override                                         \
    {                                                                                                        \
        return queryInterface(iid, out);                                                                     \
    }                                                                                                        \
    acfUInt32 AddRef() override                                                                              \
    {                                                                                                        \
        return addRef();                                                                                     \
    }                                                                                                        \
    acfUInt32 Release() override                                                                             \
    {                                                                                                        \
        return release();                                                                                    \
    }
