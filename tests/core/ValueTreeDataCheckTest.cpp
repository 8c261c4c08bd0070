#include "framework/core/ValueTreeDataCheck.h"
#include "tests/support/TestEnvironment.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <vector>

using namespace quorin;

namespace
{
juce::MemoryBlock dataOf(const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream(out);
    return out.getMemoryBlock();
}

bool isReadable(const juce::MemoryBlock& data)
{
    return ValueTreeDataCheck::isReadable(data.getData(), data.getSize());
}

juce::ValueTree chainOfDepth(int depth)
{
    juce::ValueTree root("level0");
    auto tree = root;
    for (int level = 1; level <= depth; ++level)
    {
        juce::ValueTree child("level" + juce::String(level));
        tree.appendChild(child, nullptr);
        tree = child;
    }
    return root;
}

juce::ValueTree withProperties(int count)
{
    juce::ValueTree tree("JUCEPrivateData");
    for (int i = 0; i < count; ++i)
        tree.setProperty("p" + juce::String(i), i, nullptr);
    return tree;
}

juce::ValueTree withChildren(int count)
{
    juce::ValueTree tree("JUCEPrivateData");
    for (int i = 0; i < count; ++i)
        tree.appendChild(juce::ValueTree("child"), nullptr);
    return tree;
}

juce::ValueTree everyPlainValue()
{
    juce::ValueTree tree("JUCEPrivateData");
    tree.setProperty("Bypass", true, nullptr);
    tree.setProperty("off", false, nullptr);
    tree.setProperty("int", 42, nullptr);
    tree.setProperty("int64", (juce::int64)1 << 40, nullptr);
    tree.setProperty("double", 0.25, nullptr);
    tree.setProperty("text", juce::String(juce::CharPointer_UTF8("caf\xc3\xa9")), nullptr);
    tree.setProperty("empty", juce::String(), nullptr);
    tree.setProperty("binary", juce::var(juce::MemoryBlock("abc", 3)), nullptr);
    tree.setProperty("void", juce::var(), nullptr);
    return tree;
}
} // namespace

// What the wrappers write, and every tree of plain values up to the bounds, reads back whole.
TEST(ValueTreeDataCheck, takesTreesOfPlainValuesUpToItsBounds)
{
    const std::vector<juce::ValueTree> trees{everyPlainValue(), withProperties(ValueTreeDataCheck::maxCount),
                                             withChildren(ValueTreeDataCheck::maxCount),
                                             chainOfDepth(ValueTreeDataCheck::maxDepth)};

    for (const auto& tree : trees)
    {
        SCOPED_TRACE(tree.toXmlString().toStdString());
        const auto data = dataOf(tree);
        ASSERT_TRUE(isReadable(data));
        EXPECT_TRUE(juce::ValueTree::readFromData(data.getData(), data.getSize()).isEquivalentTo(tree));
    }
}

// Past each bound, and wherever JUCE's reader would assert, reserve more than the data holds or
// read counts without bound (arrays), the data is refused.
TEST(ValueTreeDataCheck, refusesWhatPassesItsBoundsOrWhatJuceWouldMisread)
{
    const auto raw = [](std::function<void(juce::MemoryOutputStream&)> write)
    {
        juce::MemoryOutputStream out;
        write(out);
        return out.getMemoryBlock();
    };
    juce::ValueTree withArray("JUCEPrivateData");
    withArray.setProperty("array", juce::Array<juce::var>{1, 2}, nullptr);

    const std::vector<std::pair<const char*, juce::MemoryBlock>> cases{
        {"too many properties", dataOf(withProperties(ValueTreeDataCheck::maxCount + 1))},
        {"too many children", dataOf(withChildren(ValueTreeDataCheck::maxCount + 1))},
        {"too deep", dataOf(chainOfDepth(ValueTreeDataCheck::maxDepth + 1))},
        {"an array", dataOf(withArray)},
        {"nothing", {}},
        {"no tree", raw([](auto& out) { out.writeByte(0); })},
        {"negative property count", raw(
                                        [](auto& out)
                                        {
                                            out.writeString("t");
                                            out.writeCompressedInt(-1);
                                        })},
        {"a count of five bytes", raw(
                                      [](auto& out)
                                      {
                                          out.writeString("t");
                                          out.writeByte(5);
                                          out.writeInt(1);
                                          out.writeByte(0);
                                      })},
        {"a nameless property", raw(
                                    [](auto& out)
                                    {
                                        out.writeString("t");
                                        out.writeCompressedInt(1);
                                        out.writeString("");
                                        out.writeCompressedInt(0);
                                        out.writeCompressedInt(0);
                                    })},
        {"binary longer than the data", raw(
                                            [](auto& out)
                                            {
                                                out.writeString("t");
                                                out.writeCompressedInt(1);
                                                out.writeString("b");
                                                out.writeCompressedInt(1 << 30);
                                                out.writeByte(8);
                                                out.writeCompressedInt(0);
                                            })},
        {"negative child count", raw(
                                     [](auto& out)
                                     {
                                         out.writeString("t");
                                         out.writeCompressedInt(0);
                                         out.writeCompressedInt(-2);
                                     })},
    };

    for (const auto& [name, data] : cases)
        EXPECT_FALSE(isReadable(data)) << name;
}

