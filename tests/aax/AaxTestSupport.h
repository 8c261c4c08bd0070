#pragma once

#include "AAX_CEffectParameters.h"
#include "AAX_CLinearTaperDelegate.h"
#include "AAX_CNumberDisplayDelegate.h"
#include "AAX_VHostServices.h"
#include "hosts/aax/FakeController.h"
#include "hosts/aax/FakeHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quorin::aaxtest
{
constexpr AAX_CFieldIndex kBypassField = 3;

/** A float parameter as a plug-in wrapper makes them: linear 0..1, three decimals. */
inline AAX_CParameter<float>* makeFloatParameter(const char* id, const char* name, float defaultValue = 0.0f)
{
    return new AAX_CParameter<float>(id, AAX_CString(name), defaultValue,
                                     AAX_CLinearTaperDelegate<float, 0>(),
                                     AAX_CNumberDisplayDelegate<float, 3>(), true);
}

/** An effect with the given float parameters and, when asked, a master bypass whose value is
    posted to the bypass field. */
class TestEffect : public AAX_CEffectParameters
{
public:
    struct Setup
    {
        std::string id;
        float defaultValue = 0.0f;
    };

    explicit TestEffect(std::vector<Setup> parameterSetups = {{"Gain", 0.5f}}, bool withBypass = true)
        : setups(std::move(parameterSetups)), bypass(withBypass)
    {
    }

    AAX_Result EffectInit() override
    {
        for (const auto& setup : setups)
            mParameterManager.AddParameter(
                makeFloatParameter(setup.id.c_str(), setup.id.c_str(), setup.defaultValue));
        if (bypass)
        {
            mParameterManager.AddParameter(makeFloatParameter(cDefaultMasterBypassID, "Master Bypass"));
            mPacketDispatcher.RegisterPacket(cDefaultMasterBypassID, kBypassField);
        }
        ++effectInitCalls;
        return effectInitResult;
    }

    using AAX_CEffectParameters::BuildChunkData;
    using AAX_CEffectParameters::FilterParameterIDOnSave;
    using AAX_CEffectParameters::mChunkParser;
    using AAX_CEffectParameters::mNumPlugInChanges;
    using AAX_CEffectParameters::mPacketDispatcher;
    using AAX_CEffectParameters::mParameterManager;

    AAX_IParameter* parameter(const char* id) { return mParameterManager.GetParameterByID(id); }

    std::vector<Setup> setups;
    bool bypass;
    int effectInitCalls = 0;
    AAX_Result effectInitResult = AAX_SUCCESS;
};

/** Deletes an ACF object through its last reference, as a host does. */
struct ReleaseObject
{
    void operator()(CACFUnknown* object) const
    {
        if (object->GetRefCount() == 0)
            delete object;
        else
            while (object->GetPrivateUnknown()->Release() > 0)
            {
            }
    }
};

/** A fake host with its services started (so assertions and traces are recorded) and one
    instance controller. */
class AaxRuntimeTest : public ::testing::Test
{
protected:
    explicit AaxRuntimeTest(aaxhost::FakeControllerOptions options = {})
        : controller(host.make<aaxhost::FakeController>(options))
    {
        AAX_SetHostServices(host.unknown());
    }

    ~AaxRuntimeTest() override { AAX_SetHostServices(nullptr); }

    /** An initialised effect on the fake controller; the bypass field holds 4 bytes. */
    std::unique_ptr<TestEffect, ReleaseObject>
    makeEffect(std::vector<TestEffect::Setup> setups = {{"Gain", 0.5f}}, bool withBypass = true)
    {
        controller.declareField(kBypassField, 4);
        std::unique_ptr<TestEffect, ReleaseObject> effect(new TestEffect(std::move(setups), withBypass));
        effect->GetPrivateUnknown()->AddRef(); // the host's reference
        EXPECT_EQ(effect->Initialize(controller.unknown()), AAX_SUCCESS);
        return effect;
    }

    /** Confirms the waiting automation requests as the host does. */
    int confirm(AAX_IEffectParameters& effect)
    {
        return controller.pump(
            [&](const char* id, double value)
            { effect.UpdateParameterNormalizedValue(id, value, AAX_eUpdateSource_Unspecified); });
    }

    std::vector<std::string> assertionNotes() const
    {
        std::vector<std::string> notes;
        for (const auto& assertion : host.assertions)
            notes.push_back(assertion.note);
        return notes;
    }

    aaxhost::FakeHost host;
    aaxhost::FakeController& controller;
};
} // namespace quorin::aaxtest
