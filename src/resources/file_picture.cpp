// Picture decoder: the three stages of the engine's picture codec (layout in file.h).
//
// Every stage checks its input and output bounds, so a hostile entry is refused instead of read
// or written past a buffer. Stage 1 checks once per group of eight items while it is far from
// both buffer ends and item by item near them; its copies move 8 or 16 bytes at a time into the
// slack that the group check guarantees. The delta stage works on four pixels at a time.
#include "resources/file.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

static uint32_t Read32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

bool PictureReadHeader(const uint8_t* data, size_t size, PictureHeader& h) {
    if (size < kPictureHeaderSize) return false;
    h.flags = data[2];
    h.bytesPerPixel = data[3];
    h.packedSize = Read32(data + 4);
    h.middleSize = Read32(data + 8);
    h.width = static_cast<uint16_t>(data[12] | data[13] << 8);
    h.height = static_cast<uint16_t>(data[14] | data[15] << 8);
    if (h.bytesPerPixel != kPictureBytesPerPixel || h.width == 0 || h.height == 0) return false;
    if (h.packedSize > size - kPictureHeaderSize) return false;
    // A run-length item never expands its output less than a third (a one-byte pattern repeated
    // once takes three bytes), so no stream needs a middle buffer above three times the raw size.
    uint64_t raw = static_cast<uint64_t>(h.width) * h.height * kPictureBytesPerPixel;
    if ((h.flags & kPictureFlagRunLength) && h.middleSize > 3 * raw + 8) return false;
    // Neither stage can expand its input beyond a fixed factor: a group of eight three-byte
    // codes (25 bytes) writes at most 8 x 4096 bytes, a six-byte repeat at most 4 x 8192. Sizes
    // beyond that are refused before any buffer is sized from them.
    uint64_t stage1 = (h.flags & kPictureFlagRunLength) ? h.middleSize : raw;
    if (stage1 > static_cast<uint64_t>(h.packedSize) * 32768 / 25 + 32768) return false;
    if ((h.flags & kPictureFlagRunLength) && raw > static_cast<uint64_t>(h.middleSize) * 32768 / 6 + 32768)
        return false;
    return true;
}

// Copies a match of len bytes from dist bytes back; dst + len stays within the output.
// canOverrun: at least 16 writable bytes follow dst + len.
static inline void CopyMatch(uint8_t* dst, size_t dist, size_t len, bool canOverrun) {
    const uint8_t* src = dst - dist;
    if (canOverrun && dist >= 8) {
        // Each chunk reads only bytes already final: its source ends at or before its
        // destination's start, so the chunked copy equals the byte-by-byte one. The first
        // chunk covers the short matches that make up most of a picture.
        if (dist >= 16) {
            std::memcpy(dst, src, 16);
            for (size_t k = 16; k < len; k += 16)
                std::memcpy(dst + k, src + k, 16);
        } else {
            for (size_t k = 0; k < len; k += 8)
                std::memcpy(dst + k, src + k, 8);
        }
        return;
    }
    if (dist == 1) {
        std::memset(dst, src[0], len);
        return;
    }
    for (size_t k = 0; k < len; k++)
        dst[k] = src[k];
}

// Room a whole group of eight items may need: input 1 + 8 x 41 bytes (a literal run takes 41;
// its copy always moves 40) plus the 8 bytes a literal copy may read past the group, output
// 8 x 4096 bytes plus the 16 bytes a chunked copy may write past an item.
constexpr size_t kGroupInput = 1 + 8 * 41 + 8;
constexpr size_t kGroupOutput = 8 * 4096 + 16;

