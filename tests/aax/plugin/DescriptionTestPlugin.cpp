// A plug-in library for the test AAX host: its description entry uses every description
// operation, and on request fails or throws instead. Its factory makes an ACF object, so the
// host can see the library's live-object count move.

#include "AAX_Exception.h"
#include "AAX_ICollection.h"
#include "AAX_IComponentDescriptor.h"
#include "AAX_IDescriptionHost.h"
#include "AAX_IEffectDescriptor.h"
#include "AAX_IFeatureInfo.h"
#include "AAX_IPropertyMap.h"
#include "AAX_UIDs.h"
#include "CACFUnknown.h"

#include "AAX_Exports.cpp"

#include <memory>
#include <stdexcept>

#include "DescriptionTestPlugin.h"

namespace
{
// Read on every call of GetEffectDescriptions and changed only through
// quorinAaxTestSetDescriptionMode. A host that never sets a mode gets the full description, and so
// does any value the switch does not name, because it falls to the default case.
int descriptionMode = quorinAaxTestDescribeEverything;

// This is the context type of the native process proc. processTestContext ignores every field, so
// neither pointer is ever read or written.
struct TestContext
{
    float** inputs;
    float** outputs;
};

// An empty native process proc. It is registered twice: directly through AddProcessProc_Native,
// and as a pointer property in the duplicated map handed to AddProcessProc.
void AAX_CALLBACK processTestContext(TestContext* const[], const void*) {}

// An object the host creates through the effect's factory pointer: counted live until its last release.
class TestEffectObject : public IACFUnknown, public CACFUnknown
{
public:
    // Each IACFUnknown call is forwarded to the outer unknown that CACFUnknown supplies. Interface
    // lookup and reference counting therefore happen there, not in this class.
    ACFRESULT QueryInterface(const acfIID& iid, void** out) override
    {
        return GetOuterUnknown()->QueryInterface(iid, out);
    }
    acfUInt32 AddRef() override { return GetOuterUnknown()->AddRef(); }
    acfUInt32 Release() override { return GetOuterUnknown()->Release(); }

