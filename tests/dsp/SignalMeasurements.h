/*
 * Measurement helpers for the DSP tests: a sine generator, a Hann-windowed amplitude reading at
 * one frequency, an impulse-response recorder, a direct transform of that response at one
 * frequency, and gain-to-decibel conversion. impulseResponse feeds magnitudeAt, and toDecibels
 * turns its result into dB.
 */
#pragma once

#include <cmath>
#include <complex>
#include <functional>
#include <vector>

namespace quorin::test
{
constexpr double twoPi = 6.283185307179586;

inline std::vector<float> makeSine(double hz, double sampleRate, int count, double amplitude = 1.0)
{
    std::vector<float> s((size_t)count);
    for (int i = 0; i < count; ++i)
        s[(size_t)i] = (float)(amplitude * std::sin(twoPi * hz * i / sampleRate));
    return s;
}

/** Amplitude of the component at hz, through a Hann window (a sine of amplitude A reads A). */
inline double amplitudeAt(const float* signal, int count, double hz, double sampleRate)
{
    std::complex<double> sum;
    double windowSum = 0.0;
    for (int i = 0; i < count; ++i)
    {
        // The Hann weight is 0 at i = 0 and i = count - 1 and 1 at the middle.
        const double w = 0.5 - 0.5 * std::cos(twoPi * i / (count - 1));
        sum += w * (double)signal[i] * std::polar(1.0, -twoPi * hz * i / sampleRate);
        windowSum += w;
    }
    // A real sine puts only half its amplitude on the +hz component, so A/2 times the window sum
    // is doubled back to A.
    return 2.0 * std::abs(sum) / windowSum;
}

inline std::vector<float> impulseResponse(const std::function<float(float)>& process, int length = 1 << 15)
{
    std::vector<float> response((size_t)length);
    for (int i = 0; i < length; ++i)
        response[(size_t)i] = process(i == 0 ? 1.0f : 0.0f);
    return response;
}

/** Magnitude of a frequency response at hz, from an impulse response. */
inline double magnitudeAt(const std::vector<float>& response, double hz, double sampleRate)
{
    std::complex<double> sum;
    for (size_t i = 0; i < response.size(); ++i)
        sum += (double)response[i] * std::polar(1.0, -twoPi * hz * (double)i / sampleRate);
    return std::abs(sum);
}

inline double toDecibels(double gain)
{
    // Gain 1 gives 0 dB and 0.5 about -6.02 dB; gain 0 gives negative infinity.
    return 20.0 * std::log10(gain);
}
} // namespace quorin::test
