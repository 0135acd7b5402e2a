// Pictures drawn by code for the tools: the demo's generator and `akaritool new` paint their
// placeholder and demo pictures on a Canvas of straight (not premultiplied) RGBA floats with
// antialiased shapes, and letter them through the engine's own font layer.
#pragma once
#include "png_io.h"

#include "platform/plat_font.h"
#include "platform/plat_sjis.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

// Paints into an array of float pixels and turns the result into a PNG. The drawing methods reach
// the pixels through Canvas::Blend, which clips to the edges and lays one colour over a pixel with
// a given coverage. Shapes supply a signed distance function to Shape, which derives the coverage
// from it; gradients, pasted pictures and the glyphs of Text call Blend directly. Later calls
// cover earlier ones, so a picture is drawn from back to front and converted to bytes once at the
// end.
struct Rgba {
    float r, g, b, a; // 0..1, not premultiplied
};

// t is not clamped here, so a caller that may leave 0..1 has to clamp it, as VGradient does.
inline Rgba Mix(Rgba x, Rgba y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
inline Rgba Hex(uint32_t rgb, float a = 1) {
    return {((rgb >> 16) & 255) / 255.f, ((rgb >> 8) & 255) / 255.f, (rgb & 255) / 255.f, a};
}
inline float Clamp01(float v) {
    return v < 0 ? 0 : v > 1 ? 1 : v;
}
// Eases from 0 at e0 to 1 at e1 with a flat slope at both ends: a quarter of the way gives about
// 0.156. The two edges must differ, as their distance is a divisor.
inline float Smooth(float e0, float e1, float x) {
    float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
// A picture being drawn: straight RGBA floats, composited with "over".
struct Canvas {
    int w, h;
    std::vector<Rgba> px;
    Canvas(int width, int height, Rgba fill = {0, 0, 0, 0})
        : w(width), h(height), px(size_t(width) * height, fill) {}
    // Unchecked: the caller keeps x and y inside the picture, as Blend does before calling it.
    Rgba& At(int x, int y) { return px[size_t(y) * w + x]; }
    void Blend(int x, int y, Rgba c, float cover) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        float a = c.a * Clamp01(cover);
        if (a <= 0) return;
        Rgba& d = At(x, y);
        // Colours are weighted by alpha and divided by the new alpha, because they are stored
        // unmultiplied. White at half cover over an empty pixel stays pure white with alpha 0.5,
        // so edges on a transparent canvas get no dark fringe.
        float outA = a + d.a * (1 - a);
        if (outA <= 0) return;
        d.r = (c.r * a + d.r * d.a * (1 - a)) / outA;
        d.g = (c.g * a + d.g * d.a * (1 - a)) / outA;
        d.b = (c.b * a + d.b * d.a * (1 - a)) / outA;
        d.a = outA;
    }
    // Shapes by signed distance (negative inside), antialiased over one pixel.
    template <typename F> void Shape(float x0, float y0, float x1, float y1, Rgba c, F dist) {
        // The box grows by a pixel on each side so that the soft edge is not cut off, and is
        // clamped to the canvas.
        int ax = std::max(0, (int)x0 - 1), ay = std::max(0, (int)y0 - 1);
        int bx = std::min(w - 1, (int)x1 + 1), by = std::min(h - 1, (int)y1 + 1);
        // The distance is taken at the pixel's centre: on the outline it gives half coverage, half
        // a pixel inside gives full and half a pixel outside none.
        for (int y = ay; y <= by; y++)
            for (int x = ax; x <= bx; x++)
                Blend(x, y, c, 0.5f - dist(x + 0.5f, y + 0.5f));
    }
    void Ellipse(float cx, float cy, float rx, float ry, Rgba c) {
        Shape(cx - rx, cy - ry, cx + rx, cy + ry, c, [&](float x, float y) {
            float dx = (x - cx) / rx, dy = (y - cy) / ry;
            // An approximate distance, exact only for circles. With radii 40 and 10, a point one
            // pixel beyond the long end measures 0.25, so the edge there is softer. Both radii
            // must be above zero.
            return (std::sqrt(dx * dx + dy * dy) - 1) * std::min(rx, ry);
        });
    }
    void RoundRect(float x0, float y0, float x1, float y1, float r, Rgba c) {
        Shape(x0, y0, x1, y1, c, [&](float x, float y) {
            // fabs folds the four corners into one; qx and qy measure how far the point lies
            // beyond a box shrunk by r, and taking r off at the end rounds the corners. In a
            // square from 0 to 20 with r 4, the point (19, 10) has qx 3 and qy -6, giving -1: one
            // pixel inside.
            float qx = std::fabs(x - (x0 + x1) / 2) - ((x1 - x0) / 2 - r);
            float qy = std::fabs(y - (y0 + y1) / 2) - ((y1 - y0) / 2 - r);
            float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
            return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - r;
        });
    }
    void RoundFrame(float x0, float y0, float x1, float y1, float r, float width, Rgba c) {
        Shape(x0, y0, x1, y1, c, [&](float x, float y) {
            float qx = std::fabs(x - (x0 + x1) / 2) - ((x1 - x0) / 2 - r);
            float qy = std::fabs(y - (y0 + y1) / 2) - ((y1 - y0) / 2 - r);
            float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
            float d = std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - r;
            // Turns the filled shape into a band lying wholly inside its outline: with width 4,
            // distances 0 and -4 give 0 and the middle, -2, gives -2.
            return std::fabs(d + width / 2) - width / 2;
        });
    }
    void Rect(float x0, float y0, float x1, float y1, Rgba c) { RoundRect(x0, y0, x1, y1, 0.01f, c); }
    // A filled convex polygon (points in order).
    void Polygon(const std::vector<std::pair<float, float>>& p, Rgba c) {
        // The bounds start inside out so that the first point sets them; with no points they stay
        // that way and nothing is drawn.
        float x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        for (auto& q : p)
            x0 = std::min(x0, q.first), y0 = std::min(y0, q.second), x1 = std::max(x1, q.first),
            y1 = std::max(y1, q.second);
        Shape(x0, y0, x1, y1, c, [&](float x, float y) {
            float d = -1e9;
            for (size_t i = 0; i < p.size(); i++) {
                // The index wraps so that the last point joins the first. Neighbouring points must
                // differ, since the edge's length is a divisor.
                auto a = p[i], b = p[(i + 1) % p.size()];
                float ex = b.first - a.first, ey = b.second - a.second, len = std::sqrt(ex * ex + ey * ey);
                // Outward normal for clockwise points on screen.
                float nx = ey / len, ny = -ex / len;
                // The largest distance over the edges wins, so a point is inside only when it is
                // behind all of them. This is why the polygon must be convex.
                d = std::max(d, (x - a.first) * nx + (y - a.second) * ny);
            }
            return d;
        });
    }
    void VGradient(float y0, float y1, Rgba top, Rgba bottom) {
        for (int y = 0; y < h; y++) {
            // Rows above y0 take the top colour and rows below y1 the bottom one, so the whole
            // canvas is covered. y0 and y1 must differ.
            Rgba c = Mix(top, bottom, Clamp01((y - y0) / (y1 - y0)));
            for (int x = 0; x < w; x++)
                Blend(x, y, c, 1);
        }
    }
    void Line(float ax, float ay, float bx, float by, float width, Rgba c) {
        Shape(std::min(ax, bx) - width, std::min(ay, by) - width, std::max(ax, bx) + width,
              std::max(ay, by) + width, c, [&](float x, float y) {
                  float px = x - ax, py = y - ay, ex = bx - ax, ey = by - ay;
                  // Finds the nearest point on the segment; clamping t to the ends gives the line
                  // round caps. The ends must not coincide, as the squared length is a divisor.
                  float t = Clamp01((px * ex + py * ey) / (ex * ex + ey * ey));
                  float dx = px - ex * t, dy = py - ey * t;
                  return std::sqrt(dx * dx + dy * dy) - width / 2;
              });
    }
    void Paste(const Canvas& src, int ox, int oy) {
        for (int y = 0; y < src.h; y++)
            for (int x = 0; x < src.w; x++) {
                const Rgba& s = src.px[size_t(y) * src.w + x];
                // Blend drops whatever falls outside, so the offsets may be negative.
                Blend(ox + x, oy + y, s, 1);
            }
    }
};

// Draws UTF-8 text with its top-left at (x, y) at an em size in pixels, in a Japanese gothic
// (or, with mincho, serif) face; centred on x when centre is set. Returns the width drawn.
inline float Text(Canvas& c, const std::string& utf8, float x, float y, int em, Rgba colour,
                  bool centre = false, bool mincho = false) {
    std::string sjis;
    Utf8ToSjis(utf8, sjis);
    // "ＭＳ 明朝" / "ＭＳ ゴシック" in Shift-JIS: the font layer matches them to the installed faces.
    int font = PlatFontOpen(mincho ? "\x82\x6c\x82\x72 \x96\xbe\x92\xa9"
                                   : "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e",
                            em);
    if (font < 0) return 0;
    std::vector<uint8_t> bitmap(size_t(em) * em * 4 + 1024);
    // Runs over the text twice with the same steps, first only to measure and then to draw, so the
    // two widths agree.
    auto walk = [&](bool draw, float startX) {
        float pen = startX;
        for (size_t i = 0; i < sjis.size(); i++) {
            int code = (unsigned char)sjis[i];
            // A byte in the lead ranges of Shift-JIS takes the next byte with it: 0x82 0x6C
            // becomes 0x826C. A lead byte at the very end is looked up alone.
            if (((code >= 0x81 && code <= 0x9F) || (code >= 0xE0 && code <= 0xFC)) && i + 1 < sjis.size())
                code = code * 256 + (unsigned char)sjis[++i];
            PlatGlyphMetrics m{};
            int n = PlatFontGlyph(font, code, bitmap.data(), (int)bitmap.size(), &m);
            if (draw && n > 0) {
                // y is the top of the line, so the baseline lies an ascent below it and OriginY
                // counts up from there: ascent 20 and OriginY 18 put the first row at y + 2.
                float top = y + PlatFontAscent(font) - m.OriginY, left = pen + m.OriginX;
                // Rows are Pitch bytes apart, which need not equal the glyph's width. Dividing by
                // 64 makes a level of 64 full coverage and 32 half.
                for (int gy = 0; gy < m.BlackBoxHeight; gy++)
                    for (int gx = 0; gx < m.BlackBoxWidth; gx++)
                        c.Blend(int(left) + gx, int(top) + gy, colour,
                                bitmap[size_t(gy) * m.Pitch + gx] / 64.f);
            }
            // The pen moves on even when no bitmap came back, as for a space.
            pen += m.AdvanceX;
        }
        return pen - startX;
    };
    float width = walk(false, x);
    // A centred text 60 wide at x 100 starts at 70, which is why the width is measured first.
    walk(true, centre ? x - width / 2 : x);
    PlatFontClose(font);
    return width;
}

// Text with a soft dark halo, for lettering over pictures.
inline void Lettering(Canvas& c, const std::string& utf8, float x, float y, int em, Rgba colour,
                      bool centre = false, bool mincho = false) {
    // Eight faint copies are set about 45 degrees apart on a circle around the text, and the text
    // goes on last to stay on top. The radius is 2 pixels up to an em of 56 and then grows,
    // reaching 3 at 84.
    for (int d = 0; d < 8; d++) {
        float a = d * 0.785f, r = std::max(2.f, em / 28.f);
        Text(c, utf8, x + r * std::cos(a), y + r * std::sin(a), em, Hex(0x101830, 0.35f), centre, mincho);
    }
    Text(c, utf8, x, y, em, colour, centre, mincho);
}

// Writes the canvas as a PNG (8-bit RGBA). False with a message in error.
inline bool CanvasWritePng(const Canvas& c, const std::string& path, std::string& error) {
    std::vector<uint8_t> bgra(size_t(c.w) * c.h * 4);
    for (size_t i = 0; i < c.px.size(); i++) {
        const Rgba& p = c.px[i];
        // Adding 0.5 rounds to the nearest step instead of down, so 0.5 becomes 128; the clamp
        // keeps the value within a byte.
        bgra[4 * i + 0] = uint8_t(Clamp01(p.b) * 255 + 0.5f);
        bgra[4 * i + 1] = uint8_t(Clamp01(p.g) * 255 + 0.5f);
        bgra[4 * i + 2] = uint8_t(Clamp01(p.r) * 255 + 0.5f);
        bgra[4 * i + 3] = uint8_t(Clamp01(p.a) * 255 + 0.5f);
    }
    return PngWriteFile(path, c.w, c.h, bgra.data(), error);
}
