/*
 * Implements a parameter that stores a real value of type T. It maps that value to and from the
 * normalized range through an owned taper delegate, and to and from text through an owned display
 * delegate; both are clones of what callers pass. Setters funnel into SetValue. Without an
 * automation delegate SetValue applies the value at once through UpdateNormalizedValue. With one
 * it only posts touch, set-value and release requests, and the value changes when the host calls
 * UpdateNormalizedValue back. mNeedNotify forces the next update to store and post even an
 * unchanged value.
 */
#pragma once

#include "AAX_Assert.h"
#include "AAX_CParameterValue.h"
#include "AAX_IAutomationDelegate.h"
#include "AAX_IDisplayDelegate.h"
#include "AAX_IParameter.h"
#include "AAX_ITaperDelegate.h"

#include <map>
#include <memory>
#include <type_traits>

/** A parameter of value type T. With an automation delegate every change goes through the host:
    a setter asks for the value, and the value changes when the host confirms it with
    UpdateNormalizedValue. */
template <typename T> class AAX_CParameter : public AAX_IParameter
{
public:
    AAX_CParameter(AAX_CParamID identifier, const AAX_IString& name, T defaultValue,
                   const AAX_ITaperDelegate<T>& taperDelegate, const AAX_IDisplayDelegate<T>& displayDelegate,
                   bool automatable = false)
        : mName(name.Get()), mAutomatable(automatable), mTaperDelegate(taperDelegate.Clone()),
          mDisplayDelegate(displayDelegate.Clone()), mValue(identifier, T()), mDefaultValue(defaultValue)
    {
        // A new parameter starts with 128 steps.
        if (mNumSteps == 0)
            mNumSteps = 128;
        mNeedNotify = true;
        // The stored value starts as T() and receives the default through a normalized round trip
        // through the taper, so a taper that constrains values stores the constrained default; no
        // automation delegate is set yet, so nothing is posted.
        UpdateNormalizedValue(mTaperDelegate->RealToNormalized(mDefaultValue));
    }

    ~AAX_CParameter() override
    {
        // Unregisters so the delegate is not left holding the identifier of a destroyed parameter.
        if (mAutomationDelegate != nullptr)
            mAutomationDelegate->UnregisterParameter(Identifier());
        mAutomationDelegate = nullptr;
    }

    AAX_CParameter(const AAX_CParameter&) = delete;
    AAX_CParameter& operator=(const AAX_CParameter&) = delete;

    AAX_IParameterValue* CloneValue() const override { return new AAX_CParameterValue<T>(mValue); }
    AAX_CParamID Identifier() const override { return mValue.Identifier(); }

    void SetName(const AAX_CString& name) override { mName = name; }
    const AAX_CString& Name() const override { return mName; }
    // Variants are keyed by their length, so adding one of an equal length replaces the earlier
    // one.
    void AddShortenedName(const AAX_CString& name) override { mShortenedNames[name.Length()] = name; }
    void ClearShortenedNames() override { mShortenedNames.clear(); }

    const AAX_CString& ShortenedName(int32_t length) const override
    {
        // Gives the full name when the request is not shorter than it or no variant exists, else
        // the longest variant no longer than the request. Example with variants of 4 and 8
        // characters on a 10-character name: 6 gives the 4-character one, 3 also gives the
        // 4-character one as the shortest fallback, and 10 gives the full name.
        if (length < 0 || mShortenedNames.empty() || static_cast<uint32_t>(length) >= mName.Length())
            return mName;
        auto above = mShortenedNames.upper_bound(static_cast<uint32_t>(length));
        if (above == mShortenedNames.begin())
            return above->second; // every variant is too long: the shortest one
        return std::prev(above)->second;
    }

    bool Automatable() const override { return mAutomatable; }

    // The old delegate is unregistered before the new one registers, and null just detaches;
    // setting the same delegate again unregisters and re-registers it.
    void SetAutomationDelegate(AAX_IAutomationDelegate* automationDelegate) override
    {
        if (mAutomationDelegate != nullptr)
            mAutomationDelegate->UnregisterParameter(Identifier());
        mAutomationDelegate = automationDelegate;
        if (mAutomationDelegate != nullptr)
            mAutomationDelegate->RegisterParameter(Identifier());
    }

    void Touch() override
    {
        if (mAutomationDelegate != nullptr)
            mAutomationDelegate->PostTouchRequest(Identifier());
    }

    void Release() override
    {
        if (mAutomationDelegate != nullptr)
            mAutomationDelegate->PostReleaseRequest(Identifier());
    }

    void SetNormalizedValue(double newNormalizedValue) override
    {
        // Goes through the real value and SetValue, so with an automation delegate the change is
        // only requested from the host.
        SetValue(mTaperDelegate->NormalizedToReal(newNormalizedValue));
    }
    double GetNormalizedValue() const override { return mTaperDelegate->RealToNormalized(mValue.Get()); }

    void SetNormalizedDefaultValue(double normalizedDefault) override
    {
        // The default is constrained by the taper; the current value is not touched.
        mDefaultValue =
            mTaperDelegate->ConstrainRealValue(mTaperDelegate->NormalizedToReal(normalizedDefault));
    }
    double GetNormalizedDefaultValue() const override
    {
        return mTaperDelegate->RealToNormalized(mDefaultValue);
    }
    void SetToDefaultValue() override { SetValue(mDefaultValue); }

    void SetNumberOfSteps(uint32_t numSteps) override
    {
        // Zero steps triggers a host assertion and leaves the count unchanged.
        if (!(0 < numSteps))
        {
            AAX_HostAssert(__FILE__, __LINE__, "0 < numSteps");
            return;
        }
        mNumSteps = numSteps;
    }
    uint32_t GetNumberOfSteps() const override { return mNumSteps; }
    uint32_t GetStepValue() const override { return GetStepValueFromNormalizedValue(GetNormalizedValue()); }

    double GetNormalizedValueFromStep(uint32_t step) const override
    {
        // With fewer than two steps there is no spacing, so every step maps to 0. Example with 5
        // steps: step 2 gives 2 × 0.25 = 0.5, and step 7 gives 1.75, clamped to 1.
        if (mNumSteps < 2)
            return 0.0;
        const double value = step * (1.0 / (mNumSteps - 1));
        return value > 1.0 ? 1.0 : (value < 0.0 ? 0.0 : value);
    }

    uint32_t GetStepValueFromNormalizedValue(double normalizedValue) const override
    {
        if (mNumSteps < 2)
            return 0;
        const double last = mNumSteps - 1;
        // Adding 0.5 before truncation rounds to the nearest step. Example with 5 steps: 0.6 /
        // 0.25 + 0.5 = 2.9 gives step 2, 0.65 gives 3.1 so step 3, and 1.2 gives 5.3, clamped to
        // step 4.
        double step = normalizedValue / (1.0 / last) + 0.5;
        if (!(step >= 0.0)) // also catches a value that is not a number
            step = 0.0;
        if (step > last)
            step = last;
        return static_cast<uint32_t>(step);
    }

    void SetStepValue(uint32_t step) override
    {
        // With fewer than two steps the call does nothing.
        if (mNumSteps >= 2)
            SetNormalizedValue(GetNormalizedValueFromStep(step));
    }

    bool GetValueString(int32_t maxNumChars, AAX_CString* valueString) const override
    {
        return mDisplayDelegate->ValueToString(mValue.Get(), maxNumChars, valueString);
    }
    bool GetValueString(AAX_CString* valueString) const override
    {
        return mDisplayDelegate->ValueToString(mValue.Get(), valueString);
    }

    bool GetNormalizedValueFromBool(bool value, double* normalizedValue) const override
    {
        return NormalizedFrom(value, normalizedValue);
    }
    bool GetNormalizedValueFromInt32(int32_t value, double* normalizedValue) const override
    {
        return NormalizedFrom(value, normalizedValue);
    }
    bool GetNormalizedValueFromFloat(float value, double* normalizedValue) const override
    {
        return NormalizedFrom(value, normalizedValue);
    }
    bool GetNormalizedValueFromDouble(double value, double* normalizedValue) const override
    {
        return NormalizedFrom(value, normalizedValue);
    }

    bool GetNormalizedValueFromString(const AAX_CString& valueString, double* normalizedValue) const override
    {
        // The parsed value is converted without a range check or constraint.
        T value{};
        if (!mDisplayDelegate->StringToValue(valueString, &value))
            return false;
        *normalizedValue = mTaperDelegate->RealToNormalized(value);
        return true;
    }

    bool GetBoolFromNormalizedValue(double normalizedValue, bool* value) const override
    {
        return RealFrom(normalizedValue, value);
    }
    bool GetInt32FromNormalizedValue(double normalizedValue, int32_t* value) const override
    {
        return RealFrom(normalizedValue, value);
    }
    bool GetFloatFromNormalizedValue(double normalizedValue, float* value) const override
    {
        return RealFrom(normalizedValue, value);
    }
    bool GetDoubleFromNormalizedValue(double normalizedValue, double* value) const override
    {
        return RealFrom(normalizedValue, value);
    }

    bool GetStringFromNormalizedValue(double normalizedValue, int32_t maxNumChars,
                                      AAX_CString& valueString) const override
    {
        const T real = mTaperDelegate->NormalizedToReal(normalizedValue);
        // The text is written first either way, and the result is true only when formatting
        // succeeds and the real value lies within the taper's minimum and maximum.
        return mDisplayDelegate->ValueToString(real, maxNumChars, &valueString) && InRange(real);
    }

    bool GetStringFromNormalizedValue(double normalizedValue, AAX_CString& valueString) const override
    {
        const T real = mTaperDelegate->NormalizedToReal(normalizedValue);
        return mDisplayDelegate->ValueToString(real, &valueString) && InRange(real);
    }

    bool SetValueFromString(const AAX_CString& valueString) override
    {
        T value{};
        if (!mDisplayDelegate->StringToValue(valueString, &value))
            return false;
        // With an automation delegate this only requests the value from the host, so true means
        // the text parsed, not that the value changed.
        SetValue(value);
        return true;
    }

    bool GetValueAsBool(bool* value) const override { return mValue.GetValueAsBool(value); }
    bool GetValueAsInt32(int32_t* value) const override { return mValue.GetValueAsInt32(value); }
    bool GetValueAsFloat(float* value) const override { return mValue.GetValueAsFloat(value); }
    bool GetValueAsDouble(double* value) const override { return mValue.GetValueAsDouble(value); }

    bool GetValueAsString(AAX_IString* value) const override
    {
        // A null target fails before any formatting.
        if (value == nullptr)
            return false;
        AAX_CString text;
        const bool converted = GetValueString(&text);
        if (converted)
            value->Set(text.Get());
        return converted;
    }

    // Only the setter whose type is T applies a value; the others return false and change nothing,
    // e.g. SetValueWithInt32 on a float parameter.
    bool SetValueWithBool(bool value) override { return SetTyped(value); }
    bool SetValueWithInt32(int32_t value) override { return SetTyped(value); }
    bool SetValueWithFloat(float value) override { return SetTyped(value); }
    bool SetValueWithDouble(double value) override { return SetTyped(value); }
    bool SetValueWithString(const AAX_IString& value) override
    {
        return SetValueFromString(AAX_CString(value.Get()));
    }

    void SetType(AAX_EParameterType type) override { mControlType = type; }
    AAX_EParameterType GetType() const override { return mControlType; }
    void SetOrientation(AAX_EParameterOrientation orientation) override { mOrientation = orientation; }
    AAX_EParameterOrientation GetOrientation() const override { return mOrientation; }

    void SetTaperDelegate(AAX_ITaperDelegateBase& taperDelegate, bool preserveValue) override
    {
        // A taper of another value type is ignored without any report.
        auto* typed = dynamic_cast<AAX_ITaperDelegate<T>*>(&taperDelegate);
        if (typed == nullptr)
            return;
        // The normalized position is read through the old taper, before it is replaced.
        const double normalized = GetNormalizedValue();
        mTaperDelegate.reset(typed->Clone());
        mNeedNotify = true;
        // preserveValue keeps the real value and re-applies it through SetValue, possibly via the
        // host. Otherwise the old normalized position is mapped through the new taper, so the real
        // value can change.
        if (preserveValue)
            SetValue(mValue.Get());
        else
            UpdateNormalizedValue(normalized);
    }

    void SetDisplayDelegate(AAX_IDisplayDelegateBase& displayDelegate) override
    {
        auto* typed = dynamic_cast<AAX_IDisplayDelegate<T>*>(&displayDelegate);
        if (typed == nullptr)
            return;
        mDisplayDelegate.reset(typed->Clone());
        // The host redraws the value text when it is told the current value.
        if (mAutomationDelegate != nullptr)
            mAutomationDelegate->PostCurrentValue(Identifier(), GetNormalizedValue());
    }

    void UpdateNormalizedValue(double newNormalizedValue) override
    {
        const T real = mTaperDelegate->NormalizedToReal(newNormalizedValue);
        // Skips an unchanged real value unless mNeedNotify is set. The real value is stored, while
        // the host is told the normalized value passed in.
        if (!mNeedNotify && real == mValue.Get())
            return;
        mValue.Set(real);
        if (mAutomationDelegate != nullptr)
            mAutomationDelegate->PostCurrentValue(Identifier(), newNormalizedValue);
        // Cleared only after storing, so one forced notify covers exactly one update.
        mNeedNotify = false;
    }

    const AAX_ITaperDelegate<T>* TaperDelegate() const { return mTaperDelegate.get(); }
    const AAX_IDisplayDelegate<T>* DisplayDelegate() const { return mDisplayDelegate.get(); }

protected:
    void SetValue(T newValue)
    {
        // With an automation delegate the change becomes a touch, a set-value request and a
        // release, in that order. The stored value stays as it is until the host calls
        // UpdateNormalizedValue.
        const double normalized = mTaperDelegate->RealToNormalized(newValue);
        if (mAutomationDelegate != nullptr)
        {
            Touch();
            mAutomationDelegate->PostSetValueRequest(Identifier(), normalized);
            Release();
            return;
        }
        // Forcing the update stores the value even when it equals the current one.
        mNeedNotify = true;
        UpdateNormalizedValue(normalized);
    }

private:
    bool InRange(T real) const
    {
        // A value that compares false both ways, such as NaN for floating types, counts as in
        // range.
        return !(real > mTaperDelegate->GetMaximumValue()) && !(real < mTaperDelegate->GetMinimumValue());
    }

    template <typename U> bool NormalizedFrom(U value, double* normalizedValue) const
    {
        // if constexpr drops the conversion for any other type, so a mismatch returns false and
        // leaves the output untouched; RealFrom and SetTyped work the same way.
        if constexpr (std::is_same_v<U, T>)
        {
            *normalizedValue = mTaperDelegate->RealToNormalized(value);
            return true;
        }
        return false;
    }

    template <typename U> bool RealFrom(double normalizedValue, U* value) const
    {
        if constexpr (std::is_same_v<U, T>)
        {
            *value = mTaperDelegate->NormalizedToReal(normalizedValue);
            return true;
        }
        return false;
    }

    template <typename U> bool SetTyped(U value)
    {
        if constexpr (std::is_same_v<U, T>)
        {
            SetValue(value);
            return true;
        }
        return false;
    }

    AAX_CString mName;
    std::map<uint32_t, AAX_CString> mShortenedNames;
    bool mAutomatable;
    // Zero only until the constructor sets 128.
    uint32_t mNumSteps = 0;
    AAX_EParameterType mControlType = AAX_eParameterType_Continuous;
    AAX_EParameterOrientation mOrientation = 0;
    std::unique_ptr<AAX_ITaperDelegate<T>> mTaperDelegate;
    std::unique_ptr<AAX_IDisplayDelegate<T>> mDisplayDelegate;
    AAX_IAutomationDelegate* mAutomationDelegate = nullptr;
    // Forces the next UpdateNormalizedValue to store and post even when the value is unchanged.
    bool mNeedNotify = true;
    AAX_CParameterValue<T> mValue;
    T mDefaultValue;
};
