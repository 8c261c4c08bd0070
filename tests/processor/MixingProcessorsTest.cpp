/*
 * Tests DryWetProcessor and OutMixProcessor. Each takes a copy of the dry input through
 * pushDrySamples and then mixes it into the wet buffer in place through mixWetSamples. Rig owns
 * the parameters both blocks read, prepares them for stereo and runs blocks whose dry signal is 1
 * only on the left and whose wet signal is 1 only on the right. Each output channel therefore
 * shows one path's gain. The tests check the gain laws, gliding after a change, linked dry and wet
 * gains, cleared and mono buffers, and that processing never allocates.
 */
#include "framework/core/ParamBool.h"
#include "framework/core/ParamFloat.h"
#include "framework/processor/DryWetProcessor.h"
#include "framework/processor/OutMixProcessor.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace quorin;

namespace
{
constexpr int maxBlock = 512;

/** Both mixing blocks on their own parameters, prepared for stereo blocks of up to 512 samples. */
struct Rig
{
    // Default 0 dB in a range from -60 to 12 dB; the bottom matches the -60 floor the dry/wet
    // block is given, and the link test relies on that end to stop the follower.
    ParamFloat dryGain{"dryGain", "Dry", nullptr, 0.0, -60.0, 12.0, 0.01, "dB"};
    ParamFloat wetGain{"wetGain", "Wet", nullptr, 0.0, -60.0, 12.0, 0.01, "dB"};
    ParamBool dryOn{"dryOn", "Dry on", nullptr, 1.0, {}};
    ParamBool wetOn{"wetOn", "Wet on", nullptr, 1.0, {}};
    ParamBool link{"link", "Link", nullptr, 0.0, {}};
    ParamFloat outputGain{"outputGain", "Output", nullptr, 0.0, -100.0, 12.0, 0.01, "dB"};
    // At its default of 100 % the out mix passes only the wet path, as the "mix 100 %" case
    // expects.
    ParamFloat mix{"mix", "Mix", nullptr, 100.0, 0.0, 100.0, 0.01, "%"};
    // At -60 dB, the floor given here, a gain becomes silence; the three switch pointers let the
    // dry and wet paths be turned off and their gains linked.
    DryWetProcessor dryWet{dryGain, wetGain, -60.0, &dryOn, &wetOn, &link};
    // The output gain's floor is -100 dB, the bottom of outputGain's range, so that end silences
    // both paths.
    OutMixProcessor outMix{outputGain, mix, -100.0};
    juce::AudioBuffer<float> dry{2, maxBlock}, wet{2, maxBlock};

    void prepare()
    {
        dryWet.prepare(2, maxBlock);
        outMix.prepare(2, maxBlock);
    }

    /** Dry 1 on the left only and wet 1 on the right only: the left output shows the dry gain, the
        right output the wet gain. */
    template <typename Processor> const juce::AudioBuffer<float>& run(Processor& processor, int count)
    {
        // The inputs are refilled on every run because the previous run mixed into wet in place.
        for (int i = 0; i < count; ++i)
        {
            dry.setSample(0, i, 1.0f);
            dry.setSample(1, i, 0.0f);
            wet.setSample(0, i, 0.0f);
            wet.setSample(1, i, 1.0f);
        }
        // The dry block goes in first; the following mix uses the samples just pushed.
        processor.pushDrySamples(dry, count);
        processor.mixWetSamples(wet, count);
        return wet;
    }
};

float dB(double decibels)
{
    // Turns decibels into an amplitude ratio: -6 dB gives about 0.501 and +6 dB about 1.995.
    return (float)std::pow(10.0, decibels / 20.0);
}
} // namespace

TEST(MixingProcessors, gainsFollowTheirLaws)
{
    struct Case
    {
        const char* name;
        std::function<void(Rig&)> set;
        bool outMix;
        float left, right; // expected dry-path and wet-path gains
    };
    const float half = std::sqrt(0.5f);
    // The out mix is equal power: wet gain is the square root of the mix fraction and dry gain the
    // square root of the rest. At 25 % wet is sqrt(0.25) = 0.5 and dry is sqrt(0.75) ≈ 0.866; at
    // 50 % both are about 0.707.
    const Case cases[] = {
        {"dry/wet at 0 dB", [](Rig&) {}, false, 1.0f, 1.0f},
        {"dry -6, wet +6",
         [](Rig& r)
         {
             r.dryGain.setValue(-6.0, 0);
             r.wetGain.setValue(6.0, 0);
         },
         false, dB(-6.0), dB(6.0)},
        {"wet at the floor is silence, just above it is not",
         [](Rig& r)
         {
             r.wetGain.setValue(-60.0, 0);
             r.dryGain.setValue(-59.99, 0);
         },
         false, dB(-59.99), 0.0f},
        {"dry switched off", [](Rig& r) { r.dryOn.setValue(0.0, 0); }, false, 0.0f, 1.0f},
        {"wet switched off", [](Rig& r) { r.wetOn.setValue(0.0, 0); }, false, 1.0f, 0.0f},
        {"mix 100 %", [](Rig&) {}, true, 0.0f, 1.0f},
        {"mix 0 %", [](Rig& r) { r.mix.setValue(0.0, 0); }, true, 1.0f, 0.0f},
        {"mix 50 % is equal power", [](Rig& r) { r.mix.setValue(50.0, 0); }, true, half, half},
        {"mix 25 %", [](Rig& r) { r.mix.setValue(25.0, 0); }, true, std::sqrt(0.75f), 0.5f},
        {"output -12 dB at mix 50 %",
         [](Rig& r)
         {
             r.mix.setValue(50.0, 0);
             r.outputGain.setValue(-12.0, 0);
         },
         true, half * dB(-12.0), half * dB(-12.0)},
        {"output at the floor", [](Rig& r) { r.outputGain.setValue(-100.0, 0); }, true, 0.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rig rig;
        c.set(rig);
        rig.prepare(); // the gains start at their targets
        const auto& out = c.outMix ? rig.run(rig.outMix, 300) : rig.run(rig.dryWet, 300);
        // The first, middle and last samples of a 300-sample run match, so there is no ramp and
        // the gain holds steady.
        for (int i : {0, 150, 299})
        {
            EXPECT_NEAR(out.getSample(0, i), c.left, 1.0e-6f) << i;
            EXPECT_NEAR(out.getSample(1, i), c.right, 1.0e-6f) << i;
        }
    }
}

TEST(MixingProcessors, changesGlideAcrossBlocksNoFasterThanTheRamp)
{
    struct Case
    {
        const char* name;
        std::function<void(Rig&)> change;
        bool outMix;
        int channel;
        float from, to;
    };
    const Case cases[] = {
        {"wet to the floor", [](Rig& r) { r.wetGain.setValue(-60.0, 0); }, false, 1, 1.0f, 0.0f},
        {"dry to -12 dB", [](Rig& r) { r.dryGain.setValue(-12.0, 0); }, false, 0, 1.0f, dB(-12.0)},
        {"wet switched off", [](Rig& r) { r.wetOn.setValue(0.0, 0); }, false, 1, 1.0f, 0.0f},
        {"mix to 0 % (wet)", [](Rig& r) { r.mix.setValue(0.0, 0); }, true, 1, 1.0f, 0.0f},
        {"mix to 0 % (dry)", [](Rig& r) { r.mix.setValue(0.0, 0); }, true, 0, 0.0f, 1.0f},
        {"output to +6 dB", [](Rig& r) { r.outputGain.setValue(6.0, 0); }, true, 1, 1.0f, dB(6.0)},
    };
    for (const auto& c : cases)
        for (int blockSize : {64, 100, 256, 512})
        {
            SCOPED_TRACE(std::string(c.name) + ", blocks of " + std::to_string(blockSize));
            Rig rig;
            // Here prepare comes before the change, so the gains start at the old value and must
            // glide to the new one.
            rig.prepare();
            c.change(rig);
            // No sample may differ from the one before by more than 1/256 of the whole change plus
            // a tolerance. Dry to -12 dB spans 1 - 0.251 = 0.749, so each step may be at most
            // about 0.00293.
            const float largestStep = std::abs(c.to - c.from) / 256.0f + 1.0e-6f;
            float previous = c.from;
            // The run lasts 3000 / blockSize + 30 blocks: 76 blocks of 64 samples (4864 samples)
            // or 35 blocks of 512 (17920), long enough to arrive.
            for (int block = 0; block < 3000 / blockSize + 30; ++block)
            {
                const auto& out = c.outMix ? rig.run(rig.outMix, blockSize) : rig.run(rig.dryWet, blockSize);
                for (int i = 0; i < blockSize; ++i)
                {
                    const float x = out.getSample(c.channel, i);
                    // ASSERT ends the case at the first step that is too large instead of
                    // reporting every later sample.
                    ASSERT_LE(std::abs(x - previous), largestStep) << "block " << block << ", sample " << i;
                    previous = x;
                }
            }
            // After all blocks the glide must have settled on the target.
            EXPECT_NEAR(previous, c.to, 1.0e-4f);
        }
}

TEST(MixingProcessors, linkedGainsKeepTheirOffset)
{
    Rig rig;
    juce::UndoManager undo;
    struct Step
    {
        const char* name;
        std::function<void()> act;
        double dry, wet;
    };
    // Linking keeps the dry-minus-wet offset taken when the link is switched on. The offset is -6
    // - -12 = 6 dB, so dry at -3 moves wet to -9, and wet at -20 from the host moves dry to -14. A
    // change marked as a link propagation moves only its own parameter. Relinking takes the new
    // offset of 16 dB, so dry at -4 puts wet at -20. Dry at -50 would put wet at -66, which stops
    // at -60.
    const Step steps[] = {
        {"set apart", [&] { rig.dryGain.setValue(-6.0, 0), rig.wetGain.setValue(-12.0, 0); }, -6.0, -12.0},
        {"link on", [&] { rig.link.setValue(1.0, ChangeSource::widget); }, -6.0, -12.0},
        {"dry from a widget",
         [&]
         {
             undo.beginNewTransaction();
             // With the undo manager passed, the dry change is recorded and undo later restores
             // it, with wet following.
             rig.dryGain.setValue(-3.0, ChangeSource::widget, &undo);
             EXPECT_EQ(undo.getNumActionsInCurrentTransaction(), 1); // the follower is not recorded
         },
         -3.0, -9.0},
        {"undo restores dry, the link follows", [&] { undo.undo(); }, -6.0, -12.0},
        {"wet from the host", [&] { rig.wetGain.setValue(-20.0, ChangeSource::host); }, -14.0, -20.0},
        {"a link propagation does not bounce", [&] { rig.wetGain.setValue(-30.0, ChangeSource::link); },
         -14.0, -30.0},
        {"relinking takes the new offset", [&] { rig.link.setValue(0.0, 0), rig.link.setValue(1.0, 0); },
         -14.0, -30.0},
        {"dry again", [&] { rig.dryGain.setValue(-4.0, ChangeSource::load); }, -4.0, -20.0},
        {"the follower stops at its range end", [&] { rig.dryGain.setValue(-50.0, 0); }, -50.0, -60.0},
        {"link off", [&] { rig.link.setValue(0.0, 0); }, -50.0, -60.0},
        {"unlinked dry moves alone", [&] { rig.dryGain.setValue(0.0, 0); }, 0.0, -60.0},
    };
    // The steps share one rig and undo manager, so each expectation depends on the steps before
    // it.
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_NEAR(rig.dryGain.getValue(), step.dry, 1.0e-9);
        EXPECT_NEAR(rig.wetGain.getValue(), step.wet, 1.0e-9);
        // The processor's gain targets follow the parameters at once, converted with the -60 dB
        // floor, so wet at -60 gives a target of 0.
        EXPECT_FLOAT_EQ(rig.dryWet.getDryTarget(), juce::Decibels::decibelsToGain((float)step.dry, -60.0f));
        EXPECT_FLOAT_EQ(rig.dryWet.getWetTarget(), juce::Decibels::decibelsToGain((float)step.wet, -60.0f));
    }
}

TEST(MixingProcessors, clearBuffersAndMissingInputChannels)
{
    Rig rig;
    rig.mix.setValue(50.0, 0);
    rig.prepare();
    const float half = std::sqrt(0.5f);
    for (bool outMix : {false, true})
    {
        SCOPED_TRACE(outMix ? "out mix" : "dry/wet");
        auto push = [&](const juce::AudioBuffer<float>& b, int n)
        { outMix ? rig.outMix.pushDrySamples(b, n) : rig.dryWet.pushDrySamples(b, n); };
        auto mix = [&](juce::AudioBuffer<float>& b, int n)
        { outMix ? rig.outMix.mixWetSamples(b, n) : rig.dryWet.mixWetSamples(b, n); };
        // The dry/wet block passes dry at 0 dB, a gain of 1; the out mix at 50 % passes sqrt(0.5).
        const float dryGain = outMix ? half : 1.0f;

        // A wet block marked clear still carries the dry signal.
        juce::AudioBuffer<float> input(2, 64), wet(2, 64);
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill(input.getWritePointer(ch), 0.5f, 64);
        // clear() marks the JUCE buffer as cleared; mixing dry into it must write real samples and
        // drop that mark.
        wet.clear();
        push(input, 64);
        mix(wet, 64);
        EXPECT_FALSE(wet.hasBeenCleared());
        EXPECT_FLOAT_EQ(wet.getSample(1, 63), 0.5f * dryGain);

        // A mono input leaves the second channel without dry signal, not with the last block's.
        juce::AudioBuffer<float> mono(1, 64);
        juce::FloatVectorOperations::fill(mono.getWritePointer(0), 0.25f, 64);
        // The second channel holds 0.5 times the dry gain from the previous block, and the mono
        // input must not let that value carry over.
        wet.clear();
        push(mono, 64);
        mix(wet, 64);
        EXPECT_FLOAT_EQ(wet.getSample(0, 10), 0.25f * dryGain);
        EXPECT_EQ(wet.getSample(1, 10), 0.0f);
    }
}

TEST(MixingProcessors, noAllocationWhileProcessingAfterPrepare)
{
    Rig rig;
    // With the link on, the dry gain changes in the loop also move the wet gain.
    rig.link.setValue(1.0, 0);
    rig.prepare();

    // The counter is made after prepare, so only the loop below falls under the count.
    test::AllocationCounter counter;
    for (int block = 0; block < 200; ++block)
    {
        // Host automation on the audio thread, link propagation included.
        rig.dryGain.setValue(-(double)(block % 13), ChangeSource::host);
        rig.wetOn.setValue(block % 7 == 0 ? 0.0 : 1.0, ChangeSource::host);
        rig.mix.setValue((double)(block % 101), ChangeSource::host);
        rig.outputGain.setValue(-(double)(block % 5), ChangeSource::host);
        // Block sizes run from 32 to 511 samples, never past maxBlock; block 1 uses 32 + 37 = 69
        // and block 13 uses 32 + 481 % 480 = 33.
        const int count = 32 + (block * 37) % (maxBlock - 32);
        rig.run(rig.dryWet, count);
        rig.run(rig.outMix, count);
    }
    EXPECT_EQ(counter.count(), 0u);
}
