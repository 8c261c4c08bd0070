/*
 * Exercises the controls-state chunk of an AAX effect and the chunk data parser behind it: what
 * GetChunkSize and GetChunk write, how SetChunk restores values, and how the parser lays out,
 * reads and refuses entries. Tests build effects through the runtime fixture and take their chunk
 * with save, which sizes a ChunkBuffer from GetChunkSize before calling GetChunk, as a host does.
 * The chunk is then handed back through SetChunk or CompareActiveChunk. Hand-written byte vectors
 * are wrapped into chunk records with chunkOf and read back with dataOf, so expectations compare
 * whole byte sequences. A seeded fuzzer covers malformed input, and an allocation counter checks
 * that nothing is allocated once buffers are sized.
 */
#include "AaxTestSupport.h"
#include "ChunkFuzz.h"

#include "tests/support/AllocationCounter.h"

#include <cstring>

using namespace quorin::aaxtest;

namespace
{
// Copies exactly fSize bytes from the start of the data, so a test sees what the chunk claims to
// hold rather than the whole allocation.
std::vector<unsigned char> dataOf(ChunkBuffer& buffer)
{
    return {buffer.data(), buffer.data() + buffer.chunk()->fSize};
}

/** A chunk record holding the given data bytes. */
std::unique_ptr<ChunkBuffer> chunkOf(const std::vector<unsigned char>& data)
{
    auto buffer = std::make_unique<ChunkBuffer>(static_cast<int32_t>(data.size()));
    // The copy is skipped for empty input, so a zero-size record is built without writing to
    // data().
    if (!data.empty())
        std::memcpy(buffer->data(), data.data(), data.size());
    return buffer;
}
} // namespace

// Inherits the runtime fixture and adds save, a host-style measure-then-write of the effect's
// chunk.
class AaxChunk : public AaxRuntimeTest
{
protected:
    /** The effect's controls-state chunk, measured and written as a host does. */
    std::unique_ptr<ChunkBuffer> save(AAX_CEffectParameters& effect)
    {
        uint32_t size = 0;
        // Measuring first is required: GetChunk refuses a buffer when no GetChunkSize came before
        // it, as the second test shows.
        EXPECT_EQ(effect.GetChunkSize(kAAX_ControlsStateChunkID, &size), AAX_SUCCESS);
        auto buffer = std::make_unique<ChunkBuffer>(static_cast<int32_t>(size));
        // A host-owned field is filled in before GetChunk so the first test can check that
        // GetChunk leaves it alone.
        buffer->chunk()->fManufacturerID = 0x51726E21;
        EXPECT_EQ(effect.GetChunk(kAAX_ControlsStateChunkID, buffer->chunk()), AAX_SUCCESS);
        return buffer;
    }
};

