#include "framework/core/SafeXml.h"
#include "tests/support/ManyNames.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace quorin;

namespace
{
juce::String repeated(const char* text, int times)
{
    juce::MemoryOutputStream out;
    for (int i = 0; i < times; ++i)
        out << text;
    return out.toString();
}

/** Elements nested that deep, each closed. */
juce::String nested(int depth)
{
    return repeated("<a>", depth) + repeated("</a>", depth);
}
} // namespace

TEST(SafeXml, RefusesTextNestedDeeperThanOurDocumentsGo)
{
    struct Case
    {
        const char* name;
        juce::String text;
        bool parses;
    };
    const Case cases[] = {
        {"at the limit", nested(SafeXml::maxNesting), true},
        {"one deeper", nested(SafeXml::maxNesting + 1), false},
        {"deep enough to exhaust the stack", repeated("<a>", 200000), false},
        {"many siblings", "<r>" + repeated("<a/>", SafeXml::maxElements - 1) + "</r>", true},
        {"inside a comment", "<r><!--" + repeated("<a>", 100) + "--></r>", true},
        {"inside CDATA", "<r><![CDATA[" + repeated("<a>", 100) + "]]></r>", true},
        {"inside a quoted value", "<r v=\"" + repeated("a>", 100) + "\" w='/'><c/></r>", true},
        {"after a declaration", "<?xml version=\"1.0\"?>\n" + nested(10), true},
        {"not xml", "not xml at all", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SafeXml::parse(c.text) != nullptr, c.parses);
    }

    // End tags without start tags never make room for deeper nesting.
    const auto stray = repeated("</x>", 100) + nested(SafeXml::maxNesting + 1);
    EXPECT_FALSE(SafeXml::isNestingWithin(stray.toRawUTF8(), stray.getNumBytesAsUTF8(), SafeXml::maxNesting));
}

/** An element with the given attributes, named n0, n1, ... from the first index. */
juce::String withAttributes(const char* tag, int first, int count)
{
    juce::MemoryOutputStream out;
    out << "<" << tag;
    for (int i = first; i < first + count; ++i)
        out << " n" << i << "=\"1\"";
    out << "/>";
    return out.toString();
}

TEST(SafeXml, RefusesMoreElementsAttributesOrDistinctNamesThanOurDocumentsHave)
{
    const int perElement = SafeXml::maxAttributesPerElement;
    // Distinct names: the root's and the section's, then attributes named apart in each section.
    const int attributeNames = (int)SafeXml::maxDistinctNames - 2;
    const auto sections = [&](int names)
    {
        juce::String text = "<r>";
        for (int first = 0; first < names; first += perElement)
            text << withAttributes("s", first, juce::jmin(perElement, names - first));
        return text + "</r>";
    };
    const struct
    {
        const char* name;
        juce::String text;
        bool parses;
    } cases[] = {
        {"elements at the limit", "<r>" + repeated("<s a=\"1\"/>", SafeXml::maxElements - 1) + "</r>", true},
        {"one element more", "<r>" + repeated("<s a=\"1\"/>", SafeXml::maxElements) + "</r>", false},
        {"attributes at the limit", "<r>" + withAttributes("s", 0, perElement) + "</r>", true},
        {"one attribute more", "<r>" + withAttributes("s", 0, perElement + 1) + "</r>", false},
        {"one more on the root", withAttributes("r", 0, perElement + 1), false},
        {"the same names again and again, the most attributes in all",
         "<r>" +
             repeated(withAttributes("s", 0, perElement).toRawUTF8(), SafeXml::maxAttributes / perElement) +
             "</r>",
         true},
        {"one attribute more in all",
         "<r n0=\"1\">" +
             repeated(withAttributes("s", 0, perElement).toRawUTF8(), SafeXml::maxAttributes / perElement) +
             "</r>",
         false},
        {"distinct names at the limit", sections(attributeNames), true},
        {"one distinct name more", sections(attributeNames + 1), false},
        {"a new element name more", sections(attributeNames).replace("</r>", "<t/></r>"), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SafeXml::parse(c.text) != nullptr, c.parses);
    }
}

// What the refusal costs is measured by the hostile-document benchmarks.
TEST(SafeXml, ADocumentOfManyDistinctNamesIsRefusedPromptly)
{
    const auto text = "<sorvel><PARAMS" + test::manyDistinctNames() + "/></sorvel>";
    ASSERT_LT((size_t)text.getNumBytesAsUTF8(), SafeXml::maxDocumentBytes);
    EXPECT_EQ(SafeXml::parse(text), nullptr);
}

/** Names read from one document weigh nothing on the next: sixty documents, each with names no
    other uses, refused for one distinct name too many or read with the most a document may have,
    the last read at the cost of the first. Compared in this process, on the thread's own CPU time:
    the least of the last ten documents against the least of the first ten. Names kept in JUCE's
    pool make each insertion, and so each later document, cost more: sixty documents' names make
    the last ones cost many times the first. */
TEST(SafeXml, ReadingADocumentCostsTheSameWhateverWasReadBefore)
{
    constexpr int documents = 60, compared = 10;
    for (const bool read : {false, true})
    {
        std::vector<double> costs;
        for (int document = 0; document < documents; ++document)
        {
            SCOPED_TRACE((read ? "read " : "refused ") + juce::String(document));
            const auto prefix = juce::String(read ? "a" : "r") + juce::String(document) + "n";
            const auto text =
                test::documentOfDistinctNames(prefix, (int)SafeXml::maxDistinctNames + (read ? -2 : 4));
            const auto start = test::threadCpuMs();
            const auto xml = SafeXml::parse(text);
            costs.push_back(test::threadCpuMs() - start);
            ASSERT_EQ(xml != nullptr, read);
            if (read)
            {
                EXPECT_EQ(xml->getChildElement(3)->getStringAttribute(prefix + "_4093"), "0.5");
            }
        }
        const auto first = *std::min_element(costs.begin(), costs.begin() + compared);
        const auto last = *std::min_element(costs.end() - compared, costs.end());
        EXPECT_LT(last, 3.0 * first) << (read ? "read: " : "refused: ") << last << " against " << first;
    }
}

TEST(SafeXml, ReadsFilesWithTheSameCheck)
{
    const auto folder = test::testHome().getChildFile("safe-xml");
    folder.createDirectory();
    const auto plain = folder.getChildFile("plain.xml");
    const auto deep = folder.getChildFile("deep.xml");
    ASSERT_TRUE(
        plain.replaceWithText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<r><c v=\"1\"/></r>\r\n"));
    ASSERT_TRUE(deep.replaceWithText("<r>" + repeated("<a>", 200000) + "</r>"));

    const auto xml = SafeXml::parse(plain);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getChildByName("c")->getIntAttribute("v"), 1);
    EXPECT_EQ(SafeXml::parse(deep), nullptr);
    EXPECT_EQ(SafeXml::parse(folder.getChildFile("missing.xml")), nullptr);
    EXPECT_EQ(SafeXml::parse(folder), nullptr);
}

/** The text as UTF-16 code units in either byte order, with its byte-order mark. */
juce::MemoryBlock utf16(const std::vector<juce::uint32>& units, bool bigEndian)
{
    juce::MemoryOutputStream out;
    std::vector<juce::uint32> marked{0xfeff};
    marked.insert(marked.end(), units.begin(), units.end());
    for (const auto unit : marked)
    {
        if (bigEndian)
            out.writeShortBigEndian((short)unit);
        else
            out.writeShort((short)unit);
    }
    return out.getMemoryBlock();
}

