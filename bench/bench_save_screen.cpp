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

bool WaitingForClick() {
    return global.GameMode == 1 && global.ClickWait != 0 && global.WaitMs == 0 && global.EffectBusy == 0 &&
           text.RevealState == 0 && text.PendingText.empty();
}

void BM_SaveLoadOpen(benchmark::State& state) {
    fs::path dir = fs::temp_directory_path() / ("akari-bench-saveload." + std::to_string(getpid()));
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
    EngineShutdown();
    fs::current_path(cwd);
    fs::remove_all(dir);
    BenchFigure("saveload_open_ms", BenchMedian(ms), "ms");
}
BENCHMARK(BM_SaveLoadOpen)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace
