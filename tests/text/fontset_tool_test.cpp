// akaritool fontset: the glyph-cache file for a game folder's settings, which start-up then loads.
#include "core/init.h"
#include "core/spine_fixture.h"

#include "platform/plat_sjis.h"
#include "text/text.h"

using namespace spine;

class FontsetToolTest : public SpineDirTest {};

TEST_F(FontsetToolTest, WritesTheTableTheEngineLoads) {
    WriteText("game/config.ini", "config_name = \"t\"\nwindow_title = \"t\"\nsize_code = 0\n"
                                 "font_face = 1\nfont_size_base = 6\n");
    ASSERT_EQ(Tool("config build game/config.ini game/_CONFIG.KVE"), 0);
    std::string err;
    ASSERT_EQ(Tool("fontset game", nullptr, &err), 0) << err;
    Bytes file = ReadBytes("game/_FONTSET.KVE");
    const int cell = 6 + 15;
    ASSERT_EQ(file.size(), (size_t)kGlyphSlots * 2 * cell * cell);
    std::string face;
    ASSERT_TRUE(Utf8ToSjis("ＭＳ ゴシック", face));
    EXPECT_EQ(file[0], cell);
    EXPECT_EQ(std::string((const char*)&file[1], face.size()), face);
    EXPECT_EQ(file[1 + face.size()], 0);

    text = TextState{};
    ASSERT_TRUE(LoadFontset("game/_FONTSET.KVE", face, cell));
    // A character the table holds has ink in its body plane.
    const uint8_t* a = text.GlyphTable.data() + (size_t)GlyphSlot(0x82A0) * 2 * cell * cell; // あ
    int ink = 0;
    for (int i = 0; i < cell * cell; i++)
        ink += a[i] != 0;
    EXPECT_GT(ink, 10);
    // Made for another face or cell, it is ignored.
    EXPECT_FALSE(LoadFontset("game/_FONTSET.KVE", face, cell + 1));
    text = TextState{};
}

TEST_F(FontsetToolTest, ReportsMissingSettingsAndWrongUsage) {
    std::string err;
    EXPECT_EQ(Tool("fontset nowhere", nullptr, &err), 1);
    EXPECT_NE(err.find("akaritool: error: cannot read nowhere/_CONFIG.KVE"), std::string::npos) << err;
    EXPECT_EQ(Tool("fontset"), 2);
    EXPECT_EQ(Tool("fontset a b"), 2);
    // A FontSizeBase whose cell is beyond what the table takes is refused, not rendered. (config
    // build refuses to write one, so the byte is set in the file afterwards.)
    WriteText("big/config.ini", "size_code = 0\nfont_face = 0\nfont_size_base = 20\n");
    ASSERT_EQ(Tool("config build big/config.ini big/_CONFIG.KVE"), 0);
    Bytes settingsFile = ReadBytes("big/_CONFIG.KVE");
    settingsFile[kCfgFontSizeBase] = 200;
    WriteBytes("big/_CONFIG.KVE", settingsFile);
    EXPECT_EQ(Tool("fontset big", nullptr, &err), 1);
    EXPECT_FALSE(fs::exists("big/_FONTSET.KVE"));
}