TEST(SafeXml, ReadsUtf16FilesAsTheirUtf8FormAndRefusesBrokenOnes)
{
    // <r v="A<e-acute><emoji>"/>, the emoji as a surrogate pair.
    const std::vector<juce::uint32> head{'<', 'r', ' ', 'v', '=', '"', 'A', 0xe9};
    const std::vector<juce::uint32> tail{'"', '/', '>'};
    const auto with = [&](std::vector<juce::uint32> middle)
    {
        auto units = head;
        units.insert(units.end(), middle.begin(), middle.end());
        units.insert(units.end(), tail.begin(), tail.end());
        return units;
    };
    const juce::String value(juce::CharPointer_UTF8("A\xc3\xa9\xf0\x9f\x8e\xb5"));
    const auto utf8 = "<r v=\"" + value + "\"/>";
    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        juce::String read; // nothing when refused
    };
    auto oddCount = utf16(with({0xd83c, 0xdfb5}), false);
    oddCount.append("\0", 1);
    juce::MemoryBlock utf8WithMark("\xef\xbb\xbf", 3);
    utf8WithMark.append(utf8.toRawUTF8(), utf8.getNumBytesAsUTF8());
    const Case cases[] = {
        {"little-endian, outside the basic plane", utf16(with({0xd83c, 0xdfb5}), false), value},
        {"big-endian, outside the basic plane", utf16(with({0xd83c, 0xdfb5}), true), value},
        {"big-endian, basic plane only", utf16(with({}), true), value.substring(0, 2)},
        {"UTF-8 with its mark", utf8WithMark, value},
        {"a high surrogate alone", utf16(with({0xd83c, 'x'}), false), {}},
        {"a low surrogate alone", utf16(with({0xdfb5}), true), {}},
        {"two high surrogates", utf16(with({0xd83c, 0xd83c, 0xdfb5}), false), {}},
        {"a high surrogate last", utf16({'<', 'r', '/', '>', 0xd83c}, true), {}},
        {"an odd number of bytes", oddCount, {}},
        {"a NUL", utf16(with({0}), false), {}},
    };
    const auto file = test::testHome().getChildFile("utf16.xml");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(file.replaceWithData(c.bytes.getData(), c.bytes.getSize()));
        const auto xml = SafeXml::parse(file);
        ASSERT_EQ(xml != nullptr, c.read.isNotEmpty());
        if (xml != nullptr)
        {
            EXPECT_EQ(xml->getStringAttribute("v"), c.read);
        }
    }
}

TEST(SafeXml, RefusesDocumentTypeAndEntityDeclarations)
{
    const char* refused[] = {
        "<!DOCTYPE s [<!ENTITY e \"&a;&b;\">]><s>&e;</s>", // sends JUCE's parser into an endless loop
        "<?xml version=\"1.0\"?><!DOCTYPE sorvel [<!ENTITY a \"x\"><!ENTITY b "
        "\"&a;&a;\">]><sorvel>&b;</sorvel>",
        "<!doctype sorvel><sorvel/>",
        "<sorvel><!ENTITY x \"y\"></sorvel>",
        "<?xml version=\"1.0\"?>\n<!DOCTYPE sorvel SYSTEM \"/etc/passwd\"><sorvel/>",
    };
    for (const auto* text : refused)
    {
        SCOPED_TRACE(text);
        // JUCE's parser never returned from the first: a loop that never ends fails the run.
        EXPECT_EQ(SafeXml::parse(juce::String(text)), nullptr);
    }
    EXPECT_NE(SafeXml::parse(juce::String("<sorvel d=\"&lt;!DOCTYPE x&gt;\">&amp;</sorvel>")), nullptr)
        << "escaped text is no declaration";
    EXPECT_NE(SafeXml::parse(juce::String("<sorvel><!-- <!ENTITY x \"y\"> --></sorvel>")), nullptr)
        << "nor is a comment";

    const auto file = test::testHome().getChildFile("entity.bvpreset");
    ASSERT_TRUE(file.replaceWithText(refused[0]));
    EXPECT_EQ(SafeXml::parse(file), nullptr);
}

