#pragma once

#include "AAX.h"
#include "AAX_CString.h"
#include "AAX_RuntimeTypes.h"

#include <vector>

/** A list of typed, named values and its chunk form: a header of four 0x01 bytes, then one entry
    per value, each a two-character type prefix ("f_", "l_", "d_", "s_", "r_"), the name and a NUL,
    padded to four bytes, then the value most significant byte first (texts NUL-terminated and
    padded to four bytes).

    Entry storage is kept between uses, so clearing and rebuilding a list of the same shape, writing
    it and reading it back allocate nothing. */
class AAX_CChunkDataParser
{
public:
    enum EDataType : int32_t
    {
        eUnknownType = 0,
        eFloatType = 1,
        eInt32Type = 2,
        eDoubleType = 3,
        eInt16Type = 4,
        eStringType = 5
    };

    struct DataValue
    {
        int32_t mDataType = eUnknownType;
        AAX_CString mDataName;
        int64_t mIntValue = 0; // the value's bits in the low-order bytes
        AAX_CString mStringValue;
    };

    AAX_CChunkDataParser() = default;
    virtual ~AAX_CChunkDataParser() = default;

    void Clear();

    void AddFloat(const char* name, float value);
    void AddDouble(const char* name, double value);
    void AddInt32(const char* name, int32_t value);
    void AddInt16(const char* name, int16_t value);
    void AddString(const char* name, const AAX_CString& value);

    /** The number of data bytes the entries take. */
    int32_t GetChunkDataSize() const;
    /** Writes the data bytes and fSize; the chunk's data must hold GetChunkDataSize bytes. */
    AAX_Result GetChunkData(AAX_SPlugInChunk* chunk) const;

    /** Replaces the entries with those of the chunk. Reads only the fSize data bytes: a chunk with
        another header has no entries; a chunk whose entries run past its end is refused (no
        entries, false). */
    bool LoadChunk(const AAX_SPlugInChunk* chunk);

    /** Index of the entry with this name, or -1. Looking names up in stored order is cheap: each
        search starts after the last entry found. */
    int32_t FindName(const char* name) const;

    bool FindFloat(const char* name, float* value) const;
    bool FindDouble(const char* name, double* value) const;
    bool FindInt32(const char* name, int32_t* value) const;
    bool FindInt16(const char* name, int16_t* value) const;
    bool FindString(const char* name, AAX_IString* value) const;

    int32_t GetChunkVersion() const { return fChunkVersion; }
    int32_t NumDataValues() const { return fNumDataValues; }
    const DataValue& GetDataValue(int32_t index) const
    {
        return fDataValues[static_cast<std::size_t>(index)];
    }

private:
    DataValue& Append(int32_t type, const char* name);
    const DataValue* FindTyped(const char* name, int32_t type) const;

    mutable int32_t fLastFoundIndex = -1;
    int32_t fChunkVersion = -1;
    std::vector<DataValue> fDataValues; // the first fNumDataValues are in use
    int32_t fNumDataValues = 0;
};
