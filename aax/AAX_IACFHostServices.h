#pragma once

#include "AAX.h"
#include "IACFUnknown.h"

// Host services interfaces; each version extends the one before.
class AAX_IACFHostServices : public IACFUnknown
{
public:
    // Entry 3 is an operation of the host's that this binding never calls.
    virtual AAX_Result ReservedHostServicesEntry3() = 0;
    virtual AAX_Result Trace(int32_t iPriority, const char* iMessage) = 0;
};

class AAX_IACFHostServices_V2 : public AAX_IACFHostServices
{
public:
    virtual AAX_Result StackTrace(int32_t iTracePriority, int32_t iStackTracePriority,
                                  const char* iMessage) = 0;
};

class AAX_IACFHostServices_V3 : public AAX_IACFHostServices_V2
{
public:
    virtual AAX_Result HandleAssertFailure(const char* iFile, int32_t iLine, const char* iNote,
                                           int32_t iFlags) = 0;
};
