// The demo's scenes (demo_scenes.h): every picture is painted the same way, soft gradients for the
// sky and the water, value noise for clouds, grass and sand, and antialiased shapes on top, so the
// new places share the look of the first ones. Sprites stand on the bottom edge; their expression
// parts sit at (kFaceX, kFaceY) of the base picture, as the sprite sets of "_sprset" say.
#include "demo_scenes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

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

// ---- The seaside: the shore, the lighthouse on the cape, its lens room ----

// A vertical gradient over the rows y0..y1 only (VGradient fills the whole picture).
void Band(Canvas& c, int y0, int y1, Rgba top, Rgba bottom) {
    for (int y = std::max(0, y0); y < std::min(c.h, y1); y++) {
        Rgba k = Mix(top, bottom, float(y - y0) / float(y1 - y0));
        for (int x = 0; x < c.w; x++)
            c.Blend(x, y, k, 1);
    }
}

// Ground below a skyline: every column from top(x) down to the bottom edge (shapes that are not
// convex, a cape or a cliff), shaded with noise between two colours.
template <typename F> void Ground(Canvas& c, int x0, int x1, F top, Rgba a, Rgba b, int seed) {
    for (int x = std::max(0, x0); x < std::min(c.w, x1); x++) {
        float t0 = top(float(x));
        for (int y = std::max(0, (int)t0 - 1); y < c.h; y++)
            c.Blend(x, y, Mix(a, b, Fbm(x / 60.f, y / 25.f, seed)), Clamp01(y - t0 + 1));
    }
}

// Light round a lamp: strongest at (x, y), fading to nothing at radius r.
void Glow(Canvas& c, float x, float y, float r, Rgba colour, float strength) {
    for (int py = std::max(0, int(y - r)); py < std::min(c.h, int(y + r) + 1); py++)
        for (int px = std::max(0, int(x - r)); px < std::min(c.w, int(x + r) + 1); px++) {
            float d = std::sqrt((px - x) * (px - x) + (py - y) * (py - y)) / r;
            if (d < 1) c.Blend(px, py, colour, strength * (1 - d) * (1 - d));
        }
}

// Sunlight on water: short bright streaks, thicker towards the sun's column.
void Glitter(Canvas& c, float y0, float y1, float sunX, int seed, Rgba colour) {
    for (int i = 0; i < 900; i++) {
        float y = y0 + (y1 - y0) * Hash(i, 1, seed), x = Hash(i, 2, seed) * W;
        float near = 1 - Smooth(0, 420, std::fabs(x - sunX));
        float len = 6 + 22 * (y - y0) / (y1 - y0);
        c.Line(x, y, x + len, y, 1.2f, Hex(0xffffff, colour.a * (0.25f + 0.75f * near) * Hash(i, 3, seed)));
    }
}

