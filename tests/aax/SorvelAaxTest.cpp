// The built Sorvel64.aaxdll, driven end to end by the test AAX host: registration, an instance with
// its parameters, automation, audio through the process procedure, MIDI, chunks, the editor in a
// host window and shutdown with nothing left alive.

#include "AAX_CChunkDataParser.h"
#include "AAX_CEffectParameters.h"
#include "AAX_UIDs.h"
#include "framework/services/PlatformFolders.h"
#include "framework/services/PluginSettings.h"
#include "hosts/aax/AaxEffectInstance.h"
#include "hosts/aax/AaxLibrary.h"
#include "hosts/aax/FakeCollection.h"
#include "hosts/aax/FakeEffectDescriptor.h"
#include "hosts/aax/FakeHost.h"
#include "hosts/aax/FakeString.h"
#include "hosts/aax/FakeViewContainer.h"
#include "hosts/aax/HostWindow.h"
#include "tests/support/ManyNames.h"
#include "tests/support/StateRoot.h"
#include "tests/support/WindowManager.h"
#include "tests/support/XErrorHandler.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <dlfcn.h>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <thread>
#include <unistd.h>

#ifdef SORVEL_AAX_LIBRARY

using namespace quorin::aaxhost;

namespace
{
constexpr int blockSize = 512;
constexpr double rate = 48000.0;
constexpr AAX_CTypeID stereo = 0x00010002, mono = 0x00000001;

/** Collects what the process writes to its standard error while it lives. */
class CapturedStandardError
{
public:
    CapturedStandardError() : file(std::tmpfile()), saved(dup(STDERR_FILENO))
    {
        std::fflush(stderr);
        if (file != nullptr && saved >= 0)
            dup2(fileno(file), STDERR_FILENO);
    }

    ~CapturedStandardError()
    {
        restore();
        if (file != nullptr)
            std::fclose(file);
    }

    /** Everything written so far; standard error goes back to where it went before. */
    std::string text()
    {
        restore();
        std::string written;
        if (file == nullptr)
            return written;
        std::rewind(file);
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof(buffer), file)) > 0;)
            written.append(buffer, n);
        return written;
    }

private:
    void restore()
    {
        if (saved < 0)
            return;
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
        saved = -1;
    }

    std::FILE* file;
    int saved;
};

/** The normalised value of a linear range. */
double normalised(double value, double minimum, double maximum)
{
    return (value - minimum) / (maximum - minimum);
}

const AAX_CTypeID controlsChunk = AAX_FourCharCode("elck"), stateChunk = AAX_FourCharCode("juce");

/** A chunk record holding the data, as a host hands a saved chunk back. */
std::vector<unsigned char> chunkRecord(const std::vector<unsigned char>& data)
{
    std::vector<unsigned char> record(offsetof(AAX_SPlugInChunk, fData) + data.size() + 8, 0);
    auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(record.data());
    chunk->fSize = static_cast<int32_t>(data.size());
    std::copy(data.begin(), data.end(), reinterpret_cast<unsigned char*>(chunk->fData));
    return record;
}

/** The entries of a controls-state chunk's data, read by the binding's own parser. */
AAX_CChunkDataParser readControlsState(const std::vector<unsigned char>& data)
{
    auto record = chunkRecord(data);
    AAX_CChunkDataParser parser;
    EXPECT_TRUE(parser.LoadChunk(reinterpret_cast<AAX_SPlugInChunk*>(record.data())));
    return parser;
}

/** The double entries of a controls-state chunk's data by name. */
std::map<std::string, double> controlsState(const std::vector<unsigned char>& data)
{
    const auto parser = readControlsState(data);
    std::map<std::string, double> values;
    for (int32_t i = 0; i < parser.NumDataValues(); ++i)
    {
        const char* name = parser.GetDataValue(i).mDataName.Get();
        double value = -1.0;
        EXPECT_TRUE(parser.FindDouble(name, &value)) << name;
        values[name] = value;
    }
    return values;
}

/** The data of a controls-state chunk holding the parser's entries. */
std::vector<unsigned char> controlsData(const AAX_CChunkDataParser& parser)
{
    auto record =
        chunkRecord(std::vector<unsigned char>(static_cast<std::size_t>(parser.GetChunkDataSize())));
    auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(record.data());
    EXPECT_EQ(parser.GetChunkData(chunk), AAX_SUCCESS);
    const auto* data = reinterpret_cast<const unsigned char*>(chunk->fData);
    return {data, data + chunk->fSize};
}

