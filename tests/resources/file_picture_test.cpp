// Picture codec: hand-built entries for each code form, refusal of hostile entries, and
// encoder round trips (synthetic pictures and real PNG files found on the machine).
#include "resources/file.h"
#include "png_io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace {

using Bytes = std::vector<uint8_t>;

// A picture entry: header, then the packed stream.
Bytes Entry(uint8_t flags, int width, int height, const Bytes& packed, uint32_t middle = 0, uint8_t bpp = 4) {
    Bytes e(kPictureHeaderSize, 0);
    e[2] = flags;
    e[3] = bpp;
    uint32_t size = static_cast<uint32_t>(packed.size());
    for (int k = 0; k < 4; k++) {
        e[4 + k] = static_cast<uint8_t>(size >> (8 * k));
        e[8 + k] = static_cast<uint8_t>(middle >> (8 * k));
    }
    e[12] = static_cast<uint8_t>(width);
    e[13] = static_cast<uint8_t>(width >> 8);
    e[14] = static_cast<uint8_t>(height);
    e[15] = static_cast<uint8_t>(height >> 8);
    e.insert(e.end(), packed.begin(), packed.end());
    return e;
}

bool Decode(const Bytes& entry, Bytes& pixels) {
    PictureHeader h;
    if (!PictureReadHeader(entry.data(), entry.size(), h)) return false;
    pixels.assign(static_cast<size_t>(h.width) * h.height * 4, 0xEE);
    return PictureDecode(entry.data(), entry.size(), pixels.data(), h.width * 4);
}

