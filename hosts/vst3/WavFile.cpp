/*
 * Reads a whole WAV file into a float buffer, or writes a buffer out as WAV, through JUCE's
 * WavAudioFormat; the output argument sampleRate is set only when reading succeeds.
 */
#include "hosts/vst3/WavFile.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace quorin::host
{
juce::String WavFile::read(const juce::File& file, juce::AudioBuffer<float>& buffer, double& sampleRate)
{
    auto stream = file.createInputStream();
    if (stream == nullptr)
        return "Could not open " + file.getFullPathName();
    juce::WavAudioFormat wav;
    // True hands the stream to the reader, which deletes it even when opening fails, so it is
    // released here.
    std::unique_ptr<juce::AudioFormatReader> reader(wav.createReaderFor(stream.release(), true));
    if (reader == nullptr)
        return "Not a readable WAV file: " + file.getFullPathName();
    // AudioBuffer sizes are int, so a longer file is refused rather than cut short.
    if (reader->lengthInSamples > std::numeric_limits<int>::max())
        return "WAV file too long: " + file.getFullPathName();

    const auto length = (int)reader->lengthInSamples;
    buffer.setSize((int)reader->numChannels, length);
    if (!reader->read(&buffer, 0, length, 0, true, true))
        return "Could not read " + file.getFullPathName();
    sampleRate = reader->sampleRate;
    return {};
}

juce::String WavFile::write(const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate,
                            int bitsPerSample)
{
    // An existing file is deleted first, since a JUCE output stream would otherwise write after
    // its old contents.
    file.deleteFile();
    auto stream = file.createOutputStream();
    if (stream == nullptr)
        return "Could not write " + file.getFullPathName();

    juce::WavAudioFormat wav;
    // Passing get() keeps ownership here, so the unique_ptr frees the stream if no writer is made.
    std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(
        stream.get(), sampleRate, (unsigned int)buffer.getNumChannels(), bitsPerSample, {}, 0));
    if (writer == nullptr)
        return "Cannot write WAV with " + juce::String(buffer.getNumChannels()) + " channels at " +
               juce::String(bitsPerSample) + " bits";
    stream.release(); // the writer owns it now
    if (!writer->writeFromAudioSampleBuffer(buffer, 0, buffer.getNumSamples()))
        return "Could not write " + file.getFullPathName();
    return {};
}
} // namespace quorin::host
