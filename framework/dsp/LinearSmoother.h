#pragma once

#include <cmath>

namespace quorin
{
/** A linear ramp toward a target in a given number of steps, never in steps smaller than
    minimumStep; a target within minimumStep of the old one is taken at once. */
class LinearSmoother
{
public:
    LinearSmoother(int steps = 128, float minimumStep = 0.001f, float initialValue = 0.0f);

    void setSteps(int newSteps);
    void setMinimumStep(float newMinimumStep);

    /** Recomputes the step toward the target; returns true when no step is needed. */
    bool computeStep();

    void setTarget(float value);

    /** Sets current and target together, without a ramp. */
    void setCurrentAndTarget(float value);

    float getNextValue() noexcept
    {
        if (done)
            return target;
        current += step;
        if (std::abs(step) >= std::abs(current - target))
        {
            current = target;
            step = 0.0f;
            done = true;
        }
        return current;
    }

    float getCurrent() const noexcept { return current; }
    /** The value getNextValue last gave: the target once done, else the current value. */
    float getValue() const noexcept { return done ? target : current; }
    float getTarget() const noexcept { return target; }
    float getStep() const noexcept { return step; }
    bool isDone() const noexcept { return done; }

private:
    int steps;
    float minimumStep;
    float current;
    float target;
    float step = 0.0f;
    bool done = true;
};
} // namespace quorin
