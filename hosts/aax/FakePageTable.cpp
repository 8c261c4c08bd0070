/*
 * Keeps a page table in memory as a list of pages, each an ordered list of parameter-ID slots. It
 * also keeps, for each parameter, name variations keyed by length. Every page and index is checked
 * against the current sizes before any element is read, and an index out of range yields the
 * invalid-parameter-ID error.
 */
#include "FakePageTable.h"

#include "AAX_UIDs.h"

namespace quorin::aaxhost
{
namespace
{
// Every range failure in this file returns this one error code.
constexpr AAX_Result kOutOfRange = AAX_ERROR_INVALID_PARAMETER_ID;

bool validPage(const std::vector<std::vector<std::string>>& pages, int32_t page)
{
    // Valid pages run from 0 to the page count minus one. A negative page fails before the
    // unsigned cast, which would otherwise turn it into a huge value.
    return page >= 0 && static_cast<std::size_t>(page) < pages.size();
}
} // namespace

FakePageTable::FakePageTable(FakeHost& host) : FakeObject(host)
{
    // All three faces point to the same V2 object, so a query for either page-table version
    // reaches the full interface.
    offer(IID_IACFUnknown, static_cast<HostPageTableV2*>(this));
    offer(IID_AAX_IACFPageTable, static_cast<HostPageTableV2*>(this));
    offer(IID_AAX_IACFPageTable_V2, static_cast<HostPageTableV2*>(this));
}

AAX_Result FakePageTable::Clear()
{
    pages.clear();
    return AAX_SUCCESS;
}

AAX_Result FakePageTable::Empty(AAX_CBoolean& empty) const
{
    empty = pages.empty();
    return AAX_SUCCESS;
}

AAX_Result FakePageTable::GetNumPages(int32_t& count) const
{
    count = static_cast<int32_t>(pages.size());
    return AAX_SUCCESS;
}

AAX_Result FakePageTable::InsertPage(int32_t page)
{
    // Unlike the other page checks, a page equal to the count is accepted and appends. For
    // example, inserting at 2 into a two-page table adds a third page.
    if (page < 0 || static_cast<std::size_t>(page) > pages.size())
        return kOutOfRange;
    pages.insert(pages.begin() + page, std::vector<std::string>());
    return AAX_SUCCESS;
}

AAX_Result FakePageTable::RemovePage(int32_t page)
{
    if (!validPage(pages, page))
        return kOutOfRange;
    pages.erase(pages.begin() + page);
    return AAX_SUCCESS;
}

AAX_Result FakePageTable::GetNumMappedParameterIDs(int32_t page, int32_t& count) const
{
    if (!validPage(pages, page))
        return kOutOfRange;
    count = static_cast<int32_t>(pages[static_cast<std::size_t>(page)].size());
    return AAX_SUCCESS;
}

AAX_Result FakePageTable::ClearMappedParameter(int32_t page, int32_t index)
{
    // Clearing empties the slot's ID but keeps the slot, so the page's count does not shrink.
    if (!validPage(pages, page) || index < 0 ||
        static_cast<std::size_t>(index) >= pages[static_cast<std::size_t>(page)].size())
        return kOutOfRange;
    pages[static_cast<std::size_t>(page)][static_cast<std::size_t>(index)].clear();
    return AAX_SUCCESS;
}

AAX_Result FakePageTable::GetMappedParameterID(int32_t page, int32_t index, HostString& id) const
{
    if (!validPage(pages, page) || index < 0 ||
        static_cast<std::size_t>(index) >= pages[static_cast<std::size_t>(page)].size())
        return kOutOfRange;
    id.Set(pages[static_cast<std::size_t>(page)][static_cast<std::size_t>(index)].c_str());
    return AAX_SUCCESS;
}

AAX_Result FakePageTable::MapParameterID(AAX_CParamID id, int32_t page, int32_t index)
{
    // Only the page must exist. An index past the end grows the page.
    if (!validPage(pages, page) || index < 0)
        return kOutOfRange;
    auto& slots = pages[static_cast<std::size_t>(page)];
    // Gaps are filled with empty IDs. For example, mapping at index 3 on an empty page gives four
    // slots, the first three empty, and a count of 4.
    if (slots.size() <= static_cast<std::size_t>(index))
        slots.resize(static_cast<std::size_t>(index) + 1);
    slots[static_cast<std::size_t>(index)] = id;
    return AAX_SUCCESS;
}

AAX_Result FakePageTable::GetNumParametersWithNameVariations(int32_t& count) const
{
    count = static_cast<int32_t>(variations.size());
    return AAX_SUCCESS;
}

AAX_Result FakePageTable::GetNameVariationParameterIDAtIndex(int32_t index, HostString& id) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= variations.size())
        return kOutOfRange;
    // The index counts parameters in the container's iteration order, stepping from the start on
    // each call.
    id.Set(std::next(variations.begin(), index)->first.c_str());
    return AAX_SUCCESS;
}

AAX_Result FakePageTable::GetNumNameVariationsForParameter(const char* id, int32_t& count) const
{
    const auto found = variations.find(id);
    // An unknown parameter reports zero variations rather than an error.
    count = found != variations.end() ? static_cast<int32_t>(found->second.size()) : 0;
    return AAX_SUCCESS;
}

AAX_Result FakePageTable::GetParameterNameVariationAtIndex(const char* id, int32_t index, HostString& name,
                                                           int32_t& length) const
{
    const auto found = variations.find(id);
    if (found == variations.end() || index < 0 || static_cast<std::size_t>(index) >= found->second.size())
        return kOutOfRange;
    // Each entry's key is a length and its value a name, and the length is returned along with the
    // name.
    const auto entry = std::next(found->second.begin(), index);
    length = entry->first;
    name.Set(entry->second.c_str());
    return AAX_SUCCESS;
}

AAX_Result FakePageTable::GetParameterNameVariationOfLength(const char* id, int32_t length,
                                                            HostString& name) const
{
    const auto found = variations.find(id);
    // Only an exact length matches; no shorter variation is chosen in its place.
    if (found == variations.end() || found->second.count(length) == 0)
        return kOutOfRange;
    name.Set(found->second.at(length).c_str());
    return AAX_SUCCESS;
}

AAX_Result FakePageTable::ClearParameterNameVariations()
{
    variations.clear();
    return AAX_SUCCESS;
}

AAX_Result FakePageTable::ClearNameVariationsForParameter(const char* id)
{
    variations.erase(id);
    return AAX_SUCCESS;
}

AAX_Result FakePageTable::SetParameterNameVariation(const char* id, const HostString& name, int32_t length)
{
    // Creates the parameter's entry if it is missing. A second name for the same length replaces
    // the first.
    variations[id][length] = name.Get();
    return AAX_SUCCESS;
}
} // namespace quorin::aaxhost
