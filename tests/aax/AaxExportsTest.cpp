/*
 * Loads the test plug-in as a shared library and drives its AAX entry points through AaxLibrary
 * against fake hosts. It covers the SDK version, class factory and component queries, plug-in
 * registration, unload counting, startup and shutdown. SetUp looks up a setter exported by the
 * plug-in that switches how its description behaves, so one library can describe everything, fail
 * with a code, or throw. Each fake host records the descriptor calls, traces and references it
 * sees. The tests compare those records and check that every reference comes back after shutdown,
 * which is why hosts stay in the fixture until TearDown.
 */
#include "DescriptionTestPlugin.h"
#include "hosts/aax/AaxLibrary.h"
#include "hosts/aax/FakeCollection.h"
#include "hosts/aax/FakeComponentDescriptor.h"
#include "hosts/aax/FakeEffectDescriptor.h"
#include "hosts/aax/FakeHost.h"
#include "hosts/aax/FakeHostServices.h"
#include "hosts/aax/FakePropertyMap.h"

#include "AAX_Errors.h"
#include "AAX_UIDs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace quorin::aaxhost;
using testing::HasSubstr;

namespace
{
class AaxExportsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A library that cannot be opened fails the test with its error text.
        ASSERT_TRUE(library.open(QUORIN_AAX_TEST_PLUGIN)) << library.lastError();
        setMode = reinterpret_cast<void (*)(int)>(library.findSymbol("quorinAaxTestSetDescriptionMode"));
        ASSERT_NE(setMode, nullptr);
        // Every test starts by describing everything; tests that need a failure switch the mode
        // later.
        setMode(quorinAaxTestDescribeEverything);
    }

    // Hosts live until the library has been shut down, so its services never outlive them.
    void TearDown() override
    {
        // Shutdown runs only when the library is open, because SetUp may have stopped before
        // opening it.
        if (library.isOpen())
            library.shutdown(nullptr);
    }

    FakeHost& makeHost(FakeHostOptions options = {})
    {
        // Hosts are held by unique_ptr in the fixture, so the returned references stay valid while
        // more hosts are added.
        hosts.push_back(std::make_unique<FakeHost>(std::move(options)));
        return *hosts.back();
    }

    std::vector<std::unique_ptr<FakeHost>> hosts;
    AaxLibrary library;
    void (*setMode)(int) = nullptr;
};

TEST_F(AaxExportsTest, ReportsTheSdkVersion)
{
    uint64_t version = 0;
    EXPECT_EQ(library.getSDKVersion(&version), 0);
    EXPECT_EQ(version, 0x0000020300C96BF5ull);
    // A null output gives the null-object error instead of a version.
    EXPECT_EQ(library.getSDKVersion(nullptr), AAX_ERROR_NULL_OBJECT);
}

TEST_F(AaxExportsTest, OffersNoClassFactoryAndNoComponents)
{
    auto& host = makeHost();
    void* factory = &host;
    // The same code comes back with and without an output pointer, and the output is cleared.
    EXPECT_EQ(library.getClassFactory(host.unknown(), IID_IACFUnknown, IID_IACFUnknown, &factory), -20009);
    EXPECT_EQ(factory, nullptr);
    EXPECT_EQ(library.getClassFactory(host.unknown(), IID_IACFUnknown, IID_IACFUnknown, nullptr), -20009);

    IACFUnknown* component = host.unknown();
    // registerComponent succeeds but hands out no component, with or without an output pointer.
    EXPECT_EQ(library.registerComponent(host.unknown(), 0, &component), 0);
    EXPECT_EQ(component, nullptr);
    EXPECT_EQ(library.registerComponent(host.unknown(), 0, nullptr), 0);
}

