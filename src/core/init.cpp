// Init: settings file, registry values, paths, font choice, glyph cache, variable reset.
#include "core/init.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/global.h"
#include "graphics/graph.h"
#include "platform/plat_file.h"
#include "platform/plat_font.h"
#include "platform/plat_registry.h"
#include "platform/plat_services.h"
#include "platform/plat_sjis.h"
#include "screens/config.h"
#include "script/script.h"
#include "text/text.h"

SettingsState settings;

// ---- Format table ----

// Every byte of the file, in offset order (the voice switches and option groups interleave two
// repeated fields). Raw entries are the areas the engine never reads.
const SettingsField kSettingsFields[] = {
    {"config_name", kCfgConfigName, kFieldStr, 64, 1, 0, 0},
    {"window_title", kCfgWindowTitle, kFieldStr, 64, 1, 0, 0},
    {"registry_key", kCfgRegistryKey, kFieldStr, 32, 1, 0, 0},
    {"registry_section", kCfgRegistrySection, kFieldStr, 32, 1, 0, 0},
    {"default_name_%d", kCfgDefaultNames, kFieldStr, 16, kDefaultNameCount, 16, 0},
    {"free_text", kCfgFreeText, kFieldStr, 128, 1, 0, 0},
    {"music_loop_points", kCfgMusicLoopPoints, kFieldU16, kMusicLoopPointCount, 1, 0, 0},
    {"unused_448", 448, kFieldRaw, 64, 1, 0, 0},
    {"game_width", kCfgGameWidth, kFieldI16, 1, 1, 0, 0},
    {"game_height", kCfgGameHeight, kFieldI16, 1, 1, 0, 0},
    {"font_face", kCfgFontFaceCode, kFieldU8, 1, 1, 0, 0},
    {"prefer_fourth_face", kCfgPreferFourthFace, kFieldU8, 1, 1, 0, 0},
    {"font_size_base", kCfgFontSizeBase, kFieldU8, 1, 1, 0, 0},
    {"window_style", kCfgWindowStyle, kFieldU8, 1, 1, 0, 0},
    {"size_code", kCfgSizeCode, kFieldU8, 1, 1, 0, 0},
    {"unused_521", kCfgUnused521, kFieldU8, 1, 1, 0, 0},
    {"text_indent", kCfgTextIndent, kFieldU8, 1, 1, 0, 0},
    {"auto_metrics", kCfgAutoMetrics, kFieldU8, 1, 1, 0, 0},
    {"unused_524", 524, kFieldRaw, 4, 1, 0, 0},
    {"layout_a", kCfgLayoutA, kFieldI16, kLayoutValueCount, 1, 0, 0},
    {"unused_552", 552, kFieldRaw, 8, 1, 0, 0},
    {"layout_b", kCfgLayoutB, kFieldI16, kLayoutValueCount, 1, 0, 0},
    {"unused_584", 584, kFieldRaw, 5, 1, 0, 0},
    {"click_mark_frames", kCfgClickMarkFrames, kFieldU8, 1, 1, 0, 0},
    {"click_mark_delay", kCfgClickMarkDelay, kFieldU8, 1, 1, 0, 0},
    {"name_only_mode", kCfgNameOnlyMode, kFieldU8, 1, 1, 0, 0},
    {"name_plate_layout", kCfgNamePlateLayout, kFieldI16, kNamePlateValueCount, 1, 0, 0},
    {"debug_layout", kCfgDebugLayout, kFieldU8, 1, 1, 0, 0},
    {"debug_extra_width", kCfgDebugExtraWidth, kFieldI16, 1, 1, 0, 0},
    {"debug_extra_height", kCfgDebugExtraHeight, kFieldI16, 1, 1, 0, 0},
    {"unused_613", 613, kFieldRaw, 3, 1, 0, 0},
    {"click_mark_x", kCfgClickMarkX, kFieldI16, 1, 1, 0, 0},
    {"click_mark_y", kCfgClickMarkY, kFieldI16, 1, 1, 0, 0},
    {"unused_620", 620, kFieldRaw, 3, 1, 0, 0},
    {"quick_buttons_absolute", kCfgQuickButtonsAbsolute, kFieldU8, 1, 1, 0, 0},
    {"quick_button_%d", kCfgQuickButtons, kFieldI16, 2, kQuickButtonCount, 4, 1},
    {"unused_688", 688, kFieldRaw, 48, 1, 0, 0},
    {"settings_rect_72", kCfgSettingsRect72, kFieldI16, 4, 1, 0, 0},
    {"unused_744", 744, kFieldRaw, 16, 1, 0, 0},
    {"settings_rect_%d", kCfgSettingsRects0, kFieldI16, 4, 32, 8, 0},
    {"settings_rect_71", kCfgSettingsRect71, kFieldI16, 4, 1, 0, 0},
    {"voice_name_%d", kCfgCharVoices, kFieldStr, kCharVoiceNameSize, kCharVoiceCount, kCfgCharVoiceStride, 0},
    {"voice_rect_%d", kCfgCharVoices + 4, kFieldI16, 4, kCharVoiceCount, kCfgCharVoiceStride, 0},
    {"option_variable_%d", kCfgOptionGroups, kFieldI16, 1, kOptionGroupCount, kCfgOptionGroupStride, 0},
    {"option_rects_%d", kCfgOptionGroups + 2, kFieldI16, 16, kOptionGroupCount, kCfgOptionGroupStride, 0},
    {"unused_1352", 1352, kFieldRaw, 56, 1, 0, 0},
    {"settings_rect_%d", kCfgSettingsRects64, kFieldI16, 4, 7, 8, 64},
    {"unused_1464", 1464, kFieldRaw, 8, 1, 0, 0},
    {"save_layout_1", kCfgSaveLayout1, kFieldI16, kSaveLayout1Count, 1, 0, 0},
    {"unused_1500", 1500, kFieldRaw, 4, 1, 0, 0},
    {"save_layout_2", kCfgSaveLayout2, kFieldI16, kSaveLayout2Count, 1, 0, 0},
    {"unused_1528", 1528, kFieldRaw, 8, 1, 0, 0},
    {"reserved_1536", kCfgReserved1536, kFieldRaw, 6, 1, 0, 0},
    {"unused_1542", 1542, kFieldRaw, 2, 1, 0, 0},
    {"window_opacity", kCfgSettingDefaults, kFieldU8, 1, 1, 0, 0},
    {"default_volumes", kCfgSettingDefaults + 1, kFieldU8, 5, 1, 0, 0},
    {"unused_1550", 1550, kFieldRaw, 2, 1, 0, 0},
    {"dialog_offsets", kCfgDialogOffsets, kFieldI16, kDialogOffsetCount, 1, 0, 0},
    {"unused_1564", 1564, kFieldRaw, kSettingsFileSize - 1564, 1, 0, 0},
};
const int kSettingsFieldCount = sizeof(kSettingsFields) / sizeof(kSettingsFields[0]);

