/*
 * Sends trace text and assertion failures to the host services, formatting trace arguments
 * printf-style; with no services or a null format, nothing is sent.
 */
#include "AAX_Assert.h"

#include "AAX_VHostServices.h"

#include <cstdarg>
#include <cstdio>

AAX_Result AAX_HostTrace(int32_t inPriority, const char* inFormat, ...)
{
    auto* services = AAX_GetHostServices();

    if (services == nullptr || inFormat == nullptr)
        return AAX_SUCCESS;

    char message[512];
    va_list args;
    va_start(args, inFormat);
    std::vsnprintf(message, sizeof(message), inFormat, args);
    va_end(args);

    return services->Trace(inPriority, message);
}

void AAX_HostAssert(const char* inFile, int32_t inLine, const char* inCondition)
{
    // Failures are only logged through the host, and the caller carries on.
    if (auto* services = AAX_GetHostServices())
        services->HandleAssertFailure(inFile, inLine, inCondition, AAX_eAssertFlags_Log);
}
