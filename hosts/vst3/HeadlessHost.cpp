/*
 * Loads a Linux VST3 bundle through JUCE's VST3 format after checking its module by hand, then
 * drives that one instance on the message thread. It covers parameter lookup and text conversion,
 * block-by-block offline rendering with automation and MIDI, and state read and written through
 * JUCE's XML wrapping of the component's block. prepare records the last rate and block size so
 * repeats are skipped, and unload zeroes them so the next load prepares again. Unloading inside a
 * loop callback hands the instance and its module to a RetiredPlugin that is finished at the top
 * level; the destructor finishes any that are still alive when it runs at the top level.
 */
#include "hosts/vst3/HeadlessHost.h"

#include "hosts/MessageLoop.h"
#include "hosts/vst3/HostEditorWindow.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <sys/utsname.h>
#include <utility>

namespace quorin::host
{
namespace
{
// The tag JUCE's wrapper writes at the very end of a state block; withoutWrapperData checks for it
// before it reads the size field in front of it.
constexpr const char* wrapperDataTag = "JUCEPrivateData";

/** JUCE's wrapper answers every text request of a legacy indexed parameter with its current text. */
bool hasTextsByValue(const juce::AudioProcessorParameter& parameter)
{
    // Texts that match at both ends count as one text for every value, so no conversion either way
    // is offered. A parameter whose end texts really coincide is treated the same way.
    return parameter.getText(0.0f, 1024) != parameter.getText(1.0f, 1024);
}

bool isMidiControllerStandIn(const juce::AudioProcessorParameter& parameter)
{
    // Both tests must hold: a plug-in's own automatable parameter named "MIDI CC ..." is kept as
    // an ordinary parameter.
    return !parameter.isAutomatable() && parameter.getName(64).startsWith("MIDI CC ");
}

/** Where a Linux VST3 bundle keeps its module for this machine, as JUCE looks for it. */
juce::File moduleInBundle(const juce::File& bundle)
{
    // The machine name from uname, e.g. "x86_64", gives Contents/x86_64-linux/<bundle name>.so; if
    // uname fails, a default File comes back.
    struct utsname machine;
    if (::uname(&machine) != 0)
        return {};
    return bundle.getChildFile("Contents")
        .getChildFile(juce::String(machine.machine) + "-linux")
        .getChildFile(bundle.getFileNameWithoutExtension() + ".so");
}

/** A time in seconds as a sample position at or after the start; callers drop NaN times. */
juce::int64 toSample(double seconds, double sampleRate)
{
    const auto position = seconds * sampleRate;
    // For example, 0.5 s at 48000 Hz gives sample 24000. Negative products clamp to 0 and huge
    // ones to 9e15, so the rounded value fits int64. The NaN test comes first because clamp cannot
    // order NaN; a NaN product, e.g. infinity times zero, maps to 0.
    return std::isnan(position) ? 0 : (juce::int64)std::llround(std::clamp(position, 0.0, 9.0e15));
}
} // namespace

HeadlessHost::HeadlessHost() = default;

/** A plug-in unloaded inside a callback of the loop, waiting for the top level. */
struct HeadlessHost::RetiredPlugin
{
    // Takes over both the instance and the open module, so the library stays loaded for as long as
    // the plug-in's code may still run.
    RetiredPlugin(std::unique_ptr<juce::AudioPluginInstance> p, juce::DynamicLibrary&& m)
        : plugin(std::move(p)), library(std::move(m))
    {
    }

