/*
 * Holds a parameter's identifier in a fixed 32-byte buffer together with a value of type T. Each
 * typed getter succeeds only for exactly T, with no conversion, and the string getter always
 * fails. Identifiers longer than 31 characters are cut with a host assertion.
 */
#pragma once

#include "AAX_Assert.h"
#include "AAX_IParameterValue.h"

#include <cstring>
#include <type_traits>

/** Longest parameter identifier plus its terminating NUL. */
enum AAX_EParameterValueInfoSize : int32_t
{
    eParemeterDefaultMaxIdentifierSize = 32
};

/** Copies an identifier into a fixed buffer, cutting it (with an assertion) when it does not fit. */
inline void AAX_CopyParameterIdentifier(char (&destination)[eParemeterDefaultMaxIdentifierSize],
                                        AAX_CParamID identifier)
{
    /* A null identifier counts as empty. Example: a 40-character identifier asserts and keeps its
       first 31 characters plus the NUL. */
    const std::size_t len = identifier != nullptr ? std::strlen(identifier) : 0;
    std::size_t copied = len;
    if (!(len < eParemeterDefaultMaxIdentifierSize))
    {
        AAX_HostAssert(__FILE__, __LINE__, "len < eParemeterDefaultMaxIdentifierSize");
        copied = eParemeterDefaultMaxIdentifierSize - 1;
    }
    if (copied > 0)
        std::memcpy(destination, identifier, copied);
    /* The terminator is written in every case, so the buffer always holds a terminated text, even
       for an empty identifier. */
    destination[copied] = '\0';
}

template <typename T> class AAX_CParameterValue : public AAX_IParameterValue
{
public:
    AAX_CParameterValue(AAX_CParamID identifier, T value = T()) : mValue(value)
    {
        AAX_CopyParameterIdentifier(mIdentifier, identifier);
    }

    /* The clone copies the possibly cut identifier, so it matches the original exactly. */
    AAX_CParameterValue* Clone() const override { return new AAX_CParameterValue(mIdentifier, mValue); }
    AAX_CParamID Identifier() const override { return mIdentifier; }

    bool GetValueAsBool(bool* value) const override { return GetTyped(value); }
    bool GetValueAsInt32(int32_t* value) const override { return GetTyped(value); }
    bool GetValueAsFloat(float* value) const override { return GetTyped(value); }
    bool GetValueAsDouble(double* value) const override { return GetTyped(value); }
    bool GetValueAsString(AAX_IString*) const override { return false; }

    const T& Get() const { return mValue; }
    void Set(const T& value) { mValue = value; }

private:
    /* No conversion is attempted: GetValueAsDouble on a float value returns false and leaves the
       output untouched. */
    template <typename U> bool GetTyped(U* value) const
    {
        if constexpr (std::is_same_v<U, T>)
        {
            *value = mValue;
            return true;
        }
        return false;
    }

    char mIdentifier[eParemeterDefaultMaxIdentifierSize] = {};
    T mValue;
};
