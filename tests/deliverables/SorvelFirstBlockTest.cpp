// What a host hears when it starts rendering right after loading the plug-in, with no block of
// warm-up: the settings as they stand from the first sample on, the same as after a warm-up.

#include "SorvelFreeTimes.h"
#include "hosts/vst3/HeadlessHost.h"
#include "hosts/vst3/SignalMeasure.h"
#include "hosts/vst3/TestSignal.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#ifdef SORVEL_VST3_BUNDLE

using namespace quorin::host;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr int delay = 4800;   // 0.1 s
constexpr int warmUp = 24000; // the warmed-up render's silence before its impulse
constexpr int echoWindow = 2400;

struct Setting
{
    const char* name;
    std::vector<std::pair<const char*, float>> values;
};

/** 100 % wet, output gain -6 dB, both sides free at 0.1 s, then the setting's own values. */
void load(HeadlessHost& host, const Setting& setting)
{
    ASSERT_EQ(host.load(juce::File(SORVEL_VST3_BUNDLE), rate, blockSize), "");
    freeBothTimes(host);
    const std::pair<const char*, float> common[] = {
        {"Dry/Wet", 1.0f},
        {"Output Gain", 0.25f},
        {"Time Left", (float)((0.1 - 0.001) / (2.0 - 0.001))},
        {"Time Right", (float)((0.1 - 0.001) / (2.0 - 0.001))},
    };
    for (const auto& [name, value] : common)
        ASSERT_TRUE(host.setParameter(name, value)) << name;
    for (const auto& [name, value] : setting.values)
        ASSERT_TRUE(host.setParameter(name, value)) << name;
}

juce::AudioBuffer<float> renderImpulseAt(HeadlessHost& host, int at)
{
    RenderOptions options;
    options.sampleRate = rate;
    options.blockSize = blockSize;
    return host.render(TestSignal::impulse(2, at + 3 * delay, at, 0.5f), options);
}

double dB(double ratio)
{
    return 20.0 * std::log10(ratio);
}
} // namespace

TEST(SorvelFirstBlock, playsTheSettingsFromTheFirstSampleAsAfterAWarmUp)
{
    const Setting settings[] = {
        {"as loaded (band-pass after the loop)", {}},
        {"low-pass in the loop", {{"Filter Type", 0.0f}, {"Filter In Feedback", 1.0f}}},
        {"filter off", {{"Filter Active", 0.0f}}},
        {"drive", {{"Drive", 0.5f}, {"Filter Active", 0.0f}}},
    };
    for (const auto& setting : settings)
    {
        SCOPED_TRACE(setting.name);
        HeadlessHost cold, warm;
        load(cold, setting);
        load(warm, setting);
        const auto coldOut = renderImpulseAt(cold, 0);
        const auto warmOut = renderImpulseAt(warm, warmUp);

        for (int ch = 0; ch < 2; ++ch)
        {
            SCOPED_TRACE(ch);
            // At 100 % wet nothing of the impulse comes through before its echo.
            EXPECT_EQ(SignalMeasure::peak(coldOut, ch, 0, blockSize), 0.0f);
            EXPECT_EQ(SignalMeasure::peak(coldOut, ch, 0, delay - 1), 0.0f);

            // The first and the second echo, at the levels of the warmed-up render.
            for (int echo = 1; echo <= 2; ++echo)
            {
                const float first = SignalMeasure::rms(coldOut, ch, echo * delay - 10, echoWindow);
                const float settled = SignalMeasure::rms(warmOut, ch, warmUp + echo * delay - 10, echoWindow);
                ASSERT_GT(settled, 1.0e-5f) << "echo " << echo;
                EXPECT_NEAR(dB(first / settled), 0.0, 0.05) << "echo " << echo;
            }
        }
    }
}

#endif
