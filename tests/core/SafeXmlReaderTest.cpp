#include "framework/core/SafeXml.h"
#include "framework/core/TextHash.h"
#include "tests/support/ManyNames.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

using namespace quorin;

namespace
{
juce::String hostileRepeat(const juce::String& text, int times)
{
    juce::MemoryOutputStream out;
    for (int i = 0; i < times; ++i)
        out << text;
    return out.toString();
}

std::unique_ptr<juce::XmlElement> readByReader(const juce::String& text)
{
    return SafeXml::parseUtf8(text.toRawUTF8(), text.getNumBytesAsUTF8());
}

/** Whether the reader's tree is the one JUCE's parser builds from the same text. */
::testing::AssertionResult readsAsJuceReads(const juce::String& text)
{
    const auto ours = readByReader(text);
    if (ours == nullptr)
        return ::testing::AssertionFailure() << "refused";
    const auto juces = juce::parseXML(text);
    if (juces == nullptr)
        return ::testing::AssertionFailure() << "JUCE's parser refuses what the reader took";
    if (!ours->isEquivalentTo(juces.get(), false) || ours->toString() != juces->toString())
        return ::testing::AssertionFailure() << "trees differ:\n"
                                             << ours->toString() << "\n"
                                             << juces->toString();
    return ::testing::AssertionSuccess();
}

/** Text every attribute value of the corpus draws on: what users type into names and
    descriptions, markup characters, control characters, line breaks and text of every script. */
juce::String corpusValueText(std::mt19937& random, int length)
{
    static const juce::juce_wchar pool[] = {
        'a',    'Z',    '0',    ' ',    '&',    '<',    '>',    '"',    '\'',   ';',     '#',
        '\t',   '\n',   '\r',   0x01,   0x0b,   0x1f,   0x7f,   0x80,   0x85,   0xa0,    0xe9,
        0x3042, 0x6f22, 0x0416, 0x03a9, 0x2028, 0x3000, 0xfeff, 0xfffd, 0xffff, 0x1f3b5, 0x10ffff,
        '-',    '!',    '?',    '[',    ']',    '/',    '=',    '.',    ':'};
    std::vector<juce::juce_wchar> characters;
    for (int i = 0; i < length; ++i)
        characters.push_back(pool[random() % std::size(pool)]);
    characters.push_back(0);
    return juce::String(juce::CharPointer_UTF32(characters.data()));
}

/** A document shaped like ours: a root and sections with attributes, at times deeper elements, and
    text where the format writes line breaks (JUCE's single-line writer fails on an element after
    a text). */
std::unique_ptr<juce::XmlElement> randomCorpusDocument(std::mt19937& random, bool withText)
{
    static const char* const names[] = {"sorvel", "PARAMS",      "MIDIMAPPING", "lastPreset", "gain",
                                        "mix",    "description", "x",           "_a.b-c:d",   "n1"};
    const auto name = [&] { return juce::String::fromUTF8(names[random() % std::size(names)]); };
    auto root = std::make_unique<juce::XmlElement>(name());
    std::vector<juce::XmlElement*> elements{root.get()};
    const int count = 1 + (int)(random() % 12);
    for (int i = 0; i < count; ++i)
    {
        auto* parent = elements[random() % elements.size()];
        if (withText && random() % 5 == 0)
            parent->addTextElement(corpusValueText(random, (int)(random() % 12)));
        else
            elements.push_back(parent->createNewChildElement(name()));
    }
    for (auto* element : elements)
        for (int a = (int)(random() % 6); a > 0; --a)
            element->setAttribute(name(), corpusValueText(random, (int)(random() % 30)));
    return root;
}

juce::String corpusWritten(const juce::XmlElement& xml, int form, bool asJuceWrites)
{
    auto format = juce::XmlElement::TextFormat();
    if (form == 1)
        format = format.singleLine();
    else if (form == 2)
        format = format.singleLine().withoutHeader();
    else if (form == 3)
        format.lineWrapLength = 20;
    return asJuceWrites ? xml.toString(format) : SafeXml::toString(xml, format);
}

/** A few bytes changed, put in, taken out or repeated, mostly markup: not always UTF-8. */
std::string corpusMutated(const juce::String& text, std::mt19937& random)
{
    static const char* const pieces[] = {"<",
                                         ">",
                                         "/",
                                         "&",
                                         ";",
                                         "\"",
                                         "'",
                                         "=",
                                         "!",
                                         "--",
                                         "<!--",
                                         "-->",
                                         "<?",
                                         "?>",
                                         "]]>",
                                         "<![CDATA[",
                                         "&#",
                                         "&#x",
                                         "&lt;",
                                         "<a>",
                                         "</a>",
                                         "<a/>",
                                         " b=\"",
                                         "\r",
                                         "\t",
                                         " ",
                                         "x",
                                         "\xc3",
                                         "\xe3\x81\x82",
                                         "&amp",
                                         "<!DOCTYPE"};
    std::string bytes = text.toStdString();
    for (int n = 1 + (int)(random() % 3); n > 0 && !bytes.empty(); --n)
    {
        const auto at = random() % (bytes.size() + 1);
        switch (random() % 4)
        {
            case 0:
                bytes.insert(at, pieces[random() % std::size(pieces)]);
                break;
            case 1:
                bytes.erase(std::min(at, bytes.size() - 1), 1 + random() % 4);
                break;
            case 2:
            {
                const auto from = random() % bytes.size();
                bytes.insert(at, bytes.substr(from, 1 + random() % 16));
                break;
            }
            default:
                bytes[std::min(at, bytes.size() - 1)] = pieces[random() % std::size(pieces)][0];
                break;
        }
    }
    return bytes;
}
} // namespace

