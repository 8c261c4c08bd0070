#pragma once

#include "AAX.h"

/** What a transport-state notification carries. */
struct AAX_TransportStateInfo_V1
{
    int32_t mTransportState = 0;
    int32_t mRecordMode = 0;
    AAX_CBoolean mIsRecordEnabled = 0;
    AAX_CBoolean mIsRecording = 0;
};
