// The save/load screen on the demo game: opening it over 100 saved games (the scan of every
// slot file's first 256 bytes, the two 1280 × 720 sheets, the ten captions of the page and the
// upload of every picture). Runs in-process on the headless platform; the slots are written by
// SaveGame from the demo's first click wait, so each carries a real thumbnail.
#include "bench_report.h"

#include "core/global.h"
#include "core/main.h"
#include "graphics/mmx.h"
#include "platform/plat_display.h"
#include "platform/plat_registry.h"
#include "screens/save.h"
#include "screens/save_screen.h"
#include "script/script.h"
#include "text/text.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

void BM_SaveLoadOpen(benchmark::State& state) {
    BenchDemoStory demo;
    if (!demo.started) {
        state.SkipWithError("the demo did not reach a click wait");
        return;
    }
    script.SystemVars[kSysStoryState] = 1; // in the story, so that every slot is written
    bool saved = true;
    for (int n = 1; n <= kSlotCount; n++)
        saved = SaveGame(n) && saved;
    if (!saved) state.SkipWithError("the slots could not be written");

    std::vector<double> ms;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        OpenSaveLoad(kSaveLoadModeLoad);
        auto t1 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        EndTransition();
        CloseSaveLoad();
    }
    BenchFigure("saveload_open_ms", BenchMedian(ms), "ms");
}
BENCHMARK(BM_SaveLoadOpen)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace
