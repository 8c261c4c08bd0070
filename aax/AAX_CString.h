/*
 * Holds its text in a std::string member and exposes it through the AAX_IString interface. It can
 * be built from a C string, a std::string or any AAX_IString, and StdString hands out the stored
 * string without a copy.
 */
#pragma once

#include "AAX_IString.h"

#include <string>

class AAX_CString : public AAX_IString
{
public:
    AAX_CString() = default;
    AAX_CString(const char* inString);
    AAX_CString(const std::string& inString);
    AAX_CString(const AAX_CString& inOther);
    AAX_CString(const AAX_IString& inOther);

    AAX_CString& operator=(const AAX_CString& inOther);

    uint32_t Length() const override;
    uint32_t MaxLength() const override;
    const char* Get() const override;
    void Set(const char* inString) override;
    AAX_IString& operator=(const char* inString) override;
    AAX_IString& operator=(const AAX_IString& inOther) override;

    const std::string& StdString() const { return mString; }

    /* Equality compares only the held text, byte for byte. */
    friend bool operator==(const AAX_CString& a, const AAX_CString& b) { return a.mString == b.mString; }

private:
    std::string mString;
};
