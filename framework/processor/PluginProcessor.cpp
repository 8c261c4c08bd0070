#include "framework/processor/PluginProcessor.h"

#include "framework/core/FileNameText.h"
#include "framework/core/RawPath.h"
#include "framework/core/SafeXml.h"
#include "framework/core/TextDecoder.h"
#include "framework/presets/PresetFolders.h"

#include <cmath>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace quorin
{
juce::AudioProcessorEditor* (*initialisePluginEditor)(PluginEditor* editor) = nullptr;

namespace
{
/** A parameter of a processor that the calling thread is busy with. */
struct ThreadsParameter
{
    const PluginProcessor* processor = nullptr;
    int index = -1;
};

/** The parameter whose change this thread is reporting to the host right now. JUCE calls
    setParameter back synchronously from setParameterNotifyingHost; only that echo, on the same
    thread, may be ignored, so a host change arriving on another thread meanwhile is never lost. */
thread_local ThreadsParameter hostEcho;

/** The parameter whose value, set by the host itself, this thread is applying right now. */
thread_local ThreadsParameter applyingHostValue;

constexpr const char* buildDate = "Dec 19 2022";
} // namespace

// One stereo input and one stereo output, active from the start: JUCE's own default leaves them
// inactive, and a VST3 host that keeps the reported default would then send no audio.
PluginProcessor::PluginProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      valueTreeState(*this, &undoManager), paramSet("PARAMS"), creationTime(juce::Time::currentTimeMillis())
{
    for (auto& slot : hostPrograms)
        slot.store(noPendingProgram);
    for (auto& place : hostProgramPlaces)
        place.store(0);
    settings = std::make_unique<PluginSettings>(getSettingsFileOptions(),
                                                [this]() -> const PluginSettings::FrozenFlags*
                                                { return frozenStateManager.get(); });
    midiMapper = std::make_unique<ParamsMidiMapper>(
        &paramSet, [this] { return getParameterIds(); }, "MIDImapping");
    preferences = std::make_unique<PreferencesStateManager>("instancePrefs");
    processorParamsSet = std::make_unique<ProcessorParamsSet>("PARAMS", this);
}

PluginProcessor::~PluginProcessor()
{
    // Members go in reverse declaration order; nothing may still run or be posted for this
    // object (a host may release it on its own thread while the message thread runs). A derived
    // class whose members the message thread's work touches closes first in its own destructor.
    RealtimeAsyncUpdater::close();
}

void PluginProcessor::setUpPresetManagers()
{
    addHostParameters();
    valueTreeState.state = juce::ValueTree(juce::Identifier(getStateTagName()));

    frozenStateManager.reset();
    frozenStateManager = std::make_unique<FrozenPresetStateManager>(&paramSet, this, "frozenParams");

    const auto maker = getCompanyName();
    const auto product = getName();
    const auto common = getCommonProductFolder(maker, product);
    const juce::String extension = ".bvpreset";

    presetFileManager.reset();
    presetFileManager = std::make_unique<PresetFileManager>(
        getPresetFileOwner(), getMainStateManager(), ensureFolder(common.getChildFile("presets")),
        ensureFolder(common.getChildFile("DesignersPresets")), getUserPresetsFolder(maker, product),
        extension, settings.get());
    hostProgramList.attach(*presetFileManager);

    midiPresetFileManager.reset();
    midiPresetFileManager = std::make_unique<PresetFileManager>(
        getPresetFileOwner(), midiMapper.get(), ensureFolder(common.getChildFile("midi")), juce::File(),
        ensureFolder(getUserProductFolder(maker, product).getChildFile("midi")), extension, settings.get());

    loadMidiProgramPresets(*midiProgramList, maker, product, presetFileManager.get());
    restoreDefaultFrozenStates();
    setUpFinished();

    if (wrapperType == wrapperType_AAX)
        applyDefaultPresetAsDefaults();

    // What the instance set while it was made is where it starts: hosts read that (the VST3
    // wrapper also tells those that show the declared defaults). Reports open only now, so none
    // runs on the message thread while the wrapper is still registering its listeners.
    hostReportsOpen.store(true);
}

// The AAX host takes its parameter defaults from the processor, so they follow the user's
// default preset there.
void PluginProcessor::applyDefaultPresetAsDefaults()
{
    const auto path = settings->getDefaultPreset(paramSet.getTag());
    if (!juce::File::isAbsolutePath(path))
        return;
    const juce::File file(path);
    if (!presetFileManager->isValidPresetFile(file))
        return;
    const auto xml = SafeXml::parse(file);
    if (xml == nullptr)
        return;
    for (auto* child : xml->getChildIterator())
    {
        if (child->getTagName().equalsIgnoreCase(paramSet.getTag()))
        {
            paramSet.readDefaultValues(*child);
            return;
        }
    }
}

// Hosts see the set through these objects: JUCE's wrappers give a legacy indexed parameter no
// text for a value other than the current one, no value for a typed text and no steps. With the
// legacy IDs JUCE is built with, a parameter's VST3 ID stays its index.
void PluginProcessor::addHostParameters()
{
    if (!hostParameters.isEmpty() || !getParameters().isEmpty())
        return;
    for (int i = 0; i < paramSet.size(); ++i)
    {
        auto* parameter = new HostParameter(*this, *paramSet.getParamAt(i), i);
        hostParameters.add(parameter);
        addParameter(parameter);
    }
    hostReports = std::make_unique<HostReportQueue>(paramSet.size());
    const auto numFlags = (size_t)hostReports->getNumParameters();
    lastReported = std::make_unique<std::atomic<float>[]>(numFlags);
    for (size_t i = 0; i < numFlags; ++i)
        lastReported[i].store(std::numeric_limits<float>::quiet_NaN());
    openGestures.assign(numFlags, 0);
    setNumHostValues(paramSet.size());
}

HostParameter* PluginProcessor::getHostParameter(const Param* param) const
{
    return getHostParameter(paramSet.indexOf(param));
}

juce::AudioProcessorParameter* PluginProcessor::juceParameterAt(int index) const
{
    return hostParameters.isEmpty() ? getParameters()[index] : nullptr;
}

PresetStateManager* PluginProcessor::getMainStateManager() noexcept
{
    if (paramSet.size() > 0 || processorParamsSet == nullptr)
        return &paramSet;
    return processorParamsSet.get();
}

//==============================================================================
void PluginProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;
    if (midiEnabled.load())
        processMidi(midi);
    processAudio(buffer, midi);
}