TEST(SafeXmlReader, HiddenMarkupIsRefusedPromptlyAndNeverReachesJucesParser)
{
    // "&<!--;" began a comment for the old scan and an unknown entity for JUCE's parser, which
    // then read everything after it unbounded: nesting that exhausted the stack, names that took
    // its pool minutes, references that took it seconds.
    const juce::String head("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<sorvel company=\"Brenvo\">");
    const struct
    {
        const char* name;
        juce::String text;
    } cases[] = {
        {"nesting after a comment opened in an entity", head + "&<!--;" + hostileRepeat("<a>", 30000)},
        {"distinct names after it", head + "&<!--;<PARAMS" + test::manyDistinctNames(300000) + "/></sorvel>"},
        {"references after it",
         head + "&<!--;<PARAMS v=\"" + hostileRepeat("&#12354;", 500000) + "\"/></sorvel>"},
        {"a processing instruction opened in an entity", head + "&<?;" + hostileRepeat("<a>", 30000)},
        {"CDATA opened in an entity", head + "&<![CDATA[;" + hostileRepeat("<a>", 30000)},
        {"a document type opened in an entity", head + "&<!DOCTYPE;" + hostileRepeat("<a>", 30000)},
        {"in a value", "<sorvel v=\"&<!--;\">" + hostileRepeat("<a>", 30000)},
        {"an entity of its own", head + "&x;" + hostileRepeat("<a>", 30000)},
        {"a comment holding --", head + "<!-- a -- b -->" + hostileRepeat("<a>", 30000)},
        {"a processing instruction inside the root", head + "<?p x?>" + hostileRepeat("<a>", 30000)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_LE(c.text.getNumBytesAsUTF8(), SafeXml::maxDocumentBytes);
        // What the refusal costs is measured by the hostile-document benchmarks.
        EXPECT_EQ(readByReader(c.text), nullptr);
        EXPECT_EQ(SafeXml::parse(c.text), nullptr);
        EXPECT_FALSE(SafeXml::isAcceptable(c.text.toRawUTF8(), c.text.getNumBytesAsUTF8()));
    }
}

TEST(SafeXmlReader, CommentsEndWhereJucesParserEndsThem)
{
    // "<!-->" opens a comment that the next "-->" closes: the first section is inside it.
    const juce::String text("<sorvel><!--><PARAMS gain=\"1.0\"/>--><PARAMS gain=\"0.0\"/></sorvel>");
    EXPECT_TRUE(readsAsJuceReads(text));
    const auto xml = readByReader(text);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getNumChildElements(), 1);
    EXPECT_EQ(xml->getChildByName("PARAMS")->getStringAttribute("gain"), "0.0");

    for (const char* accepted : {"<r><!----><s/></r>", "<!-- a - b --><r a=\"<!--\"/><!--x-->",
                                 "<r>a<!-- <s> -->b</r>", "<r><!-- a ---><s/></r>"})
        EXPECT_TRUE(readsAsJuceReads(accepted)) << accepted;
    for (const char* refused : {"<r><!-- a -- b --></r>", "<r><!--></r>", "<r><!-- </r>", "<r/><!--"})
        EXPECT_EQ(readByReader(refused), nullptr) << refused;
}

