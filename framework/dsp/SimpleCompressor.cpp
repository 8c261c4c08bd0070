#include "framework/dsp/SimpleCompressor.h"

namespace quorin
{
void SimpleCompressor::setThreshold(double dB)
{
    if (std::isfinite(dB))
        thresholdDb = dB;
}

void SimpleCompressor::setRatio(double newRatio)
{
    ratio = std::isfinite(newRatio) ? std::max(1.0, newRatio) : 1.0;
    slope = 1.0 / ratio - 1.0;
}
} // namespace quorin
