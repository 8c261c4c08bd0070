// Runs the controls-state chunk fuzz for many iterations (one million by default) and prints what
// the reader made of the chunks. Build with -DSORVEL_SANITIZER=address to have every read past a
// chunk's end reported.
//
//   aax_chunk_fuzz [iterations] [seed]

#include "../ChunkFuzz.h"
#include "AAX_CLinearTaperDelegate.h"
#include "AAX_CNumberDisplayDelegate.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

namespace
{
class FuzzEffect : public AAX_CEffectParameters
{
public:
    AAX_Result EffectInit() override
    {
        for (const char* id : {"Gain", "Mix", "abc"})
            mParameterManager.AddParameter(new AAX_CParameter<float>(id, AAX_CString(id), 0.5f,
                                                                     AAX_CLinearTaperDelegate<float, 0>(),
                                                                     AAX_CNumberDisplayDelegate<float, 3>()));
        return AAX_SUCCESS;
    }
};
} // namespace

int main(int argc, char** argv)
{
    const uint64_t iterations = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
    const uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 20261212;

    auto* effect = new FuzzEffect();
    effect->Initialize(nullptr); // no host: value requests go nowhere, values stay
    quorin::aaxtest::ChunkFuzzer fuzzer(seed, *effect);
    const auto counts = fuzzer.run(iterations);
    effect->Uninitialize();
    delete effect;

    std::printf("chunks: %" PRIu64 "\n", counts.runs);
    std::printf("read whole: %" PRIu64 "\n", counts.accepted);
    std::printf("refused (an entry ran past the end): %" PRIu64 "\n", counts.refused);
    std::printf("not this format (no entries): %" PRIu64 "\n", counts.noHeader);
    std::printf("entries read: %" PRIu64 "\n", counts.entriesRead);
    std::printf("written chunks that did not read back: %" PRIu64 "\n", counts.roundTripFailures);
    return counts.roundTripFailures == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
