#include "framework/processor/PluginProcessor.h"

#include "framework/editor/PluginEditor.h"

#include <cmath>

namespace quorin
{
namespace
{
/** The parameter whose change this thread is reporting to the host right now. JUCE calls
    setParameter back synchronously from setParameterNotifyingHost; only that echo, on the same
    thread, may be ignored, so a host change arriving on another thread meanwhile is never lost. */
struct HostEcho
{
    const PluginProcessor* processor = nullptr;
    int index = -1;
};

thread_local HostEcho hostEcho;

constexpr const char* buildDate = "Dec 19 2022";
} // namespace

PluginProcessor::PluginProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      valueTreeState(*this, &undoManager), paramSet("PARAMS"), creationTime(juce::Time::currentTimeMillis())
{
    // Steps 7 to 9 (settings holder, MIDI mapper, instance preferences) come here, in that order.
    processorParamsSet = std::make_unique<ProcessorParamsSet>("PARAMS", this);
}

PluginProcessor::~PluginProcessor()
{
    // Members go in reverse declaration order; nothing may still be posted to this object.
    cancelPendingUpdate();
}

void PluginProcessor::setUpPresetManagers()
{
    valueTreeState.state = juce::ValueTree(juce::Identifier(getStateTagName()));
    // Then: frozen-parameters manager, bank folders, both preset file managers, MIDI-program
    // presets and the default frozen flags; the AAX default values follow setUpFinished.
    setUpFinished();
}

//==============================================================================
void PluginProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;
    if (midiEnabled.load())
        processMidi(midi);
    processAudio(buffer, midi);
}

void PluginProcessor::processMidi(juce::MidiBuffer&) {}

void PluginProcessor::handleAsyncUpdate() {}

juce::AudioProcessorEditor* PluginProcessor::createEditor()
{
    auto* editor = createPluginEditor();
    if (editor != nullptr)
        editor->initialise();
    return editor;
}

//==============================================================================
// Host programs map to the main preset file manager's list; without it there are none.
int PluginProcessor::getNumPrograms()
{
    return 0;
}

int PluginProcessor::getCurrentProgram()
{
    return 0;
}

void PluginProcessor::setCurrentProgram(int) {}

const juce::String PluginProcessor::getProgramName(int)
{
    return {};
}

//==============================================================================
// Until the state block carries every section, the state holds the parameter section alone.
void PluginProcessor::getStateInformation(juce::MemoryBlock& destination)
{
    juce::XmlElement root(getStateTagName());
    paramSet.writeToParent(root);
    destination.reset();
    copyXmlToBinary(root, destination);
}

void PluginProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    const auto xml = getXmlFromBinary(data, sizeInBytes);
    if (xml == nullptr || !xml->getTagName().equalsIgnoreCase(getStateTagName()))
        return;
    paramSet.readFromParent(*xml);
}

juce::XmlElement* PluginProcessor::createPresetXml()
{
    auto* root = new juce::XmlElement(getStateTagName());
    root->setAttribute("company", getCompanyName());
    root->setAttribute("version", getVersionString());
    return root;
}

//==============================================================================
int PluginProcessor::numParamsForHost() const
{
    return paramSet.size() != 0 ? paramSet.size() : getParameters().size();
}

int PluginProcessor::getNumParameters()
{
    return numParamsForHost();
}

int PluginProcessor::getNumParams()
{
    return numParamsForHost();
}

Param* PluginProcessor::hostParam(int index) const
{
    return getParameters()[index] == nullptr ? paramSet.getParamAt(index) : nullptr;
}

// A JUCE parameter at the index (or an index outside the set) gets JUCE's own answer; these base
// calls are the only way to reach it through the indexed interface.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE("-Wdeprecated-declarations")

const juce::String PluginProcessor::getParameterName(int index)
{
    if (const auto* param = hostParam(index))
        return param->name;
    return juce::AudioProcessor::getParameterName(index);
}

float PluginProcessor::getParameter(int index)
{
    if (const auto* param = hostParam(index))
        return (float)param->getNormalisedValue();
    return juce::AudioProcessor::getParameter(index);
}

juce::String PluginProcessor::getParameterText(int index, int maximumStringLength)
{
    if (const auto* param = hostParam(index))
    {
        const float v = (float)param->getValue();
        const auto text = param->getValueText(roundHalfToEven(v));
        return text.isNotEmpty() ? text : param->getText(v, maximumStringLength);
    }
    return juce::AudioProcessor::getParameterText(index, maximumStringLength);
}

int PluginProcessor::getParameterNumSteps(int index)
{
    const auto* param = hostParam(index);
    if (param == nullptr)
        return juce::AudioProcessor::getParameterNumSteps(index);
    if (param->kind == Param::boolKind)
        return 2;

    // A step of 0 (or one too fine to count) means a continuous parameter.
    const int continuous = juce::AudioProcessor::getDefaultNumParameterSteps();
    const double steps = std::floor(std::abs(param->range) / param->step) + 1.0;
    return param->step > 0.0 && steps < (double)continuous ? (int)steps : continuous;
}

float PluginProcessor::getParameterDefaultValue(int index)
{
    if (const auto* param = hostParam(index))
        return (float)param->convertTo0to1(param->defaultValue);
    return juce::AudioProcessor::getParameterDefaultValue(index);
}

juce::String PluginProcessor::getParameterLabel(int index) const
{
    if (const auto* param = hostParam(index))
        return param->unit;
    return juce::AudioProcessor::getParameterLabel(index);
}

