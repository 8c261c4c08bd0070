#pragma once

#include "IACFComponentFactory.h"

#include <utility>

// An owning reference to a host interface: released when replaced or destroyed. Reaching through
// a null reference throws ACF's pointer error, which the exports turn into a failure code.
template <class T> class ACFPtr
{
public:
    ACFPtr() = default;
    ~ACFPtr() { Reset(); }

    ACFPtr(const ACFPtr&) = delete;
    ACFPtr& operator=(const ACFPtr&) = delete;
    ACFPtr(ACFPtr&& other) noexcept : mPtr(std::exchange(other.mPtr, nullptr)) {}
    ACFPtr& operator=(ACFPtr&& other) noexcept
    {
        if (this != &other)
        {
            Reset();
            mPtr = std::exchange(other.mPtr, nullptr);
        }
        return *this;
    }

    T* Get() const { return mPtr; }
    explicit operator bool() const { return mPtr != nullptr; }

    T* operator->() const
    {
        if (mPtr == nullptr)
            throw static_cast<ACFRESULT>(ACF_E_POINTER);
        return mPtr;
    }

    void Reset()
    {
        if (auto* old = std::exchange(mPtr, nullptr))
            old->Release();
    }

    // Shares an object: adds a reference of this pointer's own.
    void Retain(T* object)
    {
        if (object != nullptr)
            object->AddRef();
        Reset();
        mPtr = object;
    }

    // Takes over a reference already counted for this pointer.
    void Attach(void* counted)
    {
        Reset();
        mPtr = static_cast<T*>(counted);
    }

private:
    T* mPtr = nullptr;
};

namespace ACF
{
// A host that reports success without giving an object breaks its contract: that is thrown.
inline void* CheckedResult(ACFRESULT result, void* object)
{
    if (result != ACF_OK)
        return nullptr;

    if (object == nullptr)
        throw static_cast<ACFRESULT>(ACF_E_POINTER);

    return object;
}

// Queries a host object for an interface into target; false when the host does not have it.
template <class T> bool Query(IACFUnknown* source, const acfIID& iid, ACFPtr<T>& target)
{
    target.Reset();

    if (source == nullptr)
        return false;

    void* object = nullptr;
    const auto result = source->QueryInterface(iid, &object);
    target.Attach(CheckedResult(result, object));
    return static_cast<bool>(target);
}

// Creates a host object of a class through the host's factory into target.
template <class T>
bool Create(IACFComponentFactory* factory, const acfCLSID& clsid, const acfIID& iid, ACFPtr<T>& target)
{
    target.Reset();

    if (factory == nullptr)
        return false;

    void* object = nullptr;
    const auto result = factory->CreateComponent(clsid, nullptr, iid, &object);
    target.Attach(CheckedResult(result, object));
    return static_cast<bool>(target);
}
} // namespace ACF
