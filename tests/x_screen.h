// What a private Xvfb server's screen shows, for the real-window tests and benchmarks: the
// server started with a screen folder (XvfbServer::Start) keeps its screen there as an XWD
// picture that it updates as it draws; this reads it, cuts the game picture out of it and
// compares that with a picture the headless player wrote for the same moment.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// A picture as 32-bit BGRA rows (the engine's and png_io.h's layout), alpha 255.
struct XScreenPicture {
    int w = 0, h = 0;
    std::vector<uint8_t> bgra;
    // A pixel as 0xRRGGBB.
    uint32_t At(int x, int y) const {
        const uint8_t* p = &bgra[(static_cast<size_t>(y) * w + x) * 4];
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
};

// Reads the screen file (XWD: a big-endian header, a colour table, then the rows). Xvfb at depth
// 24 keeps 32-bit pixels in the machine's byte order: B, G, R, unused. False when the file is
// not such a picture (or not yet written).
inline bool XScreenRead(const std::string& file, XScreenPicture* out) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 100) return false;
    auto field = [&](int i) {
        const uint8_t* p = &b[size_t(i) * 4];
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    };
    const uint32_t headerSize = field(0), width = field(4), height = field(5), byteOrder = field(7),
                   bitsPerPixel = field(11), bytesPerLine = field(12), colours = field(19);
    if (bitsPerPixel != 32 || byteOrder != 0 || width > 8192 || height > 8192 || bytesPerLine < width * 4 ||
        headerSize > b.size() || colours > b.size())
        return false;
    const size_t at = size_t(headerSize) + size_t(colours) * 12;
    if (b.size() < at + size_t(bytesPerLine) * height) return false;
    out->w = int(width);
    out->h = int(height);
    out->bgra.resize(size_t(width) * height * 4);
    for (uint32_t y = 0; y < height; y++)
        std::memcpy(&out->bgra[size_t(y) * width * 4], &b[at + size_t(y) * bytesPerLine], size_t(width) * 4);
    for (size_t i = 3; i < out->bgra.size(); i += 4)
        out->bgra[i] = 255;
    return true;
}

// The part of a picture at (x, y), w × h; outside it reads black.
inline XScreenPicture XScreenCrop(const XScreenPicture& s, int x, int y, int w, int h) {
    XScreenPicture c;
    c.w = w;
    c.h = h;
    c.bgra.assign(size_t(w) * h * 4, 0);
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++) {
            const int sx = x + i, sy = y + j;
            uint8_t* d = &c.bgra[(size_t(j) * w + i) * 4];
            d[3] = 255;
            if (sx >= 0 && sy >= 0 && sx < s.w && sy < s.h)
                std::memcpy(d, &s.bgra[(size_t(sy) * s.w + sx) * 4], 3);
        }
    return c;
}

// How far a real window's picture matches the headless one: over all pixels, and over the pixels
// the screen changed (where the headless picture differs from the one before), so that a small
// menu over an unchanged scene still has to be there. Two pixels match within the rounding of a
// display's blending and the picture codec.
struct XScreenMatch {
    double All = 0, Changed = 1;
    int ChangedPixels = 0;
    bool Good() const { return All >= 0.96 && (ChangedPixels < 400 || Changed >= 0.9); }
    std::string Describe() const {
        char text[160];
        std::snprintf(text, sizeof text, "%.1f %% of the picture and %.1f %% of the %d changed pixels match",
                      All * 100, Changed * 100, ChangedPixels);
        return text;
    }
};

inline bool XScreenClose(const XScreenPicture& a, const XScreenPicture& b, size_t i) {
    for (int c = 0; c < 3; c++)
        if (std::abs(int(a.bgra[i * 4 + c]) - int(b.bgra[i * 4 + c])) > 24) return false;
    return true;
}

inline XScreenMatch XScreenCompare(const XScreenPicture& real, const XScreenPicture& want,
                                   const XScreenPicture* before = nullptr) {
    XScreenMatch m;
    if (real.w != want.w || real.h != want.h || want.bgra.empty()) return m;
    if (before && (before->w != want.w || before->h != want.h)) before = nullptr;
    const size_t n = size_t(want.w) * want.h;
    size_t same = 0, changed = 0, changedSame = 0;
    for (size_t i = 0; i < n; i++) {
        const bool ok = XScreenClose(real, want, i);
        same += ok;
        if (before && !XScreenClose(*before, want, i)) {
            changed++;
            changedSame += ok;
        }
    }
    m.All = double(same) / double(n);
    m.ChangedPixels = int(changed);
    m.Changed = changed ? double(changedSame) / double(changed) : 1.0;
    return m;
}
