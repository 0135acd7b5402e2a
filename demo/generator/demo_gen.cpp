// The demo game's picture generator: draws every picture of the demo in code, so that no
// binary art lives in the repository. `akaritool build demo OUT` runs it with OUT/.gen as its
// argument; it writes OUT/.gen/images/*.png, rewriting a file only when its bytes change so
// that a rebuild re-encodes nothing that stayed the same.
//
// Pictures (1280 × 720 game): backgrounds (a morning hill, a classroom, a night town, the
// title), a moon part for the night set, a lantern object, a mist overlay, a spiral wipe rule,
// two characters with expression parts, the message window and name plate, the
// click-wait marker strip, sixteen quick buttons in three states, choice boxes, and the sheets
// of the system screens (save, load, backlog, settings, yes/no panel, and the extras' viewers,
// demo_gallery.cpp). Lettering is drawn with
// the engine's own font layer, in the Japanese faces the engine uses.
#include "canvas.h"
#include "demo_gallery.h"
#include "demo_map.h"
#include "demo_sound.h"
#include "png_io.h"

#include "platform/plat_font.h"
#include "platform/plat_sjis.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A cheap deterministic hash noise in 0..1.
float Hash(int x, int y, int seed = 0) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xFFFF) / 65535.f;
}
float ValueNoise(float x, float y, int seed) {
    int ix = (int)std::floor(x), iy = (int)std::floor(y);
    float fx = x - ix, fy = y - iy;
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    float a = Hash(ix, iy, seed), b = Hash(ix + 1, iy, seed), c = Hash(ix, iy + 1, seed),
          d = Hash(ix + 1, iy + 1, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}
float Fbm(float x, float y, int seed) {
    float v = 0, amp = 0.5f;
    for (int o = 0; o < 4; o++, x *= 2, y *= 2, amp *= 0.5f)
        v += amp * ValueNoise(x, y, seed + o);
    return v;
}

int written = 0, unchanged = 0;
fs::path imageDir;

// Writes the picture when its PNG bytes differ from the file already there.
bool Save(const Canvas& c, const std::string& name) {
    fs::path target = imageDir / (name + ".png"), temp = imageDir / (name + ".png.new");
    std::string error;
    if (!CanvasWritePng(c, temp.string(), error)) {
        std::fprintf(stderr, "demo generator: %s: %s\n", target.string().c_str(), error.c_str());
        return false;
    }
    auto read = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    if (fs::exists(target) && read(target) == read(temp)) {
        fs::remove(temp);
        unchanged++;
    } else {
        fs::rename(temp, target);
        written++;
    }
    return true;
}

constexpr int W = 1280, H = 720;

// ---- Backgrounds ----

void Clouds(Canvas& c, int seed, float yMax, Rgba colour) {
    for (int y = 0; y < yMax; y++)
        for (int x = 0; x < c.w; x++) {
            float n = Fbm(x / 260.f, y / 90.f, seed);
            float cover = Smooth(0.55f, 0.75f, n) * (1 - Smooth(yMax * 0.5f, yMax, y));
            c.Blend(x, y, colour, cover);
        }
}

Canvas Hill() {
    Canvas c(W, H);
    c.VGradient(0, 480, Hex(0x5aa0e8), Hex(0xcfe8ff));
    c.Ellipse(1040, 130, 70, 70, Hex(0xfff6d0, 0.35f));
    c.Ellipse(1040, 130, 46, 46, Hex(0xfffbe8));
    Clouds(c, 11, 380, Hex(0xffffff, 0.9f));
    for (int x = 0; x < W; x++) { // far hills, then the near meadow
        float far = 430 + 40 * std::sin(x / 170.f) + 25 * std::sin(x / 61.f + 1);
        float near = 520 + 50 * std::sin(x / 260.f + 2) + 12 * std::sin(x / 43.f);
        for (int y = (int)far; y < H; y++)
            c.Blend(x, y, Mix(Hex(0x6fa86a), Hex(0x8fc07a), Fbm(x / 80.f, y / 40.f, 3)), Clamp01(y - far));
        for (int y = (int)near; y < H; y++) {
            float t = (y - near) / (H - near);
            Rgba g = Mix(Hex(0x79c25a), Hex(0x3f8a3a), t);
            g = Mix(g, Hex(0xa8dc78), 0.3f * Fbm(x / 30.f, y / 12.f, 5));
            c.Blend(x, y, g, Clamp01(y - near));
        }
    }
    c.Polygon({{600, 720}, {680, 560}, {700, 560}, {840, 720}}, Hex(0xd9c9a0, 0.85f)); // path
    for (int i = 0; i < 90; i++) {                                                     // flowers
        float x = Hash(i, 1, 9) * W, y = 590 + Hash(i, 2, 9) * 120;
        c.Ellipse(x, y, 4, 4, Hash(i, 3, 9) > 0.5f ? Hex(0xfff3a0) : Hex(0xffc0d8));
    }
    // A tree on the left.
    c.RoundRect(150, 330, 185, 560, 8, Hex(0x6b4a2e));
    for (int i = 0; i < 7; i++)
        c.Ellipse(120 + 70 * Hash(i, 4, 2), 260 + 90 * Hash(i, 5, 2), 90, 70,
                  Mix(Hex(0x3d8a3f), Hex(0x64b350), Hash(i, 6, 2)));
    return c;
}

Canvas Classroom() {
    Canvas c(W, H);
    c.VGradient(0, 520, Hex(0xf3e6cf), Hex(0xe2cfb0)); // wall
    c.Rect(0, 520, W, H, Hex(0xa07850));               // floor
    for (int i = 0; i < 14; i++)
        c.Line(0, 520 + i * 15.f + i * i * 0.9f, W, 520 + i * 15.f + i * i * 0.9f, 2, Hex(0x8a6540, 0.6f));
    c.Rect(0, 505, W, 522, Hex(0x8c6a48)); // skirting
    for (int k = 0; k < 2; k++) {          // windows with the sky behind
        float x0 = 720 + k * 280, x1 = x0 + 240;
        Canvas sky(240, 280);
        sky.VGradient(0, 280, Hex(0x78b4f0), Hex(0xd8ecff));
        Clouds(sky, 21 + k, 200, Hex(0xffffff, 0.85f));
        c.Paste(sky, (int)x0, 140);
        c.RoundFrame(x0 - 6, 134, x1 + 6, 426, 4, 12, Hex(0xfafafa));
        c.Rect(x0 + 116, 140, x0 + 124, 420, Hex(0xfafafa));
        c.Rect(x0, 276, x1, 284, Hex(0xfafafa));
    }
    c.Rect(80, 110, 620, 400, Hex(0x2f5d46)); // blackboard
    c.RoundFrame(74, 104, 626, 406, 3, 10, Hex(0x9c7248));
    c.Line(120, 180, 300, 176, 4, Hex(0xffffff, 0.7f)); // chalk
    c.Line(120, 230, 380, 226, 4, Hex(0xffffff, 0.6f));
    c.Line(120, 280, 250, 282, 4, Hex(0xffffff, 0.5f));
    for (int k = 0; k < 3; k++) { // desks
        float x = 120 + k * 400;
        c.Rect(x, 560, x + 260, 585, Hex(0xc89a66));
        c.Rect(x + 15, 585, x + 30, 690, Hex(0x707070));
        c.Rect(x + 230, 585, x + 245, 690, Hex(0x707070));
    }
    for (int y = 0; y < H; y++) // afternoon light from the windows
        for (int x = 0; x < W; x++) {
            float beam = Smooth(0, 1, 1 - std::fabs((x - 900 + (y - 140) * 0.6f) / 420.f));
            c.Blend(x, y, Hex(0xfff2c8), beam * 0.18f * (y > 140 ? 1 : 0));
        }
    return c;
}

Canvas NightTown() {
    Canvas c(W, H);
    c.VGradient(0, 600, Hex(0x0b1030), Hex(0x2a3a70));
    for (int i = 0; i < 260; i++) {
        float x = Hash(i, 1, 7) * W, y = Hash(i, 2, 7) * 430, r = 0.6f + 1.4f * Hash(i, 3, 7);
        c.Ellipse(x, y, r, r, Hex(0xffffff, 0.5f + 0.5f * Hash(i, 4, 7)));
    }
    c.Ellipse(260, 150, 120, 120, Hex(0xfff4c0, 0.12f));
    c.Ellipse(260, 150, 52, 52, Hex(0xfff8de));
    c.Ellipse(282, 138, 46, 46, Hex(0x151c44, 0.55f)); // crescent shade
    float x = 0;
    for (int b = 0; x < W; b++) { // buildings with lit windows
        float bw = 70 + 90 * Hash(b, 1, 5), bh = 140 + 230 * Hash(b, 2, 5);
        c.Rect(x, H - bh, x + bw, H, Mix(Hex(0x10142a), Hex(0x1c2244), Hash(b, 3, 5)));
        for (float wy = H - bh + 16; wy < H - 20; wy += 26)
            for (float wx = x + 10; wx < x + bw - 16; wx += 20)
                if (Hash((int)wx, (int)wy, 8) > 0.55f) c.Rect(wx, wy, wx + 9, wy + 12, Hex(0xffd987, 0.85f));
        x += bw + 4;
    }
    return c;
}

// The riverside click map: the river with a bridge, a boat and a lantern to pick. The hover
// picture is the same map with the three places lit and framed; the engine shows the part of it
// under the pointer (areas as in the map list "_MAP").
Canvas RiverMap(bool lit) {
    Canvas c(W, H);
    c.VGradient(0, H, Hex(0xe8d8b0), Hex(0xcdb88c));                          // old paper
    c.Polygon({{0, 380}, {W, 300}, {W, 420}, {0, 500}}, Hex(0x4a78b0, 0.9f)); // the river
    struct Place {
        float x0, y0, x1, y1, labelX, labelY;
        const char* name;
    } places[3] = {{500, 250, 780, 400, 640, 345, "橋"},
                   {200, 450, 420, 590, 310, 545, "舟"},
                   {950, 130, 1110, 330, 1070, 240, "灯り"}};
    Rgba glow = lit ? Hex(0xffc870, 0.55f) : Hex(0x000000, 0.0f);
    // bridge
    c.RoundRect(places[0].x0, places[0].y0, places[0].x1, places[0].y1, 24, glow);
    c.Rect(520, 300, 760, 330, Hex(0x7a5230));
    for (float x = 530; x < 760; x += 40)
        c.Rect(x, 280, x + 8, 300, Hex(0x5a3a20));
    // boat
    c.RoundRect(places[1].x0, places[1].y0, places[1].x1, places[1].y1, 24, glow);
    c.Polygon({{220, 500}, {400, 500}, {370, 540}, {250, 540}}, Hex(0x6a4226));
    c.Rect(306, 462, 312, 500, Hex(0x3a2a1a));
    // lantern on its post
    c.RoundRect(places[2].x0, places[2].y0, places[2].x1, places[2].y1, 24, glow);
    c.Rect(1020, 200, 1030, 320, Hex(0x3a2a1a));
    c.Ellipse(1025, 190, 26, 34, lit ? Hex(0xffe6a0) : Hex(0xd86a3a));
    for (const Place& p : places) {
        if (lit) c.RoundFrame(p.x0, p.y0, p.x1, p.y1, 24, 4, Hex(0xffc870));
        Lettering(c, p.name, p.labelX, p.labelY, 30, lit ? Hex(0xffffff) : Hex(0x3a2a1a), true);
    }
    Lettering(c, "どこへ行く？", 80, 40, 40, Hex(0x3a2a1a));
    return c;
}

// ---- Scene extras: a background-set part, an object, an overlay, a wipe rule ----

// The full moon that the set "#NIGHT_MOON" lays over the night town (a part at its offset).
Canvas Moon() {
    Canvas c(200, 200);
    c.Ellipse(100, 100, 96, 96, Hex(0xfff4c0, 0.18f));
    c.Ellipse(100, 100, 70, 70, Hex(0xfff4c0, 0.3f));
    c.Ellipse(100, 100, 48, 48, Hex(0xfffbe8));
    for (int i = 0; i < 6; i++) // craters
        c.Ellipse(80 + 40 * Hash(i, 1, 11), 80 + 40 * Hash(i, 2, 11), 4 + 6 * Hash(i, 3, 11),
                  4 + 6 * Hash(i, 3, 11), Hex(0xd8cfa8, 0.5f));
    return c;
}

// A paper lantern: the object pictures that the story hangs over the street.
Canvas Lantern() {
    Canvas c(64, 96);
    c.Ellipse(32, 52, 34, 44, Hex(0xffc060, 0.25f)); // glow
    c.Line(32, 0, 32, 14, 2, Hex(0x3a2a1a));
    c.RoundRect(18, 12, 46, 18, 2, Hex(0x3a2a1a));
    c.Ellipse(32, 50, 20, 32, Hex(0xe8503a));
    for (float y = 30; y < 72; y += 8)
        c.Line(14, y, 50, y, 1, Hex(0x8a2a1a, 0.6f));
    c.Ellipse(32, 50, 10, 20, Hex(0xffe0a0, 0.6f));
    c.RoundRect(18, 80, 46, 86, 2, Hex(0x3a2a1a));
    return c;
}

// Drifting mist, the overlay over sprites and background; thin, so the scene shows through.
Canvas Mist() {
    Canvas c(W, H);
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            float n = Fbm(x / 220.f, y / 70.f, 23);
            c.Blend(x, y, Hex(0xdde6ff), 0.45f * Smooth(0.45f, 0.8f, n) * Smooth(200, H, y));
        }
    return c;
}