// A lighthouse tower with its gallery and lantern room, standing on (x, base), `height` tall.
// lit: the lantern glows; light: the side the light comes from (-1 left, 1 right).
void Lighthouse(Canvas& c, float x, float base, float height, bool lit, Rgba shade) {
    float top = base - height, wTop = height * 0.16f, wBase = height * 0.28f;
    c.Polygon({{x - wTop / 2, top}, {x + wTop / 2, top}, {x + wBase / 2, base}, {x - wBase / 2, base}},
              Hex(0xf4f0e6));
    c.Polygon({{x, top}, {x + wTop / 2, top}, {x + wBase / 2, base}, {x, base}}, shade); // the shaded half
    for (int k = 1; k <= 2; k++) {                                                       // red bands
        float y = top + height * (0.28f * k), hw = (wTop + (wBase - wTop) * (y - top) / height) / 2;
        float y2 = y + height * 0.09f, hw2 = (wTop + (wBase - wTop) * (y2 - top) / height) / 2;
        c.Polygon({{x - hw, y}, {x + hw, y}, {x + hw2, y2}, {x - hw2, y2}}, Hex(0xb8423a, 0.9f));
    }
    float gw = wTop * 1.5f, lw = wTop * 0.8f, lh = height * 0.12f;
    c.Rect(x - gw / 2, top - 4, x + gw / 2, top + 4, Hex(0x3a3a44)); // the gallery and its railing
    for (float rx = x - gw / 2; rx <= x + gw / 2; rx += std::fmax(3.f, gw / 8))
        c.Line(rx, top - 4, rx, top - 14, 1.5f, Hex(0x3a3a44));
    c.Line(x - gw / 2, top - 14, x + gw / 2, top - 14, 1.5f, Hex(0x3a3a44));
    c.Rect(x - lw / 2, top - 4 - lh, x + lw / 2, top - 4, lit ? Hex(0xfff6c8) : Hex(0x2a3446)); // lantern
    for (int k = 0; k <= 3; k++)
        c.Line(x - lw / 2 + k * lw / 3, top - 4 - lh, x - lw / 2 + k * lw / 3, top - 4, 1.5f, Hex(0x22262e));
    c.Polygon({{x - lw / 2 - 3, top - 4 - lh}, {x, top - 4 - lh * 1.7f}, {x + lw / 2 + 3, top - 4 - lh}},
              Hex(0x8a2e2a)); // the roof
    c.RoundRect(x - wBase * 0.12f, base - height * 0.1f, x + wBase * 0.12f, base, 3, Hex(0x7a4a30)); // door
}

Canvas Sea() {
    Canvas c(W, H);
    c.VGradient(0, 330, Hex(0x4f9be6), Hex(0xd6ecff));
    c.Ellipse(300, 110, 90, 90, Hex(0xfff6d0, 0.25f));
    c.Ellipse(300, 110, 44, 44, Hex(0xfffbe8));
    Clouds(c, 31, 290, Hex(0xffffff, 0.85f));
    // The cape on the right with the lighthouse far away.
    c.Polygon({{860, 332}, {960, 300}, {1060, 262}, {1180, 248}, {1280, 240}, {1280, 332}}, Hex(0x4f7d5a));
    for (int y = 240; y < 332; y++)
        for (int x = 860; x < W; x++)
            c.Blend(x, y, Hex(0x3c6848), 0.5f * Fbm(x / 40.f, y / 20.f, 33) * (c.At(x, y).g < 0.6f));
    Lighthouse(c, 1150, 254, 70, false, Hex(0xc8cdd8));
    for (int y = 330; y < H; y++) { // the sea: deep far out, clear near the beach
        float t = (y - 330) / 220.f;
        for (int x = 0; x < W; x++) {
            Rgba s = Mix(Hex(0x2a6aa8), Hex(0x52b4d0), Clamp01(t));
            s = Mix(s, Hex(0x7ccbe0), 0.25f * Fbm(x / 90.f, y / 8.f, 35));
            c.Blend(x, y, s, 1);
        }
    }
    Glitter(c, 336, 520, 300, 36, Hex(0xffffff, 0.8f));
    for (int x = 0; x < W; x++) { // the sand, with the foam along the water's edge
        float edge = 520 + 26 * std::sin(x / 210.f + 0.6f) + 8 * std::sin(x / 57.f);
        for (int y = (int)edge - 2; y < H; y++) {
            float t = (y - edge) / (H - edge);
            Rgba sand = Mix(Hex(0xf2e0b4), Hex(0xd9bd88), Clamp01(t));
            sand = Mix(sand, Hex(0xc8a874), 0.35f * Fbm(x / 12.f, y / 6.f, 37));
            c.Blend(x, y, sand, Clamp01(y - edge + 1));
        }
        for (int y = (int)edge - 10; y < edge + 6; y++)
            c.Blend(x, y, Hex(0xffffff),
                    0.7f * (1 - std::fabs(y - edge + 2) / 8) * Fbm(x / 18.f, y / 3.f, 38));
        c.Blend(x, (int)edge + 8, Hex(0x8a7a5a), 0.25f); // the wet line
    }
    for (int i = 0; i < 40; i++) { // shells and sea glass
        float x = Hash(i, 1, 39) * W, y = 600 + Hash(i, 2, 39) * 110;
        Rgba k = Hash(i, 3, 39) > 0.7f ? Hex(0x5ab4b0, 0.8f) : Hex(0xfff4ea);
        c.Ellipse(x, y, 4 + 3 * Hash(i, 4, 39), 3, k);
    }
    return c;
}

