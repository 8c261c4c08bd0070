// Cost per sample of each DSP block, next to a plain ring-buffer delay with feedback measured in
// the same run. Every loop runs with denormals off, as the processor's block does.
#include "framework/dsp/ClearIfSilent.h"
#include "framework/dsp/CrossfadingDelayLine.h"
#include "framework/dsp/FS1Filter.h"
#include "framework/dsp/FrequencyShifter.h"
#include "framework/dsp/GainRamp.h"
#include "framework/dsp/LinearSmoother.h"
#include "framework/dsp/OverdriveStage.h"
#include "framework/dsp/PeakLimiter.h"
#include "framework/dsp/ReverseBufferPair.h"
#include "framework/dsp/SimpleCompRms.h"
#include "framework/dsp/SorvelHPLPFiltersSerie12dB.h"
#include "framework/dsp/SorvelHiPassFilter.h"
#include "framework/dsp/SorvelLowPassFilter.h"
#include "framework/dsp/SwitchableFilter.h"
#include "framework/dsp/WavetableLfo.h"

#include <benchmark/benchmark.h>

#include <random>

namespace
{
// Shared by every DSP benchmark: 48 kHz, with 512 samples handled per call of a timed body.
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

// 512 samples spread uniformly over [-0.5, 0.5) from an mt19937 seeded with 1. They are built once
// and are the same on every run, so every benchmark sees identical input.
const std::vector<float>& noise()
{
    static const std::vector<float> samples = []
    {
        std::mt19937 random(1);
        std::uniform_real_distribution<float> dist(-0.5f, 0.5f);
        std::vector<float> v(blockSize);
        for (auto& x : v)
            x = dist(random);
        return v;
    }();
    return samples;
}

// Runs body once per block and reports the time per sample.
template <typename Body> void perSample(benchmark::State& state, Body&& body)
{
    // Denormals stay off for the whole timed loop, not just for one block.
    const juce::ScopedNoDenormals noDenormals;
    for (auto _ : state)
    {
        body();
        // Forces pending memory writes to happen, so the compiler cannot drop the work the body
        // did.
        benchmark::ClobberMemory();
    }
    const auto samples = (double)state.iterations() * blockSize;
    // The counter is iterations × 512 samples. kIsRate divides it by elapsed time, and kInvert
    // turns the result into seconds per sample. For example, 1,000 iterations in 0.01 s give
    // 512,000 samples, 51.2 million per second, about 19.5 ns per sample.
    state.counters["per_sample"] =
        benchmark::Counter(samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A plain circular buffer of 48,000 samples with a fixed delay of 22,050 samples and 0.5 feedback.
// It serves as the baseline for the delay-line figures.
void ReferenceRingBufferDelay(benchmark::State& state)
{
    std::vector<float> ring(48000, 0.0f);
    int index = 0;
    const int delay = 22050;
    const auto& in = noise();
    float sink = 0.0f;
    perSample(state,
              [&]
              {
                  for (int i = 0; i < blockSize; ++i)
                  {
                      int read = index - delay;
                      // Wraps the read index backwards. With index 100, read is 100 − 22,050 +
                      // 48,000 = 25,050.
                      if (read < 0)
                          read += (int)ring.size();
                      const float y = ring[(std::size_t)read];
                      ring[(std::size_t)index] = in[(std::size_t)i] + 0.5f * y;
                      if (++index == (int)ring.size())
                          index = 0;
                      // Summing the outputs into sink, then passing sink to DoNotOptimize, keeps
                      // the loop's reads from being optimised away.
                      sink += y;
                  }
                  benchmark::DoNotOptimize(sink);
              });
}
BENCHMARK(ReferenceRingBufferDelay);

void DelayLineSteady(benchmark::State& state)
{
    quorin::CrossfadingDelayLine line;
    line.setSize(1, 16 * 48001);
    line.setDelay(22050.0f, 0);
    // With arg 1, read gets 0.25 as its second argument; with arg 0 it gets 0.
    const float offset = (float)state.range(0) * 0.25f;
    const auto& in = noise();
    float sink = 0.0f;
    perSample(state,
              [&]
              {
                  for (int i = 0; i < blockSize; ++i)
                  {
                      const float y = line.read(0, offset);
                      line.write(0, in[(std::size_t)i] + 0.5f * y);
                      sink += y;
                  }
                  benchmark::DoNotOptimize(sink);
              });
}
BENCHMARK(DelayLineSteady)->Arg(0)->Arg(1)->ArgName("fractional");

void DelayLineCrossfading(benchmark::State& state)
{
    quorin::CrossfadingDelayLine line;
    line.setSize(1, 16 * 48001);
    const auto& in = noise();
    float sink = 0.0f, delay = 1000.0f;
    perSample(state,
              [&]
              {
                  // Each block sets a new delay that is 100 samples longer: 1,000, 1,100, and so
                  // on up to 20,100, after which it goes back to 1,000. The line is therefore
                  // always moving to a new delay.
                  delay = delay > 20000.0f ? 1000.0f : delay + 100.0f;
                  line.setDelay(delay, 0);
                  for (int i = 0; i < blockSize; ++i)
                  {
                      const float y = line.read(0, 0.3f);
                      line.write(0, in[(std::size_t)i] + 0.5f * y);
                      sink += y;
                  }
                  benchmark::DoNotOptimize(sink);
              });
}
BENCHMARK(DelayLineCrossfading);

// With modulated on, the cutoff rises by 1 Hz every sample from 1,000 to 3,001 and then jumps back
// to 1,000, so setCutoff is paid on every sample.
template <typename Filter> void LadderFilter(benchmark::State& state)
{
    Filter filter;
    filter.prepare(rate, blockSize);
    filter.setCutoff(1200.0f);
    filter.setResonance(0.6f);
    const bool modulated = state.range(0) != 0;
    auto buffer = noise();
    float cutoff = 1000.0f;
    perSample(state,
              [&]
              {
                  for (int i = 0; i < blockSize; ++i)
                  {
                      if (modulated)
                      {
                          cutoff = cutoff > 3000.0f ? 1000.0f : cutoff + 1.0f;
                          filter.setCutoff(cutoff);
                      }
                      // The buffer is filtered in place and halved, so each block processes the
                      // previous block's output rather than fresh noise.
                      buffer[(std::size_t)i] = filter.processSample(buffer[(std::size_t)i]) * 0.5f;
                  }
                  benchmark::DoNotOptimize(buffer.data());
              });
}
BENCHMARK(LadderFilter<quorin::SorvelLowPassFilter>)->Arg(0)->Arg(1)->ArgName("modulated");
BENCHMARK(LadderFilter<quorin::SorvelHiPassFilter>)->Arg(0)->Arg(1)->ArgName("modulated");

// Both sides of a placement, as the delay runs them: settled as a pair of blocks, or with the
// cutoff moving every sample (the low-pass's coefficients gliding between updates, the high-pass's
// kept within a small step of the cutoff).
template <typename Filter> void LadderFilterPair(benchmark::State& state)
{
    // Both sides get identical settings, with resonance 0.3 here against 0.6 in LadderFilter.
    Filter left, right;
    for (auto* f : {&left, &right})
    {
        f->prepare(rate, blockSize);
        f->setCutoff(1200.0f);
        f->setResonance(0.3f);
    }
    const bool modulated = state.range(0) != 0;
    std::vector<float> l(blockSize), r(blockSize);
    float cutoff = 1000.0f;
    perSample(state,
              [&]
              {
                  // Both vectors are refilled every block, the left with the noise and the right
                  // with it reversed, so each block starts from the same input.
                  std::copy(noise().begin(), noise().end(), l.begin());
                  std::copy(noise().rbegin(), noise().rend(), r.begin());
                  // Each call moves the cutoff up 1 Hz and wraps from above 3,000 back to 1,000,
                  // like LadderFilter's sweep.
                  const auto next = [&]
                  {
                      cutoff = cutoff > 3000.0f ? 1000.0f : cutoff + 1.0f;
                      return cutoff;
                  };
                  // Because this is if constexpr, only the low-pass instantiation compiles the
                  // processPairMoving call. The high-pass goes through processPairWhileSetting,
                  // calling setMovingCutoff from its callback.
                  if (!modulated)
                      left.processBlockPair(right, l.data(), r.data(), blockSize);
                  else if constexpr (std::is_same_v<Filter, quorin::SorvelLowPassFilter>)
                      left.processPairMoving(right, l.data(), r.data(), blockSize,
                                             [&](int) {
                                                 // The callback ignores the sample index and returns
                                                 // the next cutoff with the same 0.3 resonance the
                                                 // filters were set to.
                                                 return std::pair{next(), 0.3f};
                                             });
                  else
                      left.processPairWhileSetting(right, l.data(), r.data(), blockSize,
                                                   [&](int) { return left.setMovingCutoff(next()); });
                  benchmark::DoNotOptimize(l.data());
                  benchmark::DoNotOptimize(r.data());
              });
}
BENCHMARK(LadderFilterPair<quorin::SorvelLowPassFilter>)->Arg(0)->Arg(1)->ArgName("modulated");
BENCHMARK(LadderFilterPair<quorin::SorvelHiPassFilter>)->Arg(0)->Arg(1)->ArgName("modulated");

void HighPassLowPassSerie(benchmark::State& state)
{
    quorin::SorvelHPLPFiltersSerie12dB filter;
    filter.prepare(rate, blockSize);
    // The block is processed in place, and the buffer is never refilled between blocks.
    filter.setHighPassCutoff(200.0f);
    filter.setLowPassCutoff(4000.0f);
    auto buffer = noise();
    perSample(state,
              [&]
              {
                  filter.processBlock(buffer.data(), blockSize);
                  benchmark::DoNotOptimize(buffer.data());
              });
}
BENCHMARK(HighPassLowPassSerie);

void BandPassResonator(benchmark::State& state)
{
    quorin::FS1Filter filter;
    filter.prepare(rate, blockSize);
    filter.setCentreFrequency(1000.0f);
    filter.setBandwidth(300.0f * 3.1415927f);
    // Same sweep as LadderFilter, but moving the centre frequency by 1 Hz per sample.
    const bool modulated = state.range(0) != 0;
    auto buffer = noise();
    float centre = 1000.0f;
    perSample(state,
              [&]
              {
                  for (int i = 0; i < blockSize; ++i)
                  {
                      if (modulated)
                      {
                          centre = centre > 3000.0f ? 1000.0f : centre + 1.0f;
                          filter.setCentreFrequency(centre);
                      }
                      buffer[(std::size_t)i] = filter.processSample(buffer[(std::size_t)i]);
                  }
                  benchmark::DoNotOptimize(buffer.data());
              });
}
BENCHMARK(BandPassResonator)->Arg(0)->Arg(1)->ArgName("modulated");

// The product's use: one switchable filter per sample, type 0 (low-pass).
void SwitchableFilterPerSample(benchmark::State& state)
{
    quorin::SwitchableFilter filter;
    // addFilter returns the filter just added. The first one is kept so its cutoff can be set
    // after prepare.
    auto& lowPass = filter.addFilter(std::make_unique<quorin::SorvelLowPassFilter>());
    filter.addFilter(std::make_unique<quorin::FS1Filter>());
    filter.addFilter(std::make_unique<quorin::SorvelHiPassFilter>());
    filter.addFilter(std::make_unique<quorin::SorvelHPLPFiltersSerie12dB>());
    filter.prepare(rate, blockSize);
    lowPass.setCutoff(1500.0f);
    // Arg 1 times one processBlock call per block; arg 0 times 512 processSample calls.
    const bool blockwise = state.range(0) != 0;
    auto buffer = noise();
    perSample(state,
              [&]
              {
                  if (blockwise)
                  {
                      filter.processBlock(buffer.data(), blockSize);
                  }
                  else
                  {
                      for (int i = 0; i < blockSize; ++i)
                          buffer[(std::size_t)i] = filter.processSample(buffer[(std::size_t)i]);
                  }
                  benchmark::DoNotOptimize(buffer.data());
              });
}
BENCHMARK(SwitchableFilterPerSample)->Arg(0)->Arg(1)->ArgName("block");

void WavetableLfoTick(benchmark::State& state)
{
    // With the rate set to 3, tick is called once per sample for 512 samples per block.
    quorin::WavetableLfo lfo(0.0f, 0.0f, 1.0f);
    lfo.setSampleRate((float)rate);
    lfo.setRate(3.0f);
    float sink = 0.0f;
    perSample(state,
              [&]
              {
                  for (int i = 0; i < blockSize; ++i)
                      sink += lfo.tick(20.0f);
                  benchmark::DoNotOptimize(sink);
              });
}
BENCHMARK(WavetableLfoTick);

// The shifter after its switch-on or switch-off fade.
void runShifter(benchmark::State& state, float shift)
{
    quorin::FrequencyShifter shifter;
    shifter.prepare(rate, blockSize);
    shifter.setShiftFrequency(shift);
    auto buffer = noise();
    // 4 × 512 = 2,048 samples are run untimed before measuring. i % blockSize wraps the index over
    // the 512-sample buffer.
    for (int i = 0; i < 4 * blockSize; ++i)
        shifter.processSample(buffer[(std::size_t)(i % blockSize)]);
    perSample(state,
              [&]
              {
                  for (int i = 0; i < blockSize; ++i)
                      buffer[(std::size_t)i] = shifter.processSample(buffer[(std::size_t)i]);
                  benchmark::DoNotOptimize(buffer.data());
              });
}

void FrequencyShifterShift(benchmark::State& state)
{
    runShifter(state, 35.0f);
}
BENCHMARK(FrequencyShifterShift);

// Switched off, as in the delay's default settings: allpass and band limits only.
void FrequencyShifterOff(benchmark::State& state)
{
    runShifter(state, 0.0f);
}
BENCHMARK(FrequencyShifterOff);

// Both sides through the block path as the delay's loop runs them, per stereo frame, shift in Hz
// (after the fade) and block size.
void FrequencyShifterStereo(benchmark::State& state)
{
    const auto shift = (float)state.range(0);
    // frames must divide 512 evenly, because only then does each slice from start to start +
    // frames stay inside the vectors. With 32 frames there are 16 processStereo calls per block;
    // with 512 there is one.
    const int frames = (int)state.range(1);
    quorin::FrequencyShifter left, right;
    for (auto* shifter : {&left, &right})
    {
        shifter->prepare(rate, blockSize);
        shifter->setShiftFrequency(shift);
        // settle is called before timing, in place of runShifter's warm-up samples.
        shifter->settle();
    }
    const auto& in = noise();
    std::vector<float> l(in), r(in.rbegin(), in.rend());
    perSample(state,
              [&]
              {
                  for (int start = 0; start < blockSize; start += frames)
                  {
                      // Each slice is refilled from the input just before it is processed, so
                      // every call gets fresh samples.
                      std::copy(in.begin() + start, in.begin() + start + frames, l.begin() + start);
                      std::copy(in.rbegin() + start, in.rbegin() + start + frames, r.begin() + start);
                      quorin::FrequencyShifter::processStereo(left, right, l.data() + start, r.data() + start,
                                                              frames);
                  }
                  benchmark::DoNotOptimize(l.data());
                  benchmark::DoNotOptimize(r.data());
              });
}
// Four runs in all: shift 0 or 35 Hz, each with 512- or 32-frame calls.
BENCHMARK(FrequencyShifterStereo)->ArgNames({"shift", "frames"})->ArgsProduct({{0, 35}, {512, 32}});

void ReverseBufferPairReverse(benchmark::State& state)
{
    quorin::ReverseBufferPair pair;
    // Prepared with 8 × 48,000 = 384,000 and then sized to 11,025, the same values as the block
    // variant below.
    pair.prepare(8 * 48000);
    pair.setSize(11025);
    const auto& in = noise();
    float sink = 0.0f;
    perSample(state,
              [&]
              {
                  for (int i = 0; i < blockSize; ++i)
                      sink += pair.processSample(in[(std::size_t)i]);
                  benchmark::DoNotOptimize(sink);
              });
}
BENCHMARK(ReverseBufferPairReverse);

// Whole blocks, heard (output:1) or recording only (output:0).
void ReverseBufferPairBlock(benchmark::State& state)
{
    const bool output = state.range(0) != 0;
    quorin::ReverseBufferPair pair;
    pair.prepare(8 * 48000);
    pair.setSize(11025);
    auto buffer = noise();
    perSample(state,
              [&]
              {
                  // The block is processed in place, so with output on each block feeds the next.
                  pair.processBlock(buffer.data(), blockSize, output);
                  benchmark::DoNotOptimize(buffer.data());
              });
}
BENCHMARK(ReverseBufferPairBlock)->ArgName("output")->Arg(0)->Arg(1);

void GainRampBlock(benchmark::State& state)
{
    quorin::GainRamp ramp;
    juce::AudioBuffer<float> buffer(2, blockSize);
    for (int ch = 0; ch < 2; ++ch)
        buffer.copyFrom(ch, 0, noise().data(), blockSize);
    float target = 0.5f;
    perSample(state,
              [&]
              {
                  // Switching the target every block means the ramp is always moving towards a new
                  // value.
                  target = target == 0.5f ? 0.6f : 0.5f; // always ramping
                  ramp.applyToBuffer(buffer, blockSize, target);
                  benchmark::DoNotOptimize(buffer.getReadPointer(0));
              });
}
BENCHMARK(GainRampBlock);

void GainRampMixSample(benchmark::State& state)
{
    quorin::GainRamp ramp(128, 0.0f);
    const auto& in = noise();
    float sink = 0.0f, target = 1.0f;
    perSample(state,
              [&]
              {
                  // The target flips between 0 and 1 every block, and each sample mixes the input
                  // with its negative.
                  target = 1.0f - target;
                  for (int i = 0; i < blockSize; ++i)
                      sink += ramp.mixSample(in[(std::size_t)i], -in[(std::size_t)i], target);
                  benchmark::DoNotOptimize(sink);
              });
}
BENCHMARK(GainRampMixSample);

void LinearSmootherNext(benchmark::State& state)
{
    quorin::LinearSmoother smoother(128, 0.001f, 0.0f);
    float sink = 0.0f, target = 1.0f;
    perSample(state,
              [&]
              {
                  // The target flips every block, and then 512 smoothed values are drawn.
                  target = 1.0f - target;
                  smoother.setTarget(target);
                  for (int i = 0; i < blockSize; ++i)
                      sink += smoother.getNextValue();
                  benchmark::DoNotOptimize(sink);
              });
}
BENCHMARK(LinearSmootherNext);

void PeakLimiterBlock(benchmark::State& state)
{
    quorin::PeakLimiter limiter(1.0f);
    auto buffer = noise();
    // Multiplying by 4 takes the samples up to ±2.0, and work gets a fresh copy every block so the
    // limiter always sees the same loud input.
    for (auto& x : buffer)
        x *= 4.0f;
    auto work = buffer;
    perSample(state,
              [&]
              {
                  std::copy(buffer.begin(), buffer.end(), work.begin());
                  limiter.process(work.data(), blockSize);
                  benchmark::DoNotOptimize(work.data());
              });
}
BENCHMARK(PeakLimiterBlock);

void OverdriveStageBlock(benchmark::State& state)
{
    quorin::OverdriveStage drive;
    drive.prepare(blockSize);
    // The argument is in hundredths: 0 gives drive 0.0 and 50 gives 0.5.
    drive.setDrive((float)state.range(0) / 100.0f);
    juce::AudioBuffer<float> buffer(2, blockSize);
    perSample(state,
              [&]
              {
                  for (int ch = 0; ch < 2; ++ch)
                      buffer.copyFrom(ch, 0, noise().data(), blockSize);
                  drive.process(buffer, blockSize);
                  benchmark::DoNotOptimize(buffer.getReadPointer(0));
              });
}
BENCHMARK(OverdriveStageBlock)->Arg(0)->Arg(50)->ArgName("drive");

void SimpleCompRmsDucking(benchmark::State& state)
{
    quorin::SimpleCompRms comp;
    comp.prepare(rate, blockSize);
    // The target is refilled every block, while the key is filled once and stays the same.
    // Thresholds of −30 and 0 are compared, both with ratio 4.
    comp.setThreshold((double)state.range(0));
    comp.setRatio(4.0);
    juce::AudioBuffer<float> target(2, blockSize), key(2, blockSize);
    for (int ch = 0; ch < 2; ++ch)
        key.copyFrom(ch, 0, noise().data(), blockSize);
    perSample(state,
              [&]
              {
                  for (int ch = 0; ch < 2; ++ch)
                      target.copyFrom(ch, 0, noise().data(), blockSize);
                  comp.process(target, blockSize, key, 2);
                  benchmark::DoNotOptimize(target.getReadPointer(0));
              });
}
BENCHMARK(SimpleCompRmsDucking)->Arg(-30)->Arg(0)->ArgName("threshold");

void ClearIfSilentCheck(benchmark::State& state)
{
    juce::AudioBuffer<float> buffer(2, blockSize);
    perSample(state,
              [&]
              {
                  // JUCE's clear does nothing on a buffer already marked clear, so the buffer is
                  // marked not clear first to make clear really zero it.
                  buffer.setNotClear();
                  buffer.clear();
                  buffer.setNotClear(); // all zeros, but not marked: the whole block is looked at
                  quorin::clearIfSilent(buffer, blockSize);
                  benchmark::DoNotOptimize(buffer.getReadPointer(0));
              });
}
BENCHMARK(ClearIfSilentCheck);
} // namespace
