// The gallery viewer: opening a picture gallery of 50 items on 3 sets (the list read, every
// item counted against the seen pictures, the set's two 1280 × 720 sheets loaded with the plates
// drawn on, the upload). A game built here (sheets, plate and list written by the benchmark) runs
// in-process on the headless platform.
#include "bench_report.h"
#include "png_io.h"

#include "core/global.h"
#include "core/main.h"
#include "platform/plat_display.h"
#include "platform/plat_registry.h"
#include "screens/save.h"
#include "screens/view.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A sheet as a game draws one: a vertical gradient with a lighter band every 60 rows (the rows of
// cells), not flat and not noise.
bool WritePicture(const fs::path& p, int w, int h, uint32_t argb) {
    std::vector<uint8_t> bgra(size_t(w) * h * 4);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            uint8_t* q = &bgra[(size_t(y) * w + x) * 4];
            const int shade = y * 64 / h + (y % 60 < 4 ? 40 : 0) + (x % 124 < 2 ? 20 : 0);
            q[0] = uint8_t(std::min(255, int(argb & 0xFF) + shade));
            q[1] = uint8_t(std::min(255, int((argb >> 8) & 0xFF) + shade));
            q[2] = uint8_t(std::min(255, int((argb >> 16) & 0xFF) + shade));
            q[3] = uint8_t(argb >> 24);
        }
    std::string error;
    return PngWriteFile(p.string(), w, h, bgra.data(), error);
}

// A 1280 × 720 game whose viewer 1 is a gallery of 3 sets with 50 items each (every item one
// picture; every third seen).
bool MakeGame(const fs::path& src) {
    fs::create_directories(src / "scripts");
    fs::create_directories(src / "images");
    std::ofstream(src / "config.ini")
        << "config_name = \"bench_view\"\nwindow_title = \"bench\"\nsize_code = 3\n"
           "font_face = 1\nfont_size_base = 6\n";
    std::ofstream(src / "scripts/_DEF.s") << "; definitions\n";
    std::ofstream(src / "scripts/_start.s") << "@BG S000,0\n";
    std::ofstream view(src / "scripts/_VIEW.s");
    view << "#RULE_VIEWER\n:VIEW_1\n{\nTYPE:0\nGRA:v_base,v_lit\nPLATE:v_plate\nSET:3\nTHM_SIZE:110,60\n"
            "PER_NUM:v_digits\nPER_POS:1100,20\nNEXT:20,660,120,700\nPREV:140,660,240,700\nEXIT:1160,660,"
            "1260,700\n";
    for (int i = 1; i <= 50; i++)
        view << i << ":" << 20 + (i - 1) % 10 * 124 << "," << 80 + (i - 1) / 10 * 110 << "\n";
    view << "}\n";
    for (int s = 0; s < 3; s++) {
        view << "{\n";
        for (int i = 1; i <= 50; i++)
            view << i << ":cg" << s << "_" << i << "\n";
        view << "}\n";
    }
    view.close();
    return WritePicture(src / "images/v_base.png", 1280, 720, 0xFF202838) &&
           WritePicture(src / "images/v_lit.png", 1280, 720, 0xFFC08030) &&
           WritePicture(src / "images/v_plate.png", 110, 60, 0xC0808080) &&
           WritePicture(src / "images/v_digits.png", 20, 300, 0xFFFFFFFF);
}

void BM_ViewerOpen(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("akari-bench-view." + std::to_string(getpid()));
    const fs::path cwd = fs::current_path();
    const std::string build = std::string(AKARITOOL_PATH) + " build " + (dir / "src").string() + " " +
                              (dir / "game").string() + " >/dev/null";
    if (!MakeGame(dir / "src") || std::system(build.c_str()) != 0) {
        state.SkipWithError("the benchmark game could not be built");
        return;
    }
    fs::current_path(dir / "game");
    PlatRegistryFileSet((dir / "registry.ini").string());
    PlatHeadlessSet(true);
    global = GlobalState{};
    if (!EngineStartup() || global.QuitRequested) {
        state.SkipWithError("the benchmark game did not start");
    } else {
        for (int bit = 0; bit < 150; bit += 3)
            save.SeenFlags[bit >> 3] |= uint8_t(1 << (bit & 7));
        std::vector<double> ms;
        for (auto _ : state) {
            const auto t0 = std::chrono::steady_clock::now();
            OpenViewer(1);
            ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            state.PauseTiming();
            if (global.GameMode != 5) state.SkipWithError("the viewer did not open");
            LeaveViewer();
            state.ResumeTiming();
        }
        BenchFigure("viewer_open_ms", BenchMedian(ms), "ms");
    }
    EngineShutdown();
    fs::current_path(cwd);
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_ViewerOpen)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace
