// The demo's one look for every system screen: the palette, frame and lettering of the message
// window ("sys_tw"), used by the screens (demo_screens.cpp), the extras (demo_gallery.cpp) and the
// maps (demo_map.cpp). A night-blue glass panel with a pale-blue edge and a thin inner line, warm
// lantern gold for whatever is chosen or pointed, headings in the serif face of the title's logo.
// A game maker restyles the whole demo by changing this file.
#pragma once
#include "canvas.h"

#include <cmath>
#include <string>

namespace style {

constexpr int kGameW = 1280, kGameH = 720;

// The palette.
const Rgba kPanel = Hex(0x182848, 0.78f);    // the window's glass
const Rgba kEdge = Hex(0xc8d8ff, 0.9f);      // its edge line
const Rgba kHairline = Hex(0xffffff, 0.25f); // the thin line inside the edge
const Rgba kAccent = Hex(0xffc870);          // lantern gold: chosen, pointed, lit
const Rgba kIdle = Hex(0x203058, 0.95f);     // a button at rest
const Rgba kPointed = Hex(0x3a5a98, 0.95f);  // a box under the pointer (its text stays white)
const Rgba kInk = Hex(0xffffff);             // lettering on the glass
const Rgba kInkOnGold = Hex(0x203058);       // lettering on a gold button
const Rgba kMuted = Hex(0xc8d8ff);           // labels and notes
const Rgba kDeep = Hex(0x0c1428), kDusk = Hex(0x1a2850);

// The message window's frame at any size: glass, the edge line inset a little, the inner
// hairline. `edge` replaces the edge colour (gold for a lit box).
inline void Frame(Canvas& c, float x0, float y0, float x1, float y1, float r, Rgba fill = kPanel,
                  Rgba edge = kEdge) {
    const float big = std::fmin(x1 - x0, y1 - y0) >= 120 ? 1 : 0; // large boxes get the window's 3-pixel edge
    c.RoundRect(x0, y0, x1, y1, r, fill);
    c.RoundFrame(x0 + 1 + big * 2, y0 + 1 + big * 2, x1 - 1 - big * 2, y1 - 1 - big * 2, r - 1 - big * 2,
                 2 + big, edge);
    if (r > 8)
        c.RoundFrame(x0 + 6 + big * 4, y0 + 6 + big * 4, x1 - 6 - big * 4, y1 - 6 - big * 4, r - 6 - big * 4,
                     1, kHairline);
}

// A rounded button: at rest navy with the edge line and white lettering; lit, lantern gold with
// navy lettering. The label is centred; em 0 picks a size from the height.
inline void Pill(Canvas& c, float x0, float y0, float x1, float y1, const std::string& label, bool lit,
                 int em = 0) {
    const float r = (y1 - y0) / 2;
    c.RoundRect(x0, y0, x1, y1, r, lit ? kAccent : kIdle);
    c.RoundFrame(x0 + 1, y0 + 1, x1 - 1, y1 - 1, r - 1, 2, lit ? Hex(0xfff0d0) : kEdge);
    if (label.empty()) return;
    if (em == 0) em = std::max(12, int((y1 - y0) * 0.5f));
    Text(c, label, (x0 + x1) / 2, (y0 + y1) / 2 - em * 0.52f, em, lit ? kInkOnGold : kInk, true);
}

// A small lantern: the mark beside every heading and on the title's logo.
inline void LanternMark(Canvas& c, float cx, float cy, float size) {
    c.Ellipse(cx, cy, size * 1.3f, size * 1.3f, Hex(0xffb040, 0.10f));
    c.Ellipse(cx, cy, size * 1.05f, size * 1.1f, Hex(0xffc060, 0.18f));
    c.Line(cx, cy - size * 1.25f, cx, cy - size * 0.9f, std::max(1.f, size / 6), Hex(0x3a2a1a));
    c.Ellipse(cx, cy, size * 0.7f, size * 0.9f, Hex(0xe8643a));
    c.Ellipse(cx, cy, size * 0.38f, size * 0.62f, Hex(0xffe0a0, 0.85f));
}

// A screen's heading: the lantern mark, the title in the serif face, a gold rule beneath.
inline void Heading(Canvas& c, const std::string& title, float x = 60, float y = 22) {
    LanternMark(c, x + 14, y + 24, 14);
    const float w = Text(c, title, x + 40, y, 40, Hex(0x101830, 0.5f), false, true);
    Lettering(c, title, x + 40, y, 40, kInk, false, true);
    c.Line(x + 40, y + 56, x + 40 + w + 40, y + 56, 2, kAccent);
    c.Line(x + 40 + w + 40, y + 56, x + 40 + w + 120, y + 56, 2, Hex(0xffc870, 0.3f));
}

// The backdrop of a full-screen sheet: the night sky over the sea, a band of lantern light along
// the far shore and soft lights that drift above it. Deterministic, the same on every sheet.
inline Canvas Backdrop() {
    Canvas c(kGameW, kGameH);
    c.VGradient(0, kGameH, kDusk, kDeep);
    for (int y = 0; y < kGameH; y++) { // the glow of the shore across the lower third
        const float t = std::exp(-std::pow((y - 560) / 90.f, 2));
        for (int x = 0; x < kGameW; x++)
            c.Blend(x, y, Hex(0xff9a50), 0.10f * t * (0.6f + 0.4f * std::sin(x / 97.f)));
    }
    for (int i = 0; i < 60; i++) { // drifting lanterns far off: a soft halo round a warm point
        const uint32_t h = uint32_t(i) * 2654435761u;
        const float x = float(h % 1280), y = 430 + float((h >> 11) % 280), r = 1.5f + float((h >> 21) % 4);
        c.Ellipse(x, y, r * 2.5f, r * 2.5f, Hex(0xffb050, 0.10f));
        c.Ellipse(x, y, r, r, Hex(0xffd890, 0.55f));
    }
    for (int k = 0; k < 6; k++) // the swell: faint lines like the sea at night
        for (int x = 0; x < kGameW; x += 2) {
            const float y = 600 + k * 22 + 4 * std::sin(x / (60.f + k * 9) + k);
            c.Blend(x, (int)y, Hex(0xc8d8ff), 0.06f);
        }
    return c;
}

} // namespace style