TEST(SafeXmlReader, RefusesWhatJucesParserReadsOtherwiseThanWritten)
{
    const char* refused[] = {
        "<r a=\"1\" a=\"2\"/>",    // two attributes of one name
        "<r><s></r></s>",          // an end tag of another element
        "<r></s>",                 //
        "<r a=\"1\"b=\"2\"/>",     // attributes run together
        "<r>&unknown;</r>",        // an entity of no declaration
        "<r>&#x110000;</r>",       // no character
        "<r>&#xD800;</r>",         // a surrogate
        "<r>&#0065</r>",           // no ";"
        "<r>&#1234567890123;</r>", // more digits than JUCE's parser reads
        "<r/>trailing text",       // text after the root
        "text<r/>",                // text before it
        "<r/><s/>",                // a second root
        "<!DOCTYPE r><r/>",        //
        "<r><!ELEMENT r ANY></r>", //
        "<r><?p?>text</r>",        // sends JUCE's parser round the same place for ever
        "<r\xc2\xb7/>",            // a name JUCE's parser ends early
        "<r>\x01</r>",             // a control character JUCE writes as a reference
        "\xef\xbb\xbf<r/>",        // a byte order mark in a string (files drop theirs)
        "<r a=\"\xed\xa0\x80\"/>", // an encoded surrogate
        "<r a=\"\xc0\xbc\"/>",     // an overlong "<"
    };
    for (const auto* text : refused)
    {
        SCOPED_TRACE(text);
        EXPECT_EQ(SafeXml::parseUtf8(text, std::strlen(text)), nullptr);
    }
}