class SorvelAax : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(library.open(SORVEL_AAX_LIBRARY)) << library.lastError();
        ASSERT_EQ(library.startup(host.unknown()), 0);
        ASSERT_EQ(library.registerPlugin(host.unknown(), &definition), 0);
        const auto collections = host.all<FakeCollection>();
        ASSERT_EQ(collections.size(), 1u);
        collection = collections.front();
        ASSERT_EQ(collection->effects.size(), 1u);
        effect = collection->effects.front().second;
        components = describedComponents(host, *effect);
    }

    void TearDown() override
    {
        pumpMessages();
        instance.reset();
        if (definition != nullptr)
            definition->Release();
        // Nothing the library made is alive, and the host got every reference back.
        EXPECT_EQ(library.canUnloadNow(host.unknown()), 0);
        EXPECT_EQ(library.shutdown(host.unknown()), 0);
        EXPECT_TRUE(host.unbalanced().empty());

        // Unloading runs the library's static destructors. Where JUCE's leak detector is compiled
        // in (debug builds, as the sanitizer runs use), it names every JUCE object still alive.
        CapturedStandardError errors;
        library.close();
        const auto report = errors.text();
        std::fputs(report.c_str(), stderr);
        EXPECT_EQ(dlopen(SORVEL_AAX_LIBRARY, RTLD_NOW | RTLD_NOLOAD), nullptr) << "the library stays loaded";
        EXPECT_EQ(report.find("Leaked objects"), std::string::npos) << report;
        EXPECT_EQ(xErrors.errors().load(), 0);
    }

    /** The library handles JUCE's messages in a host's periodic wake-up calls on the thread that
        became its message thread (this one), as a host's idle timer makes them: a few of them. */
    void pumpMessages()
    {
        for (int wakeUp = 0; wakeUp < 5 && instance != nullptr; ++wakeUp)
            wakeUpOnce();
    }

    /** Wake-up calls until the condition holds; true once it does. The bound only ends a wait for
        what never comes: far beyond what a loaded machine takes. */
    bool pumpMessagesUntil(const std::function<bool()>& condition)
    {
        for (int wakeUp = 0; wakeUp < 60000 && instance != nullptr && !condition(); ++wakeUp)
            wakeUpOnce();
        return condition();
    }

    void wakeUpOnce()
    {
        instance->effect().TimerWakeup();
        if (auto* gui = instance->editor())
            gui->TimerWakeup();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    /** An instance of the stereo component, initialised, with its parameter identifiers by name. */
    void makeInstance()
    {
        const auto component = std::find_if(
            components.begin(), components.end(),
            [](const auto& c) { return c.properties.at(AAX_eProperty_InputStemFormat) == stereo; });
        ASSERT_NE(component, components.end());
        instance = std::make_unique<AaxEffectInstance>(host, *effect, *component);
        instance->controller().sampleRate = static_cast<AAX_CSampleRate>(rate);
        ASSERT_EQ(instance->initialize(), AAX_SUCCESS);

        int32_t count = 0;
        instance->effect().GetNumberOfParameters(&count);
        for (int32_t index = 0; index < count; ++index)
        {
            FakeString id;
            ASSERT_EQ(instance->effect().GetParameterIDFromIndex(index, &id), AAX_SUCCESS);
            ids[instance->parameterName(id.Get())] = id.str();
        }
    }

    const char* id(const std::string& name) const
    {
        const auto found = ids.find(name);
        return found != ids.end() ? found->second.c_str() : "unknown";
    }

    /** Sets a parameter as a control surface does: the request goes through the host's automation. */
    void set(const std::string& name, double value)
    {
        ASSERT_EQ(instance->effect().SetParameterNormalizedValue(id(name), value), AAX_SUCCESS) << name;
        instance->confirmAutomation();
    }

    /** A plain delay: free times of the given length, no filter, no feedback. */
    void setPlainDelay(double seconds)
    {
        for (const std::string side : {"Left", "Right"})
        {
            set("Sync " + side, 0.0);
            set("Feedback " + side, 0.0);
            set("Time " + side, normalised(seconds, 0.001, 2.0));
        }
        set("Filter Active", 0.0);
    }

    /** Runs the input through the process procedure in blocks of 512 samples. */
    std::vector<std::vector<float>> render(const std::vector<std::vector<float>>& input,
                                           std::map<int, std::vector<AAX_CMidiPacket>> midiByBlock = {})
    {
        const auto length = input.front().size();
        std::vector<std::vector<float>> output(2, std::vector<float>(length));
        for (std::size_t start = 0, block = 0; start < length; start += blockSize, ++block)
        {
            const auto samples = static_cast<int>(std::min<std::size_t>(blockSize, length - start));
            const std::vector<const float*> in{input[0].data() + start, input[1].data() + start};
            const std::vector<float*> out{output[0].data() + start, output[1].data() + start};
            instance->process(in, out, samples, midiByBlock[static_cast<int>(block)]);
        }
        return output;
    }

    FakeHost host;
    AaxLibrary library;
    IACFUnknown* definition = nullptr;
    FakeCollection* collection = nullptr;
    FakeEffectDescriptor* effect = nullptr;
    std::vector<ComponentLayout> components;
    std::unique_ptr<AaxEffectInstance> instance;
    std::map<std::string, std::string> ids;
    quorin::test::ScopedXErrorHandler xErrors;
};

