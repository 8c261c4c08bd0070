// What reading a document costs: presets with a 20,000-character description in four scripts, as
// earlier versions wrote them (every character outside ASCII a numeric reference) and as they are
// written now (UTF-8), the largest presets the product writes (a description filling the 4 MB a
// document may have), then the heaviest documents the reader takes or refuses and the hostile ones
// that hide markup behind "&<!--;". Every one is read or refused in well under the 100 ms a host or
// an editor can wait. For comparison, JUCE's own parser over the same text with references: its
// cost grows with the square of the description.

#include "framework/core/ParamFloat.h"
#include "framework/core/ParamSet.h"
#include "framework/core/SafeXml.h"
#include "framework/presets/PresetFileManager.h"
#include "tests/support/ManyNames.h"

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace
{
juce::String scriptText(std::initializer_list<juce::juce_wchar> codePoints, int length, bool lineBreaks)
{
    std::vector<juce::juce_wchar> characters;
    const std::vector<juce::juce_wchar> points(codePoints);
    for (int i = 0; i < length; ++i)
        characters.push_back(lineBreaks && i % 60 == 59 ? (juce::juce_wchar)'\n'
                                                        : points[(size_t)i % points.size()]);
    characters.push_back(0);
    return juce::String(juce::CharPointer_UTF32(characters.data()));
}

juce::String description(int script)
{
    constexpr int length = 20000;
    switch (script)
    {
        case 0:
            return scriptText({0x3042, 0x3044, 0x3046, 0x6F22, 0x5B57, 0x30AB}, length, false);
        case 1:
            return scriptText({0x041F, 0x0440, 0x0438, 0x0432, 0x0435, 0x0442, 0x0020}, length, false);
        case 2:
            return scriptText({0x03B1, 0x03B2, 0x03B3, 0x0020, 0x03A9}, length, true);
        default:
            return scriptText({0x1F3B5, 0x1F600, '&', '"', '<', '\'', 0x2764}, length, true);
    }
}

const char* const scriptNames[] = {"Japanese", "Russian", "Greek+breaks", "emoji+markup"};

juce::XmlElement presetWith(const juce::String& text)
{
    juce::XmlElement root("sorvel");
    root.setAttribute("company", "Brenvo");
    root.setAttribute("version", "1.5.0");
    root.setAttribute("description", text);
    auto* params = root.createNewChildElement("PARAMS");
    for (int i = 0; i < 52; ++i)
        params->setAttribute("param" + juce::String(i), 0.5);
    return root;
}

void parseText(benchmark::State& state, const juce::String& text, bool expectRead,
               const juce::String& label = {})
{
    for (auto _ : state)
    {
        auto xml = quorin::SafeXml::parse(text);
        if ((xml != nullptr) != expectRead)
            state.SkipWithError("read or refused otherwise than expected");
        benchmark::DoNotOptimize(xml);
    }
    state.SetLabel(
        (label + (label.isEmpty() ? "" : ", ") + juce::String(text.getNumBytesAsUTF8() / 1024) + " kB")
            .toRawUTF8());
}

void BM_PresetWrittenBefore(benchmark::State& state)
{
    parseText(state, presetWith(description((int)state.range(0))).toString(), true,
              juce::String(scriptNames[state.range(0)]) + ", references");
}
BENCHMARK(BM_PresetWrittenBefore)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_PresetWrittenNow(benchmark::State& state)
{
    parseText(state, quorin::SafeXml::toString(presetWith(description((int)state.range(0))), {}), true,
              juce::String(scriptNames[state.range(0)]) + ", UTF-8");
}
BENCHMARK(BM_PresetWrittenNow)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_JuceParserOnReferences(benchmark::State& state)
{
    const auto text = presetWith(description((int)state.range(0))).toString();
    for (auto _ : state)
        benchmark::DoNotOptimize(juce::parseXML(text));
    state.SetLabel((juce::String(scriptNames[state.range(0)]) + ", references, JUCE alone").toRawUTF8());
}
BENCHMARK(BM_JuceParserOnReferences)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

/** A document of that many bytes (4 MB, the most a document may have, by default) whose one value
    is the reference, repeated. */
juce::String oneValueOf(const char* reference, size_t bytes = quorin::SafeXml::maxDocumentBytes)
{
    const auto fill = (int)((bytes - 16) / std::strlen(reference));
    const auto text = "<r v=\"" + juce::String::repeatedString(reference, fill) + "\"";
    return text + juce::String::repeatedString(" ", (int)(bytes - 2 - (size_t)text.getNumBytesAsUTF8())) +
           "/>";
}

/** The most attributes a document may have, in sections as full as they may be, each value three
    references. */
juce::String referencesEverywhere()
{
    juce::MemoryOutputStream out;
    out << "<r>";
    for (int e = 0; e < quorin::SafeXml::maxAttributes / quorin::SafeXml::maxAttributesPerElement; ++e)
    {
        out << "<s";
        for (int i = 0; i < quorin::SafeXml::maxAttributesPerElement; ++i)
            out << " n" << i << "=\"&amp;&quot;&apos;\"";
        out << "/>";
    }
    out << "</r>";
    return out.toString();
}

/** Distinct attribute names spread over sections of the most attributes each. */
juce::String distinctNames(int count)
{
    juce::MemoryOutputStream out;
    out << "<r>";
    for (int first = 0; first < count; first += quorin::SafeXml::maxAttributesPerElement)
    {
        out << "<s";
        for (int i = first; i < juce::jmin(count, first + quorin::SafeXml::maxAttributesPerElement); ++i)
            out << " n" << i << "=\"1\"";
        out << "/>";
    }
    out << "</r>";
    return out.toString();
}

void BM_HeaviestDocuments(benchmark::State& state)
{
    switch (state.range(0))
    {
        case 0:
            parseText(state, oneValueOf("&#12354;"), true, "4 MB of references");
            break;
        case 1:
            parseText(state, oneValueOf("&#x1F3B5;"), true, "4 MB of references");
            break;
        case 2:
            parseText(state, oneValueOf("&amp;"), true, "4 MB of references");
            break;
        case 3:
            parseText(state, oneValueOf("x"), true, "4 MB of one value");
            break;
        case 4:
            parseText(state, referencesEverywhere(), true, "the most attributes, each three references");
            break;
        case 5:
            // The root and the section take two names.
            parseText(state, distinctNames((int)quorin::SafeXml::maxDistinctNames - 2), true,
                      "distinct names");
            break;
        default:
            parseText(state, oneValueOf("&#12354;", quorin::SafeXml::maxDocumentBytes + 1), false,
                      "a byte too many");
            break;
    }
}
BENCHMARK(BM_HeaviestDocuments)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

/** The largest preset the product writes: a description in the script filling the document. */
void BM_LargestPresetWritten(benchmark::State& state)
{
    auto text = description((int)state.range(0));
    const auto base = quorin::SafeXml::write(presetWith({}), {}).getSize();
    const auto perRepeat = quorin::SafeXml::write(presetWith(text), {}).getSize() - base;
    text = juce::String::repeatedString(text, (int)((quorin::SafeXml::maxDocumentBytes - base) / perRepeat));
    parseText(state, quorin::SafeXml::toString(presetWith(text), {}), true,
              juce::String(scriptNames[state.range(0)]) + ", UTF-8");
}
BENCHMARK(BM_LargestPresetWritten)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

/** Documents that hide the rest of their text from a scan beside JUCE's parser: with that scan,
    the nesting crashed the host, the names took it 103 s and the references 22 s. */
void BM_HostileDocuments(benchmark::State& state)
{
    const juce::String head(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<sorvel company=\"Brenvo\">&<!--;");
    juce::MemoryOutputStream out;
    const char* label = "";
    switch (state.range(0))
    {
        case 0:
            label = "30,000 hidden nested elements";
            out << head;
            for (int i = 0; i < 30000; ++i)
                out << "<a>";
            break;
        case 1:
            label = "350,000 hidden distinct names";
            out << head << "<PARAMS";
            for (int i = 0; i < 350000; ++i)
                out << " k" << i << "=\"0\"";
            out << "/></sorvel>";
            break;
        case 2:
            label = "500,000 hidden references";
            out << head << "<PARAMS v=\"";
            for (int i = 0; i < 500000; ++i)
                out << "&#12354;";
            out << "\"/></sorvel>";
            break;
        case 3:
            label = "one distinct name too many";
            out << distinctNames((int)quorin::SafeXml::maxDistinctNames - 1);
            break;
        default:
            label = "nesting 200,000 deep";
            for (int i = 0; i < 200000; ++i)
                out << "<a>";
            break;
    }
    parseText(state, out.toString(), false, label);
}
BENCHMARK(BM_HostileDocuments)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

/** A hundred files one after another, each with names no other file uses, as a listing reads a
    bank: refused for one distinct name too many (0) or read with the most names a document may
    have, into JUCE's tree (1) or into the reader's own light tree, as a listing learns that a file
    is valid (2). Every file has new names, so the time per file shows whether names read before
    weigh on the next. */
void BM_ManyFilesOfDistinctNames(benchmark::State& state)
{
    const auto accepted = state.range(0) != 0;
    const auto light = state.range(0) == 2;
    const int names = (int)quorin::SafeXml::maxDistinctNames + (accepted ? -2 : 4);
    int file = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        const auto text = quorin::test::documentOfDistinctNames("f" + juce::String(file++) + "n", names);
        state.ResumeTiming();
        const bool read =
            light ? quorin::SafeXml::readOutline(text) != nullptr : quorin::SafeXml::parse(text) != nullptr;
        if (read != accepted)
            state.SkipWithError("read or refused otherwise than expected");
    }
    state.SetLabel(!accepted ? "one distinct name too many, refused"
                   : light   ? "the most distinct names, read as a listing reads"
                             : "the most distinct names, read");
}
BENCHMARK(BM_ManyFilesOfDistinctNames)->DenseRange(0, 2)->Iterations(100)->Unit(benchmark::kMillisecond);