TEST_F(AaxExportsTest, RegistersTheWholeDescriptionAndHandsOverTheDefinition)
{
    FakeHostOptions options;
    options.stemFormatSupport = AAX_eSupportLevel_ByProperty;
    auto& host = makeHost(options);
    // Startup comes before registration, so any failure would leave traces; this test expects
    // none.
    ASSERT_EQ(library.startup(host.unknown()), 0);

    IACFUnknown* definition = nullptr;
    ASSERT_EQ(library.registerPlugin(host.unknown(), &definition), 0);

    const auto collections = host.all<FakeCollection>();
    ASSERT_EQ(collections.size(), 1u);
    auto& collection = *collections.front();
    // The definition handed back is the collection the host created, seen through its
    // HostDefinition base.
    EXPECT_EQ(definition, static_cast<HostDefinition*>(&collection));
    ASSERT_EQ(collection.effects.size(), 1u);
    EXPECT_EQ(collection.effects.front().first, "com.quorin.test.effect");
    EXPECT_EQ(collection.manufacturerName, "Quorin");
    EXPECT_THAT(collection.packageNames, testing::ElementsAre("Quorin - Test", "qtest"));
    EXPECT_EQ(collection.packageVersion, 0x00010500u);
    ASSERT_NE(collection.properties, nullptr);

    auto& effect = *collection.effects.front().second;
    EXPECT_THAT(effect.names, testing::ElementsAre("Quorin Test Effect", "QTst"));
    ASSERT_EQ(effect.components.size(), 1u);
    ASSERT_NE(effect.properties, nullptr);
    EXPECT_EQ(effect.properties->properties.at(AAX_eProperty_SupportsSaveRestore), 1);
    ASSERT_EQ(effect.meters.count(AAX_FourCharCode("Metr")), 1u);
    EXPECT_EQ(effect.meters.at(AAX_FourCharCode("Metr"))->properties.at(AAX_eProperty_Meter_Type),
              AAX_eMeterType_Output);
    EXPECT_EQ(effect.procPtrs.count(kAAX_ProcPtrID_Create_EffectParameters), 1u);

    // Native, TI and the property-map form: three procedures, all with the component's map.
    auto& component = *effect.components.front();
    ASSERT_EQ(component.processProcs.size(), 3u);
    EXPECT_TRUE(component.processProcs[0].native);
    EXPECT_NE(component.processProcs[0].processProc, nullptr);
    EXPECT_FALSE(component.processProcs[1].native);
    EXPECT_EQ(component.processProcs[1].processSymbol, "ProcessTI");
    auto* properties = component.processProcs[0].properties;
    ASSERT_NE(properties, nullptr);
    EXPECT_EQ(properties->properties.at(AAX_eProperty_InputStemFormat), AAX_eStemFormat_Stereo);
    EXPECT_EQ(properties->properties.count(AAX_eProperty_Constraint_AlwaysProcess), 0u);
    EXPECT_EQ(properties->idArrays.at(AAX_eProperty_Constraint_MultiMonoSupport).size(), 1u);
    EXPECT_EQ(static_cast<const char*>(properties->pointers.at(AAX_eProperty_TIDLLFileName)),
              std::string("QuorinTest.dll"));
    auto* copy = component.processProcs[2].properties;
    ASSERT_NE(copy, nullptr);
    // The third procedure gets its own copy of the map, equal in content but a different object.
    EXPECT_NE(copy, properties);
    EXPECT_EQ(copy->properties, properties->properties);

    // Each entry is a method name and its arguments as the fake host records them; Contains checks
    // presence, not order.
    for (const auto* call :
         {"ComponentDescriptor.Clear", "ComponentDescriptor.AddAudioIn 0",
          "ComponentDescriptor.AddAudioOut 1", "ComponentDescriptor.AddAudioBufferLength 2",
          "ComponentDescriptor.AddSampleRate 3", "ComponentDescriptor.AddClock 4",
          "ComponentDescriptor.AddSideChainIn 5", "ComponentDescriptor.AddDataInPort 6 4 1",
          "ComponentDescriptor.AddPrivateData 7 16 0", "ComponentDescriptor.AddTemporaryData 8 32",
          "ComponentDescriptor.AddDmaInstance 9 1", "ComponentDescriptor.AddMIDINode 11 0 Test In 65535",
          "ComponentDescriptor.AddReservedField 12 0", "EffectDescriptor.AddCategory 4",
          "EffectDescriptor.AddCategoryBypassParameter 4 MasterBypassID",
          "EffectDescriptor.AddResourceInfo 1 QuorinTestPages.xml", "EffectDescriptor.AddComponent"})
        EXPECT_THAT(host.calls, testing::Contains(call));

    // Turns a four-character literal into the decimal number the host log records.
    const auto code = [](const char(&text)[5]) { return std::to_string(AAX_FourCharCode(text)); };
    EXPECT_THAT(host.calls, testing::Contains("ComponentDescriptor.AddAuxOutputStem 0 65538 Aux"));
    EXPECT_THAT(host.calls, testing::Contains("ComponentDescriptor.AddMeters 10 " + code("Metr")));
    EXPECT_THAT(host.calls, testing::Contains("EffectDescriptor.AddControlMIDINode " + code("Mctl") +
                                              " 2 Control 65535"));
    // A successful registration after startup leaves no trace.
    EXPECT_TRUE(host.traces.empty());

    // Every reference but the definition's has come back.
    library.shutdown(nullptr);
    // After shutdown only the collection is still referenced, by the definition this test holds;
    // releasing it balances the host.
    const auto unbalanced = host.unbalanced();
    ASSERT_EQ(unbalanced.size(), 1u);
    EXPECT_EQ(unbalanced.front(), &collection);
    definition->Release();
    EXPECT_TRUE(host.unbalanced().empty());
}

