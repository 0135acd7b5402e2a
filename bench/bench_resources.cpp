// Picture decode speed and size: the engine's codec against libpng on the same 1280x720
// pictures, one photograph-like (smooth shading with film grain) and one in flat colours (cel
// shading: solid shapes with hard edges). Both pictures are generated here. The PNG reference is
// written by libpng at zlib's default level with its default filter choice, as RGB (the pictures
// are opaque), and decoded by libpng into the same BGRA rows the engine decodes into.
#include "bench_report.h"
#include "resources/file.h"

#include <benchmark/benchmark.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <random>

namespace {

using Bytes = std::vector<uint8_t>;
constexpr int kW = 1280, kH = 720;

// The generator has a fixed seed, so each run times the same picture. The draws happen in a set
// order, first the nine grids and then one grain value per colour channel in pixel order; changing
// that order changes the picture.
Bytes PhotoPicture() {
    Bytes p(static_cast<size_t>(kW) * kH * 4);
    std::mt19937 rng(12345);
    // Smooth value noise over three octaves gives soft shapes; grain gives the sensor noise.
    auto grid = [&](int cells) {
        // Blending reads the grid point to the right and the one below. With 6 cells, x = 1279
        // gives gx of about 5.995, so points 5 and 6 are read; 8 points a side cover that with one
        // to spare.
        std::vector<float> g((cells + 2) * (cells + 2));
        for (float& v : g)
            v = static_cast<float>(rng() % 1000) / 1000.0f;
        return g;
    };
    int cells[3] = {6, 17, 45};
    std::vector<float> grids[3][3];
    for (int o = 0; o < 3; o++)
        for (int c = 0; c < 3; c++)
            grids[o][c] = grid(cells[o]);
    std::normal_distribution<float> grain(0.0f, 2.5f);
    for (int y = 0; y < kH; y++)
        for (int x = 0; x < kW; x++) {
            uint8_t* q = &p[(static_cast<size_t>(y) * kW + x) * 4];
            for (int c = 0; c < 3; c++) {
                float v = 0, weight = 0.6f;
                for (int o = 0; o < 3; o++) {
                    // Pixel position in grid units: the whole part picks the cell and the fraction
                    // is the blend weight. With 6 cells, x = 640 gives 3.0, exactly on a grid
                    // point.
                    float gx = x * cells[o] / static_cast<float>(kW),
                          gy = y * cells[o] / static_cast<float>(kH);
                    int ix = static_cast<int>(gx), iy = static_cast<int>(gy);
                    float fx = gx - ix, fy = gy - iy;
                    const std::vector<float>& g = grids[o][c];
                    int s = cells[o] + 2;
                    float a = g[iy * s + ix] * (1 - fx) + g[iy * s + ix + 1] * fx;
                    float b = g[(iy + 1) * s + ix] * (1 - fx) + g[(iy + 1) * s + ix + 1] * fx;
                    // The octave weights are 0.6, 0.27 and 0.1215, finer grids counting less. They
                    // sum to 0.9915, so v stays between 0 and 1.
                    v += weight * (a * (1 - fy) + b * fy);
                    weight *= 0.45f;
                }
                // Before grain the shade lies between about 15 and 233, so only extreme grain
                // reaches the clamp, which keeps the cast to a byte in range. Adding c to the sine
                // shifts the slow wave for each channel, so the tint drifts across the picture.
                float shade = 40 + 170 * v + 25 * std::sin(x * 0.004f + c) + grain(rng);
                q[c] = static_cast<uint8_t>(std::clamp(shade, 0.0f, 255.0f));
            }
            // The alpha byte must be 255: the PNG stores no alpha and its decoder fills in 0xFF,
            // so another value here would fail the final comparison.
            q[3] = 255;
        }
    return p;
}

Bytes FlatPicture() {
    Bytes p(static_cast<size_t>(kW) * kH * 4);
    const uint32_t palette[] = {0xFFE8D8C0, 0xFF6A8CB0, 0xFF30405A, 0xFFF0C8A0,
                                0xFFB04040, 0xFF2A2A2A, 0xFFFFFFFF};
    for (int y = 0; y < kH; y++)
        for (int x = 0; x < kW; x++) {
            // The shapes are layered by order: each later test that matches overrides the colour
            // picked before it. At (820, 290) the sky gives 0, the face circle makes it 3 and the
            // hair makes it 5.
            int c = y < 420 ? 0 : 1;                             // sky and floor
            if (x > 100 && x < 420 && y > 150 && y < 600) c = 2; // a wall
            if (x > 140 && x < 380 && y > 200 && y < 330) c = 6; // its window
            int dx = x - 820, dy = y - 330;
            if (dx * dx + dy * dy < 150 * 150) c = 3;                            // a face
            // An ellipse centred at (820, 270), reaching just under 120 pixels sideways and 60 up,
            // cut off at y = 300 so that the face shows below it.
            if (dx * dx / 4 + (dy + 60) * (dy + 60) < 60 * 60 && y < 300) c = 5; // hair
            if (x > 650 && x < 990 && y > 470) c = 4;                            // clothes
            std::memcpy(&p[(static_cast<size_t>(y) * kW + x) * 4], &palette[c], 4);
        }
    return p;
}

struct PngBuffer {
    Bytes bytes;
    size_t readAt = 0;
};

Bytes PngEncode(const Bytes& bgra) {
    PngBuffer out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // A libpng error jumps back here, and the result is then an empty vector. Decoding that fails
    // on its first read, so the benchmark is skipped with an error and records no ratio.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* b = static_cast<PngBuffer*>(png_get_io_ptr(p));
            b->bytes.insert(b->bytes.end(), data, data + n);
        },
        nullptr);
    png_set_compression_level(png, Z_DEFAULT_COMPRESSION);
    png_set_IHDR(png, info, kW, kH, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The two transforms describe the rows passed in, not the file: the header already written
    // says RGB, while the rows arrive as BGRA.
    png_set_bgr(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER); // strip the (opaque) alpha byte of each BGRA pixel
    for (int y = 0; y < kH; y++)
        png_write_row(png, const_cast<png_bytep>(&bgra[static_cast<size_t>(y) * kW * 4]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out.bytes;
}

// libpng's decode of a whole PNG held in memory into BGRA rows.
bool PngDecode(const Bytes& file, uint8_t* pixels) {
    // The input is copied so that the read callback can keep its position beside the bytes. The
    // caller's clock runs around this whole function, so the copy and libpng's setup count in its
    // time.
    PngBuffer in{file, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &in, [](png_structp p, png_bytep data, png_size_t n) {
        auto* b = static_cast<PngBuffer*>(png_get_io_ptr(p));
        // Comparing with the bytes left, not adding n to readAt, cannot overflow. png_error does
        // not return; it jumps to the setjmp above and the decode reports false.
        if (n > b->bytes.size() - b->readAt) png_error(p, "truncated");
        std::memcpy(data, b->bytes.data() + b->readAt, n);
        b->readAt += n;
    });
    png_read_info(png, info);
    png_set_bgr(png);
    // The file has three channels, so libpng appends 0xFF to each pixel, giving the four-byte rows
    // that the source picture has.
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // Must follow the transform calls and precede the row reads, as it makes the requested
    // transforms take effect.
    png_read_update_info(png, info);
    std::vector<png_bytep> rows(kH);
    // The rows point straight into the caller's buffer, which must hold kW * kH * 4 bytes; nothing
    // is copied afterwards.
    for (int y = 0; y < kH; y++)
        rows[y] = pixels + static_cast<size_t>(y) * kW * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

struct Subject {
    Bytes pixels, entry, png;
};

// Builds each subject on first use, flat at index 0 and photo at index 1, and keeps it for the
// whole run. Google Benchmark may call a benchmark function several times while it settles the
// iteration count, and the later calls reuse the pictures. An empty entry marks a subject not yet
// built.
const Subject& Get(bool photo) {
    static Subject subjects[2];
    Subject& s = subjects[photo];
    if (s.entry.empty()) {
        s.pixels = photo ? PhotoPicture() : FlatPicture();
        PictureEncode(s.pixels.data(), kW, kH, kW * 4, -1, s.entry);
        s.png = PngEncode(s.pixels);
    }
    return s;
}

// Both decoders in turn on every iteration, so that they share the machine's state; the ratio
// is the quotient of the medians.
void DecodeSideBySide(benchmark::State& state, bool photo) {
    const Subject& s = Get(photo);
    // Allocated once, outside the timed section, and overwritten by every iteration.
    Bytes ours(s.pixels.size()), theirs(s.pixels.size());
    std::vector<double> oursMs, theirsMs;
    bool same = true;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        bool ok = PictureDecode(s.entry.data(), s.entry.size(), ours.data(), kW * 4);
        auto t1 = std::chrono::steady_clock::now();
        bool pngOk = PngDecode(s.png, theirs.data());
        auto t2 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ours.data());
        benchmark::DoNotOptimize(theirs.data());
        // Collects success over all iterations, so one failed decode is enough to reject the run.
        same &= ok && pngOk;
        oursMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        theirsMs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    // The pixels are compared after the loop, which keeps the check out of the timings; it sees
    // what the last iteration left in the buffers. Both decoders must match the source byte for
    // byte, alpha included, or no figure is recorded.
    if (!same || ours != s.pixels || theirs != s.pixels) {
        state.SkipWithError("a decoder did not reproduce the picture");
        return;
    }
    double o = BenchMedian(oursMs), t = BenchMedian(theirsMs);
    state.counters["ours_ms"] = o;
    state.counters["libpng_ms"] = t;
    state.counters["flags"] = s.entry[2];
    const char* kind = photo ? "photo" : "flat";
    // A median of 3 ms against libpng's 6 ms is recorded as 0.5. The test avoids dividing by a
    // zero median.
    if (t > 0) BenchRatio(std::string("decode_vs_libpng_") + kind, o / t);
    // Engine size over PNG size, so a value below 1 means the engine's entry is the smaller one.
    BenchFigure(std::string("encoded_size_vs_png_") + kind,
                static_cast<double>(s.entry.size()) / s.png.size(), "x");
    BenchFigure(std::string("picture_decode_ms_") + kind, o, "ms");
}

void BM_PictureDecodePhoto(benchmark::State& state) {
    DecodeSideBySide(state, true);
}
void BM_PictureDecodeFlat(benchmark::State& state) {
    DecodeSideBySide(state, false);
}
BENCHMARK(BM_PictureDecodePhoto)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PictureDecodeFlat)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace
