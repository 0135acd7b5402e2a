// Settings file decoding, registry values, paths and the font choice.
#include "core/global.h"
#include "core/init.h"
#include "platform/plat_file.h"
#include "platform/plat_font.h"
#include "platform/plat_registry.h"
#include "platform/plat_sjis.h"
#include "sjis_text.h"
#include "script/script.h"
#include "spine_fixture.h"
#include "text/text.h"

using namespace spine;

namespace {

// The reader, `config build` and `config dump` all walk this table: an overlap or a gap would
// make the tool write one field over another or lose bytes in a round trip.
TEST(SettingsFieldTable, CoversEveryByteOnce) {
    std::vector<int> owner(kSettingsFileSize, -1);
    for (int i = 0; i < kSettingsFieldCount; i++) {
        const SettingsField& f = kSettingsFields[i];
        for (int r = 0; r < f.repeat; r++)
            for (int b = 0; b < SettingsFieldBytes(f); b++) {
                int at = f.offset + r * f.stride + b;
                ASSERT_LT(at, kSettingsFileSize) << f.key;
                ASSERT_EQ(owner[at], -1)
                    << f.key << " overlaps " << kSettingsFields[owner[at]].key << " at " << at;
                owner[at] = i;
            }
    }
    for (int at = 0; at < kSettingsFileSize; at++)
        EXPECT_NE(owner[at], -1) << "byte " << at << " has no field";
}

struct SizeCase {
    int code, explicitW, explicitH;
    bool accepted;
    int w, h;
};

TEST(DecodeSettings, SizeCodesAndAbsurdSizes) {
    const SizeCase cases[] = {
        {0, 0, 0, true, 640, 480},        {1, 1280, 960, true, 800, 600},    {2, 0, 0, true, 1024, 768},
        {3, 0, 0, true, 1280, 720},       {4, 1280, 960, true, 1280, 960},   {255, 320, 200, true, 320, 200},
        {4, 0, 0, false, 0, 0},           {4, 8192, 8192, true, 8192, 8192}, {4, 8193, 600, false, 8193, 600},
        {4, 800, -600, false, 800, -600},
    };
    for (const SizeCase& c : cases) {
        Bytes b(kSettingsFileSize, 0);
        b[kCfgSizeCode] = uint8_t(c.code);
        Put16(b, kCfgGameWidth, c.explicitW);
        Put16(b, kCfgGameHeight, c.explicitH);
        EXPECT_EQ(DecodeSettings(b.data(), b.size()), c.accepted) << "code " << c.code << " " << c.explicitW;
        EXPECT_EQ(global.GameWidth, c.w) << "code " << c.code;
        EXPECT_EQ(global.GameHeight, c.h) << "code " << c.code;
        EXPECT_EQ(global.DisplayWidth, c.w);
        EXPECT_EQ(global.DisplayHeight, c.h);
    }
}

TEST(DecodeSettings, ControlTableAndDerivedValues) {
    Bytes b(kSettingsFileSize, 0);
    b[kCfgSizeCode] = 3;
    PutStr(b, kCfgConfigName, "akari_demo");
    PutStr(b, kCfgWindowTitle, std::string(64, 'T')); // fills its field: no NUL
    auto rect = [&](int off, int l, int t, int r, int bo) {
        Put16(b, off, l), Put16(b, off + 2, t), Put16(b, off + 4, r), Put16(b, off + 6, bo);
    };
    rect(kCfgSettingsRects0, 10, 20, 30, 40);      // control 0: in use
    rect(kCfgSettingsRects0 + 8, 10, 0, 30, 40);   // control 1: a zero coordinate disables it
    rect(kCfgSettingsRects0 + 8 * 31, 1, 1, 1, 1); // control 31
    PutStr(b, kCfgCharVoices, "KA");               // voice switch 0: fragment and rectangle
    rect(kCfgCharVoices + 4, 5, 6, 7, 8);
    PutStr(b, kCfgCharVoices + 12, "MI");                    // voice switch 1: fragment, no rectangle
    rect(kCfgCharVoices + 24 + 4, 5, 6, 7, 8);               // voice switch 2: rectangle, no fragment
    Put16(b, kCfgOptionGroups + 34 * 2, 123);                // option group 2: variable 123
    rect(kCfgOptionGroups + 34 * 2 + 2 + 8 * 3, 9, 9, 9, 9); // its fourth rectangle → control 59
    rect(kCfgSettingsRects64 + 8 * 6, 2, 2, 2, 2);           // control 70
    Put16(b, kCfgSaveLayout1 + 12, 6);                       // seventh value: +24
    b[kCfgDebugLayout] = 1;
    b[kCfgSettingDefaults] = 200;
    for (int i = 0; i < 5; i++)
        b[kCfgSettingDefaults + 1 + i] = uint8_t(100 + i);
    Put16(b, kCfgLayoutB + 2 * 11, -5); // text y of layout B
    Put16(b, kCfgQuickButtons + 4 * 15 + 2, 700);
    b[kCfgMusicLoopPoints + 2 * 31] = 0xFF, b[kCfgMusicLoopPoints + 2 * 31 + 1] = 0xFF;

    ASSERT_TRUE(DecodeSettings(b.data(), b.size()));
    const SettingsState& s = settings;
    EXPECT_EQ(s.WindowTitle, std::string(64, 'T'));
    EXPECT_EQ(s.RegistryKey, "akari_demo"); // empty key and section take the name and title
    EXPECT_EQ(s.RegistrySection, std::string(64, 'T'));
    EXPECT_TRUE(s.SettingsRects[0].Enabled);
    EXPECT_EQ(s.SettingsRects[0].Bottom, 40);
    EXPECT_FALSE(s.SettingsRects[1].Enabled);
    EXPECT_TRUE(s.SettingsRects[31].Enabled);
    EXPECT_TRUE(s.SettingsRects[32].Enabled);
    EXPECT_EQ(s.CharVoiceNames[0], "KA");
    EXPECT_FALSE(s.SettingsRects[33].Enabled); // no rectangle: off, and its fragment cleared
    EXPECT_EQ(s.CharVoiceNames[1], "");
    EXPECT_FALSE(s.SettingsRects[34].Enabled); // no fragment
    EXPECT_EQ(s.OptionVariables[2], 123);
    EXPECT_TRUE(s.SettingsRects[59].Enabled);
    EXPECT_FALSE(s.SettingsRects[58].Enabled);
    EXPECT_TRUE(s.SettingsRects[70].Enabled);
    EXPECT_TRUE(s.SettingsRects[71].Enabled); // always in use, even all zero
    EXPECT_TRUE(s.SettingsRects[72].Enabled);
    for (int i = 73; i < kSettingsRectCount; i++)
        EXPECT_FALSE(s.SettingsRects[i].Enabled) << i;
    EXPECT_EQ(s.SaveLayout1[6], 30);
    EXPECT_EQ(s.DebugLayout, 3);
    EXPECT_EQ(s.WindowOpacityDefault, 200);
    EXPECT_EQ(s.DefaultVolumes[4], 104);
    EXPECT_EQ(s.LayoutSets[1].TextY, -5);
    EXPECT_EQ(s.QuickButtonY[15], 700);
    EXPECT_EQ(s.MusicLoopPoints[31], 65535); // unsigned
}

// A file cut short keeps the fields it has; everything after reads as zero.
TEST(DecodeSettings, ShortFileReadsMissingBytesAsZero) {
    Bytes b(kSettingsFileSize, 0xFF);
    b[kCfgSizeCode] = 2;
    b[kCfgConfigName] = 'x', b[kCfgConfigName + 1] = 0;
    ASSERT_TRUE(DecodeSettings(b.data(), 610));
    EXPECT_EQ(global.GameWidth, 1024);
    EXPECT_EQ(settings.ConfigName, "x");
    EXPECT_EQ(settings.ClickMarkX, 0); // offset 616: beyond the cut
    EXPECT_FALSE(settings.SettingsRects[0].Enabled);
    EXPECT_EQ(settings.DefaultVolumes[0], 0);
    EXPECT_EQ(settings.QuickButtonsAbsolute, 0);
    EXPECT_EQ(settings.NamePlateLayout.TextY, -1); // offset 606: inside the file, 0xFFFF
    ASSERT_TRUE(DecodeSettings(b.data(), 0));      // an empty file: size code 0, a 640 × 480 game
    EXPECT_EQ(global.GameWidth, 640);
}

class LoadSettingsTest : public SpineDirTest {
  protected:
    void SetUp() override {
        SpineDirTest::SetUp();
        PlatRegistryFileSet((dir / "registry.ini").string());
    }
    void TearDown() override {
        PlatRegistryFileSet("");
        SpineDirTest::TearDown();
    }
    static Bytes Config(const std::string& key, const std::string& section) {
        Bytes b(kSettingsFileSize, 0);
        b[kCfgSizeCode] = 3;
        PutStr(b, kCfgConfigName, "akari_demo");
        PutStr(b, kCfgWindowTitle, Sjis("灯の物語"));
        PutStr(b, kCfgRegistryKey, key);
        PutStr(b, kCfgRegistrySection, section);
        PutStr(b, kCfgDefaultNames, Sjis("あかり"));
        PutStr(b, kCfgDefaultNames + 16, Sjis("ひかる"));
        return b;
    }
};

TEST_F(LoadSettingsTest, MissingOrAbsurdFileFails) {
    EXPECT_TRUE(LoadSettings());
    Bytes b = Config("", "");
    b[kCfgSizeCode] = 4; // explicit size 0 × 0
    WriteBytes("_CONFIG.KVE", b);
    EXPECT_TRUE(LoadSettings());
}

TEST_F(LoadSettingsTest, NamesFromTheRegistryWithTheirDefaults) {
    WriteBytes("_CONFIG.KVE", Config("", ""));
    // Empty key and section in the file: the names live under the internal name and the title.
    ASSERT_TRUE(PlatRegistrySetUtf8("akari_demo", "灯の物語", "NAME1", "ゆうき"));
    ASSERT_FALSE(LoadSettings());
    EXPECT_EQ(settings.Names[0], Sjis("あかり"));
    EXPECT_EQ(settings.Names[1], Sjis("ゆうき"));
    EXPECT_EQ(settings.Names[2], "");
    EXPECT_EQ(settings.NamesChanged, 1);
    EXPECT_EQ(global.GameWidth, 1280);

    // Own key and section; a registry value equal to the default changes nothing.
    WriteBytes("_CONFIG.KVE", Config("MyKey", "MySec"));
    ASSERT_TRUE(PlatRegistrySetUtf8("MyKey", "MySec", "NAME0", "あかり"));
    ASSERT_FALSE(LoadSettings());
    EXPECT_EQ(settings.Names[1], Sjis("ひかる"));
    EXPECT_EQ(settings.NamesChanged, 0);
}

TEST_F(LoadSettingsTest, DevelopmentFolderFromTheRegistry) {
    fs::create_directories(dir / "dev");
    WriteBytes(dir / "dev" / "_CONFIG.KVE", Config("", ""));
    ASSERT_TRUE(PlatRegistrySetUtf8("Software\\Vostrane", "TELQ", "GAME_SET_DIR", (dir / "dev").string()));
    WriteBytes(dir / "_CONFIG.KVE", Config("", ""));
    ASSERT_FALSE(LoadSettings(true)); // a game folder named on the command line stays
    EXPECT_EQ(fs::current_path(), dir);
    ASSERT_FALSE(LoadSettings());
    EXPECT_EQ(fs::current_path(), dir / "dev");
}

TEST_F(LoadSettingsTest, PathsCreateTheSaveFolderAndDropAMediaPathNotOnOpticalMedia) {
    WriteBytes("_CONFIG.KVE", Config("K", "S"));
    ASSERT_TRUE(PlatRegistrySetUtf8("Software\\K", "S", "CDDir", dir.string()));
    ASSERT_FALSE(LoadSettings());
    EXPECT_TRUE(SetUpPaths());
    EXPECT_TRUE(fs::is_directory(dir / "save"));
    EXPECT_EQ(settings.SaveDir, settings.WorkDir + "\\save");
    EXPECT_EQ(settings.MediaPath, ""); // the test folder is no CD
    EXPECT_FALSE(settings.TempDir.empty());
}

TEST(ChooseFont, FaceCodesAndTheFourthFace) {
    const char* faces[] = {"ＭＳ 明朝", "ＭＳ ゴシック", "MS UI Gothic", ""};
    for (int code = 0; code < 4; code++) {
        settings.FontFaceCode = code == 3 ? 7 : code;
        settings.PreferFourthFace = 0;
        settings.FontSizeBase = 16;
        ChooseFont();
        EXPECT_EQ(settings.FontFace, Sjis(faces[code])) << code;
        EXPECT_EQ(settings.GlyphCell, 31);
    }
    // The preference takes メイリオ only when it is installed (the IPA fonts of the test machine
    // have no such family, so normally the face code's face stays and the size is unchanged).
    bool installed = PlatFontFamilyInstalled(Sjis("メイリオ"));
    settings.FontFaceCode = 1;
    settings.PreferFourthFace = 1;
    settings.FontSizeBase = 16;
    ChooseFont();
    EXPECT_EQ(settings.FontFace, Sjis(installed ? "メイリオ" : "ＭＳ ゴシック"));
    EXPECT_EQ(settings.FontSizeBase, installed ? 17 : 16);
    EXPECT_EQ(settings.GlyphCell, settings.FontSizeBase + 15);
}

} // namespace