TEST(SafeXml, RefusesDocumentsLargerThanTheLimitUnread)
{
    const auto body = [](size_t total)
    {
        const juce::String head("<r v=\""), tail("\"/>");
        const auto fill = total - (size_t)head.length() - (size_t)tail.length();
        return head + juce::String::repeatedString("x", (int)fill) + tail;
    };
    EXPECT_NE(SafeXml::parse(body(SafeXml::maxDocumentBytes)), nullptr);
    EXPECT_EQ(SafeXml::parse(body(SafeXml::maxDocumentBytes + 1)), nullptr);

    const auto folder = test::testHome().getChildFile("safe-xml-size");
    folder.createDirectory();
    const auto atLimit = folder.getChildFile("at.xml");
    const auto over = folder.getChildFile("over.xml");
    ASSERT_TRUE(atLimit.replaceWithText(body(SafeXml::maxDocumentBytes)));
    ASSERT_TRUE(over.replaceWithText(body(SafeXml::maxDocumentBytes + 1)));
    EXPECT_NE(SafeXml::parse(atLimit), nullptr);
    EXPECT_EQ(SafeXml::parse(over), nullptr);
}

TEST(SafeXml, ReadsAttributeValuesFullOfReferencesInOnePass)
{
    // JUCE copies the value read so far once per reference: 200000 references in an 800 kB value
    // took it seconds. Decoded here first, the value reads promptly.
    const auto heavy = "<r v=\"" + repeated("&lt;", 200000) + "\"/>";
    // Compared with a value as long without references, in this process: a copy per reference
    // costs thousands of times more.
    const auto plain = "<r v=\"" + repeated("abcd", 200000) + "\"/>";
    const auto heavyCost = test::leastCpuMs([&] { SafeXml::parse(heavy); });
    const auto plainCost = test::leastCpuMs([&] { SafeXml::parse(plain); });
    EXPECT_LT(heavyCost, 10.0 * plainCost) << heavyCost << " against " << plainCost;
    const auto heavyXml = SafeXml::parse(heavy);
    ASSERT_NE(heavyXml, nullptr);
    EXPECT_EQ(heavyXml->getStringAttribute("v"), juce::String::repeatedString("<", 200000));

    // A long description with a line break every few words reads as before.
    const auto description = "<r description=\"" + repeated("a few words&#10;", 2000) + "\" p='&amp;'/>";
    const auto xml = SafeXml::parse(description);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getStringAttribute("description").length(), 2000 * 12);
    EXPECT_EQ(xml->getStringAttribute("p"), "&");
}

TEST(SafeXml, DecodesReferencesAsJucesParserDoes)
{
    // Each value as JUCE's parser reads it.
    const char* texts[] = {
        "<r v=\"&#12354;&#x3044;&#X3046; &#1071;&#127925;\"/>",
        "<r v=\"&AMP;&Lt;&gT;&QuOt;&apos;\" w='&quot;&apos;' x=\"a&#10;b&#13;&#9;\"/>",
        "<r a=\"1\"><s v='&quot;x&quot;' w=\"&apos;y\"/>text &amp; more<t u=\"&#x20AC;\"/></r>",
        "<r><![CDATA[<x a=\"&amp;\"/>]]><s v=\"&lt;b&gt;\"/><!-- <c d=\"&amp;\"/> --><u w=\"&#38;\"/></r>",
    };
    for (const auto* text : texts)
    {
        SCOPED_TRACE(text);
        const auto juceXml = juce::parseXML(juce::String::fromUTF8(text));
        const auto xml = SafeXml::parseUtf8(text, std::strlen(text));
        ASSERT_NE(juceXml, nullptr);
        ASSERT_NE(xml, nullptr);
        EXPECT_TRUE(xml->isEquivalentTo(juceXml.get(), false));
        EXPECT_EQ(xml->toString(), juceXml->toString());
    }

    // JUCE's parser keeps both attributes of one name, which no writer writes: refused.
    EXPECT_EQ(SafeXml::parse(juce::String("<r v=\"&amp;\" v=\"x\"/>")), nullptr);
    EXPECT_EQ(SafeXml::parse(juce::String("<r v=\"&#65;\" v=\"x\"/>")), nullptr);
}

TEST(SafeXml, ReadsEveryAttributeOfEveryElementFullOfReferences)
{
    // Values that decode to "&" and both quotes once took a walk after parsing each; now the most
    // attributes a document may have, each such a value, read in one pass.
    const auto element = [](const char* tag)
    {
        juce::MemoryOutputStream out;
        out << "<" << tag;
        for (int i = 0; i < SafeXml::maxAttributesPerElement; ++i)
            out << " n" << i << "=\"&amp;&quot;&apos;\"";
        out << "/>";
        return out.toString();
    };
    const auto text =
        "<r>" +
        repeated(element("s").toRawUTF8(), SafeXml::maxAttributes / SafeXml::maxAttributesPerElement) +
        "</r>";
    // What the reading costs is measured by the heaviest-document benchmarks.
    const auto xml = SafeXml::parse(text);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getChildElement(7)->getStringAttribute("n1023"), "&\"'");
    EXPECT_TRUE(SafeXml::isAcceptable(text.toRawUTF8(), text.getNumBytesAsUTF8()));
}

TEST(SafeXml, WritesTextOutsideAsciiAsUtf8AndReadsItBack)
{
    struct Case
    {
        juce::String value;
        int references; // only line breaks and tabs stay references
    };
    const Case cases[] = {
        {juce::CharPointer_UTF8(
             "\xe3\x81\x82\xe3\x81\x84 \xd0\xaf\xd1\x8f \xce\xb1\xce\xb2 \xf0\x9f\x8e\xb5"),
         0},
        {"line one\nline two\r\nthree\ttab", 4},
        {"quotes \" and ' and & and < > together", 0},
        {juce::CharPointer_UTF8("\xc2\x80 \xef\xbf\xbd \xf4\x8f\xbf\xbf"), 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        juce::XmlElement xml("sorvel");
        xml.setAttribute("description", c.value);
        xml.createNewChildElement("PARAMS")->setAttribute("gain", 1.0);
        const auto written = SafeXml::write(xml, {});
        const auto text =
            juce::String::fromUTF8(static_cast<const char*>(written.getData()), (int)written.getSize());
        int references = 0;
        for (int i = text.indexOf("&#"); i >= 0; i = text.indexOf(i + 1, "&#"))
            ++references;
        EXPECT_EQ(references, c.references);
        const auto read = SafeXml::parseUtf8(static_cast<const char*>(written.getData()), written.getSize());
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->getStringAttribute("description"), c.value);
        // The document JUCE writes, with its references to text outside ASCII now UTF-8.
        EXPECT_EQ(juce::parseXML(text)->toString(), xml.toString());
        EXPECT_EQ(SafeXml::toString(xml, {}), text);
    }
    juce::XmlElement cjk("r");
    cjk.setAttribute("v", juce::CharPointer_UTF8("\xe3\x81\x82"));
    EXPECT_EQ(SafeXml::toString(cjk, juce::XmlElement::TextFormat().singleLine().withoutHeader()),
              juce::String(juce::CharPointer_UTF8("<r v=\"\xe3\x81\x82\"/>")));
}

TEST(SafeXml, RefusesTextThatIsNotValidUtf8)
{
    // A broken sequence after "&" sent JUCE's parser round the same bytes for ever.
    const char* broken[] = {"<r v=\"x&\xa3\x8f\"/>", "<r>\xc3</r>", "<r v=\"\xf8\x88\x80\x80\x80\"/>",
                            "<r v=\"\xa2\"/>"};
    for (const auto* text : broken)
    {
        SCOPED_TRACE(juce::String::toHexString(text, (int)std::strlen(text)));
        // JUCE's parser never returned: a loop that never ends fails the run.
        EXPECT_EQ(SafeXml::parseUtf8(text, std::strlen(text)), nullptr);
    }
    const char* valid = "<r v=\"Gr\xc3\xbc\xc3\x9f \xe2\x82\xac\"/>";
    EXPECT_NE(SafeXml::parseUtf8(valid, std::strlen(valid)), nullptr);
}

TEST(SafeXml, RefusesStartTagsJuceWouldReadOtherwiseThanWritten)
{
    struct Case
    {
        const char* text;
        bool parses;
    };
    const Case cases[] = {
        {"<1r/>", false},
        {"< 1r/>", false},
        {"<r><.c/></r>", false},
        {"<r 9v=\"1\"/>", false},
        {"<r v=\"1\" -w=\"2\"/>", false},
        {"<r v=1/>", false},
        {"<r t'v=\"0\" w=<0.0\"/>", false},
        {"<r v=w=\"1\" x=\"<.0\"/>", false},
        {"<r v=\"&#x\" w=\"<1x/>\"/>", false},
        {"<r v=\"&#1\" w=\"<1x/>;\"/>", false},
        {"<r v=\"&e\" w=\"<1x/>;\"/>", false},
        {"<r v=\"&#0;\"/>", false},
        {"<r <?p \"?> v=\"<1x/>\"/>", false},
        {"<r-1._x:y v.1=\"9a\" _w='-'><c/></r-1._x:y>", true},
        {"<r><c/></s>", false},
        {"<r v = \"&amp;&LT;&#10;&#x20AC;&quot;\" w='\"<1x/>'/>", true},
        {"<r><!-- <1x> --><![CDATA[<2y>]]></r>", true},
        {"<r><?p 3z?></r>", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SafeXml::parseUtf8(c.text, std::strlen(c.text)) != nullptr, c.parses);
        // Refused before JUCE's parser sees it: half-read elements with such names assert there.
        EXPECT_EQ(SafeXml::isAcceptable(c.text, std::strlen(c.text)), c.parses);
    }
}

TEST(SafeXml, ReadsOnlyRegularFilesAndNeverWaits)
{
    const auto folder = test::testHome().getChildFile("safe-xml-kinds");
    folder.deleteRecursively();
    folder.createDirectory();
    const auto at = [&](const char* name) { return folder.getChildFile(name); };
    const auto path = [&](const char* name) { return at(name).getFullPathName().toStdString(); };
    ASSERT_TRUE(at("plain.xml").replaceWithText("<r/>"));
    ASSERT_TRUE(at("empty.xml").create());
    ASSERT_EQ(::symlink(path("plain.xml").c_str(), path("link.xml").c_str()), 0);
    ASSERT_EQ(::mkfifo(path("fifo.xml").c_str(), 0600), 0);
    ASSERT_EQ(::symlink(path("fifo.xml").c_str(), path("link to fifo.xml").c_str()), 0);
    ASSERT_EQ(::symlink("/dev/zero", path("zero.xml").c_str()), 0);
    ASSERT_EQ(::symlink("missing.xml", path("dangling.xml").c_str()), 0);
    ASSERT_TRUE(at("folder.xml").createDirectory());

    struct Case
    {
        const char* name;
        bool read;
    };
    for (const auto c : {Case{"plain.xml", true}, Case{"empty.xml", true}, Case{"link.xml", true},
                         Case{"fifo.xml", false}, Case{"link to fifo.xml", false}, Case{"zero.xml", false},
                         Case{"dangling.xml", false}, Case{"folder.xml", false}, Case{"missing.xml", false}})
    {
        SCOPED_TRACE(c.name);
        juce::MemoryBlock bytes;
        // A FIFO opened for reading would block the test for ever, /dev/zero never end.
        EXPECT_EQ(SafeXml::readFile(at(c.name), bytes), c.read);
        EXPECT_EQ(SafeXml::isReadableDocument(at(c.name)), c.read);
        EXPECT_EQ(bytes.toString(), c.read && c.name != juce::String("empty.xml") ? "<r/>" : "");
    }
}
