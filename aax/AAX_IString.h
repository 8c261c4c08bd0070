#pragma once

#include <cstdint>

// The string that crosses the host interfaces. It keeps its virtual destructor on both sides of
// the boundary (two vtable entries under this compiler), so Length is entry 2.
class AAX_IString
{
public:
    virtual ~AAX_IString() = default;

    virtual uint32_t Length() const = 0;
    virtual uint32_t MaxLength() const = 0;
    virtual const char* Get() const = 0;
    virtual void Set(const char* inString) = 0;
    virtual AAX_IString& operator=(const char* inString) = 0;
    virtual AAX_IString& operator=(const AAX_IString& inOther) = 0;

protected:
    AAX_IString() = default;
    AAX_IString(const AAX_IString&) = default;
};
