/*
 * Shows that a heap-allocation counter sees every kind of allocation made on its own thread and
 * none made on another. It then uses the counter to show that a chain of the framework's DSP
 * objects runs 400 blocks with changing settings without allocating once it is prepared. Blocks
 * prepares every object in its constructor and drives them in processBlock. The test opens its
 * counter only after Blocks and the input exist, so only the block calls and the later oversized
 * calls and resets are counted.
 */
#include "framework/dsp/ClearIfSilent.h"
#include "framework/dsp/CrossfadingDelayLine.h"
#include "framework/dsp/FS1Filter.h"
#include "framework/dsp/FrequencyShifter.h"
#include "framework/dsp/LinearSmoother.h"
#include "framework/dsp/OverdriveStage.h"
#include "framework/dsp/PeakLimiter.h"
#include "framework/dsp/ReverseBufferPair.h"
#include "framework/dsp/SimpleCompRms.h"
#include "framework/dsp/SorvelHPLPFiltersSerie12dB.h"
#include "framework/dsp/SorvelHiPassFilter.h"
#include "framework/dsp/SorvelLowPassFilter.h"
#include "framework/dsp/SwitchableFilter.h"
#include "framework/dsp/TapTempo.h"
#include "framework/dsp/WavetableLfo.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <thread>

using namespace quorin;

namespace
{
// Allocations stored here escape, so the compiler cannot leave them out.
void* volatile sink = nullptr;

// Storing through the volatile pointer is a side effect the optimiser must keep, so the allocation
// that made p has to happen; keep only records the pointer, and each caller frees it.
template <typename T> void keep(T* p)
{
    sink = p;
}
} // namespace

TEST(AllocationCounter, seesEveryKindOfHeapAllocationOnItsOwnThreadOnly)
{
    // Aligned to 64 bytes, more than the default, so new Aligned() takes the aligned form of
    // operator new rather than the plain one.
    struct alignas(64) Aligned
    {
        float x[16];
    };
    const std::pair<const char*, std::function<void()>> kinds[] = {
        {"new",
         []
         {
             keep(new int(1));
             delete (int*)sink;
         }},
        {"new[]",
         []
         {
             keep(new char[100]);
             delete[](char*) sink;
         }},
        {"aligned new",
         []
         {
             keep(new Aligned());
             delete (Aligned*)sink;
         }},
        {"malloc",
         []
         {
             keep(std::malloc(10));
             std::free(sink);
         }},
        {"calloc",
         []
         {
             keep(std::calloc(4, 10));
             std::free(sink);
         }},
        {"realloc",
         []
         {
             // realloc of a null pointer allocates as malloc does, so this counts as an allocation
             // too.
             keep(std::realloc(nullptr, 10));
             std::free(sink);
         }},
        {"aligned_alloc",
         []
         {
             // The size passed to aligned_alloc is a multiple of the alignment: 128 is twice 64.
             keep(std::aligned_alloc(64, 128));
             std::free(sink);
         }},
        {"posix_memalign",
         []
         {
             void* p = nullptr;
             ASSERT_EQ(posix_memalign(&p, 64, 100), 0);
             keep(p);
             std::free(p);
         }},
        {"juce::HeapBlock",
         []
         {
             juce::HeapBlock<float> block(100);
             keep(block.get());
         }},
        {"juce::AudioBuffer",
         []
         {
             juce::AudioBuffer<float> buffer(2, 100);
             keep(buffer.getWritePointer(0));
         }},
    };
    for (const auto& [name, allocate] : kinds)
    {
        SCOPED_TRACE(name);
        // A fresh counter for each kind, so each kind has to produce at least one counted
        // allocation by itself.
        test::AllocationCounter counter;
        allocate();
        EXPECT_GE(counter.count(), 1u);
    }

    // Another thread's allocations are its own; starting a thread costs this one only a few.
    test::AllocationCounter counter;
    // The thread makes 1000 allocations; if the counter saw them, the count would be at least
    // 1000.
    std::thread(
        []
        {
            for (int i = 0; i < 1000; ++i)
            {
                keep(std::malloc(16));
                std::free(sink);
            }
        })
        .join();
    // The bound of 10 leaves room for what creating and joining the thread allocates on this
    // thread.
    EXPECT_LT(counter.count(), 10u);
}

