// The demo's system screens, drawn by code in one look (demo_style.h). Every sheet is the
// backdrop with its heading and framed boxes; a sheet's lit twin is the same layout with every
// control pointed or chosen, for the engine copies a control's rectangle from it.
#include "demo_screens.h"

#include "demo_style.h"

#include <cstdio>
#include <string>

using namespace style;

namespace {

constexpr int W = kGameW, H = kGameH;

// ---- The message window and what sits on it ----

// The window: the frame every other box of the demo copies.
Canvas WindowFrame() {
    Canvas c(1200, 200);
    Frame(c, 0, 0, 1200, 200, 18);
    LanternMark(c, 28, 22, 7); // a small lantern in the corner, the game's mark
    return c;
}

// The speaker's name plate over the window's top-left corner: the window's glass, a gold edge.
Canvas NamePlate() {
    Canvas c(240, 44);
    Frame(c, 0, 0, 240, 44, 14, Hex(0x2a4070, 0.9f), kAccent);
    return c;
}

// The click-wait marker: eight frames of a gold arrow bobbing.
Canvas ClickMarker() {
    Canvas c(24 * 8, 24);
    for (int f = 0; f < 8; f++) {
        float bob = 3 * std::sin(f * 0.785f);
        c.Polygon({{f * 24 + 5.f, 7 + bob}, {f * 24 + 19.f, 7 + bob}, {f * 24 + 12.f, 18 + bob}}, kAccent);
    }
    return c;
}

// Quick button k (1..16) in state 0 normal, 1 hovered, 2 pressed, lettered with its service.
Canvas QuickButton(int k, int state) {
    Canvas c(56, 24);
    const Rgba fill = state == 0 ? Hex(0x203058, 0.85f) : state == 1 ? kPointed : Hex(0xffc870, 0.95f);
    c.RoundRect(0, 0, 56, 24, 8, fill);
    c.RoundFrame(1, 1, 55, 23, 7, 1.5f, state == 1 ? kAccent : Hex(0xc8d8ff, 0.8f));
    // The label of each service (buttons 11..15 are left out of the demo: they have no action).
    static const char* const kLabels[16] = {"スキップ", "消す",   "履歴", "オート",  "Qセーブ", "Qロード",
                                            "セーブ",   "ロード", "設定", "音声",    "",        "",
                                            "",         "",       "",     "パニック"};
    Text(c, kLabels[(k - 1) % 16], 28, 5, 12, state == 2 ? kInkOnGold : kInk, true);
    return c;
}

// A choice box (the engine letters the caption in white): the window's frame, gold when pointed.
Canvas ChoiceBox(bool hover) {
    Canvas c(500, 40);
    Frame(c, 0, 0, 500, 40, 20, hover ? kPointed : Hex(0x182848, 0.88f), hover ? kAccent : kEdge);
    if (hover) {
        LanternMark(c, 26, 20, 6);
        LanternMark(c, 474, 20, 6);
    }
    return c;
}

// ---- The title ----

} // namespace

Canvas TitleScreen(const Canvas& scene) {
    Canvas c = scene;
    for (int y = 0; y < H; y++) { // dusk over the scene: night blue from the top, a warm horizon
        const float t = y / float(H);
        const float glow = std::exp(-std::pow((t - 0.62f) / 0.18f, 2));
        for (int x = 0; x < W; x++) {
            c.Blend(x, y, Hex(0x1a2850), 0.55f * (1 - t) * (1 - t));
            c.Blend(x, y, Hex(0xff9a5a), 0.30f * glow);
        }
    }
    // The logo, written downwards on a pane of the window's glass at the right, clear of the
    // title's choices in the middle (and over the scene's sun, which the dusk has no place for):
    // the lantern over it, the name in the serif face, a gold rule beside it.
    Frame(c, 950, 28, 1130, 500, 28, Hex(0x182848, 0.8f));
    LanternMark(c, 1040, 68, 16);
    const char* const kLogo[4] = {"灯", "の", "物", "語"};
    for (int k = 0; k < 4; k++)
        Lettering(c, kLogo[k], 1040, 98 + k * 88.f, 82, Hex(0xfff4dc), true, true);
    c.Line(1112, 110, 1112, 430, 2, Hex(0xffc870, 0.7f));
    Text(c, "Akari demo", 1040, 464, 16, kMuted, true);
    return c;
}

