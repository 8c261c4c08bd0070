#pragma once

#include "hosts/vst3/HeadlessHost.h"

#include <iosfwd>
#include <vector>

namespace quorin::host
{
/** The command line of quorin-host: parses the arguments and carries them out with a HeadlessHost. */
class HostCommand
{
public:
    struct Setting
    {
        juce::String parameter; // index, name or ID
        juce::String value;
        bool byText = false;
    };

    struct Automation
    {
        juce::String parameter;
        double seconds = 0.0;
        float value = 0.0f;
    };

    struct Options
    {
        juce::File bundle;
        bool list = false;
        bool listAll = false;
        std::vector<Setting> settings;
        std::vector<Automation> automation;
        std::vector<MidiEvent> midi;
        juce::File loadState;
        juce::File saveState;
        juce::File input;
        juce::File render;
        juce::String signal = "impulse";
        double frequency = 1000.0;
        double seconds = 2.0;
        double tail = 0.0;
        int channels = 0;        // 0: the plug-in's input channel count
        double sampleRate = 0.0; // 0: the input file's rate, else 48000
        int blockSize = 512;
        int bits = 32;
        Transport transport;
        juce::File snapshot;               // PNG of the plug-in's editor
        juce::Point<int> editorSize{0, 0}; // 0 x 0: the size the editor opens with
        bool imposeSize = false;           // the size goes to the view without asking the plug-in
        juce::String theme;                // "light", "dark" or empty: the plug-in's own choice
    };

    /** Fills the options from the arguments (without the program name); returns an error text. */
    static juce::String parse(const juce::StringArray& args, Options& options);
    static juce::String usage();

    /** Parses and runs; returns the exit code: 0 done, 1 failed, 2 bad arguments. */
    static int run(const juce::StringArray& args, std::ostream& out, std::ostream& err);
    static int run(const Options& options, std::ostream& out, std::ostream& err);
};
} // namespace quorin::host