TEST_F(AaxExportsTest, RegistersWithoutTracesBeforeStartup)
{
    auto& host = makeHost();
    IACFUnknown* definition = nullptr;
    // Without startup, registration still works and traces nothing.
    EXPECT_EQ(library.registerPlugin(host.unknown(), &definition), 0);
    EXPECT_NE(definition, nullptr);
    EXPECT_TRUE(host.traces.empty());
    // A null output for the definition is refused with the null-object code.
    EXPECT_EQ(library.registerPlugin(host.unknown(), nullptr), AAX_ERROR_NULL_OBJECT);
}

TEST_F(AaxExportsTest, AFailingDescriptionIsTracedAndReturned)
{
    auto& host = makeHost();
    library.startup(host.unknown());
    setMode(quorinAaxTestFailWithNullObject);

    auto* untouched = reinterpret_cast<IACFUnknown*>(&host);
    IACFUnknown* definition = untouched;
    EXPECT_EQ(library.registerPlugin(host.unknown(), &definition), -20004);
    // A failure inside the description leaves the caller's definition pointer untouched.
    EXPECT_EQ(definition, untouched);

    // Two traces are written, one from the checked result that threw and one from the catch around
    // registration.
    ASSERT_EQ(host.traces.size(), 2u);
    EXPECT_EQ(host.traces[0].priority, 0x04000000);
    EXPECT_EQ(host.traces[0].message, "AAX_CheckedResult - throwing AAX_ERROR_NULL_OBJECT (-20004)");
    EXPECT_EQ(host.traces[1].priority, 0x08000000);
    EXPECT_EQ(host.traces[1].message, "AAXRegisterPlugin exception caught: AAX_ERROR_NULL_OBJECT (-20004)");
    library.shutdown(nullptr);
    EXPECT_TRUE(host.unbalanced().empty());
}

TEST_F(AaxExportsTest, ExceptionsFromTheDescriptionBecomeCodes)
{
    struct Case
    {
        int mode;
        const char* trace;
    };

    for (const auto& [mode, trace] :
         {Case{quorinAaxTestThrowStandard, "description failed"},
          Case{quorinAaxTestThrowAny, "broken description func:GetEffectDescriptions line:7"},
          Case{quorinAaxTestThrowUnknown, "unknown"}})
    {
        SCOPED_TRACE(trace);
        auto& host = makeHost();
        library.startup(host.unknown());
        setMode(mode);

        IACFUnknown* definition = nullptr;
        // Each kind of exception becomes -20042 with a single trace. A fresh host per case keeps
        // the traces apart, and each case shuts down so its references can be checked.
        EXPECT_EQ(library.registerPlugin(host.unknown(), &definition), -20042);
        ASSERT_EQ(host.traces.size(), 1u);
        EXPECT_EQ(host.traces[0].message, std::string("AAXRegisterPlugin exception caught: ") + trace);
        library.shutdown(nullptr);
        EXPECT_TRUE(host.unbalanced().empty());
    }
}

TEST_F(AaxExportsTest, ACollectionWithoutADefinitionGivesNullObject)
{
    FakeHostOptions options;
    options.collectionGivesDefinition = false;
    auto& host = makeHost(options);
    library.startup(host.unknown());

    IACFUnknown* definition = host.unknown();
    EXPECT_EQ(library.registerPlugin(host.unknown(), &definition), -20004);
    // Unlike a failing description, a collection that gives no definition clears the output
    // instead of leaving the old pointer.
    EXPECT_EQ(definition, nullptr);
    ASSERT_EQ(host.traces.size(), 2u);
    EXPECT_THAT(host.traces[1].message, HasSubstr("AAX_ERROR_NULL_OBJECT (-20004)"));
}