TEST_F(SorvelAax, registersTheDelayOfItsMakerWithAComponentPerInputLayout)
{
    EXPECT_EQ(collection->manufacturerName, "Brenvo");
    EXPECT_EQ(collection->packageNames, (std::vector<std::string>{"Brenvo - Sorvel", "sorvel"}));
    EXPECT_EQ(collection->packageVersion, 0x00010500u);
    EXPECT_EQ(collection->effects.front().first, "com.brenvo.sorvel");
    EXPECT_EQ(effect->names, std::vector<std::string>{"sorvel"});
    EXPECT_EQ(effect->procPtrs.count(kAAX_ProcPtrID_Create_EffectParameters), 1u);
    EXPECT_EQ(effect->procPtrs.count(kAAX_ProcPtrID_Create_EffectGUI), 1u);
    // The description entry has C linkage but stays inside: only the component-framework exports
    // (and the test pump) leave the library.
    EXPECT_EQ(library.findSymbol("GetEffectDescriptions"), nullptr);

    const struct
    {
        int32_t input;
        AAX_CTypeID native;
        AAX_CTypeID audioSuite;
    } layouts[] = {{mono, AAX_FourCharCode("jcab"), AAX_FourCharCode("jyab")},
                   {stereo, AAX_FourCharCode("jcaa"), AAX_FourCharCode("jyaa")}};
    ASSERT_EQ(components.size(), std::size(layouts));
    for (std::size_t i = 0; i < components.size(); ++i)
    {
        SCOPED_TRACE(i);
        auto properties = components[i].properties;
        EXPECT_EQ(properties[AAX_eProperty_InputStemFormat], layouts[i].input);
        EXPECT_EQ(properties[AAX_eProperty_OutputStemFormat], stereo);
        EXPECT_EQ(properties[AAX_eProperty_PlugInID_Native], (int32_t)layouts[i].native);
        EXPECT_EQ(properties[AAX_eProperty_PlugInID_AudioSuite], (int32_t)layouts[i].audioSuite);
        EXPECT_EQ(properties[AAX_eProperty_ManufacturerID], (int32_t)AAX_FourCharCode("Bnvo"));
        EXPECT_EQ(properties[AAX_eProperty_ProductID], (int32_t)AAX_FourCharCode("bvSo"));
        EXPECT_EQ(properties[AAX_eProperty_CanBypass], 1);

        // Audio in and out, block length, the bypass port, MIDI in, then private fields.
        const auto& fields = components[i].fields;
        const std::vector<std::string> kinds{"AudioIn",     "AudioOut",    "AudioBufferLength",
                                             "DataInPort",  "MIDINode",    "PrivateData",
                                             "PrivateData", "PrivateData", "PrivateData"};
        ASSERT_EQ(fields.size(), kinds.size());
        for (uint32_t field = 0; field < kinds.size(); ++field)
            EXPECT_EQ(fields.at(field).kind, kinds[field]) << field;
        EXPECT_EQ(fields.at(3).size, 4u);
        EXPECT_NE(components[i].processProc, nullptr);
    }
}

// The delay's own Bypass is the host's master bypass: one bypass, in its place among the others.
TEST_F(SorvelAax, theHostSeesTheDelaysParametersWithItsBypassAsTheMasterBypass)
{
    makeInstance();
    int32_t count = 0;
    ASSERT_EQ(instance->effect().GetNumberOfParameters(&count), AAX_SUCCESS);
    EXPECT_EQ(count, 52);
    EXPECT_EQ(instance->controller().registered.size(), 52u);
    FakeString bypass, second;
    ASSERT_EQ(instance->effect().GetMasterBypassParameter(&bypass), AAX_SUCCESS);
    EXPECT_EQ(bypass.str(), cDefaultMasterBypassID);
    ASSERT_EQ(instance->effect().GetParameterIDFromIndex(2, &second), AAX_SUCCESS);
    EXPECT_EQ(second.str(), cDefaultMasterBypassID);
    EXPECT_EQ(instance->parameterName(cDefaultMasterBypassID), "Bypass");
    EXPECT_EQ(instance->controller().registered.count(cDefaultMasterBypassID), 1u);
    EXPECT_EQ(ids.count("Master Bypass"), 0u);
    EXPECT_EQ(ids.count("Dry/Wet"), 1u);
    EXPECT_EQ(ids.count("Ducking Release"), 1u);
    EXPECT_EQ(id("Dry/Wet"), std::string("0")) << "legacy identifiers: the parameter's index";
    EXPECT_EQ(id("Ducking Release"), std::string("51"));

    // The controls chunk holds every parameter but the master bypass.
    const auto saved = controlsState(instance->chunk(controlsChunk));
    EXPECT_EQ(saved.size(), 51u);
    EXPECT_EQ(saved.count(cDefaultMasterBypassID), 0u);
    for (const auto& [name, identifier] : ids)
    {
        if (identifier != cDefaultMasterBypassID)
        {
            EXPECT_EQ(saved.count(identifier), 1u) << name;
        }
    }

    // Steps follow the parameter: a toggle has two, a time range many.
    int32_t steps = 0;
    instance->effect().GetParameterNumberOfSteps(id("Filter Active"), &steps);
    EXPECT_EQ(steps, 2);
}

// A new instance starts at values other than some defaults; what the host reads (the parameter
// values and the controls chunk it saves) is what the processor runs at.
TEST_F(SorvelAax, theHostReadsTheProcessorsValuesFromTheFirstCall)
{
    makeInstance();
    const auto saved = controlsState(instance->chunk(controlsChunk));
    for (const auto& [name, identifier] : ids)
    {
        SCOPED_TRACE(name);
        if (identifier == cDefaultMasterBypassID)
            continue;
        ASSERT_EQ(saved.count(identifier), 1u);
        EXPECT_EQ(saved.at(identifier), instance->normalizedValue(identifier.c_str()));
    }

    const struct
    {
        const char* name;
        double start;
    } starts[] = {{"Time Left", normalised(0.38, 0.001, 2.0)},
                  {"Time Synced Left", 5.0 / 17.0},
                  {"Feedback Link", 0.0},
                  {"Filter LFO Rate", 0.566}}; // 2.6667 Hz on a range centred at 2 Hz
    for (const auto& s : starts)
    {
        SCOPED_TRACE(s.name);
        EXPECT_NEAR(instance->normalizedValue(id(s.name)), s.start, 1e-3);
        EXPECT_NEAR(saved.at(id(s.name)), s.start, 1e-3);
    }
}

