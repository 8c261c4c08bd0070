/*
 * Tests the plug-in side description wrappers (collection, effect and component descriptors,
 * property maps and description host) against a configurable fake host. withOptions builds a
 * FakeHostOptions from one lambda's changes, so each test can remove an interface or lower its
 * version and check what the wrapper does instead. Results come from the wrappers' return codes or
 * from the fake host's recorded objects, calls, traces and assertions. Several tests close the
 * wrappers in an inner scope and then check that the host got back every reference. The
 * ManualProcessProcs fixture installs the host as the global host services so the wrappers' traces
 * are recorded.
 */
#include "hosts/aax/FakeComponentDescriptor.h"
#include "hosts/aax/FakeHost.h"
#include "hosts/aax/FakePropertyMap.h"

#include "AAX_IDescriptionHost.h"
#include "AAX_IFeatureInfo.h"
#include "AAX_VCollection.h"
#include "AAX_VComponentDescriptor.h"
#include "AAX_VEffectDescriptor.h"
#include "AAX_VHostServices.h"
#include "AAX_VPropertyMap.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

using namespace quorin::aaxhost;

namespace
{
// Takes a plain function pointer, to which each captureless lambda below converts.
FakeHostOptions withOptions(void (*change)(FakeHostOptions&))
{
    FakeHostOptions options;
    change(options);
    return options;
}

// An empty native process procedure; the ManualProcessProcs tests register its address and compare
// it.
void AAX_CALLBACK nativeProcess(void* const[], const void*) {}

// With no component factory, NewDescriptor and NewComponentDescriptor still return local wrappers,
// while NewPropertyMap returns null and every call meant for the host fails without reaching it.
// AddControlMIDINode and AddTemporaryData return -20009, while the other calls return -20004.
TEST(AaxDescriptionWrappers, AHostWithoutAFactoryGetsMissingInterfaceAnswers)
{
    FakeHost host(withOptions([](FakeHostOptions& o) { o.componentFactory = false; }));
    {
        AAX_VCollection collection(host.unknown());
        EXPECT_EQ(collection.NewPropertyMap(), nullptr);
        EXPECT_EQ(collection.SetManufacturerName("Quorin"), -20004);

        auto* effect = collection.NewDescriptor();
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->AddName("Test"), -20004);
        EXPECT_EQ(effect->AddControlMIDINode(1, AAX_eMIDINodeType_Global, "Control", 1), -20009);
        EXPECT_EQ(effect->NewPropertyMap(), nullptr);
        EXPECT_EQ(collection.AddEffect("id", effect), -20004);
        // A null descriptor gets the same answer as a real one.
        EXPECT_EQ(collection.AddEffect("id", nullptr), -20004);

        auto* component = effect->NewComponentDescriptor();
        EXPECT_EQ(component->AddAudioIn(0), -20004);
        EXPECT_EQ(component->AddTemporaryData(0, 4), -20009);
        EXPECT_EQ(component->AddProcessProc(nullptr, nullptr, 0), -20004);
        EXPECT_EQ(component->NewPropertyMap(), nullptr);
    }
    // The block has closed, so the wrappers' destructors have run before the reference check.
    EXPECT_TRUE(host.unbalanced().empty());
    EXPECT_TRUE(host.calls.empty());
}

// With version 1 of each interface, AddName and AddAudioIn succeed, while AddControlMIDINode,
// AddTemporaryData and AddPropertyWithIDArray return -20009.
TEST(AaxDescriptionWrappers, FirstVersionsAnswerUnimplementedForLaterOperations)
{
    FakeHost host(withOptions(
        [](FakeHostOptions& o)
        {
            o.effectDescriptorVersion = 1;
            o.componentDescriptorVersion = 1;
            o.propertyMapVersion = 1;
        }));
    AAX_VCollection collection(host.unknown());
    auto* effect = collection.NewDescriptor();
    EXPECT_EQ(effect->AddName("Test"), 0);
    EXPECT_EQ(effect->AddControlMIDINode(1, AAX_eMIDINodeType_Global, "Control", 1), -20009);

    auto* component = effect->NewComponentDescriptor();
    EXPECT_EQ(component->AddAudioIn(0), 0);
    EXPECT_EQ(component->AddTemporaryData(0, 4), -20009);

    auto* map = component->NewPropertyMap();
    const AAX_SPlugInIdentifierTriad triad{};
    EXPECT_EQ(map->AddPropertyWithIDArray(AAX_eProperty_ProductID, &triad, 1), -20009);
    const AAX_SPlugInIdentifierTriad* ids = nullptr;
    uint32_t count = 0;
    // Reading the identifier array back still returns 0 under version 1.
    EXPECT_EQ(map->GetPropertyWithIDArray(AAX_eProperty_ProductID, &ids, &count), 0);
}

// Without a description host, the map refuses the first two stem-format values and passes the
// other four. The first value passes under SideChainStemFormat, so the check covers only input and
// output formats.
TEST(AaxDescriptionWrappers, StemFormatsAHostCannotDescribeAreRefused)
{
    FakeHost host(withOptions([](FakeHostOptions& o) { o.descriptionHost = false; }));
    AAX_VCollection collection(host.unknown());
    auto* map = collection.NewPropertyMap();
    ASSERT_NE(map, nullptr);

    struct Case
    {
        AAX_EProperty id;
        uint32_t value;
        AAX_Result expected;
    };

    for (const auto& [id, value, expected] : {Case{AAX_eProperty_InputStemFormat, 13u << 16 | 9, -20039},
                                              Case{AAX_eProperty_OutputStemFormat, 0x7FFF0001u, -20039},
                                              Case{AAX_eProperty_InputStemFormat, 12u << 16 | 8, 0},
                                              Case{AAX_eProperty_OutputStemFormat, 0xFFFF0000u, 0},
                                              Case{AAX_eProperty_InputStemFormat, 0xFF9C0000u, 0},
                                              Case{AAX_eProperty_SideChainStemFormat, 13u << 16 | 9, 0}})
    {
        SCOPED_TRACE(testing::Message() << id << " " << std::hex << value);
        EXPECT_EQ(map->AddProperty(id, static_cast<AAX_CPropertyValue>(value)), expected);
    }

    // A host with a description host decides for itself.
    FakeHost describing;
    AAX_VCollection describingCollection(describing.unknown());
    EXPECT_EQ(describingCollection.NewPropertyMap()->AddProperty(AAX_eProperty_InputStemFormat, 13 << 16 | 9),
              0);
}

// Under property map version 2 the wrapper keeps pointer properties in its own table: a second add
// replaces the first, a found property reads back with 1, and the fake host's pointer table stays
// empty.
TEST(AaxDescriptionWrappers, PointerPropertiesAreKeptLocallyForHostsWithoutThem)
{
    FakeHost host(withOptions([](FakeHostOptions& o) { o.propertyMapVersion = 2; }));
    AAX_VCollection collection(host.unknown());
    auto* map = collection.NewPropertyMap();
    int p = 0;
    int q = 0;

    EXPECT_EQ(map->AddPointerProperty(AAX_eProperty_NativeProcessProc, &p), 0);
    const void* read = nullptr;
    EXPECT_EQ(map->GetPointerProperty(AAX_eProperty_NativeProcessProc, &read), 1);
    EXPECT_EQ(read, &p);
    EXPECT_EQ(map->AddPointerProperty(AAX_eProperty_NativeProcessProc, &q), 0);
    EXPECT_EQ(map->GetPointerProperty(AAX_eProperty_NativeProcessProc, &read), 1);
    EXPECT_EQ(read, &q);

    // Property 43 is refused here although the full host below accepts it; reading it, or reading
    // into a null pointer, returns 0.
    EXPECT_EQ(map->AddPointerProperty(static_cast<AAX_EProperty>(43), &p), -20009);
    EXPECT_EQ(map->GetPointerProperty(static_cast<AAX_EProperty>(43), &read), 0);
    EXPECT_EQ(map->GetPointerProperty(AAX_eProperty_NativeProcessProc, nullptr), 0);
    EXPECT_TRUE(host.all<FakePropertyMap>().front()->pointers.empty());

    // With the pointer version the host keeps them.
    FakeHost full;
    AAX_VCollection fullCollection(full.unknown());
    EXPECT_EQ(fullCollection.NewPropertyMap()->AddPointerProperty(static_cast<AAX_EProperty>(43), &p), 0);
    EXPECT_EQ(full.all<FakePropertyMap>().front()->pointers.at(43), &p);
}

// Of ids 9, 10, 200, 401 and 402, each set to twice its id, the duplicate holds only 10, 200 and
// 401, so 9 and 402 are left out. The pointer property is copied as well. maps[1] is the
// duplicate, since the source was made first.
TEST(AaxDescriptionWrappers, DuplicatingAMapCopiesTheWholeIdentifierRange)
{
    FakeHost host;
    AAX_VCollection collection(host.unknown());
    auto* component = collection.NewDescriptor()->NewComponentDescriptor();
    auto* source = component->NewPropertyMap();
    int pointer = 0;

    for (int id : {9, 10, 200, 401, 402})
        source->AddProperty(static_cast<AAX_EProperty>(id), id * 2);
    source->AddPointerProperty(AAX_eProperty_TIProcessProc, &pointer);

    component->DuplicatePropertyMap(source);
    const auto maps = host.all<FakePropertyMap>();
    ASSERT_EQ(maps.size(), 2u);
    EXPECT_EQ(maps[1]->properties, (std::map<int32_t, int32_t>{{10, 20}, {200, 400}, {401, 802}}));
    EXPECT_EQ(maps[1]->pointers.at(AAX_eProperty_TIProcessProc), &pointer);
}