Canvas LighthouseAtDusk() {
    Canvas c(W, H);
    Band(c, 0, 300, Hex(0x2c2c6c), Hex(0xb86a7a));
    Band(c, 300, 470, Hex(0xb86a7a), Hex(0xffa860));
    for (int i = 0; i < 60; i++) // the first stars
        c.Ellipse(Hash(i, 1, 41) * W, Hash(i, 2, 41) * 180, 1.2f, 1.2f,
                  Hex(0xffffff, 0.3f + 0.5f * Hash(i, 3, 41)));
    Clouds(c, 42, 380, Hex(0xffb89a, 0.55f));
    c.Ellipse(300, 470, 120, 120, Hex(0xffd890, 0.3f)); // the setting sun
    c.Ellipse(300, 470, 54, 54, Hex(0xffe6b0));
    for (int y = 470; y < H; y++) // the sea, the sun's road on it
        for (int x = 0; x < W; x++) {
            float road = (1 - Smooth(0, 60 + (y - 470) * 0.6f, std::fabs(x - 300))) *
                         (0.6f + 0.4f * Fbm(x / 6.f, y / 2.f, 43));
            c.Blend(x, y,
                    Mix(Mix(Hex(0x4a3a6a), Hex(0x2a2a50), (y - 470) / 250.f), Hex(0xffc080), road * 0.8f), 1);
        }
    // The cape: a cliff rising to the right under a band of grass.
    auto cliff = [](float x) {
        return x < 640   ? 720 - (x - 540) * 1.5f
               : x < 900 ? 570 - (x - 640) * 55 / 260
                         : 515 - 10 * std::sin(x / 90.f);
    };
    Ground(c, 540, W, cliff, Hex(0x34503a), Hex(0x2a4430), 45);
    Ground(
        c, 560, W, [&](float x) { return cliff(x) + 36; }, Hex(0x3a2e3a), Hex(0x2a2630), 46);
    c.Polygon({{760, 720}, {820, 600}, {850, 560}, {870, 560}, {860, 600}, {830, 720}},
              Hex(0x9a8a70, 0.6f)); // path
    // The tower, lit from the sunset on the left.
    Lighthouse(c, 880, 545, 400, false, Hex(0x9a8ca8));
    for (int y = 100; y < 545; y++) // warm light on the tower's sunny side
        for (int x = 820; x < 880; x++)
            if (c.At(x, y).r > 0.85f) c.Blend(x, y, Hex(0xffb070), 0.3f);
    return c;
}

Canvas LensRoom() {
    Canvas c(W, H);
    c.VGradient(0, H, Hex(0x1e2838), Hex(0x10141c));
    for (int k = 0; k < 4; k++) { // the lantern room's panes, the dusk sky behind them
        float x0 = 60 + k * 300, x1 = x0 + 260;
        Canvas sky(260, 380);
        sky.VGradient(0, 380, Hex(0x5a4a8a), Hex(0xf0a070));
        Clouds(sky, 51 + k, 300, Hex(0xffc0a0, 0.5f));
        c.Paste(sky, (int)x0, 80);
        c.Rect(x0 - 8, 72, x1 + 8, 80, Hex(0x2a2a32));
        c.Rect(x0 - 8, 460, x1 + 8, 470, Hex(0x2a2a32));
        c.Rect(x0 - 8, 72, x0, 470, Hex(0x2a2a32));
        c.Rect(x1, 72, x1 + 8, 470, Hex(0x2a2a32));
        c.Line(x0, 270, x1, 270, 3, Hex(0x2a2a32, 0.8f));
    }
    c.Rect(0, 470, W, H, Hex(0x24262c)); // the iron floor and its plates
    for (int i = 0; i < 8; i++)
        c.Line(0, 480 + i * i * 4.f, W, 480 + i * i * 4.f, 2, Hex(0x3a3c44, 0.7f));
    // The lens: a tall barrel of glass rings round a bright bull's-eye, in its brass frame.
    const float cx = 640, cy = 330;
    c.RoundRect(cx - 190, 70, cx + 190, 600, 60, Hex(0x9ad0e0, 0.25f));
    for (int k = 0; k < 11; k++) {
        float y = 80 + k * 48.f;
        c.RoundRect(cx - 186, y, cx + 186, y + 40, 16, Hex(0xc8eaf2, 0.18f + 0.02f * (k % 3)));
        c.Line(cx - 180, y + 4, cx + 180, y + 4, 2, Hex(0xffffff, 0.45f));
    }
    for (int r = 170; r > 0; r -= 22) {
        c.Ellipse(cx, cy, (float)r, (float)r, Hex(0xd8f4fa, 0.16f));
        c.RoundFrame(cx - r, cy - r, cx + r, cy + r, (float)r, 2, Hex(0xffffff, 0.4f));
    }
    c.Ellipse(cx, cy, 34, 34, Hex(0xfff8e0, 0.8f));
    c.Ellipse(cx - 60, cy - 70, 60, 20, Hex(0xffffff, 0.25f)); // the glint of the sky in it
    for (float x : {cx - 196, cx + 190})
        c.Rect(x, 60, x + 8, 610, Hex(0xb08a40));
    c.Rect(cx - 200, 600, cx + 200, 630, Hex(0x8a6a30));
    c.Rect(0, 540, W, 546, Hex(0xb08a40, 0.9f)); // the railing in front
    for (float x = 20; x < W; x += 80)
        c.Rect(x, 546, x + 6, 720, Hex(0x8a6a30));
    for (int i = 0; i < 30; i++) { // glints
        float x = cx - 180 + 360 * Hash(i, 1, 53), y = 90 + 500 * Hash(i, 2, 53);
        c.Ellipse(x, y, 3, 3, Hex(0xffffff, 0.6f * Hash(i, 3, 53)));
    }
    return c;
}

// ---- Event pictures of the endings ----

// A night sky with stars, the deep blue of the festival night.
void NightSky(Canvas& c, float y1, int seed) {
    c.VGradient(0, y1, Hex(0x0a0e2a), Hex(0x26346a));
    for (int i = 0; i < 220; i++) {
        float r = 0.6f + 1.2f * Hash(i, 3, seed);
        c.Ellipse(Hash(i, 1, seed) * W, Hash(i, 2, seed) * y1 * 0.8f, r, r,
                  Hex(0xffffff, 0.4f + 0.6f * Hash(i, 4, seed)));
    }
}

// A floating lantern at (x, y) of size s, with its glow and its reflection below.
void FloatingLantern(Canvas& c, float x, float y, float s) {
    Glow(c, x, y, s * 3.2f, Hex(0xffb050), 0.45f);
    for (int k = 1; k <= 4; k++) // its broken reflection on the water
        c.Line(x - s * 0.5f, y + s * (0.6f + 0.7f * k), x + s * 0.5f, y + s * (0.6f + 0.7f * k), s * 0.2f,
               Hex(0xffc060, 0.4f - 0.08f * k));
    c.RoundRect(x - s * 0.7f, y - s, x + s * 0.7f, y + s * 0.6f, s * 0.2f, Hex(0xffd890));
    c.Rect(x - s * 0.85f, y + s * 0.6f, x + s * 0.85f, y + s * 0.85f, Hex(0x4a2a1a));
}

// The あかり ending: the two on the riverbank among the lanterns, the lighthouse lit far away.
Canvas CgAkari() {
    Canvas c(W, H);
    NightSky(c, 330, 61);
    float x = 0;
    for (int b = 0; x < W; b++) { // the far bank's houses
        float bw = 40 + 50 * Hash(b, 1, 62), bh = 30 + 60 * Hash(b, 2, 62);
        c.Rect(x, 330 - bh, x + bw, 332, Hex(0x0c1024));
        for (float wx = x + 6; wx < x + bw - 8; wx += 12)
            if (Hash((int)wx, b, 63) > 0.6f)
                c.Rect(wx, 330 - bh + 8, wx + 5, 330 - bh + 14, Hex(0xffd987, 0.8f));
        x += bw + 3;
    }
    Lighthouse(c, 1180, 300, 80, true, Hex(0x8a90a8));
    for (int y = 160; y < 330; y++) // its beam over the sea
        for (int px = 0; px < 1180; px++) {
            float dy = y - 222 + (1180 - px) * 0.05f, half = 4 + (1180 - px) * 0.06f;
            float beam = 1 - Smooth(0, half, std::fabs(dy));
            if (beam > 0) c.Blend(px, y, Hex(0xfff2c0), 0.22f * beam * (px / 1180.f));
        }
    Glow(c, 1180, 222, 40, Hex(0xfff4c8), 0.8f);
    Band(c, 332, 560, Hex(0x101a3a), Hex(0x1a2a50)); // the river
    for (int y = 332; y < 560; y++)
        for (int px = 0; px < W; px++)
            c.Blend(px, y, Hex(0x3a5a90), 0.25f * Smooth(0.5f, 0.8f, Fbm(px / 120.f, y / 6.f, 64)));
    for (int i = 0; i < 46; i++) { // the lanterns, smaller far away
        float t = Hash(i, 1, 65), y = 340 + 210 * t * t, s = 3 + 14 * t * t;
        FloatingLantern(c, Hash(i, 2, 65) * W, y, s);
    }
    for (int px = 0; px < W; px++) { // the near bank
        float edge = 560 + 10 * std::sin(px / 140.f);
        for (int y = (int)edge; y < H; y++)
            c.Blend(px, y, Mix(Hex(0x16261e), Hex(0x0c140e), (y - edge) / (H - edge)), Clamp01(y - edge + 1));
    }
    // The two, seen from behind, sitting close; the lantern light on their edges.
    Rgba rim = Hex(0xffb060, 0.5f);
    c.RoundRect(520, 560, 620, 690, 40, Hex(0x1c2440)); // ひかる
    c.Ellipse(570, 530, 40, 44, Hex(0x1a1e28));
    c.RoundFrame(520, 560, 620, 690, 40, 2, rim);
    c.RoundRect(640, 570, 740, 690, 40, Hex(0x242c50)); // あかり, her long hair and ribbon
    c.RoundRect(650, 520, 730, 640, 36, Hex(0x4a2818));
    c.Ellipse(690, 520, 38, 42, Hex(0x5a3020));
    c.Ellipse(676, 500, 12, 8, Hex(0xd8344a));
    c.Ellipse(700, 500, 12, 8, Hex(0xd8344a));
    c.RoundFrame(640, 570, 740, 690, 40, 2, rim);
    FloatingLantern(c, 630, 600, 18); // the one they let go together
    return c;
}

