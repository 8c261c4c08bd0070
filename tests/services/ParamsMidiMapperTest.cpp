/*
 * Tests ParamsMidiMapper against a StateTestProcessor: mapping controllers to parameters, turning
 * control values into parameter values, writing and reading the mapping as XML, and remapping
 * while another thread sends values. The fixture registers two listeners, a log of "id controller"
 * pairs and a counter, and keeps the registrations as members. Members are built in declaration
 * order, so the processor and mapper exist before the listeners register.
 */
#include "tests/support/HandOvers.h"
#include "tests/support/StateCounter.h"
#include "tests/support/StateTestProcessor.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <thread>

using namespace quorin;

namespace
{
struct MapperMappingLog : ParamsMidiMapper::Listener
{
    void midiMappingChanged(ParamsMidiMapper*, const juce::String& id, int controller) override
    {
        log.add(id + " " + juce::String(controller));
    }
    juce::StringArray log;
};

struct MapperFixture : ::testing::Test
{

    // The mapper writes its section into a scratch parent, and the first child is returned as one
    // line without an XML header. An empty mapping still writes an empty section.
    juce::String written()
    {
        juce::XmlElement parent("sorvel");
        mapper.writeToParent(parent);
        return parent.getFirstChildElement()->toString(
            juce::XmlElement::TextFormat().singleLine().withoutHeader());
    }

    test::StateTestProcessor processor;
    ParamsMidiMapper& mapper = *processor.getMidiMapper();
    MapperMappingLog log;
    test::StateCounter counter;
    ListenerRegistration logRegistration = mapper.addListener(&log);
    ListenerRegistration counterRegistration = mapper.addListener(&counter);
};
} // namespace

// Mapping gain to 20 moves it off 21, so each parameter has one controller while 20 drives both
// gain and mix. Removing gain reports controller -1 once; the second removal is silent, so there
// are 4 log lines and 4 counts.
TEST_F(MapperFixture, AParameterFollowsOneControllerAndAControllerDrivesSeveral)
{
    mapper.mapCcToParam(21, "gain");
    mapper.mapCcToParam(20, "gain");
    mapper.mapCcToParam(20, "mix");
    mapper.mapCcToParam(20, "gain"); // its controller already: nothing happens, nobody is told

    EXPECT_EQ(mapper.getCcForParam("gain"), 20);
    EXPECT_EQ(mapper.getParamsForCc(20), juce::StringArray({"gain", "mix"}));
    EXPECT_TRUE(mapper.getParamsForCc(21).isEmpty());
    EXPECT_EQ(mapper.getCcForParam("mode"), -1);
    EXPECT_EQ(log.log, juce::StringArray({"gain 21", "gain 20", "mix 20"}));
    EXPECT_EQ(counter.count, 3);

    mapper.removeMapping("gain");
    mapper.removeMapping("gain");
    EXPECT_EQ(mapper.getCcForParam("gain"), -1);
    EXPECT_EQ(mapper.getParamsForCc(20), juce::StringArray({"mix"}));
    EXPECT_EQ(log.log[3], "gain -1");
    EXPECT_EQ(log.log.size(), 4);
    EXPECT_EQ(counter.count, 4);
}

// A control value sets value/127 of each mapped parameter's range. For 64, gain is -24 + 36 * 64 /
// 127, about -5.86, and mix is 6400 / 127, about 50.39. Mode is on controller 9, so it never
// moves. Controller 200 has no mapping, so nothing changes.
TEST_F(MapperFixture, AControlValueSetsItsShareOfEveryMappedRange)
{
    mapper.mapCcToParam(20, "gain");
    mapper.mapCcToParam(20, "mix");
    mapper.mapCcToParam(9, "mode");

    struct Case
    {
        int value;
        double gain, mix;
    };
    for (const auto& c :
         {Case{127, 12.0, 100.0}, Case{0, -24.0, 0.0}, Case{64, -24.0 + 36.0 * 64 / 127, 6400.0 / 127}})
    {
        SCOPED_TRACE(c.value);
        mapper.sendCcValue(20, c.value);
        EXPECT_DOUBLE_EQ(processor.gain->getValue(), c.gain);
        EXPECT_DOUBLE_EQ(processor.mix->getValue(), c.mix);
        EXPECT_EQ(processor.lastSource.load(), ChangeSource::midiCC);
    }
    EXPECT_EQ(processor.mode->getValue(), 0.0);
    mapper.sendCcValue(200, 127); // no such controller
    EXPECT_EQ(processor.mode->getValue(), 0.0);
}

