/*
 * Maps a two-state value onto the normalised range: values from 0.5 up become true, false maps to
 * 0 and true to 1, and constraining leaves a value as it is.
 */
#pragma once

#include "AAX_ITaperDelegate.h"

/** Two states: normalised values below one half are false, the rest true. */
template <typename T> class AAX_CBinaryTaperDelegate : public AAX_ITaperDelegate<T>
{
public:
    AAX_CBinaryTaperDelegate* Clone() const override { return new AAX_CBinaryTaperDelegate(*this); }
    T GetMaximumValue() const override { return true; }
    T GetMinimumValue() const override { return false; }
    T ConstrainRealValue(T value) const override { return value; }
    T NormalizedToReal(double normalizedValue) const override { return normalizedValue >= 0.5; }
    double RealToNormalized(T realValue) const override { return realValue ? 1.0 : 0.0; }
};
