/*
 * Checks the plug-in's parameters as a host's generic editor sees them through HeadlessHost. It
 * covers the text shown for any value, typed texts read back into values, the steps of choices and
 * switches, and the one bypass the host uses and how it drives the delay. It also covers a session
 * state that keeps the bypass outside the saved parameters, and a command-line tool's listing.
 * Each fixture test loads the bundle anew in SetUp at 48 kHz with 512-sample blocks, so no test
 * sees another's values; the last test runs the tool as a child process instead.
 */
#include "SorvelFreeTimes.h"
#include "hosts/vst3/HeadlessHost.h"
#include "hosts/vst3/SignalMeasure.h"
#include "hosts/vst3/TestSignal.h"

#include <gtest/gtest.h>

#ifdef SORVEL_VST3_BUNDLE

using namespace quorin::host;

namespace
{
// Every load and render here uses this rate, so 10 ms of delay is 480 samples.
constexpr double hostRate = 48000.0;

/** Sorvel as a host's generic editor and automation lanes see it. */
class SorvelHostParameters : public testing::Test
{
protected:
    // An empty string from load means the bundle loaded; a failed assertion here keeps the test
    // body from running.
    void SetUp() override { ASSERT_EQ(host.load(juce::File(SORVEL_VST3_BUNDLE), hostRate, 512), ""); }

    // findParameter gives a negative index for an unknown name; it is still returned, so the case
    // goes on and also fails where it is used.
    int index(const char* name) const
    {
        const auto found = host.findParameter(name);
        EXPECT_GE(found, 0) << name;
        return found;
    }

    HeadlessHost host;
};

TEST_F(SorvelHostParameters, textsForValuesOtherThanTheCurrentOne)
{
    // Each case is a normalised value and the text for it. The 18 note lengths run from step 0 to
    // 17, so 7/17 is step 7, "1/4". Output Gain spans -12 to +12 dB, so 0.75 gives 0.75 * 24 - 12
    // = 6.00.
    const struct
    {
        const char* name;
        float normalised;
        const char* text;
    } cases[] = {
        {"Time Synced Left", 7.0f / 17.0f, "1/4"},
        {"Time Synced Left", 0.0f, "1/16T"},
        {"Filter Synced Time", 0.0f, "2/1d"},
        {"Filter Synced Time", 1.0f, "1/16T"},
        {"Filter Type", 1.0f, "HP+LP"},
        {"Filter Type", 0.0f, "LP"},
        {"Left Input Gain", 0.0f, "-inf"},
        {"Left Input Gain", 1.0f, "0.00"},
        {"Dry/Wet", 0.25f, "25.00"},
        {"Output Gain", 0.75f, "6.00"},
        {"LP Filter Freq", 0.5f, "2000.00"},
        {"Delays Link", 1.0f, "linked"},
        {"Phase Right", 1.0f, "inverted"},
        {"Sync Left", 0.0f, "free"},
        {"Bypass", 1.0f, "1"},
        {"Ducking Ratio", 0.5f, "10.00"},
    };
    // A snapshot of every text, taken before the texts are asked for, to show afterwards that
    // asking set nothing.
    const auto before = host.parameters();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.name) + " at " + juce::String(c.normalised));
        EXPECT_EQ(host.textForValue(index(c.name), c.normalised), c.text);
    }
    // Time Synced Left keeps its loaded value, shown as "1/8d", after texts for 1/4 and 1/16T were
    // asked of it.
    EXPECT_EQ(host.getParameterText(index("Time Synced Left")), "1/8d") << "asking moves nothing";
    for (const auto& p : before)
        EXPECT_EQ(host.getParameterText(p.index), p.text) << p.name;
}

TEST_F(SorvelHostParameters, typedTextsOfEveryKindGiveTheirValues)
{
    // Typed forms accepted: any case, surrounding spaces, a bare step number ("7" is 7/17) and
    // units such as dB, % and ": 1". Values past the range clamp: -40 dB gives 0, 150 % gives 1.
    // For Time Left, (1.0005 - 0.001) / 1.999 = 0.5.
    const struct
    {
        const char* name;
        const char* text;
        float normalised;
    } cases[] = {
        {"Time Synced Left", "1/4", 7.0f / 17.0f},
        {"Time Synced Left", "1/4t", 6.0f / 17.0f},
        {"Time Synced Left", "7", 7.0f / 17.0f},
        {"Filter Synced Time", "1/4T", 11.0f / 17.0f},
        {"Filter Type", "hp+lp", 1.0f},
        {"Sync Right", "free", 0.0f},
        {"Delays Link", "linked", 1.0f},
        {"Phase Left", " inverted ", 1.0f},
        {"Bypass", "1", 1.0f},
        {"Left Input Gain", "-inf", 0.0f},
        {"Left Input Gain", "-inf dB", 0.0f},
        {"Left Input Gain", "-13 dB", 78.0f / 91.0f},
        {"Output Gain", "6", 0.75f},
        {"Output Gain", "+6.00dB", 0.75f},
        {"Output Gain", "-40 dB", 0.0f},
        {"Dry/Wet", "25 %", 0.25f},
        {"Dry/Wet", "150", 1.0f},
        {"Ducking Ratio", "10.00 : 1", 0.5f},
        {"Time Left", "1.0005 sec", 0.5f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.name) + " \"" + c.text + "\"");
        const auto value = host.valueForText(index(c.name), c.text);
        ASSERT_TRUE(value.has_value());
        EXPECT_NEAR(*value, c.normalised, 1.0e-5f);
    }

    const auto dryWet = index("Dry/Wet");
    // Text that cannot be read gives back the current value rather than no value.
    EXPECT_EQ(host.valueForText(dryWet, "loud"), host.getParameter(dryWet))
        << "an unreadable text changes nothing";
}

