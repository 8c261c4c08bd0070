/*
 * Implements the view container's calls by echoing fields that are set directly and by appending
 * to logs in call order. SetViewSize appends each requested size and returns whatever sizeResult
 * holds. The mouse hand-offs append text entries: a single-parameter event records the identifier
 * and the modifiers, and a multiple-parameter event records only the count, with a "*" suffix, and
 * never the identifiers.
 */
#include "FakeViewContainer.h"

#include "AAX_UIDs.h"

namespace quorin::aaxhost
{
FakeViewContainer::FakeViewContainer(FakeHost& host, int version) : FakeObject(host)
{
    // IACFUnknown is offered for every version, through the same pointer unknown() returns.
    offer(IID_IACFUnknown, unknown());
    // A version of 0 leaves only IACFUnknown offered.
    if (version >= 1)
        offer(IID_AAX_IACFViewContainer, static_cast<HostViewContainerV2*>(this));
    if (version >= 2)
        offer(IID_AAX_IACFViewContainer_V2, static_cast<HostViewContainerV2*>(this));
}

AAX_Result FakeViewContainer::GetModifiers(uint32_t* held)
{
    *held = modifiers;
    return AAX_SUCCESS;
}

AAX_Result FakeViewContainer::SetViewSize(AAX_Point& size)
{
    // The size is logged even when sizeResult is an error, so a forced failure still leaves the
    // request visible.
    sizes.push_back(size);
    return sizeResult;
}

AAX_Result FakeViewContainer::HandleParameterMouseDown(AAX_CParamID id, uint32_t held)
{
    // The id must be non-null. For example, id "gain" with modifiers 3 logs "down gain 3".
    mouse.push_back("down " + std::string(id) + " " + std::to_string(held));
    return AAX_SUCCESS;
}

AAX_Result FakeViewContainer::HandleParameterMouseDrag(AAX_CParamID id, uint32_t held)
{
    mouse.push_back("drag " + std::string(id) + " " + std::to_string(held));
    return AAX_SUCCESS;
}

AAX_Result FakeViewContainer::HandleParameterMouseUp(AAX_CParamID id, uint32_t held)
{
    mouse.push_back("up " + std::string(id) + " " + std::to_string(held));
    return AAX_SUCCESS;
}

AAX_Result FakeViewContainer::HandleMultipleParametersMouseDown(const AAX_CParamID*, uint32_t count,
                                                                uint32_t held)
{
    // The identifier array is ignored. Count 2 with modifiers 0 logs "down* 2 0".
    mouse.push_back("down* " + std::to_string(count) + " " + std::to_string(held));
    return AAX_SUCCESS;
}

AAX_Result FakeViewContainer::HandleMultipleParametersMouseDrag(const AAX_CParamID*, uint32_t count,
                                                                uint32_t held)
{
    mouse.push_back("drag* " + std::to_string(count) + " " + std::to_string(held));
    return AAX_SUCCESS;
}

AAX_Result FakeViewContainer::HandleMultipleParametersMouseUp(const AAX_CParamID*, uint32_t count,
                                                              uint32_t held)
{
    mouse.push_back("up* " + std::to_string(count) + " " + std::to_string(held));
    return AAX_SUCCESS;
}
} // namespace quorin::aaxhost