// The host hands back what it kept, and what it kept may be nothing, damaged or not this
// plug-in's: none of it moves a value, as the host reads them or as the processor runs.
TEST_F(SorvelAax, aChunkThatIsEmptyGarbageOrRefusedMovesNoValue)
{
    std::vector<unsigned char> garbage(200);
    std::mt19937 random(3);
    for (auto& byte : garbage)
        byte = static_cast<unsigned char>(random());
    juce::MemoryBlock otherPlugin;
    juce::AudioProcessor::copyXmlToBinary(juce::XmlElement("other"), otherPlugin);

    const struct
    {
        const char* what;
        AAX_CTypeID chunkID;
        std::vector<unsigned char> data;
    } cases[] = {{"empty state", stateChunk, {}},
                 {"garbage state", stateChunk, garbage},
                 {"another plug-in's state", stateChunk, {otherPlugin.begin(), otherPlugin.end()}},
                 {"empty controls", controlsChunk, {}},
                 {"garbage controls", controlsChunk, garbage},
                 // The header, then an entry whose name runs past the end.
                 {"controls cut short", controlsChunk, {1, 1, 1, 1, 'd', '_', '1', '2'}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        makeInstance();
        const auto values = [this]
        {
            std::map<std::string, double> read;
            for (const auto& [name, identifier] : ids)
                read[name] = instance->normalizedValue(identifier.c_str());
            return read;
        };
        const auto before = values();
        const auto savedBefore = instance->chunk(controlsChunk);
        instance->setChunk(c.chunkID, c.data);
        instance->confirmAutomation();
        EXPECT_EQ(values(), before);
        EXPECT_EQ(controlsState(instance->chunk(controlsChunk)), controlsState(savedBefore));
    }
}

// Before the delay's Bypass became the master bypass, it was saved in the controls chunk under its
// index.
TEST_F(SorvelAax, anOldControlsChunkWithAnEntryForTheBypassStillLoads)
{
    makeInstance();
    set("Drive", 0.3);
    auto old = readControlsState(instance->chunk(controlsChunk));
    old.AddDouble("2", 1.0);
    const auto data = controlsData(old);
    set("Drive", 0.8);

    ASSERT_EQ(instance->setChunk(controlsChunk, data), AAX_SUCCESS);
    instance->confirmAutomation();
    EXPECT_NEAR(instance->normalizedValue(id("Drive")), 0.3, 1e-6);
    EXPECT_EQ(instance->normalizedValue(cDefaultMasterBypassID), 0.0);
}

// The host keeps the master bypass itself: JUCE's state chunk holds the block's five root
// attributes and no bypass, and restoring it leaves the bypass as the host has it.
TEST_F(SorvelAax, theStateChunkCarriesNoBypass)
{
    makeInstance();
    set("Bypass", 1.0);
    const auto saved = instance->chunk(stateChunk);
    const auto xml = juce::AudioProcessor::getXmlFromBinary(saved.data(), static_cast<int>(saved.size()));
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(quorin::test::attributeNamesOf(*xml), quorin::test::stateRootAttributes());
    ASSERT_NE(xml->getChildByName("PARAMS"), nullptr);
    EXPECT_FALSE(xml->getChildByName("PARAMS")->hasAttribute("bypass"));

    set("Bypass", 0.0);
    ASSERT_EQ(instance->setChunk(stateChunk, saved), AAX_SUCCESS);
    instance->confirmAutomation();
    EXPECT_EQ(instance->normalizedValue(cDefaultMasterBypassID), 0.0);
}

TEST_F(SorvelAax, aStateChunkOfManyDistinctNamesIsRefusedPromptly)
{
    makeInstance();
    set("Drive", 0.3);
    const auto saved = instance->chunk(stateChunk);
    auto xml = juce::AudioProcessor::getXmlFromBinary(saved.data(), static_cast<int>(saved.size()));
    ASSERT_NE(xml, nullptr);
    xml->getChildByName("PARAMS")->setAttribute("drive", 80.0);
    // Written as text: building the element itself would put every name in JUCE's pool.
    const auto text = xml->toString(juce::XmlElement::TextFormat().singleLine().withoutHeader())
                          .replace("<PARAMS", "<PARAMS" + quorin::test::manyDistinctNames());
    juce::MemoryOutputStream block;
    block.writeInt(0x21324356);
    block.writeInt(static_cast<int>(text.getNumBytesAsUTF8()) + 1);
    block << text;
    block.writeByte(0);
    const auto* bytes = static_cast<const unsigned char*>(block.getData());

    // The reader's cost for such a document is measured by the hostile-document benchmarks.
    instance->setChunk(stateChunk, {bytes, bytes + block.getDataSize()});
    instance->confirmAutomation();
    EXPECT_NEAR(instance->normalizedValue(id("Drive")), 0.3, 1e-6);
}

TEST_F(SorvelAax, aParameterChangeGoesThroughTheHostsAutomation)
{
    makeInstance();
    const auto* time = id("Time Left");
    instance->controller().automationCalls.clear();
    ASSERT_EQ(instance->effect().SetParameterNormalizedValue(time, 0.25), AAX_SUCCESS);
    EXPECT_EQ(instance->controller().pendingRequests(), 1u);
    EXPECT_EQ(instance->confirmAutomation(), 1);
    EXPECT_NEAR(instance->normalizedValue(time), 0.25, 1e-6);
    const auto& calls = instance->controller().automationCalls;
    EXPECT_NE(std::find(calls.begin(), calls.end(), std::string("set ") + time + " 0.25"), calls.end());
}

// Synced times read the tempo through the host's transport.
TEST_F(SorvelAax, anImpulseEchoesAtTheDelayTime)
{
    const struct
    {
        int note; // -1: free
        double seconds, bpm;
    } cases[] = {{-1, 0.25, 120}, {7, 0.5, 120}, {7, 2.0 / 3.0, 90}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.note) + " at " + std::to_string(c.bpm));
        makeInstance();
        instance->controller().transport.tempo = c.bpm;
        instance->controller().transport.playing = true;
        setPlainDelay(c.seconds);
        if (c.note >= 0)
            for (const std::string side : {"Left", "Right"})
            {
                set("Sync " + side, 1.0);
                set("Time Synced " + side, c.note / 17.0);
            }

        const int start = 19 * blockSize; // silence first: the ramps settle
        const auto length = static_cast<std::size_t>(start + c.seconds * rate + 2 * blockSize);
        std::vector<std::vector<float>> input(2, std::vector<float>(length));
        input[0][start] = input[1][start] = 0.5f;
        const auto out = render(input);
        for (int ch = 0; ch < 2; ++ch)
        {
            const auto arrival = std::find_if(out[ch].begin() + start + 10, out[ch].end(),
                                              [](float s) { return std::abs(s) > 0.03f; });
            ASSERT_NE(arrival, out[ch].end()) << "channel " << ch;
            EXPECT_NEAR(arrival - out[ch].begin(), start + c.seconds * rate, 1.0) << "channel " << ch;
        }
    }
}

