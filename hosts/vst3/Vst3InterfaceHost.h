#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace quorin::host
{
/** One parameter as the plug-in's edit controller describes it. */
struct Vst3ParameterInfo
{
    unsigned id = 0;
    juce::String title;
    juce::String units;
    int stepCount = 0;
    double defaultValue = 0.0;
    bool automatable = false;
    bool list = false;
    bool bypass = false;
};

/** A parameter change for one block: VST3 parameter ID and normalised value. */
using Vst3ParamChange = std::pair<unsigned, double>;

/**
    Drives a VST3 bundle through the SDK's interfaces alone, as a validator does, without JUCE's
    hosting layer: the component and the edit controller are created from the factory, connected
    directly, and called one by one. Tests use it for what JUCE's hosting hides (parameter flags,
    the component state as the controller receives it). Call it from one thread; processing happens
    on that thread too.
*/
class Vst3InterfaceHost
{
public:
    Vst3InterfaceHost();
    ~Vst3InterfaceHost();

    /** Loads the bundle and activates a stereo instance; returns an error text, empty on success. */
    juce::String load(const juce::File& bundle, double sampleRate = 48000.0, int blockSize = 256);
    void unload();

    int getParameterCount() const;
    Vst3ParameterInfo getParameterInfo(int index) const;
    /** The ID of the parameter flagged as the bypass, if any. */
    std::optional<unsigned> findBypass() const;
    /** IEditController::getParamNormalized. */
    double getParamNormalized(unsigned id) const;
    /** IEditController::getParamStringByValue; empty when the controller refuses. */
    juce::String getParamStringByValue(unsigned id, double normalised) const;

    /** One block of silence between setProcessing (true) and setProcessing (false), with these
        changes at its first sample. Returns the process call's result, true for kResultOk. */
    bool process(const std::vector<Vst3ParamChange>& changes);

    /** IComponent::getState. */
    juce::MemoryBlock getComponentState() const;
    /** IComponent::setState. */
    bool setComponentState(const juce::MemoryBlock& state);
    /** IEditController::setComponentState: the component's state handed to the controller. */
    bool setControllerComponentState(const juce::MemoryBlock& state);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE(Vst3InterfaceHost)
};
} // namespace quorin::host
