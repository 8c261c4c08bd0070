/*
 * Tests the AAX_CEffectGUI base class through TestGui, a subclass that logs each hook the base
 * calls, so the order of creation, parameter refresh and deletion can be checked. makeGui
 * registers an effect's private unknown with the fake controller before initializing the GUI, so
 * the GUI finds its effect parameters through the host object. Fake view containers made by the
 * host count their references and record the sizes set on them.
 */
#include "AaxTestSupport.h"

#include "AAX_CEffectGUI.h"
#include "AAX_UIDs.h"
#include "hosts/aax/FakeViewContainer.h"

using namespace quorin::aaxtest;
using quorin::aaxhost::FakeViewContainer;

namespace
{
// Logs every hook call in log, and sets one size on each container it is given so tests can tell
// which containers it was built into.
class TestGui : public AAX_CEffectGUI
{
public:
    // Calls DeleteViewContainer on destruction, which adds one more log line after any checks.
    ~TestGui() override { DeleteViewContainer(); }

    void CreateViewContents() override { log.push_back("contents"); }
    void CreateViewContainer() override
    {
        // The container type is logged as a number; the HWND container used below appears as 3.
        log.push_back("container " + std::to_string(GetViewContainerType()));
        if (auto* view = GetViewContainer())
        {
            AAX_Point size(200, 400);
            view->SetViewSize(size);
        }
    }
    void DeleteViewContainer() override
    {
        // Records whether the effect parameters are still attached, which shows whether the view
        // goes away before the parameters are released.
        log.push_back(GetEffectParameters() != nullptr ? "delete with parameters" : "delete");
    }
    AAX_Result ParameterUpdated(AAX_CParamID id) override
    {
        log.push_back(std::string("updated ") + id);
        return AAX_SUCCESS;
    }

    using AAX_CEffectGUI::GetEffectParameters;
    using AAX_CEffectGUI::GetViewContainer;
    using AAX_CEffectGUI::Transport;

    std::vector<std::string> log;
};
} // namespace

class AaxEffectGui : public AaxRuntimeTest
{
protected:
    std::unique_ptr<TestGui, ReleaseObject> makeGui(AAX_CEffectParameters& effect)
    {
        // The host hands the editor the instance's effect parameters through the controller.
        controller.setEffectParameters(effect.GetPrivateUnknown());
        std::unique_ptr<TestGui, ReleaseObject> gui(new TestGui());
        // Initialize gets the effect parameters from the controller and takes a reference on the
        // effect, as the Uninitialize test counts.
        EXPECT_EQ(gui->Initialize(controller.unknown()), AAX_SUCCESS);
        return gui;
    }
};

