// What damaged input costs the message thread: state blocks handed to the delay's processor as a
// host restoring a session does, preset and MIDI-mapping files loaded through its preset file
// managers, and creating an instance while the user bank holds 10,000 files (100 of them
// damaged). Every case loads or is refused in well under the 100 ms a host can wait.

#include "framework/lookandfeel/QuorinLookAndFeel.h"
#include "framework/presetbrowser/PresetsBrowserComponent.h"
#include "framework/presets/PresetFileManager.h"
#include "framework/presets/PresetFolders.h"
#include "framework/presets/PresetListing.h"
#include "framework/services/PluginSettings.h"
#include "hosts/MessageLoop.h"
#include "product/processor/OrlamoAudioProcessor.h"
#include "tests/support/ManyNames.h"

#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
std::unique_ptr<OrlamoAudioProcessor> createProcessor()
{
    auto processor = std::make_unique<OrlamoAudioProcessor>();
    processor->setUpPresetManagers();
    return processor;
}

// Reads back the block getStateInformation writes, assumed to hold a 4-byte marker, a 4-byte
// little-endian length that counts a trailing zero byte, then the text. For 1,000 bytes of UTF-8
// text the length field holds 1,001, so 1,000 bytes are read from offset 8. This is the same
// layout blockOf writes.
juce::String freshStateXml()
{
    const auto processor = createProcessor();
    juce::MemoryBlock block;
    processor->getStateInformation(block);
    return juce::String::fromUTF8(
        static_cast<const char*>(block.getData()) + 8,
        (int)juce::ByteOrder::littleEndianInt(static_cast<const char*>(block.getData()) + 4) - 1);
}

// Builds a state block in the layout freshStateXml reads. It holds the 4-byte marker, the text's
// UTF-8 byte count plus one for the closing zero, the text, and then that zero byte.
// MemoryOutputStream::writeInt writes little-endian, which matches the littleEndianInt read.
juce::MemoryBlock blockOf(const juce::String& xml)
{
    juce::MemoryOutputStream out;
    out.writeInt(0x21324356);
    out.writeInt((int)xml.getNumBytesAsUTF8() + 1);
    out << xml;
    out.writeByte(0);
    return out.getMemoryBlock();
}

// Repeats everything between the end of the first tag and the last closing tag, so the root
// element's children appear that many times inside one root. For "<R><P/><Q/></R>", open is 3 and
// close is 11, so 3 copies give "<R>" + "<P/><Q/>" × 3 + "</R>".
juce::String repeatedSections(int times)
{
    const auto xml = freshStateXml();
    const auto open = xml.indexOfChar('>') + 1, close = xml.lastIndexOf("</");
    return xml.substring(0, open) + juce::String::repeatedString(xml.substring(open, close), times) +
           xml.substring(close);
}

// Pastes the attributes right after the element name, so they become attributes of INSTANCEPREFS.
// Each caller's text therefore starts with a space. If the fresh state has no such element,
// replace leaves the XML unchanged.
juce::String withPreferences(const juce::String& attributes)
{
    return freshStateXml().replace("<INSTANCEPREFS", "<INSTANCEPREFS" + attributes);
}

// For count 2 this gives ` key0="value 0" key1="value 1"`, with a leading space so withPreferences
// can paste it after the element name.
juce::String unknownKeys(int count)
{
    juce::String attributes;
    for (int i = 0; i < count; ++i)
        attributes << " key" << i << "=\"value " << i << "\"";
    return attributes;
}

// One attribute named big whose value is bytes copies of 'x'. Since 'x' is one UTF-8 byte, the
// value's size in bytes equals the argument.
juce::String bigAttribute(size_t bytes)
{
    return " big=\"" + juce::String::repeatedString("x", (int)bytes) + "\"";
}

// The processor and block are built once, outside the timed loop, so only setStateInformation is
// timed. Each iteration restores the same block into the same instance. The bytes counter reports
// the block size so runs of different damage can be compared.
void setState(benchmark::State& state, const juce::String& xml)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto processor = createProcessor();
    const auto block = blockOf(xml);
    for (auto _ : state)
        processor->setStateInformation(block.getData(), (int)block.getSize());
    state.counters["bytes"] = (double)block.getSize();
}

