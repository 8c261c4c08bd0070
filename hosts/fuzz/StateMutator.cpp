/*
 * Builds damaged inputs that depend only on the seed and the input index. make picks one base
 * component state, splits it, edits its XML as elements and/or as text, joins it back and
 * sometimes damages the raw bytes. makeFile does the same to a good bank file, or returns only a
 * special form with no bytes. Every step appends a phrase to description, which the caller reads
 * after the call. Each input uses a single juce::Random through every step, so replaying a seed
 * and an index rebuilds the same input.
 */
#include "hosts/fuzz/StateMutator.h"

#include "hosts/fuzz/StateBlock.h"

#include <array>
#include <cstring>

namespace quorin::fuzz
{
namespace
{
// Attribute values oddValue draws from: numeric edge cases, non-numeric and malformed text, and
// ordinary values.
const std::array oddTexts{"-0.0",       "-0",       "1.0e-45",
                          "1e-45",      "-1.0e-45", "2.2250738585072014e-308",
                          "4.9e-324",   "1.5",      "0.5",
                          "2.5",        "-0.5",     "0.49999997",
                          "0.50000006", "17.5",     "nan",
                          "NaN",        "inf",      "-inf",
                          "1e308",      "-1e308",   "3.4028236e38",
                          "",           "abc",      "0x10",
                          "1,5",        "  1",      "99999999999999999999",
                          "-999",       "1.0",      "0.0",
                          "6.0"};

// PARAMS attributes that case 1 of mutateXml sets to "1.0" or to an odd value.
const std::array linkIds{"delaysLink",   "timesLink", "inputGainsLink",
                         "feedbackLink", "modLink",   "freqShiftLink"};

// PARAMS attributes given odd values by case 1, and the attribute of the section case 9 adds.
const std::array discreteIds{"syncLeft",         "syncRight",    "timeSyncedLeft", "timeSyncedRight",
                             "filterType",       "filterActive", "phaseLeft",      "filterSync",
                             "filterSyncedTime", "duckingActive"};

// Document type and entity declarations that mutateText inserts after the XML declaration.
const std::array declarations{
    "<!DOCTYPE s [<!ENTITY e \"&a;&b;\">]>", "<!DOCTYPE sorvel [<!ENTITY a \"x\"><!ENTITY b \"&a;&a;\">]>",
    "<!doctype sorvel>", "<!ENTITY x \"y\">", "<!DOCTYPE sorvel SYSTEM \"/etc/passwd\">"};

// Path values for the lastPreset reference of case 3, mixing names, relative paths, an absolute
// path and an empty one.
const std::array presetPaths{"Mine.bvpreset",    "../Mine.bvpreset",     "/etc/passwd",
                             "missing.bvpreset", "sub/../Mine.bvpreset", ""};

// Gives -1 when child is not among parent's children; callers pass elements they took from that
// parent.
int indexOf(const juce::XmlElement& parent, const juce::XmlElement* child)
{
    int index = 0;
    for (auto* c : parent.getChildIterator())
    {
        if (c == child)
            return index;
        ++index;
    }
    return -1;
}

/** The first child with that tag in any case, as the plug-in reads its sections (a mutation may
    have changed a tag's case, and juce::XmlElement::getChildByName asserts on such a match). */
juce::XmlElement* childIgnoringCase(juce::XmlElement& parent, juce::StringRef tag)
{
    for (auto* child : parent.getChildIterator())
        if (child->getTagName().equalsIgnoreCase(tag))
            return child;
    return nullptr;
}

// Single-line text, which join then frames with a fresh length field.
juce::String xmlOf(const juce::XmlElement& root)
{
    return root.toString(juce::XmlElement::TextFormat().singleLine());
}
} // namespace

StateMutator::StateMutator(std::vector<juce::MemoryBlock> baseStates, juce::int64 seedToUse)
    : bases(std::move(baseStates)), seed(seedToUse)
{
    // make indexes bases with random.nextInt(bases.size()), so it needs at least one base.
    jassert(!bases.empty());
}

juce::MemoryBlock StateMutator::make(juce::int64 index)
{
    // Example mix: seed 1 and index 2 give 1000003 + 15838 + 17 = 1015858.
    juce::Random random(seed * 1000003 + index * 7919 + 17);
    // Warm the generator: neighbouring seeds of JUCE's generator start alike.
    for (int i = 0; i < 4; ++i)
        random.nextInt();

    const auto& base = bases[(size_t)random.nextInt((int)bases.size())];
    // Assigning here starts a new description and drops the last input's. The base's number comes
    // from its position in bases.
    description = "base " + juce::String((int)(&base - bases.data()));

    auto parts = StateBlock::split(base);
    // This copy is what gets returned when the base does not split, so such a base can still
    // receive byte damage.
    juce::MemoryBlock block = base;
    if (parts.has_value())
    {
        // Three inputs in four get XML edits. Text that does not parse is left as it was.
        if (random.nextInt(4) != 0)
            if (auto root = juce::parseXML(parts->xml))
            {
                // --n >= 0 runs the body n times, here 1 to 3.
                for (int n = 1 + random.nextInt(3); --n >= 0;)
                    mutateXml(*root, random);
                parts->xml = xmlOf(*root);
            }
        // One input in four gets text damage, applied after the XML edits, so it can break what
        // they wrote.
        if (random.nextInt(4) == 0)
            parts->xml = mutateText(parts->xml, random);
        // join recomputes the length field, so XML and text edits alone still give a well-formed
        // frame; only mutateBytes below can break it.
        block = parts->join();
    }
    // One input in three gets 1 to 3 byte mutations on the joined block.
    if (random.nextInt(3) == 0)
        for (int n = 1 + random.nextInt(3); --n >= 0;)
            mutateBytes(block, random);
    return block;
}

StateMutator::DamagedFile StateMutator::makeFile(juce::int64 index, const juce::MemoryBlock& goodFile)
{
    // The mix uses other constants than make's, so a file input has its own sequence.
    juce::Random random(seed * 1000033 + index * 104729 + 29);
    for (int i = 0; i < 4; ++i)
        random.nextInt();

    DamagedFile file;
    // Values 0, 1 and 2 (3 in 100) return a special form with empty bytes and no edits.
    switch (random.nextInt(100))
    {
        case 0:
            file.form = DamagedFile::Form::fifo;
            description = "fifo";
            return file;
        case 1:
            file.form = DamagedFile::Form::linkToZero;
            description = "link to /dev/zero";
            return file;
        case 2:
            file.form = DamagedFile::Form::folder;
            description = "folder";
            return file;
        default:
            break;
    }

    description = "file";
    auto text = juce::String::createStringFromData(goodFile.getData(), (int)goodFile.getSize());
    if (random.nextInt(4) != 0)
        if (auto root = juce::parseXML(text))
        {
            for (int n = 1 + random.nextInt(3); --n >= 0;)
                mutateXml(*root, random);
            // The file is written back with toString's default format, not xmlOf's single line.
            text = root->toString();
        }
    if (random.nextInt(4) == 0)
        text = mutateText(text, random);
    file.bytes.append(text.toRawUTF8(), text.getNumBytesAsUTF8());
    if (random.nextInt(3) == 0)
        for (int n = 1 + random.nextInt(3); --n >= 0;)
            mutateBytes(file.bytes, random);
    // One in 200 of the byte-carrying files is marked huge. Its bytes are kept and only the form
    // changes.
    if (random.nextInt(200) == 0)
    {
        file.form = DamagedFile::Form::huge;
        description << ", huge";
    }
    return file;
}

juce::String StateMutator::oddValue(juce::Random& random)
{
    // One call in four gives a number in [-4, 20) with 0 to 7 decimals; for example, nextDouble
    // 0.25 gives 2.
    if (random.nextInt(4) == 0)
        return juce::String(random.nextDouble() * 24.0 - 4.0, random.nextInt(8));
    return oddTexts[(size_t)random.nextInt((int)oddTexts.size())];
}

juce::XmlElement* StateMutator::anyElement(juce::XmlElement& root, juce::Random& random)
{
    const int count = root.getNumChildElements();
    // Only the root or a direct child is ever returned. The root is chosen when it has no
    // children, and otherwise one time in six.
    if (count == 0 || random.nextInt(6) == 0)
        return &root;
    return root.getChildElement(random.nextInt(count));
}

void StateMutator::mutateXml(juce::XmlElement& root, juce::Random& random)
{
    // The sections are found by tag in any case, before the switch, because an earlier pass on the
    // same input may have renamed them. When a section is absent the cases that need it do
    // nothing.
    auto* params = childIgnoringCase(root, "PARAMS");
    auto* prefs = childIgnoringCase(root, "INSTANCEPREFS");
    // nextInt(11) gives 0 to 10, so the default branch runs only on 10.
    switch (random.nextInt(11))
    {
        case 0: // an odd value for any attribute
        {
            auto* element = anyElement(root, random);
            if (element->getNumAttributes() > 0)
            {
                const auto name = element->getAttributeName(random.nextInt(element->getNumAttributes()));
                element->setAttribute(name, oddValue(random));
                description << ", odd " << name;
            }
            break;
        }
        case 1: // odd discrete values, with a link switched
            if (params != nullptr)
            {
                params->setAttribute(linkIds[(size_t)random.nextInt((int)linkIds.size())],
                                     random.nextBool() ? "1.0" : oddValue(random));
                for (int n = 1 + random.nextInt(4); --n >= 0;)
                    params->setAttribute(discreteIds[(size_t)random.nextInt((int)discreteIds.size())],
                                         oddValue(random));
                description << ", odd discrete values";
            }
            break;
        case 2: // a section twice, the damaged copy first
        {
            auto* element = anyElement(root, random);
            if (element != &root)
            {
                auto* copy = new juce::XmlElement(*element);
                if (copy->getNumAttributes() > 0)
                    copy->setAttribute(copy->getAttributeName(random.nextInt(copy->getNumAttributes())),
                                       oddValue(random));
                // Inserting at the original's index puts the damaged copy first; root then owns
                // it.
                root.insertChildElement(copy, indexOf(root, element));
                description << ", duplicate " << element->getTagName();
            }
            break;
        }
        case 3: // a preset reference, after the parameters
            if (params != nullptr)
            {
                auto* reference = new juce::XmlElement("lastPreset");
                reference->setAttribute("root", random.nextInt(4) == 0 ? "FACTORY" : "USER");
                reference->setAttribute("path", presetPaths[(size_t)random.nextInt((int)presetPaths.size())]);
                reference->setAttribute("dirty", random.nextBool() ? "1" : "0");
                // Only the first existing lastPreset is removed before the new one goes in.
                if (auto* old = childIgnoringCase(root, "lastPreset"))
                    root.removeChildElement(old, true);
                // The reference goes right after PARAMS, at the position found before this case
                // removed anything.
                root.insertChildElement(reference, indexOf(root, params) + 1);
                description << ", preset reference";
            }
            break;
        case 4: // junk preferences
            if (prefs != nullptr)
            {
                // Up to 99 keys of 1000 characters each.
                const int keys = random.nextInt(100);
                for (int i = 0; i < keys; ++i)
                    prefs->setAttribute("key" + juce::String(i), juce::String::repeatedString("j", 1000));
                if (random.nextBool())
                    prefs->setAttribute(random.nextBool() ? "theme" : "THEME",
                                        juce::String::repeatedString("1", 1 + random.nextInt(1000)));
                description << ", junk preferences";
            }
            break;
        case 5: // a large attribute
            // The attribute holds up to 199,999 characters.
            anyElement(root, random)
                ->setAttribute("big", juce::String::repeatedString("x", random.nextInt(200000)));
            description << ", large attribute";
            break;
        case 6: // a tag renamed or its case changed
        {
            auto* element = anyElement(root, random);
            const auto tag = element->getTagName();
            // Lower-casing leaves a tag that is already lower case unchanged; the other choice
            // always changes it.
            element->setTagName(random.nextBool() ? tag.toLowerCase() : tag + "x");
            description << ", renamed " << tag;
            break;
        }
        case 7: // an attribute or a child removed
        {
            auto* element = anyElement(root, random);
            // A chosen child is deleted on half the draws. Otherwise an attribute is removed if
            // there is one, and the description says "removed" either way.
            if (element != &root && random.nextBool())
                root.removeChildElement(element, true);
            else if (element->getNumAttributes() > 0)
                element->removeAttribute(
                    element->getAttributeName(random.nextInt(element->getNumAttributes())));
            description << ", removed";
            break;
        }
        case 8: // deep nesting
        {
            auto* element = anyElement(root, random);
            // Adds a chain of 40 to 99 "n" elements, each inside the last.
            for (int n = 40 + random.nextInt(60); --n >= 0;)
                element = element->createNewChildElement("n");
            description << ", nested";
            break;
        }
        case 9: // a section from nowhere
            // The section is appended last, so a PARAMS may now appear twice, with the new one
            // second.
            root.createNewChildElement(random.nextBool() ? "PARAMS" : "FROZENPARAMS")
                ->setAttribute(discreteIds[(size_t)random.nextInt((int)discreteIds.size())],
                               oddValue(random));
            description << ", extra section";
            break;
        default: // the root attributes
            root.setAttribute(random.nextBool() ? "ccMidiChan" : "pluginEditorWidth", oddValue(random));
            description << ", root attribute";
            break;
    }
}

juce::String StateMutator::mutateText(juce::String text, juce::Random& random)
{
    switch (random.nextInt(3))
    {
        case 0: // a declaration after the XML declaration, maybe with the entity used
        {
            const auto declaration =
                juce::String(declarations[(size_t)random.nextInt((int)declarations.size())]);
            // The declaration goes right after the first "?>".
            const int end = text.indexOf("?>");
            text = text.substring(0, end + 2) + declaration + text.substring(end + 2);
            if (random.nextBool())
                text = text.replaceFirstOccurrenceOf("/>", ">&e;&a;</PARAMS>");
            description << ", declaration";
            break;
        }
        case 1: // characters replaced
            for (int n = 1 + random.nextInt(8); --n >= 0;)
            {
                // jmax keeps nextInt's range positive, so empty text still gets one character.
                // Each character comes from the 13-character set.
                const int at = random.nextInt(juce::jmax(1, text.length()));
                const char replacement = "<>&\"'/=;#x0-."[random.nextInt(13)];
                text =
                    text.substring(0, at) + juce::String::charToString(replacement) + text.substring(at + 1);
            }
            description << ", characters";
            break;
        default: // a piece cut out
        {
            const int from = random.nextInt(juce::jmax(1, text.length()));
            // Removes 1 to 64 characters starting at from; substring stops at the text's end.
            text = text.substring(0, from) + text.substring(from + 1 + random.nextInt(64));
            description << ", cut text";
            break;
        }
    }
    return text;
}

void StateMutator::mutateBytes(juce::MemoryBlock& block, juce::Random& random)
{
    const auto size = block.getSize();
    // nextInt needs a positive range, so an empty block is left alone.
    if (size == 0)
        return;
    auto* bytes = static_cast<juce::uint8*>(block.getData());
    const auto tagLength = std::strlen(StateBlock::trailerTag);
    switch (random.nextInt(7))
    {
        case 0: // bit flips
            for (int n = 1 + random.nextInt(8); --n >= 0;)
                bytes[random.nextInt((int)size)] ^= (juce::uint8)(1 << random.nextInt(8));
            description << ", bit flips";
            break;
        case 1: // bytes overwritten
            for (int n = 1 + random.nextInt(16); --n >= 0;)
                bytes[random.nextInt((int)size)] = (juce::uint8)random.nextInt(256);
            description << ", bytes";
            break;
        case 2: // cut short
            // The new size is 0 to size − 1, always shorter.
            block.setSize((size_t)random.nextInt((int)size));
            description << ", truncated";
            break;
        case 3: // the trailer's size field
            // The size field is written in the 8 bytes before where the tag would end the block,
            // whether or not the tag is there. In a 100-byte block with the 15-byte tag, that is
            // bytes 77 to 84.
            if (size >= tagLength + 8)
            {
                // The candidates are zero, one, the whole block, the size minus the tag and two
                // 64-bit fields, all bits set, and only the top bit set.
                const std::array<juce::uint64, 6> sizes{0,
                                                        1,
                                                        (juce::uint64)size,
                                                        (juce::uint64)size - tagLength - 16,
                                                        ~(juce::uint64)0,
                                                        (juce::uint64)1 << 63};
                juce::uint64 value = random.nextBool() ? sizes[(size_t)random.nextInt((int)sizes.size())]
                                                       : (juce::uint64)random.nextInt64();
                // Stored little-endian, as trailerWithSize writes it.
                value = juce::ByteOrder::swapIfBigEndian(value);
                std::memcpy(bytes + size - tagLength - 8, &value, 8);
                description << ", trailer size";
            }
            break;
        case 4: // the text length field
            if (size >= 8)
            {
                const juce::uint32 value = random.nextBool()
                                               ? (juce::uint32)random.nextInt()
                                               : (juce::uint32)(size - 9 + random.nextInt(5) - 2);
                // Written byte by byte in little-endian order, the order split reads.
                bytes[4] = (juce::uint8)value;
                bytes[5] = (juce::uint8)(value >> 8);
                bytes[6] = (juce::uint8)(value >> 16);
                bytes[7] = (juce::uint8)(value >> 24);
                description << ", length field";
            }
            break;
        case 5: // bytes inserted
        {
            juce::MemoryBlock junk((size_t)(1 + random.nextInt(32)));
            random.fillBitsRandomly(junk.getData(), junk.getSize());
            // Inserts 1 to 32 random bytes at an offset from 0 to size − 1.
            block.insert(junk.getData(), junk.getSize(), (size_t)random.nextInt((int)size));
            description << ", inserted";
            break;
        }
        default: // bytes removed
        {
            const auto at = (size_t)random.nextInt((int)size);
            // jmin keeps the removal inside the block, so at most the bytes from at to the end go.
            block.removeSection(at, juce::jmin(size - at, (size_t)(1 + random.nextInt(64))));
            description << ", removed bytes";
            break;
        }
    }
}
} // namespace quorin::fuzz