    // The host reaches this through the pointer registered with
    // kAAX_ProcPtrID_Create_EffectParameters in describeEverything. It allocates with new and adds
    // no reference of its own.
    static TestEffectObject* AAX_CALLBACK Create() { return new TestEffectObject(); }
};

// Every property operation, each read back.
bool describeProperties(AAX_IPropertyMap& properties)
{
    properties.AddProperty(AAX_eProperty_ManufacturerID,
                           static_cast<AAX_CPropertyValue>(AAX_FourCharCode("Qrin")));
    properties.AddProperty(AAX_eProperty_ProductID,
                           static_cast<AAX_CPropertyValue>(AAX_FourCharCode("Qtst")));
    properties.AddProperty(AAX_eProperty_PlugInID_Native,
                           static_cast<AAX_CPropertyValue>(AAX_FourCharCode("Qtn1")));
    properties.AddProperty(AAX_eProperty_CanBypass, true);
    properties.AddProperty(AAX_eProperty_InputStemFormat, AAX_eStemFormat_Stereo);
    properties.AddProperty(AAX_eProperty_OutputStemFormat, AAX_eStemFormat_Stereo);
    properties.AddProperty(AAX_eProperty_Constraint_AlwaysProcess, true);
    // Adding and then removing the same property exercises RemoveProperty, so the map ends without
    // AlwaysProcess.
    properties.RemoveProperty(AAX_eProperty_Constraint_AlwaysProcess);
    properties.AddPointerProperty(AAX_eProperty_TIDLLFileName, "QuorinTest.dll");

    // There is a single triad and the count passed is 1, which is exactly the count the read-back
    // below must return.
    const AAX_SPlugInIdentifierTriad replaces[] = {
        {AAX_FourCharCode("Qrin"), AAX_FourCharCode("Qold"), AAX_FourCharCode("Qon1")}};
    properties.AddPropertyWithIDArray(AAX_eProperty_Constraint_MultiMonoSupport, replaces, 1);

    // The out values start null or zero, so a getter that fails without writing leaves them
    // defined.
    const AAX_SPlugInIdentifierTriad* readBack = nullptr;
    uint32_t readBackCount = 0;
    const void* pointer = nullptr;
    AAX_CPropertyValue value = 0;

    // The && chain stops at the first read that fails and returns false. Only presence is checked
    // for the bypass and file-name properties; their values are not compared to what was added.
    // Only the ID array's count is verified.
    return properties.GetProperty(AAX_eProperty_CanBypass, &value) &&
           properties.GetPointerProperty(AAX_eProperty_TIDLLFileName, &pointer) &&
           properties.GetPropertyWithIDArray(AAX_eProperty_Constraint_MultiMonoSupport, &readBack,
                                             &readBackCount) &&
           readBackCount == 1;
}

// Builds one component with every kind of field, numbered 0 to 12, plus an aux output stem. It
// attaches native, TI and generic process procs, then hands the component to the effect. It
// returns an error only when the property read-back fails.
AAX_Result describeComponent(AAX_IEffectDescriptor& effect)
{
    auto* component = effect.NewComponentDescriptor();

    // Clearing first means the descriptor holds only the fields added below.
    component->Clear();
    component->AddAudioIn(0);
    component->AddAudioOut(1);
    component->AddAudioBufferLength(2);
    component->AddSampleRate(3);
    component->AddClock(4);
    component->AddSideChainIn(5);
    // The data-in port is sized to carry one int32_t.
    component->AddDataInPort(6, sizeof(int32_t));
    component->AddAuxOutputStem(0, AAX_eStemFormat_Stereo, "Aux");
    component->AddPrivateData(7, 16);
    component->AddTemporaryData(8, 32);
    component->AddDmaInstance(9, 1);
    const AAX_CTypeID meters[] = {AAX_FourCharCode("Metr")};
    // This meter ID is the same one described at effect level by AddMeterDescription in
    // describeEverything.
    component->AddMeters(10, meters, 1);
    component->AddMIDINode(11, AAX_eMIDINodeType_LocalInput, "Test In", 0xFFFF);
    component->AddReservedField(12, AAX_eFieldType_Reserved);

    // A host without a factory gives no maps; the components are described all the same.
    auto* properties = component->NewPropertyMap();

    // A failed read-back returns before any process proc is added and before AddComponent, so the
    // effect gets no component in that case.
    if (properties != nullptr && !describeProperties(*properties))
        return AAX_ERROR_NULL_OBJECT;

    // Like a real description entry, this one goes on whatever the host answers.
    component->AddProcessProc_Native(processTestContext, properties);
    // Starts at zero so the selector has a defined value whatever the TI call writes.
    AAX_CSelector tiProcID = 0;
    component->AddProcessProc_TI("QuorinTest.dll", "ProcessTI", properties, "InitTI", "BackgroundTI",
                                 &tiProcID);

    // When the duplicate comes back null, for instance because properties itself was null, the
    // generic AddProcessProc step is skipped entirely.
    if (auto* copy = component->DuplicatePropertyMap(properties))
    {
        copy->AddPointerProperty(AAX_eProperty_NativeProcessProc,
                                 reinterpret_cast<const void*>(&processTestContext));
        // There are four zeroed selector slots, and the count passed matches the array length.
        AAX_CSelector procIDs[4] = {};
        component->AddProcessProc(copy, procIDs, 4);
    }

    // The component is added only after every field and proc is on it.
    effect.AddComponent(component);
    return AAX_SUCCESS;
}

// Queries the host's stem-format feature, then builds the effect descriptor: names, category,
// factory, page table, meter, MIDI node and properties. It adds the component, registers the
// effect, and sets the collection's names, version and properties. A null descriptor or a failing
// component returns early, before AddEffect.
AAX_Result describeEverything(AAX_ICollection& collection)
{
    // Which formats the host supports decides nothing here; asking is what is tested.
    std::unique_ptr<const AAX_IFeatureInfo> stemFormats;

    // With no description host, no feature is queried and stemFormats stays empty.
    if (const auto* host = collection.DescriptionHost())
        stemFormats.reset(host->AcquireFeatureProperties(AAXATTR_ClientFeature_StemFormat));

    if (stemFormats != nullptr)
    {
        AAX_ESupportLevel level = AAX_eSupportLevel_Uninitialized;
        stemFormats->SupportLevel(level);
        // The property map is acquired and deleted within this block; nothing reads it.
        std::unique_ptr<const AAX_IPropertyMap> formats(stemFormats->AcquireProperties());
    }

    collection.HostDefinition();

    auto* effect = collection.NewDescriptor();

    // This is the only early return that leaves the collection completely untouched.
    if (effect == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    effect->AddName("Quorin Test Effect");
    effect->AddName("QTst");
    effect->AddCategory(4);
    // The same category value is given for the bypass parameter.
    effect->AddCategoryBypassParameter(4, "MasterBypassID");
    effect->AddProcPtr(reinterpret_cast<void*>(&TestEffectObject::Create),
                       kAAX_ProcPtrID_Create_EffectParameters);
    effect->AddResourceInfo(AAX_eResourceType_PageTable, "QuorinTestPages.xml");

    // A null map still reaches AddMeterDescription, so the meter is described either way.
    auto* meterProperties = effect->NewPropertyMap();
    if (meterProperties != nullptr)
        meterProperties->AddProperty(AAX_eProperty_Meter_Type, AAX_eMeterType_Output);
    effect->AddMeterDescription(AAX_FourCharCode("Metr"), "Output", meterProperties);
    effect->AddControlMIDINode(AAX_FourCharCode("Mctl"), AAX_eMIDINodeType_Global, "Control", 0xFFFF);

    auto* effectProperties = effect->NewPropertyMap();
    if (effectProperties != nullptr)
        effectProperties->AddProperty(AAX_eProperty_SupportsSaveRestore, true);
    // SetProperties is called even when the map is null.
    effect->SetProperties(effectProperties);

    // A failure inside the component description returns before the effect is added to the
    // collection.
    if (const auto result = describeComponent(*effect); result != AAX_SUCCESS)
        return result;

    collection.AddEffect("com.quorin.test.effect", effect);
    collection.SetManufacturerName("Quorin");
    collection.AddPackageName("Quorin - Test");
    collection.AddPackageName("qtest");
    collection.SetPackageVersion(0x00010500);

    // The collection's map repeats the manufacturer ID that the component's property map carries.
    auto* collectionProperties = collection.NewPropertyMap();
    if (collectionProperties != nullptr)
        collectionProperties->AddProperty(AAX_eProperty_ManufacturerID,
                                          static_cast<AAX_CPropertyValue>(AAX_FourCharCode("Qrin")));
    collection.SetProperties(collectionProperties);
    return AAX_SUCCESS;
}
} // namespace

// Exported with default visibility so the test host can look it up by name. It affects only later
// calls of GetEffectDescriptions.
extern "C" __attribute__((visibility("default"))) void quorinAaxTestSetDescriptionMode(int mode)
{
    descriptionMode = mode;
}

// The failure modes return or throw before collection is touched, and collection is dereferenced
// only in the default case. The three throws use a standard exception, an AAX exception and a
// non-exception int, so the host's handling of each kind can be checked.
extern "C" AAX_Result GetEffectDescriptions(AAX_ICollection* collection)
{
    switch (descriptionMode)
    {
        case quorinAaxTestFailWithNullObject:
            return AAX_ERROR_NULL_OBJECT;
        case quorinAaxTestThrowStandard:
            throw std::runtime_error("description failed");
        case quorinAaxTestThrowAny:
            throw AAX::Exception::Any("broken description", "GetEffectDescriptions", "7");
        case quorinAaxTestThrowUnknown:
            throw 42;
        default:
            return describeEverything(*collection);
    }
}
