/*
 * Runs the built host tool as a child process and checks its exit codes, the WAV file it renders
 * and the state file it saves. It also calls HostCommand::parse directly, checking both the
 * arguments it rejects and the fields it fills in.
 */
#include "hosts/vst3/HostCommand.h"
#include "hosts/vst3/WavFile.h"

#include <gtest/gtest.h>

using namespace quorin::host;

namespace
{
// exitCode stays -1 when the tool cannot be started at all.
struct Run
{
    int exitCode = -1;
    juce::String output;
};

Run runTool(const juce::StringArray& args)
{
    juce::ChildProcess process;
    juce::StringArray command{QUORIN_HOST_TOOL};
    command.addArray(args);
    if (!process.start(command))
        return {};
    Run run;
    // The whole output is read first, which returns once the tool closes its output. The wait of
    // up to 60 s then collects the exit code.
    run.output = process.readAllProcessOutput();
    process.waitForProcessToFinish(60000);
    run.exitCode = (int)process.getExitCode();
    return run;
}
} // namespace

TEST(HostCommand, RendersAnImpulseToAWavFileAndSavesTheState)
{
    const auto folder = juce::File::createTempFile("quorin-host");
    ASSERT_TRUE(folder.createDirectory());
    const auto wav = folder.getChildFile("out.wav");
    const auto state = folder.getChildFile("out.state");

    const auto run = runTool({QUORIN_TEST_PLUGIN_BUNDLE, "--signal", "impulse", "--seconds", "0.5",
                              "--sample-rate", "44100", "--block-size", "100", "--tempo", "90", "--playing",
                              "--render", wav.getFullPathName(), "--save-state", state.getFullPathName()});
    ASSERT_EQ(run.exitCode, 0) << run.output;

    juce::AudioBuffer<float> rendered;
    double sampleRate = 0.0;
    ASSERT_EQ(WavFile::read(wav, rendered, sampleRate), "");
    EXPECT_EQ(sampleRate, 44100.0);
    EXPECT_EQ(rendered.getNumChannels(), 2);
    // 0.5 s at 44100 Hz is 22050 samples, and the file holds exactly that many, with no tail
    // added.
    EXPECT_EQ(rendered.getNumSamples(), 22050);
    EXPECT_GT(state.getSize(), 0);

    // A run with only --load-state still loads and prints the bus layout.
    const auto list = runTool({QUORIN_TEST_PLUGIN_BUNDLE, "--load-state", state.getFullPathName()});
    EXPECT_EQ(list.exitCode, 0) << list.output;
    EXPECT_TRUE(list.output.contains("2 in, 2 out")) << list.output;
    folder.deleteRecursively();
}

TEST(HostCommand, RefusesBadArgumentsAndMissingBundles)
{
    // A missing bundle or an unknown parameter gives exit code 1. A value that does not parse,
    // such as "fast", gives 2.
    EXPECT_EQ(runTool({"/no/such/bundle.vst3"}).exitCode, 1);
    EXPECT_EQ(runTool({QUORIN_TEST_PLUGIN_BUNDLE, "--set", "no such parameter=0.5"}).exitCode, 1);
    EXPECT_EQ(runTool({QUORIN_TEST_PLUGIN_BUNDLE, "--tempo", "fast"}).exitCode, 2);

    // Given the field orders parsed below, "0:17:1:64" names MIDI channel 17 and "0:1:128:0" names
    // controller 128. "Mix:1" lacks a value, "Mix:-1:0.5" has a negative time, and "0:1" gives too
    // few fields for a program change.
    const char* const bad[][2] = {
        {"--tempo", "nan"},
        {"--tempo", "0"},
        {"--block-size", "0"},
        {"--set", "Mix"},
        {"--set", "Mix=1.5"},
        {"--automate", "Mix:1"},
        {"--automate", "Mix:-1:0.5"},
        {"--cc", "0:17:1:64"},
        {"--cc", "0:1:128:0"},
        {"--program", "0:1"},
        {"--signal", "square"},
        {"--signal", "impulse:3"},
        {"--time-signature", "4"},
        {"--bits", "8"},
        {"--volume", "3"},
    };
    for (const auto& args : bad)
    {
        SCOPED_TRACE(juce::String(args[0]) + " " + args[1]);
        HostCommand::Options options;
        EXPECT_NE(HostCommand::parse({"x.vst3", args[0], args[1]}, options), "");
    }
    HostCommand::Options options;
    EXPECT_NE(HostCommand::parse({"--playing"}, options), "") << "a bundle is required";
    EXPECT_NE(HostCommand::parse({"x.vst3", "--render"}, options), "") << "an option without its value";
}

TEST(HostCommand, ParsesEveryKindOfOption)
{
    HostCommand::Options o;
    ASSERT_EQ(HostCommand::parse({"x.vst3",
                                  "--set",
                                  "Time=0.25",
                                  "--set-text",
                                  "Mode=Ping Pong",
                                  "--automate",
                                  "Filter: Cutoff:1.5:0.75",
                                  "--cc",
                                  "0.5:2:7:100",
                                  "--program",
                                  "1:1:3",
                                  "--signal",
                                  "sine:440",
                                  "--time-signature",
                                  "6/8",
                                  "--playing",
                                  "--position",
                                  "2",
                                  "--tail",
                                  "1"},
                                 o),
              "");
    ASSERT_EQ(o.settings.size(), 2u);
    EXPECT_EQ(o.settings[1].parameter, "Mode");
    EXPECT_EQ(o.settings[1].value, "Ping Pong");
    EXPECT_TRUE(o.settings[1].byText);
    ASSERT_EQ(o.automation.size(), 1u);
    // The name keeps its own colon, so time and value are taken from the right-hand end.
    EXPECT_EQ(o.automation[0].parameter, "Filter: Cutoff");
    EXPECT_EQ(o.automation[0].seconds, 1.5);
    EXPECT_EQ(o.automation[0].value, 0.75f);
    // --cc and --program both land in midi, in the order they were given.
    ASSERT_EQ(o.midi.size(), 2u);
    EXPECT_TRUE(o.midi[0].message.isControllerOfType(7));
    EXPECT_EQ(o.midi[0].message.getChannel(), 2);
    EXPECT_EQ(o.midi[1].message.getProgramChangeNumber(), 3);
    EXPECT_EQ(o.signal, "sine");
    EXPECT_EQ(o.frequency, 440.0);
    EXPECT_EQ(o.transport.numerator, 6);
    EXPECT_EQ(o.transport.denominator, 8);
    EXPECT_TRUE(o.transport.playing);
    EXPECT_EQ(o.transport.positionSeconds, 2.0);
}