// A name is pooled for the whole process, where JUCE compares names by decoding UTF-8 leniently:
// a malformed one would stand in for a valid name read later. Only shortest-form UTF-8 is taken,
// as a type and as a property's name; every well-formed name reads back as written.
TEST(ValueTreeDataCheck, takesNamesOnlyInWellFormedUtf8)
{
    const auto treeNamed = [](const char* type, const char* property)
    {
        juce::MemoryOutputStream out;
        out.write(type, std::strlen(type) + 1);
        out.writeCompressedInt(1);
        out.write(property, std::strlen(property) + 1);
        out.writeCompressedInt(1);
        out.writeByte(2); // true
        out.writeCompressedInt(0);
        return out.getMemoryBlock();
    };

    const std::vector<std::pair<const char*, bool>> names{
        {"Bypass", true},
        {"caf\xc3\xa9", true},
        {"\xe6\x97\xa5\xe6\x9c\xac", true},
        {"\xf0\x9f\x8e\xb9", true},
        {"\xf4\x8f\xbf\xbf", true},
        {"a\xc0\x80", false},        // an overlong zero: "a" to JUCE's comparison
        {"\xc1\xa1", false},         // an overlong "a"
        {"\xe0\x80\xaf", false},     // an overlong "/"
        {"\xed\xa0\x80", false},     // a surrogate
        {"\xf4\x90\x80\x80", false}, // past U+10FFFF
        {"a\x80", false},            // a lone continuation byte
        {"\xe6\x97", false},         // a character cut short
        {"\xf8\x88\x80\x80\x80", false},
    };
    for (const auto& [name, valid] : names)
    {
        SCOPED_TRACE(juce::String::toHexString(name, (int)std::strlen(name)).toStdString());
        const auto asType = treeNamed(name, "p");
        const auto asProperty = treeNamed("t", name);
        EXPECT_EQ(isReadable(asType), valid);
        EXPECT_EQ(isReadable(asProperty), valid);
        if (valid)
        {
            const auto read = juce::ValueTree::readFromData(asProperty.getData(), asProperty.getSize());
            EXPECT_TRUE(read.hasProperty(juce::Identifier(juce::String::fromUTF8(name))));
        }
    }
}

// The check walks the bytes as JUCE's reader does: an unknown value's bytes are skipped, and a
// child list cut short by an empty type goes on at the parent's parent, so a level counts where
// JUCE puts it.
TEST(ValueTreeDataCheck, walksTheBytesAsJucesReaderDoes)
{
    juce::MemoryOutputStream unknownValue;
    unknownValue.writeString("t");
    unknownValue.writeCompressedInt(2);
    unknownValue.writeString("future");
    unknownValue.writeCompressedInt(3);
    unknownValue.writeByte(42); // no marker JUCE knows: it skips the two bytes after it
    unknownValue.writeByte(0);
    unknownValue.writeByte(0);
    unknownValue.writeString("Bypass");
    unknownValue.writeCompressedInt(1);
    unknownValue.writeByte(2); // true
    unknownValue.writeCompressedInt(0);
    EXPECT_TRUE(ValueTreeDataCheck::isReadable(unknownValue.getData(), unknownValue.getDataSize()));
    EXPECT_TRUE((bool)juce::ValueTree::readFromData(unknownValue.getData(), unknownValue.getDataSize())
                    .getProperty("Bypass"));

    // root { cut { <empty> }, chain of maxDepth - 1 levels }: JUCE reads the chain as the root's
    // second child, so its deepest level is at maxDepth, within the bound.
    juce::MemoryOutputStream cutShort;
    cutShort.writeString("root");
    cutShort.writeCompressedInt(0);
    cutShort.writeCompressedInt(2);
    cutShort.writeString("cut");
    cutShort.writeCompressedInt(0);
    cutShort.writeCompressedInt(2);
    cutShort.writeByte(0); // an empty type ends "cut"
    chainOfDepth(ValueTreeDataCheck::maxDepth - 1).writeToStream(cutShort);
    ASSERT_TRUE(ValueTreeDataCheck::isReadable(cutShort.getData(), cutShort.getDataSize()));
    const auto read = juce::ValueTree::readFromData(cutShort.getData(), cutShort.getDataSize());
    EXPECT_EQ(read.getNumChildren(), 2);
    EXPECT_EQ(read.getChild(1).getType().toString(), "level0");
}

// Whatever a damaged block holds, data the check takes reads without any JUCE assertion.
TEST(ValueTreeDataCheck, damagedDataItTakesReadsWithoutAssertions)
{
    std::mt19937 random(67);
    const std::vector<juce::MemoryBlock> sources{dataOf(everyPlainValue()), dataOf(chainOfDepth(4)),
                                                 dataOf(withChildren(3))};
    int taken = 0;
    for (int round = 0; round < 20000; ++round)
    {
        auto data = sources[(size_t)round % sources.size()];
        auto* bytes = static_cast<juce::uint8*>(data.getData());
        for (int flips = 1 + (int)(random() % 3); --flips >= 0;)
            bytes[random() % data.getSize()] = (juce::uint8)random();
        if (random() % 4 == 0)
            data.setSize(random() % data.getSize());

        if (isReadable(data))
        {
            ++taken;
            const test::ExpectedJuceAssertions assertions;
            juce::ValueTree::readFromData(data.getData(), data.getSize());
            ASSERT_TRUE(assertions.logged().isEmpty())
                << assertions.logged().joinIntoString(" ") << " reading "
                << juce::String::toHexString(data.getData(), (int)data.getSize());
        }
    }
    EXPECT_GT(taken, 1000);
}