void PluginProcessor::processMidi(juce::MidiBuffer& midi)
{
    const int channelFilter = ccMidiChannel.load();
    for (const auto metadata : midi)
    {
        if (metadata.numBytes < 2)
            continue;
        const int status = metadata.data[0];
        const int kind = status & 0xf0;

        if (kind == 0xb0 && metadata.numBytes >= 3)
        {
            const int channel = (status & 0x0f) + 1;
            if (channelFilter == 0 || channelFilter == channel)
                midiMapper->handleControlChange(metadata.data[1], metadata.data[2], midiLearnTarget.load());
        }
        else if (kind == 0xc0 && programChangeEnabled.load())
        {
            // Program changes pass on every channel; the filter is for controllers only.
            const int program = metadata.data[1];
            if (program < midiProgramList->getNumPrograms())
            {
                pendingMidiPlace.store(takePlace());
                pendingMidiProgram.store(queuedProgram(program));
                triggerAsyncUpdate();
            }
        }
    }
}

void PluginProcessor::handleAsyncUpdate()
{
    reportPendingHostChanges();
    // In the order they came: each host program after the MIDI program change before it.
    applyPendingHostPrograms();
    applyPendingMidiProgram();
}

void PluginProcessor::applyPendingHostPrograms()
{
    // A slot claimed but not yet written ends this round; its writer triggers the next one.
    for (;;)
    {
        const auto queued = hostPrograms[hostProgramsRead % hostProgramSlots].exchange(noPendingProgram);
        if (queued == noPendingProgram)
            return;
        const auto place = hostProgramPlaces[hostProgramsRead % hostProgramSlots].load();
        ++hostProgramsRead;
        applyPendingMidiProgramBefore(place);
        if (const int program = programStillInOrder(queued); program >= 0)
            loadProgramInOrder(program, ticketOf(queued));
    }
}

void PluginProcessor::reportPendingHostChanges()
{
    hostReports->take(
        [this](int index)
        {
            auto* param = paramSet.getParamAt(index);
            // Hosts record a change as automation inside a gesture; one the user holds open already counts.
            const bool ownGesture = openGestures[(size_t)index] == 0;
            JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE("-Wdeprecated-declarations")
            const auto normalised = (float)param->getNormalisedValue();
            lastReported[(size_t)index].store(normalised);
            if (ownGesture)
                beginParameterChangeGesture(index);
            notifyHost(param, normalised);
            if (ownGesture)
                endParameterChangeGesture(index);
            JUCE_END_IGNORE_WARNINGS_GCC_LIKE
        });
}

// Hosts send a reported value back to the processor with the next block. When MIDI has moved the
// parameter again before that report went out, the echo would set the older value, and the report
// that follows would confirm it: the last move of a controller sweep could be lost.
bool PluginProcessor::isStaleEchoOfReport(int index, float value)
{
    if (!juce::isPositiveAndBelow(index, hostReports->getNumParameters()))
        return false;
    const float reported = lastReported[(size_t)index].exchange(std::numeric_limits<float>::quiet_NaN());
    return value == reported && hostReports->isWaiting(index);
}

namespace
{
constexpr std::uint64_t queuedFlag = std::uint64_t{1} << 63;
constexpr std::uint32_t ticketBits = 0x7fffffff;
} // namespace

bool PluginProcessor::wouldMove(int index, double normalised) const
{
    const auto* param = hostParam(index);
    return param != nullptr && param->wouldChange(param->convertFrom0to1(normalised), ChangeSource::host);
}

std::uint64_t PluginProcessor::queuedProgram(int program) const noexcept
{
    return queuedFlag | ((std::uint64_t)(takeTicket() & ticketBits) << 32) | (std::uint32_t)program;
}

HostLoadOrder::Ticket PluginProcessor::ticketOf(std::uint64_t queued) noexcept
{
    return (Ticket)(queued >> 32) & ticketBits;
}

bool PluginProcessor::holdsQueued(Ticket ticket) const noexcept
{
    // The host's actions now, also inside a choice made earlier: one that came after it drops it.
    return ticket == (actionsNow() & ticketBits);
}

int PluginProcessor::programStillInOrder(std::uint64_t queued) const noexcept
{
    // What the host did after the program was queued stands: it decided on the values it knew.
    if ((queued & queuedFlag) == 0 || !holdsQueued(ticketOf(queued)))
        return -1;
    const auto program = (int)(std::uint32_t)queued;
    return program >= 0 ? program : -1;
}

void PluginProcessor::applyPendingMidiProgram()
{
    applyMidiProgram(pendingMidiProgram.exchange(noPendingProgram));
}

void PluginProcessor::applyPendingMidiProgramBefore(Place place)
{
    auto queued = pendingMidiProgram.load();
    // A change stored after this load was placed waits for its own turn, after it.
    if (queued == noPendingProgram || !cameBefore(pendingMidiPlace.load(), place))
        return;
    if (pendingMidiProgram.compare_exchange_strong(queued, noPendingProgram))
        applyMidiProgram(queued);
}

