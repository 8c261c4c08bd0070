#pragma once

// Basic types of the AAX binding: results, identifiers, four-character codes, stem formats and the
// small records that cross between host and plug-in.

#include <cstddef>
#include <cstdint>

using AAX_Result = int32_t;
using AAX_CBoolean = uint8_t;
using AAX_CParamID = const char*;
using AAX_CTypeID = uint32_t;
using AAX_CFieldIndex = uint32_t;
using AAX_CSelector = uint32_t;
using AAX_CProcPtrID = AAX_CTypeID;
using AAX_CPropertyValue = int32_t;
using AAX_CPointerPropertyValue = const void*;
using AAX_CSampleRate = float;
using AAX_CTimestamp = int64_t;
using AAX_CTransportCounter = int64_t;
using AAX_CTimeOfDay = uint64_t;

// Calling convention of process procedures and factory functions: the platform default here.
#define AAX_CALLBACK

// Offset of a field in an algorithm context, counted in pointer-sized slots.
#define AAX_FIELD_INDEX(aContextType, aMember)                                                               \
    static_cast<AAX_CFieldIndex>(offsetof(aContextType, aMember) / sizeof(void*))

// Four-character identifiers keep their first character in the most significant byte.
constexpr AAX_CTypeID AAX_FourCharCode(char a, char b, char c, char d)
{
    return (static_cast<AAX_CTypeID>(static_cast<unsigned char>(a)) << 24) |
           (static_cast<AAX_CTypeID>(static_cast<unsigned char>(b)) << 16) |
           (static_cast<AAX_CTypeID>(static_cast<unsigned char>(c)) << 8) |
           static_cast<AAX_CTypeID>(static_cast<unsigned char>(d));
}

template <size_t N> constexpr AAX_CTypeID AAX_FourCharCode(const char (&text)[N])
{
    static_assert(N == 5, "a four-character code has four characters");
    return AAX_FourCharCode(text[0], text[1], text[2], text[3]);
}

// A stem format packs its index (upper 16 bits, signed) and its channel count (lower 16 bits).
#define AAX_STEM_FORMAT(aIndex, aChannelCount)                                                               \
    static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(aIndex)) << 16) |                      \
                         static_cast<uint32_t>(static_cast<uint16_t>(aChannelCount)))
#define AAX_STEM_FORMAT_CHANNEL_COUNT(aStemFormat)                                                           \
    static_cast<uint16_t>(static_cast<uint32_t>(aStemFormat) & 0xFFFFu)
#define AAX_STEM_FORMAT_INDEX(aStemFormat)                                                                   \
    static_cast<int16_t>(static_cast<uint16_t>((static_cast<uint32_t>(aStemFormat) >> 16) & 0xFFFFu))

struct AAX_Point
{
    AAX_Point() = default;
    AAX_Point(float v, float h) : vert(v), horz(h) {}

    float vert = 0.0f;
    float horz = 0.0f;
};

struct AAX_Rect
{
    float top = 0.0f;
    float left = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// One short MIDI message in a node's buffer.
struct AAX_CMidiPacket
{
    uint32_t mTimestamp = 0;
    uint32_t mLength = 0;
    unsigned char mData[4] = {};
    AAX_CBoolean mIsImmediate = 0;
};

struct AAX_CMidiStream
{
    uint32_t mBufferSize = 0;
    AAX_CMidiPacket* mBuffer = nullptr;
};

// The host's record naming one plug-in type; passed through by pointer only.
struct AAX_SPlugInIdentifierTriad
{
    AAX_CTypeID mManufacturerID = 0;
    AAX_CTypeID mProductID = 0;
    AAX_CTypeID mPlugInID = 0;
};

// Process procedures as the host calls them.
using AAX_CProcessProc = void(AAX_CALLBACK*)(void* const inInstancesBegin[], const void* inInstancesEnd);
using AAX_CInstanceInitProc = int32_t(AAX_CALLBACK*)(const void* inInstanceContext, int32_t inAction);
using AAX_CBackgroundProc = int32_t(AAX_CALLBACK*)();

#include "AAX_Enums.h"
#include "AAX_Errors.h"