TEST_F(AaxChunk, OneFloatParameterIsSavedAsADoubleEntryByteForByte)
{
    auto effect = makeEffect({{"Gain", 0.5f}});
    uint32_t size = 0;
    ASSERT_EQ(effect->GetChunkSize(kAAX_ControlsStateChunkID, &size), AAX_SUCCESS);
    // The 20 bytes are a 4-byte header, the prefixed name "d_Gain" with its terminator (7 bytes,
    // padded to 8), and an 8-byte value.
    EXPECT_EQ(size, 20u);

    auto saved = save(*effect);
    const std::vector<unsigned char> expected = {0x01, 0x01, 0x01, 0x01, 0x64, 0x5F, 0x47, 0x61, 0x69, 0x6E,
                                                 0x00, 0x00, 0x3F, 0xE0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(dataOf(*saved), expected);
    EXPECT_EQ(saved->chunk()->fSize, 20);
    EXPECT_EQ(saved->chunk()->fVersion, -1);
    EXPECT_STREQ(reinterpret_cast<const char*>(saved->chunk()->fName), "Complete Controls State");
    // The last byte of the name field is checked on its own, so the name must be terminated inside
    // the field, not merely be short.
    EXPECT_EQ(saved->chunk()->fName[31], 0);
    EXPECT_EQ(saved->chunk()->fManufacturerID, 0x51726E21u); // the host's fields stay
}

TEST_F(AaxChunk, GetChunkInsistsOnAPrecedingGetChunkSizeAndAnUnchangedSize)
{
    auto effect = makeEffect();
    ChunkBuffer buffer(64);
    // Without a preceding GetChunkSize the call fails with a size error, and fSize keeps the 64
    // the buffer was made with.
    EXPECT_EQ(effect->GetChunk(kAAX_ControlsStateChunkID, buffer.chunk()), AAX_ERROR_INCORRECT_CHUNK_SIZE);
    EXPECT_EQ(buffer.chunk()->fSize, 64); // nothing written

    uint32_t size = 0;
    ASSERT_EQ(effect->GetChunkSize(kAAX_ControlsStateChunkID, &size), AAX_SUCCESS);
    ChunkBuffer first(static_cast<int32_t>(size));
    ChunkBuffer second(static_cast<int32_t>(size));
    // One measurement serves two writes, and both produce the same bytes.
    EXPECT_EQ(effect->GetChunk(kAAX_ControlsStateChunkID, first.chunk()), AAX_SUCCESS);
    EXPECT_EQ(effect->GetChunk(kAAX_ControlsStateChunkID, second.chunk()), AAX_SUCCESS);
    EXPECT_EQ(dataOf(first), dataOf(second));

    // An unknown chunk ID is refused by every chunk call, and GetChunkSize also sets the size it
    // was given to zero.
    EXPECT_EQ(effect->GetChunkSize(AAX_FourCharCode("juce"), &size), AAX_ERROR_INVALID_CHUNK_ID);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(effect->GetChunk(AAX_FourCharCode("juce"), first.chunk()), AAX_ERROR_INVALID_CHUNK_ID);
    EXPECT_EQ(effect->SetChunk(AAX_FourCharCode("juce"), first.chunk()), AAX_ERROR_INVALID_CHUNK_ID);
}

TEST_F(AaxChunk, RestoresSavedValuesThroughTheHostAndLeavesTheBypassAlone)
{
    auto effect = makeEffect({{"Gain", 0.5f}, {"Mix", 0.25f}});
    auto saved = save(*effect);
    // The bypass has no entry in the saved chunk, which is why it keeps 1.0 after the restore
    // below.
    EXPECT_EQ(effect->mChunkParser.FindName(cDefaultMasterBypassID), -1);

    effect->SetParameterNormalizedValue("Gain", 0.9);
    effect->SetParameterNormalizedValue("Mix", 0.1);
    effect->SetParameterNormalizedValue(cDefaultMasterBypassID, 1.0);
    // The three new values are confirmed before comparing, so the comparison sees them and reports
    // a difference.
    confirm(*effect);

    AAX_CBoolean equal = true;
    EXPECT_EQ(effect->CompareActiveChunk(saved->chunk(), &equal), AAX_SUCCESS);
    EXPECT_FALSE(equal);

    // SetChunk only queues the saved values. Confirming them applies two changes, Gain and Mix,
    // because the chunk holds no bypass entry.
    EXPECT_EQ(effect->SetChunk(kAAX_ControlsStateChunkID, saved->chunk()), AAX_SUCCESS);
    EXPECT_EQ(confirm(*effect), 2); // values change when the host confirms them
    double value = 0;
    effect->GetParameterNormalizedValue("Gain", &value);
    EXPECT_DOUBLE_EQ(value, 0.5);
    effect->GetParameterNormalizedValue("Mix", &value);
    EXPECT_DOUBLE_EQ(value, 0.25);
    effect->GetParameterNormalizedValue(cDefaultMasterBypassID, &value);
    EXPECT_DOUBLE_EQ(value, 1.0);

    EXPECT_EQ(effect->CompareActiveChunk(saved->chunk(), &equal), AAX_SUCCESS);
    EXPECT_TRUE(equal);
    saved->chunk()->fChunkID = AAX_FourCharCode("juce");
    // equal is preset to false to show the call writes true itself. With fChunkID changed it still
    // matches, so the comparison does not look at the chunk ID.
    equal = false;
    EXPECT_EQ(effect->CompareActiveChunk(saved->chunk(), &equal), AAX_SUCCESS);
    EXPECT_TRUE(equal);
}

TEST_F(AaxChunk, EntriesOfEveryTypeAreLaidOutOnFourByteBoundaries)
{
    AAX_CChunkDataParser writer;
    writer.AddString("ab", AAX_CString("xyz")); // 8 + 4
    writer.AddInt16("abcde", -2);               // 8 + 4
    writer.AddFloat("abcdef", 1.0f);            // 12 + 4
    writer.AddInt32("l", -1);                   // 4 + 4
    // Each entry is a one-letter type prefix, an underscore, the name and a terminator, padded to
    // a multiple of four, followed by the value padded the same way. For example, "abcdef" becomes
    // "f_abcdef" plus a terminator, 9 bytes rounded up to 12, then 4 bytes for the float, making
    // 16.
    EXPECT_EQ(writer.GetChunkDataSize(), 4 + 12 + 12 + 16 + 8);

    ChunkBuffer buffer(writer.GetChunkDataSize());
    ASSERT_EQ(writer.GetChunkData(buffer.chunk()), AAX_SUCCESS);
    const std::vector<unsigned char> expected = {
        1,   1,   1,   1,                                              // header
        'r', '_', 'a', 'b', 0,    0,    0,    0,   'x',  'y',  'z', 0, // string
        's', '_', 'a', 'b', 'c',  'd',  'e',  0,   0xFF, 0xFE, 0,   0, // int16 and its padding
        'f', '_', 'a', 'b', 'c',  'd',  'e',  'f', 0,    0,    0,   0, 0x3F, 0x80, 0, 0, // float
        'l', '_', 'l', 0,   0xFF, 0xFF, 0xFF, 0xFF};                                     // int32
    EXPECT_EQ(dataOf(buffer), expected);

    AAX_CChunkDataParser reader;
    // Reading the written bytes back checks that the writer and the reader agree on every padding
    // rule.
    ASSERT_TRUE(reader.LoadChunk(buffer.chunk()));
    AAX_CString text;
    int16_t shortValue = 0;
    float floatValue = 0;
    int32_t intValue = 0;
    EXPECT_TRUE(reader.FindString("ab", &text));
    EXPECT_STREQ(text.Get(), "xyz");
    EXPECT_TRUE(reader.FindInt16("abcde", &shortValue));
    EXPECT_EQ(shortValue, -2);
    EXPECT_TRUE(reader.FindFloat("abcdef", &floatValue));
    EXPECT_EQ(floatValue, 1.0f);
    EXPECT_TRUE(reader.FindInt32("l", &intValue));
    EXPECT_EQ(intValue, -1);
    double doubleValue = 0;
    // The name matches but the stored type does not, so lookups check the type as well as the
    // name.
    EXPECT_FALSE(reader.FindDouble("l", &doubleValue)); // another type
}

TEST_F(AaxChunk, ReaderTakesUnknownPrefixesAndDecidesByTheFirstLetterOnly)
{
    const std::vector<unsigned char> data = {1,    1,    1,   1,              // header
                                             'q',  '_',  'a', 0,              // unknown: no value
                                             'd',  'x',  'b', 0,              // "dx" still a double
                                             0x40, 0x00, 0,   0, 0, 0, 0, 0}; // 2.0
    auto buffer = chunkOf(data);
    AAX_CChunkDataParser reader;
    ASSERT_TRUE(reader.LoadChunk(buffer->chunk()));
    // The unknown 'q' entry still counts as a value. It carries no value bytes after its padded
    // name, so parsing resumes at the next entry.
    ASSERT_EQ(reader.NumDataValues(), 2);
    EXPECT_EQ(reader.GetDataValue(0).mDataType, AAX_CChunkDataParser::eUnknownType);
    double value = 0;
    // The entry is found under "b", so the reader drops the first two name bytes whatever the
    // second one is.
    EXPECT_TRUE(reader.FindDouble("b", &value));
    EXPECT_EQ(value, 2.0);
}

TEST_F(AaxChunk, MalformedChunksAreRefusedWholeWithoutReadingPastTheirEnd)
{
    const std::vector<unsigned char> valid = {1, 1, 1,    1,    'd', '_', 'G', 'a', 'i', 'n',
                                              0, 0, 0x3F, 0xE0, 0,   0,   0,   0,   0,   0};
    struct Case
    {
        const char* what;
        std::vector<unsigned char> data;
    };
    // Each case is broken in one way, and the whole chunk must be refused rather than partly
    // loaded.
    std::vector<Case> cases = {
        {"value cut short", std::vector<unsigned char>(valid.begin(), valid.end() - 3)},
        {"name without its end", {1, 1, 1, 1, 'd', '_', 'G', 'a', 'i', 'n'}},
        {"no room for a prefix", {1, 1, 1, 1, 'd', 0, 0, 0}},
        {"text without its end", {1, 1, 1, 1, 'r', '_', 'a', 0, 'x', 'y'}},
        {"text after the end", {1, 1, 1, 1, 'r', '_', 'a', 0}},
    };
    std::vector<unsigned char> longName = {1, 1, 1, 1, 'd', '_'};
    longName.insert(longName.end(), 300, 'n');
    // The 300-letter name is followed by room for a terminator and a value, so its length alone is
    // what gets it refused.
    longName.insert(longName.end(), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    cases.push_back({"name longer than 254 bytes", longName});

    auto effect = makeEffect({{"Gain", 0.25f}});
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto buffer = chunkOf(c.data);
        AAX_CChunkDataParser reader;
        // A refused chunk leaves the reader empty, makes SetChunk report a size error, and queues
        // no change with the controller.
        EXPECT_FALSE(reader.LoadChunk(buffer->chunk()));
        EXPECT_EQ(reader.NumDataValues(), 0);
        EXPECT_EQ(effect->SetChunk(kAAX_ControlsStateChunkID, buffer->chunk()),
                  AAX_ERROR_INCORRECT_CHUNK_SIZE);
        EXPECT_EQ(controller.pendingRequests(), 0u);
    }

    // Not this format at all: nothing to apply, and that is no error.
    for (const auto& data : {std::vector<unsigned char>{1, 1, 1, 1},
                             std::vector<unsigned char>{2, 1, 1, 1, 0}, std::vector<unsigned char>{1, 1}})
    {
        auto buffer = chunkOf(data);
        // A bare header, a header with a different first byte, and a two-byte record all carry no
        // entries, so SetChunk succeeds and queues nothing.
        EXPECT_EQ(effect->SetChunk(kAAX_ControlsStateChunkID, buffer->chunk()), AAX_SUCCESS);
        EXPECT_EQ(controller.pendingRequests(), 0u);
    }
}

TEST_F(AaxChunk, FindNameWalksForwardAndWrapsToTheStart)
{
    AAX_CChunkDataParser parser;
    for (const char* name : {"a", "b", "c"})
        parser.AddInt32(name, 1);
    EXPECT_EQ(parser.FindName("a"), 0);
    EXPECT_EQ(parser.FindName("b"), 1);
    EXPECT_EQ(parser.FindName("c"), 2);
    EXPECT_EQ(parser.FindName("b"), 1);
    EXPECT_EQ(parser.FindName("a"), 0);
    // Each name is found at its own index whatever order the searches come in, and a name that is
    // not present gives -1.
    EXPECT_EQ(parser.FindName("zz"), -1);
}

TEST_F(AaxChunk, RandomAndMutatedChunksNeverCrashOrReadPastTheirEnd)
{
    auto effect = makeEffect({{"Gain", 0.5f}, {"abc", 0.1f}});
    // The fixed seed makes the 20000 runs repeatable. The lower bounds check that the generated
    // mix really reaches accepted, refused and header-less chunks, not just that nothing failed.
    ChunkFuzzer fuzzer(20261212, *effect);
    const ChunkFuzzCounts counts = fuzzer.run(20000);
    EXPECT_EQ(counts.roundTripFailures, 0u);
    EXPECT_GT(counts.accepted, 1000u);
    EXPECT_GT(counts.refused, 1000u);
    EXPECT_GT(counts.noHeader, 100u);
}

TEST_F(AaxChunk, SavingAndRestoringAllocatesNothingOnceSetUp)
{
    std::vector<TestEffect::Setup> setups;
    for (int i = 0; i < 52; ++i)
        setups.push_back({"Parameter" + std::to_string(i), 0.01f * static_cast<float>(i)});
    auto effect = makeEffect(setups);
    auto saved = save(*effect); // sizes every buffer
    effect->SetChunk(kAAX_ControlsStateChunkID, saved->chunk());
    // The restore and a pump, whose callback ignores every change, come before counting, so any
    // storage they size is already in place.
    controller.pump([](const char*, double) {});

    uint32_t size = 0;
    // Only what a host repeats is counted: measuring, writing and comparing the chunk.
    quorin::test::AllocationCounter allocations;
    effect->GetChunkSize(kAAX_ControlsStateChunkID, &size);
    effect->GetChunk(kAAX_ControlsStateChunkID, saved->chunk());
    AAX_CBoolean equal = 0;
    effect->CompareActiveChunk(saved->chunk(), &equal);
    EXPECT_EQ(allocations.count(), 0u);
    // Checked after the count, so the freshly written chunk must also compare equal to the current
    // state.
    EXPECT_TRUE(equal);
}
