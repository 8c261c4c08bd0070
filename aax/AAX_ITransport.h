/*
 * Declares the transport queries an algorithm or an editor can make: tempo, meter, play and loop
 * state, positions in ticks, samples, bars and beats, timecode, and feet-frames. Every query
 * writes through out pointers and returns an AAX_Result.
 */
#pragma once

#include "AAX.h"
#include "AAX_Enums.h"
#include "AAX_RuntimeTypes.h"

/** The plug-in's view of the host transport: tempo, meter and positions. */
class AAX_ITransport
{
public:
    virtual ~AAX_ITransport() = default;

    virtual AAX_Result GetCurrentTempo(double* tempoBPM) const = 0;
    virtual AAX_Result GetCurrentMeter(int32_t* meterNumerator, int32_t* meterDenominator) const = 0;
    virtual AAX_Result IsTransportPlaying(bool* isPlaying) const = 0;
    virtual AAX_Result GetCurrentTickPosition(int64_t* tickPosition) const = 0;
    virtual AAX_Result GetCurrentLoopPosition(bool* looping, int64_t* loopStartTick,
                                              int64_t* loopEndTick) const = 0;
    virtual AAX_Result GetCurrentNativeSampleLocation(int64_t* sampleLocation) const = 0;
    /* These two convert a sample location the caller gives, instead of reporting the current
       position. */
    virtual AAX_Result GetCustomTickPosition(int64_t* tickPosition, int64_t sampleLocation) const = 0;
    virtual AAX_Result GetBarBeatPosition(int32_t* bars, int32_t* beats, int64_t* displayTicks,
                                          int64_t sampleLocation) const = 0;
    /* Ticks per quarter turns a tick count into quarter notes: 1920 ticks at 960 per quarter is 2
       quarters. */
    virtual AAX_Result GetTicksPerQuarter(uint32_t* ticks) const = 0;
    virtual AAX_Result GetCurrentTicksPerBeat(uint32_t* ticks) const = 0;
    virtual AAX_Result GetTimelineSelectionStartPosition(int64_t* sampleLocation) const = 0;
    virtual AAX_Result GetTimeCodeInfo(AAX_EFrameRate* frameRate, int32_t* offset) const = 0;
    virtual AAX_Result GetFeetFramesInfo(AAX_EFeetFramesRate* feetFramesRate, int64_t* offset) const = 0;
    virtual AAX_Result IsMetronomeEnabled(int32_t* isEnabled) const = 0;
};