// The rule picture of the MASK command: a spiral from the centre outwards (dark goes first).
Canvas RuleSpiral() {
    Canvas c(W, H, Hex(0x000000));
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            float dx = x - W / 2.f, dy = y - H / 2.f;
            float r = std::sqrt(dx * dx + dy * dy) / 740.f;
            float a = (std::atan2(dy, dx) + 3.14159265f) / 6.2831853f;
            float v = std::fmod(r * 0.75f + a * 0.25f, 1.0f);
            c.At(x, y) = Rgba{v, v, v, 1};
        }
    return c;
}

Canvas Title() {
    Canvas c = Hill();
    for (int y = 0; y < H; y++) // a dusk tint
        for (int x = 0; x < W; x++)
            c.Blend(x, y, Hex(0xff9a5a), 0.25f * (1 - y / float(H)));
    c.RoundRect(340, 250, 940, 420, 30, Hex(0xffffff, 0.55f));
    c.RoundFrame(340, 250, 940, 420, 30, 4, Hex(0xffffff, 0.9f));
    c.Ellipse(640, 262, 26, 26, Hex(0xffb040, 0.35f)); // a small lantern over the name
    c.Ellipse(640, 262, 12, 12, Hex(0xfff0c0));
    Lettering(c, "灯の物語", 640, 282, 96, Hex(0x3a2a50), true, true);
    Text(c, "Akari demo", 640, 388, 22, Hex(0x3a2a50, 0.85f), true);
    return c;
}

// ---- Characters ----

struct Look {
    uint32_t hair, hairShade, dress, dressShade, ribbon, eyes;
    bool longHair;
};

constexpr int kSpriteW = 460, kSpriteH = 680;
constexpr int kFaceX = 170, kFaceY = 190, kFaceW = 120, kFaceH = 70; // the expression part's place

Canvas Character(const Look& l) {
    Canvas c(kSpriteW, kSpriteH);
    float cx = kSpriteW / 2.f;
    if (l.longHair) c.RoundRect(cx - 120, 110, cx + 120, 470, 90, Hex(l.hairShade)); // hair behind
    // Skirt with pleats, blazer with sleeves, then the collar and ribbon.
    c.Polygon({{cx - 135, 560}, {cx + 135, 560}, {cx + 175, 680}, {cx - 175, 680}}, Hex(l.dressShade));
    for (int i = -4; i <= 4; i++)
        c.Line(cx + i * 30.f, 566, cx + i * 38.f, 680, 2, Hex(0x000000, 0.18f));
    c.RoundRect(cx - 168, 370, cx - 108, 600, 28, Hex(l.dress)); // sleeves
    c.RoundRect(cx + 108, 370, cx + 168, 600, 28, Hex(l.dress));
    c.Ellipse(cx - 138, 604, 22, 18, Hex(0xfbe0cc)); // hands
    c.Ellipse(cx + 138, 604, 22, 18, Hex(0xfbe0cc));
    c.Polygon(
        {{cx - 60, 338}, {cx + 60, 338}, {cx + 130, 380}, {cx + 120, 570}, {cx - 120, 570}, {cx - 130, 380}},
        Hex(l.dress));
    c.Line(cx, 410, cx, 570, 2, Hex(0x000000, 0.25f));
    for (int i = 0; i < 2; i++)
        c.Ellipse(cx + 14, 450 + i * 50.f, 5, 5, Hex(0xe8d088));
    c.Polygon({{cx - 40, 345}, {cx + 40, 345}, {cx, 410}}, Hex(0xffffff)); // collar
    c.Ellipse(cx - 22, 392, 26, 16, Hex(l.ribbon));
    c.Ellipse(cx + 22, 392, 26, 16, Hex(l.ribbon));
    c.Ellipse(cx, 392, 10, 10, Hex(l.ribbon));
    c.RoundRect(cx - 26, 300, cx + 26, 350, 10, Hex(0xf6d2bc)); // neck
    c.Ellipse(cx, 220, 100, 115, Hex(0xfbe0cc));                // face
    c.Ellipse(cx - 58, 262, 18, 10, Hex(0xf7a8a8, 0.5f));       // cheeks
    c.Ellipse(cx + 58, 262, 18, 10, Hex(0xf7a8a8, 0.5f));
    c.Ellipse(cx, 128, 112, 66, Hex(l.hair)); // hair on top, with bangs
    for (int i = -3; i <= 3; i++)
        c.Ellipse(cx + i * 30.f, 164 + (i % 2 ? 5 : 0), 24, 26, Hex(l.hair));
    c.Ellipse(cx - 104, 240, 24, 80, Hex(l.hair));
    c.Ellipse(cx + 104, 240, 24, 80, Hex(l.hair));
    c.Ellipse(cx - 40, 96, 30, 10, Hex(0xffffff, 0.35f)); // shine
    return c;
}

