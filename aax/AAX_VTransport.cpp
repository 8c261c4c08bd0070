/*
 * Forwards transport queries to a host transport through two raw interface pointers that are
 * queried at construction and released in the destructor, second version first. Tempo, meter, play
 * state, and tick and sample positions use the first version. Selection start, time code,
 * feet-frames and metronome state use the second. Every result comes back through caller-supplied
 * pointers that are passed to the host unchanged.
 */
#include "AAX_VTransport.h"

#include "AAX_Errors.h"
#include "AAX_HostInterface.h"

// The two queries are independent; a missing first version does not stop the second from being
// found.
AAX_VTransport::AAX_VTransport(IACFUnknown* transportUnknown)
    : mITransport(AAX_QueryHostInterface<AAX_IACFTransport>(transportUnknown, IID_AAX_IACFTransport)),
      mITransportV2(AAX_QueryHostInterface<AAX_IACFTransport_V2>(transportUnknown, IID_AAX_IACFTransport_V2))
{
}

AAX_VTransport::~AAX_VTransport()
{
    AAX_ReleaseHostInterface(mITransportV2);
    AAX_ReleaseHostInterface(mITransport);
}

AAX_Result AAX_VTransport::GetCurrentTempo(double* tempoBPM) const
{
    AAX_HOST_FORWARD(mITransport, AAX_ERROR_NULL_OBJECT, GetCurrentTempo(tempoBPM));
}

AAX_Result AAX_VTransport::GetCurrentMeter(int32_t* meterNumerator, int32_t* meterDenominator) const
{
    AAX_HOST_FORWARD(mITransport, AAX_ERROR_NULL_OBJECT, GetCurrentMeter(meterNumerator, meterDenominator));
}

AAX_Result AAX_VTransport::IsTransportPlaying(bool* isPlaying) const
{
    AAX_HOST_FORWARD(mITransport, AAX_ERROR_NULL_OBJECT, IsTransportPlaying(isPlaying));
}

AAX_Result AAX_VTransport::GetCurrentTickPosition(int64_t* tickPosition) const
{
    AAX_HOST_FORWARD(mITransport, AAX_ERROR_NULL_OBJECT, GetCurrentTickPosition(tickPosition));
}

AAX_Result AAX_VTransport::GetCurrentLoopPosition(bool* looping, int64_t* loopStartTick,
                                                  int64_t* loopEndTick) const
{
    AAX_HOST_FORWARD(mITransport, AAX_ERROR_NULL_OBJECT,
                     GetCurrentLoopPosition(looping, loopStartTick, loopEndTick));
}

AAX_Result AAX_VTransport::GetCurrentNativeSampleLocation(int64_t* sampleLocation) const
{
    AAX_HOST_FORWARD(mITransport, AAX_ERROR_NULL_OBJECT, GetCurrentNativeSampleLocation(sampleLocation));
}

// Converts a caller-chosen sample location rather than the current one; the output pointer comes
// first and the sample location last, as in GetBarBeatPosition.
AAX_Result AAX_VTransport::GetCustomTickPosition(int64_t* tickPosition, int64_t sampleLocation) const
{
    AAX_HOST_FORWARD(mITransport, AAX_ERROR_NULL_OBJECT, GetCustomTickPosition(tickPosition, sampleLocation));
}

// Fills three outputs for one sample location; null outputs are passed to the host as they are.
AAX_Result AAX_VTransport::GetBarBeatPosition(int32_t* bars, int32_t* beats, int64_t* displayTicks,
                                              int64_t sampleLocation) const
{
    AAX_HOST_FORWARD(mITransport, AAX_ERROR_NULL_OBJECT,
                     GetBarBeatPosition(bars, beats, displayTicks, sampleLocation));
}

AAX_Result AAX_VTransport::GetTicksPerQuarter(uint32_t* ticks) const
{
    AAX_HOST_FORWARD(mITransport, AAX_ERROR_NULL_OBJECT, GetTicksPerQuarter(ticks));
}

AAX_Result AAX_VTransport::GetCurrentTicksPerBeat(uint32_t* ticks) const
{
    AAX_HOST_FORWARD(mITransport, AAX_ERROR_NULL_OBJECT, GetCurrentTicksPerBeat(ticks));
}

AAX_Result AAX_VTransport::GetTimelineSelectionStartPosition(int64_t* sampleLocation) const
{
    AAX_HOST_FORWARD(mITransportV2, AAX_ERROR_UNIMPLEMENTED,
                     GetTimelineSelectionStartPosition(sampleLocation));
}

AAX_Result AAX_VTransport::GetTimeCodeInfo(AAX_EFrameRate* frameRate, int32_t* offset) const
{
    AAX_HOST_FORWARD(mITransportV2, AAX_ERROR_UNIMPLEMENTED, GetTimeCodeInfo(frameRate, offset));
}

AAX_Result AAX_VTransport::GetFeetFramesInfo(AAX_EFeetFramesRate* feetFramesRate, int64_t* offset) const
{
    AAX_HOST_FORWARD(mITransportV2, AAX_ERROR_UNIMPLEMENTED, GetFeetFramesInfo(feetFramesRate, offset));
}

// The flag is an int32_t, not a bool like IsTransportPlaying, so it is read as an integer.
AAX_Result AAX_VTransport::IsMetronomeEnabled(int32_t* isEnabled) const
{
    AAX_HOST_FORWARD(mITransportV2, AAX_ERROR_UNIMPLEMENTED, IsMetronomeEnabled(isEnabled));
}
