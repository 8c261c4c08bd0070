/*
 * Declares the page table the plug-in fills through the HostPageTableV2 slots. The table's
 * contents live in two public fields: pages holds the mapped identifiers by page and slot, and
 * variations holds name variations per parameter identifier. Because both fields are public, they
 * can be seeded before the table is handed to the plug-in and read back afterwards. Each override
 * matches a pure virtual in HostPageTable or HostPageTableV2, so the order of the base
 * declarations fixes the slot each method lands in.
 */
#pragma once

#include "FakeObject.h"
#include "HostRuntimeInterfaces.h"

#include <map>
#include <string>
#include <vector>

namespace quorin::aaxhost
{
// A host page table: pages of mapped parameter identifiers and name variations per parameter.
class FakePageTable : public HostPageTableV2, public FakeObject
{
public:
    explicit FakePageTable(FakeHost& host);

    QUORIN_FAKE_UNKNOWN

    AAX_Result Clear() override;
    // Results come back through references rather than pointers, matching slots 4 and 5 of
    // HostPageTable.
    AAX_Result Empty(AAX_CBoolean& empty) const override;
    AAX_Result GetNumPages(int32_t& count) const override;
    AAX_Result InsertPage(int32_t page) override;
    AAX_Result RemovePage(int32_t page) override;
    AAX_Result GetNumMappedParameterIDs(int32_t page, int32_t& count) const override;
    AAX_Result ClearMappedParameter(int32_t page, int32_t index) override;
    // The identifier is written into a HostString the caller supplies, so the text ends up in the
    // caller's own string object.
    AAX_Result GetMappedParameterID(int32_t page, int32_t index, HostString& id) const override;
    AAX_Result MapParameterID(AAX_CParamID id, int32_t page, int32_t index) override;
    AAX_Result GetNumParametersWithNameVariations(int32_t& count) const override;
    AAX_Result GetNameVariationParameterIDAtIndex(int32_t index, HostString& id) const override;
    AAX_Result GetNumNameVariationsForParameter(const char* id, int32_t& count) const override;
    // Fills both the variation's text and its length through references.
    AAX_Result GetParameterNameVariationAtIndex(const char* id, int32_t index, HostString& name,
                                                int32_t& length) const override;
    AAX_Result GetParameterNameVariationOfLength(const char* id, int32_t length,
                                                 HostString& name) const override;
    AAX_Result ClearParameterNameVariations() override;
    AAX_Result ClearNameVariationsForParameter(const char* id) override;
    AAX_Result SetParameterNameVariation(const char* id, const HostString& name, int32_t length) override;

    // Parameter identifiers by page and slot ("" for an empty slot).
    std::vector<std::vector<std::string>> pages;
    // The outer key is a parameter identifier string. Each inner std::map keeps its int32_t keys
    // in ascending order, so iterating it visits variations from the smallest key up.
    std::map<std::string, std::map<int32_t, std::string>> variations;
};
} // namespace quorin::aaxhost