// An expression part: eyes and mouth in the face's box. kind 0 smile, 1 surprise, 2 sad.
Canvas Face(const Look& l, int kind) {
    Canvas c(kFaceW, kFaceH);
    for (int s = -1; s <= 1; s += 2) {
        float ex = kFaceW / 2.f + s * 34, ey = 24;
        if (kind == 0) {
            c.Line(ex - 12, ey + 4, ex, ey - 4, 4, Hex(0x3a2a2a));
            c.Line(ex, ey - 4, ex + 12, ey + 4, 4, Hex(0x3a2a2a));
        } else {
            c.Ellipse(ex, ey, 11, kind == 1 ? 15 : 12, Hex(l.eyes));
            c.Ellipse(ex, ey + 2, 6, 8, Hex(0x201818));
            c.Ellipse(ex - 3, ey - 5, 3, 3, Hex(0xffffff));
            if (kind == 2) c.Line(ex - 14, ey - 18 - s * 0, ex + 12, ey - 14 + s * 4, 3, Hex(0x5a4038));
        }
    }
    float mx = kFaceW / 2.f, my = 56;
    if (kind == 0)
        c.Ellipse(mx, my, 14, 8, Hex(0xd0605a));
    else if (kind == 1)
        c.Ellipse(mx, my, 8, 10, Hex(0x9a3a3a));
    else
        c.Line(mx - 10, my + 3, mx + 10, my - 1, 3, Hex(0x9a4a4a));
    return c;
}

// ---- Window parts and system sheets ----

const Rgba kPanel = Hex(0x182848, 0.78f), kEdge = Hex(0xc8d8ff, 0.9f), kAccent = Hex(0xffc870);

Canvas WindowFrame() {
    Canvas c(1200, 200);
    c.RoundRect(0, 0, 1200, 200, 18, kPanel);
    c.RoundFrame(3, 3, 1197, 197, 16, 3, kEdge);
    c.RoundFrame(10, 10, 1190, 190, 12, 1, Hex(0xffffff, 0.25f));
    return c;
}

Canvas NamePlate() {
    Canvas c(240, 44);
    c.RoundRect(0, 0, 240, 44, 14, Hex(0x2a4070, 0.9f));
    c.RoundFrame(2, 2, 238, 42, 12, 2, kAccent);
    return c;
}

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
    Rgba base = state == 0 ? Hex(0x203058, 0.85f) : state == 1 ? Hex(0x3a5a98, 0.95f) : Hex(0xffc870, 0.95f);
    Rgba ink = state == 2 ? Hex(0x203058) : Hex(0xffffff);
    c.RoundRect(0, 0, 56, 24, 8, base);
    c.RoundFrame(1, 1, 55, 23, 7, 1.5f, Hex(0xc8d8ff, 0.8f));
    // The label of each service (buttons 11..15 are left out of the demo: they have no action).
    static const char* const kLabels[16] = {"スキップ", "消す",   "履歴", "オート",  "Qセーブ", "Qロード",
                                            "セーブ",   "ロード", "設定", "音声",    "",        "",
                                            "",         "",       "",     "パニック"};
    Text(c, kLabels[(k - 1) % 16], 28, 5, 12, ink, true);
    return c;
}

Canvas ChoiceBox(bool hover) {
    Canvas c(500, 40);
    c.RoundRect(0, 0, 500, 40, 20, hover ? Hex(0x3a5a98, 0.95f) : Hex(0x182848, 0.85f));
    c.RoundFrame(2, 2, 498, 38, 18, 2, hover ? kAccent : kEdge);
    return c;
}

