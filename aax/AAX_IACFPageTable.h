/*
 * Pure virtual host interfaces for a page table: pages addressed by number, each holding parameter
 * IDs at indexes. The caller maps, clears and reads the IDs through those pairs. V2 adds shortened
 * name variations per parameter, keyed by AAX_CPageTableParamID and told apart by length. Results
 * come back through reference out-parameters.
 */
#pragma once

#include "AAX.h"
#include "AAX_RuntimeTypes.h"
#include "AAX_UIDs.h"
#include "IACFUnknown.h"

class AAX_IString;

/** A host page table (control-surface layout of parameters), as the host implements it. */
class AAX_IACFPageTable : public IACFUnknown
{
public:
    virtual AAX_Result Clear() = 0;
    /* Answers through the reference argument, not the return value, which holds only the result
       code. */
    virtual AAX_Result Empty(AAX_CBoolean& empty) const = 0;
    virtual AAX_Result GetNumPages(int32_t& numPages) const = 0;
    virtual AAX_Result InsertPage(int32_t page) = 0;
    virtual AAX_Result RemovePage(int32_t page) = 0;
    virtual AAX_Result GetNumMappedParameterIDs(int32_t page, int32_t& numParameterIdentifiers) const = 0;
    virtual AAX_Result ClearMappedParameter(int32_t page, int32_t index) = 0;
    /* Writes the ID into the caller's string object. */
    virtual AAX_Result GetMappedParameterID(int32_t page, int32_t index, AAX_IString& parameterID) const = 0;
    virtual AAX_Result MapParameterID(AAX_CParamID parameterID, int32_t page, int32_t index) = 0;
};

class AAX_IACFPageTable_V2 : public AAX_IACFPageTable
{
public:
    virtual AAX_Result GetNumParametersWithNameVariations(int32_t& numParameters) const = 0;
    virtual AAX_Result GetNameVariationParameterIDAtIndex(int32_t index, AAX_IString& parameterID) const = 0;
    virtual AAX_Result GetNumNameVariationsForParameter(AAX_CPageTableParamID parameterID,
                                                        int32_t& numVariations) const = 0;
    /* Gives both the variation and its length. */
    virtual AAX_Result GetParameterNameVariationAtIndex(AAX_CPageTableParamID parameterID, int32_t index,
                                                        AAX_IString& nameVariation,
                                                        int32_t& length) const = 0;
    /* Looks a variation up by its length instead of by position. */
    virtual AAX_Result GetParameterNameVariationOfLength(AAX_CPageTableParamID parameterID, int32_t length,
                                                         AAX_IString& nameVariation) const = 0;
    virtual AAX_Result ClearParameterNameVariations() = 0;
    virtual AAX_Result ClearNameVariationsForParameter(AAX_CPageTableParamID parameterID) = 0;
    virtual AAX_Result SetParameterNameVariation(AAX_CPageTableParamID parameterID,
                                                 const AAX_IString& nameVariation, int32_t length) = 0;
};