Bytes Repeat(uint8_t b, size_t n) {
    return Bytes(n, b);
}
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(Picture, DecodesEachCodeForm) {
    const struct {
        const char* what;
        uint8_t flags;
        int width;
        Bytes packed;
        uint32_t middle;
        Bytes pixels;
    } cases[] = {
        // control 0100 0000: literal X, code 0x02 = short match distance 1 length 4, three literals
        {"short match repeats one byte",
         0,
         2,
         {0x40, 'X', 0x02, 'A', 'B', 'C'},
         0,
         {'X', 'X', 'X', 'X', 'X', 'A', 'B', 'C'}},
        // four literals, then 0x80 0x31: distance ((0 << 4) + 3) + 1 = 4, length 1 + 3 = 4
        {"two-byte match",
         0,
         2,
         {0x08, 'A', 'B', 'C', 'D', 0x80, 0x31},
         0,
         {'A', 'B', 'C', 'D', 'A', 'B', 'C', 'D'}},
        // code 0x0F: literal run of (0x0F >> 2) + 9 = 12 bytes
        {"literal run",
         0,
         3,
         Cat({{0x80, 0x0F}, Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}),
         0,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        // literal 7, then C0 00 FD: distance 1, length 256; then three literals
        {"three-byte match d=FD copies 256",
         0,
         65,
         {0x40, 7, 0xC0, 0x00, 0xFD, 1, 2, 3},
         0,
         Cat({Repeat(7, 257), Bytes{1, 2, 3}})},
        // C0 00 FC: length 0xFC + 3 = 255
        {"three-byte match d=FC copies 255", 0, 64, {0x40, 7, 0xC0, 0x00, 0xFC}, 0, Repeat(7, 256)},
        // FE: 1024, FF: 4096 (1 + 1024 + 4096 + 3 = 5124 bytes = 1281 pixels)
        {"three-byte match d=FE/FF",
         0,
         1281,
         {0x60, 9, 0xC0, 0x00, 0xFE, 0xC0, 0x00, 0xFF, 1, 2, 3},
         0,
         Cat({Repeat(9, 5121), Bytes{1, 2, 3}})},
        // Run-length stage: middle A0 02 12 34 01 AA BB = repeat unit 2 count 3 of 12 34, two literals.
        // Seven literal items in one group.
        {"run-length unit 2 count 3",
         kPictureFlagRunLength,
         2,
         {0x00, 0xA0, 0x02, 0x12, 0x34, 0x01, 0xAA, 0xBB},
         7,
         {0x12, 0x34, 0x12, 0x34, 0x12, 0x34, 0xAA, 0xBB}},
        // A repeat passing the end is cut to the whole units that fit: unit 3, count 3 in 8 bytes
        // writes 6, then a literal of 2.
        {"run-length repeat clamped",
         kPictureFlagRunLength,
         2,
         {0x00, 0xC0, 0x02, 1, 2, 3, 0x01, 8, 9},
         8,
         {1, 2, 3, 1, 2, 3, 8, 9}},
        // All three stages: middle 03 10 20 30 40 80 03 01 (four literals, 01 four times), then the
        // lane sums give 10 20 30 40 / 11 21 31 41. The stream is exactly eight literal items, so
        // no control byte follows the group.
        {"all three stages",
         kPictureFlagRunLength | kPictureFlagDelta,
         2,
         {0x00, 0x03, 0x10, 0x20, 0x30, 0x40, 0x80, 0x03, 0x01},
         8,
         {0x10, 0x20, 0x30, 0x40, 0x11, 0x21, 0x31, 0x41}},
        {"delta only",
         kPictureFlagDelta,
         2,
         {0x00, 0x10, 0x20, 0x30, 0x40, 0x01, 0x01, 0x01, 0x01},
         0,
         {0x10, 0x20, 0x30, 0x40, 0x11, 0x21, 0x31, 0x41}},
    };
    for (auto& c : cases) {
        Bytes pixels;
        ASSERT_TRUE(Decode(Entry(c.flags, c.width, 1, c.packed, c.middle), pixels)) << c.what;
        EXPECT_EQ(pixels, c.pixels) << c.what;
    }
}

TEST(Picture, DeltaStageCarriesAcrossTheVectorBlocks) {
    // 9 pixels: more than two four-pixel blocks and a tail, each lane counting up by its number.
    Bytes deltas, expect;
    uint8_t sum[4] = {0, 0, 0, 0};
    for (int i = 0; i < 9; i++)
        for (int lane = 0; lane < 4; lane++) {
            uint8_t d = static_cast<uint8_t>(lane * 70 + i);
            deltas.push_back(d);
            sum[lane] = static_cast<uint8_t>(sum[lane] + d);
            expect.push_back(sum[lane]);
        }
    // 36 bytes as literal runs of 18 + 18: control 11 (two codes), each 0x27 = run of 18.
    Bytes packed = {0xC0, 0x27};
    packed.insert(packed.end(), deltas.begin(), deltas.begin() + 18);
    packed.push_back(0x27);
    packed.insert(packed.end(), deltas.begin() + 18, deltas.end());
    Bytes pixels;
    ASSERT_TRUE(Decode(Entry(kPictureFlagDelta, 9, 1, packed), pixels));
    EXPECT_EQ(pixels, expect);
}

TEST(Picture, RefusesEntriesThatDoNotFit) {
    const struct {
        const char* what;
        Bytes entry;
    } cases[] = {
        {"header cut short", Bytes(15, 0)},
        {"three bytes per pixel", Entry(0, 1, 1, {0x00, 1, 2, 3, 4}, 0, 3)},
        {"zero width", Entry(0, 0, 1, {0x00})},
        {"packed size past the entry",
         [] {
             Bytes e = Entry(0, 1, 1, {0x00, 1, 2, 3, 4});
             e.pop_back();
             return e;
         }()},
        {"match before the start", Entry(0, 1, 1, {0x80, 0x00})},
        {"match past the end", Entry(0, 2, 1, {0x40, 7, 0xC0, 0x00, 0xFD})},
        {"literal run past the end", Entry(0, 2, 1, Cat({{0x80, 0x07}, Repeat(1, 10)}))},
        {"stream ends early", Entry(0, 2, 1, {0x00, 1, 2, 3})},
        {"stream ends inside a code", Entry(0, 2, 1, {0x10, 1, 2, 3, 0xC0, 0x00})},
        {"stream ends before the next control byte", Entry(0, 3, 1, Cat({{0x00}, Repeat(1, 8)}))},
        {"run-length literal past the end",
         Entry(kPictureFlagRunLength, 1, 1, {0x00, 0x05, 1, 2, 3, 4, 5, 6, 7}, 7)},
        {"run-length stream too short", Entry(kPictureFlagRunLength, 2, 1, {0x00, 0x03, 1, 2, 3, 4}, 5)},
        {"absurd middle size", Entry(kPictureFlagRunLength, 1, 1, {0x00}, 0x7FFFFFFF)},
        // 65535 x 65535 pixels from two bytes: more than any packed stream of that size can make
        {"raw size beyond what the packed bytes can make", Entry(0, 65535, 65535, {0x80, 0xC0})},
        {"middle size beyond what the packed bytes can make",
         Entry(kPictureFlagRunLength, 4096, 4096, {0x80, 0xC0}, 3 * 4096 * 4096)},
    };
    for (auto& c : cases) {
        Bytes pixels;
        EXPECT_FALSE(Decode(c.entry, pixels)) << c.what;
    }
}

// Synthetic pictures: each stresses another stage.
Bytes MakePicture(int kind, int width, int height) {
    Bytes p(static_cast<size_t>(width) * height * 4);
    std::mt19937 rng(kind * 7919 + width);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            uint8_t* q = &p[(static_cast<size_t>(y) * width + x) * 4];
            switch (kind) {
            case 0: // flat colour with a rectangle
                q[0] = 40, q[1] = 80, q[2] = (x > width / 3 && y > height / 2) ? 200 : 120, q[3] = 255;
                break;
            case 1: // gradient with noise
                q[0] = static_cast<uint8_t>(x + rng() % 5), q[1] = static_cast<uint8_t>(y * 2 + rng() % 3);
                q[2] = static_cast<uint8_t>(x + y), q[3] = 255;
                break;
            case 2: // noise
                for (int k = 0; k < 4; k++)
                    q[k] = static_cast<uint8_t>(rng());
                break;
            default: // a repeating tile with transparency
                q[0] = static_cast<uint8_t>((x % 7) * 30), q[1] = static_cast<uint8_t>((y % 5) * 40);
                q[2] = static_cast<uint8_t>(x % 3), q[3] = static_cast<uint8_t>((x + y) % 2 ? 0 : 255);
                break;
            }
        }
    return p;
}