namespace {

// ---- The save and load sheets ----

// Laid out as the demo's settings file says (save_layout_1 and _2): ten slot boxes in two
// columns, the page tabs along the bottom, and on the right the hovered slot's thumbnail, the
// delete switch and the back button.
constexpr int kSlotW = 400, kSlotH = 96, kSlotX = 60, kSlotY = 84, kSlotStepX = 420, kSlotStepY = 110;
constexpr int kTabW = 70, kTabH = 40, kTabX = 60, kTabY = 650, kTabStepX = 80;
constexpr int kThumbW = 256, kThumbH = 144, kThumbX = 944, kThumbY = 110;
constexpr int kDeleteX1 = 944, kDeleteY1 = 560, kDeleteX2 = 1200, kDeleteY2 = 604;
constexpr int kBackX1 = 1040, kBackY1 = 646, kBackX2 = 1200, kBackY2 = 694;

Canvas SaveSheet(bool lit, const char* title, const char* hint) {
    Canvas c = Backdrop();
    Heading(c, title, 40, 8);
    for (int i = 0; i < 10; i++) {
        float x = kSlotX + (i % 2) * kSlotStepX, y = kSlotY + (i / 2) * kSlotStepY;
        Frame(c, x, y, x + kSlotW, y + kSlotH, 12, lit ? kPointed : kPanel, lit ? kAccent : kEdge);
    }
    for (int p = 0; p < 10; p++) {
        float x = kTabX + p * kTabStepX;
        Pill(c, x, kTabY, x + kTabW, kTabY + kTabH, std::to_string(p + 1), lit, 22);
    }
    // The thumbnail's frame, with the picture's place dark until a slot is pointed.
    Frame(c, kThumbX - 12, kThumbY - 12, kThumbX + kThumbW + 12, kThumbY + kThumbH + 12, 14,
          Hex(0x0c1428, 0.85f));
    Text(c, hint, kThumbX + kThumbW / 2.f, kThumbY + kThumbH + 30, 18, kMuted, true);
    Text(c, "右クリックで戻る", kThumbX + kThumbW / 2.f, kThumbY + kThumbH + 60, 16, Hex(0xc8d8ff, 0.7f),
         true);
    c.RoundRect(kDeleteX1, kDeleteY1, kDeleteX2, kDeleteY2, 22, lit ? Hex(0xe86a6a) : kIdle);
    c.RoundFrame(kDeleteX1 + 1, kDeleteY1 + 1, kDeleteX2 - 1, kDeleteY2 - 1, 21, 2,
                 lit ? Hex(0xffd0c8) : kEdge);
    Text(c, "削除モード", (kDeleteX1 + kDeleteX2) / 2.f, kDeleteY1 + 11.f, 22, kInk, true);
    Pill(c, kBackX1, kBackY1, kBackX2, kBackY2, "戻る", lit, 26);
    return c;
}

Canvas Button(int w, int h, bool lit, const char* label = "") {
    Canvas c(w, h);
    Pill(c, 0, 0, (float)w, (float)h, label, lit, 24);
    return c;
}

// ---- The backlog ----

// Fitted to the backlog's fixed layout: the rows' text at (200, 52), 800 wide and 16 rows of 40;
// the scroll column at x 1200, 48 wide: up button (y 6), bar and thumb (52..663), down button
// (663). The voice buttons sit at x 410 on a voiced row (the settings file's backlog offset 310 +
// 100), inside the part of the row the pointer picks (200..460).
Canvas BacklogBase() {
    Canvas c = Backdrop();
    Frame(c, 184, 40, 1016, 704, 18, Hex(0x0c1428, 0.72f));
    c.RoundRect(1192, 0, 1256, 716, 12, Hex(0x000000, 0.3f));
    LanternMark(c, 44, 70, 12);
    Lettering(c, "履歴", 66, 50, 36, kInk, false, true);
    c.Line(66, 96, 160, 96, 2, kAccent);
    Text(c, "右クリックで戻る", 40, 108, 16, Hex(0xc8d8ff, 0.7f));
    return c;
}

bool SaveBacklogPictures(bool (*save)(const Canvas& c, const std::string& name)) {
    bool ok = save(BacklogBase(), "sys_bl_base");
    Canvas bar(48, 611);
    bar.RoundRect(0, 0, 48, 611, 24, Hex(0x000000, 0.45f));
    bar.RoundFrame(1, 1, 47, 610, 23, 2, kEdge);
    ok &= save(bar, "sys_bl_bar");
    Canvas thumb(48, 74);
    thumb.RoundRect(4, 0, 44, 74, 20, kAccent);
    thumb.RoundFrame(5, 1, 43, 73, 19, 2, Hex(0xfff0d0));
    ok &= save(thumb, "sys_bl_cur");
    ok &= save(Button(48, 46, false, "▲"), "sys_bl_up1");
    ok &= save(Button(48, 46, true, "▲"), "sys_bl_up2");
    ok &= save(Button(48, 46, false, "▼"), "sys_bl_down1");
    ok &= save(Button(48, 46, true, "▼"), "sys_bl_down2");
    ok &= save(Button(48, 36, false, "♪"), "sys_bl_vr1");
    ok &= save(Button(48, 36, true, "♪"), "sys_bl_vr2");
    return ok;
}

// ---- The settings screen ----

// The settings screen's controls: the rectangle of each, by its number in the settings file's
// table, drawn on both sheets ("sys_cfg1" all off, "sys_cfg2" all lit). `--settings-rects`
// (and `--save-layout` for the save sheets) prints the same numbers as config.ini lines, so the
// demo's settings file matches its pictures.
enum ControlKind { kChoice, kSwitch, kSlider, kPush };
struct Control {
    int index;
    int x1, y1, x2, y2;
    ControlKind kind;
    const char* label;
};
constexpr int kRowY = 96, kRowStep = 58, kRowH = 44;
constexpr int Row(int r) {
    return kRowY + r * kRowStep;
}
// Left column: the choices and the text sliders; right column: sound; bottom: the buttons.
const Control kControls[] = {
    {0, 250, Row(0), 366, Row(0) + kRowH, kChoice, "ウィンドウ"},
    {1, 372, Row(0), 488, Row(0) + kRowH, kChoice, "全画面"},
    {2, 494, Row(0), 610, Row(0) + kRowH, kChoice, "1280×1024"},
    {3, 250, Row(1), 427, Row(1) + kRowH, kChoice, "ふつう"},
    {4, 433, Row(1), 610, Row(1) + kRowH, kChoice, "瞬間表示"},
    {5, 250, Row(2), 427, Row(2) + kRowH, kChoice, "すべて"},
    {6, 433, Row(2), 610, Row(2) + kRowH, kChoice, "簡易"},
    {7, 250, Row(3), 427, Row(3) + kRowH, kChoice, "止める"},
    {8, 433, Row(3), 610, Row(3) + kRowH, kChoice, "続ける"},
    {9, 250, Row(4), 427, Row(4) + kRowH, kChoice, "ふつう"},
    {10, 433, Row(4), 610, Row(4) + kRowH, kChoice, "節約"},
    {11, 250, Row(5), 366, Row(5) + kRowH, kChoice, "既読のみ"},
    {12, 372, Row(5), 488, Row(5) + kRowH, kChoice, "既読で再開"},
    {13, 494, Row(5), 610, Row(5) + kRowH, kChoice, "すべて"},
    {14, 250, Row(6), 318, Row(6) + kRowH, kChoice, "メニュー"},
    {15, 323, Row(6), 391, Row(6) + kRowH, kChoice, "消去"},
    {16, 396, Row(6), 464, Row(6) + kRowH, kChoice, "スキップ"},
    {17, 469, Row(6), 537, Row(6) + kRowH, kChoice, "オート"},
    {18, 542, Row(6), 610, Row(6) + kRowH, kChoice, "パニック"},
    {71, 250, Row(7), 610, Row(7) + kRowH, kSlider, ""},
    {29, 250, Row(8), 610, Row(8) + kRowH, kSlider, ""},
    {23, 900, Row(0), 1220, Row(0) + kRowH, kSlider, ""},
    {19, 830, Row(1), 890, Row(1) + kRowH, kSwitch, "ON"},
    {24, 900, Row(1), 1220, Row(1) + kRowH, kSlider, ""},
    {20, 830, Row(2), 890, Row(2) + kRowH, kSwitch, "ON"},
    {25, 900, Row(2), 1220, Row(2) + kRowH, kSlider, ""},
    {21, 830, Row(3), 890, Row(3) + kRowH, kSwitch, "ON"},
    {26, 900, Row(3), 1220, Row(3) + kRowH, kSlider, ""},
    {22, 830, Row(4), 890, Row(4) + kRowH, kSwitch, "ON"},
    {27, 900, Row(4), 1220, Row(4) + kRowH, kSlider, ""},
    {32, 830, Row(5), 1020, Row(5) + kRowH, kSwitch, "あかり"},
    {33, 1030, Row(5), 1220, Row(5) + kRowH, kSwitch, "しずく"},
    {28, 830, Row(6), 1020, Row(6) + kRowH, kPush, "声の試聴"},
    {72, 1030, Row(6), 1220, Row(6) + kRowH, kSwitch, "追加音声"},
    // Game option 0 (V90): the pause between chapters, none, short, normal, long.
    {48, 830, Row(7), 923, Row(7) + kRowH, kChoice, "なし"},
    {49, 929, Row(7), 1022, Row(7) + kRowH, kChoice, "短く"},
    {50, 1028, Row(7), 1121, Row(7) + kRowH, kChoice, "ふつう"},
    {51, 1127, Row(7), 1220, Row(7) + kRowH, kChoice, "長く"},
    {31, 830, Row(8), 1020, Row(8) + kRowH, kSwitch, "予備"},
    {64, 640, 650, 750, 694, kPush, "OK"},
    {65, 760, 650, 870, 694, kPush, "キャンセル"},
    {66, 880, 650, 990, 694, kPush, "初期設定"},
    {67, 1000, 650, 1110, 694, kPush, "タイトル"},
    {68, 1120, 650, 1230, 694, kPush, "終了"},
};
struct RowLabel {
    int x, row;
    const char* text;
};
const RowLabel kRowLabels[] = {
    {70, 0, "画面モード"}, {70, 1, "文字の表示"},  {70, 2, "画面効果"},    {70, 3, "クリック時の声"},
    {70, 4, "画像の記憶"}, {70, 5, "スキップ"},    {70, 6, "右クリック"},  {70, 7, "文字の速さ"},
    {70, 8, "窓の濃さ"},   {660, 0, "全体の音量"}, {660, 1, "音楽"},       {660, 2, "音声"},
    {660, 3, "効果音"},    {660, 4, "環境音"},     {660, 5, "キャラの声"}, {660, 6, "声"},
    {660, 7, "章の間"},    {660, 8, "その他"},
};

Canvas SettingsSheet(bool lit) {
    Canvas c = Backdrop();
    Heading(c, "設定", 40, 8);
    // Two framed columns, text and screen on the left, sound on the right, a faint line between rows.
    Frame(c, 40, Row(0) - 14, 630, Row(8) + kRowH + 14, 18);
    Frame(c, 640, Row(0) - 14, 1240, Row(8) + kRowH + 14, 18);
    for (int r = 1; r < 9; r++) {
        c.Line(60, Row(r) - 7, 610, Row(r) - 7, 1, Hex(0xc8d8ff, 0.15f));
        c.Line(660, Row(r) - 7, 1220, Row(r) - 7, 1, Hex(0xc8d8ff, 0.15f));
    }
    for (const RowLabel& l : kRowLabels) {
        c.Ellipse(l.x - 10.f, Row(l.row) + kRowH / 2.f, 3, 3, kAccent);
        Text(c, l.text, (float)l.x, Row(l.row) + 11.f, 22, kInk);
    }
    for (const Control& k : kControls) {
        float x1 = (float)k.x1, y1 = (float)k.y1, x2 = (float)k.x2, y2 = (float)k.y2;
        float w = x2 - x1;
        switch (k.kind) {
        case kSlider: // the track; the knob ("sys_cfg3") is drawn over it by the screen
            c.RoundRect(x1 + 10, (y1 + y2) / 2 - 4, x2 - 10, (y1 + y2) / 2 + 4, 4,
                        lit ? kAccent : Hex(0x506088));
            break;
        default: Pill(c, x1, y1 + 4, x2, y2 - 4, k.label, lit, w < 80 ? 15 : 20);
        }
    }
    return c;
}

// The slider's knob: a gold lozenge over the track.
Canvas Knob() {
    Canvas c(20, 44);
    c.RoundRect(2, 4, 18, 40, 8, kAccent);
    c.RoundFrame(3, 5, 17, 39, 7, 2, Hex(0xfff0d0));
    return c;
}

// The yes/no panel (also the name entry and the quick save's notice): the window's frame at
// panel size, a gold rule above the buttons. The engine letters the question in its upper half.
Canvas Panel() {
    Canvas c(520, 220);
    Frame(c, 0, 0, 520, 220, 20, Hex(0x182848, 0.92f));
    LanternMark(c, 30, 30, 8);
    c.Line(60, 112, 460, 112, 1, Hex(0xffc870, 0.5f)); // between the question and the name entry
    return c;
}

} // namespace