int SettingsFieldBytes(const SettingsField& field) {
    switch (field.type) {
    case kFieldI16:
    case kFieldU16: return field.count * 2;
    default: return field.count;
    }
}

// ---- Decoding ----

namespace {

// The file image with its missing tail read as zero.
struct SettingsBytes {
    uint8_t b[kSettingsFileSize];
    int U8(int off) const { return b[off]; }
    int I16(int off) const { return int16_t(uint16_t(b[off] | (b[off + 1] << 8))); }
    int U16(int off) const { return b[off] | (b[off + 1] << 8); }
    // A string field: up to the first NUL, at most n bytes.
    std::string Str(int off, int n) const {
        int len = 0;
        while (len < n && b[off + len] != 0)
            len++;
        return std::string(reinterpret_cast<const char*>(b + off), len);
    }
    void Rect(int off, SettingsRect& r) const {
        r.Left = I16(off);
        r.Top = I16(off + 2);
        r.Right = I16(off + 4);
        r.Bottom = I16(off + 6);
    }
};

bool RectPositive(const SettingsRect& r) {
    return r.Left > 0 && r.Top > 0 && r.Right > 0 && r.Bottom > 0;
}

void DecodeLayout(const SettingsBytes& f, int off, LayoutSet& l) {
    int* v[kLayoutValueCount] = {&l.PitchX,     &l.PitchY,      &l.Columns, &l.Rows,
                                 &l.FrameWidth, &l.FrameHeight, &l.FrameX,  &l.FrameY,
                                 &l.TextWidth,  &l.TextHeight,  &l.TextX,   &l.TextY};
    for (int i = 0; i < kLayoutValueCount; i++)
        *v[i] = f.I16(off + 2 * i);
}

// The fixed picture sizes of size codes 0..3.
const int kSizeCodeWidth[4] = {640, 800, 1024, 1280};
const int kSizeCodeHeight[4] = {480, 600, 768, 720};

const char kVostraneKey[] = "Software\\Vostrane";
const char kVostraneSection[] = "TELQ";
const char kGameSetDir[] = "GAME_SET_DIR";
const char kSettingsFileName[] = "_CONFIG.KVE";
const char kFontsetFileName[] = "_FONTSET.KVE";

// Font faces of face codes 0..2 and the preferred fourth face, Shift-JIS.
const char* const kFontFaces[3] = {
    "\x82\x6c\x82\x72 \x96\xbe\x92\xa9",                 // ＭＳ 明朝
    "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e", // ＭＳ ゴシック
    "MS UI Gothic",
};
const char kFourthFace[] = "\x83\x81\x83\x43\x83\x8a\x83\x49"; // メイリオ

} // namespace