TEST(Picture, EncoderRoundTripsEveryStageCombination) {
    // 300 x 200 is big enough for the decoder's fast path over whole groups.
    const int sizes[][2] = {{1, 1}, {3, 2}, {37, 19}, {130, 70}, {300, 200}};
    for (int kind = 0; kind < 4; kind++)
        for (auto& s : sizes) {
            Bytes pixels = MakePicture(kind, s[0], s[1]);
            size_t smallest = SIZE_MAX, chosen = 0;
            for (int flags : {0, 0x40, 0x80, 0xC0, -1}) {
                Bytes entry, back;
                ASSERT_TRUE(PictureEncode(pixels.data(), s[0], s[1], s[0] * 4, flags, entry));
                ASSERT_TRUE(Decode(entry, back)) << kind << " " << s[0] << "x" << s[1] << " flags " << flags;
                ASSERT_EQ(back, pixels) << kind << " " << s[0] << "x" << s[1] << " flags " << flags;
                if (flags >= 0) {
                    EXPECT_EQ(entry[2], flags);
                    smallest = std::min(smallest, entry.size());
                } else {
                    chosen = entry.size();
                }
            }
            EXPECT_EQ(chosen, smallest) << "the default keeps the smallest combination";
        }
}

TEST(Picture, EncoderFindsMatchesLikeAnLzCoder) {
    const int w = 256, h = 256;
    Bytes flat = MakePicture(0, w, h), tile = MakePicture(3, w, h), noise = MakePicture(2, w, h);
    Bytes e;
    // Stage 1 alone must collapse the flat picture through long matches (over 4096 bytes per code)
    // and the tile through short-distance ones.
    ASSERT_TRUE(PictureEncode(flat.data(), w, h, w * 4, 0, e));
    EXPECT_LT(e.size(), flat.size() / 500);
    ASSERT_TRUE(PictureEncode(tile.data(), w, h, w * 4, 0, e));
    EXPECT_LT(e.size(), tile.size() / 20);
    // Noise does not compress; literal runs keep the growth to a few percent.
    ASSERT_TRUE(PictureEncode(noise.data(), w, h, w * 4, -1, e));
    EXPECT_LT(e.size(), noise.size() * 104 / 100);
}

