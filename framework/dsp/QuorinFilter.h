#pragma once

#include <type_traits>
#include <typeinfo>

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

    /** processBlock of this filter on samples and of other, a filter of the same kind, on
        otherSamples. Kinds that know their partner interleave the two, so that neither waits on
        its own state from sample to sample; by default they run one after the other. */
    virtual void processBlockPair(QuorinFilter& other, float* samples, float* otherSamples, int count)
    {
        processBlock(samples, count);
        other.processBlock(otherSamples, count);
    }

protected:
    /** other as a Kind when it is one, else nullptr; for a final Kind, as dynamic_cast gives it
        but without searching the class tree on every block. */
    template <typename Kind> static Kind* asKind(QuorinFilter& other) noexcept
    {
        static_assert(std::is_final_v<Kind>);
        return typeid(other) == typeid(Kind) ? static_cast<Kind*>(&other) : nullptr;
    }
};
} // namespace quorin
