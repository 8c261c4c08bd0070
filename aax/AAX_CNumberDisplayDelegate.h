#pragma once

#include "AAX_IDisplayDelegate.h"

#include <algorithm>
#include <cstdio>
#include <locale>
#include <sstream>

/** Shows a number in fixed notation with Precision decimals (a point as separator, no grouping),
    optionally followed by a space. */
template <typename T, uint32_t Precision = 2, uint32_t SpaceAfter = 0>
class AAX_CNumberDisplayDelegate : public AAX_IDisplayDelegate<T>
{
public:
    AAX_CNumberDisplayDelegate* Clone() const override { return new AAX_CNumberDisplayDelegate(*this); }

    bool ValueToString(T value, AAX_CString* valueString) const override
    {
        char text[kTextSize];
        Format(value, text);
        valueString->Set(text);
        return true;
    }

    bool ValueToString(T value, int32_t maxNumChars, AAX_CString* valueString) const override
    {
        char text[kTextSize];
        std::size_t length = Format(value, text);
        const std::size_t limit = maxNumChars >= 0 ? static_cast<std::size_t>(maxNumChars) : 0;
        if (length > limit)
        {
            length = limit;
            text[length] = '\0';
        }
        // A cut that ends on the decimal point leaves a bare point: drop it.
        if (limit > 0 && length == limit && text[length - 1] == '.')
            text[--length] = '\0';
        valueString->Set(text);
        return true;
    }

    bool StringToValue(const AAX_CString& valueString, T* value) const override
    {
        std::istringstream stream(valueString.Get());
        stream.imbue(std::locale::classic());
        double parsed = 0;
        if (!(stream >> parsed))
        {
            *value = 0;
            return false;
        }
        *value = static_cast<T>(parsed);
        return true;
    }

private:
    // Room for any double in fixed notation (up to 309 integer digits) and the decimals.
    static constexpr std::size_t kTextSize = 352 + Precision;

    static std::size_t Format(T value, char* text)
    {
        // snprintf with "%.*f" matches fixed stream formatting in the C locale, without allocating.
        int written = std::snprintf(text, kTextSize, "%.*f%s", static_cast<int>(Precision), double(value),
                                    SpaceAfter != 0 ? " " : "");
        if (written < 0)
        {
            text[0] = '\0';
            return 0;
        }
        const std::size_t length = std::min(static_cast<std::size_t>(written), kTextSize - 1);
        // The texts are stored in sessions and compared by hosts: always a point, whatever the locale.
        for (std::size_t i = 0; i < length; ++i)
            if (text[i] == ',')
                text[i] = '.';
        return length;
    }
};
