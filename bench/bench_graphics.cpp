// Composition speed at 1280 x 720: a whole story frame (background, three sprites with parts,
// overlay, window frame, a full page of text, 16 quick buttons), one rule-wipe frame, and the
// CPU-side BlendOnto of a full-screen picture.
#include "bench_report.h"

#include "core/global.h"
#include "graphics/graph.h"
#include "graphics/makescr.h"
#include "graphics/mmx.h"
#include "platform/platform.h"
#include "resources/file.h"
#include "script/script.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

constexpr int kW = 1280, kH = 720;

// Message-window layers as the window unit draws them: frame, text layer, 16 quick buttons.
struct WindowLayers {
    int frame = -1, text = -1, buttons[16] = {};
};
WindowLayers window;

int Upload(int w, int h, uint32_t (*at)(int, int)) {
    int cpu = CpuImageCreate(w, h);
    int pitch = 0;
    uint8_t* p = CpuImagePixels(cpu, &pitch);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            *reinterpret_cast<uint32_t*>(p + static_cast<size_t>(y) * pitch + x * 4) = at(x, y);
    int gpu = GpuImageFromCpu(cpu);
    CpuImageDelete(cpu);
    return gpu;
}

void DrawWindow() {
    const int wx = 40, wy = 500;
    PlatBlendSet(kPlatBlendAlpha, 200);
    GpuImageDraw(wx, wy, window.frame, 1);
    PlatBlendSet(kPlatBlendAlpha, 255);
    GpuImageDraw(wx + 20, wy + 16, window.text, 1);
    for (int i = 0; i < 16; i++)
        GpuImageDraw(wx + 20 + i * 60, wy + 180, window.buttons[i], 1);
}

std::vector<uint8_t> Encode(int w, int h, uint32_t (*at)(int, int)) {
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            px[static_cast<size_t>(y) * w + x] = at(x, y);
    std::vector<uint8_t> out;
    PictureEncode(reinterpret_cast<const uint8_t*>(px.data()), w, h, w * 4, 0, out);
    return out;
}

