// Compositor draws at 1280 × 720 side by side with SDL2's software renderer (drawing into an
// SDL surface) doing the same draw on the same pixels: an opaque copy, an alpha blend at
// opacity 128, a rule draw with border 64, and a stretched draw (960 × 540 up to the full
// size). SDL has no rule draw; its nearest equivalent work is a blend by a per-pixel alpha,
// which is what the rule reference times. Each iteration runs ours and SDL's once; the ratio
// is the quotient of the medians.
#include "bench_report.h"

#include "platform/plat_display.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace {

constexpr int kW = 1280, kH = 720;

double Ms(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// A picture whose colours and alpha vary over the frame, the same bytes for both sides.
std::vector<uint32_t> Picture(int w, int h) {
    std::vector<uint32_t> px((size_t)w * h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            uint32_t a = (uint32_t)((x * 255 / w + y) & 255);
            px[(size_t)y * w + x] =
                a << 24 | (uint32_t)(x & 255) << 16 | (uint32_t)(y & 255) << 8 | ((x ^ y) & 255);
        }
    return px;
}

struct Side {
    bool Ready;
    int Target = -1;           // our 1280 × 720 screen drawable
    int Full = -1, Small = -1; // our pictures
    int Rule = -1;
    SDL_Surface* Surface = nullptr; // SDL's target
    SDL_Renderer* Renderer = nullptr;
    SDL_Texture* FullTex = nullptr;
    SDL_Texture* SmallTex = nullptr;
};
Side side;

int Upload(const std::vector<uint32_t>& px, int w, int h) {
    int cpu = CpuImageCreate(w, h);
    std::memcpy(CpuImagePixels(cpu, nullptr), px.data(), px.size() * 4);
    int g = GpuImageFromCpu(cpu);
    CpuImageDelete(cpu);
    return g;
}

SDL_Texture* SdlTexture(const std::vector<uint32_t>& px, int w, int h) {
    SDL_Texture* t =
        SDL_CreateTexture(side.Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (t) SDL_UpdateTexture(t, nullptr, px.data(), w * 4);
    return t;
}

bool SetUp() {
    if (side.Ready) return true;
    if (!PlatIsHeadless() && !PlatBackBuffer(nullptr, nullptr, nullptr)) PlatHeadlessSet(true);
    if (!PlatInit()) return false;
    std::vector<uint32_t> full = Picture(kW, kH), small = Picture(960, 540);
    side.Target = GpuScreenCreate(kW, kH, 0);
    side.Full = Upload(full, kW, kH);
    side.Small = Upload(small, 960, 540);
    // A rule of noise-like values.
    int cpu = CpuImageCreatePal8(kW, kH);
    for (int i = 0; i < 256; i++)
        CpuImagePaletteSet(cpu, i, i, i, i);
    uint8_t* r = CpuImagePixels(cpu, nullptr);
    uint32_t seed = 12345;
    for (size_t i = 0; i < (size_t)kW * kH; i++) {
        seed = seed * 1103515245u + 12345u;
        r[i] = (uint8_t)(seed >> 16);
    }
    side.Rule = GpuRuleFromCpu(cpu);
    CpuImageDelete(cpu);
    side.Surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!side.Surface) return false;
    side.Renderer = SDL_CreateSoftwareRenderer(side.Surface);
    if (!side.Renderer) return false;
    side.FullTex = SdlTexture(full, kW, kH);
    side.SmallTex = SdlTexture(small, 960, 540);
    if (!side.FullTex || !side.SmallTex || side.Target < 0 || side.Full < 0 || side.Rule < 0) return false;
    SDL_SetTextureScaleMode(side.SmallTex, SDL_ScaleModeNearest);
    side.Ready = true;
    return true;
}

enum class Draw { Copy, Blend, Rule, Stretch };

void Ours(Draw d) {
    switch (d) {
    case Draw::Copy:
        PlatBlendSet(kPlatBlendAlpha, 255);
        GpuImageDraw(0, 0, side.Full, 0);
        break;
    case Draw::Blend:
        PlatBlendSet(kPlatBlendAlpha, 128);
        GpuImageDraw(0, 0, side.Full, 1);
        break;
    case Draw::Rule:
        PlatBlendSet(kPlatBlendAlpha, 255);
        GpuImageDrawRule(0, 0, side.Full, side.Rule, 128, 64, 0);
        break;
    case Draw::Stretch:
        PlatBlendSet(kPlatBlendAlpha, 255);
        GpuImageDrawStretched(0, 0, kW, kH, side.Small, 0);
        break;
    }
}

void Theirs(Draw d) {
    SDL_Texture* t = d == Draw::Stretch ? side.SmallTex : side.FullTex;
    SDL_SetTextureBlendMode(t,
                            d == Draw::Blend || d == Draw::Rule ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetTextureAlphaMod(t, d == Draw::Blend ? 128 : 255);
    SDL_Rect dst = {0, 0, kW, kH};
    SDL_RenderCopy(side.Renderer, t, nullptr, &dst);
    SDL_RenderFlush(side.Renderer);
}

void SideBySide(benchmark::State& state, Draw d, const char* name) {
    if (!SetUp()) {
        state.SkipWithError("headless platform or SDL software renderer did not start");
        return;
    }
    PlatDrawTargetSet(side.Target);
    std::vector<double> ours, theirs;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        Ours(d);
        auto t1 = std::chrono::steady_clock::now();
        Theirs(d);
        auto t2 = std::chrono::steady_clock::now();
        benchmark::ClobberMemory();
        ours.push_back(Ms(t0, t1));
        theirs.push_back(Ms(t1, t2));
    }
    PlatDrawTargetSet(kDrawTargetBack);
    PlatBlendSet(kPlatBlendAlpha, 255);
    double o = BenchMedian(ours), t = BenchMedian(theirs);
    state.counters["ours_ms"] = o;
    state.counters["sdl_ms"] = t;
    if (t > 0) BenchRatio(std::string(name) + "_vs_sdl", o / t);
    BenchFigure(std::string("draw_") + name + "_ms", o, "ms");
}

void BM_DrawCopy(benchmark::State& s) {
    SideBySide(s, Draw::Copy, "copy");
}
void BM_DrawBlend(benchmark::State& s) {
    SideBySide(s, Draw::Blend, "blend");
}
void BM_DrawRule(benchmark::State& s) {
    SideBySide(s, Draw::Rule, "rule");
}
void BM_DrawStretch(benchmark::State& s) {
    SideBySide(s, Draw::Stretch, "stretch");
}
// The opaque copy against the physical limit: a plain row-by-row memcpy of the same pixels into
// a buffer of the same size (the copy sets each pixel's alpha byte too, so it is not memcpy).
void BM_CopyVsMemcpy(benchmark::State& state) {
    if (!SetUp()) {
        state.SkipWithError("headless platform did not start");
        return;
    }
    int w = 0, h = 0, pitch = 0;
    const uint32_t* src = GpuImagePixelsRead(side.Full, &w, &h, &pitch);
    std::vector<uint32_t> dst((size_t)kW * kH);
    PlatDrawTargetSet(side.Target);
    PlatBlendSet(kPlatBlendAlpha, 255);
    std::vector<double> ours, rows;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        GpuImageDraw(0, 0, side.Full, 0);
        auto t1 = std::chrono::steady_clock::now();
        for (int y = 0; y < h; y++)
            std::memcpy(dst.data() + (size_t)y * kW, src + (size_t)y * pitch, (size_t)w * 4);
        benchmark::ClobberMemory();
        auto t2 = std::chrono::steady_clock::now();
        ours.push_back(Ms(t0, t1));
        rows.push_back(Ms(t1, t2));
    }
    PlatDrawTargetSet(kDrawTargetBack);
    double o = BenchMedian(ours), m = BenchMedian(rows);
    state.counters["ours_ms"] = o;
    state.counters["memcpy_ms"] = m;
    if (m > 0) BenchRatio("copy_vs_memcpy", o / m);
}

BENCHMARK(BM_DrawCopy)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_CopyVsMemcpy)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_DrawBlend)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_DrawRule)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_DrawStretch)->Unit(benchmark::kMillisecond)->MinTime(0.5);

} // namespace
