/*
 * Declares the host's diagnostic services: assertion failures with file, line, note and flags,
 * plus traces and stack traces at given priorities. Every call is const and returns an AAX_Result.
 */
#pragma once

#include "AAX.h"

// The host's diagnostics as the plug-in side sees them.
class AAX_IHostServices
{
public:
    virtual ~AAX_IHostServices() = default;

    virtual AAX_Result HandleAssertFailure(const char* iFile, int32_t iLine, const char* iNote,
                                           int32_t iFlags) const = 0;
    virtual AAX_Result Trace(int32_t iPriority, const char* iMessage) const = 0;
    virtual AAX_Result StackTrace(int32_t iTracePriority, int32_t iStackTracePriority,
                                  const char* iMessage) const = 0;
};
