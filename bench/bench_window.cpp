// The demo waiting for a click: the CPU one frame costs while the page is fully shown and the
// click-wait marker animates, as a share of the 16.7 ms a 60 Hz frame lasts. Runs in-process on
// the headless platform, which composes the frame in software (a real display does the blending
// on the graphics card, so this is an upper bound).
#include "bench_report.h"

#include "core/global.h"
#include "core/main.h"
#include "platform/plat_display.h"
#include "platform/plat_registry.h"
#include "text/text.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void BM_IdleCpu(benchmark::State& state) {
    BenchDemoStory demo;
    if (!demo.started) {
        state.SkipWithError("the demo did not reach a click wait");
        return;
    }
    constexpr int kFrames = 120;
    std::vector<double> percent;
    for (auto _ : state) {
        double t0 = CpuMs();
        for (int i = 0; i < kFrames; i++)
            EngineFramePass();
        percent.push_back((CpuMs() - t0) / kFrames / (1000.0 / 60.0) * 100.0);
    }
    BenchFigure("idle_cpu_percent", BenchMedian(percent), "%");
}
BENCHMARK(BM_IdleCpu)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