// The control rectangles as the demo's config.ini writes them.
// Controls 32..47 are the character voices' rectangles (voice_rect_k) and 48..63 the game options'
// (option_rects_k, four rectangles a line); the others are settings_rect_n.
void PrintSettingsRects() {
    int options[4][16] = {};
    for (const Control& k : kControls) {
        if (k.index >= 48 && k.index < 64) {
            int* r = &options[(k.index - 48) / 4][(k.index - 48) % 4 * 4];
            r[0] = k.x1, r[1] = k.y1, r[2] = k.x2, r[3] = k.y2;
        } else if (k.index >= 32 && k.index < 48) {
            std::printf("voice_rect_%d = %d, %d, %d, %d\n", k.index - 32, k.x1, k.y1, k.x2, k.y2);
        } else {
            std::printf("settings_rect_%d = %d, %d, %d, %d\n", k.index, k.x1, k.y1, k.x2, k.y2);
        }
    }
    for (int g = 0; g < 4; g++) {
        bool any = false;
        for (int v : options[g])
            any |= v != 0;
        if (!any) continue;
        std::printf("option_rects_%d =", g);
        for (int i = 0; i < 16; i++)
            std::printf("%s %d", i ? "," : "", options[g][i]);
        std::printf("\n");
    }
}

// The save layout as config.ini lines (the caption margin is the box's left padding less the 24
// pixels the engine adds).
void PrintSaveLayout() {
    std::printf("save_layout_1 = %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d\n", kSlotW, kSlotH,
                kSlotX, kSlotY, kSlotStepX, kSlotStepY, 0, 14, kTabW, kTabH, kTabX, kTabY, kTabStepX, 0);
    std::printf("save_layout_2 = %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d\n", kThumbW, kThumbH, kThumbX,
                kThumbY, kBackX1, kBackY1, kBackX2, kBackY2, kDeleteX1, kDeleteY1, kDeleteX2, kDeleteY2);
}

bool SaveScreenPictures(bool (*save)(const Canvas& c, const std::string& name)) {
    bool ok = save(WindowFrame(), "sys_tw");
    ok &= save(NamePlate(), "sys_np");
    ok &= save(ClickMarker(), "sys_clickw");
    // Buttons 11..15 have no action in the engine (11 is the title's own button, 12..15 are
    // unused): without their pictures they are not shown at all.
    for (int k = 1; k <= 16; k++)
        for (int s = 0; s < 3 && (k < 11 || k > 15); s++) {
            char name[16];
            std::snprintf(name, sizeof name, "SYS_QB%02d%c", k, "ABC"[s]);
            ok &= save(QuickButton(k, s), name);
        }
    ok &= save(ChoiceBox(false), "sys_sel");
    ok &= save(ChoiceBox(true), "sys_sel2");
    ok &= save(SaveSheet(false, "セーブ", "記録する場所を選んでください"), "sys_sv1");
    ok &= save(SaveSheet(true, "セーブ", "記録する場所を選んでください"), "sys_sv2");
    ok &= save(SaveSheet(false, "ロード", "続きを選んでください"), "sys_ld1");
    ok &= save(SaveSheet(true, "ロード", "続きを選んでください"), "sys_ld2");
    ok &= SaveBacklogPictures(save);
    ok &= save(SettingsSheet(false), "sys_cfg1");
    ok &= save(SettingsSheet(true), "sys_cfg2");
    ok &= save(Knob(), "sys_cfg3");
    ok &= save(Panel(), "sys_panel");
    const char* buttons[3][2] = {{"o", "OK"}, {"y", "はい"}, {"n", "いいえ"}};
    for (auto& b : buttons) {
        ok &= save(Button(140, 44, false, b[1]), std::string("sys_panel_") + b[0] + "1");
        ok &= save(Button(140, 44, true, b[1]), std::string("sys_panel_") + b[0] + "2");
    }
    return ok;
}
