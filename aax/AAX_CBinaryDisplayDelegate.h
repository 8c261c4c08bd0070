/*
 * Converts a two-state value to and from one of two fixed texts: any value that tests true shows
 * the true text, and parsing accepts only an exact match of either text.
 */
#pragma once

#include "AAX_IDisplayDelegate.h"

#include <cstring>
#include <string>

/** Shows a two-state value as one of two texts. */
template <typename T> class AAX_CBinaryDisplayDelegate : public AAX_IDisplayDelegate<T>
{
public:
    /* Null texts are stored as empty strings. */
    AAX_CBinaryDisplayDelegate(const char* falseString, const char* trueString)
        : mFalseString(falseString != nullptr ? falseString : ""),
          mTrueString(trueString != nullptr ? trueString : "")
    {
    }

    AAX_CBinaryDisplayDelegate* Clone() const override { return new AAX_CBinaryDisplayDelegate(*this); }

    bool ValueToString(T value, AAX_CString* valueString) const override
    {
        valueString->Set(value ? mTrueString.c_str() : mFalseString.c_str());
        return true;
    }

    bool ValueToString(T value, int32_t maxNumChars, AAX_CString* valueString) const override
    {
        const std::string& text = value ? mTrueString : mFalseString;
        /* A zero or negative limit gives an empty text; a limit of 2 on "Off" gives "Of". */
        const auto limit = maxNumChars > 0 ? static_cast<std::size_t>(maxNumChars) : 0;
        valueString->Set(text.substr(0, limit).c_str());
        return true;
    }

    bool StringToValue(const AAX_CString& valueString, T* value) const override
    {
        /* The true text is checked first, so when both texts are equal, parsing gives true. */
        if (mTrueString == valueString.Get())
        {
            *value = true;
            return true;
        }
        if (mFalseString == valueString.Get())
        {
            *value = false;
            return true;
        }
        return false;
    }

private:
    std::string mFalseString;
    std::string mTrueString;
};
