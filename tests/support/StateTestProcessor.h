#pragma once

#include "framework/core/ParamBool.h"
#include "framework/core/ParamFloat.h"
#include "framework/core/ParamInt.h"
#include "framework/presets/PresetFolders.h"
#include "framework/services/PlatformFolders.h"
#include "tests/support/PresetFiles.h"
#include "tests/support/TestProcessorBase.h"

#include <atomic>
#include <map>
#include <vector>

namespace quorin::test
{
/** A product on the framework base with four parameters ("gain" -24..12 dB, "mix" 0..100 %,
    "mode" 0..3, "invert") that listens to them as a product does and keeps the base's MIDI
    processing. */
class StateTestProcessor : public TestProcessorBase
{
public:
    StateTestProcessor()
    {
        gain = new ParamFloat("gain", "Gain", &paramSet, 0.0, -24.0, 12.0, 0.1, "dB");
        mix = new ParamFloat("mix", "Mix", &paramSet, 50.0, 0.0, 100.0, 0.1, "%");
        mode = new ParamInt("mode", "Mode", &paramSet, 0.0, 0.0, 3.0, {});
        invert = new ParamBool("invert", "Invert", &paramSet, 0.0, {});
        for (int i = 0; i < paramSet.size(); ++i)
            paramRegistrations.push_back(paramSet.getParamAt(i)->addListener(this));
    }

    void parameterValueChanged(Param*, double, double, int source) override { lastSource.store(source); }
    void setUpFinished() override { ++setUpFinishedCalls; }

    juce::MemoryBlock getState()
    {
        juce::MemoryBlock block;
        getStateInformation(block);
        return block;
    }

    void setState(const juce::MemoryBlock& block)
    {
        setStateInformation(block.getData(), (int)block.getSize());
    }

    Param *gain, *mix, *mode, *invert;
    std::atomic<int> lastSource{-1};
    int setUpFinishedCalls = 0;
    std::vector<ListenerRegistration> paramRegistrations;
};

/** The product's folders under the test home. */
struct ProductFolders
{
    static juce::File common()
    {
        return PlatformFolders::getCommonApplicationDataFolder().getChildFile("Brenvo/sorvel");
    }
    static juce::File user()
    {
        return PlatformFolders::getUserApplicationDataFolder().getChildFile("Brenvo/sorvel");
    }
    static juce::File userPresets() { return user().getChildFile("presets"); }
    static juce::File midiPrograms() { return userPresets().getChildFile("MIDI Programs"); }

    /** Removes every preset folder (the settings file next to them stays). */
    static void clear()
    {
        common().deleteRecursively();
        userPresets().deleteRecursively();
        user().getChildFile("midi").deleteRecursively();
    }
};

} // namespace quorin::test
