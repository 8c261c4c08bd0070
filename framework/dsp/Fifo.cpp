/*
 * Builds a RingBuffer of the given size, then resets it.
 */
#include "framework/dsp/Fifo.h"

namespace quorin
{
Fifo::Fifo(int size) : RingBuffer(size)
{
    reset();
}
} // namespace quorin
