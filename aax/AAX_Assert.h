#pragma once

#include "AAX.h"

// Trace lines and assertion reports go to the host's services; without them (before startup,
// after shutdown) they vanish and tracing answers success. Execution always goes on.

// Formats into a 512-byte buffer on the caller's stack; longer messages are cut.
AAX_Result AAX_HostTrace(int32_t inPriority, const char* inFormat, ...) __attribute__((format(printf, 2, 3)));

void AAX_HostAssert(const char* inFile, int32_t inLine, const char* inCondition);

#define AAX_ASSERT(condition)                                                                                \
    do                                                                                                       \
    {                                                                                                        \
        if (!(condition))                                                                                    \
            AAX_HostAssert(__FILE__, __LINE__, #condition);                                                  \
    } while (false)

#define AAX_TRACE(priority, ...) AAX_HostTrace(priority, __VA_ARGS__)
