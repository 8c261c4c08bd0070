// The main of every benchmark that needs JUCE's GUI support, with HOME in a temporary folder so that
// processors and editors never open the user's own settings.
#include "hosts/TemporaryHome.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    quorin::test::TemporaryHome home("quorin-bench");
    if (!home.ready())
        return 1;
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI gui;
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv))
            result = 1;
        else
            benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    return result;
}
