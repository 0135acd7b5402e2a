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

bool WaitingForClick() {
    return global.GameMode == 1 && global.ClickWait != 0 && global.WaitMs == 0 && global.EffectBusy == 0 &&
           text.RevealState == 0 && text.PendingText.empty();
}

void BM_IdleCpu(benchmark::State& state) {
    fs::path dir = fs::temp_directory_path() / ("akari-bench-window." + std::to_string(getpid()));
    fs::path game = dir / "demo";
    std::string command =
        std::string(AKARITOOL_PATH) + " build " + AKARI_SOURCE_DIR + "/demo " + game.string() + " >/dev/null";
    if (std::system(command.c_str()) != 0) {
        state.SkipWithError("the demo game could not be built");
        return;
    }
    fs::path cwd = fs::current_path();
    fs::current_path(game);
    PlatRegistryFileSet((dir / "registry.ini").string());
    PlatHeadlessSet(true);
    global = GlobalState{};
    bool started = EngineStartup() && !global.QuitRequested;
    for (int i = 0; started && i < 3000 && !WaitingForClick(); i++)
        EngineFramePass();
    if (!started || !WaitingForClick()) {
        EngineShutdown();
        fs::current_path(cwd);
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
    EngineShutdown();
    fs::current_path(cwd);
    fs::remove_all(dir);
    BenchFigure("idle_cpu_percent", BenchMedian(percent), "%");
}
BENCHMARK(BM_IdleCpu)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