// Stage 1: dictionary decoding of in[0..inSize) into exactly limit bytes of out.
static bool DecodeDictionary(const uint8_t* in, size_t inSize, uint8_t* out, size_t limit) {
    size_t ip = 0, op = 0;
    // Whole groups far from both ends run without per-item bounds tests; only a match reaching
    // before the output's start is refused there. Literals and codes alternate at random in real
    // pictures, so instead of a branch per item the literals before each code are counted from
    // the control bits and moved together with one 8-byte copy; copies move 16 bytes at a time.
    while (inSize - ip >= kGroupInput && limit - op >= kGroupOutput) {
        uint32_t control = static_cast<uint32_t>(in[ip++]) << 24; // items in the top bits, MSB first
        unsigned remaining = 8;
        for (;;) {
            unsigned literals = control ? static_cast<unsigned>(__builtin_clz(control)) : 32;
            if (literals > remaining) literals = remaining;
            std::memcpy(out + op, in + ip, 8);
            op += literals;
            ip += literals;
            remaining -= literals;
            if (!remaining) break;
            control <<= literals + 1; // the literals and the code that follows them
            remaining--;
            unsigned b = in[ip++];
            size_t dist, len;
            if (b < 0x80) {
                if ((b & 3) == 3) {
                    len = (b >> 2) + 9;
                    std::memcpy(out + op, in + ip, 40);
                    ip += len;
                    op += len;
                    if (!remaining) break;
                    continue;
                }
                dist = (b >> 2) + 1;
                len = (b & 3) + 2;
            } else if (b < 0xC0) {
                unsigned c = in[ip++];
                dist = ((b & 0x3F) << 4) + (c >> 4) + 1;
                len = (c & 0x0F) + 3;
            } else {
                unsigned c = in[ip], d = in[ip + 1];
                ip += 2;
                dist = ((b & 0x3F) << 8) + c + 1;
                len = d == 0xFF ? 4096 : d == 0xFE ? 1024 : d == 0xFD ? 256 : d + 3;
            }
            if (dist > op) return false;
            CopyMatch(out + op, dist, len, true);
            op += len;
            if (!remaining) break;
        }
    }

    // The rest item by item, every read and write checked.
    unsigned control = 0;
    int bits = 8;
    while (op < limit) {
        // The next control byte directly follows the eighth item of a group; it is read only
        // when another item is needed, so a stream may end right after its last item.
        if (bits == 8) {
            if (ip >= inSize) return false;
            control = in[ip++];
            bits = 0;
        }
        bool code = control & 0x80;
        control <<= 1;
        bits++;
        if (ip >= inSize) return false;
        unsigned b = in[ip++];
        if (!code) {
            out[op++] = static_cast<uint8_t>(b);
            continue;
        }
        size_t dist, len;
        if (b < 0x80) {
            if ((b & 3) == 3) {
                len = (b >> 2) + 9;
                if (len > inSize - ip || len > limit - op) return false;
                std::memcpy(out + op, in + ip, len);
                ip += len;
                op += len;
                continue;
            }
            dist = (b >> 2) + 1;
            len = (b & 3) + 2;
        } else if (b < 0xC0) {
            if (ip >= inSize) return false;
            unsigned c = in[ip++];
            dist = ((b & 0x3F) << 4) + (c >> 4) + 1;
            len = (c & 0x0F) + 3;
        } else {
            if (inSize - ip < 2) return false;
            unsigned c = in[ip], d = in[ip + 1];
            ip += 2;
            dist = ((b & 0x3F) << 8) + c + 1;
            len = d == 0xFF ? 4096 : d == 0xFE ? 1024 : d == 0xFD ? 256 : d + 3;
        }
        if (dist > op || len > limit - op) return false;
        CopyMatch(out + op, dist, len, limit - op - len >= 16);
        op += len;
    }
    return true;
}

// Writes `count` copies of a unit-byte pattern.
static void FillPattern(uint8_t* dst, const uint8_t* pattern, size_t unit, size_t count) {
    size_t total = unit * count;
    if (unit == 1) {
        std::memset(dst, pattern[0], total);
        return;
    }
    size_t done = total < unit ? total : unit;
    std::memcpy(dst, pattern, done);
    // Doubling copies: the filled prefix is a whole number of patterns, so copying it onward
    // continues the pattern.
    while (done < total) {
        size_t n = done <= total - done ? done : total - done;
        std::memcpy(dst + done, dst, n);
        done += n;
    }
}

// Stage 2: run-length decoding of in[0..inSize) into exactly raw bytes of out.
static bool DecodeRunLength(const uint8_t* in, size_t inSize, uint8_t* out, size_t raw) {
    size_t ip = 0, op = 0;
    while (op < raw) {
        if (ip >= inSize) return false;
        unsigned g = in[ip++];
        if (g < 0x80) {
            size_t n = (g & 0x7F) + 1;
            if (n > inSize - ip || n > raw - op) return false;
            std::memcpy(out + op, in + ip, n);
            ip += n;
            op += n;
            continue;
        }
        if (ip >= inSize) return false;
        size_t count = ((g & 0x1F) << 8) + in[ip++] + 1;
        size_t unit = ((g >> 5) & 3) + 1;
        if (unit > inSize - ip) return false;
        // A repeat that runs past the end is cut to the whole units that still fit.
        if (count * unit > raw - op) count = (raw - op) / unit;
        FillPattern(out + op, in + ip, unit, count);
        ip += unit;
        op += count * unit;
    }
    return true;
}

// Stage 3: each byte lane becomes its running sum mod 256, over `pixels` pixels.
static void DecodeDelta(uint8_t* p, size_t pixels) {
    size_t i = 0;
    uint8_t sum[4] = {0, 0, 0, 0};
#if defined(__SSE2__)
    // Four pixels per step: an in-register prefix sum over the four pixels, plus the last
    // pixel of the previous step broadcast to every pixel.
    __m128i carry = _mm_setzero_si128();
    for (; i + 4 <= pixels; i += 4) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i * 4));
        x = _mm_add_epi8(x, _mm_slli_si128(x, 4));
        x = _mm_add_epi8(x, _mm_slli_si128(x, 8));
        x = _mm_add_epi8(x, carry);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i * 4), x);
        carry = _mm_shuffle_epi32(x, 0xFF);
    }
    uint32_t last = static_cast<uint32_t>(_mm_cvtsi128_si32(carry));
    std::memcpy(sum, &last, 4);