// A headless 1280 x 720 game folder with the scene's pictures, opened once.
bool SetUpScene() {
    static bool done = false, ok = false;
    if (done) return ok;
    done = true;
    auto dir = std::filesystem::temp_directory_path() / ("akari-bench-graphics." + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto oldCwd = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    auto opaque = [](int x, int y) -> uint32_t { return 0xFF000000u | (x * 7 + y * 3) * 0x010203u; };
    auto soft = [](int x, int y) -> uint32_t { return (((x + y) & 0xFF) << 24) | 0x00C08040u; };
    auto figure = [](int x, int y) -> uint32_t { return (x > 40 && x < 360 && y > 20) ? 0xFFE0B090u : 0; };
    std::vector<ArchiveWriteEntry> entries = {
        {"BG", Encode(kW, kH, opaque), -1},   {"BODY", Encode(400, 650, figure), -1},
        {"FACE", Encode(120, 120, soft), -1}, {"ARM", Encode(100, 200, soft), -1},
        {"OVL", Encode(kW, kH, soft), -1},
    };
    std::vector<uint8_t> bytes;
    ArchiveWrite(kArchiveKindGraphic, entries, bytes);
    std::ofstream("kv_gra.kve", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    ArchiveWrite(kArchiveKindScript, {{"DUMMY", {0, 0, 0, 0}, -1}}, bytes);
    std::ofstream("kv_scr.kve", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (OpenArchives("")) return false;
    global.GameWidth = kW;
    global.GameHeight = kH;
    global.GameMode = 1;
    PlatHeadlessSet(true);
    PlatDisplayModeSet(kW, kH, 32, 60);
    if (!PlatInit()) return false;
    GraphInit();
    SpritePositionTableCompute();
    graph.SpriteSetNames = {"#GIRL", "BODY", "FACE,140,40", "ARM,60,300"};
    SetBackground("BG", -1);
    graph.SpriteCount = 3;
    for (int p = 0; p < 3; p++)
        graph.SpriteNames[p] = "#GIRL";
    SetSprites(-1);
    SetOverlay("OVL", -1);
    // Every picture is in the cache now; the folder is no longer read.
    std::filesystem::current_path(oldCwd);
    std::filesystem::remove_all(dir);
    if (graph.BackgroundImage < 0 || graph.OverlayImage < 0 || graph.Sprites[2].entryCount != 3) return false;
    window.frame = Upload(1200, 210, [](int x, int y) -> uint32_t { return 0xC0202040u + ((x ^ y) & 1); });
    // A full page of text: glyph-like strokes over most of the layer, transparent between.
    window.text =
        Upload(1100, 160, [](int x, int y) -> uint32_t { return ((x / 3 + y / 4) % 3) ? 0xFFFFFFFFu : 0; });
    for (int& b : window.buttons)
        b = Upload(56, 24, [](int x, int) -> uint32_t { return 0xFF808080u + x; });
    composeHooks.MessageWindow = DrawWindow;
    ComposeFrame();
    ok = true;
    return true;
}

double Ms(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

void BM_ComposeFrame(benchmark::State& state) {
    if (!SetUpScene()) {
        state.SkipWithError("headless platform did not start");
        return;
    }
    std::vector<double> ms;
    for (auto _ : state) {
        ComposeChanged(); // the whole picture, as a frame where everything changed
        auto t0 = std::chrono::steady_clock::now();
        ComposeFrame();
        ms.push_back(Ms(t0, std::chrono::steady_clock::now()));
    }
    BenchFigure("compose_frame_ms", BenchMedian(ms), "ms");
}
BENCHMARK(BM_ComposeFrame)->Unit(benchmark::kMillisecond);

// The same scene with nothing changed: the layers still draw, but the platform finds their
// draws equal to the last frame's and redraws nothing. What an idle frame costs.
void BM_ComposeUnchangedFrame(benchmark::State& state) {
    if (!SetUpScene()) {
        state.SkipWithError("headless platform did not start");
        return;
    }
    ComposeFrame();
    std::vector<double> ms;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        ComposeFrame();
        ms.push_back(Ms(t0, std::chrono::steady_clock::now()));
    }
    BenchFigure("compose_unchanged_frame_ms", BenchMedian(ms), "ms");
}
BENCHMARK(BM_ComposeUnchangedFrame)->Unit(benchmark::kMillisecond);

// One frame of a rule wipe with a noise rule: the wipe step alone (what the transition adds to
// a frame), and the whole frame with the scene under it.
void BM_RuleTransitionFrame(benchmark::State& state) {
    if (!SetUpScene()) {
        state.SkipWithError("headless platform did not start");
        return;
    }
    MakeMask(2);
    std::vector<double> step, frame;
    for (auto _ : state) {
        if (mmx.TransitionType == 0) StartTransition(7);
        auto t0 = std::chrono::steady_clock::now();
        ComposeFrame();
        frame.push_back(Ms(t0, std::chrono::steady_clock::now()));
        if (mmx.TransitionType == 0) StartTransition(7);
        t0 = std::chrono::steady_clock::now();
        TransitionStep();
        step.push_back(Ms(t0, std::chrono::steady_clock::now()));
    }
    EndTransition();
    BenchFigure("rule_transition_frame_ms", BenchMedian(step), "ms");
    BenchFigure("compose_frame_rule_wipe_ms", BenchMedian(frame), "ms");
}
BENCHMARK(BM_RuleTransitionFrame)->Unit(benchmark::kMillisecond);

void BM_BlendOnto(benchmark::State& state) {
    if (!SetUpScene()) {
        state.SkipWithError("headless platform did not start");
        return;
    }
    int dst = CpuImageCreate(kW, kH);
    int src = LoadCachedImage("OVL");
    std::vector<double> ms;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        BlendOnto(dst, 0, 0, src);
        ms.push_back(Ms(t0, std::chrono::steady_clock::now()));
        int pitch = 0;
        benchmark::DoNotOptimize(CpuImagePixels(dst, &pitch));
    }
    CpuImageDelete(dst);
    BenchFigure("blend_onto_ms", BenchMedian(ms), "ms");
}
BENCHMARK(BM_BlendOnto)->Unit(benchmark::kMillisecond);

} // namespace
