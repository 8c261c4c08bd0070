#pragma once

// Types of the run-time interfaces beyond the basic ones: chunks, page-table identifiers, texts
// and platforms.

#include "AAX.h"

using AAX_CTargetPlatform = int32_t;
using AAX_CPageTableParamID = const char*;

enum AAX_ETextEncoding : int32_t
{
    AAX_eTextEncoding_Undefined = -1,
    AAX_eTextEncoding_UTF8 = 0
};

enum AAX_EFeetFramesRate : int32_t
{
    AAX_eFeetFramesRate_23976 = 0,
    AAX_eFeetFramesRate_24 = 1,
    AAX_eFeetFramesRate_25 = 2
};

enum AAX_EPlugInStrings : int32_t
{
    AAX_ePlugInStrings_Analysis = 0,
    AAX_ePlugInStrings_MonoMode = 1,
    AAX_ePlugInStrings_MultiInputMode = 2,
    AAX_ePlugInStrings_ClipIndicator = 3,
    AAX_ePlugInStrings_Progress = 4
};

/** Bytes of a chunk record's name field. */
constexpr int32_t kAAX_ChunkNameSize = 32;

/** A saved chunk: the header, then fSize data bytes (the record is allocated with room for them). */
struct AAX_SPlugInChunk
{
    int32_t fSize;
    int32_t fVersion;
    AAX_CTypeID fManufacturerID;
    AAX_CTypeID fProductID;
    AAX_CTypeID fPlugInID;
    AAX_CTypeID fChunkID;
    unsigned char fName[kAAX_ChunkNameSize];
    char fData[1];
};

struct AAX_SHybridRenderInfo
{
    float** mAudioInputs = nullptr;
    int32_t* mNumAudioInputs = nullptr;
    float** mAudioOutputs = nullptr;
    int32_t* mNumAudioOutputs = nullptr;
    int32_t* mNumSamples = nullptr;
    AAX_CTimestamp* mClock = nullptr;
};
