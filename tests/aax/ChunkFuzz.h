/*
 * Fuzzes the AAX chunk reader and an effect's chunk handling with a seeded generator. Each run
 * either makes noise bytes, usually behind the four-byte header, or fills one parser with random
 * named entries and writes them out, then usually mutates those bytes. The bytes go into a
 * ChunkBuffer sized exactly to them and are read by a second parser, and the outcome is tallied in
 * ChunkFuzzCounts; only unmutated written chunks are expected to read back with the same entry
 * count. Every chunk, refused or not, is then handed to the effect's SetChunk and
 * CompareActiveChunk.
 */
#pragma once

#include "AAX_CChunkDataParser.h"
#include "AAX_CEffectParameters.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace quorin::aaxtest
{
/** A chunk record allocated with exactly its data bytes, so a read past them is a read past the
    allocation (which AddressSanitizer reports). */
class ChunkBuffer
{
public:
    // A negative or zero size allocates no data bytes, but fSize still keeps the value given;
    // calloc zeroes every header field this constructor does not set.
    explicit ChunkBuffer(int32_t dataSize)
        : bytes(static_cast<unsigned char*>(std::calloc(
              1, offsetof(AAX_SPlugInChunk, fData) + static_cast<std::size_t>(dataSize > 0 ? dataSize : 0))))
    {
        chunk()->fSize = dataSize;
        chunk()->fChunkID = kAAX_ControlsStateChunkID;
    }
    ~ChunkBuffer() { std::free(bytes); }
    // Copying is deleted because two owners would free the same block.
    ChunkBuffer(const ChunkBuffer&) = delete;
    ChunkBuffer& operator=(const ChunkBuffer&) = delete;

    AAX_SPlugInChunk* chunk() { return reinterpret_cast<AAX_SPlugInChunk*>(bytes); }
    unsigned char* data() { return reinterpret_cast<unsigned char*>(chunk()->fData); }

private:
    unsigned char* bytes;
};

struct ChunkFuzzCounts
{
    uint64_t runs = 0;
    uint64_t accepted = 0; // read whole
    uint64_t refused = 0;  // an entry ran past the end
    uint64_t noHeader = 0; // accepted, but not this format: no entries
    uint64_t entriesRead = 0;
    uint64_t roundTripFailures = 0; // a chunk the writer made did not read back as written
};

/** Random and mutated chunks through the reader and through an effect's SetChunk and
    CompareActiveChunk. */
class ChunkFuzzer
{
public:
    ChunkFuzzer(uint64_t seed, AAX_CEffectParameters& target) : random(seed), effect(target) {}

    ChunkFuzzCounts run(uint64_t iterations)
    {
        ChunkFuzzCounts counts;
        for (uint64_t i = 0; i < iterations; ++i)
            runOne(counts);
        return counts;
    }

private:
    // Returns 0 to limit-1; limit must not be 0.
    uint32_t below(uint32_t limit) { return static_cast<uint32_t>(random() % limit); }

    std::string randomName()
    {
        static const char alphabet[] = "abcXYZ019_-. ";
        std::string name;
        // One name in four may be up to 299 characters long, which can pass the 255-byte limit
        // noted in runOne; the rest stay under 12.
        const uint32_t length = below(4) == 0 ? below(300) : below(12);
        for (uint32_t i = 0; i < length; ++i)
            name += alphabet[below(sizeof alphabet - 1)];
        return name;
    }

    void fillWriter(AAX_CChunkDataParser& writer)
    {
        writer.Clear();
        // Reset on each fill so that the round-trip check in runOne sees only this chunk's names.
        longestName = 0;
        const uint32_t entries = below(8);
        for (uint32_t i = 0; i < entries; ++i)
        {
            // One entry in three is named Gain, so a chunk often repeats a name and matches the
            // default TestEffect parameter.
            const std::string name = below(3) == 0 ? std::string("Gain") : randomName();
            longestName = std::max(longestName, name.size());
            switch (below(5))
            {
                case 0:
                    writer.AddDouble(name.c_str(), static_cast<double>(random()) / 7.0);
                    break;
                case 1:
                    writer.AddFloat(name.c_str(), static_cast<float>(below(1000)) / 3.0f);
                    break;
                case 2:
                    writer.AddInt32(name.c_str(), static_cast<int32_t>(random()));
                    break;
                case 3:
                    writer.AddInt16(name.c_str(), static_cast<int16_t>(random()));
                    break;
                default:
                    writer.AddString(name.c_str(), AAX_CString(randomName().c_str()));
                    break;
            }
        }
    }

    void runOne(ChunkFuzzCounts& counts)
    {
        ++counts.runs;
        std::string bytes;
        bool pristine = false;
        int32_t expectedEntries = 0;
        // One run in four is raw noise of 0 to 63 bytes; three in four of those with at least four
        // bytes get the header, so the reader goes on to the entries.
        if (below(4) == 0)
        {
            // Noise, usually behind a valid header.
            bytes.resize(below(64));
            for (auto& b : bytes)
                b = static_cast<char>(below(256));
            if (below(4) != 0 && bytes.size() >= 4)
                std::memset(bytes.data(), 1, 4);
        }
        else
        {
            fillWriter(writer);
            // The writer's output is copied into a string so that later mutation can grow or
            // shrink it freely.
            ChunkBuffer written(writer.GetChunkDataSize());
            writer.GetChunkData(written.chunk());
            bytes.assign(reinterpret_cast<const char*>(written.data()),
                         static_cast<std::size_t>(writer.GetChunkDataSize()));
            // Prefix, name and NUL must end within 255 bytes to be read back.
            pristine = below(3) == 0 && longestName + 3 <= 255;
            // Compared only for pristine chunks, whose bytes are exactly what the writer produced.
            expectedEntries = writer.NumDataValues();
            if (!pristine)
                mutate(bytes);
        }

        // A fresh record sized to the bytes as they now are, so any read beyond them falls outside
        // the allocation.
        ChunkBuffer buffer(static_cast<int32_t>(bytes.size()));
        std::memcpy(buffer.data(), bytes.data(), bytes.size());
        // One non-pristine run in sixteen sets fSize to 0 or below while the data bytes stay, so
        // the reader's handling of the declared size is exercised.
        if (!pristine && below(16) == 0)
            buffer.chunk()->fSize = -static_cast<int32_t>(below(100)); // a size that claims nothing

        // A failed load counts as refused; a load with no entries whose bytes lack the header
        // counts as noHeader; anything else, including a headed chunk with no entries, counts as
        // accepted. entriesRead adds whatever count the reader then reports, refused loads
        // included.
        const bool read = reader.LoadChunk(buffer.chunk());
        if (!read)
            ++counts.refused;
        else if (reader.NumDataValues() == 0 && (bytes.size() < 4 || bytes.compare(0, 4, "\1\1\1\1") != 0))
            ++counts.noHeader;
        else
            ++counts.accepted;
        counts.entriesRead += static_cast<uint64_t>(reader.NumDataValues());
        if (pristine && (!read || reader.NumDataValues() != expectedEntries))
            ++counts.roundTripFailures;

        // The return values are ignored: the run only needs the effect's calls to finish on every
        // chunk.
        effect.SetChunk(kAAX_ControlsStateChunkID, buffer.chunk());
        AAX_CBoolean equal = 0;
        effect.CompareActiveChunk(buffer.chunk(), &equal);
    }

    void mutate(std::string& bytes)
    {
        // One to four mutations; the loop stops early if a cut empties the bytes, because each
        // case picks an index inside them.
        const uint32_t mutations = 1 + below(4);
        for (uint32_t m = 0; m < mutations && !bytes.empty(); ++m)
        {
            switch (below(5))
            {
                case 0: // flip a byte
                    bytes[below(static_cast<uint32_t>(bytes.size()))] = static_cast<char>(below(256));
                    break;
                case 1: // cut the end off
                    bytes.resize(below(static_cast<uint32_t>(bytes.size())));
                    break;
                case 2: // wipe the NULs of a stretch (names and texts lose their end)
                {
                    const uint32_t start = below(static_cast<uint32_t>(bytes.size()));
                    for (uint32_t i = start; i < bytes.size() && i < start + 16; ++i)
                        if (bytes[i] == 0)
                            bytes[i] = 'x';
                    break;
                }
                case 3: // a type letter somewhere
                    bytes[below(static_cast<uint32_t>(bytes.size()))] = "dflsrq"[below(6)];
                    break;
                default: // insert a few bytes
                    // Inserts 0 to 4 copies of one random byte before a random existing position;
                    // an empty insert changes nothing.
                    bytes.insert(below(static_cast<uint32_t>(bytes.size())),
                                 std::string(below(5), static_cast<char>(below(256))));
                    break;
            }
        }
    }

    // The longest name written by the last fillWriter, which runOne uses to decide whether a chunk
    // can read back whole.
    std::size_t longestName = 0;
    std::mt19937_64 random;
    AAX_CEffectParameters& effect;
    AAX_CChunkDataParser writer;
    // A reader separate from the writer, so a read never sees the writer's entries.
    AAX_CChunkDataParser reader;
};
} // namespace quorin::aaxtest