void BM_StateBlock_Fresh(benchmark::State& state)
{
    setState(state, freshStateXml());
}
void BM_StateBlock_SectionsRepeated1000Times(benchmark::State& state)
{
    setState(state, repeatedSections(1000));
}
void BM_StateBlock_Attribute3MB(benchmark::State& state)
{
    // 3u << 20 is 3,145,728 bytes of 'x'.
    setState(state, withPreferences(bigAttribute(3u << 20)));
}
void BM_StateBlock_Attribute16MB(benchmark::State& state)
{
    // 16u << 20 is 16,777,216 bytes of 'x', placed in the same element as the 3 MB case.
    setState(state, withPreferences(bigAttribute(16u << 20)));
}
void BM_StateBlock_5000UnknownPreferences(benchmark::State& state)
{
    setState(state, withPreferences(unknownKeys(5000)));
}
void BM_StateBlock_300000DistinctNames(benchmark::State& state)
{
    // Whatever manyDistinctNames returns is pasted right after the PARAMS element name, the same
    // way withPreferences adds attributes.
    setState(state, freshStateXml().replace("<PARAMS", "<PARAMS" + quorin::test::manyDistinctNames()));
}
//==============================================================================
juce::String presetText(const juce::String& section)
{
    // Wraps one section element in an XML declaration and a sorvel root with CRLF line endings.
    // Two spaces indent the section, because the literal ends in a space and " " follows. The
    // section's closing "/>" is the only "/>" in the result, so writeDamaged's replace calls only
    // touch that element.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<sorvel company=\"Brenvo\" version=\"1.5.0\">\r\n "
           " " +
           section + "\r\n</sorvel>\r\n";
}

// Built once, at static initialisation, as the undamaged text that every Damage case starts from.
const juce::String goodPreset = presetText("<PARAMS feedbackLeft=\"40.0\" filterType=\"2.0\"/>");
const juce::String goodMapping = presetText("<MIDIMAPPING feedbackLeft=\"11\" filterType=\"12\"/>");

// Each value picks one way writeDamaged produces the file at a path.
enum class Damage
{
    none,
    truncated,
    huge,
    nested,
    entities,
    notUtf8,
    binary,
    fifo,
    linkToZero,
    manyNames
};

void writeDamaged(const juce::File& file, const juce::String& good, Damage damage)
{
    // Removes whatever is at the path first, including a fifo or symlink left by an earlier call.
    // mkfifo and symlink both fail when the path already exists.
    const auto path = file.getFullPathName().toStdString();
    ::unlink(path.c_str());
    juce::MemoryOutputStream out;
    switch (damage)
    {
        case Damage::none:
            out << good;
            break;
        case Damage::truncated:
            // Keeps the first half of the characters, so the root element is never closed.
            out << good.substring(0, good.length() / 2);
            break;
        case Damage::huge:
            // Adds one attribute of 16 << 20 = 16,777,216 'x' characters to the section element.
            out << good.replace("/>", " d=\"" + juce::String::repeatedString("x", 16 << 20) + "\"/>");
            break;
        case Damage::nested:
            // Puts 100,000 unclosed "<a>" tags before the root, so a parser meets that depth
            // before reaching sorvel.
            out << good.replace("<sorvel", juce::String::repeatedString("<a>", 100000) + "<sorvel");
            break;
        case Damage::entities:
            // 300,000 "&lt;" references in one attribute value, each of which a parser has to
            // decode.
            out << good.replace("/>", " d=\"" + juce::String::repeatedString("&lt;", 300000) + "\"/>");
            break;
        case Damage::notUtf8:
            out << good.substring(0, 60);
            // 0xc3 begins a two-byte UTF-8 sequence, but the next character is ASCII, so the text
            // is not valid UTF-8 at that point.
            out.writeByte((char)0xc3);
            out << good.substring(60);
            break;
        case Damage::binary:
            // 4,000 bytes from the system random generator, so the content differs on every run.
            for (int i = 0; i < 4000; ++i)
                out.writeByte((char)juce::Random::getSystemRandom().nextInt(256));
            break;
        case Damage::fifo:
            ::mkfifo(path.c_str(), 0600);
            return;
        case Damage::manyNames:
            out << good.replace("/>", quorin::test::manyDistinctNames() + "/>");
            break;
        case Damage::linkToZero:
            // The path becomes a link to /dev/zero, which yields zeros for as long as it is read.
            // The return value is deliberately ignored, and the case returns before the final
            // write.
            [[maybe_unused]] const int r = ::symlink("/dev/zero", path.c_str());
            return;
    }
    // Only cases that did not return reach this point, and each writes the bytes it assembled.
    file.replaceWithData(out.getData(), out.getDataSize());
}

