/*
 * Forwards page-table calls to a host page table through two raw interface pointers queried at
 * construction. Page and parameter-mapping calls go to the first version, and name-variation calls
 * go to the second. A host offering only the first version therefore still serves every mapping
 * call. Both pointers are released in the destructor, second version first.
 */
#include "AAX_VPageTable.h"

#include "AAX_Errors.h"
#include "AAX_HostInterface.h"

// Each version is queried independently, so this code allows V2 without V1; IsSupported looks at
// the first one only.
AAX_VPageTable::AAX_VPageTable(IACFUnknown* pageTableUnknown)
    : mIPageTable(AAX_QueryHostInterface<AAX_IACFPageTable>(pageTableUnknown, IID_AAX_IACFPageTable)),
      mIPageTableV2(AAX_QueryHostInterface<AAX_IACFPageTable_V2>(pageTableUnknown, IID_AAX_IACFPageTable_V2))
{
}

AAX_VPageTable::~AAX_VPageTable()
{
    AAX_ReleaseHostInterface(mIPageTableV2);
    AAX_ReleaseHostInterface(mIPageTable);
}

AAX_Result AAX_VPageTable::Clear()
{
    // Out-parameters in the getters are handed to the host as they are; this wrapper never writes
    // them itself.
    AAX_HOST_FORWARD(mIPageTable, AAX_ERROR_UNIMPLEMENTED, Clear());
}

AAX_Result AAX_VPageTable::Empty(AAX_CBoolean& empty) const
{
    AAX_HOST_FORWARD(mIPageTable, AAX_ERROR_UNIMPLEMENTED, Empty(empty));
}

AAX_Result AAX_VPageTable::GetNumPages(int32_t& numPages) const
{
    AAX_HOST_FORWARD(mIPageTable, AAX_ERROR_UNIMPLEMENTED, GetNumPages(numPages));
}

AAX_Result AAX_VPageTable::InsertPage(int32_t page)
{
    AAX_HOST_FORWARD(mIPageTable, AAX_ERROR_UNIMPLEMENTED, InsertPage(page));
}

AAX_Result AAX_VPageTable::RemovePage(int32_t page)
{
    AAX_HOST_FORWARD(mIPageTable, AAX_ERROR_UNIMPLEMENTED, RemovePage(page));
}

// Page-scoped calls take a page number and, where given, an index within that page; neither range
// is checked here.
AAX_Result AAX_VPageTable::GetNumMappedParameterIDs(int32_t page, int32_t& numParameterIdentifiers) const
{
    AAX_HOST_FORWARD(mIPageTable, AAX_ERROR_UNIMPLEMENTED,
                     GetNumMappedParameterIDs(page, numParameterIdentifiers));
}

AAX_Result AAX_VPageTable::ClearMappedParameter(int32_t page, int32_t index)
{
    AAX_HOST_FORWARD(mIPageTable, AAX_ERROR_UNIMPLEMENTED, ClearMappedParameter(page, index));
}

AAX_Result AAX_VPageTable::GetMappedParameterID(int32_t page, int32_t index, AAX_IString& parameterID) const
{
    AAX_HOST_FORWARD(mIPageTable, AAX_ERROR_UNIMPLEMENTED, GetMappedParameterID(page, index, parameterID));
}

// The argument order is parameter, then page, then index, unlike the page-first getters above.
AAX_Result AAX_VPageTable::MapParameterID(AAX_CParamID parameterID, int32_t page, int32_t index)
{
    AAX_HOST_FORWARD(mIPageTable, AAX_ERROR_UNIMPLEMENTED, MapParameterID(parameterID, page, index));
}

AAX_Result AAX_VPageTable::GetNumParametersWithNameVariations(int32_t& numParameters) const
{
    AAX_HOST_FORWARD(mIPageTableV2, AAX_ERROR_UNIMPLEMENTED,
                     GetNumParametersWithNameVariations(numParameters));
}

// Name-variation calls are keyed by AAX_CPageTableParamID rather than the AAX_CParamID that
// MapParameterID takes.
AAX_Result AAX_VPageTable::GetNameVariationParameterIDAtIndex(int32_t index, AAX_IString& parameterID) const
{
    AAX_HOST_FORWARD(mIPageTableV2, AAX_ERROR_UNIMPLEMENTED,
                     GetNameVariationParameterIDAtIndex(index, parameterID));
}

AAX_Result AAX_VPageTable::GetNumNameVariationsForParameter(AAX_CPageTableParamID parameterID,
                                                            int32_t& numVariations) const
{
    AAX_HOST_FORWARD(mIPageTableV2, AAX_ERROR_UNIMPLEMENTED,
                     GetNumNameVariationsForParameter(parameterID, numVariations));
}

// Gives a variation and its length from an index, where GetParameterNameVariationOfLength goes the
// other way, from a length to a variation.
AAX_Result AAX_VPageTable::GetParameterNameVariationAtIndex(AAX_CPageTableParamID parameterID, int32_t index,
                                                            AAX_IString& nameVariation, int32_t& length) const
{
    AAX_HOST_FORWARD(mIPageTableV2, AAX_ERROR_UNIMPLEMENTED,
                     GetParameterNameVariationAtIndex(parameterID, index, nameVariation, length));
}

AAX_Result AAX_VPageTable::GetParameterNameVariationOfLength(AAX_CPageTableParamID parameterID,
                                                             int32_t length, AAX_IString& nameVariation) const
{
    AAX_HOST_FORWARD(mIPageTableV2, AAX_ERROR_UNIMPLEMENTED,
                     GetParameterNameVariationOfLength(parameterID, length, nameVariation));
}

AAX_Result AAX_VPageTable::ClearParameterNameVariations()
{
    AAX_HOST_FORWARD(mIPageTableV2, AAX_ERROR_UNIMPLEMENTED, ClearParameterNameVariations());
}

AAX_Result AAX_VPageTable::ClearNameVariationsForParameter(AAX_CPageTableParamID parameterID)
{
    AAX_HOST_FORWARD(mIPageTableV2, AAX_ERROR_UNIMPLEMENTED, ClearNameVariationsForParameter(parameterID));
}

// The length is passed on unchanged; nothing here compares it with the string's own size.
AAX_Result AAX_VPageTable::SetParameterNameVariation(AAX_CPageTableParamID parameterID,
                                                     const AAX_IString& nameVariation, int32_t length)
{
    AAX_HOST_FORWARD(mIPageTableV2, AAX_ERROR_UNIMPLEMENTED,
                     SetParameterNameVariation(parameterID, nameVariation, length));
}
