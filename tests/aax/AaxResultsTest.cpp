/*
 * Checks the binding's names for result codes, its exception texts, the checked result that throws
 * on failure, and its tracing and assertions. Tracing and assertions reach a fake host only while
 * a StartedBinding has handed the host's services to the binding. StartedBinding is declared after
 * its FakeHost, so the services are cleared before the host is destroyed.
 */
#include "hosts/aax/FakeHost.h"

#include "AAX_Assert.h"
#include "AAX_Exception.h"
#include "AAX_VHostServices.h"

#include <gtest/gtest.h>

#include <string>

using namespace quorin::aaxhost;

namespace
{
// Starts this process's own copy of the binding on a fake host, and stops it again.
struct StartedBinding
{
    explicit StartedBinding(FakeHost& host) { AAX_SetHostServices(host.unknown()); }
    ~StartedBinding() { AAX_SetHostServices(nullptr); }
};

TEST(AaxResultCodes, NameEveryListedCodeAndNothingElse)
{
    // Only the listed codes have names. A neighbour of a listed code (-20047), a positive value
    // and an arbitrary bit pattern all fall back to the same placeholder.
    const std::pair<AAX_Result, const char*> cases[] = {
        {0, "AAX_SUCCESS"},
        {-20001, "AAX_ERROR_INVALID_PARAMETER_ID"},
        {-20002, "AAX_ERROR_INVALID_STRING_CONVERSION"},
        {-20004, "AAX_ERROR_NULL_OBJECT"},
        {-20006, "AAX_ERROR_INVALID_CHUNK_INDEX"},
        {-20007, "AAX_ERROR_INVALID_CHUNK_ID"},
        {-20008, "AAX_ERROR_INCORRECT_CHUNK_SIZE"},
        {-20009, "AAX_ERROR_UNIMPLEMENTED"},
        {-20011, "AAX_ERROR_NOT_INITIALIZED"},
        {-20033, "AAX_ERROR_SIGNED_INT_OVERFLOW"},
        {-20039, "AAX_ERROR_PROPERTY_UNDEFINED"},
        {-20042, "AAX_ERROR_UNKNOWN_EXCEPTION"},
        {-20046, "AAX_ERROR_ARGUMENT_BUFFER_OVERFLOW"},
        {-20047, "<unknown error code>"},
        {5, "<unknown error code>"},
        {static_cast<AAX_Result>(0x8000FFFFu), "<unknown error code>"},
    };

    for (const auto& [code, name] : cases)
        EXPECT_EQ(AAX::AsStringResult(code), name) << code;
}

TEST(AaxExceptions, WhatTextJoinsDescriptionFunctionAndLine)
{
    // An empty function drops the "func:" part, and a description alone gives just the
    // description.
    EXPECT_EQ(AAX::Exception::Any("d", "f", "7").What(), "d func:f line:7");
    EXPECT_EQ(AAX::Exception::Any("d", "", "7").What(), "d line:7");
    EXPECT_EQ(AAX::Exception::Any("d").What(), "d");

    const AAX::Exception::ResultError error(-20004);
    EXPECT_EQ(error.What(), "AAX_ERROR_NULL_OBJECT (-20004)");
    EXPECT_EQ(error.Result(), -20004);
    EXPECT_EQ(AAX::Exception::ResultError(-20042).What(), "AAX_ERROR_UNKNOWN_EXCEPTION (-20042)");

    // The code is printed as the 32-bit value it is, also at the ends of its range.
    EXPECT_EQ(AAX::Exception::ResultError(INT32_MIN).What(), "<unknown error code> (-2147483648)");

    const AAX::Exception::ResultError copy = error;
    EXPECT_EQ(copy.What(), error.What());
    EXPECT_EQ(copy.Result(), -20004);
}

TEST(AaxCheckedResult, ThrowsOnAFailureAndKeepsTheLastError)
{
    FakeHost host;
    StartedBinding started(host);

    AAX_CheckedResult result(AAX_SUCCESS);
    EXPECT_EQ(result.LastError(), 0);

    // Assigning a failing code throws. Get still returns the earlier value 0, LastError keeps
    // -20004, and one trace carrying the error's text goes to the host.
    try
    {
        result = AAX_ERROR_NULL_OBJECT;
        FAIL() << "no exception";
    }
    catch (const AAX::Exception::ResultError& error)
    {
        EXPECT_EQ(error.Result(), -20004);
    }

    EXPECT_EQ(result.Get(), 0);
    EXPECT_EQ(result.LastError(), -20004);
    ASSERT_EQ(host.traces.size(), 1u);
    EXPECT_EQ(host.traces[0].priority, 0x04000000);
    EXPECT_EQ(host.traces[0].message, "AAX_CheckedResult - throwing AAX_ERROR_NULL_OBJECT (-20004)");

    // Constructing with a failing code throws as well.
    EXPECT_THROW(AAX_CheckedResult(-20009), AAX::Exception::ResultError);

    // An accepted code passes; clearing forgets the error.
    result.AddAcceptedResult(AAX_ERROR_UNIMPLEMENTED);
    EXPECT_NO_THROW(result = AAX_ERROR_UNIMPLEMENTED);
    result.Clear();
    EXPECT_EQ(result.LastError(), 0);
}

TEST(AaxTracing, GoesToTheHostOnlyWhileStarted)
{
    FakeHost host;
    // Before the binding is started, the trace returns 0 and, like the assertion, leaves no record
    // on the host.
    EXPECT_EQ(AAX_HostTrace(AAX_eTracePriorityHost_Normal, "before %d", 1), 0);
    AAX_HostAssert("file.cpp", 3, "before");

    {
        StartedBinding started(host);
        AAX_HostTrace(AAX_eTracePriorityHost_High, "value %d of %s", 42, "test");
        AAX_HostAssert("file.cpp", 12, "a == b");

        // A message longer than the buffer is cut, never written past it.
        AAX_HostTrace(AAX_eTracePriorityHost_Low, "%s", std::string(2000, 'x').c_str());
    }

    // Once the scope has ended the trace no longer reaches the host, so only two traces are
    // counted: the High one and the cut Low one.
    AAX_HostTrace(AAX_eTracePriorityHost_Normal, "after");

    ASSERT_EQ(host.traces.size(), 2u);
    EXPECT_EQ(host.traces[0].priority, 0x08000000);
    EXPECT_EQ(host.traces[0].message, "value 42 of test");
    // The 2000-character message arrives cut to 511 characters.
    EXPECT_EQ(host.traces[1].message, std::string(511, 'x'));
    ASSERT_EQ(host.assertions.size(), 1u);
    EXPECT_EQ(host.assertions[0].file, "file.cpp");
    EXPECT_EQ(host.assertions[0].line, 12);
    EXPECT_EQ(host.assertions[0].note, "a == b");
    EXPECT_EQ(host.assertions[0].flags, 1);
    EXPECT_TRUE(host.unbalanced().empty());
}
} // namespace
