/*
 * Definitions for the ramp: setTarget and setCurrentAndTarget both end in computeStep, which sets
 * the step and the done flag that getNextValue reads.
 */
#include "framework/dsp/LinearSmoother.h"

#include <algorithm>

namespace quorin
{
LinearSmoother::LinearSmoother(int numSteps, float minStep, float initialValue)
    : steps(std::max(1, numSteps)), minimumStep(minStep), current(initialValue), target(initialValue)
{
}

void LinearSmoother::setSteps(int newSteps)
{
    steps = std::max(1, newSteps);
}

void LinearSmoother::setMinimumStep(float newMinimumStep)
{
    minimumStep = std::abs(newMinimumStep);
}

bool LinearSmoother::computeStep()
{
    const float d = target - current;
    done = minimumStep >= std::abs(d);
    if (done)
    {
        step = 0.0f;
        return true;
    }
    // With d = 0.05 over 128 steps the step would be 0.00039, below a minimumStep of 0.001, so it
    // becomes 0.001 with d's sign and the ramp lasts 50 samples.
    step = d / (float)steps;
    if (std::abs(step) < minimumStep)
        step = std::copysign(minimumStep, d);
    return false;
}

void LinearSmoother::setTarget(float value)
{
    // Non-finite targets are ignored and leave the ramp as it was.
    if (value == target || !std::isfinite(value))
        return;
    const float oldTarget = target;
    target = value;
    if (minimumStep >= std::abs(value - oldTarget))
        current = value;
    computeStep();
}

void LinearSmoother::setCurrentAndTarget(float value)
{
    if (!std::isfinite(value))
        return;
    current = target = value;
    computeStep();
}
} // namespace quorin