#endif
    for (; i < pixels; i++) {
        for (int lane = 0; lane < 4; lane++) {
            sum[lane] = static_cast<uint8_t>(sum[lane] + p[i * 4 + lane]);
            p[i * 4 + lane] = sum[lane];
        }
    }
}

bool PictureSizeAllowed(int width, int height, int gameWidth, int gameHeight) {
    if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide) return false;
    if (gameWidth <= 0 || gameHeight <= 0) return true;
    return int64_t(width) * height <= int64_t(kMaxPictureGameAreas) * gameWidth * gameHeight;
}

std::string PictureLimitText(int gameWidth, int gameHeight) {
    std::string text = "at most " + std::to_string(kMaxPictureSide) + " pixels on a side";
    if (gameWidth > 0 && gameHeight > 0)
        text += " and " + std::to_string(int64_t(kMaxPictureGameAreas) * gameWidth * gameHeight) +
                " pixels in all (" + std::to_string(kMaxPictureGameAreas) + " x " +
                std::to_string(gameWidth) + " x " + std::to_string(gameHeight) + ")";
    return text;
}

bool PictureDecode(const uint8_t* data, size_t size, uint8_t* pixels, int pitch) {
    PictureHeader h;
    if (!PictureReadHeader(data, size, h)) return false;
    const size_t rowBytes = static_cast<size_t>(h.width) * kPictureBytesPerPixel;
    const size_t raw = rowBytes * h.height;
    if (pitch < 0 || static_cast<size_t>(pitch) < rowBytes) return false;
    const bool runLength = h.flags & kPictureFlagRunLength;
    const bool contiguous = static_cast<size_t>(pitch) == rowBytes;

    // Stages write straight into the caller's pixels when its rows are contiguous; only the
    // run-length coded middle stream (and padded rows) go through the reused scratch buffer.
    size_t middle = runLength ? h.middleSize : 0;
    size_t scratchSize = middle + (contiguous ? 0 : raw);
    if (file.decodeScratch.size() < scratchSize) file.decodeScratch.resize(scratchSize);
    uint8_t* target = contiguous ? pixels : file.decodeScratch.data() + middle;
    const uint8_t* packed = data + kPictureHeaderSize;

    if (runLength) {
        uint8_t* mid = file.decodeScratch.data();
        if (!DecodeDictionary(packed, h.packedSize, mid, middle)) return false;
        if (!DecodeRunLength(mid, middle, target, raw)) return false;
    } else if (!DecodeDictionary(packed, h.packedSize, target, raw)) {
        return false;
    }
    if (h.flags & kPictureFlagDelta) DecodeDelta(target, raw / kPictureBytesPerPixel);
    if (!contiguous)
        for (size_t y = 0; y < h.height; y++)
            std::memcpy(pixels + y * pitch, target + y * rowBytes, rowBytes);
    return true;
}

bool BitmapEncode(const uint8_t* pixels, int width, int height, int pitch, std::vector<uint8_t>& out) {
    if (width < 1 || width > 65535 || height < 1 || height > 65535 || pitch < width * 4) return false;
    // Windows bitmap: 14-byte file header, 40-byte information header, then the rows bottom-up.
    // 32-bit rows are already a multiple of four bytes, so no row padding.
    const uint32_t rowBytes = static_cast<uint32_t>(width) * 4;
    const uint32_t imageBytes = rowBytes * static_cast<uint32_t>(height);
    const uint32_t dataOffset = 14 + 40;
    out.assign(dataOffset + static_cast<size_t>(imageBytes), 0);
    uint8_t* p = out.data();
    auto put16 = [](uint8_t* q, uint32_t v) {
        q[0] = static_cast<uint8_t>(v);
        q[1] = static_cast<uint8_t>(v >> 8);
    };
    auto put32 = [](uint8_t* q, uint32_t v) {
        for (int k = 0; k < 4; k++)
            q[k] = static_cast<uint8_t>(v >> (8 * k));
    };
    p[0] = 'B';
    p[1] = 'M';
    put32(p + 2, dataOffset + imageBytes); // file size
    put32(p + 10, dataOffset);             // offset of the pixel rows
    put32(p + 14, 40);                     // information header size
    put32(p + 18, static_cast<uint32_t>(width));
    put32(p + 22, static_cast<uint32_t>(height)); // positive: bottom-up rows
    put16(p + 26, 1);                             // planes
    put16(p + 28, 32);                            // bits per pixel; compression 0 = uncompressed
    put32(p + 34, imageBytes);
    put32(p + 38, 2835); // 72 pixels per inch, as pixels per metre
    put32(p + 42, 2835);
    for (int y = 0; y < height; y++)
        std::memcpy(p + dataOffset + static_cast<size_t>(rowBytes) * (height - 1 - y),
                    pixels + static_cast<size_t>(pitch) * y, rowBytes);
    return true;
}
