/*
 * Declares the transport wrapper. It owns two raw host interface pointers that the destructor
 * releases, so copying is deleted to keep each pointer released exactly once.
 */
#pragma once

#include "AAX_IACFTransport.h"
#include "AAX_ITransport.h"

/** Forwards to the host transport; a missing first version answers AAX_ERROR_NULL_OBJECT, a
    missing second one AAX_ERROR_UNIMPLEMENTED. */
class AAX_VTransport : public AAX_ITransport
{
public:
    /* Only the query results are kept; the pointer passed in is not stored. */
    explicit AAX_VTransport(IACFUnknown* transportUnknown);
    ~AAX_VTransport() override;
    AAX_VTransport(const AAX_VTransport&) = delete;
    AAX_VTransport& operator=(const AAX_VTransport&) = delete;

    /* GetCurrentTempo through GetCurrentTicksPerBeat are served by the first host version. */
    AAX_Result GetCurrentTempo(double* tempoBPM) const override;
    AAX_Result GetCurrentMeter(int32_t* meterNumerator, int32_t* meterDenominator) const override;
    AAX_Result IsTransportPlaying(bool* isPlaying) const override;
    AAX_Result GetCurrentTickPosition(int64_t* tickPosition) const override;
    AAX_Result GetCurrentLoopPosition(bool* looping, int64_t* loopStartTick,
                                      int64_t* loopEndTick) const override;
    AAX_Result GetCurrentNativeSampleLocation(int64_t* sampleLocation) const override;
    AAX_Result GetCustomTickPosition(int64_t* tickPosition, int64_t sampleLocation) const override;
    AAX_Result GetBarBeatPosition(int32_t* bars, int32_t* beats, int64_t* displayTicks,
                                  int64_t sampleLocation) const override;
    AAX_Result GetTicksPerQuarter(uint32_t* ticks) const override;
    AAX_Result GetCurrentTicksPerBeat(uint32_t* ticks) const override;
    /* This and the three methods after it need the second host version. */
    AAX_Result GetTimelineSelectionStartPosition(int64_t* sampleLocation) const override;
    AAX_Result GetTimeCodeInfo(AAX_EFrameRate* frameRate, int32_t* offset) const override;
    AAX_Result GetFeetFramesInfo(AAX_EFeetFramesRate* feetFramesRate, int64_t* offset) const override;
    AAX_Result IsMetronomeEnabled(int32_t* isEnabled) const override;

private:
    /* Null when the host transport lacks that version; set only in the constructor. */
    AAX_IACFTransport* mITransport = nullptr;
    /* Null likewise when the second version is missing; released before mITransport. */
    AAX_IACFTransport_V2* mITransportV2 = nullptr;
};
