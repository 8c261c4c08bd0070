/*
 * Builds a small processor with four parameters (a float gain, a skewed float mix, a three-value
 * int mode and a bool invert), all created in one parameter set. Their changes reach the audio
 * only through parameterValueChanged, which turns each new value into a ready-to-use atomic that
 * processAudio reads on every block. createPluginFilter constructs the processor and only then
 * sets up its preset managers.
 */
#include "framework/core/ParamBool.h"
#include "framework/core/ParamFloat.h"
#include "framework/core/ParamInt.h"
#include "framework/processor/PluginProcessor.h"

#include <atomic>
#include <vector>

namespace
{
/** A tiny product on the framework's processor base: a gain with a polarity switch and a channel
    mode, one parameter of each kind, so hosts can exercise the base through JUCE's wrapper. */
class TestPluginProcessor : public quorin::PluginProcessor
{
public:
    TestPluginProcessor()
    {
        gain = new quorin::ParamFloat("gain", "Gain", &paramSet, 0.0, -24.0, 12.0, 0.1, "dB");
        mix = new quorin::ParamFloat("mix", "Mix", &paramSet, 100.0, 0.0, 100.0, 0.1, "%");
        mix->setSkewForCentre(25.0);
        mode = new quorin::ParamInt("mode", "Mode", &paramSet, 0.0, 0.0, 2.0, {});
        mode->setValueText(0, "stereo");
        mode->setValueText(1, "left");
        mode->setValueText(2, "right");
        invert = new quorin::ParamBool("invert", "Invert", &paramSet, 0.0, {});
        invert->meta = true;

        // This object listens to every parameter in the set, and each registration is kept in
        // paramRegistrations for as long as the processor lives.
        for (int i = 0; i < paramSet.size(); ++i)
            paramRegistrations.push_back(paramSet.getParamAt(i)->addListener(this));
    }

    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool hasEditor() const override { return false; }
    quorin::PluginEditor* createPluginEditor() override { return nullptr; }
    int getProductYear() override { return 2024; }

    void parameterValueChanged(quorin::Param* param, double value, double, int) override
    {
        // Converted values are cached as atomics so processAudio does no conversion. For example,
        // -6 dB gives a gain of about 0.501, and -24 dB, the range floor given as minus infinity,
        // gives 0. A mix of 50 is stored as 0.5.
        if (param == gain)
            gainFactor.store(juce::Decibels::decibelsToGain((float)value, -24.0f));
        else if (param == mix)
            mixAmount.store((float)value * 0.01f);
        else if (param == mode)
            channelMode.store(quorin::roundHalfToEven(value));
        else if (param == invert)
            inverted.store(value > 0.5);
    }

    void processAudio(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        const float wet = gainFactor.load() * (inverted.load() ? -1.0f : 1.0f);
        const float amount = mixAmount.load();
        const int muted = channelMode.load(); // 1 keeps the left channel, 2 the right one
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        {
            // Mode 1 silences channel 1 and mode 2 silences channel 0. Mode 0 and any channel past
            // 1 are never silenced.
            const bool silent = (muted == 1 && channel == 1) || (muted == 2 && channel == 0);
            // A linear blend of the dry and wet factors: a mix of 0.5 with wet 0.5 gives 0.75, and
            // a mix of 1 with inversion at 0 dB gives -1.
            const float factor = silent ? 0.0f : (1.0f - amount) + amount * wet;
            buffer.applyGain(channel, 0, buffer.getNumSamples(), factor);
        }
    }

private:
    quorin::Param* gain = nullptr;
    quorin::Param* mix = nullptr;
    quorin::Param* mode = nullptr;
    quorin::Param* invert = nullptr;
    std::atomic<float> gainFactor{1.0f};
    std::atomic<float> mixAmount{1.0f};
    std::atomic<int> channelMode{0};
    std::atomic<bool> inverted{false};
    std::vector<quorin::ListenerRegistration> paramRegistrations;
};
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    auto* processor = new TestPluginProcessor();
    processor->setUpPresetManagers();
    return processor;
}
