/*
 * Keeps one packet per context field and, per parameter identifier, entries that pair a shared
 * packet with an owned handler clone. SetDirty marks the packets a parameter feeds, and Dispatch
 * regenerates each dirty packet through its handler and posts it through the controller.
 * Initialize supplies the controller and the parameters object. Without a controller posting fails
 * and the packet stays dirty. Without the parameters object the default handler fails and the
 * packet is left clean. Every public step runs under the same recursive lock.
 */
#include "AAX_CPacketDispatcher.h"

#include "AAX_Errors.h"
#include "AAX_IController.h"
#include "AAX_IEffectParameters.h"
#include "AAX_IParameter.h"

#include <string_view>

AAX_CPacketDispatcher::~AAX_CPacketDispatcher()
{
    AAX_StLock_Guard guard(mLockGuard);
    mHandlersByParameter.clear();
    mPacketsByField.clear();
}

void AAX_CPacketDispatcher::Initialize(AAX_IController* controller, AAX_IEffectParameters* effectParameters)
{
    AAX_StLock_Guard guard(mLockGuard);
    mController = controller;
    mEffectParameters = effectParameters;
}

AAX_Result AAX_CPacketDispatcher::RegisterPacket(AAX_CParamID parameterID, AAX_CFieldIndex fieldIndex,
                                                 const AAX_IPacketHandler* handler)
{
    if (parameterID == nullptr || handler == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    AAX_StLock_Guard guard(mLockGuard);
    // operator[] creates an empty slot for a new field, so the packet is made once and shared by
    // every later registration for that field; a second registration does not reset its dirty
    // flag, and a new packet starts dirty so the first dispatch posts it.
    auto& packet = mPacketsByField[fieldIndex];
    if (packet == nullptr)
        packet = std::make_unique<AAX_CPacket>(fieldIndex);
    // A multimap keeps duplicates, so registering the same parameter twice gives two entries; each
    // entry owns the handler clone it was given.
    mHandlersByParameter.emplace(parameterID, HandlerEntry(packet.get(), handler->Clone()));
    return AAX_SUCCESS;
}

AAX_Result AAX_CPacketDispatcher::RegisterPacket(AAX_CParamID parameterID, AAX_CFieldIndex fieldIndex)
{
    // The handler lives only for this call, and the overload above stores a clone of it, so
    // nothing refers to this temporary afterwards.
    const AAX_CPacketHandler<AAX_CPacketDispatcher> handler(
        this, &AAX_CPacketDispatcher::GenerateSingleValuePacket);
    return RegisterPacket(parameterID, fieldIndex, &handler);
}

AAX_Result AAX_CPacketDispatcher::SetDirty(AAX_CParamID parameterID)
{
    // A null identifier is ignored and reported as success.
    if (parameterID == nullptr)
        return AAX_SUCCESS;
    AAX_StLock_Guard guard(mLockGuard);
    // The transparent less<> lets a string_view look up the std::string keys without building a
    // string per call.
    const auto range = mHandlersByParameter.equal_range(std::string_view(parameterID));
    for (auto entry = range.first; entry != range.second; ++entry)
        entry->second.first->mDirty = true;
    return AAX_SUCCESS;
}

AAX_Result AAX_CPacketDispatcher::Dispatch()
{
    AAX_StLock_Guard guard(mLockGuard);
    AAX_Result result = AAX_SUCCESS;
    // Passes are numbered from 1 while packets start with mLastPass 0, so a fresh packet never
    // looks already handled.
    const uint64_t pass = ++mPassCount;
    for (auto& [parameterID, entry] : mHandlersByParameter)
    {
        AAX_CPacket& packet = *entry.first;
        // A packet shared by several parameters is generated once per pass, by the first of them.
        if (!packet.mDirty || packet.mLastPass == pass)
            continue;
        packet.mLastPass = pass;
        // Clean before the handler runs: a handler that dispatches again does not meet it, and a
        // change marked while it is generated is posted at the next pass.
        packet.mDirty = false;
        if (entry.second->CallHandler(parameterID.c_str(), packet) != AAX_SUCCESS)
            continue; // nothing to post: a missing parameter does not come back by retrying
        // Posts mDataSize bytes, the size set by the last GetPtr call on this packet.
        const AAX_Result posted =
            mController != nullptr ? mController->PostPacket(packet.mID, packet.GetData(), packet.mDataSize)
                                   : AAX_Result(AAX_ERROR_NULL_OBJECT);
        if (posted != AAX_SUCCESS)
        {
            packet.mDirty = true; // try again at the next pass
            // Only the first failure is returned; later packets are still generated and posted.
            if (result == AAX_SUCCESS)
                result = posted;
        }
    }
    return result;
}

AAX_Result AAX_CPacketDispatcher::GenerateSingleValuePacket(AAX_CParamID parameterID, AAX_CPacket& packet)
{
    if (mEffectParameters == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    AAX_IParameter* parameter = nullptr;
    // On a failed lookup or a null parameter, Dispatch skips the packet, which was already marked
    // clean, so it is not posted again until the next SetDirty.
    if (mEffectParameters->GetParameter(parameterID, &parameter) != AAX_SUCCESS || parameter == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    bool boolValue = false;
    float floatValue = 0;
    int32_t intValue = 0;
    double doubleValue = 0;
    // For AAX_CParameter<T> only the getter of the exact type T succeeds, so this order decides
    // the layout. A bool parameter becomes a 4-byte int32 holding 1 or 0, and a type matching none
    // of the four getters is an error.
    if (parameter->GetValueAsBool(&boolValue))
        *packet.GetPtr<int32_t>() = boolValue ? 1 : 0;
    else if (parameter->GetValueAsFloat(&floatValue))
        *packet.GetPtr<float>() = floatValue;
    else if (parameter->GetValueAsInt32(&intValue))
        *packet.GetPtr<int32_t>() = intValue;
    else if (parameter->GetValueAsDouble(&doubleValue))
        *packet.GetPtr<double>() = doubleValue;
    else
        return AAX_ERROR_NULL_OBJECT;
    return AAX_SUCCESS;
}