// The save and load sheets: ten slot boxes in two columns, page tabs along the bottom.
// The save and load sheets, laid out as the demo's settings file says (save_layout_1 and _2):
// ten slot boxes in two columns, the page tabs along the bottom, and on the right the hovered
// slot's thumbnail, the delete switch and the back button.
constexpr int kSlotW = 400, kSlotH = 96, kSlotX = 60, kSlotY = 84, kSlotStepX = 420, kSlotStepY = 110;
constexpr int kTabW = 70, kTabH = 40, kTabX = 60, kTabY = 650, kTabStepX = 80;
constexpr int kThumbW = 256, kThumbH = 144, kThumbX = 944, kThumbY = 110;
constexpr int kDeleteX1 = 944, kDeleteY1 = 560, kDeleteX2 = 1200, kDeleteY2 = 604;
constexpr int kBackX1 = 1040, kBackY1 = 646, kBackX2 = 1200, kBackY2 = 694;

Canvas SaveSheet(uint32_t tint, bool lit, const char* title) {
    Canvas c(W, H);
    c.VGradient(0, H, Hex(tint), Hex(0x0c1428));
    Lettering(c, title, 60, 22, 40, Hex(0xffffff));
    Rgba ink = lit ? Hex(0x203058) : Hex(0xffffff);
    for (int i = 0; i < 10; i++) {
        float x = kSlotX + (i % 2) * kSlotStepX, y = kSlotY + (i / 2) * kSlotStepY;
        c.RoundRect(x, y, x + kSlotW, y + kSlotH, 12, lit ? Hex(0x3a5a98, 0.95f) : Hex(0x000000, 0.35f));
        c.RoundFrame(x, y, x + kSlotW, y + kSlotH, 12, 2, lit ? kAccent : kEdge);
    }
    for (int p = 0; p < 10; p++) {
        float x = kTabX + p * kTabStepX;
        c.RoundRect(x, kTabY, x + kTabW, kTabY + kTabH, 10, lit ? kAccent : Hex(0x203058, 0.9f));
        Text(c, std::to_string(p + 1), x + kTabW / 2.f, kTabY + 7.f, 24, ink, true);
    }
    c.RoundRect(kThumbX - 8, kThumbY - 8, kThumbX + kThumbW + 8, kThumbY + kThumbH + 8, 10,
                Hex(0x000000, 0.45f));
    c.RoundFrame(kThumbX - 8, kThumbY - 8, kThumbX + kThumbW + 8, kThumbY + kThumbH + 8, 10, 2, kEdge);
    c.RoundRect(kDeleteX1, kDeleteY1, kDeleteX2, kDeleteY2, 22, lit ? Hex(0xe86a6a) : Hex(0x203058, 0.95f));
    Text(c, "削除モード", (kDeleteX1 + kDeleteX2) / 2.f, kDeleteY1 + 11.f, 22, Hex(0xffffff), true);
    c.RoundRect(kBackX1, kBackY1, kBackX2, kBackY2, 24, lit ? kAccent : Hex(0x203058, 0.95f));
    c.RoundFrame(kBackX1, kBackY1, kBackX2, kBackY2, 24, 2, kEdge);
    Text(c, "戻る", (kBackX1 + kBackX2) / 2.f, kBackY1 + 10.f, 26, ink, true);
    return c;
}

// The save layout as config.ini lines (the caption margin is the box's left padding less the 24
// pixels the engine adds).
void PrintSaveLayout() {
    std::printf("save_layout_1 = %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d\n", kSlotW, kSlotH,
                kSlotX, kSlotY, kSlotStepX, kSlotStepY, 0, 14, kTabW, kTabH, kTabX, kTabY, kTabStepX, 0);
    std::printf("save_layout_2 = %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d\n", kThumbW, kThumbH, kThumbX,
                kThumbY, kBackX1, kBackY1, kBackX2, kBackY2, kDeleteX1, kDeleteY1, kDeleteX2, kDeleteY2);
}

Canvas Button(int w, int h, Rgba fill, Rgba edge, const char* label = "") {
    Canvas c(w, h);
    float r = std::min(w, h) / 2.f;
    c.RoundRect(0, 0, (float)w, (float)h, r, fill);
    c.RoundFrame(1, 1, w - 1.f, h - 1.f, r - 1, 2, edge);
    if (*label) Text(c, label, w / 2.f, h / 2.f - 13, 24, Hex(0xffffff), true);
    return c;
}

// The backlog screen, fitted to its fixed layout: the rows' text at (200, 52), 800 wide and 16
// rows of 40; the scroll column at x 1200, 48 wide: up button (y 6), bar and thumb (52..663),
// down button (663). The voice buttons sit at x 410 on a voiced row (the settings file's backlog
// offset 310 + 100), inside the part of the row the pointer picks (200..460).
Canvas BacklogBase() {
    Canvas c(W, H);
    c.VGradient(0, H, Hex(0x0c1428), Hex(0x1a2850));
    c.RoundRect(184, 40, 1016, 704, 14, Hex(0x000000, 0.4f));
    c.RoundFrame(184, 40, 1016, 704, 14, 2, kEdge);
    c.RoundRect(1192, 0, 1256, 716, 12, Hex(0x000000, 0.3f));
    Lettering(c, "バックログ", 40, 52, 26, Hex(0xc8d8ff));
    Text(c, "右クリックで戻る", 40, 96, 16, Hex(0xc8d8ff, 0.7f));
    return c;
}

bool SaveBacklogPictures() {
    const Rgba idle = Hex(0x203058, 0.9f), lit = Hex(0x3a5a98, 0.95f);
    bool ok = Save(BacklogBase(), "sys_bl_base");
    ok &= Save(Button(48, 611, Hex(0x000000, 0.45f), kEdge), "sys_bl_bar");
    ok &= Save(Button(48, 74, Hex(0xc8d8ff, 0.9f), kAccent), "sys_bl_cur");
    ok &= Save(Button(48, 46, idle, kEdge, "▲"), "sys_bl_up1");
    ok &= Save(Button(48, 46, lit, kAccent, "▲"), "sys_bl_up2");
    ok &= Save(Button(48, 46, idle, kEdge, "▼"), "sys_bl_down1");
    ok &= Save(Button(48, 46, lit, kAccent, "▼"), "sys_bl_down2");
    ok &= Save(Button(48, 36, idle, kEdge, "♪"), "sys_bl_vr1");
    ok &= Save(Button(48, 36, lit, kAccent, "♪"), "sys_bl_vr2");
    return ok;
}

// The settings sheet: rows of option boxes and slider tracks; lit shows every control chosen.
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
    {12, 372, Row(5), 488, Row(5) + kRowH, kChoice, "すべて"},
    {13, 494, Row(5), 610, Row(5) + kRowH, kChoice, "しない"},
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
    {33, 1030, Row(5), 1220, Row(5) + kRowH, kSwitch, "ひかる"},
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
    Canvas c(W, H);
    c.VGradient(0, H, Hex(0x1a2848), Hex(0x0a1020));
    Lettering(c, "設定", 60, 22, 40, Hex(0xffffff));
    for (int r = 0; r < 9; r++)
        c.RoundRect(50, Row(r) - 4, 620, Row(r) + kRowH + 4, 10, Hex(0x000000, 0.3f));
    for (int r = 0; r < 9; r++)
        c.RoundRect(650, Row(r) - 4, 1230, Row(r) + kRowH + 4, 10, Hex(0x000000, 0.3f));
    for (const RowLabel& l : kRowLabels)
        Text(c, l.text, (float)l.x, Row(l.row) + 10.f, 22, Hex(0xffffff));
    Rgba ink = lit ? Hex(0x203058) : Hex(0xffffff);
    for (const Control& k : kControls) {
        float x1 = (float)k.x1, y1 = (float)k.y1, x2 = (float)k.x2, y2 = (float)k.y2;
        float w = x2 - x1;
        switch (k.kind) {
        case kSlider: // the track; the knob ("sys_cfg3") is drawn over it by the screen
            c.RoundRect(x1 + 10, (y1 + y2) / 2 - 4, x2 - 10, (y1 + y2) / 2 + 4, 4,
                        lit ? kAccent : Hex(0x506088));
            break;
        default: {
            int em = w < 80 ? 15 : 20;
            c.RoundRect(x1, y1 + 4, x2, y2 - 4, (y2 - y1 - 8) / 2, lit ? kAccent : Hex(0x203058, 0.95f));
            if (k.kind == kPush) c.RoundFrame(x1, y1 + 4, x2, y2 - 4, (y2 - y1 - 8) / 2, 2, kEdge);
            Text(c, k.label, (x1 + x2) / 2, (y1 + y2) / 2 - em / 2.f - 1, em, ink, true);
        }
        }
    }
    return c;
}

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

Canvas Panel() {
    Canvas c(520, 220);
    c.RoundRect(0, 0, 520, 220, 20, Hex(0x182848, 0.92f));
    c.RoundFrame(2, 2, 518, 218, 18, 3, kEdge);
    return c;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--settings-rects") {
        PrintSettingsRects();
        return 0;
    }
    if (argc == 2 && std::string(argv[1]) == "--save-layout") {
        PrintSaveLayout();
        return 0;
    }
    if (argc != 2 && argc != 3) {
        std::fprintf(
            stderr,
            "usage: akari-demo-gen OUT_DIR [SRC_DIR]   (writes OUT_DIR/images/*.png, the sounds, and\n"
            "       the voices of SRC_DIR/scripts' @CV lines)\n");
        return 2;
    }
    imageDir = fs::path(argv[1]) / "images";
    std::error_code ec;
    fs::create_directories(imageDir, ec);
    if (ec) {
        std::fprintf(stderr, "demo generator: cannot create %s\n", imageDir.string().c_str());
        return 1;
    }
    bool ok = true;
    ok &= Save(Hill(), "bg_hill");
    ok &= Save(Classroom(), "bg_class");
    ok &= Save(NightTown(), "bg_night");
    ok &= Save(Title(), "bg_title");
    ok &= Save(Moon(), "bg_moon");
    ok &= Save(Lantern(), "obj_lantern");
    ok &= Save(Mist(), "ov_mist");
    ok &= Save(RuleSpiral(), "rule_spiral");
    ok &= SaveSearchMapPictures(Save);

    const Look akari = {0x6a3a24, 0x4a2818, 0x2c3c6e, 0x4a4e7a, 0xd8344a, 0x7a4a2a, true};
    const Look hikaru = {0x27303f, 0x181e28, 0x3a3a44, 0x2a2a30, 0x3a8ad8, 0x3a5a8a, false};
    const char* faces[3] = {"smile", "surprise", "sad"};
    ok &= Save(Character(akari), "ch_akari");
    ok &= Save(Character(hikaru), "ch_hikaru");
    for (int k = 0; k < 3; k++) {
        ok &= Save(Face(akari, k), std::string("ch_akari_") + faces[k]);
        ok &= Save(Face(hikaru, k), std::string("ch_hikaru_") + faces[k]);
    }

    ok &= Save(WindowFrame(), "sys_tw");
    ok &= Save(NamePlate(), "sys_np");
    ok &= Save(ClickMarker(), "sys_clickw");
    // Buttons 11..15 have no action in the engine (11 is the title's own button, 12..15 are
    // unused): without their pictures they are not shown at all.
    for (int k = 1; k <= 16; k++)
        for (int s = 0; s < 3 && (k < 11 || k > 15); s++) {
            char name[16];
            std::snprintf(name, sizeof name, "SYS_QB%02d%c", k, "ABC"[s]);
            ok &= Save(QuickButton(k, s), name);
        }
    ok &= Save(RiverMap(false), "map_river");
    ok &= Save(RiverMap(true), "map_river_h");
    ok &= Save(ChoiceBox(false), "sys_sel");
    ok &= Save(ChoiceBox(true), "sys_sel2");
    ok &= Save(SaveSheet(0x2a3e6e, false, "セーブ"), "sys_sv1");
    ok &= Save(SaveSheet(0x2a3e6e, true, "セーブ"), "sys_sv2");
    ok &= Save(SaveSheet(0x3e2a5e, false, "ロード"), "sys_ld1");
    ok &= Save(SaveSheet(0x3e2a5e, true, "ロード"), "sys_ld2");
    ok &= SaveBacklogPictures();
    ok &= Save(SettingsSheet(false), "sys_cfg1");
    ok &= Save(SettingsSheet(true), "sys_cfg2");
    ok &= Save(Button(20, 44, kAccent, Hex(0xffffff)), "sys_cfg3");
    ok &= Save(Panel(), "sys_panel");
    const char* buttons[3][2] = {{"o", "OK"}, {"y", "はい"}, {"n", "いいえ"}};
    for (auto& b : buttons) {
        ok &=
            Save(Button(140, 44, Hex(0x203058, 0.95f), kEdge, b[1]), std::string("sys_panel_") + b[0] + "1");
        ok &= Save(Button(140, 44, Hex(0x3a5a98, 0.95f), kAccent, b[1]),
                   std::string("sys_panel_") + b[0] + "2");
    }
    ok &= SaveGalleryPictures(imageDir, Save);
    std::printf("demo pictures: %d written, %d unchanged\n", written, unchanged);
    ok &= GenerateSound(fs::path(argv[1]), argc == 3 ? fs::path(argv[2]) : fs::path());
    return ok ? 0 : 1;
}