TEST_F(SorvelAax, theMasterBypassPassesTheInputThrough)
{
    makeInstance();
    setPlainDelay(0.25);
    set("Bypass", 1.0);
    EXPECT_GT(instance->controller().field(3)->posts, 0) << "the bypass reaches the algorithm as a packet";
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    std::vector<std::vector<float>> input(2, std::vector<float>(8 * blockSize));
    for (auto& channel : input)
        for (auto& sample : channel)
            sample = noise(random);
    EXPECT_EQ(render(input), input);
}

TEST_F(SorvelAax, aMappedMidiControllerMovesItsParameter)
{
    makeInstance();
    // A learnt mapping as the state keeps it (section tags in upper case): controller 7 drives the
    // dry/wet mix, MIDI on.
    auto state = instance->chunk(AAX_FourCharCode("juce"));
    auto xml = juce::AudioProcessor::getXmlFromBinary(state.data(), static_cast<int>(state.size()));
    ASSERT_NE(xml, nullptr);
    xml->setAttribute("isMidiEnabled", "1");
    auto* mapping = xml->getChildByName("MIDIMAPPING");
    if (mapping == nullptr)
        mapping = xml->createNewChildElement("MIDIMAPPING");
    mapping->setAttribute("dryWet", 7);
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary(*xml, block);
    ASSERT_EQ(instance->setChunk(AAX_FourCharCode("juce"), {block.begin(), block.end()}), AAX_SUCCESS);
    instance->confirmAutomation();

    AAX_CMidiPacket controlChange;
    controlChange.mLength = 3;
    controlChange.mData[0] = 0xB0;
    controlChange.mData[1] = 7;
    controlChange.mData[2] = 32;
    const std::vector<std::vector<float>> silence(2, std::vector<float>(blockSize));
    render(silence, {{0, {controlChange}}});
    EXPECT_TRUE(pumpMessagesUntil(
        [&]
        {
            instance->confirmAutomation();
            return std::abs(instance->normalizedValue(id("Dry/Wet")) - 32.0 / 127.0) <= 0.01;
        }));
    EXPECT_NEAR(instance->normalizedValue(id("Dry/Wet")), 32.0 / 127.0, 0.01);
}

TEST_F(SorvelAax, bothChunksRestoreWhatTheySaved)
{
    makeInstance();
    int32_t chunks = 0;
    ASSERT_EQ(instance->effect().GetNumberOfChunks(&chunks), AAX_SUCCESS);
    ASSERT_EQ(chunks, 2);
    for (int32_t index = 0; index < chunks; ++index)
    {
        AAX_CTypeID chunkID = 0;
        ASSERT_EQ(instance->effect().GetChunkIDFromIndex(index, &chunkID), AAX_SUCCESS);
        EXPECT_EQ(chunkID, index == 0 ? AAX_FourCharCode("elck") : AAX_FourCharCode("juce"));
        SCOPED_TRACE(index);

        // Only the controls chunk is compared; JUCE's own chunk always reads as equal.
        const bool compared = index == 0;

        set("Drive", 0.3);
        const auto saved = instance->chunk(chunkID);
        ASSERT_FALSE(saved.empty());
        EXPECT_TRUE(instance->compareChunk(chunkID, saved));

        set("Drive", 0.8);
        EXPECT_EQ(instance->compareChunk(chunkID, saved), !compared);
        EXPECT_NE(instance->chunk(chunkID), saved);

        ASSERT_EQ(instance->setChunk(chunkID, saved), AAX_SUCCESS);
        instance->confirmAutomation();
        EXPECT_NEAR(instance->normalizedValue(id("Drive")), 0.3, 1e-6);
        EXPECT_TRUE(instance->compareChunk(chunkID, saved));
        EXPECT_EQ(instance->chunk(chunkID), saved);
    }
}

