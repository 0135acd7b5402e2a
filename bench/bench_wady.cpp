// Streamed music decode speed: one second of 44.1 kHz stereo per call, as a refill decodes it.
#include "bench_report.h"

#include "core/init.h"
#include "platform/platform.h"
#include "resources/file.h"
#include "sound/sound.h"
#include "sound/wady.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// Samples are interleaved left, right, so 4 seconds give 176400 frames and 352800 values. The two
// sines of a channel peak at 11000 and 10000 at most, so the casts to int16_t cannot overflow.
std::vector<uint8_t> MakeEntry(int seconds) {
    std::vector<int16_t> pcm;
    for (long f = 0; f < 44100L * seconds; f++) {
        double t = f / 44100.0;
        pcm.push_back((int16_t)(8000 * std::sin(2 * M_PI * 220 * t) + 3000 * std::sin(2 * M_PI * 1234 * t)));
        pcm.push_back((int16_t)(8000 * std::sin(2 * M_PI * 330 * t) + 2000 * std::sin(2 * M_PI * 2345 * t)));
    }
    std::vector<uint8_t> entry;
    WadyEncodeResult r;
    WadyEncodeOptions o;
    o.multiplier = 16;
    WadyEncode(pcm.data(), 44100L * seconds, 2, 44100, o, entry, r);
    return entry;
}

void BM_WadyDecodeSecond(benchmark::State& state) {
    // Static because the library may call this function several times while it settles on an
    // iteration count; the entry is encoded only on the first call.
    static std::vector<uint8_t> entry = MakeEntry(4);
    int16_t table[128];
    WadyBuildDeltaTable(table);
    // One second: 44100 frames times 2 channels.
    std::vector<int16_t> out(88200);
    std::vector<double> ms;
    for (auto _ : state) {
        // Zeroed inside the loop, so each iteration decodes the same first second from the same
        // start.
        int16_t p[2] = {0, 0};
        auto t0 = std::chrono::steady_clock::now();
        WadyDecode(entry.data() + kWadyHeaderSize, 88200, 2, 16, table, p, out.data());
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(out.data());
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    double median = BenchMedian(ms);
    // The milliseconds for one second of sound become a speed: a median of 5 ms gives 1000 / 5 =
    // 200x. The test keeps a zero median out of the division.
    if (median > 0) BenchFigure("wady_decode_x_realtime", 1000.0 / median, "x");
}
BENCHMARK(BM_WadyDecodeSecond)->Unit(benchmark::kMicrosecond);

} // namespace

namespace {

// One ring refill as the frame does it: after a second of playback, read, decode and copy the next
// second of a 44.1 kHz stereo track into the streaming buffer.
void BM_WadyRefill(benchmark::State& state) {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("akari-bench-wady-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::path old = std::filesystem::current_path();
    // The archive is written and later named by a relative path, so the working directory has to
    // stay here until the music is stopped.
    std::filesystem::current_path(dir);
    std::vector<uint8_t> archive;
    ArchiveWrite(kArchiveKindMusic, {{"M01", MakeEntry(8), -1}}, archive);
    std::ofstream("kv_bgm.kve", std::ios::binary)
        .write((const char*)archive.data(), (std::streamsize)archive.size());
    PlatHeadlessSet(true);
    PlatInit();
    // The directory is parsed from the bytes in memory, while the volume's path names the copy on
    // disk.
    ArchiveParseDirectory(kArchiveKindMusic, archive.data(), archive.size(), archive.size(),
                          file.MusicArchive.volumes[0]);
    file.MusicArchive.volumes[0].path = "kv_bgm.kve";
    file.MusicArchivePresent = true;
    for (int i = 0; i < 5; i++)
        settings.DefaultVolumes[i] = 255;
    SoundInit();
    PlayMusic(1);
    // Untimed calls first, so that the work of starting the track stays out of the median.
    for (int i = 0; i < 8; i++)
        WadyRefill();
    std::vector<int16_t> mix(44100 * 2);
    std::vector<double> ms;
    for (auto _ : state) {
        state.PauseTiming();
        // Plays 44100 frames, making room for the refill timed next.
        PlatAudioRender(mix.data(), 44100);
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        WadyRefill();
        auto t1 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    BenchFigure("wady_refill_ms", BenchMedian(ms), "ms");
    PlayMusic(0);
    PlatShutdown();
    // Leave the directory before it is deleted.
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
}
// A fixed count also spares repeating the whole setup in trial runs.
BENCHMARK(BM_WadyRefill)->Unit(benchmark::kMicrosecond)->Iterations(40);

} // namespace
