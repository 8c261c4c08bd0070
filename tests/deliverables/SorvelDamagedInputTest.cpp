#include "hosts/fuzz/StateBlock.h"
#include "hosts/fuzz/StateRoundTrip.h"
#include "tests/support/ManyNames.h"

#include <gtest/gtest.h>

#include <ctime>

#ifdef SORVEL_VST3_BUNDLE

using namespace quorin;
using fuzz::StateBlock;
using fuzz::StateMutator;
using fuzz::StateRoundTrip;
using BankFile = StateRoundTrip::BankFile;
using Form = StateMutator::DamagedFile::Form;

namespace
{
/** How many times what the heaviest good block costs the host's thread (one carrying a value just
    under the reader's limit) a damaged block may cost, loaded or refused: reading is linear in the
    bytes, and the reader stops at its limit. */
constexpr double timesTheHeaviestGoodBlock = 4.0;

/** The calling thread's own CPU time for the plug-in to take the block: what the host's thread
    spends, apart from the time a loaded machine keeps it waiting. The least of three tries, as a
    busy machine only ever adds to it. */
double threadMsToSet(StateRoundTrip& roundTrip, const juce::MemoryBlock& block)
{
    const auto now = []
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return (double)t.tv_sec * 1000.0 + (double)t.tv_nsec / 1.0e6;
    };
    double least = 1.0e9;
    for (int i = 0; i < 3; ++i)
    {
        const auto start = now();
        roundTrip.timeComponentSetState(block);
        least = juce::jmin(least, now() - start);
    }
    return least;
}

juce::MemoryBlock bytesOf(const juce::String& text)
{
    return {text.toRawUTF8(), text.getNumBytesAsUTF8()};
}

juce::String repeated(const char* text, int times)
{
    juce::MemoryOutputStream out;
    for (int i = 0; i < times; ++i)
        out << text;
    return out.toString();
}

/** Damaged state blocks, preset files and MIDI-mapping files, each named, handed to the built
    bundle as a host restoring a session does: each is loaded or refused within the budget, and
    the instance stays steady. */
class SorvelDamagedInputTest : public testing::Test
{
protected:
    void SetUp() override
    {
        StateRoundTrip::installUserPreset();
        ASSERT_EQ(host.load(juce::File(SORVEL_VST3_BUNDLE)), "");
        fresh = host.getState();
    }

    juce::MemoryBlock edited(const std::function<juce::String(const juce::String&)>& edit) const
    {
        auto parts = StateBlock::split(fresh);
        parts->xml = edit(parts->xml);
        return parts->join();
    }

    /** What the block costs the host's thread against what the heaviest good block costs it,
        measured in this process. */
    void expectCostOfAGoodBlock(StateRoundTrip& on, const juce::MemoryBlock& block)
    {
        const auto heaviest = edited(
            [](const juce::String& xml)
            {
                return xml.replace("<INSTANCEPREFS", "<INSTANCEPREFS big=\"" +
                                                         juce::String::repeatedString("x", (4 << 20) - 4096) +
                                                         "\"");
            });
        const auto damaged = threadMsToSet(on, block);
        const auto good = threadMsToSet(on, heaviest);
        EXPECT_LT(damaged, timesTheHeaviestGoodBlock * good)
            << damaged << " ms against " << good << " for the heaviest good block";
        threadMsToSet(on, fresh);
    }

    /** What the plug-in's component takes for the block, then the usual round trip. */
    void expectPromptAndSteady(const juce::MemoryBlock& block)
    {
        expectCostOfAGoodBlock(roundTrip, block);
        const auto outcome = roundTrip.check(block);
        EXPECT_FALSE(outcome.roundTripDiffers) << outcome.difference;
        EXPECT_FALSE(outcome.nonFiniteOutput);
        EXPECT_FALSE(outcome.oversizedSave);
    }

    host::HeadlessHost host;
    StateRoundTrip roundTrip{host};
    juce::MemoryBlock fresh;
};

TEST_F(SorvelDamagedInputTest, DamagedStateBlocksLoadOrAreRefusedWithinTheBudget)
{
    struct Case
    {
        const char* name;
        std::function<juce::String(const juce::String&)> edit;
    };
    const auto sections = [](const juce::String& xml, int times)
    {
        const auto open = xml.indexOfChar('>') + 1, close = xml.lastIndexOf("</");
        return xml.substring(0, open) + repeated(xml.substring(open, close).toRawUTF8(), times) +
               xml.substring(close);
    };
    const auto inPreferences = [](const juce::String& attributes)
    {
        return [attributes](const juce::String& xml)
        { return xml.replace("<INSTANCEPREFS", "<INSTANCEPREFS" + attributes); };
    };
    juce::String unknownKeys;
    for (int i = 0; i < 5000; ++i)
        unknownKeys << " key" << i << "=\"value\"";

    const Case cases[] = {
        {"sections repeated 1,000 times", [&](const juce::String& xml) { return sections(xml, 1000); }},
        {"a 16 MB attribute", inPreferences(" big=\"" + juce::String::repeatedString("x", 16 << 20) + "\"")},
        {"an attribute just under the limit",
         inPreferences(" big=\"" + juce::String::repeatedString("x", (4 << 20) - 4096) + "\"")},
        {"5,000 unknown preferences", inPreferences(unknownKeys)},
        {"300,000 distinct names", [](const juce::String& xml)
         { return xml.replace("<PARAMS", "<PARAMS" + test::manyDistinctNames()); }},
        {"nested 100,000 deep", [](const juce::String& xml)
         { return xml.replace("<INSTANCEPREFS", repeated("<a>", 100000) + "<INSTANCEPREFS"); }},
        {"an entity declaration", [](const juce::String& xml)
         { return "<!DOCTYPE s [<!ENTITY a \"x\"><!ENTITY b \"&a;&a;\">]>" + xml; }},
        {"heavy entity references", inPreferences(" d=\"" + repeated("&lt;", 500000) + "\"")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        expectPromptAndSteady(edited(c.edit));
    }

    // Bytes that are no UTF-8, and no XML at all, behind a valid header.
    auto broken = StateBlock::split(fresh)->join();
    static_cast<char*>(broken.getData())[40] = (char)0xc3;
    static_cast<char*>(broken.getData())[41] = (char)0x28;
    juce::MemoryBlock binary(fresh.getSize());
    juce::Random(7).fillBitsRandomly(binary.getData(), binary.getSize());
    binary.copyFrom(fresh.getData(), 0, 8);
    for (const auto& [name, block] : {std::pair{"not UTF-8", broken}, std::pair{"binary", binary}})
    {
        SCOPED_TRACE(name);
        expectPromptAndSteady(block);
    }
}

TEST_F(SorvelDamagedInputTest, DamagedBankFilesAStateRefersToAreReadOrRefusedWithinTheBudget)
{
    struct Case
    {
        const char* name;
        Form form;
        std::function<juce::String(const juce::String&)> edit;
    };
    const auto same = [](const juce::String& text) { return text; };
    const Case cases[] = {
        {"damaged", Form::bytes,
         [](const juce::String& t) { return t.replaceFirstOccurrenceOf("=\"", "<\""); }},
        {"truncated", Form::bytes, [](const juce::String& t) { return t.substring(0, t.length() / 2); }},
        {"empty", Form::bytes, [](const juce::String&) { return juce::String(); }},
        {"huge", Form::huge, same},
        {"deeply nested", Form::bytes,
         [](const juce::String& t) { return t.replace("<sorvel", repeated("<a>", 100000) + "<sorvel"); }},
        {"entity-laden", Form::bytes,
         [](const juce::String& t) {
             return t.replace("?>", "?><!DOCTYPE s [<!ENTITY e \"&a;&b;\">]>").replace("/>", " x=\"&e;\"/>");
         }},
        {"heavy entity references", Form::bytes,
         [](const juce::String& t) { return t.replace("/>", " d=\"" + repeated("&lt;", 300000) + "\"/>"); }},
        {"not UTF-8", Form::bytes, [](const juce::String& t) { return t.replace("Brenvo", "Br\x01"); }},
        {"300,000 distinct names", Form::bytes,
         [](const juce::String& t) { return t.replace("/>", test::manyDistinctNames() + "/>"); }},
        {"a FIFO", Form::fifo, same},
        {"a link to /dev/zero", Form::linkToZero, same},
        {"a folder", Form::folder, same},
    };
    for (auto kind : {BankFile::preset, BankFile::midiMapping})
    {
        const auto referring = StateRoundTrip::referringTo(kind, fresh);
        const auto other =
            StateRoundTrip::bankFile(kind == BankFile::preset ? BankFile::midiMapping : BankFile::preset);
        const auto otherBytes = other.loadFileAsString();
        const auto good = StateRoundTrip::goodFile(kind).toString();
        for (const auto& c : cases)
        {
            SCOPED_TRACE(juce::String(kind == BankFile::preset ? "preset: " : "MIDI mapping: ") + c.name);
            StateMutator::DamagedFile file{c.form, bytesOf(c.edit(good))};
            // The marker byte becomes a lead byte with no continuation.
            for (size_t i = 0; i < file.bytes.getSize(); ++i)
                if (file.bytes[i] == 1)
                    file.bytes[i] = (char)0xc3;
            StateRoundTrip::place(StateRoundTrip::bankFile(kind), file);
            expectCostOfAGoodBlock(roundTrip, referring);
            const auto outcome = roundTrip.checkFile(kind, file, referring);
            EXPECT_FALSE(outcome.roundTripDiffers) << outcome.difference;
            EXPECT_FALSE(outcome.nonFiniteOutput);
            EXPECT_EQ(other.loadFileAsString(), otherBytes) << "the other bank's file is untouched";
        }
        // A binary file: random bytes.
        juce::MemoryBlock binary(2000);
        juce::Random(11).fillBitsRandomly(binary.getData(), binary.getSize());
        StateRoundTrip::place(StateRoundTrip::bankFile(kind), {Form::bytes, binary});
        expectCostOfAGoodBlock(roundTrip, referring);
        StateRoundTrip::installUserPreset();
    }
}

TEST_F(SorvelDamagedInputTest, SeededMutationsOfBankFilesLeaveASteadyInstance)
{
    StateMutator mutator({fresh}, 20261213);
    constexpr int inputs = 1000;
    int faults = 0;
    for (auto kind : {BankFile::preset, BankFile::midiMapping})
    {
        const auto referring = StateRoundTrip::referringTo(kind, fresh);
        const auto good = StateRoundTrip::goodFile(kind);
        for (int i = 0; i < inputs && faults < 5; ++i)
        {
            const auto outcome = roundTrip.checkFile(kind, mutator.makeFile(i, good), referring);
            // A call the round trip found slow (its wall time, which a loaded machine stretches) is
            // measured again on the thread's own time, against the heaviest good block.
            if (outcome.isSlow())
                expectCostOfAGoodBlock(roundTrip, referring);
            if (outcome.roundTripDiffers || outcome.nonFiniteOutput || outcome.oversizedSave ||
                outcome.oddSavedValue)
            {
                ++faults;
                ADD_FAILURE() << (kind == BankFile::preset ? "preset " : "MIDI mapping ") << i << " ("
                              << mutator.describe() << "): " << outcome.slowestCallMs << " ms "
                              << outcome.difference;
            }
        }
    }
}

TEST_F(SorvelDamagedInputTest, AFifoOrEndlessFileInTheBankDoesNotHoldUpANewInstance)
{
    const auto bank = StateRoundTrip::userPresetFile().getParentDirectory();
    StateRoundTrip::place(bank.getChildFile("fifo.bvpreset"), {Form::fifo, {}});
    StateRoundTrip::place(bank.getChildFile("zero.bvpreset"), {Form::linkToZero, {}});
    StateRoundTrip::place(StateRoundTrip::userMidiMappingFile().getSiblingFile("fifo.bvpreset"),
                          {Form::fifo, {}});

    host::HeadlessHost second;
    // A FIFO read would hold the load for ever; its cost is measured by the damaged-input benchmarks.
    ASSERT_EQ(second.load(juce::File(SORVEL_VST3_BUNDLE)), "");

    // A state that refers to the FIFO by name.
    auto parts = *StateBlock::split(fresh);
    parts.xml = parts.xml.replace(
        "<MIDIMAPPING", "<lastPreset root=\"USER\" path=\"fifo.bvpreset\" dirty=\"0\"/><MIDIMAPPING");
    StateRoundTrip other(second);
    expectCostOfAGoodBlock(other, parts.join());

    for (const auto& name : {"fifo.bvpreset", "zero.bvpreset"})
        bank.getChildFile(name).deleteFile();
    StateRoundTrip::userMidiMappingFile().getSiblingFile("fifo.bvpreset").deleteFile();
}
} // namespace

#endif
