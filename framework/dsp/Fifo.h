#pragma once

#include "framework/dsp/RingBuffer.h"

namespace quorin
{
/** A ring buffer that starts cleared at write position 0. */
class Fifo : public RingBuffer
{
public:
    explicit Fifo(int size = 0);
};
} // namespace quorin
