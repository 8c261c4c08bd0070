/*
 * Declares a parameter as the host and the editor see it. Its value is held in normalised form,
 * and typed getters and setters convert to and from that form. Stepped parameters also map between
 * step indices and normalised values. Taper and display delegates attach through their type-erased
 * bases, and an optional automation delegate attaches by pointer.
 */
#pragma once

#include "AAX.h"
#include "AAX_CString.h"
#include "AAX_Enums.h"

class AAX_IAutomationDelegate;
class AAX_IDisplayDelegateBase;
class AAX_IParameterValue;
class AAX_ITaperDelegateBase;

/** One host-facing parameter: identifier, names, real and normalised value, steps and texts. */
class AAX_IParameter
{
public:
    virtual ~AAX_IParameter() = default;

    virtual AAX_IParameterValue* CloneValue() const = 0;
    virtual AAX_CParamID Identifier() const = 0;
    virtual void SetName(const AAX_CString& name) = 0;
    /* Name and ShortenedName return references, so a caller that keeps a name must copy it.
       Shortened names build up through AddShortenedName until ClearShortenedNames removes them. */
    virtual const AAX_CString& Name() const = 0;
    virtual void AddShortenedName(const AAX_CString& name) = 0;
    virtual const AAX_CString& ShortenedName(int32_t length) const = 0;
    virtual void ClearShortenedNames() = 0;
    virtual bool Automatable() const = 0;
    virtual void SetAutomationDelegate(AAX_IAutomationDelegate* automationDelegate) = 0;
    virtual void Touch() = 0;
    virtual void Release() = 0;
    virtual void SetNormalizedValue(double newNormalizedValue) = 0;
    virtual double GetNormalizedValue() const = 0;
    virtual void SetNormalizedDefaultValue(double normalizedDefault) = 0;
    virtual double GetNormalizedDefaultValue() const = 0;
    virtual void SetToDefaultValue() = 0;
    /* GetNormalizedValueFromStep and GetStepValueFromNormalizedValue map between a step index and
       the normalised value, and GetStepValue reports the index of the current value. */
    virtual void SetNumberOfSteps(uint32_t numSteps) = 0;
    virtual uint32_t GetNumberOfSteps() const = 0;
    virtual uint32_t GetStepValue() const = 0;
    virtual double GetNormalizedValueFromStep(uint32_t step) const = 0;
    virtual uint32_t GetStepValueFromNormalizedValue(double normalizedValue) const = 0;
    virtual void SetStepValue(uint32_t step) = 0;
    /* Every conversion from here on writes through an out parameter and returns a bool, so a
       caller checks the result before using the output. Text conversions come in two forms, with
       and without a character limit. */
    virtual bool GetValueString(int32_t maxNumChars, AAX_CString* valueString) const = 0;
    virtual bool GetValueString(AAX_CString* valueString) const = 0;
    /* The GetNormalizedValueFrom family turns a typed real value into normalised form. These
       methods are const, so they leave the parameter unchanged. The family that converts from
       normalised values, further down, goes the other way. */
    virtual bool GetNormalizedValueFromBool(bool value, double* normalizedValue) const = 0;
    virtual bool GetNormalizedValueFromInt32(int32_t value, double* normalizedValue) const = 0;
    virtual bool GetNormalizedValueFromFloat(float value, double* normalizedValue) const = 0;
    virtual bool GetNormalizedValueFromDouble(double value, double* normalizedValue) const = 0;
    virtual bool GetNormalizedValueFromString(const AAX_CString& valueString,
                                              double* normalizedValue) const = 0;
    virtual bool GetBoolFromNormalizedValue(double normalizedValue, bool* value) const = 0;
    virtual bool GetInt32FromNormalizedValue(double normalizedValue, int32_t* value) const = 0;
    virtual bool GetFloatFromNormalizedValue(double normalizedValue, float* value) const = 0;
    virtual bool GetDoubleFromNormalizedValue(double normalizedValue, double* value) const = 0;
    virtual bool GetStringFromNormalizedValue(double normalizedValue, int32_t maxNumChars,
                                              AAX_CString& valueString) const = 0;
    virtual bool GetStringFromNormalizedValue(double normalizedValue, AAX_CString& valueString) const = 0;
    virtual bool SetValueFromString(const AAX_CString& valueString) = 0;
    /* GetValueAs and SetValueWith work on the current value in typed form. The setters are
       non-const and change that value. */
    virtual bool GetValueAsBool(bool* value) const = 0;
    virtual bool GetValueAsInt32(int32_t* value) const = 0;
    virtual bool GetValueAsFloat(float* value) const = 0;
    virtual bool GetValueAsDouble(double* value) const = 0;
    virtual bool GetValueAsString(AAX_IString* value) const = 0;
    virtual bool SetValueWithBool(bool value) = 0;
    virtual bool SetValueWithInt32(int32_t value) = 0;
    virtual bool SetValueWithFloat(float value) = 0;
    virtual bool SetValueWithDouble(double value) = 0;
    virtual bool SetValueWithString(const AAX_IString& value) = 0;
    virtual void SetType(AAX_EParameterType type) = 0;
    virtual AAX_EParameterType GetType() const = 0;
    virtual void SetOrientation(AAX_EParameterOrientation orientation) = 0;
    virtual AAX_EParameterOrientation GetOrientation() const = 0;
    /* Both delegates are passed by reference to their type-erased base classes. */
    virtual void SetTaperDelegate(AAX_ITaperDelegateBase& taperDelegate, bool preserveValue) = 0;
    virtual void SetDisplayDelegate(AAX_IDisplayDelegateBase& displayDelegate) = 0;
    virtual void UpdateNormalizedValue(double newNormalizedValue) = 0;
};