TEST_F(SorvelAax, theDefaultPresetGivesTheParameterDefaults)
{
    const auto presets =
        quorin::PlatformFolders::getUserApplicationDataFolder().getChildFile("Brenvo/sorvel/presets");
    const auto preset = presets.getChildFile("Default.bvpreset");
    {
        juce::XmlElement root("sorvel");
        root.setAttribute("company", "Brenvo");
        auto* params = root.createNewChildElement("PARAMS");
        params->setAttribute("timeLeft", 0.5);
        params->setAttribute("dryWet", 40.0);
        presets.createDirectory();
        ASSERT_TRUE(root.writeTo(preset));
        quorin::PluginSettings settings(quorin::PluginSettings::createOptions("Brenvo", "sorvel"));
        settings.setDefaultPreset("PARAMS", preset);
        settings.save();
    }
    makeInstance();
    EXPECT_NEAR(instance->defaultValue(id("Time Left")), normalised(0.5, 0.001, 2.0), 1e-6);
    EXPECT_NEAR(instance->defaultValue(id("Dry/Wet")), 0.4, 1e-6);
    EXPECT_NEAR(instance->defaultValue(id("Feedback Left")), 0.5, 1e-6) << "absent from the preset";
}
// Hosts show and type values as the parameter's own texts.
TEST_F(SorvelAax, theHostReadsAndTypesTheParametersTexts)
{
    makeInstance();
    const struct
    {
        const char* name;
        double value;
        const char* text;
    } cases[] = {{"Sync Left", 0.0, "free"},
                 {"Filter Type", 1.0 / 3.0, "BP"},
                 {"Dry/Wet", 0.25, "25.00"},
                 {"Feedback Link", 1.0, "linked"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeString text;
        ASSERT_EQ(instance->effect().GetParameterStringFromValue(id(c.name), c.value, &text, 32),
                  AAX_SUCCESS);
        EXPECT_EQ(text.str(), c.text);
        double value = -1.0;
        ASSERT_EQ(instance->effect().GetParameterValueFromString(id(c.name), &value, FakeString(c.text)),
                  AAX_SUCCESS);
        EXPECT_NEAR(value, c.value, 1e-6);
    }
}

/** The editor steps: the editor put into a host window on the test display, as on a desktop. */
class SorvelAaxEditor : public SorvelAax
{
protected:
    static void SetUpTestSuite() { windowManager = std::make_unique<quorin::test::ScopedWindowManager>(); }
    static void TearDownTestSuite() { windowManager.reset(); }
    static inline std::unique_ptr<quorin::test::ScopedWindowManager> windowManager;

    /** A view container on the host window, or one that offers no native window. */
    FakeViewContainer& makeContainer(const HostWindow* window)
    {
        auto& container = host.make<FakeViewContainer>();
        if (window != nullptr)
        {
            container.type = AAX_eViewContainer_Type_HWND;
            container.pointer = window->nativePointer();
        }
        return container;
    }

    void expectEditorSize()
    {
        AAX_Point size{-1.0f, -1.0f};
        ASSERT_EQ(instance->editor()->GetViewSize(&size), AAX_SUCCESS);
        EXPECT_EQ(size.horz, 900.0f);
        EXPECT_EQ(size.vert, 450.0f);
    }

    /** The library's windows in the host window, once they are as expected (a count, all mapped) or
        the wait for it has reached its hang bound. */
    std::vector<HostWindow::Child> editorWindowsOnceThereAre(size_t count)
    {
        const auto asExpected = [&]
        {
            const auto children = window.children();
            return children.size() == count && std::all_of(children.begin(), children.end(),
                                                           [](const auto& child) { return child.mapped; });
        };
        pumpMessagesUntil(asExpected);
        return window.children();
    }

    // Outlives the instance, which the fixture's tear-down shuts down: a host takes the editor out
    // of its window before it closes the window.
    HostWindow window{1000, 600};
};

// Opened, closed, opened again in the same container (a host hiding and showing its window), then
// torn down before the effect.
TEST_F(SorvelAaxEditor, theEditorOpensInItsContainerAtItsSizeAndGoesBeforeTheEffect)
{
    for (const bool inWindow : {true, false})
    {
        SCOPED_TRACE(inWindow ? "in a host window" : "without a native window");
        if (inWindow && !window.available())
        {
            std::fputs("no display: the editor is not put into a host window\n", stderr);
            continue;
        }
        makeInstance();
        auto& container = makeContainer(inWindow ? &window : nullptr);
        for (int opening = 0; opening < 2; ++opening)
        {
            ASSERT_EQ(instance->openEditor(container.unknown()), AAX_SUCCESS);
            expectEditorSize();
            // What the editor asks of the host window, if anything, is its own size.
            for (const auto& asked : container.sizes)
                EXPECT_TRUE(asked.horz == 900.0f && asked.vert == 450.0f)
                    << asked.horz << " x " << asked.vert;
            if (inWindow)
            {
                const auto children = editorWindowsOnceThereAre(1);
                ASSERT_EQ(children.size(), 1u);
                EXPECT_EQ(children[0].width, 900);
                EXPECT_EQ(children[0].height, 450);
                EXPECT_TRUE(children[0].mapped);
            }

            ASSERT_EQ(instance->detachEditor(), AAX_SUCCESS);
            EXPECT_TRUE(editorWindowsOnceThereAre(0).empty());
        }
        instance->closeEditor();
        pumpMessages();

        // The effect outlives its editor and still runs.
        const std::vector<std::vector<float>> silence(2, std::vector<float>(blockSize));
        EXPECT_EQ(render(silence), silence);
        instance.reset();
    }
}

// A host's automation runs on its own thread, between audio blocks, while the editor refreshes
// its controls on the message thread.
TEST_F(SorvelAaxEditor, automationFromAnotherThreadWhileTheEditorIsOpen)
{
    makeInstance();
    auto& container = makeContainer(window.available() ? &window : nullptr);
    ASSERT_EQ(instance->openEditor(container.unknown()), AAX_SUCCESS);
    pumpMessages();

    // Times, mix, and parameters that show or hide controls (sync, filter, ducking, links).
    std::vector<std::string> automated;
    for (const auto* name : {"Time Left", "Dry/Wet", "Sync Left", "Filter Active", "Filter Type",
                             "Ducking Active", "Times Link", "Feedback Left"})
        automated.push_back(id(name));

    std::atomic<bool> done{false};
    std::thread automation(
        [&]
        {
            const std::vector<std::vector<float>> input(2, std::vector<float>(blockSize, 0.25f));
            std::vector<std::vector<float>> output(2, std::vector<float>(blockSize));
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(800);
            for (int block = 0; block < 40 || std::chrono::steady_clock::now() < until; ++block)
            {
                for (std::size_t i = 0; i < automated.size(); ++i)
                    instance->effect().UpdateParameterNormalizedValue(
                        automated[i].c_str(), ((block + static_cast<int>(i)) % 11) / 10.0,
                        AAX_eUpdateSource_Unspecified);
                instance->effect().GenerateCoefficients();
                instance->process({input[0].data(), input[1].data()}, {output[0].data(), output[1].data()},
                                  blockSize);
            }
            // Where automation leaves the mix.
            instance->effect().UpdateParameterNormalizedValue(id("Dry/Wet"), 0.3,
                                                              AAX_eUpdateSource_Unspecified);
            done = true;
        });
    while (!done)
        pumpMessages();
    automation.join();
    EXPECT_TRUE(
        pumpMessagesUntil([&] { return std::abs(instance->normalizedValue(id("Dry/Wet")) - 0.3) <= 1e-6; }));

    EXPECT_NEAR(instance->normalizedValue(id("Dry/Wet")), 0.3, 1e-6);
    expectEditorSize();
    if (window.available())
    {
        EXPECT_EQ(editorWindowsOnceThereAre(1).size(), 1u);
    }
    // The editor stays open: the instance's shutdown closes it before the effect goes.
}
} // namespace

#endif