bool PluginProcessor::isParameterAutomatable(int index) const
{
    if (const auto* param = hostParam(index))
        return param->automatable;
    return juce::AudioProcessor::isParameterAutomatable(index);
}

bool PluginProcessor::isMetaParameter(int index) const
{
    if (const auto* param = hostParam(index))
        return param->meta;
    return juce::AudioProcessor::isMetaParameter(index);
}

void PluginProcessor::setParameter(int index, float newValue)
{
    if (auto* parameter = getParameters()[index])
    {
        parameter->setValue(newValue);
        return;
    }
    if (hostEcho.processor == this && hostEcho.index == index)
        return;

    auto* param = paramSet.getParamAt(index);
    if (param == nullptr || !param->automatable)
        return;
    param->setNormalisedValue(newValue, ChangeSource::host, &undoManager);
}

void PluginProcessor::notifyHost(Param* param, float normalisedValue)
{
    const int index = paramSet.indexOf(param);
    const auto outer = hostEcho;
    hostEcho = {this, index};
    setParameterNotifyingHost(index, normalisedValue);
    hostEcho = outer;
}

void PluginProcessor::beginParameterGesture(Param* param)
{
    const int index = paramSet.indexOf(param);
    if (juce::isPositiveAndBelow(index, numParamsForHost()) || getParameters()[index] != nullptr)
        beginParameterChangeGesture(index);
}

void PluginProcessor::endParameterGesture(Param* param)
{
    const int index = paramSet.indexOf(param);
    if (juce::isPositiveAndBelow(index, numParamsForHost()) || getParameters()[index] != nullptr)
        endParameterChangeGesture(index);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE

void PluginProcessor::sendParamChangeToHost(Param* param, float normalisedValue, int source)
{
    if (source != ChangeSource::host)
        notifyHost(param, normalisedValue);
}

void PluginProcessor::paramValueChanged(Param* param, double value, double normalisedValue, int source)
{
    sendParamChangeToHost(param, (float)normalisedValue, source);
    parameterValueChanged(param, value, normalisedValue, source);
}

juce::RangedAudioParameter* PluginProcessor::getJuceParameter(const juce::String& id) const
{
    return valueTreeState.getParameter(id);
}

juce::String PluginProcessor::getParameterIdAt(int index) const
{
    if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*>(getParameters()[index]))
        return withId->paramID;
    if (auto* param = paramSet.getParamAt(index))
        return param->id;
    return {};
}

bool PluginProcessor::isFrozenParameter(const juce::String&) const
{
    // Answered by the frozen-parameters manager once the instance has one.
    return false;
}

//==============================================================================
template <typename Callback> void PluginProcessor::callListeners(Callback&& fn)
{
    listeners.call([&](Listener& l) { fn(l); });
}

void PluginProcessor::addListener(Listener* listener)
{
    jassert(listener != nullptr);
    if (listener == nullptr)
        return;
    listeners.add(listener);
    listener->midiEnabledChanged(this, midiEnabled.load());
}

void PluginProcessor::removeListener(Listener* listener)
{
    listeners.remove(listener);
}

void PluginProcessor::setMidiEnabled(bool enabled)
{
    if (midiEnabled.exchange(enabled) != enabled)
        callListeners([&](Listener& l) { l.midiEnabledChanged(this, enabled); });
}

void PluginProcessor::setProgramChangeEnabled(bool enabled)
{
    if (programChangeEnabled.exchange(enabled) != enabled)
        callListeners([&](Listener& l) { l.programChangeEnabledChanged(this, enabled); });
}

void PluginProcessor::setMidiChannel(int channel)
{
    if (ccMidiChannel.exchange(channel) != channel)
        callListeners([&](Listener& l) { l.midiChannelChanged(this, channel); });
}

void PluginProcessor::startMidiLearn(const juce::String& parameterId)
{
    setMidiEnabled(true);
    auto* target = getParam(parameterId);
    if (target == midiLearnTarget.load())
        return;
    midiLearnTarget.store(target);
    if (midiLearnNesting++ == 0)
        callListeners([&](Listener& l) { l.midiLearnChanged(this, true); });
}

void PluginProcessor::stopMidiLearn()
{
    if (--midiLearnNesting > 0)
        return;
    midiLearnTarget.store(nullptr);
    midiLearnNesting = 0;
    callListeners([&](Listener& l) { l.midiLearnChanged(this, false); });
}

//==============================================================================
juce::String PluginProcessor::getVersionString()
{
    juce::String version = "1.5.0";
    if (isBetaVersion())
    {
        version << " beta";
        if (getBetaNumber() > 0)
            version << " " << getBetaNumber();
    }
    return version;
}

juce::String PluginProcessor::getStateTagName() const
{
    return getName().removeCharacters(" _-:");
}

juce::String PluginProcessor::getWrapperTypeName(const juce::AudioProcessor* processor)
{
    if (processor == nullptr)
        return {};
    static const char* const names[] = {"Undefined", "VST",        "VST3",  "AU", "AUv3",
                                        "AAX",       "Standalone", "Unity", "LV2"};
    const int type = (int)processor->wrapperType;
    return juce::isPositiveAndBelow(type, (int)std::size(names)) ? juce::String(names[type]) : juce::String();
}

juce::String PluginProcessor::getAboutText()
{
    auto wrapper = getWrapperTypeName(this);
    if (isBetaVersion())
        wrapper << " Beta";
    return getName() + " - " + wrapper + " \n\n" + TRANS("version") + " " + getVersionString() + "  (" +
           buildDate + ")";
}

juce::String PluginProcessor::getCredits()
{
    return "GUI/DSP: Lise Armand";
}
} // namespace quorin
