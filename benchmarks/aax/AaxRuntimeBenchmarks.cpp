// The AAX run time on the paths a host drives often: saving and restoring the controls-state
// chunk of a full parameter set, and a packet dispatch pass.

#include "AAX_CEffectParameters.h"
#include "AAX_CLinearTaperDelegate.h"
#include "AAX_CNumberDisplayDelegate.h"
#include "hosts/aax/FakeController.h"
#include "hosts/aax/FakeHost.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
// 52 named parameters plus the bypass make 53 in the parameter manager.
constexpr int kParameters = 52;
// Parameter packets use fields 10 and up (10 to 61 for 52 packets), which keeps them clear of this
// field.
constexpr AAX_CFieldIndex kBypassField = 3;

class BenchmarkEffect : public AAX_CEffectParameters
{
public:
    // packetCount is how many of the parameters get a packet, from 0 to kParameters. The ids are
    // built here because EffectInit and markAllDirty index them.
    explicit BenchmarkEffect(int packetCount) : packets(packetCount)
    {
        for (int i = 0; i < kParameters; ++i)
            ids.push_back("Parameter" + std::to_string(i));
    }

    AAX_Result EffectInit() override
    {
        for (const auto& id : ids)
            mParameterManager.AddParameter(new AAX_CParameter<float>(
                id.c_str(), AAX_CString(id.c_str()), 0.5f, AAX_CLinearTaperDelegate<float, 0>(),
                AAX_CNumberDisplayDelegate<float, 3>(), true));
        mParameterManager.AddParameter(new AAX_CParameter<float>(
            cDefaultMasterBypassID, AAX_CString("Bypass"), 0.0f, AAX_CLinearTaperDelegate<float, 0>(),
            AAX_CNumberDisplayDelegate<float, 3>(), true));
        // The bypass packet is always registered, so even with 0 packets a dispatch pass has one
        // item. That is the +1 in BM_PacketDispatchPass.
        mPacketDispatcher.RegisterPacket(cDefaultMasterBypassID, kBypassField);
        // This requires packets <= kParameters, or ids is indexed past its end.
        for (int i = 0; i < packets; ++i)
            mPacketDispatcher.RegisterPacket(ids[static_cast<std::size_t>(i)].c_str(),
                                             static_cast<AAX_CFieldIndex>(10 + i));
        return AAX_SUCCESS;
    }

    // Marks every registered packet dirty, so each GenerateCoefficients pass has all of them to
    // dispatch.
    void markAllDirty()
    {
        mPacketDispatcher.SetDirty(cDefaultMasterBypassID);
        for (int i = 0; i < packets; ++i)
            mPacketDispatcher.SetDirty(ids[static_cast<std::size_t>(i)].c_str());
    }

    std::vector<std::string> ids;
    int packets;
};

struct Instance
{
    // The effect is owned raw and is deleted in the destructor after Uninitialize.
    explicit Instance(int packets) : effect(new BenchmarkEffect(packets))
    {
        controller.recordPosts = false;
        // Every field the effect registers is declared on the fake controller before Initialize,
        // with the same numbering as EffectInit.
        controller.declareField(kBypassField, 4);
        for (int i = 0; i < packets; ++i)
            controller.declareField(static_cast<AAX_CFieldIndex>(10 + i), 4);
        effect->Initialize(controller.unknown());
    }
    ~Instance()
    {
        effect->Uninitialize();
        delete effect;
    }

    // The host is declared before the controller because the controller reference is made from it
    // during member initialization.
    quorin::aaxhost::FakeHost host;
    quorin::aaxhost::FakeController& controller =
        host.make<quorin::aaxhost::FakeController>(quorin::aaxhost::FakeControllerOptions{3, 2, false});
    BenchmarkEffect* effect;
};

// The record is allocated once, before the timed loop: the chunk header up to fData plus the data
// size from the first GetChunkSize, zero-filled by calloc.
void BM_ControlsStateChunkSaveAndRestore(benchmark::State& state)
{
    Instance instance(0);
    uint32_t size = 0;
    instance.effect->GetChunkSize(kAAX_ControlsStateChunkID, &size);
    std::unique_ptr<unsigned char, decltype(&std::free)> record(
        static_cast<unsigned char*>(std::calloc(1, offsetof(AAX_SPlugInChunk, fData) + size)), &std::free);
    auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(record.get());
    for (auto _ : state)
    {
        // The size query stays in the loop as part of a save. Restoring the same values leaves
        // size unchanged, so the buffer stays large enough.
        instance.effect->GetChunkSize(kAAX_ControlsStateChunkID, &size);
        instance.effect->GetChunk(kAAX_ControlsStateChunkID, chunk);
        instance.effect->SetChunk(kAAX_ControlsStateChunkID, chunk);
        benchmark::DoNotOptimize(chunk->fData[0]);
    }
    // Bytes per run are iterations times one chunk's data size; for example, 1000 iterations of an
    // S-byte chunk count 1000 × S.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
}
BENCHMARK(BM_ControlsStateChunkSaveAndRestore);

void BM_PacketDispatchPass(benchmark::State& state)
{
    // The argument is the number of parameter packets: 0, 8 or all 52.
    Instance instance(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        instance.effect->markAllDirty();
        benchmark::DoNotOptimize(instance.effect->GenerateCoefficients());
    }
    // Each pass dispatches the parameter packets plus the bypass packet; with Arg(8) that counts 9
    // items per iteration.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * (state.range(0) + 1));
}
BENCHMARK(BM_PacketDispatchPass)->Arg(0)->Arg(8)->Arg(kParameters);
} // namespace
