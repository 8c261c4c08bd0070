/*
 * Checks the wrappers that stand between the plug-in and host objects: controller, transport, view
 * container, automation delegate and page-table copies. Each test gives a wrapper a fake host
 * object, or nullptr. It then checks the calls the fake recorded and the references it holds,
 * which a wrapper takes when built and gives back when destroyed. Fakes built with fewer
 * capabilities show which operations fall back to a fixed error instead of being forwarded.
 */
#include "AaxTestSupport.h"

#include "AAX_VAutomationDelegate.h"
#include "AAX_VController.h"
#include "AAX_VTransport.h"
#include "AAX_VViewContainer.h"
#include "hosts/aax/FakePageTable.h"
#include "hosts/aax/FakeString.h"
#include "hosts/aax/FakeViewContainer.h"

using namespace quorin::aaxtest;
using quorin::aaxhost::FakeController;
using quorin::aaxhost::FakeControllerOptions;
using quorin::aaxhost::FakeViewContainer;

class AaxRuntimeWrappers : public AaxRuntimeTest
{
};

TEST_F(AaxRuntimeWrappers, AControllerOfTheFirstVersionOnlyForwardsWhatItHasAndAnswersTheRest)
{
    // This controller forwards the sample rate and the latency. Its wrapper answers notifications,
    // the automation timestamp and the AudioSuite query with AAX_ERROR_UNIMPLEMENTED, and no
    // notification is recorded.
    auto& first = host.make<FakeController>(FakeControllerOptions{1, 0, false});
    first.sampleRate = 44100.0f;
    {
        AAX_VController wrapper(first.unknown());
        EXPECT_EQ(first.references(), 1);
        AAX_CSampleRate rate = 0;
        EXPECT_EQ(wrapper.GetSampleRate(&rate), AAX_SUCCESS);
        EXPECT_EQ(rate, 44100.0f);
        EXPECT_EQ(wrapper.SendNotification(AAX_FourCharCode("abcd")), AAX_ERROR_UNIMPLEMENTED);
        EXPECT_TRUE(first.notifications.empty());
        // The prior 77 is reset to 0, so an unanswered query leaves no stale timestamp.
        AAX_CTransportCounter timestamp = 77;
        EXPECT_EQ(wrapper.GetCurrentAutomationTimestamp(&timestamp), AAX_ERROR_UNIMPLEMENTED);
        EXPECT_EQ(timestamp, 0);
        AAX_CBoolean audioSuite = 1;
        EXPECT_EQ(wrapper.GetIsAudioSuite(&audioSuite), AAX_ERROR_UNIMPLEMENTED);
        EXPECT_EQ(wrapper.SetSignalLatency(128), AAX_SUCCESS);
        EXPECT_EQ(first.latency, 128);
    }
    EXPECT_EQ(first.references(), 0);
}

TEST_F(AaxRuntimeWrappers, EveryVersionOfTheControllerReachesItsOwnSlot)
{
    {
        // One wrapper over the fixture's controller holds three references, all released when it
        // is destroyed.
        AAX_VController wrapper(controller.unknown());
        EXPECT_EQ(controller.references(), 3);
        const unsigned char data[] = {9, 8};
        EXPECT_EQ(wrapper.SendNotification(AAX_FourCharCode("abcd")), AAX_SUCCESS);
        // A notification without data is recorded with empty data; with data, the two bytes arrive
        // in order.
        EXPECT_EQ(wrapper.SendNotification(AAX_FourCharCode("efgh"), data, 2), AAX_SUCCESS);
        ASSERT_EQ(controller.notifications.size(), 2u);
        EXPECT_EQ(controller.notifications[0].type, AAX_FourCharCode("abcd"));
        EXPECT_TRUE(controller.notifications[0].data.empty());
        EXPECT_EQ(controller.notifications[1].data, (std::vector<unsigned char>{9, 8}));

        AAX_CString name;
        EXPECT_EQ(wrapper.GetHostName(&name), AAX_SUCCESS);
        EXPECT_EQ(name.Get(), controller.hostName);
        controller.audioSuite = 1;
        AAX_CBoolean audioSuite = 0;
        EXPECT_EQ(wrapper.GetIsAudioSuite(&audioSuite), AAX_SUCCESS);
        EXPECT_EQ(audioSuite, 1);
        AAX_EStemFormat stem = AAX_eStemFormat_None;
        controller.inputStemFormat = AAX_eStemFormat_Stereo;
        EXPECT_EQ(wrapper.GetInputStemFormat(&stem), AAX_SUCCESS);
        EXPECT_EQ(stem, AAX_eStemFormat_Stereo);
    }
    EXPECT_EQ(controller.references(), 0);
}