/** A document of the most distinct names, read as a listing reads it: names of eight digits (0), or
    as many chosen so that std::hash puts them all into one bucket of a table of that many names (1),
    as anyone can choose them, std::hash being one fixed function. */
void BM_NamesSharingAStdHashBucket(benchmark::State& state)
{
    const int count = (int)quorin::SafeXml::maxDistinctNames - 2;
    std::unordered_map<std::string_view, int> table;
    std::vector<std::string> names;
    for (long i = 10000000; (int)names.size() < count; ++i)
        names.push_back(std::string("x").append(std::to_string(i)));
    for (const auto& name : names)
        table.emplace(name, 0);
    if (state.range(0) == 1)
    {
        const std::hash<std::string_view> fixed;
        const auto buckets = table.bucket_count();
        names.clear();
        for (long i = 0; (int)names.size() < count; ++i)
            if (auto name = std::string("x").append(std::to_string(i)); fixed(name) % buckets == 0)
                names.push_back(name);
    }
    std::string text = "<sorvel>";
    for (int i = 0; i < count; ++i)
        text.append(i % 1022 == 0 ? (i == 0 ? "<PARAMS " : "/><PARAMS ") : " ")
            .append(names[(size_t)i])
            .append("=\"0\"");
    text += "/></sorvel>";
    for (auto _ : state)
        if (quorin::SafeXml::readOutlineUtf8(text.data(), text.size()) == nullptr)
            state.SkipWithError("refused");
    state.SetLabel(state.range(0) == 1 ? "names sharing a std::hash bucket" : "ordinary names");
}
BENCHMARK(BM_NamesSharingAStdHashBucket)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

