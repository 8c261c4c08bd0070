/*
 * Unit tests for the reference-counted ACF object base, the plug-in side string and the
 * host-services wrapper, each checked against the fake host. CountedObject counts its FinalRelease
 * calls in an int the test owns, so a test can see exactly when the last reference goes. The
 * string tests cover null input, copies, self-assignment and calls that pass between the host's
 * and the plug-in's own string types through acrossTheBoundary. The host-services test builds fake
 * hosts offering versions 0 to 3 and checks which calls succeed, which return error codes and that
 * the host gets back every reference taken on it.
 */
#include "hosts/aax/FakeHost.h"
#include "hosts/aax/FakeString.h"

#include "AAX_CString.h"
#include "AAX_UIDs.h"
#include "AAX_VHostServices.h"
#include "CACFUnknown.h"

#include <gtest/gtest.h>

using namespace quorin::aaxhost;

namespace
{
// Adds one to the caller's counter on each FinalRelease; the counter is held by reference, so it
// must outlive the object.
class CountedObject : public CACFUnknown
{
public:
    explicit CountedObject(int& finalReleases, IACFUnknown* outer = nullptr)
        : CACFUnknown(outer), finalReleaseCount(finalReleases)
    {
    }

    void FinalRelease() override { ++finalReleaseCount; }

private:
    int& finalReleaseCount;
};

TEST(CACFUnknownTest, CountsLiveObjectsFromConstructionToDestruction)
{
    const auto before = CACFUnknown::GetActiveObjectCount();
    int finalReleases = 0;
    // A new object holds no references yet, but construction alone already raises the live-object
    // count by one.
    auto* object = new CountedObject(finalReleases);
    EXPECT_EQ(object->GetRefCount(), 0u);
    EXPECT_EQ(CACFUnknown::GetActiveObjectCount(), before + 1);

    void* unknown = nullptr;
    // Querying for the unknown interface hands out the private unknown and takes a reference, so
    // the count goes from 0 to 1.
    ASSERT_EQ(object->InternalQueryInterface(IID_IACFUnknown, &unknown), 0);
    EXPECT_EQ(unknown, object->GetPrivateUnknown());
    EXPECT_EQ(object->GetRefCount(), 1u);

    // other starts non-null so the test can see that a refused query clears the out pointer
    // without taking a reference.
    void* other = &finalReleases;
    EXPECT_EQ(object->InternalQueryInterface(IID_AAX_IACFCollection, &other),
              static_cast<ACFRESULT>(0x80000004u));
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(object->GetRefCount(), 1u);
    // A null out pointer is refused with a different error code from an unknown interface.
    EXPECT_EQ(object->InternalQueryInterface(IID_IACFUnknown, nullptr), static_cast<ACFRESULT>(0x80000005u));

    // One AddRef and then two Releases: the first Release returns 1 and runs no FinalRelease, and
    // the second returns 0, runs FinalRelease once and brings the live count back to its starting
    // value.
    static_cast<IACFUnknown*>(unknown)->AddRef();
    EXPECT_EQ(static_cast<IACFUnknown*>(unknown)->Release(), 1u);
    EXPECT_EQ(finalReleases, 0);
    EXPECT_EQ(static_cast<IACFUnknown*>(unknown)->Release(), 0u);
    EXPECT_EQ(finalReleases, 1);
    EXPECT_EQ(CACFUnknown::GetActiveObjectCount(), before);
}

TEST(CACFUnknownTest, AnAggregatedObjectAnswersThroughItsOuterObject)
{
    FakeHost outer;
    int finalReleases = 0;
    // With an outer unknown given, GetOuterUnknown returns it; without one, it falls back to the
    // object's own private unknown.
    CountedObject inner(finalReleases, outer.unknown());
    EXPECT_EQ(inner.GetOuterUnknown(), outer.unknown());

    int unaggregatedReleases = 0;
    CountedObject alone(unaggregatedReleases);
    EXPECT_EQ(alone.GetOuterUnknown(), alone.GetPrivateUnknown());
}

TEST(AAX_CStringTest, CopiesTextsAndTakesNullAsEmpty)
{
    // The cast selects the const char* constructor; null becomes an empty string of length 0.
    AAX_CString fromNull(static_cast<const char*>(nullptr));
    EXPECT_EQ(fromNull.Length(), 0u);
    EXPECT_STREQ(fromNull.Get(), "");
    EXPECT_EQ(fromNull.MaxLength(), 4294967294u);

    AAX_CString text("delay");
    EXPECT_EQ(text.Length(), 5u);
    text.Set(nullptr);
    EXPECT_STREQ(text.Get(), "");

    text = "feedback";
    AAX_CString copy(text);
    const AAX_IString& asInterface = copy;
    AAX_CString fromInterface(asInterface);
    EXPECT_STREQ(fromInterface.Get(), "feedback");

    // Assignment through the interface reference copies the other string's text into fromNull.
    AAX_IString& target = fromNull;
    target = asInterface;
    EXPECT_STREQ(fromNull.Get(), "feedback");

    // Self-assignment must leave the text as it was.
    copy = copy;
    EXPECT_STREQ(copy.Get(), "feedback");
}

// A pointer handed across the library boundary: the compiler cannot follow where it came from.
template <class To> To& acrossTheBoundary(void* object)
{
    // The "+r" constraint makes the pointer an input and output of an empty statement, so calls
    // through the returned reference go through its virtual table instead of being bound to the
    // static type.
    asm volatile("" : "+r"(object));
    return *static_cast<To*>(object);
}

// Host and plug-in declare the string on their own; both keep the destructor's two entries, so
// each side's calls land on the other's operations.
TEST(AAX_CStringTest, CrossesTheBoundaryInBothDirections)
{
    // The host's FakeString, seen as an AAX_IString, has every call from the plug-in side land in
    // the host's storage; further down, an AAX_CString seen as a HostString does the same the
    // other way round.
    FakeString hostText("host");
    auto& seenByPlugIn = acrossTheBoundary<AAX_IString>(static_cast<HostString*>(&hostText));
    EXPECT_EQ(seenByPlugIn.Length(), 4u);
    EXPECT_EQ(seenByPlugIn.MaxLength(), 4294967294u);
    seenByPlugIn.Set("from the plug-in");
    EXPECT_EQ(hostText.str(), "from the plug-in");
    seenByPlugIn = "assigned";
    EXPECT_EQ(hostText.str(), "assigned");

    AAX_CString plugInText("plug-in");
    auto& seenByHost = acrossTheBoundary<HostString>(static_cast<AAX_IString*>(&plugInText));
    EXPECT_EQ(seenByHost.Length(), 7u);
    EXPECT_STREQ(seenByHost.Get(), "plug-in");
    seenByHost = "from the host";
    EXPECT_STREQ(plugInText.Get(), "from the host");
}

TEST(AAX_VHostServicesTest, AnswersForMissingVersions)
{
    // Trace works from version 1, StackTrace from version 2 and HandleAssertFailure from version
    // 3; older versions return error codes and record nothing, so the trace count is 2 from
    // version 2 and 1 before it.
    for (int version : {1, 2, 3})
    {
        SCOPED_TRACE(version);
        FakeHostOptions options;
        options.hostServicesVersion = version;
        FakeHost host(options);

        {
            AAX_VHostServices services(host.unknown());
            EXPECT_EQ(services.Trace(AAX_eTracePriorityHost_Normal, "message"), 0);
            EXPECT_EQ(services.StackTrace(1, 2, "stack"), version >= 2 ? 0 : -20009);
            EXPECT_EQ(services.HandleAssertFailure("f", 1, "c", 1), version >= 3 ? 0 : -20004);
        }

        EXPECT_EQ(host.traces.size(), version >= 2 ? 2u : 1u);
        EXPECT_EQ(host.assertions.size(), version >= 3 ? 1u : 0u);
        EXPECT_TRUE(host.unbalanced().empty());
    }

    // Version 0 offers no host services at all, so even Trace fails, and a wrapper made with a
    // null host fails its assertion reports the same way.
    FakeHostOptions noServices;
    noServices.hostServicesVersion = 0;
    FakeHost host(noServices);
    AAX_VHostServices services(host.unknown());
    EXPECT_EQ(services.Trace(0, "message"), -20004);

    AAX_VHostServices withoutHost(nullptr);
    EXPECT_EQ(withoutHost.HandleAssertFailure("f", 1, "c", 1), -20004);
}
} // namespace