TEST_F(AaxRuntimeWrappers, WithoutAHostObjectEveryOperationHasAFixedAnswer)
{
    // Without a host object, calls answer AAX_ERROR_NULL_OBJECT or AAX_ERROR_UNIMPLEMENTED
    // depending on the operation, and table copies return nullptr.
    AAX_VController controllerWrapper(nullptr);
    EXPECT_EQ(controllerWrapper.PostPacket(3, "abcd", 4), AAX_ERROR_NULL_OBJECT);
    EXPECT_EQ(controllerWrapper.GetHostName(nullptr), AAX_ERROR_UNIMPLEMENTED);
    EXPECT_EQ(controllerWrapper.CreateTableCopyForEffect(1, 2, 3, 4, 5), nullptr);
    EXPECT_EQ(controllerWrapper.CreateTableCopyForLayout("e", "l", 4, 5), nullptr);
    EXPECT_EQ(controllerWrapper.CreateTableCopyForEffectFromFile("f", AAX_eTextEncoding_UTF8, 1, 2, 3, 4, 5),
              nullptr);
    EXPECT_EQ(controllerWrapper.CreateTableCopyForLayoutFromFile("f", AAX_eTextEncoding_UTF8, "l", 4, 5),
              nullptr);

    AAX_VTransport transport(nullptr);
    double tempo = 0;
    EXPECT_EQ(transport.GetCurrentTempo(&tempo), AAX_ERROR_NULL_OBJECT);
    int64_t sample = 0;
    EXPECT_EQ(transport.GetTimelineSelectionStartPosition(&sample), AAX_ERROR_UNIMPLEMENTED);

    AAX_VAutomationDelegate automation(nullptr);
    EXPECT_EQ(automation.PostTouchRequest("x"), AAX_ERROR_NULL_OBJECT);

    // Without a window, the view container reports the NULL type and a null pointer, accepts a
    // size with AAX_SUCCESS, and refuses modifier and mouse calls.
    AAX_VViewContainer view(nullptr);
    EXPECT_EQ(view.GetType(), AAX_eViewContainer_Type_NULL);
    EXPECT_EQ(view.GetPtr(), nullptr);
    AAX_Point size(10, 20);
    EXPECT_EQ(view.SetViewSize(size), AAX_SUCCESS);
    uint32_t modifiers = 0;
    EXPECT_EQ(view.GetModifiers(&modifiers), AAX_ERROR_UNIMPLEMENTED);
    EXPECT_EQ(view.HandleParameterMouseDown("x", 0), AAX_ERROR_UNIMPLEMENTED);
}

TEST_F(AaxRuntimeWrappers, TheTransportReportsTheHostsValuesInBothVersions)
{
    // Each field set on the fake transport should come back unchanged through the matching getter.
    controller.transport.tempo = 93.5;
    controller.transport.meterNumerator = 7;
    controller.transport.meterDenominator = 8;
    controller.transport.playing = true;
    controller.transport.loopStartTick = 960000;
    controller.transport.loopEndTick = 1920000;
    controller.transport.looping = true;
    controller.transport.bars = 3;
    controller.transport.beats = 2;
    controller.transport.selectionStart = 4800;
    controller.transport.frameRate = AAX_eFrameRate_25Frame;
    controller.transport.timeCodeOffset = 12;

    AAX_VTransport transport(controller.unknown());
    double tempo = 0;
    int32_t numerator = 0, denominator = 0;
    bool playing = false, looping = false;
    int64_t loopStart = 0, loopEnd = 0, displayTicks = 0, selection = 0;
    int32_t bars = 0, beats = 0, offset = 0;
    // Every output starts at a value different from the expected one, so a getter that wrote
    // nothing would fail.
    AAX_EFrameRate rate = AAX_eFrameRate_Undeclared;
    EXPECT_EQ(transport.GetCurrentTempo(&tempo), AAX_SUCCESS);
    EXPECT_EQ(transport.GetCurrentMeter(&numerator, &denominator), AAX_SUCCESS);
    EXPECT_EQ(transport.IsTransportPlaying(&playing), AAX_SUCCESS);
    EXPECT_EQ(transport.GetCurrentLoopPosition(&looping, &loopStart, &loopEnd), AAX_SUCCESS);
    EXPECT_EQ(transport.GetBarBeatPosition(&bars, &beats, &displayTicks, 0), AAX_SUCCESS);
    EXPECT_EQ(transport.GetTimelineSelectionStartPosition(&selection), AAX_SUCCESS);
    EXPECT_EQ(transport.GetTimeCodeInfo(&rate, &offset), AAX_SUCCESS);
    EXPECT_EQ(tempo, 93.5);
    EXPECT_EQ(numerator, 7);
    EXPECT_EQ(denominator, 8);
    EXPECT_TRUE(playing);
    EXPECT_TRUE(looping);
    EXPECT_EQ(loopStart, 960000);
    EXPECT_EQ(loopEnd, 1920000);
    EXPECT_EQ(bars, 3);
    EXPECT_EQ(beats, 2);
    EXPECT_EQ(selection, 4800);
    EXPECT_EQ(rate, AAX_eFrameRate_25Frame);
    EXPECT_EQ(offset, 12);

    // A fake built with these options still answers the tempo but gives no time-code information.
    auto& older = host.make<FakeController>(FakeControllerOptions{3, 1, true});
    AAX_VTransport firstVersion(older.unknown());
    EXPECT_EQ(firstVersion.GetCurrentTempo(&tempo), AAX_SUCCESS);
    EXPECT_EQ(firstVersion.GetTimeCodeInfo(&rate, &offset), AAX_ERROR_UNIMPLEMENTED);
}

TEST_F(AaxRuntimeWrappers, TheViewContainerForwardsItsWindowSizesAndMouseHandOffs)
{
    auto& window = host.make<FakeViewContainer>(1);
    window.type = AAX_eViewContainer_Type_HWND;
    window.modifiers = AAX_eModifiers_Shift;
    {
        AAX_VViewContainer view(window.unknown());
        EXPECT_EQ(window.references(), 1);
        EXPECT_EQ(view.GetType(), AAX_eViewContainer_Type_HWND);
        uint32_t modifiers = 0;
        EXPECT_EQ(view.GetModifiers(&modifiers), AAX_SUCCESS);
        EXPECT_EQ(modifiers, static_cast<uint32_t>(AAX_eModifiers_Shift));
        // AAX_Point takes vertical first, so (300, 500) is recorded as vert 300 and horz 500.
        AAX_Point size(300, 500);
        EXPECT_EQ(view.SetViewSize(size), AAX_SUCCESS);
        ASSERT_EQ(window.sizes.size(), 1u);
        EXPECT_EQ(window.sizes[0].vert, 300);
        EXPECT_EQ(window.sizes[0].horz, 500);
        // Single-parameter mouse down, drag and up pass through with their modifiers; the
        // multiple-parameter version is refused and not recorded.
        view.HandleParameterMouseDown("Gain", 1);
        view.HandleParameterMouseDrag("Gain", 1);
        view.HandleParameterMouseUp("Gain", 0);
        const AAX_CParamID ids[] = {"a", "b"};
        EXPECT_EQ(view.HandleMultipleParametersMouseDown(ids, 2, 0), AAX_ERROR_UNIMPLEMENTED);
        EXPECT_EQ(window.mouse, (std::vector<std::string>{"down Gain 1", "drag Gain 1", "up Gain 0"}));
    }
    EXPECT_EQ(window.references(), 0);
}

TEST_F(AaxRuntimeWrappers, TheAutomationDelegateReachesTheHostsSlots)
{
    AAX_VAutomationDelegate automation(controller.unknown());
    // Registering and unregistering do not appear in automationCalls; they show only in the
    // registered set, which is empty at the end.
    automation.RegisterParameter("Gain");
    automation.PostTouchRequest("Gain");
    AAX_CBoolean touched = 0;
    // After the touch request above, the touch state reads true.
    automation.GetTouchState("Gain", &touched);
    EXPECT_TRUE(touched);
    automation.PostSetValueRequest("Gain", 0.25);
    automation.PostCurrentValue("Gain", 0.25);
    automation.PostReleaseRequest("Gain");
    automation.UnregisterParameter("Gain");
    EXPECT_EQ(controller.automationCalls,
              (std::vector<std::string>{"touch Gain", "set Gain 0.25", "current Gain 0.25", "release Gain"}));
    EXPECT_TRUE(controller.registered.empty());
}

TEST_F(AaxRuntimeWrappers, PageTableCopiesComeFromTheHostsFactoryAndAreReleasedWithTheirWrapper)
{
    // These options give a service with a page-table factory, which logs each copy request as text
    // with its arguments.
    auto& service = host.make<FakeController>(FakeControllerOptions{3, 2, true, true});
    {
        AAX_VController wrapper(service.unknown());
        // The unique_ptr owns the returned table; resetting it must drop the host table's last
        // reference.
        std::unique_ptr<AAX_IPageTable> table(wrapper.CreateTableCopyForEffect(1, 2, 3, 4, 5));
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(service.copies, std::vector<std::string>{"effect 1 2 3 4 5"});
        int32_t pages = 0;
        EXPECT_EQ(table->GetNumPages(pages), AAX_SUCCESS);
        EXPECT_EQ(pages, 1);
        AAX_CString id;
        EXPECT_EQ(table->GetMappedParameterID(0, 0, id), AAX_SUCCESS);
        EXPECT_STREQ(id.Get(), "Gain");
        EXPECT_EQ(table->SetParameterNameVariation("Gain", AAX_CString("Gn"), 2), AAX_SUCCESS);

        auto made = host.all<quorin::aaxhost::FakePageTable>();
        ASSERT_EQ(made.size(), 1u);
        // The name variation is stored per parameter and per length, here "Gn" for length 2.
        EXPECT_EQ(made[0]->variations["Gain"][2], "Gn");
        table.reset();
        EXPECT_EQ(made[0]->references(), 0);

        // A copy the host refuses leaves nothing behind.
        service.copyResult = AAX_ERROR_INVALID_PARAMETER_ID;
        EXPECT_EQ(wrapper.CreateTableCopyForLayout("effect", "layout", 4, 5), nullptr);
        EXPECT_EQ(service.copies.back(), "layout effect layout 4 5");
        // The factory still logged the refused request and built a second table, yet that table
        // holds no references, so the wrapper released it.
        made = host.all<quorin::aaxhost::FakePageTable>();
        ASSERT_EQ(made.size(), 2u);
        EXPECT_EQ(made[1]->references(), 0);

        // The copies from files need the service's second version.
        EXPECT_EQ(wrapper.CreateTableCopyForEffectFromFile("f", AAX_eTextEncoding_UTF8, 1, 2, 3, 4, 5),
                  nullptr);
    }
    EXPECT_EQ(service.references(), 0);
}

TEST_F(AaxRuntimeWrappers, TheEffectHandsAHostPageTableToItsHook)
{
    auto effect = makeEffect();
    auto& table = host.make<quorin::aaxhost::FakePageTable>();
    // The cast picks the fake's second page-table interface, so that base is the unknown handed to
    // the effect.
    IACFUnknown* unknown = static_cast<quorin::aaxhost::HostPageTableV2*>(&table);
    // The base hook refuses a given table and leaves its reference count at 0; with no table it
    // returns AAX_SUCCESS.
    EXPECT_EQ(effect->UpdatePageTable(0, 8, nullptr, unknown), AAX_ERROR_UNIMPLEMENTED); // the base hook
    EXPECT_EQ(table.references(), 0);
    EXPECT_EQ(effect->UpdatePageTable(0, 8, nullptr, nullptr), AAX_SUCCESS);
}