// Every parameter reads back each text it shows, so a value typed as shown lands where it was.
TEST_F(SorvelHostParameters, everyShownTextReadsBackToTheSameValue)
{
    // Only the texts are compared, so a value may move within the precision its text shows and
    // still pass.
    for (const auto& p : host.parameters())
        for (const float normalised : {0.0f, 0.1f, 0.37f, 0.5f, 0.93f, 1.0f})
        {
            SCOPED_TRACE(p.name + " at " + juce::String(normalised));
            const auto text = host.textForValue(p.index, normalised);
            const auto value = host.valueForText(p.index, text);
            ASSERT_TRUE(value.has_value()) << text;
            EXPECT_EQ(host.textForValue(p.index, *value), text);
        }
}

TEST_F(SorvelHostParameters, aTypedTextReachesTheDelay)
{
    const auto synced = index("Time Synced Right");
    // setParameterText is used both by index and by name.
    ASSERT_TRUE(host.setParameterText(synced, "1/2").has_value());
    ASSERT_TRUE(host.setParameterText("Left Input Gain", "-inf").has_value());
    // One silent block carries the typed values through processing before they are read back.
    host.render(TestSignal::silence(2, 512));
    EXPECT_EQ(host.getParameterText(synced), "1/2");
    EXPECT_EQ(host.getParameterText(index("Left Input Gain")), "-inf");
}

