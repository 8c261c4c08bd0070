/*
 * Checks the AAX effect-parameters base through TestEffect. The tests cover initialization and the
 * master bypass, relative and absolute value changes, the change counter, queries by identifier
 * and index, notifications, interface queries, uninitialization, and the fixed answers of methods
 * the base leaves unimplemented. Effects come from makeEffect; when its second argument is false,
 * the master bypass is left out. Automation requests reach the fake controller, whose
 * automationCalls record is compared as text.
 */
#include "AaxTestSupport.h"

#include "AAX_UIDs.h"
#include "hosts/aax/FakeString.h"

#include <cstring>
#include <limits>

using namespace quorin::aaxtest;

class AaxEffectParameters : public AaxRuntimeTest
{
};

TEST_F(AaxEffectParameters, InitializeCreatesTheParametersAndFiltersTheMasterBypass)
{
    auto effect = makeEffect({{"Gain", 0.5f}, {"Mix", 0.2f}});
    // The subclass hook runs exactly once per Initialize.
    EXPECT_EQ(effect->effectInitCalls, 1);
    int32_t count = 0;
    EXPECT_EQ(effect->GetNumberOfParameters(&count), AAX_SUCCESS);
    // The two given parameters plus the master bypass make three.
    EXPECT_EQ(count, 3);
    AAX_CString bypass;
    effect->GetMasterBypassParameter(&bypass);
    EXPECT_STREQ(bypass.Get(), cDefaultMasterBypassID);
    // Setting up the bypass raised no assertion with the host.
    EXPECT_TRUE(host.assertions.empty());

    auto plain = makeEffect({{"Gain", 0.5f}}, false);
    plain->GetMasterBypassParameter(&bypass);
    EXPECT_STREQ(bypass.Get(), "");

    TestEffect failing;
    failing.effectInitResult = AAX_ERROR_NULL_OBJECT;
    // A failing subclass hook makes Initialize return the hook's own code.
    EXPECT_EQ(failing.Initialize(controller.unknown()), AAX_ERROR_NULL_OBJECT);
}

