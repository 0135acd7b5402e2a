// Damaged graphics archives and pictures past the limits, end to end: the engine names the
// damaged archive once and the oversized picture by name on standard error, the story plays on
// without them, and a graphics archive whose directory cannot be read stops start-up as a missing
// one does. The tools refuse pictures past the limits by name.
#include "play_fixture.h"
#include "png_io.h"
#include "resources/file.h"

using namespace spine;

namespace {

class PicturePlay : public SpineDirTest {
  protected:
    fs::path src, game;
    void SetUp() override {
        SpineDirTest::SetUp();
        src = dir / "src";
        game = dir / "game";
        fs::copy(FixtureSource("hello"), src, fs::copy_options::recursive);
        // The picture is asked for twice, on two pages.
        WriteText(src / "scripts/_start.s", "@BG bg_sky\n一枚目。\n@BG S000\n@BG bg_sky\n二枚目。\n");
        ASSERT_TRUE(BuildGame(src, game));
    }
    // Replaces the graphics archive with one holding BG_SKY as the given entry bytes.
    void PackSky(const Bytes& entry) {
        Bytes archive;
        ASSERT_TRUE(ArchiveWrite(kArchiveKindGraphic, {{"BG_SKY", entry, -1}}, archive));
        WriteBytes(game / "kv_gra.kve", archive);
    }
    static size_t Count(const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            n++;
        return n;
    }
};

TEST_F(PicturePlay, RefusedPicturesAreSaidOnceAndTheStoryPlaysOn) {
    Bytes good = ReadBytes(game / ".build/images/bg_sky.pic");
    ASSERT_GT(good.size(), 20u);
    Bytes damaged = good;
    damaged.resize(damaged.size() - 3); // the packed data ends early
    damaged[4] = uint8_t(damaged[4] - 3);
    Bytes wide;
    ASSERT_TRUE(PictureEncode(Bytes(size_t(8200) * 2 * 4, 0x80).data(), 8200, 2, 8200 * 4, -1, wide));
    Bytes big; // 1400 x 900 is more than four 640 x 480 game areas
    ASSERT_TRUE(PictureEncode(Bytes(size_t(1400) * 900 * 4, 0x80).data(), 1400, 900, 1400 * 4, -1, big));
    const struct {
        const char* name;
        Bytes entry;
        const char* says; // once
    } cases[] = {
        {"a damaged entry", damaged,
         "akari: the archive kv_gra.kve is damaged: the picture BG_SKY cannot be decoded"},
        {"a side past 8192", wide,
         "akari: the picture BG_SKY is 8200 x 2 pixels; pictures may be at most 8192"},
        {"an area past four game areas", big,
         "akari: the picture BG_SKY is 1400 x 900 pixels; pictures may be at most 8192 pixels on a side and "
         "1228800 pixels in all (4 x 640 x 480)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PackSky(c.entry);
        std::string err;
        std::vector<std::string> lines = PlayLines(game, "idle\nclick\nidle\nstate\n", kPlayOptions, 0, &err);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(Count(err, c.says), 1u) << err;
        EXPECT_TRUE(Has(Field(lines.back(), "PageLines"), "二枚目。")) << lines.back();
        EXPECT_EQ(Field(lines.back(), "GameMode"), "1");
    }
}

TEST_F(PicturePlay, AGraphicsArchiveWhoseDirectoryCannotBeReadStopsStartUp) {
    Bytes archive = ReadBytes(game / "kv_gra.kve");
    archive.resize(archive.size() - 1); // the last entry runs past the end of the file
    WriteBytes(game / "kv_gra.kve", archive);
    std::string err;
    std::vector<std::string> lines = PlayLines(game, "state\n", kPlayOptions, 0, &err);
    EXPECT_NE(
        err.find("akari: the archive kv_gra.kve is damaged: an entry of its directory lies outside the file"),
        std::string::npos)
        << err;
    EXPECT_NE(err.find("start-up stopped"), std::string::npos) << err;
}

TEST_F(PicturePlay, ToolsRefusePicturesPastTheLimitsByName) {
    auto png = [&](const fs::path& p, int w, int h) {
        std::vector<uint8_t> bgra(size_t(w) * h * 4, 0x40);
        std::string error;
        ASSERT_TRUE(PngWriteFile(p.string(), w, h, bgra.data(), error)) << error;
    };
    png(src / "images/huge.png", 1400, 900);
    png(dir / "wide.png", 8193, 1);
    std::string err;
    EXPECT_EQ(Tool("build " + src.string() + " " + game.string(), nullptr, &err), 1);
    EXPECT_NE(err.find((src / "images/huge.png").string() +
                       ": cannot encode: 1400 x 900 pixels: pictures may be at "
                       "most 8192 pixels on a side and 1228800 pixels in all"),
              std::string::npos)
        << err;
    EXPECT_EQ(Tool("image encode " + (dir / "wide.png").string() + " wide.pic", nullptr, &err), 1);
    EXPECT_NE(err.find("wide.png: 8193 x 1 pixels: pictures may be at most 8192 pixels on a side"),
              std::string::npos)
        << err;
    EXPECT_FALSE(fs::exists("wide.pic"));
}

} // namespace
