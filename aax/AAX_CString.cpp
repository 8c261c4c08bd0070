/*
 * Wraps a std::string and treats a null C text as the empty text on every path that takes one. Get
 * returns the stored text's C pointer, which stays valid only until the next change.
 */
#include "AAX_CString.h"

AAX_CString::AAX_CString(const char* inString) : mString(inString != nullptr ? inString : "") {}

// Copies through c_str, so the stored text ends at the first embedded NUL.
AAX_CString::AAX_CString(const std::string& inString) : mString(inString.c_str()) {}

AAX_CString::AAX_CString(const AAX_CString& inOther) : AAX_IString(), mString(inOther.mString) {}

AAX_CString::AAX_CString(const AAX_IString& inOther) : mString(inOther.Get() != nullptr ? inOther.Get() : "")
{
}

AAX_CString& AAX_CString::operator=(const AAX_CString& inOther)
{
    if (this != &inOther)
        mString = inOther.mString;

    return *this;
}

uint32_t AAX_CString::Length() const
{
    return static_cast<uint32_t>(mString.size());
}

uint32_t AAX_CString::MaxLength() const
{
    return 0xFFFFFFFEu;
}

const char* AAX_CString::Get() const
{
    return mString.c_str();
}

void AAX_CString::Set(const char* inString)
{
    // A null text would have crashed the copy; it reads as the empty text instead.
    mString = inString != nullptr ? inString : "";
}

AAX_IString& AAX_CString::operator=(const char* inString)
{
    Set(inString);
    return *this;
}

AAX_IString& AAX_CString::operator=(const AAX_IString& inOther)
{
    // Copies the other string's Get text, so a null text there also becomes empty.
    if (&inOther != this)
        Set(inOther.Get());

    return *this;
}