// Under component descriptor version 2 the wrapper registers process procedures itself from the
// property map, as the trace prefix naming ManuallyAddProcessProcs shows. The host is installed as
// host services for those traces and removed in the destructor.
class ManualProcessProcs : public testing::Test
{
protected:
    ManualProcessProcs()
        : host(withOptions([](FakeHostOptions& o) { o.componentDescriptorVersion = 2; })),
          collection(host.unknown())
    {
        AAX_SetHostServices(host.unknown());
        component = collection.NewDescriptor()->NewComponentDescriptor();
        properties = component->NewPropertyMap();
    }

    ~ManualProcessProcs() override { AAX_SetHostServices(nullptr); }

    // The fake descriptor behind component, the first one the host made.
    FakeComponentDescriptor& hostComponent() { return *host.all<FakeComponentDescriptor>().front(); }

    FakeHost host;
    AAX_VCollection collection;
    AAX_IComponentDescriptor* component = nullptr;
    AAX_IPropertyMap* properties = nullptr;
};

// A native and a TI id give two registrations in that order: the native one with the function
// pointer, the TI one with the DLL name and symbol. The ids array gets both new ids and a 0 in its
// third slot.
TEST_F(ManualProcessProcs, RegisterNativeAndTIProceduresInOrder)
{
    properties->AddProperty(AAX_eProperty_PlugInID_Native, 1);
    properties->AddProperty(AAX_eProperty_PlugInID_TI, 2);
    properties->AddPointerProperty(AAX_eProperty_NativeProcessProc,
                                   reinterpret_cast<const void*>(&nativeProcess));
    properties->AddPointerProperty(AAX_eProperty_TIDLLFileName, "Test.dll");
    properties->AddPointerProperty(AAX_eProperty_TIProcessProc, "Process");

    AAX_CSelector ids[3] = {7, 7, 7};
    ASSERT_EQ(component->AddProcessProc(properties, ids, 3), 0);

    const auto& procs = hostComponent().processProcs;
    ASSERT_EQ(procs.size(), 2u);
    EXPECT_EQ(procs[0].processProc, reinterpret_cast<void*>(&nativeProcess));
    EXPECT_EQ(procs[1].dllName, "Test.dll");
    EXPECT_EQ(procs[1].processSymbol, "Process");
    EXPECT_THAT(ids, testing::ElementsAre(procs[0].id, procs[1].id, 0u));
    EXPECT_TRUE(host.traces.empty());

    // Two slots are refused with -20046 even though there are two procedures, and the array is
    // left as it was.
    AAX_CSelector small[2] = {7, 7};
    EXPECT_EQ(component->AddProcessProc(properties, small, 2), -20046);
    EXPECT_THAT(small, testing::ElementsAre(7u, 7u));
}

// With AudioSuite and TI ids but no pointer properties, both procedures are still registered, the
// first with a null procedure, and each missing value is traced once, in this order.
TEST_F(ManualProcessProcs, MissingProceduresAreTracedAndStillRegistered)
{
    properties->AddProperty(AAX_eProperty_PlugInID_AudioSuite, 1);
    properties->AddProperty(AAX_eProperty_PlugInID_TI, 2);

    EXPECT_EQ(component->AddProcessProc(properties, nullptr, 0), 0);
    ASSERT_EQ(hostComponent().processProcs.size(), 2u);
    EXPECT_EQ(hostComponent().processProcs[0].processProc, nullptr);

    const std::string prefix =
        "AAX_VComponentDescriptor.cpp: ManuallyAddProcessProcs() - no value found for ";
    ASSERT_EQ(host.traces.size(), 3u);
    EXPECT_EQ(host.traces[0].priority, 0x08000000);
    EXPECT_EQ(host.traces[0].message, prefix + "AAX_eProperty_NativeProcessProc");
    EXPECT_EQ(host.traces[1].message, prefix + "AAX_eProperty_TIDLLFileName");
    EXPECT_EQ(host.traces[2].message, prefix + "AAX_eProperty_TIProcessProc");
}

