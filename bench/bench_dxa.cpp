// Platform archive lookups: a 10,000-file voice archive opened through the file layer, then
// 10,000 clips opened and closed by engine path (each a name lookup inside the archive).
#include "bench_report.h"

#include "platform/plat_dxa.h"
#include "platform/plat_file.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

constexpr int kFiles = 10000;

std::string ClipName(int i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "cv%05d.ogg", i);
    return buf;
}

// Builds the archive once in a temporary folder and makes that folder current.
void Prepare() {
    static bool done = false;
    if (done) return;
    done = true;
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("akari-bench-dxa-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::vector<DxaWriteItem> items;
    for (int i = 0; i < kFiles; i++)
        items.push_back({ClipName(i), false, std::vector<uint8_t>(64, uint8_t(i))});
    std::vector<uint8_t> bytes;
    DxaWrite(items, 4, false, false, bytes, nullptr);
    std::ofstream(dir / "kv_cv.kve", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::filesystem::current_path(dir);
}

void BM_DxaOpenAndLookup(benchmark::State& state) {
    Prepare();
    std::vector<std::string> paths;
    // Looked up in a scattered order, in the engine's upper-case spelling.
    for (int i = 0; i < kFiles; i++)
        paths.push_back("KV_CV\\CV" + ClipName((i * 7919) % kFiles).substr(2));
    std::vector<double> us;
    for (auto _ : state) {
        PlatArchiveExtSet("KVE"); // forgets the remembered archive: the first open loads it again
        auto t0 = std::chrono::steady_clock::now();
        for (const std::string& p : paths) {
            int h = PlatFileOpen(p);
            if (h < 0) state.SkipWithError("lookup failed");
            PlatFileClose(h);
        }
        auto t1 = std::chrono::steady_clock::now();
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count() / kFiles);
    }
    BenchFigure("dxa_lookup_us", BenchMedian(us), "us");
}
BENCHMARK(BM_DxaOpenAndLookup)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