// Attributes come out in reverse order of mapping: mode was mapped last, so it is listed first.
TEST_F(MapperFixture, SectionListsMappedParametersLastFirst)
{
    EXPECT_EQ(written(), "<MIDIMAPPING/>");
    mapper.mapCcToParam(7, "gain");
    mapper.mapCcToParam(20, "mode");
    EXPECT_EQ(written(), "<MIDIMAPPING mode=\"20\" gain=\"7\"/>");
}

// Each case starts with gain on 40 and mix on 41. Reading replaces the whole mapping, so mix is
// dropped, mode comes in on 2 and the unknown name is ignored. Gain takes the leading integer: "
// 12abc" gives 12, "+3" gives 3, "abc" gives 0. 300 and -7 are kept as read. "-1" or a missing
// attribute leaves gain unmapped.
TEST_F(MapperFixture, ReadingASectionReplacesTheWholeMapping)
{
    struct Case
    {
        const char* text; // nullptr: no attribute
        int controller;   // -1: no mapping
    };
    const Case cases[] = {{"5", 5},   {" 12abc", 12}, {"+3", 3},    {"abc", 0},
                          {"-1", -1}, {nullptr, -1},  {"300", 300}, {"-7", -7}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text != nullptr ? c.text : "missing");
        mapper.mapCcToParam(40, "gain");
        mapper.mapCcToParam(41, "mix");
        juce::XmlElement parent("sorvel");
        auto* section = parent.createNewChildElement("MIDImapping"); // any letter case
        section->setAttribute("mode", "2");
        section->setAttribute("unknown", "4");
        if (c.text != nullptr)
            section->setAttribute("gain", c.text);

        ASSERT_TRUE(mapper.readFromParent(parent));
        EXPECT_EQ(mapper.getCcForParam("gain"), c.controller);
        EXPECT_EQ(mapper.getCcForParam("mix"), -1);
        EXPECT_EQ(mapper.getCcForParam("mode"), 2);
        EXPECT_EQ(mapper.getCcForParam("unknown"), -1);
    }

    // The audio side follows what was read.
    mapper.sendCcValue(2, 127);
    // Controller 2 now drives mode, so value 127 moves it to 3.0.
    EXPECT_EQ(processor.mode->getValue(), 3.0);

    // A parent without the section leaves the mapping alone.
    juce::XmlElement other("sorvel");
    EXPECT_FALSE(mapper.readFromParent(other));
    EXPECT_EQ(mapper.getCcForParam("mode"), 2);
}

// One thread sends values on controller 20 while the test thread remaps it 2000 times. The last
// loop, i = 1999, is odd and 1999 % 3 is 1, so it maps mix. At i = 1998, gain was mapped and then
// removed, so at the end 20 drives only mix.
TEST_F(MapperFixture, ControlChangesMeetRemappingOnAnotherThreadSafely)
{
    std::atomic<bool> stop{false};
    std::thread audio(
        [&]
        {
            int value = 0;
            while (!stop.load())
                mapper.sendCcValue(20, (value++) % 128);
        });
    for (int i = 0; i < 2000; ++i)
    {
        mapper.mapCcToParam(20, i % 2 == 0 ? "gain" : "mix");
        if (i % 3 == 0)
            mapper.removeMapping("gain");
    }
    stop.store(true);
    audio.join();
    // The result of runHandOversSoFar is asserted before the final check, so a failure there stops
    // the test before the mapping is compared.
    ASSERT_TRUE(test::runHandOversSoFar());
    EXPECT_EQ(mapper.getParamsForCc(20), juce::StringArray({"mix"}));
}