TEST_F(SorvelHostParameters, choicesAndSwitchesHaveStepsAndKnobsAreContinuous)
{
    const struct
    {
        const char* name;
        // Each case gives its expected step count; a count of 0 marks a continuous parameter,
        // whose step count is not checked.
        int steps; // 0: continuous
    } cases[] = {
        {"Bypass", 2},      {"Delays Link", 2},       {"Sync Left", 2},           {"Filter Sync", 2},
        {"Filter Type", 4}, {"Time Synced Left", 18}, {"Filter Synced Time", 18}, {"Tap Left", 2},
        {"Dry/Wet", 0},     {"Time Left", 0},         {"LP Filter Freq", 0},      {"Ducking Ratio", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto p = host.parameter(index(c.name));
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(p->discrete, c.steps > 0);
        if (c.steps > 0)
        {
            EXPECT_EQ(p->numSteps, c.steps);
        }
    }
    // Counted over all 52 parameters, not only the cases above.
    int discrete = 0;
    for (const auto& p : host.parameters())
        discrete += p.discrete ? 1 : 0;
    EXPECT_EQ(discrete, 21) << "the 14 switches and 7 choices";
}

TEST_F(SorvelHostParameters, oneBypassServesAsTheHostsAndIdsStayTheIndexes)
{
    const auto list = host.parameters();
    ASSERT_EQ(list.size(), 52u);
    int bypasses = 0;
    for (const auto& p : list)
    {
        // Each parameter's id is its index written as a string.
        EXPECT_EQ(p.id, juce::String(p.index)) << p.name;
        // A parameter counts as a bypass if its name contains "bypass" in any case or the host
        // flags it as bypass; exactly one may.
        bypasses += p.name.containsIgnoreCase("bypass") || p.bypass ? 1 : 0;
    }
    EXPECT_EQ(bypasses, 1);
    EXPECT_EQ(list[2].name, "Bypass");
    EXPECT_TRUE(list[2].bypass);
    EXPECT_TRUE(list[2].automatable);
    // parameters(true) adds 130 controllers for each of the 16 MIDI channels that the wrapper
    // lists after the plug-in's own.
    EXPECT_EQ(host.parameters(true).size(), 52u + 16u * 130u)
        << "and the wrapper's MIDI controllers after them";
}

TEST_F(SorvelHostParameters, theHostsBypassDrivesTheDelaysOwn)
{
    freeBothTimes(host);
    // 10 ms in the 1 ms to 2 s range: (0.01 - 0.001) / 1.999, giving 480 samples at 48 kHz.
    host.setParameter("Time Left", (float)((0.01 - 0.001) / 1.999));
    host.setParameter("Time Right", (float)((0.01 - 0.001) / 1.999));
    host.setParameter("Filter Active", 0.0f);
    const int delay = 480;

    RenderOptions bypassed;
    bypassed.hostBypass = true;
    const auto noise = TestSignal::noise(2, 4000);
    const auto out = host.render(noise, bypassed);
    EXPECT_EQ(host.getParameter(2), 1.0f) << "the host's bypass is the delay's Bypass";
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < noise.getNumSamples(); ++i)
            ASSERT_EQ(out.getSample(ch, i), noise.getSample(ch, i)) << "channel " << ch << " at " << i;

    const int start = 9600; // the ramps settle first
    // The impulse is at sample 9600 in 11600 samples; the check expects channel 0's first sample
    // above 0.05 at 9600 + 480 = 10080.
    const auto echo = host.render(TestSignal::impulse(2, start + 2000, start, 0.5f));
    EXPECT_EQ(host.getParameter(2), 0.0f) << "processing again hands the switch back";
    EXPECT_EQ(SignalMeasure::firstAbove(echo, 0, 0.05f), start + delay);
}
TEST_F(SorvelHostParameters, sessionsKeepTheirStateBlockWithTheBypassOutsideTheParameters)
{
    ASSERT_TRUE(host.setParameterText(index("Time Synced Left"), "1/2").has_value());
    host.setParameter("Bypass", 1.0f);
    host.render(TestSignal::silence(2, 512));
    const auto state = host.getState();

    // The plug-in's own block, without the wrapper's data, is 8 bytes of header followed by UTF-8
    // XML.
    const auto own = HeadlessHost::withoutWrapperData(state);
    ASSERT_GT(own.getSize(), 8u);
    const auto xml = juce::parseXML(
        juce::String::fromUTF8(static_cast<const char*>(own.getData()) + 8, (int)own.getSize() - 8));
    ASSERT_NE(xml, nullptr);
    const auto* params = xml->getChildByName("PARAMS");
    ASSERT_NE(params, nullptr);
    // "1/2" is stored as the step number 10.0, and the bypass has no attribute among the
    // parameters.
    EXPECT_EQ(params->getStringAttribute("timeSyncedLeft"), "10.0");
    EXPECT_FALSE(params->hasAttribute("bypass"));

    HeadlessHost other;
    ASSERT_EQ(other.load(juce::File(SORVEL_VST3_BUNDLE), hostRate, 512), "");
    ASSERT_TRUE(other.setState(state));
    EXPECT_EQ(other.getParameterText(index("Time Synced Left")), "1/2");
    EXPECT_EQ(other.getParameter(2), 1.0f) << "a session restores the host's bypass, outside the parameters";
    // Restoring into a second instance and saving again gives the plug-in's block back byte for
    // byte.
    EXPECT_EQ(HeadlessHost::withoutWrapperData(other.getState()), HeadlessHost::withoutWrapperData(state));
}

TEST(SorvelHostTool, listsStepsAndTheHostsBypassAndSetsValuesByText)
{
    juce::ChildProcess tool;
    // The listing alone: a debug build's JUCE writes its version to the error output first.
    ASSERT_TRUE(tool.start(juce::StringArray{QUORIN_HOST_TOOL, SORVEL_VST3_BUNDLE, "--set-text",
                                             "Time Synced Left=1/4", "--list"},
                           juce::ChildProcess::wantStdOut));
    const auto output = tool.readAllProcessOutput();
    // A bound of 60 s so a stuck tool fails the test instead of hanging it.
    tool.waitForProcessToFinish(60000);
    ASSERT_EQ(tool.getExitCode(), 0u) << output;

    const auto lines = juce::StringArray::fromLines(output);
    // Finds the first output line holding the quoted name, or an empty string if none does, which
    // fails the checks below.
    const auto line = [&](const char* name)
    {
        for (const auto& l : lines)
            if (l.contains(juce::String("\"") + name + "\""))
                return l;
        return juce::String();
    };
    EXPECT_TRUE(line("Bypass").endsWith("steps 2  host bypass")) << line("Bypass");
    EXPECT_TRUE(line("Time Synced Left").contains("\"1/4\"  default")) << line("Time Synced Left");
    EXPECT_TRUE(line("Time Synced Left").endsWith("\"1/16T\" .. \"2/1d\"  steps 18"));
    EXPECT_FALSE(line("Dry/Wet").contains("steps"));
    // The first line sums up the bus layout and the parameter count.
    EXPECT_TRUE(lines[0].endsWith("2 in, 2 out, 52 parameters")) << lines[0];
}
} // namespace

#endif