TEST_F(AaxExportsTest, AHostWithoutAFactoryStillGetsAnAnswer)
{
    FakeHostOptions options;
    options.componentFactory = false;
    auto& host = makeHost(options);

    IACFUnknown* definition = host.unknown();
    // Without a component factory, registration fails, clears the output, and leaves no reference
    // behind.
    EXPECT_EQ(library.registerPlugin(host.unknown(), &definition), -20004);
    EXPECT_EQ(definition, nullptr);
    EXPECT_TRUE(host.unbalanced().empty());
}

TEST_F(AaxExportsTest, CountsLiveObjectsUntilTheirLastRelease)
{
    auto& host = makeHost();
    EXPECT_EQ(library.canUnloadNow(host.unknown()), 0);

    IACFUnknown* definition = nullptr;
    ASSERT_EQ(library.registerPlugin(host.unknown(), &definition), 0);
    // The held definition is not among the objects canUnloadNow counts.
    EXPECT_EQ(library.canUnloadNow(host.unknown()), 0);

    auto& effect = *host.all<FakeCollection>().front()->effects.front().second;
    // The create procedure stored in the effect descriptor is called directly, as a host would
    // call it.
    auto create =
        reinterpret_cast<IACFUnknown* (*)()>(effect.procPtrs.at(kAAX_ProcPtrID_Create_EffectParameters));
    auto* first = create();
    auto* second = create();
    EXPECT_EQ(library.canUnloadNow(host.unknown()), 2);

    for (auto* object : {first, second})
    {
        void* other = nullptr;
        // Asking an effect object for the collection interface fails.
        EXPECT_NE(object->QueryInterface(IID_AAX_IACFCollection, &other), 0);
        void* unknown = nullptr;
        ASSERT_EQ(object->QueryInterface(IID_IACFUnknown, &unknown), 0);
        // Releasing what the IACFUnknown query returned is enough to end each object, as the count
        // of 0 below shows.
        static_cast<IACFUnknown*>(unknown)->Release();
    }

    EXPECT_EQ(library.canUnloadNow(host.unknown()), 0);
    definition->Release();
}

TEST_F(AaxExportsTest, StartsOnceAndShutsDownOnce)
{
    auto& first = makeHost();
    auto& second = makeHost();
    EXPECT_EQ(library.startup(first.unknown()), 0);
    EXPECT_EQ(library.startup(second.unknown()), 0);
    // Only the first startup takes effect: three host-service objects are made on the first host
    // and none on the second.
    EXPECT_EQ(first.all<FakeHostServices>().size(), 3u);
    EXPECT_TRUE(second.all<FakeHostServices>().empty());

    // Starting on nothing is no shutdown.
    EXPECT_EQ(library.startup(nullptr), 0);
    // The three services are still held after the null startup.
    EXPECT_EQ(first.unbalanced().size(), 3u);

    // One shutdown gives the services back, and a second shutdown also returns 0.
    EXPECT_EQ(library.shutdown(nullptr), 0);
    EXPECT_TRUE(first.unbalanced().empty());
    EXPECT_EQ(library.shutdown(nullptr), 0);

    // Stopped: registration traces nothing.
    setMode(quorinAaxTestFailWithNullObject);
    IACFUnknown* definition = nullptr;
    // The failure code is still returned, though nothing is traced once stopped.
    EXPECT_EQ(library.registerPlugin(first.unknown(), &definition), -20004);
    EXPECT_TRUE(first.traces.empty());
}

TEST_F(AaxExportsTest, AHostBreakingItsContractCannotCrashAnExport)
{
    FakeHostOptions options;
    options.brokenClass = CLSID_AAX_HostServices;
    auto& host = makeHost(options);
    // A host whose HostServices class breaks its contract makes startup return this code instead
    // of crashing, and no reference is left behind.
    EXPECT_EQ(library.startup(host.unknown()), static_cast<int32_t>(0x8000FFFFu));
    EXPECT_TRUE(host.unbalanced().empty());
}
} // namespace