// The しずく ending: the lighthouse lit again at night, its beam over the boats coming home.
Canvas CgShizuku() {
    Canvas c(W, H);
    NightSky(c, 470, 71);
    Clouds(c, 72, 300, Hex(0x2a3450, 0.7f)); // the storm breaking up
    Band(c, 470, H, Hex(0x0e1a34), Hex(0x060c1a));
    const float lx = 330, ly = 170;
    for (int y = 0; y < H; y++) // the beam, sweeping out to sea on the right
        for (int x = (int)lx; x < W; x++) {
            float d = x - lx, dy = y - ly - d * 0.08f, half = 10 + d * 0.16f;
            float beam = (1 - Smooth(0, half, std::fabs(dy))) * (1 - 0.5f * d / W);
            if (beam > 0) c.Blend(x, y, Hex(0xfff4c8), 0.55f * beam);
        }
    for (int y = 470; y < H; y++) // the beam and the waves on the water
        for (int x = 0; x < W; x++)
            c.Blend(x, y, Hex(0x6a88c0), 0.2f * Smooth(0.55f, 0.8f, Fbm(x / 70.f, y / 5.f, 73)));
    Glitter(c, 480, 700, 900, 74, Hex(0xfff0b8, 0.5f));
    for (int i = 0; i < 5; i++) { // the fishing boats, their lights
        float bx = 760 + 100 * i + 40 * Hash(i, 1, 75), by = 500 + 50 * Hash(i, 2, 75),
              s = 1 + Hash(i, 2, 75);
        c.Polygon(
            {{bx - 26 * s, by}, {bx + 26 * s, by}, {bx + 18 * s, by + 10 * s}, {bx - 18 * s, by + 10 * s}},
            Hex(0x060a14));
        c.Rect(bx - 1, by - 24 * s, bx + 1, by, Hex(0x060a14));
        c.Ellipse(bx, by - 24 * s, 4 * s, 4 * s, Hex(0xffd070));
        c.Line(bx, by + 12 * s, bx, by + 40 * s, 2 * s, Hex(0xffd070, 0.3f));
    }
    Ground(
        c, 0, 620, [](float x) { return x < 420 ? 420 + x * 0.12f : 470 + (x - 420) * (x - 420) / 160.f; },
        Hex(0x080c10), Hex(0x0c1410), 76);
    Lighthouse(c, lx, 466, 320, true, Hex(0x6a7088));
    Glow(c, lx, ly - 10, 160, Hex(0xfff4c8), 0.9f);
    for (float fx : {lx + 92, lx + 112}) { // the two, watching from the cape
        c.Ellipse(fx, 446, 6, 7, Hex(0x04060a));
        c.RoundRect(fx - 8, 452, fx + 8, 486, 6, Hex(0x04060a));
    }
    return c;
}