TEST(SafeXmlReader, ReadsEveryDocumentAsJucesParserDoes)
{
    // Documents as the product and its earlier versions wrote them: JUCE's writer (every character
    // outside ASCII a reference) and ours (UTF-8), in every text format; then the same documents
    // mutated. Whatever the reader takes, JUCE's parser reads to the same tree.
    std::vector<juce::String> corpus = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <sorvel pluginEditorWidth=\"900\" "
        "pluginEditorHeight=\"450\" isMidiEnabled=\"1\" isMidiProgramChangeEnabled=\"0\" ccMidiChan=\"3\">"
        "<INSTANCEPREFS theme=\"1\"/><FROZENPARAMS gain=\"0\" mix=\"1\"/><PARAMS gain=\"1.5\" mix=\"50.0\"/>"
        "<lastPreset root=\"USER\" path=\"Bank/Warm.bvpreset\" dirty=\"1\"/><MIDIMAPPING mode=\"20\"/>"
        "</sorvel>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<sorvel company=\"Brenvo\" version=\"1.5.0\" "
        "author=\"Quorin Test Designer\"\r\n        description=\"Warm &amp; wide\">\r\n  <PARAMS "
        "gain=\"-3.5\" mix=\"25.0\" mode=\"2.0\"/>\r\n</sorvel>\r\n",
        "<sorvel><PARAMS gain=\"1.0\"/><PARAMSLastLoadedPreset preset=\"/home/u/.config/Brenvo/sorvel/"
        "presets/A &#38; B.bvpreset\" dirty=\"1\"/></sorvel>",
        "<MIDIMAPPING gain=\"7\" mix=\"-1\" description=\"&#12354;&#x3044;&#X3046;\"/>",
        "<r a='\"' b=\"'\" c=\"&AMP;&Lt;&gT;&QuOt;&apos;\" d=\"a>b<c\">text &amp; more<![CDATA[<x>]]>"
        "\r\n  \t<s/>\r\nline\rtwo<!-- c -->&#32;<t/>&#10;</r>",
    };
    std::mt19937 random(58);
    for (int i = 0; i < 300; ++i)
    {
        const bool withText = i % 2 == 1;
        const auto xml = randomCorpusDocument(random, withText);
        for (const int form : withText ? std::vector<int>{0, 3} : std::vector<int>{0, 1, 2, 3})
            for (const bool asJuceWrites : {true, false})
            {
                const auto text = corpusWritten(*xml, form, asJuceWrites);
                SCOPED_TRACE(text);
                // Attribute values come back byte for byte.
                const auto back = readByReader(text);
                ASSERT_NE(back, nullptr);
                EXPECT_EQ(back->getStringAttribute(xml->getAttributeName(0)),
                          xml->getStringAttribute(xml->getAttributeName(0)));
                if (i < 40)
                    corpus.push_back(text);
            }
    }
    for (const auto& text : corpus)
        EXPECT_TRUE(readsAsJuceReads(text)) << text;
    // Names outside ASCII end where the locale's letters end, for JUCE's parser and the reader alike.
    corpus.push_back(
        juce::String::fromUTF8("<\xc3\xa9t\xc3\xa9 \xe5\x90\x8d=\"1\"><\xce\xb1/></\xc3\xa9t\xc3\xa9>"));
    if (readByReader(corpus.back()) != nullptr)
    {
        EXPECT_TRUE(readsAsJuceReads(corpus.back()));
    }

    int accepted = 0, mutations = 0;
    for (const auto& text : corpus)
        for (int m = 0; m < 100; ++m, ++mutations)
        {
            const auto changed = corpusMutated(text, random);
            if (SafeXml::parseUtf8(changed.data(), changed.size()) == nullptr)
                continue;
            ++accepted;
            const auto asString = juce::String::fromUTF8(changed.data(), (int)changed.size());
            EXPECT_TRUE(readsAsJuceReads(asString)) << asString;
        }
    // The mutations reach both sides of the reader.
    EXPECT_GT(accepted, mutations / 20);
    EXPECT_LT(accepted, mutations - mutations / 20);
}

/** A document's author chooses its names: names that std::hash, a fixed function anyone can run,
    puts into one bucket of the reader's table would make every look-up read through all of them.
    The reader's hash spreads them as it spreads any names. */
TEST(SafeXmlReader, NamesChosenToShareABucketOfStdHashAreSpread)
{
    std::unordered_map<std::string_view, int, quorin::TextHash> table;
    table.reserve(quorin::SafeXml::maxDistinctNames);
    const auto buckets = table.bucket_count();
    std::vector<std::string> names;
    const std::hash<std::string_view> fixed;
    for (long i = 0; names.size() < 400; ++i)
        if (auto name = std::string("n").append(std::to_string(i)); fixed(name) % buckets == 0)
            names.push_back(name);
    for (const auto& name : names)
        table.emplace(name, 0);
    size_t longest = 0;
    for (size_t b = 0; b < table.bucket_count(); ++b)
        longest = std::max(longest, table.bucket_size(b));
    EXPECT_LT(longest, 16u);
}
