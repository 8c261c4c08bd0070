/*
 * A test plug-in that turns what the host delivers into audio that the host's tests can read back.
 * Each block, channel 0 carries the Level parameter, and channel 1 carries a quarter-note ramp
 * built from the playhead. MIDI controller and program events then overwrite channel 1 at their
 * sample positions. The saved state is the Level value alone.
 */
#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
/**
    A plug-in that shows what the host delivers, for the host's own tests. Channel 0 carries the
    "Level" parameter, sample by sample. Channel 1 carries the playhead's quarter-note position
    while playing (-1 while stopped), overwritten where a MIDI event falls: 1000 + controller +
    value / 1000 for a controller, 2000 + program for a program change.
*/
class HostProbeProcessor : public juce::AudioProcessor
{
public:
    HostProbeProcessor()
        : AudioProcessor(BusesProperties()
                             .withInput("Input", juce::AudioChannelSet::stereo())
                             .withOutput("Output", juce::AudioChannelSet::stereo()))
    {
        // Range 0 to 1 with a default of 0.25. After addParameter the processor owns the object,
        // and level only points to it.
        addParameter(level = new juce::AudioParameterFloat("level", "Level", 0.0f, 1.0f, 0.25f));
    }

    const juce::String getName() const override { return "Quorin Host Probe"; }
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}

    // With no playhead or no position, playing stays false and channel 1 is -1 throughout. At 120
    // bpm and 48 kHz each sample adds 2/48000 quarter notes, so sample 24000 reads ppq + 1.
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        double ppq = 0.0, quartersPerSample = 0.0;
        bool playing = false;
        if (auto* head = getPlayHead())
            if (const auto position = head->getPosition())
            {
                playing = position->getIsPlaying();
                ppq = position->getPpqPosition().orFallback(0.0);
                quartersPerSample = position->getBpm().orFallback(0.0) / 60.0 / getSampleRate();
            }
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            buffer.setSample(0, i, level->get());
            buffer.setSample(1, i, playing ? (float)(ppq + i * quartersPerSample) : -1.0f);
        }
        for (const auto event : midi)
        {
            const auto message = event.getMessage();
            // Controller 7 at value 64 writes 1064.064, and program 5 writes 2005. Events are
            // written after the ramp, so when two events share a sample, the later one wins.
            if (message.isController())
                buffer.setSample(1, event.samplePosition,
                                 1000.0f + message.getControllerNumber() +
                                     message.getControllerValue() / 1000.0f);
            else if (message.isProgramChange())
                buffer.setSample(1, event.samplePosition, 2000.0f + message.getProgramChangeNumber());
        }
    }

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return "Default"; }
    void changeProgramName(int, const juce::String&) override {}

    void getStateInformation(juce::MemoryBlock& data) override
    {
        // The state is the four bytes of one float.
        juce::MemoryOutputStream(data, false).writeFloat(level->get());
    }

    void setStateInformation(const void* data, int size) override
    {
        // A block shorter than four bytes leaves Level unchanged, and any bytes after the first
        // four are ignored.
        if (size >= 4)
            *level = juce::MemoryInputStream(data, (size_t)size, false).readFloat();
    }

private:
    juce::AudioParameterFloat* level = nullptr;
};
} // namespace

// The caller owns the returned instance.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new HostProbeProcessor();
}
