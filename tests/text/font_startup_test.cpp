// Start-up without a font that can draw the story text: a machine whose fonts have no Japanese
// characters (fontconfig then answers with its best Latin match), no fonts at all, or a font size
// whose glyph cell passes 64 pixels. Start-up names the font it looked for on standard error and
// stops with the blocking message, instead of a story whose text is never drawn.
#include "core/init.h"
#include "play_fixture.h"

#include <cstdlib>

using namespace spine;

namespace {

class FontStartup : public SpineDirTest {
  protected:
    fs::path game;
    void SetUp() override {
        SpineDirTest::SetUp();
        game = dir / "game";
        ASSERT_TRUE(BuildGame(FixtureSource("hello"), game));
        fs::remove(game / "_FONTSET.KVE"); // the table is rendered from the installed fonts
    }
    void TearDown() override {
        unsetenv("FONTCONFIG_FILE");
        SpineDirTest::TearDown();
    }
    // Makes fontconfig see only the fonts of folder (none when it is empty).
    void OnlyFontsIn(const fs::path& folder) {
        fs::create_directories(folder);
        fs::path conf = dir / "fonts.conf";
        WriteText(conf,
                  "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig><dir>" +
                      folder.string() + "</dir><cachedir>" + (dir / "fccache").string() +
                      "</cachedir></fontconfig>\n");
        setenv("FONTCONFIG_FILE", conf.c_str(), 1);
    }
};

TEST_F(FontStartup, NoUsableFontStopsStartUpNamingTheFont) {
    const fs::path latin = "/usr/share/fonts/truetype/dejavu";
    const struct {
        const char* name;
        fs::path fonts;   // the only font folder fontconfig sees; empty: the machine's own
        int fontSizeBase; // 0: the fixture's
        const char* says;
    } cases[] = {
        {"fonts without Japanese characters", fs::exists(latin) ? latin : fs::path("nofonts"), 0,
         "akari: no font can draw the story text: the font \"ＭＳ ゴシック\" (size 1, glyph cells of 16 "
         "pixels) is not installed and no "
         "installed font has Japanese characters"},
        {"no fonts at all", "nofonts", 0, "no installed font has Japanese characters"},
        {"a glyph cell past 64 pixels", "", 50,
         "akari: the font size 50 gives glyph cells of 65 pixels; cells of"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        unsetenv("FONTCONFIG_FILE");
        if (!c.fonts.empty()) OnlyFontsIn(c.fonts.is_absolute() ? c.fonts : dir / c.fonts);
        if (c.fontSizeBase) {
            // Set in the file itself: config build refuses a size the engine cannot draw.
            Bytes settingsFile = ReadBytes(game / "_CONFIG.KVE");
            ASSERT_GT(settingsFile.size(), size_t(kCfgFontSizeBase));
            settingsFile[kCfgFontSizeBase] = uint8_t(c.fontSizeBase);
            WriteBytes(game / "_CONFIG.KVE", settingsFile);
        }
        std::string err;
        std::vector<std::string> lines = PlayLines(game, "state\n", kPlayOptions, 0, &err);
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_NE(err.find("start-up stopped: 文字を表示するフォントがみつかりません。"), std::string::npos)
            << err;
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(Field(lines.back(), "quit"), "true");
    }
}

} // namespace
