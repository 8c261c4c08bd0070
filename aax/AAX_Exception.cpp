/*
 * Turns result codes into text and exceptions. AsStringResult maps known codes to their enumerator
 * names, and ResultError formats a code as its name plus its decimal value, then hands that string
 * to Any. Any appends the function and line parts when they are not empty. AAX_CheckedResult
 * checks each code it is constructed with or assigned against its accepted set, then logs through
 * the host trace and throws a ResultError for any code outside that set.
 */
#include "AAX_Exception.h"

#include "AAX_Assert.h"

#include <utility>

namespace AAX
{
// Only the listed codes get names; any other value, even a valid one, maps to the unknown marker,
// so FormatResult also appends the number.
std::string AsStringResult(AAX_Result inResult)
{
    switch (inResult)
    {
        case AAX_SUCCESS:
            return "AAX_SUCCESS";
        case AAX_ERROR_INVALID_PARAMETER_ID:
            return "AAX_ERROR_INVALID_PARAMETER_ID";
        case AAX_ERROR_INVALID_STRING_CONVERSION:
            return "AAX_ERROR_INVALID_STRING_CONVERSION";
        case AAX_ERROR_NULL_OBJECT:
            return "AAX_ERROR_NULL_OBJECT";
        case AAX_ERROR_INVALID_CHUNK_INDEX:
            return "AAX_ERROR_INVALID_CHUNK_INDEX";
        case AAX_ERROR_INVALID_CHUNK_ID:
            return "AAX_ERROR_INVALID_CHUNK_ID";
        case AAX_ERROR_INCORRECT_CHUNK_SIZE:
            return "AAX_ERROR_INCORRECT_CHUNK_SIZE";
        case AAX_ERROR_UNIMPLEMENTED:
            return "AAX_ERROR_UNIMPLEMENTED";
        case AAX_ERROR_NOT_INITIALIZED:
            return "AAX_ERROR_NOT_INITIALIZED";
        case AAX_ERROR_SIGNED_INT_OVERFLOW:
            return "AAX_ERROR_SIGNED_INT_OVERFLOW";
        case AAX_ERROR_PROPERTY_UNDEFINED:
            return "AAX_ERROR_PROPERTY_UNDEFINED";
        case AAX_ERROR_UNKNOWN_EXCEPTION:
            return "AAX_ERROR_UNKNOWN_EXCEPTION";
        case AAX_ERROR_PLUGIN_API_INVALID_THREAD:
            return "AAX_ERROR_PLUGIN_API_INVALID_THREAD";
        case AAX_ERROR_ARGUMENT_BUFFER_OVERFLOW:
            return "AAX_ERROR_ARGUMENT_BUFFER_OVERFLOW";
        default:
            return "<unknown error code>";
    }
}

std::string AsStringInt32(int32_t inValue)
{
    // Widened first: a 32-bit value must not meet a "long" conversion on 64-bit Linux.
    return std::to_string(static_cast<long>(inValue));
}

namespace Exception
{
// Empty parts are skipped, so desc "X" with func "f" and an empty line gives "X func:f".
static std::string makeWhat(const std::string& desc, const std::string& func, const std::string& line)
{
    auto what = desc;

    if (!func.empty())
        what += " func:" + func;

    if (!line.empty())
        what += " line:" + line;

    return what;
}

// mWhat reads the already-moved members, not the parameters; this works because the header
// declares mDesc, mFunction and mLine before mWhat, and that order must be kept.
Any::Any(std::string inDesc, std::string inFunc, std::string inLine)
    : mDesc(std::move(inDesc)), mFunction(std::move(inFunc)), mLine(std::move(inLine)),
      mWhat(makeWhat(mDesc, mFunction, mLine))
{
}

Any::~Any() = default;

std::string ResultError::FormatResult(AAX_Result inResult)
{
    return AsStringResult(inResult) + " (" + AsStringInt32(inResult) + ")";
}

// The text is formatted in the base initializer because Any is built before mResult exists.
ResultError::ResultError(AAX_Result inWhatResult, std::string inFunc, std::string inLine)
    : Any(FormatResult(inWhatResult), std::move(inFunc), std::move(inLine)), mResult(inWhatResult)
{
}
} // namespace Exception
} // namespace AAX

AAX_CheckedResult::AAX_CheckedResult() = default;

// Checking here makes construction from an unaccepted code throw at once.
AAX_CheckedResult::AAX_CheckedResult(AAX_Result inResult) : mCurResult(inResult)
{
    Check();
}

AAX_CheckedResult& AAX_CheckedResult::operator=(AAX_Result inResult)
{
    mCurResult = inResult;
    Check();
    return *this;
}

// The accepted set is left as it is.
void AAX_CheckedResult::Clear()
{
    mCurResult = AAX_SUCCESS;
    mLastError = AAX_SUCCESS;
}

// An accepted code stays in mCurResult. Otherwise the failure moves into mLastError and mCurResult
// returns to success before the throw, so a caller that catches it sees Get() as success and
// LastError() as the failing code.
void AAX_CheckedResult::Check()
{
    if (mAcceptedResults.count(mCurResult) != 0)
        return;

    // Built before the fields change, so the exception carries the failing code.
    const AAX::Exception::ResultError error(mCurResult);
    mLastError = mCurResult;
    mCurResult = AAX_SUCCESS;
    AAX_HostTrace(AAX_eTracePriorityHost_Normal, "AAX_CheckedResult - throwing %s", error.What().c_str());
    throw error;
}