// The bad end: an empty street in the rain, the festival's lights out.
Canvas CgRain() {
    Canvas c(W, H);
    Band(c, 0, 421, Hex(0x2e3644), Hex(0x58607a));
    Clouds(c, 81, 300, Hex(0x3a4252, 0.8f));
    c.Polygon({{0, 0}, {420, 230}, {420, 420}, {0, 720}}, Hex(0x1e222a));   // the houses on the left
    c.Polygon({{860, 230}, {W, 0}, {W, 720}, {860, 420}}, Hex(0x1a1e26));   // and on the right
    c.Polygon({{0, 720}, {420, 420}, {860, 420}, {W, 720}}, Hex(0x2c3038)); // the wet road
    for (int k = 0; k < 6; k++) { // a few dim windows, and their smear on the road
        float t = k / 6.f, x = 40 + 340 * t, y = 160 + 160 * t, s = 50 * (1 - t) + 10;
        Rgba win = Hash(k, 1, 82) > 0.5f ? Hex(0x8a7a50, 0.7f) : Hex(0x40444e);
        c.Rect(x, y, x + s * 0.6f, y + s, win);
        c.Rect(W - x - s * 0.6f, y + 10, W - x, y + 10 + s, Hex(0x40444e));
    }
    for (int k = 0; k < 7; k++) { // the far end of the street
        float x0 = 420 + k * 64, top = 300 + 60 * Hash(k, 1, 86);
        c.Rect(x0, top, x0 + 60, 421, Hex(0x2a303a));
        if (Hash(k, 2, 86) > 0.6f) c.Rect(x0 + 20, top + 20, x0 + 30, top + 32, Hex(0x7a7050, 0.6f));
    }
    for (int y = 420; y < H; y++) { // the sky's light on the wet road
        float half = 220 + (y - 420) * 1.4f;
        for (int x = std::max(0, int(640 - half)); x < std::min(W, int(640 + half)); x++)
            c.Blend(x, y, Hex(0x6a7284), 0.25f * Smooth(0.5f, 0.75f, Fbm(x / 40.f, y / 4.f, 83)));
    }
    for (int i = 0; i < 9; i++) { // puddles with rings
        float x = 200 + 880 * Hash(i, 1, 84), y = 470 + 230 * Hash(i, 2, 84), r = 20 + 60 * (y - 420) / 300;
        c.Ellipse(x, y, r, r * 0.25f, Hex(0x5a6478, 0.6f));
        c.RoundFrame(x - r * 0.5f, y - r * 0.12f, x + r * 0.5f, y + r * 0.12f, r * 0.12f, 1,
                     Hex(0xc0c8d8, 0.4f));
    }
    c.Rect(900, 250, 906, 560, Hex(0x14161c)); // a street lamp, unlit
    c.RoundRect(880, 238, 926, 256, 6, Hex(0x14161c));
    // A festival lantern left in the road, soaked and dark.
    c.Ellipse(560, 600, 26, 36, Hex(0x6a3a34));
    for (float y = 574; y < 630; y += 9)
        c.Line(536, y, 584, y, 1, Hex(0x3a2220, 0.6f));
    c.RoundRect(544, 562, 576, 568, 2, Hex(0x201818));
    for (int i = 0; i < 700; i++) { // the rain
        float x = Hash(i, 1, 85) * (W + 200) - 100, y = Hash(i, 2, 85) * H, len = 18 + 26 * Hash(i, 3, 85);
        c.Line(x, y, x - len * 0.25f, y + len, 1, Hex(0xd0d8e8, 0.22f + 0.2f * Hash(i, 4, 85)));
    }
    return c;
}

} // namespace

Canvas HillScene() {
    return Hill();
}

bool SaveScenePictures(bool (*save)(const Canvas& c, const std::string& name)) {
    bool ok = true;
    ok &= save(Hill(), "bg_hill");
    ok &= save(Classroom(), "bg_class");
    ok &= save(NightTown(), "bg_night");
    ok &= save(Sea(), "bg_sea");
    ok &= save(LighthouseAtDusk(), "bg_lighthouse");
    ok &= save(LensRoom(), "bg_lens");
    ok &= save(CgAkari(), "cg_akari");
    ok &= save(CgShizuku(), "cg_shizuku");
    ok &= save(CgRain(), "cg_rain");
    ok &= save(Moon(), "bg_moon");
    ok &= save(Lantern(), "obj_lantern");
    ok &= save(Mist(), "ov_mist");
    ok &= save(RuleSpiral(), "rule_spiral");

    // The characters: あかり, the childhood friend in the town's navy uniform; しずく, the
    // transfer student, in the grey-blue one of her old school with a sea-green ribbon; ひかる.
    const Look akari = {0x6a3a24, 0x4a2818, 0x2c3c6e, 0x4a4e7a, 0xd8344a, 0x7a4a2a, true};
    const Look shizuku = {0x1e2638, 0x121826, 0x8aa4c0, 0x6a829c, 0x2a9ab0, 0x2a5a7a, true};
    const Look hikaru = {0x27303f, 0x181e28, 0x3a3a44, 0x2a2a30, 0x3a8ad8, 0x3a5a8a, false};
    const struct {
        const Look* look;
        const char* name;
    } cast[] = {{&akari, "ch_akari"}, {&shizuku, "ch_shizuku"}, {&hikaru, "ch_hikaru"}};
    const char* faces[3] = {"smile", "surprise", "sad"};
    for (const auto& who : cast) {
        ok &= save(Character(*who.look), who.name);
        for (int k = 0; k < 3; k++)
            ok &= save(Face(*who.look, k), std::string(who.name) + "_" + faces[k]);
    }
    return ok;
}
