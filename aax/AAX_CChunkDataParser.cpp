/*
 * Builds and reads the byte form of a list of typed, named values. Add calls append entries
 * through Append, which reuses slots left by Clear. GetChunkDataSize walks the entries to size the
 * chunk, and GetChunkData writes the header, entry names and big-endian values into it, so the
 * entries must not change between the two calls. LoadChunk clears the list and parses a chunk back
 * into entries. The Find methods then look these up by name, each search starting after the last
 * entry found.
 */
#include "AAX_CChunkDataParser.h"

#include "AAX_Assert.h"
#include "AAX_Errors.h"

#include <algorithm>
#include <cstring>

namespace
{
// Result of GetChunkData when the size is unusable or an entry does not fit.
constexpr AAX_Result kChunkWriteFailed = -333;
// LoadChunk looks for an entry name's NUL within this many bytes, so prefix and name together have
// at most 254 characters.
constexpr int64_t kMaxNameBytes = 255;
constexpr unsigned char kHeaderByte = 0x01;

// Rounds up to a multiple of four: 7 becomes 8, 8 stays 8 and 9 becomes 12.
int64_t RoundUpTo4(int64_t value)
{
    return (value + 3) & ~int64_t(3);
}

// Type prefix character for each written type; other types get a NUL character.
char PrefixOf(int32_t type)
{
    switch (type)
    {
        case AAX_CChunkDataParser::eFloatType:
            return 'f';
        case AAX_CChunkDataParser::eInt32Type:
            return 'l';
        case AAX_CChunkDataParser::eDoubleType:
            return 'd';
        case AAX_CChunkDataParser::eInt16Type:
            return 's';
        case AAX_CChunkDataParser::eStringType:
            return 'r';
        default:
            return '\0';
    }
}

/** Bytes of the value as written, without padding. */
int64_t ValueBytes(const AAX_CChunkDataParser::DataValue& value)
{
    switch (value.mDataType)
    {
        case AAX_CChunkDataParser::eDoubleType:
            return 8;
        case AAX_CChunkDataParser::eInt16Type:
            return 2;
        case AAX_CChunkDataParser::eStringType:
            // A text counts its closing NUL: "abc" takes 4 bytes.
            return int64_t(value.mStringValue.Length()) + 1;
        default:
            return 4;
    }
}

/** Bytes of the value with its padding, as laid out in the chunk. */
int64_t ValueSlotBytes(const AAX_CChunkDataParser::DataValue& value)
{
    // A 16-bit value occupies a four-byte slot though only two bytes are written; the text "abcd"
    // takes 5 bytes, padded to 8.
    switch (value.mDataType)
    {
        case AAX_CChunkDataParser::eDoubleType:
            return 8;
        case AAX_CChunkDataParser::eStringType:
            return RoundUpTo4(int64_t(value.mStringValue.Length()) + 1);
        default:
            return 4;
    }
}

// Writes the low bytes of bits, most significant first: bits 0x01020304 with 4 bytes give 01 02 03
// 04, and with 2 bytes give 03 04.
void WriteBigEndian(unsigned char* destination, uint64_t bits, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        destination[i] = static_cast<unsigned char>(bits >> (8 * (bytes - 1 - i)));
}

// Inverse of WriteBigEndian: gathers bytes most significant first into the low end of the result.
uint64_t ReadBigEndian(const unsigned char* source, int bytes)
{
    uint64_t bits = 0;
    for (int i = 0; i < bytes; ++i)
        bits = (bits << 8) | source[i];
    return bits;
}

/** Length of the NUL-terminated text at data[0..], looking at no more than limit bytes; -1 when
    no NUL comes within them. */
int64_t BoundedLength(const unsigned char* data, int64_t limit)
{
    // A limit of zero or less finds nothing and answers -1.
    const void* nul = limit > 0 ? std::memchr(data, 0, static_cast<std::size_t>(limit)) : nullptr;
    return nul != nullptr ? static_cast<const unsigned char*>(nul) - data : -1;
}
} // namespace

// Keeps fDataValues' storage, so later Add or LoadChunk calls refill slots without allocating; the
// lookup position and version are reset too.
void AAX_CChunkDataParser::Clear()
{
    fLastFoundIndex = -1;
    fChunkVersion = -1;
    fNumDataValues = 0;
}

AAX_CChunkDataParser::DataValue& AAX_CChunkDataParser::Append(int32_t type, const char* name)
{
    // A new slot is allocated only when every slot is in use. Otherwise a slot left from before is
    // overwritten, and all of its fields are reset below.
    if (static_cast<std::size_t>(fNumDataValues) == fDataValues.size())
        fDataValues.emplace_back();
    DataValue& value = fDataValues[static_cast<std::size_t>(fNumDataValues++)];
    value.mDataType = type;
    value.mDataName.Set(name != nullptr ? name : "");
    value.mIntValue = 0;
    value.mStringValue.Set("");
    return value;
}

void AAX_CChunkDataParser::AddFloat(const char* name, float value)
{
    uint32_t bits;
    // The float's bit pattern, not its numeric value, is kept, so writing four big-endian bytes
    // reproduces it exactly.
    std::memcpy(&bits, &value, sizeof bits);
    Append(eFloatType, name).mIntValue = bits;
}

void AAX_CChunkDataParser::AddDouble(const char* name, double value)
{
    int64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    Append(eDoubleType, name).mIntValue = bits;
}

void AAX_CChunkDataParser::AddInt32(const char* name, int32_t value)
{
    // Going through uint32_t keeps only the low 32 bits as a non-negative number: -1 is stored as
    // 0xFFFFFFFF, and FindInt32 turns it back into -1.
    Append(eInt32Type, name).mIntValue = static_cast<uint32_t>(value);
}

void AAX_CChunkDataParser::AddInt16(const char* name, int16_t value)
{
    // Likewise, -1 is stored as 0xFFFF.
    Append(eInt16Type, name).mIntValue = static_cast<uint16_t>(value);
}

void AAX_CChunkDataParser::AddString(const char* name, const AAX_CString& value)
{
    Append(eStringType, name).mStringValue.Set(value.Get());
}

int32_t AAX_CChunkDataParser::GetChunkDataSize() const
{
    // Starts with the four header bytes. Example: one float named "gain" adds RoundUpTo4(2 + 4 +
    // 1) = 8 bytes for "f_gain" and its NUL, plus a 4-byte slot, for 16 bytes in all.
    int64_t size = 4;
    for (int32_t i = 0; i < fNumDataValues; ++i)
    {
        const DataValue& value = fDataValues[static_cast<std::size_t>(i)];
        if (value.mDataType == eUnknownType)
            continue; // only read, never written
        size += RoundUpTo4(2 + int64_t(value.mDataName.Length()) + 1) + ValueSlotBytes(value);
    }
    // A total past INT32_MAX is reported as -1, which GetChunkData treats as failure.
    return size > INT32_MAX ? -1 : static_cast<int32_t>(size);
}

AAX_Result AAX_CChunkDataParser::GetChunkData(AAX_SPlugInChunk* chunk) const
{
    if (chunk == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    const int32_t size = GetChunkDataSize();
    // Below four bytes is only possible when GetChunkDataSize reported -1.
    if (size < 4)
        return kChunkWriteFailed;

    auto* data = reinterpret_cast<unsigned char*>(chunk->fData);
    // Zeroing the whole buffer first supplies every padding byte and the unused half of a 16-bit
    // slot; the header is then laid over the first four bytes.
    std::memset(data, 0, static_cast<std::size_t>(size));
    std::memset(data, kHeaderByte, 4);
    int64_t position = 4;
    for (int32_t i = 0; i < fNumDataValues; ++i)
    {
        const DataValue& value = fDataValues[static_cast<std::size_t>(i)];
        if (value.mDataType == eUnknownType)
            continue;
        const int64_t nameBytes = int64_t(value.mDataName.Length()) + 1;
        // The check uses the unpadded value size, since the padding after the value is already
        // zero.
        if (position + 2 + nameBytes + ValueBytes(value) > size)
        {
            AAX_HostTrace(0x08000000, "AAX_CChunkDataParser::GetChunkData ERROR: %s",
                          "aborting: chunk data will overflow buffer");
            return kChunkWriteFailed;
        }
        data[position] = static_cast<unsigned char>(PrefixOf(value.mDataType));
        data[position + 1] = '_';
        std::memcpy(data + position + 2, value.mDataName.Get(), static_cast<std::size_t>(nameBytes));
        // The value starts at the next multiple of four after the name's NUL: an entry at 4
        // holding "f_gain" puts its value at 12.
        position = RoundUpTo4(position + 2 + nameBytes);
        switch (value.mDataType)
        {
            case eDoubleType:
                WriteBigEndian(data + position, static_cast<uint64_t>(value.mIntValue), 8);
                position += 8;
                break;
            case eInt16Type:
                WriteBigEndian(data + position, static_cast<uint64_t>(value.mIntValue), 2);
                // Two bytes are written and four are advanced, which keeps later entries on
                // four-byte boundaries.
                position += 4;
                break;
            case eStringType:
            {
                const int64_t textBytes = int64_t(value.mStringValue.Length()) + 1;
                std::memcpy(data + position, value.mStringValue.Get(), static_cast<std::size_t>(textBytes));
                position = RoundUpTo4(position + textBytes);
                break;
            }
            default:
                WriteBigEndian(data + position, static_cast<uint64_t>(value.mIntValue), 4);
                position += 4;
                break;
        }
    }
    // fSize is set only once every entry has been written.
    chunk->fSize = size;
    return AAX_SUCCESS;
}

bool AAX_CChunkDataParser::LoadChunk(const AAX_SPlugInChunk* chunk)
{
    // Clearing first means a null or refused chunk leaves no entries behind.
    Clear();
    if (chunk == nullptr)
        return false;
    // The version is taken before the header check, so a chunk with another header still reports
    // its version.
    fChunkVersion = chunk->fVersion;
    const int64_t size = chunk->fSize;
    const auto* data = reinterpret_cast<const unsigned char*>(chunk->fData);
    if (size < 4 || data[0] != kHeaderByte || data[1] != kHeaderByte || data[2] != kHeaderByte ||
        data[3] != kHeaderByte)
        return true;

    int64_t position = 4;
    bool malformed = false;
    while (position < size && !malformed)
    {
        // textLength counts the prefix and the name; the search never runs past the chunk's end or
        // past kMaxNameBytes.
        const int64_t textLength = BoundedLength(data + position, std::min(size - position, kMaxNameBytes));
        if (textLength < 2)
        {
            malformed = true; // no end within reach, or no room for the type prefix
            break;
        }
        const char typeCharacter = static_cast<char>(data[position]);
        const auto* name = reinterpret_cast<const char*>(data + position + 2);
        // For "f_gain" at position 4, textLength is 6 and the value starts at RoundUpTo4(11) = 12.
        position = RoundUpTo4(position + textLength + 1);

        // An unrecognised prefix keeps eUnknownType and advance 0: an entry with value 0 is still
        // recorded and can be found by name, but it is left out when the list is written.
        int32_t type = eUnknownType;
        int valueBytes = 0;
        int64_t advance = 0;
        switch (typeCharacter)
        {
            case 'd':
                // valueBytes is how many bytes are read and advance is how far the position moves;
                // a 16-bit value reads 2 bytes and skips its whole 4-byte slot.
                type = eDoubleType, valueBytes = 8, advance = 8;
                break;
            case 'f':
                type = eFloatType, valueBytes = 4, advance = 4;
                break;
            case 'l':
                type = eInt32Type, valueBytes = 4, advance = 4;
                break;
            case 's':
                type = eInt16Type, valueBytes = 2, advance = 4;
                break;
            case 'r':
                type = eStringType;
                break;
            default:
                break; // not recognised: the next entry follows the name
        }

        if (type == eStringType)
        {
            // The text must end with a NUL before the chunk's end; its length has no other limit.
            const int64_t stringLength =
                position < size ? BoundedLength(data + position, size - position) : -1;
            if (stringLength < 0)
            {
                malformed = true;
                break;
            }
            Append(type, name).mStringValue.Set(reinterpret_cast<const char*>(data + position));
            // The next entry starts after the text's NUL, rounded up to four.
            position = RoundUpTo4(position + stringLength + 1);
            continue;
        }
        // A value that would reach past fSize makes the whole chunk malformed.
        if (position + advance > size)
        {
            malformed = true;
            break;
        }
        Append(type, name).mIntValue =
            valueBytes > 0 ? static_cast<int64_t>(ReadBigEndian(data + position, valueBytes)) : 0;
        position += advance;
    }

    if (malformed)
    {
        // An entry ran past the end: take nothing from this chunk.
        fNumDataValues = 0;
        return false;
    }
    fLastFoundIndex = -1;
    return true;
}

// Searches from just after fLastFoundIndex to the end, then wraps to the start, up to and
// including that index. With entries a, b, c and a last find at 0, a search for c checks b, then
// c. With duplicate names, repeated searches step through them in turn. A miss leaves the
// remembered index unchanged.
int32_t AAX_CChunkDataParser::FindName(const char* name) const
{
    if (name == nullptr)
        return -1;
    const int32_t count = fNumDataValues;
    int32_t last = fLastFoundIndex;
    // A last find at the final entry, or past it, restarts the search at the first entry.
    if (last >= count - 1)
        last = -1;
    if (last < -1)
        return -1;
    for (int32_t i = last + 1; i < count; ++i)
        if (std::strcmp(fDataValues[static_cast<std::size_t>(i)].mDataName.Get(), name) == 0)
            return fLastFoundIndex = i;
    for (int32_t i = 0; i <= last; ++i)
        if (std::strcmp(fDataValues[static_cast<std::size_t>(i)].mDataName.Get(), name) == 0)
            return fLastFoundIndex = i;
    return -1;
}

const AAX_CChunkDataParser::DataValue* AAX_CChunkDataParser::FindTyped(const char* name, int32_t type) const
{
    const int32_t index = FindName(name);
    // A name found with another type counts as absent, but the search position has still moved to
    // it.
    if (index < 0 || fDataValues[static_cast<std::size_t>(index)].mDataType != type)
        return nullptr;
    return &fDataValues[static_cast<std::size_t>(index)];
}

bool AAX_CChunkDataParser::FindFloat(const char* name, float* value) const
{
    const DataValue* found = FindTyped(name, eFloatType);
    if (found == nullptr)
        return false;
    const auto bits = static_cast<uint32_t>(found->mIntValue);
    // The stored bits are copied back rather than converted, restoring the exact float given to
    // AddFloat or read from the chunk.
    std::memcpy(value, &bits, sizeof bits);
    return true;
}

bool AAX_CChunkDataParser::FindDouble(const char* name, double* value) const
{
    const DataValue* found = FindTyped(name, eDoubleType);
    if (found == nullptr)
        return false;
    std::memcpy(value, &found->mIntValue, sizeof(double));
    return true;
}

bool AAX_CChunkDataParser::FindInt32(const char* name, int32_t* value) const
{
    const DataValue* found = FindTyped(name, eInt32Type);
    if (found == nullptr)
        return false;
    *value = static_cast<int32_t>(static_cast<uint32_t>(found->mIntValue));
    return true;
}

bool AAX_CChunkDataParser::FindInt16(const char* name, int16_t* value) const
{
    const DataValue* found = FindTyped(name, eInt16Type);
    if (found == nullptr)
        return false;
    *value = static_cast<int16_t>(static_cast<uint16_t>(found->mIntValue));
    return true;
}

bool AAX_CChunkDataParser::FindString(const char* name, AAX_IString* value) const
{
    const DataValue* found = FindTyped(name, eStringType);
    // A null target answers false, though the search position has already moved.
    if (found == nullptr || value == nullptr)
        return false;
    value->Set(found->mStringValue.Get());
    return true;
}
