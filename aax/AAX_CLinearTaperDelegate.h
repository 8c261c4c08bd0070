/*
 * Converts parameter values along a straight line between a real range and the normalized range 0
 * to 1, clamping every real result into the range, optionally after rounding.
 */
#pragma once

#include "AAX_ITaperDelegate.h"

/** A straight line between a minimum and a maximum (given in either order). A non-zero precision
    rounds real values to multiples of 1/RealPrecision. */
template <typename T, int32_t RealPrecision = 0> class AAX_CLinearTaperDelegate : public AAX_ITaperDelegate<T>
{
public:
    AAX_CLinearTaperDelegate(T minValue = 0, T maxValue = 1) : mMinValue(minValue), mMaxValue(maxValue) {}

    AAX_CLinearTaperDelegate* Clone() const override { return new AAX_CLinearTaperDelegate(*this); }
    T GetMaximumValue() const override { return mMaxValue; }
    T GetMinimumValue() const override { return mMinValue; }

    T ConstrainRealValue(T value) const override
    {
        if constexpr (RealPrecision != 0)
            value = Round(value);
        /* Equal bounds collapse every value to that one bound, and RealToNormalized then reports
           the midpoint 0.5 instead of dividing by zero. */
        if (mMinValue == mMaxValue)
            return mMinValue;
        /* Sorting the bounds lets a reversed range such as min 10, max 0 still clamp into 0 to 10,
           while normalized 0 keeps mapping to 10. */
        const T high = mMaxValue > mMinValue ? mMaxValue : mMinValue;
        const T low = mMaxValue > mMinValue ? mMinValue : mMaxValue;
        if (value > high)
            return high;
        if (value < low)
            return low;
        return value;
    }

    T NormalizedToReal(double normalizedValue) const override
    {
        /* With min 0 and max 10, 0.25 gives 2.5; for an integer T the cast truncates toward zero
           before clamping, so 2.5 becomes 2. */
        const double real = normalizedValue * (double(mMaxValue) - double(mMinValue)) + double(mMinValue);
        return ConstrainRealValue(static_cast<T>(real));
    }

    double RealToNormalized(T realValue) const override
    {
        realValue = ConstrainRealValue(realValue);
        if (mMinValue == mMaxValue)
            return 0.5;
        return (double(realValue) - double(mMinValue)) / (double(mMaxValue) - double(mMinValue));
    }

private:
    static T Round(T value)
    {
        const double scaled = double(value) * RealPrecision;
        /* Rounds half away from zero: with precision 10, -0.25 scales to -2.5, rounds to -3 and
           returns as -0.3. */
        const double rounded = scaled < 0 ? -static_cast<double>(static_cast<long long>(-scaled + 0.5))
                                          : static_cast<double>(static_cast<long long>(scaled + 0.5));
        return static_cast<T>(rounded / RealPrecision);
    }

    T mMinValue;
    T mMaxValue;
};