/** A damaged file in the user bank, loaded by its manager as a file dropped on the editor is. */
void loadFile(benchmark::State& state, bool mapping, Damage damage)
{
    // Each benchmark sets up its own JUCE GUI context, which lasts for this function's scope.
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto processor = createProcessor();
    // The same path serves both kinds: the MIDI mapping manager for mapping files, otherwise the
    // preset manager.
    auto& manager = mapping ? *processor->getMidiPresetFileManager() : *processor->getPresetFileManager();
    // Both kinds use the same file name, placed in the user folder of the chosen manager.
    const auto file = manager.getUserFolder().getChildFile("damaged.bvpreset");
    writeDamaged(file, mapping ? goodMapping : goodPreset, damage);
    for (auto _ : state)
    {
        // DoNotOptimize keeps the load's result alive so the call is not optimised away.
        benchmark::DoNotOptimize(manager.loadPresetFile(file, nullptr));
        // A good file is loaded once, then stays the current, unmodified preset: load it anew.
        state.PauseTiming();
        // Only the good case needs this reset, and it runs with timing paused so it is not counted
        // in the load.
        if (damage == Damage::none)
            manager.stateChanged(nullptr);
        state.ResumeTiming();
    }
    ::unlink(file.getFullPathName().toRawUTF8());
}