namespace
{
struct Blocks : TapTempo::Listener
{
    static constexpr double rate = 48000.0;
    static constexpr int maxBlock = 512;

    CrossfadingDelayLine modulationLine, mainLine;
    SwitchableFilter filter;
    // These point into filters owned by filter. They are set in the constructor and stay valid as
    // long as filter lives.
    SorvelLowPassFilter* lowPass = nullptr;
    FS1Filter* bandPass = nullptr;
    SorvelHiPassFilter* highPass = nullptr;
    SorvelHPLPFiltersSerie12dB* serie = nullptr;
    WavetableLfo modLfo{0.0f, 0.0f, 1.0f}, filterLfo{0.0f, -0.5f, 0.5f};
    FrequencyShifter shifter;
    ReverseBufferPair reverse;
    GainRamp ramp;
    LinearSmoother smoother{128, 0.001f, 0.0f};
    PeakLimiter loopLimiter{1.0f}, outputLimiter{4.0f};
    OverdriveStage drive;
    SimpleCompRms ducking;
    TapTempo tapTempo;
    // processBlock never writes past maxBlock samples: count is either 512 or 100 + block, and
    // block stays below 400, so count is at most 499.
    juce::AudioBuffer<float> buffer{2, maxBlock}, key{2, maxBlock};
    // The tap-tempo listener writes this; the test checks that it is above zero to show the taps
    // reached it.
    double lastInterval = 0.0;

    Blocks()
    {
        // All allocation happens here, before any counter exists. Four filters are added, and
        // processBlock cycles the filter type through four values.
        lowPass = &filter.addFilter(std::make_unique<SorvelLowPassFilter>());
        bandPass = &filter.addFilter(std::make_unique<FS1Filter>());
        highPass = &filter.addFilter(std::make_unique<SorvelHiPassFilter>());
        serie = &filter.addFilter(std::make_unique<SorvelHPLPFiltersSerie12dB>());
        // 48000 × 0.05 + 1 gives 2401 samples for the modulation line; the main line gets 16 ×
        // 48001 = 768016.
        modulationLine.setSize(2, juce::roundToInt(rate * 0.05 + 1));
        mainLine.setSize(2, 16 * juce::roundToInt(rate + 1));
        filter.prepare(rate, maxBlock);
        for (auto* lfo : {&modLfo, &filterLfo})
            lfo->setSampleRate((float)rate);
        filterLfo.setGlideToZeroAtRateZero(true);
        shifter.prepare(rate, maxBlock);
        reverse.prepare(8 * (int)rate);
        drive.prepare(maxBlock);
        ducking.prepare(rate, maxBlock);
        tapTempo.addListener(this);
    }

    void tapTempoChanged(TapTempo*, double interval) override { lastInterval = interval; }

