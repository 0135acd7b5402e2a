// The demo generator's sound synthesis: all five music tracks, the ambience loops and the
// effects, as every build of the demo makes them (the voices are espeak-ng's time, not ours).
#include "bench_report.h"
#include "demo_synth.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace {

void BM_DemoSoundSynthesis(benchmark::State& state) {
    std::vector<double> ms;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        size_t frames = 0;
        for (int t = 1; t <= kDemoTracks; t++) {
            long loop = 0;
            frames += DemoMusic(t, &loop).samples.size();
        }
        for (int k = 0; k < kDemoEffectCount; k++)
            frames += kDemoEffects[k].make().samples.size();
        benchmark::DoNotOptimize(frames);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    BenchFigure("demo_sound_synthesis_ms", BenchMedian(ms), "ms");
}
BENCHMARK(BM_DemoSoundSynthesis)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