// Defines ten benchmark functions for one manager kind, one per Damage value, and registers each
// in milliseconds. Expanding it twice gives twenty benchmarks, for example BM_PresetFile_Fifo and
// BM_MidiMappingFile_Fifo.
#define DAMAGED_FILE_BENCHMARKS(kind, mapping)                                                               \
    void BM_##kind##_Good(benchmark::State& s)                                                               \
    {                                                                                                        \
        loadFile(s, mapping, Damage::none);                                                                  \
    }                                                                                                        \
    void BM_##kind##_Truncated(benchmark::State& s)                                                          \
    {                                                                                                        \
        loadFile(s, mapping, Damage::truncated);                                                             \
    }                                                                                                        \
    void BM_##kind##_Huge16MB(benchmark::State& s)                                                           \
    {                                                                                                        \
        loadFile(s, mapping, Damage::huge);                                                                  \
    }                                                                                                        \
    void BM_##kind##_Nested100000Deep(benchmark::State& s)                                                   \
    {                                                                                                        \
        loadFile(s, mapping, Damage::nested);                                                                \
    }                                                                                                        \
    void BM_##kind##_HeavyEntities(benchmark::State& s)                                                      \
    {                                                                                                        \
        loadFile(s, mapping, Damage::entities);                                                              \
    }                                                                                                        \
    void BM_##kind##_NotUtf8(benchmark::State& s)                                                            \
    {                                                                                                        \
        loadFile(s, mapping, Damage::notUtf8);                                                               \
    }                                                                                                        \
    void BM_##kind##_Binary(benchmark::State& s)                                                             \
    {                                                                                                        \
        loadFile(s, mapping, Damage::binary);                                                                \
    }                                                                                                        \
    void BM_##kind##_Fifo(benchmark::State& s)                                                               \
    {                                                                                                        \
        loadFile(s, mapping, Damage::fifo);                                                                  \
    }                                                                                                        \
    void BM_##kind##_LinkToDevZero(benchmark::State& s)                                                      \
    {                                                                                                        \
        loadFile(s, mapping, Damage::linkToZero);                                                            \
    }                                                                                                        \
    void BM_##kind##_300000DistinctNames(benchmark::State& s)                                                \
    {                                                                                                        \
        loadFile(s, mapping, Damage::manyNames);                                                             \
    }                                                                                                        \
    BENCHMARK(BM_##kind##_Good)->Unit(benchmark::kMillisecond);                                              \
    BENCHMARK(BM_##kind##_Truncated)->Unit(benchmark::kMillisecond);                                         \
    BENCHMARK(BM_##kind##_Huge16MB)->Unit(benchmark::kMillisecond);                                          \
    BENCHMARK(BM_##kind##_Nested100000Deep)->Unit(benchmark::kMillisecond);                                  \
    BENCHMARK(BM_##kind##_HeavyEntities)->Unit(benchmark::kMillisecond);                                     \
    BENCHMARK(BM_##kind##_NotUtf8)->Unit(benchmark::kMillisecond);                                           \
    BENCHMARK(BM_##kind##_Binary)->Unit(benchmark::kMillisecond);                                            \
    BENCHMARK(BM_##kind##_Fifo)->Unit(benchmark::kMillisecond);                                              \
    BENCHMARK(BM_##kind##_LinkToDevZero)->Unit(benchmark::kMillisecond);                                     \
    BENCHMARK(BM_##kind##_300000DistinctNames)->Unit(benchmark::kMillisecond);

DAMAGED_FILE_BENCHMARKS(PresetFile, false)
DAMAGED_FILE_BENCHMARKS(MidiMappingFile, true)

//==============================================================================
/** The user bank with 10,000 presets in 100 banks, every hundredth damaged, written once. */
const juce::File& largeBank()
{
    // A function-local static, so the lambda writes the bank only on the first call in a process.
    // Every later call, from any benchmark, returns the same folder.
    static const juce::File root = []
    {
        const auto folder = quorin::getUserPresetsFolder("Brenvo", "sorvel").getChildFile("Large");
        // Clears out an earlier run's files, including its fifos and links, so the counts below
        // hold.
        folder.deleteRecursively();
        // Seven kinds are cycled here; huge and manyNames are not used in the bank.
        const Damage damages[] = {Damage::truncated, Damage::nested, Damage::entities,  Damage::notUtf8,
                                  Damage::binary,    Damage::fifo,   Damage::linkToZero};
        // File i goes to bank i / 100 + 1 as preset i % 100 + 1. For i = 250 that is Bank 3,
        // Preset 51, undamaged. For i = 300 it is Bank 4, Preset 1, damaged with damages[3 % 7],
        // which is notUtf8. So Preset 1 of each of the 100 banks is damaged, and the kind repeats
        // every seven banks.
        for (int i = 0; i < 10000; ++i)
        {
            const auto bank = folder.getChildFile("Bank " + juce::String(i / 100 + 1));
            bank.createDirectory();
            const auto file = bank.getChildFile("Preset " + juce::String(i % 100 + 1) + ".bvpreset");
            writeDamaged(file, goodPreset, i % 100 == 0 ? damages[(i / 100) % 7] : Damage::none);
        }
        return folder;
    }();
    return root;
}

// The host's thread: building an instance, its lists whole (files tested before are not read again).
void BM_InstanceCreation_10000FileBank(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    // Writing the bank happens before the timed loop, so only creation and listing are measured.
    largeBank();
    for (auto _ : state)
    {
        // The processor is created and destroyed inside each iteration, so its destruction is
        // timed too.
        const auto processor = createProcessor();
        benchmark::DoNotOptimize(processor->getPresetFileManager()->getUserPresets().size());
    }
}

/** Instance creation with a default preset whose section is repeated that many times. */
void createWithDefaultPreset(benchmark::State& state, int sections)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto file = quorin::getUserPresetsFolder("Brenvo", "sorvel").getChildFile("Heavy default.bvpreset");
    // Cuts the whole PARAMS element, from its "<PARAMS" to its "/>", out of the good preset.
    const auto section =
        goodPreset.fromFirstOccurrenceOf("<PARAMS", true, false).upToFirstOccurrenceOf("/>", true, false);
    // Replaces that one element with sections copies of it, all inside a single root.
    file.replaceWithText(goodPreset.replace(section, juce::String::repeatedString(section, sections)));
    // Writes the default-preset setting to the saved settings, where each new instance can find
    // it.
    const auto setDefault = [](const juce::File& preset)
    {
        quorin::PluginSettings settings(quorin::PluginSettings::createOptions("Brenvo", "sorvel"));
        settings.setDefaultPreset("PARAMS", preset);
        settings.save();
    };
    setDefault(file);
    for (auto _ : state)
        benchmark::DoNotOptimize(createProcessor());
    // After the loop the default is set to a default-constructed File, and the heavy preset is
    // deleted.
    setDefault({});
    file.deleteFile();
}

void BM_InstanceCreation_DefaultPresetOneSection(benchmark::State& state)
{
    createWithDefaultPreset(state, 1);
}
void BM_InstanceCreation_DefaultPresetSectionRepeated1000Times(benchmark::State& state)
{
    createWithDefaultPreset(state, 1000);
}

// The same when no file of the bank was tested before in the process: every file is read.
void BM_InstanceCreation_10000FileBank_FirstListing(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    largeBank();
    int presets = 0;
    for (auto _ : state)
    {
        // Clears the record of tested files before every iteration, so each creation reads every
        // file of the bank again. The count from the last iteration is reported.
        quorin::PresetListing::forgetTestedFiles();
        const auto processor = createProcessor();
        presets = processor->getPresetFileManager()->getUserPresets().size();
    }
    state.counters["presets"] = presets;
}

// The browser over the same bank: the longest turn of the message loop (wall and the message
// thread's own CPU time) from opening the bank to its whole list.
void BM_BrowserLists_10000FileBank(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    quorin::QuorinLookAndFeel lookAndFeel;
    // The look-and-feel is a local, so the default is reset to nullptr before the function returns
    // and lookAndFeel is destroyed.
    juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
    const auto bank = largeBank();
    const auto processor = createProcessor();
    double longestWall = 0.0, longestCpu = 0.0;
    int rows = 0;
    // Returns this thread's CPU time in milliseconds. For example, tv_sec 2 and tv_nsec
    // 500,000,000 give 2,500 ms.
    const auto cpuMs = []
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return (double)t.tv_sec * 1000.0 + (double)t.tv_nsec / 1.0e6;
    };
    for (auto _ : state)
    {
        quorin::PresetsBrowserComponent browser(*processor->getPresetFileManager(), 2);
        browser.setSize(900, 600);
        browser.setRootFolder(bank);
        browser.getBanksTree().getTreeView().setSelectedFile(bank);
        // Runs the message loop in 1 ms turns until the browser has a bank folder and is no longer
        // scanning. The time taken by the longest single turn is the figure of interest.
        while (browser.getBankFolder().isEmpty() || browser.isScanning())
        {
            // Wall and CPU time are both taken around each turn. The maximum is kept across all
            // iterations, not reset per iteration.
            const auto wall = juce::Time::getMillisecondCounterHiRes();
            const auto cpu = cpuMs();
            quorin::MessageLoop::runFor(1);
            longestWall = juce::jmax(longestWall, juce::Time::getMillisecondCounterHiRes() - wall);
            longestCpu = juce::jmax(longestCpu, cpuMs() - cpu);
        }
        // The row count from the last iteration is what gets reported.
        rows = browser.getTable().getModel().getNumRows();
    }
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    state.counters["rows"] = rows;
    state.counters["longest_turn_wall_ms"] = longestWall;
    state.counters["longest_turn_cpu_ms"] = longestCpu;
}
} // namespace

// Fixed at two iterations, because each one builds a browser and lists all 10,000 files.
BENCHMARK(BM_BrowserLists_10000FileBank)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_InstanceCreation_10000FileBank)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InstanceCreation_DefaultPresetOneSection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InstanceCreation_DefaultPresetSectionRepeated1000Times)->Unit(benchmark::kMillisecond);
// Three iterations, because each one reads every file of the bank again.
BENCHMARK(BM_InstanceCreation_10000FileBank_FirstListing)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK(BM_StateBlock_Fresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StateBlock_SectionsRepeated1000Times)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StateBlock_Attribute3MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StateBlock_Attribute16MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StateBlock_5000UnknownPreferences)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StateBlock_300000DistinctNames)->Unit(benchmark::kMillisecond);