TEST_F(AaxEffectParameters, RelativeChangesAreClampedToTheNormalisedRange)
{
    auto effect = makeEffect({{"Gain", 0.8f}, {"Mix", 0.2f}});
    const struct
    {
        const char* id;
        double delta;
        const char* request;
    } cases[] = {{"Gain", 0.5, "set Gain 1"}, {"Mix", -0.5, "set Mix 0"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        controller.automationCalls.clear();
        EXPECT_EQ(effect->SetParameterNormalizedRelative(c.id, c.delta), AAX_SUCCESS);
        ASSERT_EQ(controller.automationCalls.size(), 3u);
        // Of the three calls recorded per change, the second is the set request.
        EXPECT_EQ(controller.automationCalls[1], c.request);
    }
    EXPECT_EQ(effect->SetParameterNormalizedRelative("nope", 0.1), AAX_ERROR_INVALID_PARAMETER_ID);

    // The update form applies the value directly, and 0.8 + 0.5 ends clamped at 1.0 without any
    // confirmation.
    EXPECT_EQ(effect->UpdateParameterNormalizedRelative("Gain", 0.5), AAX_SUCCESS);
    double value = 0;
    effect->GetParameterNormalizedValue("Gain", &value);
    EXPECT_DOUBLE_EQ(value, 1.0);
}

TEST_F(AaxEffectParameters, TheChangeCounterIsAlwaysWrittenAndMovesOnRealChangesOnly)
{
    auto effect = makeEffect();
    // The counter is preset to -7 to show it is written even before anything has changed.
    int32_t changes = -7;
    EXPECT_EQ(effect->GetNumberOfChanges(&changes), AAX_SUCCESS);
    EXPECT_EQ(changes, 0);

    effect->UpdateParameterNormalizedValue("Gain", 0.5, AAX_eUpdateSource_Unspecified); // unchanged
    effect->GetNumberOfChanges(&changes);
    EXPECT_EQ(changes, 0);
    // Only a value that differs from the current one advances the counter.
    effect->UpdateParameterNormalizedValue("Gain", 0.6, AAX_eUpdateSource_Unspecified);
    effect->GetNumberOfChanges(&changes);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(effect->UpdateParameterNormalizedValue("nope", 0.6, AAX_eUpdateSource_Unspecified),
              AAX_ERROR_INVALID_PARAMETER_ID);

    // Past the largest count it wraps and is still reported.
    effect->mNumPlugInChanges = std::numeric_limits<uint32_t>::max();
    // One change from the largest uint32 wraps the counter to 0, which is still reported with
    // success.
    effect->UpdateParameterNormalizedValue("Gain", 0.1, AAX_eUpdateSource_Unspecified);
    changes = 42;
    EXPECT_EQ(effect->GetNumberOfChanges(&changes), AAX_SUCCESS);
    EXPECT_EQ(changes, 0);
    effect->mNumPlugInChanges = 0x80000000u;
    // The unsigned count is passed on bit for bit, so 0x80000000 comes out as the smallest int32.
    EXPECT_EQ(effect->GetNumberOfChanges(&changes), AAX_SUCCESS);
    EXPECT_EQ(changes, std::numeric_limits<int32_t>::min());
}

TEST_F(AaxEffectParameters, ParameterQueriesAnswerByIdentifierAndIndex)
{
    auto effect = makeEffect();
    AAX_CString text("stale");
    EXPECT_EQ(effect->GetParameterIDFromIndex(0, &text), AAX_SUCCESS);
    EXPECT_STREQ(text.Get(), "Gain");
    for (int32_t index : {-1, 2})
    {
        text.Set("stale");
        // An index below zero or equal to the parameter count of two fails and clears the text.
        EXPECT_EQ(effect->GetParameterIDFromIndex(index, &text), AAX_ERROR_INVALID_PARAMETER_ID);
        EXPECT_STREQ(text.Get(), "");
    }
    int32_t index = 9;
    EXPECT_EQ(effect->GetParameterIndex(cDefaultMasterBypassID, &index), AAX_SUCCESS);
    // The bypass sits at index 1, after Gain. A missing name sets the index to -1.
    EXPECT_EQ(index, 1);
    EXPECT_EQ(effect->GetParameterIndex("nope", &index), AAX_ERROR_INVALID_PARAMETER_ID);
    EXPECT_EQ(index, -1);

    effect->GetParameterName("nope", &text);
    EXPECT_STREQ(text.Get(), "");
    EXPECT_EQ(effect->GetParameterValueString("Gain", &text, 5), AAX_SUCCESS);
    // Values are shown with three decimals; "0.500" fits a length of 5 exactly.
    EXPECT_STREQ(text.Get(), "0.500");
    EXPECT_EQ(effect->GetParameterStringFromValue("Gain", 0.25, &text, 8), AAX_SUCCESS);
    EXPECT_STREQ(text.Get(), "0.250");
    // A null output string is reported as a conversion error.
    EXPECT_EQ(effect->GetParameterStringFromValue("Gain", 0.25, nullptr, 8),
              AAX_ERROR_INVALID_STRING_CONVERSION);
    double value = 3;
    EXPECT_EQ(effect->GetParameterValueFromString("Gain", &value, AAX_CString("0.125")), AAX_SUCCESS);
    EXPECT_DOUBLE_EQ(value, 0.125);
    value = 3;
    EXPECT_EQ(effect->GetParameterValueFromString("Gain", &value, AAX_CString("loud")),
              AAX_ERROR_INVALID_STRING_CONVERSION);
    // Unparsable text fails and leaves the value as it was.
    EXPECT_EQ(value, 3);

    AAX_CBoolean automatable = 0;
    EXPECT_EQ(effect->GetParameterIsAutomatable("nope", &automatable), AAX_ERROR_INVALID_PARAMETER_ID);
    EXPECT_EQ(effect->GetParameterIsAutomatable("Gain", &automatable), AAX_SUCCESS);
    EXPECT_TRUE(automatable);
    int32_t info = 5;
    // The unimplemented query still sets its output to 0.
    EXPECT_EQ(effect->GetParameterValueInfo("Gain", 0, &info), AAX_ERROR_UNIMPLEMENTED);
    EXPECT_EQ(info, 0);
}

TEST_F(AaxEffectParameters, AStepCountBeyondTheSignedRangeIsRefused)
{
    auto effect = makeEffect();
    effect->parameter("Gain")->SetNumberOfSteps(0x80000000u);
    int32_t steps = 12;
    // 0x80000000 does not fit an int32, so the call fails and leaves the output unchanged.
    // 0x7FFFFFFF is the largest count that passes.
    EXPECT_EQ(effect->GetParameterNumberOfSteps("Gain", &steps), AAX_ERROR_SIGNED_INT_OVERFLOW);
    EXPECT_EQ(steps, 12);
    effect->parameter("Gain")->SetNumberOfSteps(0x7FFFFFFFu);
    EXPECT_EQ(effect->GetParameterNumberOfSteps("Gain", &steps), AAX_SUCCESS);
    EXPECT_EQ(steps, 0x7FFFFFFF);
}

TEST_F(AaxEffectParameters, NameOfLengthPicksTheLongestFittingLine)
{
    auto effect = makeEffect({{"Gain", 0.5f}}, false);
    // The name holds newline-separated variants. The longest one that fits the requested length is
    // returned, and a length of 0 gives an empty name.
    effect->parameter("Gain")->SetName(AAX_CString("Input Gain\nGan\nG"));
    const std::pair<int32_t, const char*> cases[] = {{20, "Input Gain"}, {5, "Gan"}, {2, "G"}, {0, ""}};
    for (const auto& [length, expected] : cases)
    {
        SCOPED_TRACE(length);
        AAX_CString name("stale");
        EXPECT_EQ(effect->GetParameterNameOfLength("Gain", &name, length), AAX_SUCCESS);
        EXPECT_STREQ(name.Get(), expected);
    }
    EXPECT_EQ(effect->GetParameterNameOfLength("Gain", nullptr, 4), AAX_ERROR_INVALID_STRING_CONVERSION);
}

TEST_F(AaxEffectParameters, ThePreviewNotificationNeedsFourBytes)
{
    auto effect = makeEffect({{"Gain", 0.5f}}, false);
    effect->mParameterManager.AddParameter(makeFloatParameter(cPreviewID, "Preview"));
    controller.automationCalls.clear();
    const int32_t on = 1;
    // A two-byte payload and a null payload are both answered with success, so a malformed
    // notification is ignored rather than reported.
    EXPECT_EQ(effect->NotificationReceived(AAX_eNotificationEvent_ASPreviewState, &on, 2), AAX_SUCCESS);
    EXPECT_EQ(effect->NotificationReceived(AAX_eNotificationEvent_ASPreviewState, nullptr, 4), AAX_SUCCESS);
    EXPECT_EQ(effect->NotificationReceived(AAX_eNotificationEvent_ASPreviewState, &on, 4), AAX_SUCCESS);
    // A float parameter has no boolean setter: nothing reaches the host either way.
    EXPECT_TRUE(controller.automationCalls.empty());
}

TEST_F(AaxEffectParameters, AnswersItsFourInterfaceVersionsAndTheBaseIdentifier)
{
    std::unique_ptr<TestEffect, ReleaseObject> effect(new TestEffect());
    for (const acfIID* iid : {&IID_AAX_IACFEffectParameters, &IID_AAX_IACFEffectParameters_V2,
                              &IID_AAX_IACFEffectParameters_V3, &IID_AAX_IACFEffectParameters_V4})
    {
        void* out = nullptr;
        EXPECT_EQ(effect->InternalQueryInterface(*iid, &out), ACF_OK);
        // Every version is answered with the same interface pointer.
        EXPECT_EQ(out, static_cast<AAX_IACFEffectParameters*>(effect.get()));
    }
    EXPECT_EQ(effect->GetRefCount(), 4u); // one reference per answer
    // out points at itself first, to show that a refused query sets it to null.
    void* out = &out;
    EXPECT_EQ(effect->InternalQueryInterface(IID_AAX_IACFEffectGUI, &out), ACF_E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
}

TEST_F(AaxEffectParameters, UninitializeLetsGoOfParametersAndHostServices)
{
    auto effect = makeEffect();
    EXPECT_GT(controller.references(), 0);
    EXPECT_EQ(effect->Uninitialize(), AAX_SUCCESS);
    // Uninitialize gives back every controller reference and registration.
    EXPECT_EQ(controller.references(), 0);
    EXPECT_TRUE(controller.registered.empty());
    EXPECT_EQ(effect->Controller(), nullptr);
    // Nothing left to post through.
    effect->mPacketDispatcher.SetDirty(cDefaultMasterBypassID);
    // With no controller left, the dirty parameter has nowhere to go, yet GenerateCoefficients
    // still succeeds.
    EXPECT_EQ(effect->GenerateCoefficients(), AAX_SUCCESS);

    EXPECT_EQ(effect->Initialize(controller.unknown()), AAX_SUCCESS);
    int32_t count = 0;
    effect->GetNumberOfParameters(&count);
    // Initializing again rebuilds the parameters rather than adding to them: Gain and the bypass
    // make two, not four.
    EXPECT_EQ(count, 2);
}

TEST_F(AaxEffectParameters, FixedAnswersOfTheBase)
{
    auto effect = makeEffect();
    int32_t chunks = 0;
    effect->GetNumberOfChunks(&chunks);
    EXPECT_EQ(chunks, 1);
    AAX_CTypeID chunkID = 1;
    EXPECT_EQ(effect->GetChunkIDFromIndex(0, &chunkID), AAX_SUCCESS);
    EXPECT_EQ(chunkID, 0x656C636Bu);
    EXPECT_EQ(effect->GetChunkIDFromIndex(1, &chunkID), AAX_ERROR_INVALID_CHUNK_INDEX);
    // An index past the single chunk fails and sets the ID to 0.
    EXPECT_EQ(chunkID, 0u);
    uint32_t written = 9;
    EXPECT_EQ(effect->GetCustomData(0, 16, nullptr, &written), AAX_SUCCESS);
    // With no buffer, GetCustomData succeeds and reports zero bytes written.
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(effect->UpdatePageTable(0, 0, controller.unknown(), nullptr), AAX_SUCCESS);
    EXPECT_EQ(effect->GetCurveData(0, nullptr, 0, nullptr), AAX_ERROR_UNIMPLEMENTED);
    unsigned char field[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(effect->ResetFieldData(0, field, sizeof field), AAX_SUCCESS);
    // ResetFieldData sets every byte of the given block to zero.
    EXPECT_EQ(std::count(std::begin(field), std::end(field), 0), 6);
}