namespace {

class GlyphCacheTest : public SpineDirTest {};

// "_FONTSET.KVE" is taken only when made for the chosen cell and face; otherwise the table is
// rendered from the font.
TEST_F(GlyphCacheTest, FontsetForThisCellAndFaceIsLoadedOtherwiseRendered) {
    settings.FontFaceCode = 1;
    settings.PreferFourthFace = 0;
    settings.FontSizeBase = 1; // cell 16: a small table
    ChooseFont();
    ASSERT_EQ(settings.GlyphCell, 16);
    size_t bytes = size_t(2) * 16 * 16 * kGlyphSlots;
    std::vector<uint8_t> table(bytes, 0);
    table[bytes - 1] = 0xA5; // marker in the last cell
    WriteFontsetHeader(table, settings.FontFace, 16);
    WriteBytes("_FONTSET.KVE", table);
    ASSERT_TRUE(LoadGlyphCache());
    ASSERT_EQ(text.GlyphTable.size(), bytes);
    EXPECT_EQ(text.GlyphTable[bytes - 1], 0xA5);

    WriteFontsetHeader(table, settings.FontFace, 17); // made for another cell
    WriteBytes("_FONTSET.KVE", table);
    text.GlyphTable.clear();
    ASSERT_TRUE(LoadGlyphCache()); // rendered (the test machine has Japanese fonts)
    ASSERT_EQ(text.GlyphTable.size(), bytes);
    EXPECT_NE(text.GlyphTable[bytes - 1], 0xA5);
}

TEST(ResetVariables, ClearsTheGameTablesAndKeepsTheInstallations) {
    script.VVars[9999] = 5;
    script.BVars[0] = 1;
    script.FVars[3] = 0xFF;
    script.DVars[1] = -7;
    script.RVars[999] = 3;
    script.LVars[10] = 4;
    script.SystemVars[500] = 9;
    script.PersistentFlags[2] = 0x10;
    script.GlobalInts[60] = 77;
    settings.NamesChanged = 1;
    settings.WindowOpacityDefault = 180;
    global.GameWidth = 1280;
    ResetVariables();
    EXPECT_EQ(script.VVars[9999], 0);
    EXPECT_EQ(script.BVars[0], 0);
    EXPECT_EQ(script.FVars[3], 0);
    EXPECT_EQ(script.DVars[1], 0);
    EXPECT_EQ(script.RVars[999], 0);
    EXPECT_EQ(script.LVars[10], 0);
    EXPECT_EQ(script.SystemVars[500], 0);
    EXPECT_EQ(script.SystemVars[kSysNamesChanged], 1);
    EXPECT_EQ(script.PersistentFlags[2], 0x10);
    EXPECT_EQ(script.GlobalInts[60], 77);
    EXPECT_EQ(script.GlobalInts[55 + 12], 180); // window opacity from the settings file
    EXPECT_EQ(script.GlobalInts[55 + 14], 127); // message speed
    // Sprite presets from the picture's centre: one sprite, then two, ..., five.
    const int x[15] = {640, 440, 840, 320, 640, 960, 190, 490, 790, 1090, 140, 390, 640, 890, 1140};
    for (int i = 0; i < 15; i++)
        EXPECT_EQ(script.SystemVars[kSysSpriteX + i], x[i]) << i;
}

} // namespace