    // One block the way the delay runs them, with settings that move from block to block.
    void processBlock(int block, const std::vector<float>& input)
    {
        // For example, block 3 gets 512 samples, block 4 gets 104 and block 398 gets 498.
        const int count = block % 3 == 0 ? maxBlock : 100 + block;
        // A rate of zero on some blocks runs the LFOs through their zero-rate path, including the
        // filter LFO's glide to zero.
        modLfo.setRate(block % 5 == 0 ? 0.0f : 2.0f);
        filterLfo.setRate(block % 7 == 0 ? 0.0f : 1.5f);
        mainLine.setDelay(1000.0f + (float)(block % 4) * 300.0f, 0);
        mainLine.setDelay(800.0f + (float)(block % 3) * 200.0f, 1);
        filter.setFilterType((FilterType)(block % 4));
        filter.setActive(block % 6 != 5);
        shifter.setShiftFrequency(block % 2 ? 35.0f : 0.0f);
        // The reverse size grows by 37 per block, up to 400 + 37 × 399 = 15163, well inside the
        // 384000 samples it was prepared for.
        reverse.setSize(400 + 37 * block);
        smoother.setTarget((float)(block % 3) * 0.3f);
        drive.setDrive((float)(block % 4) * 0.25f);
        ducking.setAttack(5.0 + block);
        ducking.setRelease(50.0 + block);
        ducking.setThreshold(-20.0);
        ducking.setRatio(4.0);

        for (int i = 0; i < count; ++i)
        {
            // The index wraps over the 65536 input samples; by block 399 it starts at 204288.
            const float x = input[(std::size_t)(block * maxBlock + i) % input.size()];
            // Each sample reads both channels of the main line before writing them, so the
            // feedback uses the previous contents.
            const float delayed = mainLine.read(0, 0.0f) + mainLine.read(1, 0.0f);
            float loop = loopLimiter.processSample(x + 0.5f * delayed);
            loop = shifter.processSample(loop);
            const float l = filterLfo.tick(500.0f);
            lowPass->setCutoff(1000.0f + l);
            lowPass->setResonance(smoother.getNextValue());
            bandPass->setCentreFrequency(1000.0f + l);
            bandPass->setBandwidth(300.0f + l);
            highPass->setCutoff(500.0f + l);
            serie->setLowPassCutoff(3000.0f + l);
            loop = filter.processSample(loop);
            modulationLine.write(0, loop);
            modulationLine.write(1, loop);
            const float m = modLfo.tick(20.0f);
            loop = modulationLine.read(0, m) + modulationLine.read(1, m + 0.5f);
            mainLine.write(0, loop);
            mainLine.write(1, -loop);
            buffer.setSample(0, i, reverse.processSample(loop));
            buffer.setSample(1, i, ramp.mixSample(x, loop, 0.5f));
            key.setSample(0, i, x);
            key.setSample(1, i, -x);
        }
        // The block-level calls after the loop work on the same count samples the loop just
        // filled.
        clearIfSilent(buffer, count);
        ramp.applyToBuffer(buffer, count, block % 2 ? 0.5f : 1.0f);
        drive.process(buffer, count);
        filter.processBlock(buffer.getWritePointer(0), count);
        ducking.process(buffer, count, key, 2);
        outputLimiter.process(buffer.getWritePointer(1), count);
        if (block % 10 == 0)
            tapTempo.tap();
    }
};
} // namespace

TEST(DspAllocation, noBlockAllocatesAfterPreparation)
{
    Blocks blocks;
    std::mt19937 random(11);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    std::vector<float> input(1 << 16);
    for (auto& x : input)
        x = noise(random);

    // 3000 samples is far more than the 512 everything was prepared for; a single impulse is
    // placed at sample 5.
    juce::AudioBuffer<float> large(2, 3000);
    large.clear();
    large.setSample(0, 5, 1.0f);

    test::AllocationCounter counter;
    for (int block = 0; block < 400; ++block)
        blocks.processBlock(block, input);
    // Larger blocks than prepared run in pieces rather than growing anything.
    blocks.drive.process(large, 3000);
    blocks.filter.processBlock(large.getWritePointer(0), 3000);
    blocks.ducking.process(large, 3000, large, 2);
    // This is far beyond the 384000 samples reverse was prepared for, yet the count must stay at
    // zero.
    blocks.reverse.setSize(10'000'000);
    blocks.reverse.processSample(0.5f);
    blocks.modulationLine.clear();
    blocks.reverse.resetAll();
    blocks.shifter.reset();
    blocks.filter.reset();
    EXPECT_EQ(counter.count(), 0u);
    EXPECT_GT(blocks.lastInterval, 0.0);
}
