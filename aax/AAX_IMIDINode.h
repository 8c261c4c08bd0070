#pragma once

#include "AAX.h"

/** A MIDI port of the algorithm: the messages that arrived for this buffer, and a way out. */
class AAX_IMIDINode
{
public:
    virtual ~AAX_IMIDINode() = default;

    virtual AAX_CMidiStream* GetNodeBuffer() = 0;
    virtual AAX_Result PostMIDIPacket(AAX_CMidiPacket* packet) = 0;
};
