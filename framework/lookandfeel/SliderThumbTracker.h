#pragma once

namespace quorin
{
/** A slider that knows which of its thumbs is under the pointer, so that drawing can brighten and
    grow only that one. */
class SliderThumbTracker
{
public:
    virtual ~SliderThumbTracker() = default;

    /** 1 for the minimum thumb, 2 for the maximum thumb, 0 for the single thumb or none. */
    virtual int getThumbUnderMouse() const = 0;
};
} // namespace quorin
