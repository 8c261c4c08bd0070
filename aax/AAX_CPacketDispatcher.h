#pragma once

#include "AAX.h"
#include "AAX_CMutex.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class AAX_IController;
class AAX_IEffectParameters;

/** A block of data posted to one field of the algorithm's context. */
struct AAX_CPacket
{
    explicit AAX_CPacket(AAX_CFieldIndex id) : mID(id), mPacketData(8, 0) {}

    /** The payload as a T: the packet's size becomes sizeof (T); the storage never shrinks below
        the 8 bytes it starts with, so payloads of up to 8 bytes need no allocation. */
    template <typename T> T* GetPtr()
    {
        mDataSize = sizeof(T);
        mPacketData.resize(sizeof(T));
        return reinterpret_cast<T*>(mPacketData.data());
    }

    const void* GetData() const { return mPacketData.data(); }

    AAX_CFieldIndex mID;
    bool mDirty = true;
    uint32_t mDataSize = 0;
    std::vector<unsigned char> mPacketData;
    uint64_t mLastPass = 0; // the dispatch pass that last handled this packet
};

/** Fills a packet from a parameter's value. */
class AAX_IPacketHandler
{
public:
    virtual ~AAX_IPacketHandler() = default;
    virtual AAX_IPacketHandler* Clone() const = 0;
    virtual AAX_Result CallHandler(AAX_CParamID parameterID, AAX_CPacket& packet) const = 0;
};

/** A packet handler that calls a member function of a worker object. */
template <typename Worker> class AAX_CPacketHandler : public AAX_IPacketHandler
{
public:
    typedef AAX_Result (Worker::*ProcPtr)(AAX_CPacket& packet);
    typedef AAX_Result (Worker::*ProcWithIDPtr)(AAX_CParamID parameterID, AAX_CPacket& packet);

    AAX_CPacketHandler(Worker* worker, ProcPtr proc) : mWorker(worker), mProc(proc) {}
    AAX_CPacketHandler(Worker* worker, ProcWithIDPtr procWithID) : mWorker(worker), mProcWithID(procWithID) {}

    AAX_CPacketHandler* Clone() const override { return new AAX_CPacketHandler(*this); }

    AAX_Result CallHandler(AAX_CParamID parameterID, AAX_CPacket& packet) const override
    {
        if (mProcWithID != nullptr)
            return (mWorker->*mProcWithID)(parameterID, packet);
        if (mProc != nullptr)
            return (mWorker->*mProc)(packet);
        return AAX_ERROR_NULL_OBJECT;
    }

private:
    Worker* mWorker;
    ProcPtr mProc = nullptr;
    ProcWithIDPtr mProcWithID = nullptr;
};

/** Turns parameter changes into packets for the algorithm. A change marks the packets of its
    parameter dirty; Dispatch regenerates every dirty packet and posts it through the controller.
    Registration, marking and dispatch may come from different threads: one re-entrant lock
    serialises them, so a handler may call back into the dispatcher. */
class AAX_CPacketDispatcher
{
public:
    AAX_CPacketDispatcher() = default;
    ~AAX_CPacketDispatcher();
    AAX_CPacketDispatcher(const AAX_CPacketDispatcher&) = delete;
    AAX_CPacketDispatcher& operator=(const AAX_CPacketDispatcher&) = delete;

    void Initialize(AAX_IController* controller, AAX_IEffectParameters* effectParameters);

    /** Feeds the packet of a field from a parameter; several parameters may share one field. The
        handler is cloned. Without a handler the parameter's value is posted as it is. */
    AAX_Result RegisterPacket(AAX_CParamID parameterID, AAX_CFieldIndex fieldIndex,
                              const AAX_IPacketHandler* handler);
    AAX_Result RegisterPacket(AAX_CParamID parameterID, AAX_CFieldIndex fieldIndex);

    /** Marks every packet the parameter feeds. */
    AAX_Result SetDirty(AAX_CParamID parameterID);

    /** Generates and posts the dirty packets, each once. A packet whose posting failed stays dirty
        and is posted again at the next dispatch; the result is the first posting failure. */
    AAX_Result Dispatch();

    /** The default handler: the parameter's value as a 32-bit integer (booleans as 0 or 1), a
        float, a 32-bit integer or a double, whichever the parameter gives first. */
    AAX_Result GenerateSingleValuePacket(AAX_CParamID parameterID, AAX_CPacket& packet);

private:
    using HandlerEntry = std::pair<AAX_CPacket*, std::unique_ptr<AAX_IPacketHandler>>;

    std::map<AAX_CFieldIndex, std::unique_ptr<AAX_CPacket>> mPacketsByField;
    std::multimap<std::string, HandlerEntry, std::less<>> mHandlersByParameter;
    AAX_IController* mController = nullptr;
    AAX_IEffectParameters* mEffectParameters = nullptr;
    uint64_t mPassCount = 0;
    AAX_CMutex mLockGuard;
};
