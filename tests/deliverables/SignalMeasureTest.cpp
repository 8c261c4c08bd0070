/*
 * Checks SignalMeasure's threshold search, peak picking, levels and single-frequency magnitudes on
 * generated signals. It also checks that WavFile writes and reads back 16-, 24- and 32-bit files
 * and refuses a missing file.
 */
#include "hosts/vst3/SignalMeasure.h"
#include "hosts/vst3/TestSignal.h"
#include "hosts/vst3/WavFile.h"

#include <gtest/gtest.h>

using namespace quorin::host;

TEST(SignalMeasure, FindsEchoesAndTheirLevels)
{
    // A decaying echo train: 1 at 100, 0.5 at 1100, 0.25 at 2100, with a smaller neighbour beside each.
    auto echoes = TestSignal::silence(1, 4000);
    for (int k = 0; k < 3; ++k)
    {
        echoes.setSample(0, 100 + 1000 * k, std::pow(0.5f, (float)k));
        echoes.setSample(0, 101 + 1000 * k, -0.1f * std::pow(0.5f, (float)k));
    }
    EXPECT_EQ(SignalMeasure::firstAbove(echoes, 0, 0.2f), 100);
    EXPECT_EQ(SignalMeasure::firstAbove(echoes, 0, 0.2f, 101), 1100);
    EXPECT_EQ(SignalMeasure::firstAbove(echoes, 0, 2.0f), -1);
    // The negative neighbours one sample after each echo are not counted as peaks.
    EXPECT_EQ(SignalMeasure::peaks(echoes, 0, 0.05f, 50), (std::vector<int>{100, 1100, 2100}));
    EXPECT_FLOAT_EQ(SignalMeasure::peak(echoes, 0, 1000, 500), 0.5f);
    // From sample 2000 onward the peak is 0.25, and 20·log10(0.25) ≈ -12.04 dB.
    EXPECT_NEAR(SignalMeasure::toDecibels(SignalMeasure::peak(echoes, 0, 2000)), -12.04f, 0.01f);
    EXPECT_EQ(SignalMeasure::peak(echoes, 3), 0.0f) << "a missing channel measures as silence";

    const auto sine = TestSignal::sine(2, 48000, 48000.0, 1000.0, 0.5f);
    EXPECT_NEAR(SignalMeasure::rms(sine, 1), 0.5f / std::sqrt(2.0f), 1.0e-4f);
    // The magnitude is not normalised: amplitude × samples / 2 = 0.5 × 48000 / 2 = 12000.
    EXPECT_NEAR(SignalMeasure::magnitudeAt(sine, 0, 1000.0, 48000.0), 0.5 * 48000 / 2, 1.0);
    EXPECT_NEAR(SignalMeasure::magnitudeAt(sine, 0, 3000.0, 48000.0), 0.0, 1.0);
    const auto impulse = TestSignal::impulse(1, 64, 10, 0.25f);
    for (double hz : {50.0, 1000.0, 15000.0})
        EXPECT_NEAR(SignalMeasure::magnitudeAt(impulse, 0, hz, 48000.0), 0.25, 1.0e-9) << hz;
}

TEST(WavFile, WritesAndReadsBackEachFormat)
{
    auto signal = TestSignal::noise(2, 1000, 0.9f);
    signal.setSample(0, 0, 1.5f); // above full scale: only floating point keeps it
    const auto file = juce::File::createTempFile(".wav");
    for (int bits : {16, 24, 32})
    {
        SCOPED_TRACE(bits);
        ASSERT_EQ(WavFile::write(file, signal, 44100.0, bits), "");
        juce::AudioBuffer<float> read;
        double sampleRate = 0.0;
        ASSERT_EQ(WavFile::read(file, read, sampleRate), "");
        EXPECT_EQ(sampleRate, 44100.0);
        ASSERT_EQ(read.getNumChannels(), 2);
        ASSERT_EQ(read.getNumSamples(), 1000);
        // The 16- and 24-bit files clip the 1.5 to full scale, while 32-bit keeps it.
        EXPECT_NEAR(read.getSample(0, 0), bits == 32 ? 1.5f : 1.0f, 1.0e-4f);
        for (int i = 1; i < 1000; ++i)
            ASSERT_NEAR(read.getSample(1, i), signal.getSample(1, i), bits == 16 ? 1.0e-4f : 1.0e-6f);
    }
    file.deleteFile();
    juce::AudioBuffer<float> read;
    double sampleRate = 0.0;
    EXPECT_NE(WavFile::read(file, read, sampleRate), "");
}
