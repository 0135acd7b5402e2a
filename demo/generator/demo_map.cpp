// The demo's search chapter, drawn and played by code: a night-time town seen from above where
// あかり lost her key (near the bench in the park, where the map list puts the target), a
// magnifying-glass cursor with its glow, a round return button, and the warning popup with a
// compass emblem that spins in. The ring sounds are pings that come faster and higher the
// closer the cursor is; the popup hums under a soft chime.
#include "demo_map.h"

#include "demo_style.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int W = 1280, H = 720;
constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

const Rgba kDark = Hex(0x1a2440);
using style::kAccent;
using style::kEdge;

Canvas TownMap() {
    Canvas c(W, H, Hex(0x2a3454));
    // The river across the town and its two bridges.
    c.Polygon({{0, 150}, {1280, 90}, {1280, 190}, {0, 250}}, Hex(0x1e4a88));
    for (float bx : {300.f, 900.f})
        c.Rect(bx, 90, bx + 46, 260, Hex(0x6a6a7a));
    // Streets: two avenues and a few lanes.
    c.Rect(0, 330, W, 370, Hex(0x4a5070));
    c.Rect(0, 560, W, 596, Hex(0x4a5070));
    for (float x : {180.f, 520.f, 760.f, 1080.f})
        c.Rect(x, 250, x + 30, H, Hex(0x4a5070));
    // Blocks of houses with lit windows.
    for (int b = 0; b < 40; b++) {
        float x = 20 + (b % 10) * 126, y = b < 10 ? 270 : b < 20 ? 390 : b < 30 ? 470 : 610;
        if (x > 780 && x < 1060 && y > 380 && y < 560) continue; // the park
        c.RoundRect(x, y, x + 96, y + 50, 6, Hex(0x3a3050));
        c.Rect(x + 14, y + 16, x + 26, y + 28, Hex(0xffd987, 0.8f));
        c.Rect(x + 60, y + 16, x + 72, y + 28, Hex(0xffd987, 0.8f));
    }
    // The park with its trees and the bench where the key lies.
    c.RoundRect(800, 380, 1050, 550, 30, Hex(0x2e5a3a));
    for (int t = 0; t < 9; t++)
        c.Ellipse(830 + (t % 3) * 90, 410 + (t / 3) * 50, 18, 18, Hex(0x1f4a2a));
    c.Rect(866, 432, 900, 440, Hex(0x8a6a4a)); // the bench
    // The key under it: small enough to be found only by the zoom.
    c.Ellipse(879, 446, 3.5f, 3.5f, Hex(0xffd860));
    c.Line(882, 446, 890, 446, 1.5f, Hex(0xffd860));
    // Lanterns along the river path, a compass mark and the title.
    for (int k = 0; k < 12; k++) {
        c.Ellipse(60 + k * 105, 290, 18, 18, Hex(0xffb050, 0.12f));
        c.Ellipse(60 + k * 105, 290, 6, 6, kAccent);
    }
    style::Heading(c, "町の地図", 24, 10);
    // The sheet's edge, as the screens' panes have it.
    c.RoundFrame(6, 6, W - 6, H - 6, 16, 2, Hex(0xc8d8ff, 0.6f));
    c.RoundFrame(12, 12, W - 12, H - 12, 12, 1, style::kHairline);
    Text(c, "N", 1220, 24, 24, kEdge, true);
    c.Polygon({{1232, 56}, {1240, 90}, {1224, 90}}, kEdge);
    return c;
}

// The riverside click map: the river with a bridge, a boat and a lantern to pick. The hover
// picture is the same map with the three places lit and framed; the engine shows the part of it
// under the pointer (areas as in the map list "_MAP").
Canvas RiverMap(bool lit) {
    Canvas c(W, H);
    c.VGradient(0, H, Hex(0xeadcb6), Hex(0xcdb88c)); // old paper, with a few stains
    for (int i = 0; i < 14; i++) {
        const uint32_t h = uint32_t(i + 7) * 2654435761u;
        c.Ellipse(float(h % 1280), float((h >> 11) % 720), 30 + float((h >> 21) % 60),
                  20 + float((h >> 5) % 40), Hex(0xb89a68, 0.06f));
    }
    c.RoundFrame(14, 14, W - 14, H - 14, 6, 3, Hex(0x6a4a2a, 0.7f)); // the map's double border
    c.RoundFrame(24, 24, W - 24, H - 24, 4, 1, Hex(0x6a4a2a, 0.5f));
    // The river, its banks drawn in ink, a few ripples, the path along the north bank.
    c.Polygon({{0, 380}, {W, 300}, {W, 420}, {0, 500}}, Hex(0x4a78b0, 0.9f));
    c.Line(0, 380, W, 300, 2, Hex(0x2a4a70, 0.8f));
    c.Line(0, 500, W, 420, 2, Hex(0x2a4a70, 0.8f));
    for (int k = 0; k < 16; k++) {
        const float x = 40 + k * 80.f, y = 440 - x * 0.0625f + (k % 3) * 14 - 14;
        c.Line(x, y, x + 30, y - 2, 2, Hex(0xc8e0ff, 0.5f));
    }
    for (float x = 30; x < W - 30; x += 28)
        c.Line(x, 352 - x * 0.0625f, x + 14, 352 - (x + 14) * 0.0625f, 2, Hex(0x8a6a4a, 0.6f));
    struct Place {
        float x0, y0, x1, y1, labelY;
        const char* name;
    } places[3] = {
        {500, 250, 780, 400, 356, "橋"}, {200, 450, 420, 590, 548, "舟"}, {950, 130, 1110, 330, 286, "灯り"}};
    // Where the pointer can go: on the lit picture a lantern glow and the gold edge.
    for (const Place& p : places)
        if (lit) {
            c.RoundRect(p.x0, p.y0, p.x1, p.y1, 24, Hex(0xffc870, 0.45f));
            c.RoundFrame(p.x0 + 1, p.y0 + 1, p.x1 - 1, p.y1 - 1, 23, 4, kAccent);
        }
    // The bridge: planks and rails.
    c.Rect(520, 300, 760, 330, Hex(0x7a5230));
    for (float x = 524; x < 760; x += 16)
        c.Line(x, 302, x, 328, 1, Hex(0x5a3a20, 0.7f));
    for (float x = 530; x < 760; x += 40)
        c.Rect(x, 280, x + 8, 300, Hex(0x5a3a20));
    c.Line(526, 282, 758, 282, 3, Hex(0x5a3a20));
    // The boat with its little lantern at the bow.
    c.Polygon({{220, 500}, {400, 500}, {370, 540}, {250, 540}}, Hex(0x6a4226));
    c.Line(232, 506, 388, 506, 2, Hex(0x8a5a36));
    c.Rect(306, 462, 312, 500, Hex(0x3a2a1a));
    c.Ellipse(384, 488, 14, 14, Hex(0xffb040, lit ? 0.5f : 0.25f));
    c.Ellipse(384, 488, 7, 9, Hex(0xe8643a));
    // The lantern on its post, lit when pointed.
    c.Rect(1020, 200, 1030, 320, Hex(0x3a2a1a));
    c.Ellipse(1025, 190, 44, 50, Hex(0xffb040, lit ? 0.45f : 0.15f));
    c.Ellipse(1025, 190, 26, 34, lit ? Hex(0xffe6a0) : Hex(0xd86a3a));
    for (float y = 168; y < 216; y += 10)
        c.Line(1003, y, 1047, y, 1, Hex(0x8a2a1a, 0.5f));
    // Each place's name on a small pane of the screens' glass, gold when pointed.
    for (const Place& p : places) {
        const float cx = (p.x0 + p.x1) / 2, w = p.name[3] ? 96 : 64;
        style::Pill(c, cx - w / 2, p.labelY, cx + w / 2, p.labelY + 36, p.name, lit, 22);
    }
    // The question, as the screens' headings are written, on a pane of the window's glass.
    style::Frame(c, 40, 36, 500, 116, 18, Hex(0x182848, 0.85f));
    style::Heading(c, "どこへ行く？", 60, 44);
    return c;
}

// The magnifying glass: its lens centred on the hot spot (56, 57).
Canvas Cursor() {
    Canvas c(112, 114);
    c.Line(84, 86, 106, 108, 7, Hex(0x8a6a4a));
    c.Ellipse(56, 57, 36, 36, Hex(0xc8e0ff, 0.18f));
    c.RoundFrame(18, 19, 94, 95, 38, 6, Hex(0xe8ecff));
    return c;
}

Canvas CursorGlow() {
    Canvas c(112, 114);
    for (int r = 50; r > 30; r -= 2)
        c.Ellipse(56, 57, (float)r, (float)r, Hex(0xffd070, 0.05f));
    c.RoundFrame(14, 15, 98, 99, 42, 4, Hex(0xffe090, 0.9f));
    return c;
}

// The round return button at the bottom right, in the screens' button look: navy at rest, gold
// when pointed.
Canvas ReturnButton(bool pointed) {
    Canvas c(160, 160);
    c.Ellipse(80, 80, 74, 74, pointed ? kAccent : style::kIdle);
    c.RoundFrame(8, 8, 152, 152, 72, 3, pointed ? Hex(0xfff0d0) : kEdge);
    c.RoundFrame(16, 16, 144, 144, 64, 1, style::kHairline);
    Text(c, "戻る", 80, 66, 28, pointed ? style::kInkOnGold : style::kInk, true);
    return c;
}