TEST(Picture, DecodesIntoPaddedRows) {
    const int w = 37, h = 19, pitch = w * 4 + 12;
    Bytes pixels = MakePicture(1, w, h);
    for (int flags : {0, 0xC0}) {
        Bytes entry;
        ASSERT_TRUE(PictureEncode(pixels.data(), w, h, w * 4, flags, entry));
        Bytes target(static_cast<size_t>(pitch) * h, 0xEE);
        ASSERT_TRUE(PictureDecode(entry.data(), entry.size(), target.data(), pitch));
        for (int y = 0; y < h; y++) {
            EXPECT_TRUE(std::equal(pixels.begin() + y * w * 4, pixels.begin() + (y + 1) * w * 4,
                                   target.begin() + y * pitch));
            EXPECT_EQ(target[y * pitch + w * 4 + 11], 0xEE) << "padding untouched";
        }
        EXPECT_FALSE(PictureDecode(entry.data(), entry.size(), target.data(), w * 4 - 4))
            << "pitch too small";
    }
}

TEST(Picture, RoundTripsRealPngFiles) {
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    for (const char* root : {"/usr/share/doc", "/usr/share/icons", "/usr/share/pixmaps", "/usr/share"}) {
        std::filesystem::recursive_directory_iterator it(
            root, std::filesystem::directory_options::skip_permission_denied, ec),
            end;
        for (; !ec && it != end && found.size() < 24; it.increment(ec)) {
            if (it->is_regular_file(ec) && it->path().extension() == ".png" && it->file_size(ec) < 400000 &&
                std::find(found.begin(), found.end(), it->path()) == found.end())
                found.push_back(it->path());
        }
        if (found.size() >= 24) break;
    }
    if (found.empty()) GTEST_SKIP() << "no PNG files under /usr/share";
    int checked = 0;
    for (const auto& path : found) {
        int w, h;
        Bytes pixels;
        std::string error;
        if (!PngReadFile(path.string(), w, h, pixels, error) || w > 65535 || h > 65535) continue;
        Bytes entry, back;
        ASSERT_TRUE(PictureEncode(pixels.data(), w, h, w * 4, -1, entry)) << path;
        ASSERT_TRUE(Decode(entry, back)) << path;
        EXPECT_TRUE(back == pixels) << path << " differs after the round trip";
        checked++;
    }
    if (checked == 0) GTEST_SKIP() << "no readable PNG files";
}

TEST(Bitmap, WritesBottomUp32BitRows) {
    const uint8_t pixels[] = {1, 2, 3, 4, 5, 6, 7, 8, /* row 1 */ 9, 10, 11, 12, 13, 14, 15, 16};
    Bytes bmp;
    ASSERT_TRUE(BitmapEncode(pixels, 2, 2, 8, bmp));
    ASSERT_EQ(bmp.size(), 54u + 16);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(bmp[2], 70);  // file size
    EXPECT_EQ(bmp[10], 54); // pixel offset
    EXPECT_EQ(bmp[28], 32); // bits per pixel
    EXPECT_EQ(bmp[30], 0);  // uncompressed
    EXPECT_EQ(Bytes(bmp.begin() + 54, bmp.end()),
              (Bytes{9, 10, 11, 12, 13, 14, 15, 16, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_FALSE(BitmapEncode(pixels, 0, 2, 8, bmp));
}

} // namespace
