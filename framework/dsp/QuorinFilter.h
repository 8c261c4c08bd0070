#pragma once

namespace quorin
{
/** A mono filter. processBlock gives the same result as processSample on each sample in order.
    Per-sample calls expect denormals to be off on the calling thread, as they are in the
    processor's block; the block calls turn them off themselves. */
class QuorinFilter
{
public:
    virtual ~QuorinFilter() = default;

    /** Single filters ignore the block size. */
    virtual void prepare(double sampleRate, int maxBlockSize) = 0;
    virtual void reset() = 0;
    virtual void processBlock(float* samples, int count) = 0;
    virtual float processSample(float x) = 0;
};
} // namespace quorin