/** A 2.8 MB preset file read from disk, as UTF-8 (0) and as UTF-16 in either byte order (1, 2), its
    description of Cyrillic text with emoji. */
void BM_PresetFileByEncoding(benchmark::State& state)
{
    const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                            .getChildFile("quorin-bench-encodings")
                            .getNonexistentSibling();
    folder.createDirectory();
    const auto text = quorin::SafeXml::toString(
        presetWith(juce::String::repeatedString(
            description(1) + juce::String(juce::CharPointer_UTF8("\xf0\x9f\x8e\xb5")), 70)),
        {});
    const auto file = folder.getChildFile("Preset.bvpreset");
    const char* labels[] = {"UTF-8", "UTF-16 little-endian", "UTF-16 big-endian"};
    {
        juce::FileOutputStream out(file);
        if (state.range(0) == 0)
            out << text;
        else
            out.writeText(text, true, true, nullptr);
    }
    if (state.range(0) == 2)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData(bytes);
        auto* b = static_cast<char*>(bytes.getData());
        for (size_t i = 0; i + 1 < bytes.getSize(); i += 2)
            std::swap(b[i], b[i + 1]);
        file.replaceWithData(bytes.getData(), bytes.getSize());
    }
    for (auto _ : state)
    {
        auto xml = quorin::SafeXml::parse(file);
        if (xml == nullptr)
            state.SkipWithError("refused");
        benchmark::DoNotOptimize(xml);
    }
    state.SetLabel((juce::String(labels[state.range(0)]) + ", " + juce::String(file.getSize() / 1024) + " kB")
                       .toRawUTF8());
    folder.deleteRecursively();
}
BENCHMARK(BM_PresetFileByEncoding)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

/** Saving and loading a preset with each description through a preset file manager. */
void BM_SaveAndLoadPreset(benchmark::State& state)
{
    const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                            .getChildFile("quorin-bench-scripts")
                            .getNonexistentSibling();
    folder.getChildFile("user").createDirectory();
    quorin::ParamSet params("PARAMS");
    for (int i = 0; i < 52; ++i)
        new quorin::ParamFloat("param" + juce::String(i), "P", &params, 0.5, 0.0, 1.0, 0.01, {});
    quorin::PresetFileManager::Owner owner;
    owner.stateTagName = "sorvel";
    owner.createPresetXml = [] { return new juce::XmlElement("sorvel"); };
    quorin::PresetFileManager manager(owner, &params, folder.getChildFile("factory"),
                                      folder.getChildFile("designers"), folder.getChildFile("user"),
                                      ".bvpreset", nullptr);
    manager.setDescription(description((int)state.range(0)));
    const auto file = folder.getChildFile("user/Preset.bvpreset");
    for (auto _ : state)
    {
        if (manager.savePreset(file).failed() || manager.getPresetFileDescription(file).isEmpty())
            state.SkipWithError("not saved");
    }
    state.SetLabel(scriptNames[state.range(0)]);
    folder.deleteRecursively();
}
BENCHMARK(BM_SaveAndLoadPreset)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
} // namespace
