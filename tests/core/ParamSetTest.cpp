/*
 * Tests how a ParamSet writes its parameters to XML and reads them back, and how
 * PresetStateManager formats values and hands sections to subclasses. A fixture builds six
 * parameters that join one set: two meta, one unsaved and one integer. It writes the set under a
 * root element as single-line text. The cases check the written text, round trips, read order and
 * missing values, frozen and unsaved parameters, state-change reports to a StateCounter,
 * default-value reads, lookup and the order in which the set deletes its parameters.
 */
#include "framework/core/ParamSet.h"
#include "framework/core/ParamBool.h"
#include "framework/core/ParamFloat.h"
#include "framework/core/ParamInt.h"

#include "tests/support/StateCounter.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace quorin;

namespace
{
/** Logs the order in which parameters change. */
struct OrderLog : Param::Listener
{
    // Records ids only for load changes. The call-back each registration makes at once also comes
    // as a load, which is why the test clears the log after registering.
    void paramValueChanged(Param* p, double, double, int source) override
    {
        if (source == ChangeSource::load)
            order.add(p->id);
    }
    juce::StringArray order;
};

/** A small product-like set: a meta link between ordinary values, an unsaved one and a choice. */
struct ParamSetFixture
{
    ParamSetFixture()
    {
        // Each parameter is given the set's address and is not deleted here;
        // DeletesItsParametersLastFirst shows the set deleting the parameters that joined it.
        gain = new ParamFloat("gain", "Gain", &set, 0.0, -12.0, 12.0, 0.1, "dB");
        link = new ParamBool("link", "Link", &set, 0.0, {});
        link->meta = true;
        time = new ParamFloat("time", "Time", &set, 0.33, 0.001, 2.0, 0.001, "sec");
        right = new ParamFloat("right", "Right", &set, 50.0, 10.0, 100.0, 0.1, "%");
        right->meta = true;
        bypass = new ParamBool("bypass", "Bypass", &set, 0.0, {});
        bypass->saved = false;
        choice = new ParamInt("choice", "Choice", &set, 1.0, 0.0, 3.0, {});
    }

    juce::String write()
    {
        juce::XmlElement root("sorvel");
        set.writeToParent(root);
        return root.toString(juce::XmlElement::TextFormat().singleLine().withoutHeader());
    }

    ParamSet set{"PARAMS"};
    Param *gain, *link, *time, *right, *bypass, *choice;
};

std::unique_ptr<juce::XmlElement> parse(const char* text)
{
    return juce::parseXML(juce::String(text));
}
} // namespace

TEST(ParamSet, WritesSavedParametersUnderAnUpperCaseTag)
{
    ParamSetFixture f;
    f.gain->setValue(3.0, ChangeSource::widget);
    f.time->setValue(0.1, ChangeSource::widget);
    f.bypass->setValue(1.0, ChangeSource::widget);
    // bypass is left out because it is unsaved, although it was changed to 1.
    EXPECT_EQ(
        f.write(),
        "<sorvel><PARAMS gain=\"3.0\" link=\"0.0\" time=\"0.1\" right=\"50.0\" choice=\"1.0\"/></sorvel>");

    ParamSet lower("params");
    EXPECT_EQ(lower.getTag(), "PARAMS");
}

TEST(ParamSet, WritesValuesAsTheShortestTextOfTheirSingleFloat)
{
    struct Case
    {
        double value;
        const char* text;
    };
    // Each value is written as the shortest decimal that reads back to the same float, so 0.33
    // stays 0.33 rather than the longer expansion of its float. Very large or very small
    // magnitudes use an e exponent.
    for (const auto& c : std::vector<Case>{{0.5, "0.5"},
                                           {3.0, "3.0"},
                                           {0.1, "0.1"},
                                           {-91.0, "-91.0"},
                                           {0.33, "0.33"},
                                           {2.6667, "2.6667"},
                                           {20000.0, "20000.0"},
                                           {0.001, "0.001"},
                                           {0.0, "0.0"},
                                           {1.0e7, "1.0e7"},
                                           {-2.5e7, "-2.5e7"},
                                           {1.5e-6, "1.5e-6"},
                                           {0.0001, "0.0001"}})
        EXPECT_EQ(PresetStateManager::formatValue(c.value), c.text) << c.value;

    // Where a float is a short decimal exactly, the text is JUCE's own.
    for (double v : {0.5, 3.0, -91.0, 20000.0, 0.25, 1.0e7, 0.0, -0.125})
        EXPECT_EQ(PresetStateManager::formatValue(v), juce::var(v).toString()) << v;
}

TEST(ParamSet, EveryFloatTextReadsBackToTheSameFloat)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> mantissa(-1.0f, 1.0f);
    std::uniform_int_distribution<int> exponent(-30, 30);
    for (int i = 0; i < 20000; ++i)
    {
        // Random floats of either sign with magnitudes up to about 2^30; each text must parse back
        // to the identical float, not merely a close one.
        const float v = std::ldexp(mantissa(rng), exponent(rng));
        const auto text = PresetStateManager::formatValue(v);
        ASSERT_EQ((float)text.getDoubleValue(), v) << text;
    }
}