void PluginProcessor::applyMidiProgram(std::uint64_t queued)
{
    const auto since = hostValuesFromNow();
    const int program = programStillInOrder(queued);
    if (program < 0 || presetFileManager == nullptr)
        return;
    const auto path = midiProgramList->getPath(program);
    if (const auto* preset = midiProgramList->getPreset(program))
    {
        landInOrder(ticketOf(queued), since, programIndex.load(),
                    [&]
                    {
                        presetFileManager->applyState(*preset, juce::File(path));
                        // The host's program is no longer what plays: choosing it again loads it.
                        programIndex.store(-1);
                    });
    }
}

// What a load moves reaches the host once, after the load has landed or gone back, as the values
// then play. A value reported on the way may be one the load then takes back: the host would show
// it, and a host that hands reports back as edits would set it again over its own values.
void PluginProcessor::landInOrder(Ticket ticket, HostValuesSince since, int programBefore,
                                  const std::function<void()>& load)
{
    if (!juce::MessageManager::existsAndIsCurrentThread() || holdingLoadReports)
    {
        landOrGoBack(ticket, since, programBefore, load);
        return;
    }
    std::vector<float> valuesBefore;
    valuesBefore.reserve((size_t)paramSet.size());
    for (int i = 0; i < paramSet.size(); ++i)
        valuesBefore.push_back((float)paramSet.getParamAt(i)->getNormalisedValue());
    heldLoadReports.assign(valuesBefore.size(), false);
    bool landed = false;
    {
        const juce::ScopedValueSetter<bool> holding(holdingLoadReports, true);
        landed = landOrGoBack(ticket, since, programBefore, load);
    }
    // The host knows its own values, which stand over a load that went back.
    if (!landed)
        forEachHostValueSince(since,
                              [this](int index, double)
                              {
                                  if (juce::isPositiveAndBelow(index, (int)heldLoadReports.size()))
                                      heldLoadReports[(size_t)index] = false;
                              });
    for (size_t i = 0; i < heldLoadReports.size(); ++i)
    {
        auto* param = paramSet.getParamAt((int)i);
        if (const auto now = (float)param->getNormalisedValue(); heldLoadReports[i] && now != valuesBefore[i])
            notifyHost(param, now);
    }
}

bool PluginProcessor::landOrGoBack(Ticket ticket, HostValuesSince since, int programBefore,
                                   const std::function<void()>& load)
{
    juce::XmlElement before(getStateTagName());
    presetFileManager->writeState(before);
    load();
    // A state the host handed over meanwhile is loading on the host's thread, or has loaded: going
    // back would undo it.
    if (holdsQueued(ticket) || stateHandedOverSince(since))
        return true;
    // The host acted while this loaded, value by value beside it. It decided on the values it knew
    // then: the load goes back, and every value the host set since stands over it, also one it set
    // where the load had not come yet (hosts skip parameters they hold at their defaults).
    presetFileManager->applyState(before, {});
    programIndex.store(programBefore);
    forEachHostValueSince(since, [this](int index, double normalised) { applyHostValue(index, normalised); });
    return false;
}

void PluginProcessor::applyHostValue(int index, double normalised)
{
    auto* param = paramSet.getParamAt(index);
    if (param == nullptr || !param->automatable)
        return;
    // What the value moves on the way (a link, a sync switch) is news to the host.
    const auto outer = std::exchange(applyingHostValue, {this, index});
    const juce::ScopeGuard applied{[outer] { applyingHostValue = outer; }};
    param->setNormalisedValue(normalised, ChangeSource::host, &undoManager);
}

juce::AudioProcessorEditor* PluginProcessor::createEditor()
{
    auto* editor = createPluginEditor();
    return editor != nullptr ? initialisePluginEditor(editor) : nullptr;
}

//==============================================================================
// Host programs are the list hosts read when the instance was made; hosts ask on their own threads.
int PluginProcessor::getNumPrograms()
{
    return hostProgramList.size();
}

int PluginProcessor::getCurrentProgram()
{
    return juce::jmax(0, hostProgramList.getCurrent());
}

void PluginProcessor::setCurrentProgram(int index)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        // A MIDI program change that came before the choice lands before it, not over it.
        applyPendingMidiProgramBefore(placeOfChoice());
        loadProgram(index);
        return;
    }
    // Every choice is loaded, in order: a later one may equal the program applied before.
    const auto slot = hostProgramsWritten.fetch_add(1) % hostProgramSlots;
    hostProgramPlaces[slot].store(placeOfChoice());
    hostPrograms[slot].store(queuedProgram(index));
    triggerAsyncUpdate();
}

const juce::String PluginProcessor::getProgramName(int index)
{
    const auto entry = hostProgramList.getPath(index);
    // Listed paths are absolute and plain (no "." or ".." parts, no trailing "/"). A host reads
    // every name once an instance is made, so no juce::File is built for it.
    const auto name = entry.startsWithChar('/') ? FileNameText::nameWithoutExtension(entry) : juce::String();
    // VST3 validators reject a program without a name, so an index outside the list still has one.
    return name.isNotEmpty() ? name : "Program " + juce::String(index + 1);
}

void PluginProcessor::loadProgram(int index)
{
    loadProgramInOrder(index, takeTicket() & ticketBits);
}

void PluginProcessor::loadProgramInOrder(int index, Ticket ticket)
{
    const auto since = hostValuesFromNow();
    if (!holdsQueued(ticket) || clock() - creationTime <= 999 || index == programIndex.load())
        return;
    const int programBefore = programIndex.exchange(index);
    if (presetFileManager == nullptr)
        return;

    const auto entry = hostProgramList.getPath(index);
    if (!juce::File::isAbsolutePath(entry))
        return;
    const juce::File file(entry);
    if (!presetFileManager->isValidPresetFile(file))
        return;
    if (RawPath::same(file, presetFileManager->getCurrentFile()) && !presetFileManager->isDirty())
        return;
    if (const auto xml = SafeXml::parse(file))
        landInOrder(ticket, since, programBefore, [&] { presetFileManager->applyState(*xml, file); });
}

//==============================================================================
// Before setUpPresetManagers the sections of the two preset file managers are written and read
// directly, without a preset reference.
void PluginProcessor::getStateInformation(juce::MemoryBlock& destination)
{
    juce::XmlElement root(getStateTagName());
    root.setAttribute("pluginEditorWidth", editorWidth);
    root.setAttribute("pluginEditorHeight", editorHeight);
    root.setAttribute("isMidiEnabled", midiEnabled.load() ? "1" : "0");
    root.setAttribute("isMidiProgramChangeEnabled", programChangeEnabled.load() ? "1" : "0");
    root.setAttribute("ccMidiChan", ccMidiChannel.load());

    preferences->writeToParent(root);
    if (frozenStateManager != nullptr)
        frozenStateManager->writeToParent(root);
    if (presetFileManager != nullptr)
        presetFileManager->writeState(root);
    else
        getMainStateManager()->writeToParent(root);
    if (midiPresetFileManager != nullptr)
        midiPresetFileManager->writeState(root);
    else
        midiMapper->writeToParent(root);

    // JUCE's block layout (magic, text length, text, 0), with text outside ASCII written as UTF-8
    // rather than references: readers of older versions bound the references they decode.
    const auto text = SafeXml::write(root, juce::XmlElement::TextFormat().singleLine());
    juce::MemoryOutputStream out(destination, false);
    out.writeInt(0x21324356); // "VC2!"
    out.writeInt((int)text.getSize());
    out.write(text.getData(), text.getSize());
    out.writeByte(0);
}

void PluginProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    const auto xml = readStateBlock(data, sizeInBytes);
    if (xml == nullptr || !xml->getTagName().equalsIgnoreCase(getStateTagName()))
        return;

    // The host reads the values of a state it hands over: nothing that waited, and nothing this
    // load changes on the way (a sync switch converting a time, a link), goes out as a change of
    // the plug-in's own. Some hosts take such a change as the user's and mark their preset as
    // modified.
    hostReports->hostRestoredState();
    hostHandedOverState();
    hostStateLoader.store(juce::Thread::getCurrentThreadId());
    const juce::ScopeGuard loaded{[this] { hostStateLoader.store(nullptr); }};

    editorWidth = xml->getIntAttribute("pluginEditorWidth", -1);
    editorHeight = xml->getIntAttribute("pluginEditorHeight", -1);
    setMidiEnabled(xml->getBoolAttribute("isMidiEnabled", false));
    setProgramChangeEnabled(xml->getBoolAttribute("isMidiProgramChangeEnabled", false));
    setMidiChannel(xml->getIntAttribute("ccMidiChan", 0));

    // Every value of the state reaches its parameter; the state's own frozen flags come last.
    if (frozenStateManager != nullptr)
        frozenStateManager->unfreezeAll();

    if (presetFileManager != nullptr)
    {
        // An older state names its preset by full path: the host's program of that preset then
        // counts as applied already.
        const auto legacyTag = getMainStateManager()->getTag() + "LastLoadedPreset";
        bool legacy = false;
        for (auto* child : xml->getChildIterator())
        {
            if (!child->getTagName().equalsIgnoreCase(legacyTag))
                continue;
            const auto path = child->getStringAttribute("preset");
            if (path.isNotEmpty())
                programIndex.store(hostProgramList.indexOf(path));
            legacy = true;
            break;
        }
        presetFileManager->applyState(*xml, {});
        // So does the program of the preset a newer state names: a host that chooses the program
        // of a reopened session again does not load the preset over the session's values.
        if (!legacy && hostProgramList.getCurrent() >= 0)
            programIndex.store(hostProgramList.getCurrent());
    }
    else
    {
        getMainStateManager()->readFromParent(*xml);
    }

    if (midiPresetFileManager != nullptr)
        midiPresetFileManager->applyState(*xml, {});
    else
        midiMapper->readFromParent(*xml);

    preferences->readFromParent(*xml);
    if (frozenStateManager != nullptr)
        frozenStateManager->readFromParent(*xml);
}

std::unique_ptr<juce::XmlElement> PluginProcessor::readStateBlock(const void* data, int sizeInBytes) const
{
    constexpr juce::uint32 magic = 0x21324356; // "VC2!"
    if (data == nullptr || sizeInBytes <= 8)
        return nullptr;
    // Refused before anything is copied or parsed: reading a huge block would stall the host.
    if ((size_t)sizeInBytes > maxStateBlockBytes)
    {
        DBG("State block of " << sizeInBytes << " bytes refused: more than " << (int)maxStateBlockBytes);
        return nullptr;
    }
    const auto* bytes = static_cast<const char*>(data);
    if (juce::ByteOrder::littleEndianInt(bytes) != magic)
        return nullptr;
    // A length beyond the bytes received means the block was cut short: JUCE's lenient parser
    // would take a cut-off root tag for a whole, empty state.
    const auto length = juce::ByteOrder::littleEndianInt(bytes + 4);
    if (length == 0 || length >= 0x80000000u || (juce::int64)length > (juce::int64)sizeInBytes - 8)
        return nullptr;

    // JUCE's UTF-8 reader may look up to three bytes past a sequence cut off at the end of the
    // text, so the text is read from a padded copy.
    const auto textSize = (size_t)length;
    juce::MemoryBlock text(bytes + 8, textSize);
    text.setSize(textSize + 4, true);
    if (auto xml = SafeXml::parseUtf8(static_cast<const char*>(text.getData()), textSize))
        return xml;
    return readDroppingBrokenReferences(static_cast<const char*>(text.getData()), textSize);
}

std::unique_ptr<juce::XmlElement> PluginProcessor::readDroppingBrokenReferences(const char* text,
                                                                                size_t size) const
{
    // States written before references were checked may name their preset by a path that is not
    // whole text. Read again with each broken run marked (by a character the text does not hold),
    // only the elements that hold a mark go, and only when they are preset references.
    const std::string_view original(text, size);
    // The mark: the replacement character, or when the text holds that already, a private-use
    // character it does not hold (one pass notes which of them it holds).
    std::vector<bool> held(0x10000);
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    for (size_t i = 0; i + 2 < size; ++i)
        if ((p[i] & 0xf0) == 0xe0 && (p[i + 1] & 0xc0) == 0x80 && (p[i + 2] & 0xc0) == 0x80)
            held[((p[i] & 0x0fu) << 12) | ((p[i + 1] & 0x3fu) << 6) | (p[i + 2] & 0x3fu)] = true;
    std::uint32_t markCode = 0xfffd;
    for (std::uint32_t code = 0xe000; held[markCode] && code <= 0xf8ff; ++code)
        markCode = code;
    if (held[markCode])
        return nullptr;
    std::string markerBytes;
    TextDecoder::appendUtf8(markerBytes, markCode);
    const std::string_view marker = markerBytes;
    std::string marked;
    if (!TextDecoder::appendMarkingBroken(original, marked, marker))
        return nullptr;
    auto xml = SafeXml::parseUtf8(marked.data(), marked.size());
    if (xml == nullptr)
        return nullptr;

    const juce::String mark(juce::CharPointer_UTF8(marker.data()),
                            juce::CharPointer_UTF8(marker.data() + marker.size()));
    const auto holdsMark = [&](const juce::XmlElement& top)
    {
        std::vector<const juce::XmlElement*> left{&top};
        while (!left.empty())
        {
            const auto* element = left.back();
            left.pop_back();
            if (element->getTagName().contains(mark) ||
                (element->isTextElement() && element->getText().contains(mark)))
                return true;
            for (int i = 0; i < element->getNumAttributes(); ++i)
                if (element->getAttributeName(i).contains(mark) ||
                    element->getAttributeValue(i).contains(mark))
                    return true;
            for (const auto* child : element->getChildIterator())
                left.push_back(child);
        }
        return false;
    };
    const auto isReference = [this](const juce::XmlElement& element)
    {
        return element.getFirstChildElement() == nullptr &&
               ((presetFileManager != nullptr && presetFileManager->isPresetReference(element)) ||
                (midiPresetFileManager != nullptr && midiPresetFileManager->isPresetReference(element)));
    };
    for (int i = 0; i < xml->getNumAttributes(); ++i)
        if (xml->getAttributeName(i).contains(mark) || xml->getAttributeValue(i).contains(mark))
            return nullptr;
    for (auto* child = xml->getFirstChildElement(); child != nullptr;)
    {
        auto* next = child->getNextElement();
        if (holdsMark(*child))
        {
            if (!isReference(*child))
                return nullptr;
            DBG("State: a preset reference whose path is not whole text dropped");
            xml->removeChildElement(child, true);
        }
        child = next;
    }
    return xml;
}

PresetFileManager::Owner PluginProcessor::getPresetFileOwner()
{
    return {getCompanyName(), getStateTagName(), &undoManager, [this] { return createPresetXml(); }};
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

juce::StringArray PluginProcessor::getParameterIds()
{
    juce::StringArray ids;
    for (int i = 0, count = numParamsForHost(); i < count; ++i)
        ids.add(getParameterIdAt(i));
    return ids;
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
    return juceParameterAt(index) == nullptr ? paramSet.getParamAt(index) : nullptr;
}

// A JUCE parameter at the index (or an index outside the set) gets JUCE's own answer; these base
// calls are the only way to reach it through the indexed interface. JUCE's name and value calls
// assert on an index with no parameter, so there the neutral answer is given here.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE("-Wdeprecated-declarations")

const juce::String PluginProcessor::getParameterName(int index)
{
    if (const auto* param = hostParam(index))
        return param->name;
    return getParameters()[index] != nullptr ? juce::AudioProcessor::getParameterName(index) : juce::String();
}

float PluginProcessor::getParameter(int index)
{
    if (const auto* param = hostParam(index))
        return (float)param->getNormalisedValue();
    return getParameters()[index] != nullptr ? juce::AudioProcessor::getParameter(index) : 0.0f;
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

    // A descending range (maximum below minimum) has as many steps as the ascending one; a step
    // of 0 (or one too fine to count) means a continuous parameter.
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

bool PluginProcessor::isParameterDiscrete(int index) const
{
    if (hostParam(index) != nullptr)
        return false;
    return juce::AudioProcessor::isParameterDiscrete(index);
}

void PluginProcessor::setParameter(int index, float newValue)
{
    if (auto* parameter = juceParameterAt(index))
    {
        parameter->setValue(newValue);
        return;
    }
    if (hostEcho.processor == this && hostEcho.index == index)
        return;

    auto* param = paramSet.getParamAt(index);
    if (param == nullptr || !param->automatable || isStaleEchoOfReport(index, newValue))
        return;
    applyHostValue(index, newValue);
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
    {
        if (juce::isPositiveAndBelow(index, (int)openGestures.size()))
            ++openGestures[(size_t)index];
        beginParameterChangeGesture(index);
    }
}

void PluginProcessor::endParameterGesture(Param* param)
{
    const int index = paramSet.indexOf(param);
    if (juce::isPositiveAndBelow(index, numParamsForHost()) || getParameters()[index] != nullptr)
    {
        if (juce::isPositiveAndBelow(index, (int)openGestures.size()) && openGestures[(size_t)index] > 0)
            --openGestures[(size_t)index];
        endParameterChangeGesture(index);
    }
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE

void PluginProcessor::sendParamChangeToHost(Param* param, float normalisedValue, int source)
{
    const int index = paramSet.indexOf(param);
    // What the host's own value changes on the way (a sync switch converting a time, a link),
    // whatever source the change names, is news to the host, which believes its value was all that
    // changed (a host's reset skips the parameters it holds at their defaults). It waits and is
    // reported from the message thread: from inside the host's call JUCE's wrapper takes any
    // report for the host's own value and drops it.
    const bool followsHostValue = applyingHostValue.processor == this && applyingHostValue.index != index;
    if (!followsHostValue)
    {
        if (source == ChangeSource::host)
            return;
        if (juce::MessageManager::existsAndIsCurrentThread())
        {
            if (!holdingLoadReports)
                notifyHost(param, normalisedValue);
            else if (juce::isPositiveAndBelow(index, (int)heldLoadReports.size()))
                heldLoadReports[(size_t)index] = true;
            return;
        }
        // A load off the message thread is the host restoring a state: it reads the values
        // afterwards, also those the load changed through links.
        if (source == ChangeSource::load || hostStateLoader.load() == juce::Thread::getCurrentThreadId())
            return;
    }
    // From here JUCE's report path locks, and its VST3 wrapper sends the change out with the audio
    // only, which hosts need not take as a knob move: the message thread reports the latest value.
    if (hostReportsOpen.load() && juce::isPositiveAndBelow(index, hostReports->getNumParameters()))
    {
        hostReports->queue(index);
        triggerAsyncUpdate();
    }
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

bool PluginProcessor::isFrozenParameter(const juce::String& id) const
{
    return frozenStateManager != nullptr && frozenStateManager->isFrozen(id);
}

void PluginProcessor::restoreDefaultFrozenStates()
{
    if (frozenStateManager != nullptr && settings != nullptr)
        frozenStateManager->restoreDefaultFrozenStates(*settings);
}

//==============================================================================
template <typename Callback> void PluginProcessor::callListeners(Callback&& fn)
{
    listeners.call([&](Listener& l) { fn(l); });
}

ListenerRegistration PluginProcessor::addListener(Listener* listener)
{
    jassert(listener != nullptr);
    if (listener == nullptr)
        return {};
    auto registration = ListenerRegistration::addTo(listeners, listener);
    listener->midiEnabledChanged(this, midiEnabled.load());
    return registration;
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
    juce::String version = QUORIN_PRODUCT_VERSION;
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