// The map registered with the native procedure is a copy without NativeAudioBufferLength, while
// the caller's map still holds 9; no assertion is raised on the way.
TEST_F(ManualProcessProcs, TheNativeProcedureGetsAMapWithoutTheBufferLength)
{
    properties->AddProperty(AAX_eProperty_PlugInID_Native, 1);
    properties->AddProperty(AAX_eProperty_NativeAudioBufferLength, 9);

    ASSERT_EQ(component->AddProcessProc(properties, nullptr, 0), 0);
    const auto& procs = hostComponent().processProcs;
    ASSERT_EQ(procs.size(), 1u);
    ASSERT_NE(procs[0].properties, nullptr);
    EXPECT_EQ(procs[0].properties->properties.count(AAX_eProperty_NativeAudioBufferLength), 0u);
    EXPECT_EQ(procs[0].properties->properties.at(AAX_eProperty_PlugInID_Native), 1);
    EXPECT_EQ(host.all<FakePropertyMap>().front()->properties.at(AAX_eProperty_NativeAudioBufferLength), 9);
    EXPECT_TRUE(host.assertions.empty());
}

// The fake fails the first registration, its error is returned, and nothing is recorded.
TEST_F(ManualProcessProcs, AHostErrorEndsTheRegistration)
{
    properties->AddProperty(AAX_eProperty_PlugInID_Native, 1);
    properties->AddProperty(AAX_eProperty_PlugInID_TI, 2);
    hostComponent().nextProcessProcResult = -20001;

    EXPECT_EQ(component->AddProcessProc(properties, nullptr, 0), -20001);
    EXPECT_TRUE(hostComponent().processProcs.empty());
}

// The stem-format feature's support level and per-format properties come from the options, with
// each format read as a property id. An unknown feature uid gives null. The unique_ptrs release
// the feature and its map inside the block, before the reference check.
TEST(AaxDescriptionWrappers, FeaturePropertiesComeFromTheDescriptionHost)
{
    FakeHost host(withOptions(
        [](FakeHostOptions& o)
        {
            o.stemFormatSupport = AAX_eSupportLevel_ByProperty;
            o.stemFormatProperties = {{AAX_eStemFormat_Stereo, AAX_eSupportLevel_Supported}};
        }));

    {
        AAX_VCollection collection(host.unknown());
        EXPECT_NE(collection.HostDefinition(), nullptr);
        const auto* description = collection.DescriptionHost();
        ASSERT_NE(description, nullptr);

        std::unique_ptr<const AAX_IFeatureInfo> feature(
            description->AcquireFeatureProperties(AAXATTR_ClientFeature_StemFormat));
        ASSERT_NE(feature, nullptr);
        EXPECT_TRUE(feature->ID() == AAXATTR_ClientFeature_StemFormat);

        AAX_ESupportLevel level = AAX_eSupportLevel_Uninitialized;
        EXPECT_EQ(feature->SupportLevel(level), 0);
        EXPECT_EQ(level, AAX_eSupportLevel_ByProperty);

        std::unique_ptr<const AAX_IPropertyMap> formats(feature->AcquireProperties());
        ASSERT_NE(formats, nullptr);
        AAX_CPropertyValue support = 0;
        EXPECT_EQ(formats->GetProperty(static_cast<AAX_EProperty>(AAX_eStemFormat_Stereo), &support), 1);
        EXPECT_EQ(support, AAX_eSupportLevel_Supported);

        const acfUID unknownFeature{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
        EXPECT_EQ(description->AcquireFeatureProperties(unknownFeature), nullptr);
    }
    EXPECT_TRUE(host.unbalanced().empty());

    // Without a description host or definition, both accessors return null.
    FakeHost plain(withOptions(
        [](FakeHostOptions& o)
        {
            o.descriptionHost = false;
            o.definition = false;
        }));
    AAX_VCollection collection(plain.unknown());
    EXPECT_EQ(collection.DescriptionHost(), nullptr);
    EXPECT_EQ(collection.HostDefinition(), nullptr);
}

// One collection map, plus two effects each with a map and two components, plus a map and its
// duplicate per component, gives 1 + 2 * (1 + 2 * 2) = 11 maps. References stay open while the
// collection lives and are all returned once it is destroyed.
TEST(AaxDescriptionWrappers, DeletingTheCollectionGivesBackEveryHostReference)
{
    FakeHost host;
    {
        AAX_VCollection collection(host.unknown());
        collection.NewPropertyMap();

        for (int e = 0; e < 2; ++e)
        {
            auto* effect = collection.NewDescriptor();
            effect->NewPropertyMap();

            for (int c = 0; c < 2; ++c)
            {
                auto* component = effect->NewComponentDescriptor();
                component->DuplicatePropertyMap(component->NewPropertyMap());
            }
        }

        EXPECT_EQ(host.all<FakePropertyMap>().size(), 1u + 2 * (1 + 2 * 2));
        EXPECT_FALSE(host.unbalanced().empty());
    }
    EXPECT_TRUE(host.unbalanced().empty());
}
} // namespace