bool DecodeSettings(const uint8_t* data, size_t size) {
    static SettingsBytes f; // 2 KB; start-up and the fuzz target only
    std::memset(f.b, 0, sizeof f.b);
    if (size) std::memcpy(f.b, data, size < sizeof f.b ? size : sizeof f.b); // an empty file has no bytes
    SettingsState& s = settings;

    s.ConfigName = f.Str(kCfgConfigName, 64);
    s.WindowTitle = f.Str(kCfgWindowTitle, 64);
    s.RegistryKey = f.Str(kCfgRegistryKey, 32);
    s.RegistrySection = f.Str(kCfgRegistrySection, 32);
    for (int i = 0; i < kDefaultNameCount; i++)
        s.DefaultNames[i] = f.Str(kCfgDefaultNames + 16 * i, 16);
    for (int i = 0; i < kMusicLoopPointCount; i++)
        s.MusicLoopPoints[i] = f.U16(kCfgMusicLoopPoints + 2 * i);

    s.ExplicitWidth = f.I16(kCfgGameWidth);
    s.ExplicitHeight = f.I16(kCfgGameHeight);
    s.FontFaceCode = f.U8(kCfgFontFaceCode);
    s.PreferFourthFace = f.U8(kCfgPreferFourthFace);
    s.FontSizeBase = f.U8(kCfgFontSizeBase);
    s.WindowStyle = f.U8(kCfgWindowStyle);
    s.SizeCode = f.U8(kCfgSizeCode);
    s.TextIndent = f.U8(kCfgTextIndent);
    s.AutoMetrics = f.U8(kCfgAutoMetrics);
    DecodeLayout(f, kCfgLayoutA, s.LayoutSets[0]);
    DecodeLayout(f, kCfgLayoutB, s.LayoutSets[1]);
    s.ClickMarkFrames = f.U8(kCfgClickMarkFrames);
    s.ClickMarkDelay = f.U8(kCfgClickMarkDelay);
    s.NameOnlyMode = f.U8(kCfgNameOnlyMode);
    NamePlateLayoutSet& n = s.NamePlateLayout;
    int* nv[kNamePlateValueCount] = {&n.FrameWidth, &n.FrameHeight, &n.FrameX, &n.FrameY,
                                     &n.TextWidth,  &n.TextHeight,  &n.TextX,  &n.TextY};
    for (int i = 0; i < kNamePlateValueCount; i++)
        *nv[i] = f.I16(kCfgNamePlateLayout + 2 * i);
    s.DebugExtraWidth = f.I16(kCfgDebugExtraWidth);
    s.DebugExtraHeight = f.I16(kCfgDebugExtraHeight);
    s.DebugLayout = 3; // the file's value is read and always replaced
    s.ClickMarkX = f.I16(kCfgClickMarkX);
    s.ClickMarkY = f.I16(kCfgClickMarkY);
    s.QuickButtonsAbsolute = f.U8(kCfgQuickButtonsAbsolute);
    for (int i = 0; i < kQuickButtonCount; i++) {
        s.QuickButtonX[i] = f.I16(kCfgQuickButtons + 4 * i);
        s.QuickButtonY[i] = f.I16(kCfgQuickButtons + 4 * i + 2);
    }

    // The settings screen's control table: every entry starts disabled and zero.
    for (int i = 0; i < kSettingsRectCount; i++)
        s.SettingsRects[i] = SettingsRect{};
    for (int i = 0; i < 32; i++)
        f.Rect(kCfgSettingsRects0 + 8 * i, s.SettingsRects[i]);
    for (int i = 0; i < kCharVoiceCount; i++) {
        int off = kCfgCharVoices + kCfgCharVoiceStride * i;
        s.CharVoiceNames[i] = f.Str(off, kCharVoiceNameSize);
        f.Rect(off + 4, s.SettingsRects[32 + i]);
    }
    for (int g = 0; g < kOptionGroupCount; g++) {
        int off = kCfgOptionGroups + kCfgOptionGroupStride * g;
        s.OptionVariables[g] = f.I16(off);
        for (int k = 0; k < 4; k++)
            f.Rect(off + 2 + 8 * k, s.SettingsRects[48 + 4 * g + k]);
    }
    for (int i = 0; i < 7; i++)
        f.Rect(kCfgSettingsRects64 + 8 * i, s.SettingsRects[64 + i]);
    f.Rect(kCfgSettingsRect71, s.SettingsRects[71]);
    f.Rect(kCfgSettingsRect72, s.SettingsRects[72]);
    for (int i = 0; i <= 70; i++)
        s.SettingsRects[i].Enabled = RectPositive(s.SettingsRects[i]);
    for (int i = 0; i < kCharVoiceCount; i++) {
        SettingsRect& r = s.SettingsRects[32 + i];
        if (s.CharVoiceNames[i].empty()) r.Enabled = 0;
        if (!r.Enabled) s.CharVoiceNames[i].clear(); // a disabled switch never matches a voice
    }
    s.SettingsRects[71].Enabled = 1;
    s.SettingsRects[72].Enabled = 1;

    for (int i = 0; i < kSaveLayout1Count; i++)
        s.SaveLayout1[i] = f.I16(kCfgSaveLayout1 + 2 * i);
    s.SaveLayout1[6] += kSaveLayoutCaptionBonus;
    for (int i = 0; i < kSaveLayout2Count; i++)
        s.SaveLayout2[i] = f.I16(kCfgSaveLayout2 + 2 * i);
    s.WindowOpacityDefault = f.U8(kCfgSettingDefaults);
    for (int i = 0; i < 5; i++)
        s.DefaultVolumes[i] = f.U8(kCfgSettingDefaults + 1 + i);
    for (int i = 0; i < kDialogOffsetCount; i++)
        s.DialogOffsets[i] = f.I16(kCfgDialogOffsets + 2 * i);

    // Picture size: the explicit size, replaced by the fixed size of codes 0..3.
    int w = s.ExplicitWidth, h = s.ExplicitHeight;
    if (s.SizeCode <= 3) {
        w = kSizeCodeWidth[s.SizeCode];
        h = kSizeCodeHeight[s.SizeCode];
    }
    global.GameWidth = w;
    global.GameHeight = h;
    global.DisplayWidth = w;
    global.DisplayHeight = h;

    if (s.RegistryKey.empty()) s.RegistryKey = s.ConfigName;
    if (s.RegistrySection.empty()) s.RegistrySection = s.WindowTitle;

    // A size no display or back buffer can hold means a damaged or foreign file: refuse it the
    // way a missing file is refused rather than open a window of nonsense.
    return w > 0 && h > 0 && w <= kMaxGameSide && h <= kMaxGameSide;
}