// The popup: the map darkened, a pane of the window's glass with what to do.
Canvas WarningBase() {
    Canvas c(W, H, Hex(0x000000, 0.45f));
    style::Frame(c, 720, 250, 1220, 470, 24, Hex(0x182848, 0.92f));
    style::LanternMark(c, 760, 300, 12);
    Lettering(c, "なくした鍵をさがそう", 984, 284, 34, Hex(0xffffff), true, true);
    c.Line(800, 336, 1170, 336, 1, Hex(0xffc870, 0.6f));
    Text(c, "音が速くなるほど、鍵は近い。", 970, 352, 24, Hex(0xe0e8ff), true);
    Text(c, "いちばん近くでクリック。右下で戻る。", 970, 394, 22, Hex(0xe0e8ff), true);
    return c;
}

// The compass emblem that spins in about (490, 360).
Canvas Emblem() {
    Canvas c(240, 240);
    c.Ellipse(120, 120, 110, 110, Hex(0x182848, 0.85f));
    c.RoundFrame(12, 12, 228, 228, 108, 4, kAccent);
    for (int k = 0; k < 8; k++) {
        double a = k * kPi / 4, l = k % 2 ? 60 : 100;
        float tx = 120 + float(std::sin(a) * l), ty = 120 - float(std::cos(a) * l);
        float lx = 120 + float(std::sin(a - 0.25) * 22), ly = 120 - float(std::cos(a - 0.25) * 22);
        float rx = 120 + float(std::sin(a + 0.25) * 22), ry = 120 - float(std::cos(a + 0.25) * 22);
        c.Polygon({{lx, ly}, {tx, ty}, {rx, ry}, {120, 120}}, k == 0 ? Hex(0xff7060) : Hex(0xe8ecff));
    }
    c.Ellipse(120, 120, 12, 12, kDark);
    return c;
}

// A looping ping train: `count` pings of `hz` in `seconds`, each a short decaying sine.
PcmAudio Pings(double seconds, int count, double hz, double amp) {
    PcmAudio a;
    a.channels = 1;
    a.rate = kRate;
    const long n = long(seconds * kRate), step = n / count;
    a.samples.assign(size_t(n), 0);
    for (int p = 0; p < count; p++)
        for (long i = 0; i < step && p * step + i < n; i++) {
            const double t = double(i) / kRate;
            const double v = amp * std::exp(-t * 18) * std::sin(2 * kPi * hz * t) * std::min(1.0, t * 2000);
            a.samples[size_t(p * step + i)] = int16_t(v * 32000);
        }
    return a;
}

// The popup's hum: a low chord that swells and falls within the loop.
PcmAudio Hum(double seconds) {
    PcmAudio a;
    a.channels = 1;
    a.rate = kRate;
    const long n = long(seconds * kRate);
    for (long i = 0; i < n; i++) {
        const double t = double(i) / kRate, env = 0.5 - 0.5 * std::cos(2 * kPi * t / seconds);
        double v = 0;
        for (double hz : {110.0, 164.8, 220.0})
            v += std::sin(2 * kPi * hz * t);
        a.samples.push_back(int16_t(0.12 * (0.4 + 0.6 * env) * v * 32000 / 3));
    }
    return a;
}

} // namespace

bool SaveSearchMapPictures(bool (*save)(const Canvas& c, const std::string& name)) {
    bool ok = save(TownMap(), "map_town");
    ok &= save(Cursor(), "CUR1");
    ok &= save(CursorGlow(), "CUR1a");
    ok &= save(ReturnButton(false), "n_return1");
    ok &= save(ReturnButton(true), "n_return2");
    ok &= save(WarningBase(), "warning_base");
    ok &= save(Emblem(), "warning_w");
    return ok;
}

bool SaveClickMapPictures(bool (*save)(const Canvas& c, const std::string& name)) {
    bool ok = save(RiverMap(false), "map_river");
    ok &= save(RiverMap(true), "map_river_h");
    return ok;
}

bool SaveSearchMapSounds(const std::filesystem::path& dir,
                         bool (*save)(const std::filesystem::path& path, const PcmAudio& audio)) {
    bool ok = save(dir / "se/SSE11.wav", Pings(2.0, 2, 660, 0.35)); // far: two slow pings
    ok &= save(dir / "se/SSE12.wav", Pings(2.0, 4, 880, 0.4));      // nearer
    ok &= save(dir / "se/SSE13.wav", Pings(2.0, 10, 1175, 0.45));   // close: urgent
    ok &= save(dir / "se/SSE14.wav", Hum(3.0));                     // under the popup
    return ok;
}