TEST_F(AaxEffectGui, AnswersOnlyItsOwnInterfaceAndTheBaseIdentifier)
{
    std::unique_ptr<TestGui, ReleaseObject> gui(new TestGui());
    void* out = nullptr;
    // Each successful answer adds one reference, hence a count of 2; the refused query adds none
    // and sets out to null.
    EXPECT_EQ(gui->InternalQueryInterface(IID_AAX_IACFEffectGUI, &out), ACF_OK);
    EXPECT_EQ(out, static_cast<AAX_IACFEffectGUI*>(gui.get()));
    EXPECT_EQ(gui->InternalQueryInterface(IID_IACFUnknown, &out), ACF_OK);
    EXPECT_EQ(out, gui->GetPrivateUnknown());
    EXPECT_EQ(gui->InternalQueryInterface(IID_AAX_IACFEffectParameters, &out), ACF_E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(gui->GetRefCount(), 2u);
}

TEST_F(AaxEffectGui, OpeningAViewPlacesItAndRefreshesEveryParameter)
{
    auto effect = makeEffect();
    auto gui = makeGui(*effect);
    ASSERT_NE(gui->GetEffectParameters(), nullptr);
    EXPECT_EQ(gui->GetEffectParameters(), static_cast<AAX_IEffectParameters*>(effect.get()));
    EXPECT_NE(gui->Transport(), nullptr);

    auto& window = host.make<FakeViewContainer>();
    window.type = AAX_eViewContainer_Type_HWND;
    // Setting a container runs CreateViewContents, then CreateViewContainer, then ParameterUpdated
    // for every parameter including the bypass.
    EXPECT_EQ(gui->SetViewContainer(window.unknown()), AAX_SUCCESS);
    EXPECT_EQ(gui->log, (std::vector<std::string>{"contents", "container 3", "updated Gain",
                                                  "updated MasterBypassID"}));
    EXPECT_EQ(window.sizes.size(), 1u);

    // Clearing the container deletes the view while the parameters are still attached, and gives
    // back every reference to the window.
    EXPECT_EQ(gui->SetViewContainer(nullptr), AAX_SUCCESS);
    EXPECT_EQ(gui->log.back(), "delete with parameters");
    EXPECT_EQ(gui->GetViewContainer(), nullptr);
    EXPECT_EQ(window.references(), 0);
}

TEST_F(AaxEffectGui, ASecondViewContainerReplacesTheFirst)
{
    auto effect = makeEffect();
    auto gui = makeGui(*effect);
    auto& first = host.make<FakeViewContainer>();
    auto& second = host.make<FakeViewContainer>();
    gui->SetViewContainer(first.unknown());
    gui->SetViewContainer(second.unknown());
    // The first container is released completely when the second replaces it. Each got one size,
    // so contents were built once per container.
    EXPECT_EQ(first.references(), 0);
    EXPECT_EQ(second.references(), 2);
    EXPECT_EQ(first.sizes.size(), 1u);
    EXPECT_EQ(second.sizes.size(), 1u);
}

TEST_F(AaxEffectGui, ClosingWithoutAViewStillLetsTheSubclassCleanUp)
{
    auto effect = makeEffect();
    auto gui = makeGui(*effect);
    gui->log.clear();
    // DeleteViewContainer runs even though no container was ever set, so subclass cleanup does not
    // depend on an open view.
    EXPECT_EQ(gui->SetViewContainer(nullptr), AAX_SUCCESS);
    EXPECT_EQ(gui->log, std::vector<std::string>{"delete with parameters"});
}

TEST_F(AaxEffectGui, UninitializeRemovesTheViewBeforeLettingGoOfTheParameters)
{
    auto effect = makeEffect();
    const auto referencesBefore = effect->GetRefCount();
    auto gui = makeGui(*effect);
    EXPECT_EQ(effect->GetRefCount(), referencesBefore + 1);
    auto& window = host.make<FakeViewContainer>();
    gui->SetViewContainer(window.unknown());
    gui->log.clear();

    // The view is deleted while the parameters are still attached; only afterwards is the
    // reference to the effect given back.
    EXPECT_EQ(gui->Uninitialize(), AAX_SUCCESS);
    EXPECT_EQ(gui->log, std::vector<std::string>{"delete with parameters"});
    EXPECT_EQ(effect->GetRefCount(), referencesBefore);
    EXPECT_EQ(gui->GetEffectParameters(), nullptr);
    EXPECT_EQ(window.references(), 0);
}

TEST_F(AaxEffectGui, WithoutAHostObjectInitializeFailsAndFixedAnswersRemain)
{
    std::unique_ptr<TestGui, ReleaseObject> gui(new TestGui());
    // A null host object makes Initialize fail before any hook runs.
    EXPECT_EQ(gui->Initialize(nullptr), AAX_ERROR_NOT_INITIALIZED);
    EXPECT_TRUE(gui->log.empty());
    EXPECT_EQ(gui->GetEffectParameters(), nullptr);
    AAX_CString label("stale");
    // Without parameters, GetCustomLabel reports a null object and leaves the label text as it
    // was.
    EXPECT_EQ(gui->GetCustomLabel(AAX_ePlugInStrings_Analysis, &label), AAX_ERROR_NULL_OBJECT);
    EXPECT_STREQ(label.Get(), "stale");
    AAX_Point size(1, 2);
    // GetViewSize succeeds without changing the point it was given.
    EXPECT_EQ(gui->GetViewSize(&size), AAX_SUCCESS);
    EXPECT_EQ(size.vert, 1);
}