    void finish()
    {
        // finish can be reached twice, from the queued top-level callback and from the host's
        // destructor; after the first call the plugin is null, so the second does nothing. The
        // editors go first, then the plug-in, then the module whose code both ran from.
        if (plugin == nullptr)
            return;
        HostEditorWindow::finishClosing(plugin.get());
        plugin.reset();
        library.close();
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    juce::DynamicLibrary library;
};

HeadlessHost::~HeadlessHost()
{
    // If this destructor runs inside a callback, unload retires the current plug-in as well. Its
    // shared owner lives in the queued callback, since retired only holds weak references.
    unload();
    // A host that ends at the top level takes along what it unloaded inside a callback, as the loop
    // may never run again (its plug-ins may not outlive JUCE).
    if (!MessageLoop::isDispatching())
        for (const auto& weak : retired)
            if (const auto plugin = weak.lock())
                plugin->finish();
}

juce::String HeadlessHost::load(const juce::File& bundle, double sampleRate, int blockSize)
{
    // Unloading first means a failed load leaves nothing loaded; each error path below closes the
    // module again before it returns.
    unload();
    // Written as !(x > 0) so that a NaN rate is rejected too.
    if (!(sampleRate > 0.0) || blockSize < 1)
        return "Bad sample rate or block size";
    if (!bundle.exists())
        return "No such bundle: " + bundle.getFullPathName();
    // JUCE takes any folder named *.vst3 for a bundle and asserts when it holds no module with a
    // VST3 factory, so the module is opened and its entry looked up first. It stays open while the
    // plug-in is loaded.
    const auto modulePath = moduleInBundle(bundle);
    if (!modulePath.existsAsFile())
        return "No VST3 module in " + bundle.getFullPathName();
    if (!module.open(modulePath.getFullPathName()))
        return "Could not open " + modulePath.getFullPathName();
    // Without the factory entry the module is closed again, so module is only open while a plug-in
    // is loaded.
    if (module.getFunction("GetPluginFactory") == nullptr)
    {
        module.close();
        return "No VST3 factory in " + modulePath.getFullPathName();
    }

    juce::OwnedArray<juce::PluginDescription> types;
    // Only the first description found is instantiated, so a bundle with several plug-in classes
    // always loads its first one.
    format.findAllTypesForFile(types, bundle.getFullPathName());
    if (types.isEmpty())
    {
        module.close();
        return "No VST3 plug-in found in " + bundle.getFullPathName();
    }

    juce::String error;
    instance = format.createInstanceFromDescription(*types[0], sampleRate, blockSize, error);
    if (instance == nullptr)
    {
        module.close();
        // JUCE's own error text is preferred; the generic text covers a failure that left it
        // empty.
        return error.isNotEmpty() ? error : "Could not create the plug-in in " + bundle.getFullPathName();
    }

    // With every bus enabled, the channel totals that render and the listing use count all buses,
    // not just the main ones.
    instance->enableAllBuses();
    instance->setPlayHead(&playHead);
    // unload left the prepared values at zero and the rate was checked to be positive, so this
    // call always reaches prepareToPlay.
    prepare(sampleRate, blockSize);
    return {};
}

void HeadlessHost::unload()
{
    if (instance == nullptr)
        return;
    // Both branches stop processing and detach the play head at once, so a retired plug-in no
    // longer reads this host's play head, which may be destroyed before the plug-in is finished.
    instance->releaseResources();
    instance->setPlayHead(nullptr);
    if (MessageLoop::isDispatching())
    {
        // Inside a callback of the loop the plug-in may not go yet: its closed editors would go with
        // it, unregistering descriptors the dispatch that called us may still call, and the last
        // plug-in takes JUCE's run loop for its views along, whose callbacks that dispatch holds.
        // It goes at the top level, after its closed editors, and its module after it.
        auto plugin = std::make_shared<RetiredPlugin>(std::move(instance), std::move(module));
        // Drops entries whose plug-ins have already finished, so retired does not grow with every
        // unload.
        std::erase_if(retired, [](const auto& weak) { return weak.expired(); });
        retired.push_back(plugin);
        // The lambda's shared_ptr is what keeps the RetiredPlugin alive until the top level.
        MessageLoop::atTopLevel(1, [plugin] { plugin->finish(); });
    }
    else
    {
        // An editor whose window has closed is deleted before its plug-in.
        HostEditorWindow::finishClosing(instance.get());
        instance.reset();
        module.close();
    }
    // Zeroed so that the next load's prepare is never skipped because its values match the old
    // ones.
    preparedSampleRate = 0.0;
    preparedBlockSize = 0;
}

juce::String HeadlessHost::pluginName() const
{
    return instance != nullptr ? instance->getName() : juce::String();
}

int HeadlessHost::numInputChannels() const
{
    return instance != nullptr ? instance->getTotalNumInputChannels() : 0;
}

int HeadlessHost::numOutputChannels() const
{
    return instance != nullptr ? instance->getTotalNumOutputChannels() : 0;
}

int HeadlessHost::latencySamples() const
{
    return instance != nullptr ? instance->getLatencySamples() : 0;
}

double HeadlessHost::tailSeconds() const
{
    return instance != nullptr ? instance->getTailLengthSeconds() : 0.0;
}

juce::AudioProcessorParameter* HeadlessHost::parameterAt(int index) const
{
    if (instance == nullptr)
        return nullptr;
    const auto& all = instance->getParameters();
    // A negative or too-large index gives null, and every caller below treats null as "no such
    // parameter".
    return juce::isPositiveAndBelow(index, all.size()) ? all[index] : nullptr;
}

std::optional<ParameterInfo> HeadlessHost::parameter(int index) const
{
    auto* p = parameterAt(index);
    if (p == nullptr)
        return std::nullopt;

    ParameterInfo info;
    info.index = index;
    // id stays empty for parameters that are not HostedAudioProcessorParameter.
    if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*>(p))
        info.id = hosted->getParameterID();
    info.name = p->getName(1024);
    info.label = p->getLabel();
    info.value = p->getValue();
    info.defaultValue = p->getDefaultValue();
    info.text = p->getText(info.value, 1024);
    info.textsByValue = hasTextsByValue(*p);
    if (info.textsByValue)
    {
        info.defaultText = p->getText(info.defaultValue, 1024);
        info.minText = p->getText(0.0f, 1024);
        info.maxText = p->getText(1.0f, 1024);
    }
    info.numSteps = p->getNumSteps();
    info.discrete = p->isDiscrete();
    info.automatable = p->isAutomatable();
    // Pointer identity with the plug-in's bypass parameter, which may be one the wrapper added.
    info.bypass = p == instance->getBypassParameter();
    info.midiController = isMidiControllerStandIn(*p);
    return info;
}

std::vector<ParameterInfo> HeadlessHost::parameters(bool includeMidiControllers) const
{
    std::vector<ParameterInfo> result;
    if (instance == nullptr)
        return result;
    const auto count = instance->getParameters().size();
    // i is always in range here, so parameterAt is non-null and parameter(i) always holds a value.
    for (int i = 0; i < count; ++i)
    {
        auto* p = parameterAt(i);
        if (includeMidiControllers || !isMidiControllerStandIn(*p))
            result.push_back(*parameter(i));
    }
    return result;
}

int HeadlessHost::findParameter(const juce::String& nameOrId) const
{
    if (instance == nullptr)
        return -1;
    const auto& all = instance->getParameters();
    // Exact names are tried over every parameter before case-insensitive ones. With "Gain" at 0
    // and "gain" at 3, "gain" finds 3 even though 0 matches ignoring case.
    for (auto exact : {true, false})
        for (int i = 0; i < all.size(); ++i)
        {
            const auto name = all[i]->getName(1024);
            if (exact ? name == nameOrId : name.equalsIgnoreCase(nameOrId))
                return i;
        }
    // IDs come last, so a parameter whose name equals another parameter's ID wins.
    for (int i = 0; i < all.size(); ++i)
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*>(all[i]))
            if (hosted->getParameterID() == nameOrId)
                return i;
    return -1;
}

bool HeadlessHost::setParameter(int index, float normalisedValue)
{
    auto* p = parameterAt(index);
    if (p == nullptr)
        return false;
    // The value goes to the plug-in as given; callers are the ones that keep it within 0..1.
    p->setValue(normalisedValue);
    return true;
}

bool HeadlessHost::setParameter(const juce::String& nameOrId, float normalisedValue)
{
    // findParameter's -1 finds no parameter, so this returns false.
    return setParameter(findParameter(nameOrId), normalisedValue);
}

std::optional<float> HeadlessHost::setParameterText(int index, const juce::String& text)
{
    // valueForText has already checked the index and textsByValue, so parameterAt is non-null
    // whenever a value comes back.
    const auto value = valueForText(index, text);
    if (value)
        parameterAt(index)->setValue(*value);
    return value;
}

std::optional<float> HeadlessHost::valueForText(int index, const juce::String& text) const
{
    auto* p = parameterAt(index);
    if (p == nullptr || !hasTextsByValue(*p))
        return std::nullopt;
    return p->getValueForText(text);
}

juce::String HeadlessHost::textForValue(int index, float normalisedValue) const
{
    auto* p = parameterAt(index);
    // There is no textsByValue check here: for a legacy parameter this returns its current text,
    // whatever value is asked.
    return p != nullptr ? p->getText(normalisedValue, 1024) : juce::String();
}

std::optional<float> HeadlessHost::setParameterText(const juce::String& nameOrId, const juce::String& text)
{
    return setParameterText(findParameter(nameOrId), text);
}

float HeadlessHost::getParameter(int index) const
{
    auto* p = parameterAt(index);
    return p != nullptr ? p->getValue() : 0.0f;
}

bool HeadlessHost::waitForChange(int index, float from, int timeoutMs)
{
    // The deadline is fixed once, and a negative timeout counts as 0; with 0 the value is read
    // once and false returned if unchanged.
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)juce::jmax(0, timeoutMs);
    // This is an exact float comparison, so any change ends the wait. For an index with no
    // parameter the value reads 0, so only a from of 0 waits out the timeout.
    while (getParameter(index) == from)
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;
        // Each pass processes one silent block, through which the plug-in reports values it
        // derives, then sleeps 1 ms.
        playSilentBlock();
        juce::Thread::sleep(1);
    }
    return true;
}

void HeadlessHost::playSilentBlock()
{
    if (instance == nullptr)
        return;
    // Falls back to 48000 Hz and 512 samples when no prepare has been recorded.
    if (preparedBlockSize <= 0)
        prepare(48000.0, 512);
    // At least two channels, and at least as many as the larger of the plug-in's input and output
    // counts.
    juce::AudioBuffer<float> block(juce::jmax(2, juce::jmax(numInputChannels(), numOutputChannels())),
                                   preparedBlockSize);
    block.clear();
    juce::MidiBuffer midi;
    instance->processBlock(block, midi);
}

juce::String HeadlessHost::getParameterText(int index) const
{
    auto* p = parameterAt(index);
    return p != nullptr ? p->getCurrentValueAsText() : juce::String();
}

void HeadlessHost::prepare(double sampleRate, int blockSize)
{
    // A matching rate and block size skip the call: a render at 48000/512 after a load at
    // 48000/512 prepares nothing.
    if (instance == nullptr || (sampleRate == preparedSampleRate && blockSize == preparedBlockSize))
        return;
    // No setRateAndBufferSizeDetails first: JUCE's VST3 hosting skips a prepare whose rate and
    // block size it already holds, and the plug-in would keep buffers for the old block size.
    instance->prepareToPlay(sampleRate, blockSize);
    preparedSampleRate = sampleRate;
    preparedBlockSize = blockSize;
}

void HeadlessHost::reset()
{
    if (instance != nullptr)
        instance->reset();
}

void HeadlessHost::applyAutomation(const std::vector<ParameterChange>& changes, size_t& next,
                                   juce::int64 endSample, double sampleRate)
{
    // next persists across blocks. Because changes are sorted by time, the loop stops at the first
    // change at or after endSample, and the next block resumes from there.
    for (; next < changes.size(); ++next)
    {
        // A change at 0.01 s at 48000 Hz is sample 480. A block ending at 480 leaves it for the
        // next block, which applies it before processing from sample 480.
        if (toSample(changes[next].seconds, sampleRate) >= endSample)
            break;
        setParameter(changes[next].index, changes[next].value);
    }
}

juce::AudioBuffer<float> HeadlessHost::render(const juce::AudioBuffer<float>& input,
                                              const RenderOptions& options)
{
    // Invalid options or no plug-in give an empty buffer.
    if (instance == nullptr || options.blockSize < 1 || !(options.sampleRate > 0.0))
        return {};

    const auto sampleRate = options.sampleRate;
    prepare(sampleRate, options.blockSize);
    if (options.resetFirst)
        reset();
    // The play head starts from the transport before the first block and is advanced after each
    // one.
    playHead.start(options.transport, sampleRate);

    std::vector<ParameterChange> automation;
    // Changes with a NaN time are dropped. stable_sort keeps changes at the same time in their
    // given order, so the later of two wins.
    std::copy_if(options.automation.begin(), options.automation.end(), std::back_inserter(automation),
                 [](const auto& change) { return !std::isnan(change.seconds); });
    std::stable_sort(automation.begin(), automation.end(),
                     [](const auto& a, const auto& b) { return a.seconds < b.seconds; });
    juce::MidiBuffer midi;
    std::vector<juce::int64> splits;
    for (const auto& event : options.midi)
        if (!std::isnan(event.seconds))
        {
            // Capped at the largest int because MidiBuffer positions are ints.
            const auto at =
                std::min<juce::int64>(toSample(event.seconds, sampleRate), std::numeric_limits<int>::max());
            midi.addEvent(event.message, (int)at);
            const auto& m = event.message;
            // Only controller, pitch wheel and channel pressure events split blocks, since these
            // reach the plug-in as parameter changes.
            if (m.isController() || m.isPitchWheel() || m.isChannelPressure())
                splits.push_back(at);
        }
    for (const auto& change : automation)
        splits.push_back(toSample(change.seconds, sampleRate));
    // Without sample accuracy only blockSize limits the blocks.
    if (!options.sampleAccurateEvents)
        splits.clear();
    // Sorted for the upper_bound search in the loop.
    std::sort(splits.begin(), splits.end());

    const auto inputLength = input.getNumSamples();
    const auto tail = toSample(options.tailSeconds, sampleRate);
    // Input plus tail, capped at the largest int: 96000 input samples plus a 0.5 s tail at 48000
    // Hz gives 120000.
    const auto total = (int)std::min<juce::int64>(inputLength + tail, std::numeric_limits<int>::max());
    const auto ins = numInputChannels();
    const auto outs = numOutputChannels();

    juce::AudioBuffer<float> output(outs, total);
    // Sized for the largest block and for every input and output channel; each pass works on a
    // view of its first length samples.
    juce::AudioBuffer<float> block(std::max(ins, outs), options.blockSize);
    juce::MidiBuffer blockMidi;
    size_t nextChange = 0;
    auto nextSplit = splits.begin();

    for (int position = 0; position < total;)
    {
        auto length = std::min(options.blockSize, total - position);
        // Finds the first split strictly after position. With blockSize 512 and splits {480, 480,
        // 1000}, the blocks run 0-480, 480-992 and 992-1000, because upper_bound skips both 480s
        // at position 480.
        nextSplit = std::upper_bound(nextSplit, splits.end(), (juce::int64)position);
        if (nextSplit != splits.end())
            length = (int)std::min<juce::int64>(length, *nextSplit - position);
        applyAutomation(automation, nextChange, position + length, sampleRate);

        // The view borrows block's channel pointers with length samples, so no audio is copied.
        juce::AudioBuffer<float> view(block.getArrayOfWritePointers(), block.getNumChannels(), length);
        // Cleared so that channels beyond the input, and the tail past its end, reach the plug-in
        // as silence.
        view.clear();
        if (input.getNumChannels() > 0)
            for (int ch = 0; ch < ins; ++ch)
            {
                // Zero once position passes the input's end, so tail blocks copy nothing.
                const auto available = std::clamp(inputLength - position, 0, length);
                if (available > 0)
                    view.copyFrom(ch, 0, input, ch % input.getNumChannels(), position, available);
            }

        blockMidi.clear();
        // Takes events in [position, position + length) and shifts them to times relative to the
        // block.
        blockMidi.addEvents(midi, position, length, -position);

        if (options.hostBypass)
            instance->processBlockBypassed(view, blockMidi);
        else
            instance->processBlock(view, blockMidi);

        // Output takes the first outs channels of the view.
        for (int ch = 0; ch < outs; ++ch)
            output.copyFrom(ch, position, view, ch, 0, length);
        // Advanced by the exact samples processed, so a shortened block keeps the play head in
        // step.
        playHead.advance(length);
        position += length;
    }
    return output;
}

juce::MemoryBlock HeadlessHost::getState() const
{
    if (instance == nullptr)
        return {};
    juce::MemoryBlock wrapped;
    instance->getStateInformation(wrapped);
    juce::MemoryBlock state;
    // Any block that is not this XML shape, or lacks the IComponent child, gives an empty state.
    if (auto xml = juce::AudioProcessor::getXmlFromBinary(wrapped.getData(), (int)wrapped.getSize()))
        if (auto* component = xml->getChildByName("IComponent"))
            state.fromBase64Encoding(component->getAllSubText());
    return state;
}

bool HeadlessHost::setState(const juce::MemoryBlock& state)
{
    if (instance == nullptr)
        return false;
    // JUCE's hosting restores the component, syncs the controller to it and re-reads the
    // parameters when handed its own wrapping of the component's block.
    juce::XmlElement xml("VST3PluginState");
    // This mirrors getState: a VST3PluginState root whose IComponent child holds the block in
    // base64.
    xml.createNewChildElement("IComponent")->addTextElement(state.toBase64Encoding());
    juce::MemoryBlock wrapped;
    juce::AudioProcessor::copyXmlToBinary(xml, wrapped);
    instance->setStateInformation(wrapped.getData(), (int)wrapped.getSize());
    // Returns true whenever a plug-in is loaded; whether the plug-in accepted the block is not
    // reported.
    return true;
}

juce::String HeadlessHost::saveState(const juce::File& file) const
{
    if (instance == nullptr)
        return "No plug-in loaded";
    const auto state = getState();
    if (!file.replaceWithData(state.getData(), state.getSize()))
        return "Could not write " + file.getFullPathName();
    return {};
}

juce::String HeadlessHost::loadState(const juce::File& file)
{
    if (instance == nullptr)
        return "No plug-in loaded";
    juce::MemoryBlock state;
    if (!file.existsAsFile() || !file.loadFileAsData(state))
        return "Could not read " + file.getFullPathName();
    // setState cannot fail here, since a plug-in is loaded.
    setState(state);
    return {};
}

bool HeadlessHost::setInstancePreference(const juce::String& key, const juce::String& value)
{
    // Strips the wrapper's appended data so that only the processor's XML is parsed.
    const auto state = withoutWrapperData(getState());
    auto xml = juce::AudioProcessor::getXmlFromBinary(state.getData(), (int)state.getSize());
    if (xml == nullptr)
        return false;
    juce::XmlElement* preferences = nullptr;
    // If several tags match ignoring case, the last one is edited.
    for (auto* child : xml->getChildIterator())
        if (child->getTagName().equalsIgnoreCase("instancePrefs"))
            preferences = child;
    if (preferences == nullptr)
        preferences = xml->createNewChildElement("instancePrefs");
    // Keys are read ignoring case: replace any spelling of this one.
    for (int i = preferences->getNumAttributes(); --i >= 0;)
        if (const auto name = preferences->getAttributeName(i); name.equalsIgnoreCase(key))
            preferences->removeAttribute(name);
    preferences->setAttribute(key, value);
    juce::MemoryBlock edited;
    juce::AudioProcessor::copyXmlToBinary(*xml, edited);
    // The edited XML alone becomes the component block handed to setState.
    return setState(edited);
}

juce::MemoryBlock HeadlessHost::withoutWrapperData(const juce::MemoryBlock& state)
{
    // Layout the wrapper appends: int64 0, its data, int64 size of that data, the tag.
    const auto tagLength = std::strlen(wrapperDataTag);
    const auto size = state.getSize();
    const auto* bytes = static_cast<const char*>(state.getData());
    // The block must hold the tag and two 64-bit fields, or it comes back unchanged. With the
    // 15-character tag the trailer is 31 bytes, so a 200-byte block with a data size of 40 keeps
    // 129 bytes.
    if (size < tagLength + 2 * sizeof(juce::uint64) ||
        std::memcmp(bytes + size - tagLength, wrapperDataTag, tagLength) != 0)
        return state;

    juce::uint64 dataSize = 0;
    std::memcpy(&dataSize, bytes + size - tagLength - sizeof(dataSize), sizeof(dataSize));
    // The size field is read as little-endian, swapped on big-endian machines.
    dataSize = juce::ByteOrder::swapIfBigEndian(dataSize);
    const auto trailer = tagLength + 2 * sizeof(juce::uint64);
    // A size larger than what precedes the trailer means the end is no wrapper trailer, so the
    // whole block is kept.
    if (dataSize > size - trailer)
        return state;
    return juce::MemoryBlock(bytes, size - trailer - (size_t)dataSize);
}

void HeadlessHost::pump(int milliseconds)
{
    quorin::MessageLoop::runFor(milliseconds);
}
} // namespace quorin::host