bool LoadSettings(bool folderNamed) {
    // The registry's development folder stands in for a game folder nobody named; one named on
    // the command line is the game the player asked for, whose saves go into its own folder.
    std::string dev = folderNamed ? "" : PlatRegistryRead(kVostraneKey, kVostraneSection, kGameSetDir, "");
    if (!dev.empty()) PlatCurrentDirSet(dev);

    int fh = PlatFileOpen(kSettingsFileName);
    if (fh < 0) return true;
    uint8_t buf[kSettingsFileSize];
    size_t got = 0;
    while (got < sizeof buf) {
        size_t n = PlatFileRead(fh, buf + got, sizeof buf - got);
        if (n == 0) break;
        got += n;
    }
    PlatFileClose(fh);
    if (!DecodeSettings(buf, got)) return true;

    settings.NamesChanged = 0;
    for (int i = 0; i < kNameCount; i++)
        settings.Names[i].clear();
    for (int i = 0; i < kDefaultNameCount; i++) {
        settings.Names[i] = settings.DefaultNames[i];
        char name[16];
        std::snprintf(name, sizeof name, "NAME%d", i);
        std::string v =
            PlatRegistryRead(settings.RegistryKey, settings.RegistrySection, name, settings.DefaultNames[i]);
        if (v != settings.DefaultNames[i]) {
            settings.Names[i] = v;
            settings.NamesChanged = 1;
        }
    }
    return false;
}

namespace {

// The save folder: "save" in the game folder, or, when that cannot be made or written (a game
// installed read-only), akari/<game folder's name>/save in the user's data folder.
bool ChooseSaveDir() {
    settings.SaveDir = settings.WorkDir + "\\save";
    if ((PlatDirExists("save") || PlatDirCreate("save")) && PlatDirWritable("save")) return true;
    std::string game = settings.WorkDir;
    size_t slash = game.find_last_of("/\\");
    if (slash != std::string::npos) game = game.substr(slash + 1);
    if (game.empty() || game == "." || game == "..") game = "game";
    std::string dir = PlatUserDataDir() + "/akari/" + game + "/save";
    // Every missing folder on the way is made (a fresh account has no data folder yet).
    bool ok = true;
    for (size_t at = dir.find('/', 1); ok; at = dir.find('/', at + 1)) {
        std::string part = dir.substr(0, at);
        ok = PlatDirExists(part) || PlatDirCreate(part);
        if (at == std::string::npos) break;
    }
    ok = ok && PlatDirWritable(dir);
    std::fprintf(stderr, "akari: the game folder's save folder cannot be written; saves go to %s%s\n",
                 SjisToUtf8(dir).c_str(), ok ? "" : " (which cannot be written either)");
    settings.SaveDir = dir;
    return ok;
}

} // namespace

bool SetUpPaths() {
    settings.WorkDir = PlatCurrentDirGet();
    bool ok = ChooseSaveDir();
    settings.MediaPath =
        PlatRegistryRead("Software\\" + settings.RegistryKey, settings.RegistrySection, "CDDir", "");
    if (!settings.MediaPath.empty() && !PlatMediaPathUsable(settings.MediaPath)) settings.MediaPath.clear();
    settings.TempDir = PlatTempDir();
    return ok;
}

void ChooseFont() {
    settings.FontFace = settings.FontFaceCode <= 2 ? kFontFaces[settings.FontFaceCode] : "";
    if (settings.PreferFourthFace) {
        for (const std::string& family : PlatFontFamilies()) {
            if (family == kFourthFace) {
                settings.FontSizeBase++;
                settings.FontFace = kFourthFace;
                break;
            }
        }
    }
    settings.GlyphCell = settings.FontSizeBase + 15;
}

bool LoadGlyphCache() {
    if (LoadFontset(kFontsetFileName, settings.FontFace, settings.GlyphCell)) return true;
    return BuildGlyphTable(settings.FontFace, settings.FontSizeBase);
}

void ResetVariables() {
    // Every table a game's progress lives in; the persistent flags (E) and the global integers
    // (G, the user settings among them) belong to the installation and stay.
    std::memset(script.VVars, 0, sizeof script.VVars);
    std::memset(script.BVars, 0, sizeof script.BVars);
    std::memset(script.FVars, 0, sizeof script.FVars);
    std::memset(script.DVars, 0, sizeof script.DVars);
    std::memset(script.RVars, 0, sizeof script.RVars);
    std::memset(script.LVars, 0, sizeof script.LVars);
    std::memset(script.SystemVars, 0, sizeof script.SystemVars);
    script.SystemVars[kSysNamesChanged] = settings.NamesChanged;
    SpritePositionTableCompute();
    // The user settings live in the global integers G55..G99: a new game starts with the
    // game's window opacity and the middle message (and auto-advance) speed.
    Setting(kSettingWindowOpacity) = settings.WindowOpacityDefault;
    Setting(kSettingMessageSpeed) = kDefaultMessageSpeed;
}
