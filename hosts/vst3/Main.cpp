#include "hosts/vst3/HostCommand.h"

#include <iostream>

int main(int argc, char** argv)
{
    // The initialiser makes this thread JUCE's message thread, which the VST3 hosting expects.
    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add(juce::String::fromUTF8(argv[i]));
    return quorin::host::HostCommand::run(args, std::cout, std::cerr);
}
