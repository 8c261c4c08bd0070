/*
 * Declares the page-table wrapper over a host page table. It holds two raw interface pointers that
 * it releases itself, so copy construction and assignment are deleted to keep each pointer
 * released exactly once.
 */
#pragma once

#include "AAX_IACFPageTable.h"
#include "AAX_IPageTable.h"

/** Forwards to a host page table; AAX_ERROR_UNIMPLEMENTED for any version the table lacks. */
class AAX_VPageTable : public AAX_IPageTable
{
public:
    /* The argument is only queried; the wrapper keeps the interfaces it got from it, not the
       pointer itself. */
    explicit AAX_VPageTable(IACFUnknown* pageTableUnknown);
    ~AAX_VPageTable() override;
    AAX_VPageTable(const AAX_VPageTable&) = delete;
    AAX_VPageTable& operator=(const AAX_VPageTable&) = delete;

    /* Clear through MapParameterID are served by the first host version. */
    AAX_Result Clear() override;
    AAX_Result Empty(AAX_CBoolean& empty) const override;
    AAX_Result GetNumPages(int32_t& numPages) const override;
    AAX_Result InsertPage(int32_t page) override;
    AAX_Result RemovePage(int32_t page) override;
    AAX_Result GetNumMappedParameterIDs(int32_t page, int32_t& numParameterIdentifiers) const override;
    AAX_Result ClearMappedParameter(int32_t page, int32_t index) override;
    AAX_Result GetMappedParameterID(int32_t page, int32_t index, AAX_IString& parameterID) const override;
    AAX_Result MapParameterID(AAX_CParamID parameterID, int32_t page, int32_t index) override;
    /* GetNumParametersWithNameVariations through SetParameterNameVariation need the second
       version, so they can fail while the calls above succeed. */
    AAX_Result GetNumParametersWithNameVariations(int32_t& numParameters) const override;
    AAX_Result GetNameVariationParameterIDAtIndex(int32_t index, AAX_IString& parameterID) const override;
    AAX_Result GetNumNameVariationsForParameter(AAX_CPageTableParamID parameterID,
                                                int32_t& numVariations) const override;
    AAX_Result GetParameterNameVariationAtIndex(AAX_CPageTableParamID parameterID, int32_t index,
                                                AAX_IString& nameVariation, int32_t& length) const override;
    AAX_Result GetParameterNameVariationOfLength(AAX_CPageTableParamID parameterID, int32_t length,
                                                 AAX_IString& nameVariation) const override;
    AAX_Result ClearParameterNameVariations() override;
    AAX_Result ClearNameVariationsForParameter(AAX_CPageTableParamID parameterID) override;
    AAX_Result SetParameterNameVariation(AAX_CPageTableParamID parameterID, const AAX_IString& nameVariation,
                                         int32_t length) override;

    /** True when the host table offers at least its first version. */
    bool IsSupported() const { return mIPageTable != nullptr; }

private:
    /* Null when the host table lacks the first version; set only in the constructor and released
       in the destructor. */
    AAX_IACFPageTable* mIPageTable = nullptr;
    /* The same for the second version, which is released before the first. */
    AAX_IACFPageTable_V2* mIPageTableV2 = nullptr;
};
