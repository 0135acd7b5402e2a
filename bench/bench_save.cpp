// The save data on the demo game at 1280 × 720, in-process on the headless platform: writing a
// saved game (the screen captured and sampled into its thumbnail, the system data merged, every
// file flushed to the disk and renamed into place) and loading it back (the file read, the scene,
// script, sound and page restored; the pictures come from the archives the earlier loads read).
#include "bench_report.h"

#include "core/global.h"
#include "core/init.h"
#include "core/main.h"
#include "platform/plat_display.h"
#include "platform/plat_registry.h"
#include "screens/save.h"
#include "text/text.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

double MsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void BM_SaveLoadGame(benchmark::State& state) {
    BenchDemoStory demo;
    if (!demo.started) {
        state.SkipWithError("the demo did not reach its first page");
        return;
    }
    std::vector<double> save, load;
    SaveGame(1);
    LoadGame(1); // the pictures once read
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        bool saved = SaveGame(1);
        save.push_back(MsSince(t0));
        t0 = std::chrono::steady_clock::now();
        bool loaded = LoadGame(1);
        load.push_back(MsSince(t0));
        if (!saved || !loaded) {
            state.SkipWithError("the demo's game could not be saved or loaded");
            break;
        }
        state.PauseTiming();
        EngineFramePass(); // the loaded story's frame, outside the figures
        state.ResumeTiming();
    }
    // The same saves into a memory-backed folder, where flushing costs nothing: the engine's own
    // share of the figure (capture, thumbnail, encoding, merging), apart from the disk's.
    std::vector<double> memory;
    std::string keep = settings.SaveDir;
    fs::path shm = "/dev/shm/akari-bench-save." + std::to_string(getpid());
    std::error_code ec;
    if (fs::create_directories(shm, ec) || fs::is_directory(shm)) {
        settings.SaveDir = shm.string();
        for (int i = 0; i < 30; i++) {
            auto t0 = std::chrono::steady_clock::now();
            SaveGame(1);
            memory.push_back(MsSince(t0));
        }
        settings.SaveDir = keep;
        fs::remove_all(shm, ec);
    }
    if (!memory.empty()) BenchFigure("save_game_memory_ms", BenchMedian(memory), "ms");
    BenchFigure("save_game_ms", BenchMedian(save), "ms");
    BenchFigure("load_game_ms", BenchMedian(load), "ms");
}
BENCHMARK(BM_SaveLoadGame)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace
