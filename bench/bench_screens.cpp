// The system screens on the demo game: opening the backlog over the most pages it holds (again,
// and the first time, when its pictures are made), and one scroll step of it. Runs in-process on the headless
// platform after the demo reached its first click wait, so the screen opens with the demo's pictures, glyph
// table and window layout.
#include "bench_report.h"

#include "core/global.h"
#include "core/main.h"
#include "platform/plat_display.h"
#include "platform/plat_registry.h"
#include "platform/plat_sjis.h"
#include "screens/log.h"
#include "text/text.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

double MsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// 301 pages of two full-width lines of 30 characters, every other one spoken and voiced: the
// most a backlog holds (as a loaded game may restore it).
void FillBacklog() {
    std::string line;
    Utf8ToSjis("春の朝。丘の上の道を、ゆっくりと歩いていく。風がやわらかくて、", line);
    backlog.Texts.assign(301, line + "\n" + line);
    backlog.Scenes.assign(301, "BG_HILL,#AKARI_SMILE,#HIKARU_SMILE");
    backlog.Speakers.clear();
    for (int i = 0; i < 301; i++)
        backlog.Speakers.push_back(i % 2 ? "\x82\xa0\x82\xa9\x82\xe8,AK001" : ","); // あかり
}

void BM_BacklogOpen(benchmark::State& state) {
    BenchDemoStory demo;
    if (!demo.started) {
        state.SkipWithError("the demo did not reach a click wait");
        return;
    }
    FillBacklog();
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        OpenBacklog();
        ms.push_back(MsSince(t0));
        state.PauseTiming();
        CloseBacklog();
        state.ResumeTiming();
    }
    BenchFigure("backlog_open_ms", BenchMedian(ms), "ms");
}
BENCHMARK(BM_BacklogOpen)->Unit(benchmark::kMillisecond)->Iterations(30);

// The first opening, which also decodes "sys_bl_base" and makes the screen's pictures (freed
// again between the runs).
void BM_BacklogFirstOpen(benchmark::State& state) {
    BenchDemoStory demo;
    if (!demo.started) {
        state.SkipWithError("the demo did not reach a click wait");
        return;
    }
    FillBacklog();
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        OpenBacklog();
        ms.push_back(MsSince(t0));
        state.PauseTiming();
        CloseBacklog();
        for (BacklogPicture* p : {&backlog.Base, &backlog.Text}) {
            CpuImageRelease(p->Sheet);
            GpuImageRelease(p->Image);
        }
        state.ResumeTiming();
    }
    BenchFigure("backlog_first_open_ms", BenchMedian(ms), "ms");
}
BENCHMARK(BM_BacklogFirstOpen)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_BacklogScroll(benchmark::State& state) {
    BenchDemoStory demo;
    if (!demo.started) {
        state.SkipWithError("the demo did not reach a click wait");
        return;
    }
    FillBacklog();
    OpenBacklog();
    std::vector<double> ms;
    int step = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        BacklogWheel(step++ % 20 < 10 ? 1 : -1); // ten lines up, ten down
        ms.push_back(MsSince(t0));
        if (backlog.RowsRendered != kBacklogRows)
            state.SkipWithError("a scroll step drew other than 16 rows");
    }
    CloseBacklog();
    BenchFigure("backlog_scroll_step_ms", BenchMedian(ms), "ms");
}
BENCHMARK(BM_BacklogScroll)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace
