/*
 * Tests how the framework treats a product whose parameters are JUCE parameters in the value-tree
 * state rather than its own. The tests cover the processor params set writing and reading that
 * state and ParamRandomiser changing those parameters. JuceParamsProcessor registers a float
 * cutoff from 20 to 20000, a meta bool link and a float mix from 0 to 100, in that order.
 * HostOrderLog listens on the AudioProcessor and keeps parameter IDs in the order host
 * notifications arrive. That order lets the tests check that the meta parameter is handled before
 * the others.
 */
#include "framework/core/ParamRandomiser.h"
#include "tests/support/StubProcessor.h"

#include "tests/support/StateCounter.h"

#include <gtest/gtest.h>

using namespace quorin;

namespace
{
/** A product whose parameters are JUCE parameters held by the value-tree state. */
struct JuceParamsProcessor : test::StubProcessor
{
    JuceParamsProcessor()
    {
        add(std::make_unique<juce::AudioParameterFloat>(juce::ParameterID("cutoff", 1), "Cutoff",
                                                        juce::NormalisableRange<float>(20.0f, 20000.0f),
                                                        1000.0f));
        // withMeta(true) marks link as meta; the tests expect it to be read and randomised ahead
        // of cutoff and mix.
        add(std::make_unique<juce::AudioParameterBool>(juce::ParameterID("link", 1), "Link", false,
                                                       juce::AudioParameterBoolAttributes().withMeta(true)));
        add(std::make_unique<juce::AudioParameterFloat>(juce::ParameterID("mix", 1), "Mix",
                                                        juce::NormalisableRange<float>(0.0f, 100.0f), 50.0f));
    }

    void add(std::unique_ptr<juce::RangedAudioParameter> parameter)
    {
        getValueTreeState().createAndAddParameter(std::move(parameter));
    }

    // getRawParameterValue gives the value in the parameter's own units, so checks compare against
    // numbers such as 440 Hz rather than normalised values.
    float valueOf(const char* id) { return getValueTreeState().getRawParameterValue(id)->load(); }
};

/** Records the identifiers of the JUCE parameters in the order the host hears of their changes. */
struct HostOrderLog : juce::AudioProcessorListener
{
    explicit HostOrderLog(juce::AudioProcessor& processorToUse) : processor(processorToUse)
    {
        processor.addListener(this);
    }
    ~HostOrderLog() override { processor.removeListener(this); }

    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float) override
    {
        // index is a position in the processor's parameter list; a parameter without an ID is not
        // logged.
        if (auto* withId =
                dynamic_cast<juce::AudioProcessorParameterWithID*>(processor.getParameters()[index]))
            order.add(withId->paramID);
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}

    juce::AudioProcessor& processor;
    juce::StringArray order;
};
} // namespace

TEST(ProcessorParamsSet, WritesAndReadsJuceParametersInTheirOwnUnits)
{
    JuceParamsProcessor processor;
    auto& set = *processor.getProcessorParamsSet();
    juce::XmlElement root("sorvel");
    set.writeToParent(root);
    // Values are written in their own units: cutoff as 1000.0, not its normalised position, and
    // the bool as 0.0.
    EXPECT_EQ(root.toString(juce::XmlElement::TextFormat().singleLine().withoutHeader()),
              "<sorvel><PARAMS cutoff=\"1000.0\" link=\"0.0\" mix=\"50.0\"/></sorvel>");

    test::StateCounter counter;
    auto registration = set.addListener(&counter);
    // This section is named in lower case under a different root, and the read still finds it; mix
    // is absent here.
    set.readFromParent(*juce::parseXML("<s><params cutoff=\"440.0\" link=\"1.0\"/></s>"));
    EXPECT_FLOAT_EQ(processor.valueOf("cutoff"), 440.0f);
    EXPECT_FLOAT_EQ(processor.valueOf("link"), 1.0f);
    EXPECT_FLOAT_EQ(processor.valueOf("mix"), 50.0f);
    EXPECT_GE(counter.count, 3); // each change reported, then the section read
    registration.reset();

    // With no own parameters the host sees the JUCE ones.
    EXPECT_EQ(processor.getNumParams(), 3);
    // Index 2 is mix because the JUCE parameters keep the order in which the constructor added
    // them.
    EXPECT_EQ(processor.getParameterIdAt(2), "mix");
    EXPECT_EQ(processor.getJuceParameter("cutoff"), processor.getParameters()[0]);
}

TEST(ProcessorParamsSet, ReadsMetaFirstFillsMissingValuesAndSkipsFrozenOnesAndNonNumbers)
{
    struct Case
    {
        const char* mix; // null: the attribute is missing
        float expected;  // mix runs from 0 to 100, default 50; it is 80 before the read
    };
    // A missing attribute gives mix its default of 50; out-of-range and infinite values end at 0
    // or 100; "abc" lands on 0 and "nan" leaves the earlier 80 in place.
    for (const auto& c : {Case{nullptr, 50.0f}, Case{"30.0", 30.0f}, Case{"120", 100.0f}, Case{"-20", 0.0f},
                          Case{"inf", 100.0f}, Case{"abc", 0.0f}, Case{"nan", 80.0f}})
    {
        SCOPED_TRACE(c.mix != nullptr ? c.mix : "missing");
        JuceParamsProcessor processor;
        processor.setUpPresetManagers();
        // The value is normalised: 0.8 of the 0 to 100 range puts mix at 80 before the read.
        processor.getParameters()[2]->setValueNotifyingHost(0.8f);
        // Frozen, cutoff ignores the section's 5000 and keeps its default of 1000.
        processor.getFrozenStateManager()->setFrozen("cutoff", true);

        juce::XmlElement section("PARAMS");
        section.setAttribute("cutoff", "5000.0");
        section.setAttribute("link", "1.0");
        if (c.mix != nullptr)
            section.setAttribute("mix", c.mix);

        // The log starts after the setup, so the earlier notification for mix is not recorded;
        // link comes first although it is second in the list.
        HostOrderLog log(processor);
        processor.getProcessorParamsSet()->readStateFromXml(section);
        EXPECT_FLOAT_EQ(processor.valueOf("mix"), c.expected);
        EXPECT_FLOAT_EQ(processor.valueOf("cutoff"), 1000.0f);
        EXPECT_EQ(log.order[0], "link");
    }
}

TEST(ParamRandomiser, LeavesAProcessorWithoutJuceParametersAlone)
{
    test::StubProcessor processor;
    // With seed 1 and no JUCE parameters, randomiseAll has nothing to change.
    ParamRandomiser randomiser(processor, 1);
    randomiser.randomiseAll();
    EXPECT_TRUE(processor.getParameters().isEmpty());
}

TEST(ParamRandomiser, KeepsExcludedParametersAndHonoursRanges)
{
    JuceParamsProcessor processor;
    auto* cutoff = processor.getParameters()[0];
    auto* mix = processor.getParameters()[2];
    ParamRandomiser randomiser(processor, 42);
    randomiser.excludedIds.add("link");
    // Ranges are in normalised units, the same units getValue reports.
    randomiser.ranges["mix"] = juce::NormalisableRange<float>(0.25f, 0.75f);

    bool cutoffMoved = false;
    for (int i = 0; i < 200; ++i)
    {
        randomiser.randomiseAll();
        // link is excluded and keeps its normalised default of 0.
        EXPECT_EQ(processor.getParameters()[1]->getValue(), 0.0f);
        EXPECT_GE(mix->getValue(), 0.25f);
        EXPECT_LE(mix->getValue(), 0.75f);
        EXPECT_GE(cutoff->getValue(), 0.0f);
        EXPECT_LE(cutoff->getValue(), 1.0f);
        // Over 200 runs cutoff must leave its default at least once, so a randomiser that never
        // moves it fails.
        cutoffMoved = cutoffMoved || cutoff->getValue() != cutoff->getDefaultValue();
    }
    EXPECT_TRUE(cutoffMoved);
    // A parameter without its own range reports the full normalised range from 0 to 1.
    EXPECT_EQ(randomiser.getRange("cutoff").start, 0.0f);
    EXPECT_EQ(randomiser.getRange("cutoff").end, 1.0f);

    // Meta parameters are changed first.
    randomiser.excludedIds.clear();
    HostOrderLog log(processor);
    randomiser.randomiseAll();
    // The log sees only this last run, and the expected list also fixes the non-meta parameters in
    // the processor's order.
    EXPECT_EQ(log.order, juce::StringArray({"link", "cutoff", "mix"}));
}
