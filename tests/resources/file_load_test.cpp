// Loading pictures into CPU images, the picture-name test, and bitmap dumps.
#include "graphics/graph.h"
#include "platform/plat_display.h"
#include "resources/file.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Makes a pattern that depends only on its arguments, so a test can build the expected pixels
// again instead of keeping them. Byte i is i * seed + i / 7 modulo 256: with seed 3, byte 100 is
// 300 + 14 = 314, stored as 58.
Bytes Pixels(int w, int h, int seed) {
    Bytes p(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < p.size(); i++)
        p[i] = static_cast<uint8_t>(i * seed + i / 7);
    return p;
}

// The rows are packed without padding, and -1 leaves the choice of stages to the encoder.
Bytes Encoded(const Bytes& pixels, int w, int h) {
    Bytes e;
    EXPECT_TRUE(PictureEncode(pixels.data(), w, h, w * 4, -1, e));
    return e;
}

class PictureFolder : public ::testing::Test {
  protected:
    fs::path old, dir;
    void SetUp() override {
        // Must come first, as the archives below are written and opened by relative names.
        dir = EnterFreshTestFolder("resources", &old);
        Bytes bad = Encoded(Pixels(5, 3, 3), 5, 3);
        bad.resize(bad.size() - 2); // the packed stream ends early
        // Lowers the packed size in the header by the two bytes cut off. Without this the entry
        // would be refused for its size, before the decoder ever met the early end of the stream.
        bad[4] = static_cast<uint8_t>(bad[4] - 2);
        Bytes scr, gra, jpg;
        // Holds no entries, but OpenArchives fails without a first script volume.
        ASSERT_TRUE(ArchiveWrite(kArchiveKindScript, {}, scr));
        ASSERT_TRUE(ArchiveWrite(kArchiveKindGraphic,
                                 {{"bg01", Encoded(Pixels(5, 3, 3), 5, 3), -1},
                                  {"bad", bad, -1},
                                  {"both", Encoded(Pixels(2, 2, 5), 2, 2), -1}},
                                 gra));
        // "both" is 4 x 1 here and 2 x 2 in kv_gra.kve, so the loaded pixels tell which archive
        // was used.
        ASSERT_TRUE(ArchiveWrite(kArchiveKindGraphic, {{"both", Encoded(Pixels(4, 1, 9), 4, 1), -1}}, jpg));
        Put("kv_scr.kve", scr);
        Put("kv_gra.kve", gra);
        Put("kv_jpg.kve", jpg);
        ASSERT_FALSE(OpenArchives(""));
    }
    void TearDown() override { fs::current_path(old); }
    static void Put(const char* name, const Bytes& b) {
        std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
    }
    // Collects the image row by row, w * 4 bytes from each pitch, so padding between rows does not
    // reach the comparison. An image without pixels gives an empty result.
    static Bytes ImageBytes(int image) {
        int w = 0, h = 0, pitch = 0;
        EXPECT_TRUE(CpuImageSize(image, &w, &h));
        const uint8_t* p = CpuImagePixels(image, &pitch);
        Bytes out;
        for (int y = 0; p && y < h; y++)
            out.insert(out.end(), p + y * pitch, p + y * pitch + w * 4);
        return out;
    }
};

TEST_F(PictureFolder, LoadImageDecodesIntoANewCpuImage) {
    int image = LoadImage("Bg01");
    ASSERT_GE(image, 0);
    int w, h;
    ASSERT_TRUE(CpuImageSize(image, &w, &h));
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(ImageBytes(image), Pixels(5, 3, 3));
    CpuImageDelete(image);

    // The photo archive is searched first.
    image = LoadImage("both");
    ASSERT_GE(image, 0);
    EXPECT_EQ(ImageBytes(image), Pixels(4, 1, 9));
    CpuImageDelete(image);

    EXPECT_EQ(LoadImage("missing"), -1);
    EXPECT_EQ(LoadImage("bad"), -1) << "a damaged entry loads nothing";
}

TEST_F(PictureFolder, ImageExistsKnowsSetsSolidColoursAndArchives) {
    // "g_smile" is listed without a '#', so asking for "#g_smile" must fail, while "#GIRL" and
    // "#room" match in either case. Of the solid colour names, only the one with three characters
    // after the S exists.
    graph.SpriteSetNames = {"#girl", "g_smile"};
    graph.BackgroundSetNames = {"#ROOM", "bg01"};
    const struct {
        const char* name;
        bool exists;
    } cases[] = {
        {"", false},     {"s00f", true},      {"S00", false},     {"S00FF", false},
        {"bg01", true},  {"BOTH", true},      {"missing", false}, {"#GIRL", true},
        {"#room", true}, {"#g_smile", false}, {"#none", false},
    };
    for (auto& c : cases)
        EXPECT_EQ(ImageExists(c.name), c.exists) << '"' << c.name << '"';
    // graph is global and outlives the test, so the names must not stay for the next one.
    graph.SpriteSetNames.clear();
    graph.BackgroundSetNames.clear();
}

// The picture limits: no side above kMaxPictureSide, no area above kMaxPictureGameAreas game
// areas (the side alone when no game size is given, as in the tools).
TEST(PictureLimits, SidesAndAreaAgainstTheGame) {
    // Four areas of 640 x 480 are 1228800 pixels: 1280 x 960 and 8192 x 150 hit that exactly, and
    // 1281 x 960 is 960 over. 8193 x 10 has a tiny area and fails by its side alone.
    const struct {
        int w, h, gameW, gameH;
        bool allowed;
    } cases[] = {
        {8192, 1, 0, 0, true},        {8193, 1, 0, 0, false},      {1, 8193, 0, 0, false},
        {8192, 8192, 0, 0, true},     {1280, 960, 640, 480, true}, // exactly four game areas
        {1281, 960, 640, 480, false}, {8192, 150, 640, 480, true}, {8193, 10, 8192, 8192, false},
        {0, 5, 0, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PictureSizeAllowed(c.w, c.h, c.gameW, c.gameH), c.allowed)
            << c.w << " x " << c.h << " in " << c.gameW << " x " << c.gameH;
}

// A damaged entry or an oversized picture is refused once and then missing; the archive's damage
// is said once on standard error, an oversized picture by its name.
TEST_F(PictureFolder, RefusedPicturesAreSaidOnceAndStayMissing) {
    // Only 16400 pixels, so it is the side of 8200, above 8192, that gets it refused.
    Bytes wide = Encoded(Bytes(size_t(8200) * 2 * 4, 0x40), 8200, 2);
    Bytes scr, gra;
    ASSERT_TRUE(ArchiveWrite(kArchiveKindScript, {}, scr));
    Bytes bad = Encoded(Pixels(5, 3, 3), 5, 3);
    bad.resize(bad.size() - 2);
    bad[4] = static_cast<uint8_t>(bad[4] - 2);
    ASSERT_TRUE(ArchiveWrite(
        kArchiveKindGraphic,
        {{"wide", wide, -1}, {"bad", bad, -1}, {"bad2", bad, -1}, {"ok", Encoded(Pixels(2, 2, 1), 2, 2), -1}},
        gra));
    Put("kv_scr.kve", scr);
    Put("kv_gra.kve", gra);
    // Opens the sets again, since those from SetUp hold the directories of the files just
    // replaced. kv_jpg.kve stays as it was.
    ASSERT_FALSE(OpenArchives(""));
    testing::internal::CaptureStderr();
    // The second pass must fail in the same way without adding a message.
    for (int k = 0; k < 2; k++) {
        EXPECT_EQ(LoadImage("wide"), -1);
        EXPECT_EQ(LoadImage("bad"), -1);
        EXPECT_EQ(LoadImage("bad2"), -1);
    }
    int ok = LoadImage("ok");
    EXPECT_GE(ok, 0) << "the archive's other pictures still load";
    CpuImageDelete(ok);
    std::string err = testing::internal::GetCapturedStderr();
    // Counts how often a text occurs by searching again one character after each hit.
    auto count = [&](const std::string& text) {
        size_t n = 0;
        for (size_t at = err.find(text); at != std::string::npos; at = err.find(text, at + 1))
            n++;
        return n;
    };
    EXPECT_EQ(count("the picture WIDE is 8200 x 2 pixels"), 1u) << err;
    EXPECT_EQ(count("the archive kv_gra.kve is damaged: the picture BAD cannot be decoded"), 1u) << err;
    // "bad2" is just as damaged, but "bad" was loaded first and has already used up the archive's
    // one message.
    EXPECT_EQ(count("damaged"), 1u) << "once per archive\n" << err;
}

TEST_F(PictureFolder, SaveImageAsBitmapWritesTheImageRows) {
    int image = LoadImage("bg01");
    ASSERT_GE(image, 0);
    ASSERT_TRUE(SaveImageAsBitmap("dump.bmp", image));
    Bytes expect;
    Bytes pixels = Pixels(5, 3, 3);
    // The expected file comes from BitmapEncode with a pitch of 20 (5 pixels of 4 bytes), so this
    // checks which rows are handed over and not the bitmap format itself.
    ASSERT_TRUE(BitmapEncode(pixels.data(), 5, 3, 20, expect));
    std::ifstream in("dump.bmp", std::ios::binary);
    EXPECT_EQ(Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), expect);
    CpuImageDelete(image);
    // -1 is what LoadImage returns on failure, so passing that result straight on must give false.
    EXPECT_FALSE(SaveImageAsBitmap("none.bmp", -1));
}

} // namespace
