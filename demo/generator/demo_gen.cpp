// The demo game's generator: draws every picture of the demo in code and makes its sounds, so
// that no binary art lives in the repository. `akaritool build demo OUT` runs it with OUT/.gen as
// its argument; it writes OUT/.gen/images/*.png, rewriting a file only when its bytes change so
// that a rebuild re-encodes nothing that stayed the same.
//
// It reads in the order a game is made: the scenes (this file: backgrounds, the moon part of the
// night set, a lantern object, a mist overlay, a spiral wipe rule, the characters with their
// expression parts), the system screens in one look (demo_screens.cpp, demo_style.h: the message
// window, name plate, quick buttons, choice boxes, save and load, backlog, settings, the panel and
// the title's logo), the extras' viewers (demo_gallery.cpp), the maps (demo_map.cpp: the search
// map and the click map) and the sound (demo_sound.cpp). Lettering is drawn with the engine's own
// font layer, in the Japanese faces the engine uses.
#include "canvas.h"
#include "demo_gallery.h"
#include "demo_map.h"
#include "demo_screens.h"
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

} // namespace

int main(int argc, char** argv) {
    // The layout numbers of the sheets, printed as the lines of config.ini and _VIEW.s that match them.
    if (argc == 2 && std::string(argv[1]) == "--settings-rects") {
        PrintSettingsRects();
        return 0;
    }
    if (argc == 2 && std::string(argv[1]) == "--save-layout") {
        PrintSaveLayout();
        return 0;
    }
    if (argc == 2 && std::string(argv[1]) == "--viewer-layout") {
        PrintViewerLayout();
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
    ok &= Save(TitleScreen(Hill()), "bg_title");
    ok &= Save(Moon(), "bg_moon");
    ok &= Save(Lantern(), "obj_lantern");
    ok &= Save(Mist(), "ov_mist");
    ok &= Save(RuleSpiral(), "rule_spiral");
    ok &= SaveSearchMapPictures(Save);
    ok &= SaveClickMapPictures(Save);

    const Look akari = {0x6a3a24, 0x4a2818, 0x2c3c6e, 0x4a4e7a, 0xd8344a, 0x7a4a2a, true};
    const Look hikaru = {0x27303f, 0x181e28, 0x3a3a44, 0x2a2a30, 0x3a8ad8, 0x3a5a8a, false};
    const char* faces[3] = {"smile", "surprise", "sad"};
    ok &= Save(Character(akari), "ch_akari");
    ok &= Save(Character(hikaru), "ch_hikaru");
    for (int k = 0; k < 3; k++) {
        ok &= Save(Face(akari, k), std::string("ch_akari_") + faces[k]);
        ok &= Save(Face(hikaru, k), std::string("ch_hikaru_") + faces[k]);
    }

    ok &= SaveScreenPictures(Save);
    ok &= SaveGalleryPictures(imageDir, Save);
    std::printf("demo pictures: %d written, %d unchanged\n", written, unchanged);
    ok &= GenerateSound(fs::path(argv[1]), argc == 3 ? fs::path(argv[2]) : fs::path());
    return ok ? 0 : 1;
}
