// Text: building the glyph table (cell 33, FontSizeBase 18), loading it from "_FONTSET.KVE",
// drawing a full page into the text layer, building the small font.
#include "bench_report.h"

#include "debug/debug_tools.h"
#include "platform/plat_sjis.h"
#include "text/text.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <fstream>

namespace {

// The cell size follows from this as base + 15, so 18 gives the 33-pixel cell that the checks on
// text.GlyphCell below compare with.
constexpr int kFontSizeBase = 18;

std::string Sjis(const char* utf8) {
    std::string out;
    Utf8ToSjis(utf8, out);
    return out;
}

double Ms(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Each pass rebuilds the whole table, and the short conversion of the face name falls inside the
// timed span. The table stays in the global text state, where the later benchmarks can pick it up.
void BM_GlyphTableBuild(benchmark::State& state) {
    std::vector<double> ms;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        bool built = BuildGlyphTable(Sjis("ＭＳ ゴシック"), kFontSizeBase);
        auto t1 = std::chrono::steady_clock::now();
        if (!built) state.SkipWithError("no font face");
        ms.push_back(Ms(t0, t1));
    }
    BenchFigure("glyph_table_build_ms", BenchMedian(ms), "ms");
}
BENCHMARK(BM_GlyphTableBuild)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FontsetLoad(benchmark::State& state) {
    const std::string face = Sjis("ＭＳ ゴシック");
    const int cell = kFontSizeBase + 15;
    // A run filtered to this benchmark alone has no table yet, so one is built here, outside the
    // timing.
    if (text.GlyphCell != cell) BuildGlyphTable(face, kFontSizeBase);
    // A copy, so that writing the header leaves the live glyph table untouched.
    std::vector<uint8_t> file = text.GlyphTable;
    WriteFontsetHeader(file, face, cell);
    std::string path = "/tmp/akari_bench_fontset.kve";
    // The temporary stream closes at the end of this statement, which flushes the whole file
    // before the first load reads it.
    std::ofstream(path, std::ios::binary).write((const char*)file.data(), file.size());
    std::vector<double> ms;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        bool loaded = LoadFontset(path, face, cell);
        auto t1 = std::chrono::steady_clock::now();
        if (!loaded) state.SkipWithError("fontset not loaded");
        ms.push_back(Ms(t0, t1));
    }
    std::remove(path.c_str());
    BenchFigure("fontset_load_ms", BenchMedian(ms), "ms");
}
BENCHMARK(BM_FontsetLoad)->Unit(benchmark::kMillisecond)->Iterations(20);

// A full page of the demo's 1280 × 720 layout: four rows of 40 full-width characters at pitch
// 26 × 36 in a 1060 × 160 text layer, drawn in one go as loading a game does.
void BM_TextPageDraw(benchmark::State& state) {
    if (text.GlyphCell != kFontSizeBase + 15) BuildGlyphTable(Sjis("ＭＳ ゴシック"), kFontSizeBase);
    std::vector<uint32_t> layer(1060 * 160);
    // The layer borrows the local vector's pixels, so the vector must keep its size and outlive
    // every draw.
    text.TextLayer = TextSurface{layer.data(), 1060, 160, 1060};
    // The page fits the layer: the last column starts at 39 × 26 = 1014 and its 33-pixel cell ends
    // at 1047 of 1060; the last row starts at 3 × 36 = 108 and ends at 141 of 160.
    text.TextPitchX = 26;
    text.TextPitchY = 36;
    text.TextColumns = 40;
    text.TextRows = 4;
    std::string row =
        Sjis("春の風が吹く丘の上で、二人は古い約束を思い出していた。遠くの街の灯りが、静かに揺れている。");
    std::vector<std::string> page = {row, row, row};
    std::vector<double> ms;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        RedrawPage(page, 0xFFFFFF);
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(layer.data());
        ms.push_back(Ms(t0, t1));
    }
    // Detach the global layer before the vector is freed, or it would keep a dangling pointer.
    text.TextLayer = TextSurface{};
    BenchFigure("text_page_draw_ms", BenchMedian(ms), "ms");
}
// With no fixed iteration count, the library chooses how many passes to run.
BENCHMARK(BM_TextPageDraw)->Unit(benchmark::kMicrosecond);

void BM_SmallFontBuild(benchmark::State& state) {
    std::vector<double> ms;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        bool built = BuildSmallFont();
        auto t1 = std::chrono::steady_clock::now();
        if (!built) state.SkipWithError("no font face");
        ms.push_back(Ms(t0, t1));
    }
    BenchFigure("small_font_build_ms", BenchMedian(ms), "ms");
}
BENCHMARK(BM_SmallFontBuild)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
