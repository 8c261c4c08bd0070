#include "tests/support/AllocationCounter.h"
#include "tests/support/HostFacingProcessor.h"
#include "tests/support/StateRoot.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <vector>

using namespace quorin;

namespace
{
struct TextCase
{
    Param* param;
    const char* text;
    std::optional<double> value;
};

TEST(ParamValueForText, readsValueTextsNumbersAndUnitsAndNothingElse)
{
    ParamFloat level("level", "Level", nullptr, 0.0, -91.0, 0.0, 0.1, "dB");
    level.setValueText(-91, "-inf");
    ParamInt mode("mode", "Mode", nullptr, 1.0, 0.0, 3.0, {});
    mode.setValueText(0, "LP");
    mode.setValueText(3, "HP+LP");
    ParamBool on("on", "On", nullptr, 0.0, {});
    ParamFloat down("down", "Down", nullptr, 2.0, 10.0, 0.0, 1.0, {});
    ParamFloat ratio("ratio", "Ratio", nullptr, 10.0, 1.0, 100.0, 0.1, ": 1");

    const std::optional<double> none;
    const TextCase cases[] = {
        {&level, "-inf", -91.0},     {&level, "-INF dB", -91.0}, {&level, "-12.5 dB", -12.5},
        {&level, "-12.5db", -12.5},  {&level, "  -3 ", -3.0},    {&level, "5", 0.0},
        {&level, "-1e1", -10.0},     {&level, "+.5", 0.0},       {&level, "dB", none},
        {&level, "", none},          {&level, "abc", none},      {&level, "12abc", none},
        {&level, "nan", none},       {&level, "inf", none},      {&level, "1,5", none},
        {&level, "1e", none},        {&mode, "HP+LP", 3.0},      {&mode, "hp+lp", 3.0},
        {&mode, "2", 2.0},           {&mode, "2.6", 3.0},        {&mode, "1.5", 2.0},
        {&mode, "9", 3.0},           {&mode, "BP", none},        {&on, "1", 1.0},
        {&on, "0.4", 0.0},           {&down, "20", 10.0},        {&down, "-3", 0.0},
        {&ratio, "10.00 : 1", 10.0}, {&ratio, "4: 1", 4.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.param->id + " \"" + c.text + "\"");
        EXPECT_EQ(c.param->getValueForText(c.text), c.value);
    }

    // An exact match wins over one that ignores case.
    ParamInt letters("letters", "Letters", nullptr, 0.0, 0.0, 1.0, {});
    letters.setValueText(0, "A");
    letters.setValueText(1, "a");
    EXPECT_EQ(letters.getValueForText("a"), 1.0);
    EXPECT_EQ(letters.getValueForText("A"), 0.0);
}

/** The processor as a product hands it to the wrapper: its parameters made, the set-up run. */
struct HostView : ::testing::Test
{
    HostView()
    {
        processor.setUpPresetManagers();
        processor.addListener(&host);
    }
    ~HostView() override { processor.removeListener(&host); }

    juce::AudioProcessorParameter& viewOf(Param* param) { return *processor.getHostParameter(param); }

    test::HostFacingProcessor processor;
    PluginProcessor& base = processor;
    juce::AudioProcessor& plain = processor; // JUCE's forms the base does not override
    test::HostListener host;
};
} // namespace

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE("-Wdeprecated-declarations")

TEST_F(HostView, answersAsTheIndexedInterfaceAtTheSameIndex)
{
    const auto& parameters = processor.getParameters();
    ASSERT_EQ(parameters.size(), base.getNumParameters());
    for (int i = 0; i < parameters.size(); ++i)
    {
        auto* param = processor.getParamSet().getParamAt(i);
        SCOPED_TRACE(param->id);
        auto* view = parameters[i];
        EXPECT_EQ(view, processor.getHostParameter(param));
        EXPECT_EQ(view->getParameterIndex(), i);
        EXPECT_EQ(view->getName(1024), base.getParameterName(i));
        EXPECT_EQ(view->getName(3), plain.getParameterName(i, 3));
        EXPECT_EQ(plain.getParameterName(i, 3), base.getParameterName(i).substring(0, 3));
        EXPECT_EQ(view->getLabel(), base.getParameterLabel(i));
        EXPECT_EQ(view->getValue(), base.getParameter(i));
        EXPECT_EQ(view->getDefaultValue(), base.getParameterDefaultValue(i));
        EXPECT_EQ(view->getNumSteps(), base.getParameterNumSteps(i));
        EXPECT_EQ(view->isAutomatable(), base.isParameterAutomatable(i));
        EXPECT_EQ(view->isMetaParameter(), base.isMetaParameter(i));
        EXPECT_EQ(view->getCurrentValueAsText(), base.getParameterText(i, 1024));
        EXPECT_EQ(base.getParameterIdAt(i), param->id);
        EXPECT_EQ(view->isDiscrete(), param->kind != Param::floatKind);
        EXPECT_EQ(view->isBoolean(), param->kind == Param::boolKind);
        EXPECT_FALSE(base.isParameterDiscrete(i)) << "the indexed interface keeps its answer";
    }
    ParamFloat stranger("x", "X", nullptr, 0.0, 0.0, 1.0, 0.1, {});
    EXPECT_EQ(processor.getHostParameter(&stranger), nullptr);
    EXPECT_EQ(plain.getParameterName(parameters.size(), 5), "");

    processor.setUpPresetManagers();
    EXPECT_EQ(processor.getParameters().size(), parameters.size()) << "a second set-up adds none";
}

TEST_F(HostView, givesTheTextOfAnyValueAndTheValueOfATypedText)
{
    auto& mode = viewOf(processor.mode);
    EXPECT_EQ(mode.getText(1.0f, 1024), "HP+LP");
    EXPECT_EQ(mode.getText(2.0f / 3.0f, 1024), "2");
    EXPECT_EQ(mode.getCurrentValueAsText(), "BP") << "the current value is another";
    EXPECT_EQ(mode.getValueForText("lp"), 0.0f);
    EXPECT_EQ(mode.getValueForText("no such choice"), mode.getValue());

    auto& level = viewOf(processor.level);
    EXPECT_EQ(level.getText(0.0f, 1024), "-inf");
    EXPECT_EQ(level.getText(0.5f, 1024), "-45.50");
    EXPECT_EQ(level.getText(-2.0f, 1024), "-inf") << "outside 0..1 is taken to its end";
    EXPECT_EQ(level.getText(0.5f, 3), "-45");
    EXPECT_EQ(level.getValueForText("-inf dB"), 0.0f);

    EXPECT_FLOAT_EQ(viewOf(processor.time).getValueForText("1000 ms"), 0.5f);
    EXPECT_EQ(viewOf(processor.on).getText(0.0f, 1024), "0");
}

TEST_F(HostView, carriesChangesBothWaysOnceAndLeavesUndoToTheEditor)
{
    auto& undo = processor.getUndoManager();
    processor.time->setValue(1000.0, ChangeSource::widget, &undo);
    ASSERT_EQ(host.changes.size(), 1u);
    EXPECT_EQ(host.changes[0], (std::pair<int, float>{1, 0.5f}));
    EXPECT_EQ(undo.getNumActionsInCurrentTransaction(), 1);

    // The wrapper applies a host change through the view and tells the others itself.
    host.changes.clear();
    viewOf(processor.time).setValueNotifyingHost(0.75f);
    EXPECT_EQ(processor.time->getValue(), 1500.0);
    EXPECT_EQ(processor.lastSource.load(), ChangeSource::host);
    EXPECT_EQ(undo.getNumActionsInCurrentTransaction(), 1);
    EXPECT_EQ(host.changes.size(), 1u);

    viewOf(processor.tap).setValue(1.0f);
    EXPECT_EQ(processor.tap->getValue(), 0.0) << "not automatable";
    processor.tap->setValue(1.0, ChangeSource::widget);
    EXPECT_EQ(viewOf(processor.tap).getValue(), 1.0f);

    processor.beginParameterGesture(processor.mode);
    processor.endParameterGesture(processor.mode);
    EXPECT_EQ(host.gestures, (std::vector<int>{1002, 2002}));
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE

TEST_F(HostView, choicesListTheTextOfEveryStepAndOthersListNothing)
{
    EXPECT_TRUE(viewOf(processor.mode).getAllValueStrings().isEmpty()) << "step 2 has no text";
    EXPECT_TRUE(viewOf(processor.on).getAllValueStrings().isEmpty()) << "a switch without texts";
    EXPECT_TRUE(viewOf(processor.level).getAllValueStrings().isEmpty()) << "continuous, with one text";

    // A text named after the wrapper made its parameters counts too.
    processor.mode->setValueText(2, "HP");
    EXPECT_EQ(viewOf(processor.mode).getAllValueStrings(), juce::StringArray({"LP", "BP", "HP", "HP+LP"}));
}

TEST_F(HostView, changesOffTheMessageThreadReachTheHostFromItAsGestures)
{
    // MIDI on the audio thread: nothing is allocated or reported there.
    std::size_t allocations = 1;
    std::thread(
        [&]
        {
            const test::AllocationCounter counter;
            processor.time->setValueFromMidi(0, ChangeSource::midiCC);
            processor.time->setValueFromMidi(127, ChangeSource::midiCC);
            processor.on->setValue(0.0, ChangeSource::link);
            allocations = counter.count();
        })
        .join();
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(processor.time->getValue(), 2000.0) << "the sound follows at once";
    EXPECT_TRUE(host.changes.empty());

    // The message thread reports each parameter once, with its latest value, inside a gesture.
    processor.handleUpdateNowIfNeeded();
    EXPECT_EQ(host.changes, (std::vector<std::pair<int, float>>{{1, 1.0f}, {3, 0.0f}}));
    EXPECT_EQ(host.gestures, (std::vector<int>{1001, 2001, 1003, 2003}));
    EXPECT_EQ(processor.time->getValue(), 2000.0) << "the report's echo changes nothing";
    EXPECT_FALSE(processor.getUndoManager().canUndo());

    // While the user holds a knob the report joins that gesture.
    host.changes.clear();
    host.gestures.clear();
    processor.beginParameterGesture(processor.time);
    std::thread([&] { processor.time->setValueFromMidi(0, ChangeSource::midiCC); }).join();
    processor.handleUpdateNowIfNeeded();
    processor.endParameterGesture(processor.time);
    EXPECT_EQ(host.changes, (std::vector<std::pair<int, float>>{{1, 0.0f}}));
    EXPECT_EQ(host.gestures, (std::vector<int>{1001, 2001}));

    // Neither a host change nor a state the host restores is reported back from another thread.
    host.changes.clear();
    std::thread(
        [&]
        {
            base.setParameter(1, 0.5f);
            processor.level->setValue(-40.0, ChangeSource::load);
        })
        .join();
    processor.handleUpdateNowIfNeeded();
    EXPECT_TRUE(host.changes.empty());
}

// The host reads the values of a state it hands over: hosts that take a change of the plug-in's
// own for the user's would mark a just restored preset as modified. Neither a change still waiting
// from before the state nor one the load makes through a link (here the level switching "on" off,
// whichever of the two loads first) reaches the host; a change from another thread after the
// load does.
TEST(HostReportsOfAState, noneForTheStateTheHostRestoresNorWhatItsLoadLinks)
{
    struct LinkingOnLoad : test::HostFacingProcessor
    {
        void parameterValueChanged(Param* param, double value, double normalised, int source) override
        {
            StubProcessor::parameterValueChanged(param, value, normalised, source);
            if (param == level && source == ChangeSource::load)
                on->setValue(0.0, ChangeSource::link);
        }
    };
    LinkingOnLoad processor;
    processor.setUpPresetManagers();
    processor.level->setValue(-20.0, ChangeSource::widget);
    juce::MemoryBlock state;
    processor.getStateInformation(state);
    processor.level->setValue(0.0, ChangeSource::widget);
    processor.on->setValue(1.0, ChangeSource::widget);
    test::HostListener host;
    processor.addListener(&host);

    std::thread(
        [&]
        {
            processor.time->setValueFromMidi(0, ChangeSource::midiCC);
            processor.setStateInformation(state.getData(), (int)state.getSize());
        })
        .join();
    processor.handleUpdateNowIfNeeded();
    EXPECT_EQ(processor.level->getValue(), -20.0);
    EXPECT_EQ(processor.time->getValue(), 500.0);
    EXPECT_TRUE(host.changes.empty());

    std::thread([&] { processor.time->setValueFromMidi(127, ChangeSource::midiCC); }).join();
    processor.handleUpdateNowIfNeeded();
    EXPECT_EQ(host.changes, (std::vector<std::pair<int, float>>{{1, 1.0f}}));
    processor.removeListener(&host);
}

TEST_F(HostView, theHostsEchoOfAReportDoesNotUndoANewerChange)
{
    const auto midi = [&](int value)
    { std::thread([&] { processor.time->setValueFromMidi(value, ChangeSource::midiCC); }).join(); };
    midi(127);
    processor.handleUpdateNowIfNeeded(); // the host hears 1.0 and will send it back
    midi(0);

    // The echo of 1.0 arrives before 0 is reported: the newer value stays and is reported.
    std::thread([&] { base.setParameter(1, 1.0f); }).join();
    EXPECT_EQ(processor.time->getValue(), 0.0);
    processor.handleUpdateNowIfNeeded();
    EXPECT_EQ(host.changes.back(), std::make_pair(1, 0.0f));

    // Only one echo per report is recognised; later host changes apply whatever their value.
    midi(127);
    processor.handleUpdateNowIfNeeded();
    base.setParameter(1, 0.5f);
    base.setParameter(1, 1.0f);
    EXPECT_EQ(processor.time->getValue(), 2000.0);
    midi(0);
    base.setParameter(1, 1.0f);
    EXPECT_EQ(processor.time->getValue(), 2000.0) << "the report's value was consumed by the first";
}

// A VST3 host makes the instance on its own thread while the plug-in's message thread runs; the
// wrapper starts listening only after the set-up. What the set-up sets is the instance's start, and
// a report of it on the message thread would race the wrapper's registration.
TEST(HostReportsAtCreation, openAtTheEndOfTheSetUp)
{
    struct LinkingAtSetUp : test::HostFacingProcessor
    {
        void setUpFinished() override { on->setValue(0.0, ChangeSource::link); }
    };
    LinkingAtSetUp processor;
    std::thread([&] { processor.setUpPresetManagers(); }).join();
    EXPECT_FALSE(processor.isUpdatePending());

    test::HostListener host;
    processor.addListener(&host);
    processor.handleUpdateNowIfNeeded();
    EXPECT_TRUE(host.changes.empty());
    EXPECT_EQ(processor.on->getValue(), 0.0);

    std::thread([&] { processor.on->setValue(1.0, ChangeSource::link); }).join();
    processor.handleUpdateNowIfNeeded();
    EXPECT_EQ(host.changes, (std::vector<std::pair<int, float>>{{3, 1.0f}}));
    processor.removeListener(&host);
}

namespace
{
/** A product whose own switch serves as the host's bypass and, like any bypass, is left out of presets. */
struct BypassingProcessor : test::HostFacingProcessor
{
    BypassingProcessor()
    {
        on->saved = false;
        setUpPresetManagers();
    }
    juce::AudioProcessorParameter* getBypassParameter() const override { return getHostParameter(on); }

    std::unique_ptr<juce::XmlElement> stateXml()
    {
        juce::MemoryBlock block;
        getStateInformation(block);
        return getXmlFromBinary(block.getData(), (int)block.getSize());
    }
    void restore(const juce::XmlElement& xml)
    {
        juce::MemoryBlock block;
        copyXmlToBinary(xml, block);
        setStateInformation(block.getData(), (int)block.getSize());
    }
};
} // namespace

// The wrapper keeps the host's bypass beside the block (VST3's trailer record); the block itself
// holds the five root attributes of the format and no bypass, so an AAX chunk carries none either.
TEST(HostBypassState, staysOutOfTheStateBlockAndItsParameters)
{
    for (const double bypassed : {0.0, 1.0})
    {
        SCOPED_TRACE(bypassed);
        BypassingProcessor processor;
        processor.on->setValue(bypassed, ChangeSource::host);
        const auto saved = processor.stateXml();
        ASSERT_NE(saved, nullptr);
        EXPECT_EQ(test::attributeNamesOf(*saved), test::stateRootAttributes());
        const auto* params = saved->getChildByName("PARAMS");
        ASSERT_NE(params, nullptr);
        EXPECT_FALSE(params->hasAttribute("on"));

        processor.on->setValue(1.0 - bypassed, ChangeSource::host);
        processor.restore(*saved);
        EXPECT_EQ(processor.on->getValue(), 1.0 - bypassed);

        // A block with a bypass attribute of its own at the root does not switch it either.
        auto withAttribute = *saved;
        withAttribute.setAttribute("hostBypass", bypassed > 0.5 ? "1" : "0");
        processor.restore(withAttribute);
        EXPECT_EQ(processor.on->getValue(), 1.0 - bypassed);
    }
}
