/*
 * Drives a hosted plug-in through load, save, load, save of a component state, timing every call,
 * then compares the two saves, scans the first one for odd parameter values and renders noise to
 * catch non-finite output. A bank-file check puts a damaged file at the user preset or
 * MIDI-mapping path, runs the same check with a state that refers to that file, and then restores
 * the good file. installUserPreset must run before the plug-in loads. makeBaseStates builds the
 * good states to mutate and leaves the instance fresh.
 */
#include "hosts/fuzz/StateRoundTrip.h"

#include "hosts/fuzz/StateBlock.h"
#include "hosts/vst3/HostedComponent.h"
#include "hosts/vst3/TestSignal.h"

// Brings in only the VST3 SDK declarations, not JUCE's VST3 hosting code, so the raw component
// interface and Steinberg::MemoryStream can be used directly.
#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <sys/stat.h>

namespace quorin::fuzz
{
namespace
{
double elapsedMs(juce::int64 startTicks)
{
    return juce::Time::highResolutionTicksToSeconds(juce::Time::getHighResolutionTicks() - startTicks) *
           1000.0;
}

// Walks the shared prefix of both blocks. When one block is a prefix of the other, the reported
// byte is the shorter block's size. Each excerpt spans up to 100 bytes, starting up to 40 bytes
// before that point and clipped to its own block. For example, a split at byte 100 shows bytes 60
// to 159 of each block.
juce::String firstDifference(const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    const auto size = juce::jmin(a.getSize(), b.getSize());
    size_t at = 0;
    while (at < size && a[at] == b[at])
        ++at;
    const auto from = at > 40 ? at - 40 : 0;
    const auto excerpt = [&](const juce::MemoryBlock& m)
    {
        juce::String text;
        for (auto i = from; i < juce::jmin(from + 100, m.getSize()); ++i)
        {
            const auto c = (juce::uint8)m[i];
            // Printable ASCII is kept as it is and every other byte is shown as two hex digits, so
            // a newline appears as \x0a.
            text << (c >= 32 && c < 127 ? juce::String::charToString((juce::juce_wchar)c)
                                        : "\\x" + juce::String::toHexString((int)c).paddedLeft('0', 2));
        }
        return text;
    };
    return "at byte " + juce::String((juce::int64)at) + ": \"" + excerpt(a) + "\" / \"" + excerpt(b) + "\"";
}
} // namespace

// The noise buffer is made once, so every check renders the same input.
StateRoundTrip::StateRoundTrip(host::HeadlessHost& hostToUse)
    : host(hostToUse), input(host::TestSignal::noise(2, 512, 0.5f, 7))
{
}

// Keeps in slowest the largest time of any call so far.
juce::MemoryBlock StateRoundTrip::timedGet(double& slowest)
{
    const auto start = juce::Time::getHighResolutionTicks();
    auto state = host.getState();
    slowest = juce::jmax(slowest, elapsedMs(start));
    return state;
}

void StateRoundTrip::timedSet(const juce::MemoryBlock& state, double& slowest)
{
    const auto start = juce::Time::getHighResolutionTicks();
    host.setState(state);
    slowest = juce::jmax(slowest, elapsedMs(start));
}

// The first load is the damaged block. The two saves that follow it are what must match, because
// loading the plug-in's own save has to give back the same bytes. Every load and save goes through
// the timers, so slowestCallMs covers all four calls.
Outcome StateRoundTrip::check(const juce::MemoryBlock& componentState)
{
    Outcome outcome;
    timedSet(componentState, outcome.slowestCallMs);
    const auto first = timedGet(outcome.slowestCallMs);
    timedSet(first, outcome.slowestCallMs);
    const auto second = timedGet(outcome.slowestCallMs);

    outcome.roundTripDiffers = first != second;
    if (outcome.roundTripDiffers)
    {
        outcome.difference = firstDifference(first, second);
        outcome.firstSave = first;
        outcome.secondSave = second;
    }
    // Only the first save is measured against the size limit.
    outcome.oversizedSave = first.getSize() > largestSaveBytes;
    // A save that cannot be split or parsed also counts as odd, because findOddSavedValue then
    // returns a non-empty text.
    if (const auto odd = findOddSavedValue(first); odd.isNotEmpty())
    {
        outcome.oddSavedValue = true;
        outcome.difference << " odd value " << odd;
    }

    host::RenderOptions options;
    // No reset before rendering, so the instance plays with whatever the loaded block left in it.
    options.resetFirst = false;
    const auto output = host.render(input, options);
    // The inner break leaves only the current channel, and the outer condition then stops the scan
    // at the first non-finite sample.
    for (int ch = 0; ch < output.getNumChannels() && !outcome.nonFiniteOutput; ++ch)
        for (int i = 0; i < output.getNumSamples(); ++i)
            if (!std::isfinite(output.getSample(ch, i)))
            {
                outcome.nonFiniteOutput = true;
                break;
            }
    return outcome;
}

// Returns 0 when the host has no VST3 component. The stream wraps a copy, so the caller's block
// stays untouched. Only the component's setState call is timed, and its result is not looked at.
double StateRoundTrip::timeComponentSetState(const juce::MemoryBlock& componentState)
{
    auto* component = host::hostedVst3Component(host);
    if (component == nullptr)
        return 0.0;
    juce::MemoryBlock copy(componentState);
    Steinberg::MemoryStream stream(copy.getData(), (Steinberg::TSize)copy.getSize());
    const auto start = juce::Time::getHighResolutionTicks();
    component->setState(&stream);
    return elapsedMs(start);
}

// Checks every attribute of every PARAMS child of the root. Text that does not parse as a number
// reads as 0 and is not flagged.
juce::String StateRoundTrip::findOddSavedValue(const juce::MemoryBlock& componentState)
{
    static const juce::StringArray discrete{
        "delaysLink", "phaseLeft",        "phaseRight",     "inputGainsLink",  "timesLink",
        "syncLeft",   "syncRight",        "timeSyncedLeft", "timeSyncedRight", "feedbackLink",
        "modLink",    "freqShiftLink",    "filterType",     "filterActive",    "filterInFeedback",
        "filterSync", "filterSyncedTime", "duckingActive"};
    const auto parts = StateBlock::split(componentState);
    if (!parts.has_value())
        return "unreadable save";
    const auto root = juce::parseXML(parts->xml);
    if (root == nullptr)
        return "unreadable save";
    for (auto* section : root->getChildWithTagNameIterator("PARAMS"))
    {
        for (int i = 0; i < section->getNumAttributes(); ++i)
        {
            const auto& text = section->getAttributeValue(i);
            const double value = text.getDoubleValue();
            // The value parses to zero but the text starts with a minus sign, as in "-0" or "
            // -0.000".
            const bool negativeZero = value == 0.0 && text.trimStart().startsWithChar('-');
            // The threshold is the smallest normal float, so a value such as 1e-39, which is fine
            // as a double, is flagged.
            const bool denormal = value != 0.0 && std::abs(value) < (double)std::numeric_limits<float>::min();
            // Only names in the discrete list must be whole numbers, so filterType="1.5" is
            // flagged and feedbackLeft="40.5" is not.
            const bool offStep =
                discrete.contains(section->getAttributeName(i)) && value != std::round(value);
            if (negativeZero || denormal || offStep)
                return section->getAttributeName(i) + "=" + text;
        }
    }
    return {};
}

// The good bytes always go back afterwards, whatever form the damaged file took, so the next check
// starts with a clean bank.
Outcome StateRoundTrip::checkFile(BankFile kind, const StateMutator::DamagedFile& file,
                                  const juce::MemoryBlock& referringState)
{
    const auto path = bankFile(kind);
    place(path, file);
    auto outcome = check(referringState);
    place(path, {StateMutator::DamagedFile::Form::bytes, goodFile(kind)});
    return outcome;
}

namespace
{
// Uses XDG_CONFIG_HOME when it is set and falls back to ~/.config otherwise.
juce::File productFolder()
{
    const auto config = juce::SystemStats::getEnvironmentVariable("XDG_CONFIG_HOME", {});
    const auto base = config.isNotEmpty() ? juce::File(config) : juce::File("~/.config");
    return base.getChildFile("Brenvo/sorvel");
}
} // namespace

juce::File StateRoundTrip::userPresetFile()
{
    return productFolder().getChildFile("presets/Mine.bvpreset");
}

juce::File StateRoundTrip::userMidiMappingFile()
{
    return productFolder().getChildFile("midi/Mine.bvpreset");
}

juce::File StateRoundTrip::bankFile(BankFile kind)
{
    return kind == BankFile::preset ? userPresetFile() : userMidiMappingFile();
}

// Every discrete value in the preset text is whole. The mapping text gives controller numbers. The
// block holds the UTF-8 bytes without a terminating null.
juce::MemoryBlock StateRoundTrip::goodFile(BankFile kind)
{
    const juce::String text =
        kind == BankFile::preset
            ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<sorvel company=\"Brenvo\" version=\"1.5.0\">"
              "<PARAMS timesLink=\"1.0\" syncLeft=\"1.0\" syncRight=\"1.0\" timeSyncedLeft=\"3.0\" "
              "timeSyncedRight=\"3.0\" feedbackLeft=\"40.0\" filterType=\"2.0\"/></sorvel>\n"
            : "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<sorvel company=\"Brenvo\" version=\"1.5.0\">"
              "<MIDIMAPPING feedbackLeft=\"11\" filterType=\"12\" timesLink=\"64\"/></sorvel>\n";
    return {text.toRawUTF8(), text.getNumBytesAsUTF8()};
}

void StateRoundTrip::installUserPreset()
{
    for (auto kind : {BankFile::preset, BankFile::midiMapping})
    {
        // Parent folders are created first, because place() writes the file only and does not
        // create folders.
        bankFile(kind).getParentDirectory().createDirectory();
        place(bankFile(kind), {StateMutator::DamagedFile::Form::bytes, goodFile(kind)});
    }
}

// Returns the state unchanged when it cannot be split, or when no mapping section ends with "/>".
// The preset reference goes in front of every "<MIDIMAPPING" occurrence, because replace() changes
// each one. The mapping reference goes after the first occurrence only.
juce::MemoryBlock StateRoundTrip::referringTo(BankFile kind, const juce::MemoryBlock& state)
{
    auto parts = StateBlock::split(state);
    if (!parts.has_value())
        return state;
    const juce::String reference = "<lastPreset root=\"USER\" path=\"Mine.bvpreset\" dirty=\"0\"/>";
    if (kind == BankFile::preset)
    {
        parts->xml = parts->xml.replace("<MIDIMAPPING", reference + "<MIDIMAPPING");
    }
    else
    {
        // The mapping's reference follows its own section.
        const int section = parts->xml.indexOf("<MIDIMAPPING");
        // Searches for "/>" starting at the section. Adding 2 puts the reference just after the
        // closing "/>".
        const int end = section < 0 ? -1 : parts->xml.indexOf(section, "/>");
        if (end < 0)
            return state;
        parts->xml = parts->xml.substring(0, end + 2) + reference + parts->xml.substring(end + 2);
    }
    return parts->join();
}

// remove_all clears whatever stood at the path first, whether a file, folder, link or pipe, so
// every form starts from nothing. Errors are ignored, so a failed step simply leaves the path
// empty.
void StateRoundTrip::place(const juce::File& path, const StateMutator::DamagedFile& file)
{
    using Form = StateMutator::DamagedFile::Form;
    const auto name = path.getFullPathName().toStdString();
    std::error_code ignored;
    std::filesystem::remove_all(name, ignored);
    switch (file.form)
    {
        case Form::fifo:
            ::mkfifo(name.c_str(), 0600);
            break;
        case Form::linkToZero:
            std::filesystem::create_symlink("/dev/zero", name, ignored);
            break;
        case Form::folder:
            std::filesystem::create_directory(name, ignored);
            break;
        case Form::huge:
        {
            // A well-formed document whose comment takes it past what any reader accepts.
            juce::MemoryOutputStream out;
            out.write(file.bytes.getData(), file.bytes.getSize());
            out << "<!--";
            // 4097 repeats of 1024 bytes give 4,195,328 bytes of x, just over 4 MiB, plus the
            // seven bytes of comment markers.
            for (int i = 0; i < 4 * 1024 + 1; ++i)
                out << juce::String::repeatedString("x", 1024);
            out << "-->";
            path.replaceWithData(out.getData(), out.getDataSize());
            break;
        }
        case Form::bytes:
            // JUCE deletes the file for no bytes; an empty file is a case of its own.
            if (file.bytes.isEmpty())
                path.create();
            else
                path.replaceWithData(file.bytes.getData(), file.bytes.getSize());
            break;
    }
}

// Returns the fresh state, then the referring copy when the save can be split, then two states
// with settings that build on each other. That makes three or four states. This reference is
// marked dirty="1", while referringTo writes dirty="0".
std::vector<juce::MemoryBlock> StateRoundTrip::makeBaseStates(host::HeadlessHost& host)
{
    std::vector<juce::MemoryBlock> states;
    const auto fresh = host.getState();
    states.push_back(fresh);

    // A reference to the user preset, where the plug-in writes one: right after its values.
    if (auto parts = StateBlock::split(fresh))
    {
        auto referring = *parts;
        referring.xml = referring.xml.replace(
            "<MIDIMAPPING", "<lastPreset root=\"USER\" path=\"Mine.bvpreset\" dirty=\"1\"/><MIDIMAPPING");
        states.push_back(referring.join());
    }

    const auto set = [&](const char* name, float normalised) { host.setParameter(name, normalised); };
    set("Times Link", 1.0f);
    set("Sync Left", 0.0f);
    set("Time Left", 0.4f);
    set("Mod Link", 1.0f);
    set("Left Mod Rate", 0.3f);
    // The second group of settings adds to this one rather than starting fresh, so the last state
    // has both groups.
    states.push_back(host.getState());

    set("Delays Link", 1.0f);
    set("Freq Shift Link", 1.0f);
    set("Freq Shift Left", 0.25f);
    set("Filter Type", 1.0f);
    set("Filter Sync", 1.0f);
    set("Ducking Active", 1.0f);
    set("Feedback Left", 0.9f);
    states.push_back(host.getState());

    // Reloads the fresh save so the instance ends as it began.
    host.setState(fresh);
    return states;
}
} // namespace quorin::fuzz
