#pragma once

#include "AAX.h"

#include <set>
#include <string>

namespace AAX
{
// The enumerator name of a result code, "<unknown error code>" for any other value.
std::string AsStringResult(AAX_Result inResult);
// A result code in decimal.
std::string AsStringInt32(int32_t inValue);

namespace Exception
{
// Not derived from std::exception, so handlers can tell the binding's own errors apart.
class Any
{
public:
    explicit Any(std::string inDesc, std::string inFunc = {}, std::string inLine = {});
    virtual ~Any();

    Any(const Any&) = default;
    Any(Any&&) = default;
    Any& operator=(const Any&) = default;
    Any& operator=(Any&&) = default;

    const std::string& What() const { return mWhat; }
    const std::string& Desc() const { return mDesc; }
    const std::string& Function() const { return mFunction; }
    const std::string& Line() const { return mLine; }
    operator const std::string&() const { return mWhat; }

private:
    std::string mDesc;
    std::string mFunction;
    std::string mLine;
    std::string mWhat;
};

class ResultError : public Any
{
public:
    explicit ResultError(AAX_Result inWhatResult, std::string inFunc = {}, std::string inLine = {});

    AAX_Result Result() const { return mResult; }

    static std::string FormatResult(AAX_Result inResult);

private:
    AAX_Result mResult;
};
} // namespace Exception
} // namespace AAX

// A result that throws AAX::Exception::ResultError as soon as it holds a code outside its accepted
// set (only success, unless more codes are accepted).
class AAX_CheckedResult
{
public:
    AAX_CheckedResult();
    AAX_CheckedResult(AAX_Result inResult);

    AAX_CheckedResult& operator=(AAX_Result inResult);

    void AddAcceptedResult(AAX_Result inResult) { mAcceptedResults.insert(inResult); }
    void ResetAcceptedResults() { mAcceptedResults = {AAX_SUCCESS}; }

    AAX_Result Get() const { return mCurResult; }
    AAX_Result LastError() const { return mLastError; }
    void Clear();

    operator AAX_Result() const { return mCurResult; }

private:
    void Check();

    AAX_Result mCurResult = AAX_SUCCESS;
    AAX_Result mLastError = AAX_SUCCESS;
    std::set<AAX_Result> mAcceptedResults{AAX_SUCCESS};
};