TEST(ParamSet, SaveRestoreSaveGivesIdenticalText)
{
    ParamSetFixture f;
    f.gain->setValue(-3.3, ChangeSource::widget);
    f.time->setValue(0.123456789, ChangeSource::widget);
    f.right->setValue(66.6, ChangeSource::widget);
    const auto first = f.write();

    ParamSetFixture g;
    // Reading the text into a second fixture and writing it again must reproduce the text exactly.
    ASSERT_TRUE(g.set.readFromParent(*juce::parseXML(first)));
    EXPECT_EQ(g.write(), first);
    // After a read the value is held at single precision: 0.123456789 comes back as the nearest
    // float.
    EXPECT_EQ(g.time->getValue(), (double)0.123456789f);
}

TEST(ParamSet, ReadsTheSectionWhateverItsLetterCase)
{
    for (const char* text :
         {"<s><PARAMS gain=\"2.0\"/></s>", "<s><params gain=\"2.0\"/></s>", "<s><Params gain=\"2.0\"/></s>"})
    {
        ParamSetFixture f;
        test::StateCounter counter;
        auto registration = f.set.addListener(&counter);
        const auto xml = parse(text);
        // Both calls match the section's tag ignoring case, and a read that applies reports at
        // least one state change.
        EXPECT_TRUE(f.set.canReadFrom(*xml)) << text;
        EXPECT_TRUE(f.set.readFromParent(*xml)) << text;
        EXPECT_EQ(f.gain->getValue(), 2.0) << text;
        EXPECT_GT(counter.count, 0);
    }

    ParamSetFixture f;
    test::StateCounter counter;
    auto registration = f.set.addListener(&counter);
    // A section with another tag is not read and reports nothing.
    const auto other = parse("<s><MIDIMAPPING gain=\"2.0\"/></s>");
    EXPECT_FALSE(f.set.canReadFrom(*other));
    EXPECT_FALSE(f.set.readFromParent(*other));
    EXPECT_EQ(counter.count, 0);
}

TEST(ParamSet, ReadsMetaParametersFirstAndFillsMissingValues)
{
    ParamSetFixture f;
    OrderLog log;
    std::vector<ListenerRegistration> registrations;
    for (auto [p, v] : std::vector<std::pair<Param*, double>>{
             {f.gain, 5.0}, {f.link, 0.0}, {f.time, 1.5}, {f.right, 80.0}, {f.choice, 3.0}})
    {
        p->setValue(v, ChangeSource::widget);
        registrations.push_back(p->addListener(&log));
    }
    log.order.clear();

    // Meta parameters (link, right) are applied first, then the others in set order; the unknown
    // attribute is ignored.
    f.set.readFromParent(*parse("<s><PARAMS gain=\"1.5\" link=\"1.0\" unknown=\"4.0\"/></s>"));
    EXPECT_EQ(log.order, juce::StringArray({"link", "right", "gain", "time", "choice"}));
    EXPECT_EQ(f.gain->getValue(), 1.5);
    EXPECT_EQ(f.link->getValue(), 1.0);
    EXPECT_EQ(f.right->getValue(), 10.0);         // missing meta value: the lower end
    EXPECT_EQ(f.time->getValue(), (double)0.33f); // missing value: the default
    // choice is missing as well, so it returns to its default of 1 even though it had been set to
    // 3.
    EXPECT_EQ(f.choice->getValue(), 1.0);
}

TEST(ParamSet, FrozenAndUnsavedParametersKeepTheirValues)
{
    ParamSetFixture f;
    f.gain->setValue(4.0, ChangeSource::widget);
    // A frozen parameter ignores the loaded -4 and keeps both its value and its default.
    f.gain->setFrozen(true);
    f.bypass->setValue(1.0, ChangeSource::widget);

    f.set.readFromParent(*parse("<s><PARAMS gain=\"-4.0\" bypass=\"0.0\" time=\"1.0\"/></s>"));
    EXPECT_EQ(f.gain->getValue(), 4.0);
    EXPECT_EQ(f.gain->defaultValue, 0.0);
    // bypass is unsaved, so the loaded 0 is not applied.
    EXPECT_EQ(f.bypass->getValue(), 1.0);
    EXPECT_EQ(f.time->getValue(), 1.0);
}

TEST(ParamSet, ReadingAnUnchangedSectionStillReportsOnce)
{
    ParamSetFixture f;
    const auto xml = juce::parseXML(f.write());
    test::StateCounter counter;
    auto registration = f.set.addListener(&counter);
    // Every value in the XML equals the current one, yet the read still reports one state change.
    f.set.readFromParent(*xml);
    EXPECT_EQ(counter.count, 1);
}

TEST(ParamSet, EveryAppliedChangeReportsAStateChange)
{
    ParamSetFixture f;
    test::StateCounter counter;
    auto registration = f.set.addListener(&counter);
    f.gain->setValue(1.0, ChangeSource::host);
    f.gain->setValue(1.0, ChangeSource::host); // not applied
    f.choice->setValue(2.0, ChangeSource::midiCC);
    // One report per applied change: the repeated 1.0 counts nothing and the MIDI change to choice
    // counts one.
    EXPECT_EQ(counter.count, 2);
}

TEST(ParamSet, ReadsDefaultValuesAtSinglePrecision)
{
    ParamSetFixture f;
    f.bypass->defaultValue = 1.0;
    // Only defaults change, rounded to float; bypass is unsaved and keeps its default of 1 despite
    // the 0, and time, absent from the section, keeps 0.33 held as a float.
    f.set.readDefaultValues(*parse("<PARAMS gain=\"0.3\" bypass=\"0.0\"/>"));
    EXPECT_EQ(f.gain->defaultValue, (double)0.3f);
    EXPECT_EQ(f.gain->getValue(), 0.0);
    EXPECT_EQ(f.time->defaultValue, (double)0.33f);
    EXPECT_EQ(f.bypass->defaultValue, 1.0);
}

TEST(ParamSet, DefaultValuesStayWithinTheRangeAndIgnoreNonNumbers)
{
    struct Case
    {
        const char* text;
        double gain; // gain runs from -12 to 12; its default before the read is 0
    };
    for (const auto& c :
         {Case{"20", 12.0}, Case{"-1e9", -12.0}, Case{"1e39", 12.0}, Case{"3.3", (double)3.3f},
          Case{"nan", 0.0}, Case{"inf", 0.0}, Case{"-inf", 0.0}, Case{"1e400", 0.0}})
    {
        SCOPED_TRACE(c.text);
        ParamSetFixture f;
        juce::XmlElement section("PARAMS");
        section.setAttribute("gain", c.text);
        f.set.readDefaultValues(section);
        EXPECT_EQ(f.gain->defaultValue, c.gain);
        // Whatever was read, the default must map into 0..1.
        const double normalised = f.gain->convertTo0to1(f.gain->defaultValue);
        EXPECT_TRUE(normalised >= 0.0 && normalised <= 1.0) << normalised;
    }
}

TEST(ParamSet, FindsParametersByExactIdentifier)
{
    ParamSetFixture f;
    EXPECT_EQ(f.set.getParam("time"), f.time);
    // Parameter lookup is case-sensitive, unlike the section tag.
    EXPECT_EQ(f.set.getParam("Time"), nullptr);
    // Indices follow creation order: gain 0, link 1, time 2, right 3.
    EXPECT_EQ(f.set.indexOf(f.right), 3);
    EXPECT_EQ(f.set.size(), 6);
}

TEST(ParamSet, DeletesItsParametersLastFirst)
{
    struct Logged : ParamFloat
    {
        Logged(const char* id, ParamSet& set, juce::StringArray& logToUse)
            : ParamFloat(id, id, &set, 0.0, 0.0, 1.0, 0.1, {}), log(logToUse)
        {
        }
        ~Logged() override { log.add(id); }
        juce::StringArray& log;
    };

    juce::StringArray log;
    {
        ParamSet set("PARAMS");
        // Each Logged joins the set in its constructor; leaving the scope deletes them, logging c,
        // b, a.
        new Logged("a", set, log);
        new Logged("b", set, log);
        new Logged("c", set, log);
    }
    EXPECT_EQ(log, juce::StringArray({"c", "b", "a"}));
}

TEST(PresetStateManager, AddsTheTypeAndAppliesTheTransformerToACopy)
{
    ParamSetFixture f;
    // The transformer sets gain to 6 in what is read, but the parsed XML still says 1.0, so it was
    // applied to a copy.
    f.set.xmlTransformer = [](juce::XmlElement& e) { e.setAttribute("gain", "6.0"); };
    const auto xml = parse("<s><PARAMS gain=\"1.0\"/></s>");
    f.set.readFromParent(*xml);
    EXPECT_EQ(f.gain->getValue(), 6.0);
    EXPECT_EQ(xml->getChildElement(0)->getStringAttribute("gain"), "1.0");

    struct Typed : PresetStateManager
    {
        // Tag and type are written upper case, and the set's own type CURVE replaces the "mine"
        // that writeStateToXml sets.
        Typed() : PresetStateManager("extra", "curve") {}
        void writeStateToXml(juce::XmlElement& e) override { e.setAttribute("type", "mine"); }
        void readStateFromXml(juce::XmlElement& e) override { read = e.getTagName(); }
        juce::String read;
    } typed;
    juce::XmlElement root("s");
    typed.writeToParent(root);
    EXPECT_EQ(root.toString(juce::XmlElement::TextFormat().singleLine().withoutHeader()),
              "<s><EXTRA type=\"CURVE\"/></s>");

    // A parent of the same type is read from its first child.
    EXPECT_TRUE(typed.readFromParent(*parse("<p type=\"CURVE\"><POINTS/></p>")));
    EXPECT_EQ(typed.read, "POINTS");
    // The type match is case-sensitive, so a lower-case type is not read.
    EXPECT_FALSE(typed.readFromParent(*parse("<p type=\"curve\"><POINTS/></p>")));
}
