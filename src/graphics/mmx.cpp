// Pixel operations, generated rule masks, transitions and the shake.
//
// [SECTION] pixel operations
// [SECTION] rule masks
// [SECTION] transitions
// [SECTION] shake
#include "graphics/mmx.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/global.h"
#include "platform/platform.h"
#include "resources/file.h"
#include "script/script.h"

// Blends and fills CPU pixels, builds rule masks, and runs the transitions and the shake.
// StartTransition captures the old screen and sets the counters; TransitionStep, called once per
// composed frame, draws what is left of that capture over the new picture until EndTransition
// frees it. Wipes also need TransitionRule, the GPU copy of the CPU mask, which is uploaded again
// whenever the mask changes. Transitions and shake keep their state in mmx and share
// global.EffectBusy, which each raises at its start and clears at its end.
MmxState mmx;

// Sets the handles to -1 without deleting anything, so it suits only a state that owns no images
// yet.
void MmxInit() {
    mmx.TransitionType = 0;
    mmx.TransitionProgress = 0;
    mmx.TransitionDuration = 0;
    mmx.TransitionSource = -1;
    mmx.TransitionMask = -1;
    mmx.TransitionRule = -1;
    mmx.TransitionMaskName.clear();
    mmx.ShakeMode = 0;
    mmx.ShakeAmplitude = 0;
    mmx.ShakeRemaining = 0;
    mmx.ShakeTotal = 0;
    mmx.ShakeTick = 0;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] pixel operations

namespace {

// Direct view of a CPU image's pixels: first byte, size, bytes per row.
struct PixelView {
    uint8_t* pixels;
    int width, height, pitch;
};

// Gatekeeper for the pixel operations: they return quietly when it fails, so a missing image (-1)
// or a palette image simply draws nothing. v is only complete when the result is true.
bool View(int image, PixelView& v) {
    if (image < 0) return false;
    if (CpuImageBytesPerPixel(image) != 4) return false; // palette images are not blended
    v.pixels = CpuImagePixels(image, &v.pitch);
    if (!v.pixels || !CpuImageSize(image, &v.width, &v.height)) return false;
    return v.width > 0 && v.height > 0;
}

// Steps by pitch, not by width * 4, since rows may carry padding.
inline uint32_t* Row(const PixelView& v, int y) {
    return reinterpret_cast<uint32_t*>(v.pixels + static_cast<size_t>(y) * v.pitch);
}

} // namespace

void BlendOnto(int destination, int x, int y, int source) {
    PixelView d, s;
    if (!View(destination, d) || !View(source, s)) return;
    int sx0 = 0, sy0 = 0;
    // The skipped source columns must be taken from x before x is reset. At x = -10 a 50 pixel
    // wide source starts at column 10 and 40 pixels remain.
    if (x < 0) sx0 = -x, x = 0;
    if (y < 0) sy0 = -y, y = 0;
    int w = std::min(s.width - sx0, d.width - x);
    int h = std::min(s.height - sy0, d.height - y);
    // A source lying wholly outside gives a zero or negative size and ends here, before any
    // pointer is formed.
    if (w <= 0 || h <= 0) return;
    // Blue and red share one 32-bit lane (16 bits each), green has its own: every lane's sum
    // stays below 65536, so the per-channel results are exact.
    for (int j = 0; j < h; j++) {
        const uint32_t* sp = Row(s, sy0 + j) + sx0;
        uint32_t* dp = Row(d, y + j) + x;
        for (int i = 0; i < w; i++) {
            const uint32_t sv = sp[i], dv = dp[i];
            const uint32_t a = sv >> 24, na = 255 - a;
            // The weights a and 255 - a are applied and the sum divided by 256. With a = 128, old
            // 100 and new 200 this gives (100 * 127 + 200 * 128) >> 8 = 149.
            const uint32_t rb = (((dv & 0x00FF00FFu) * na + (sv & 0x00FF00FFu) * a) >> 8) & 0x00FF00FFu;
            const uint32_t g = (((dv & 0x0000FF00u) * na + (sv & 0x0000FF00u) * a) >> 8) & 0x0000FF00u;
            // The destination keeps its own alpha; only the colour is mixed.
            dp[i] = (dv & 0xFF000000u) | rb | g;
        }
    }
}

// Copies whole pixels, alpha included, without blending. sx2 and sy2 are exclusive, and both
// clipping steps keep source and target aligned: cutting 5 columns from one side moves the other
// by 5.
void CopyRect(int destination, int dx, int dy, int source, int sx1, int sy1, int sx2, int sy2) {
    PixelView d, s;
    if (!View(destination, d) || !View(source, s)) return;
    // Clip the source rectangle to the source, moving the target with it.
    if (sx1 < 0) dx -= sx1, sx1 = 0;
    if (sy1 < 0) dy -= sy1, sy1 = 0;
    sx2 = std::min(sx2, s.width);
    sy2 = std::min(sy2, s.height);
    // Then to the destination.
    if (dx < 0) sx1 -= dx, dx = 0;
    if (dy < 0) sy1 -= dy, dy = 0;
    int w = std::min(sx2 - sx1, d.width - dx);
    int h = std::min(sy2 - sy1, d.height - dy);
    // A reversed source rectangle also ends here, because its width or height is negative.
    if (w <= 0 || h <= 0) return;
    for (int j = 0; j < h; j++)
        std::memcpy(Row(d, dy + j) + dx, Row(s, sy1 + j) + sx1, static_cast<size_t>(w) * 4);
}

void FillRect(int image, int x1, int y1, int x2, int y2, uint32_t value) {
    PixelView v;
    if (!View(image, v)) return;
    // Corners may come in either order; after sorting, x2 and y2 are exclusive.
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    x2 = std::min(x2, v.width);
    y2 = std::min(y2, v.height);
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    // A rectangle right of the image has x1 beyond the clipped x2. Taking the larger of both as
    // the end makes the fill empty instead of running backwards.
    for (int y = y1; y < y2; y++)
        std::fill(Row(v, y) + x1, Row(v, y) + std::max(x1, x2), value);
}

void FrameRect(int image, int x1, int y1, int x2, int y2, uint32_t value) {
    PixelView v;
    if (!View(image, v)) return;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // Clamping before drawing means that a frame reaching past the image shows its line along the
    // image edge instead of losing it.
    x1 = std::clamp(x1, 0, v.width);
    x2 = std::clamp(x2, 0, v.width);
    y1 = std::clamp(y1, 0, v.height);
    y2 = std::clamp(y2, 0, v.height);
    if (x1 >= x2 || y1 >= y2) return;
    std::fill(Row(v, y1) + x1, Row(v, y1) + x2, value);
    std::fill(Row(v, y2 - 1) + x1, Row(v, y2 - 1) + x2, value);
    // The corner rows are already drawn, so only the rows between them get the two side pixels.
    // Heights of 1 or 2 skip this loop.
    for (int y = y1 + 1; y < y2 - 1; y++) {
        Row(v, y)[x1] = value;
        Row(v, y)[x2 - 1] = value;
    }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] rule masks

namespace {

inline uint8_t RandomByte() {
    return static_cast<uint8_t>(std::rand() & 0xFF);
}

// Replaces TransitionRule by an upload of the current TransitionMask (none without a mask).
void UploadRule() {
    // The old rule goes first, so a failed or removed mask cannot leave a stale one in use. With
    // -1, DrawRuled falls back to showing the old picture whole.
    if (mmx.TransitionRule >= 0) GpuImageDelete(mmx.TransitionRule);
    mmx.TransitionRule = mmx.TransitionMask >= 0 ? GpuRuleFromCpu(mmx.TransitionMask) : -1;
}

void DeleteMask() {
    if (mmx.TransitionMask >= 0) CpuImageDelete(mmx.TransitionMask);
    mmx.TransitionMask = -1;
}

} // namespace

// Replaces the current mask by a generated one of screen size, with grey values that decide when
// each pixel changes. TransitionMaskName is left alone, so ReloadTransitionMask can bring the
// named mask back.
void MakeMask(int kind) {
    DeleteMask();
    const int W = global.GameWidth, H = global.GameHeight;
    int mask = CpuImageCreatePal8(W, H);
    // The old mask is already gone here, so the upload clears the matching GPU rule too.
    if (mask < 0) {
        UploadRule();
        return;
    }
    // The palette maps each index to the same grey level, so the bytes written below can be read
    // directly as thresholds.
    for (int i = 0; i < 256; i++)
        CpuImagePaletteSet(mask, i, i, i, i);
    int pitch = 0;
    uint8_t* p = CpuImagePixels(mask, &pitch);
    if (p) {
        std::memset(p, 0, static_cast<size_t>(pitch) * H); // rows kind 5 leaves unset read 0
        switch (kind) {
        case 0:
            // Two interleaved ramps: with an even height, even rows brighten downwards and odd
            // rows upwards. For H = 600, row 300 gets 300 * 255 / 600 = 127 and so does row 299.
            for (int i = 0; i < H; i += 2) {
                uint8_t g = static_cast<uint8_t>(i * 255 / H);
                std::memset(p + static_cast<size_t>(i) * pitch, g, W);
                std::memset(p + static_cast<size_t>(H - 1 - i) * pitch, g, W);
            }
            break;
        case 1:
            // The same interleaving for columns, which makes neighbouring columns wipe from
            // opposite sides.
            for (int i = 0; i < W; i += 2) {
                uint8_t g = static_cast<uint8_t>(i * 255 / W);
                for (int y = 0; y < H; y++) {
                    p[static_cast<size_t>(y) * pitch + i] = g;
                    p[static_cast<size_t>(y) * pitch + (W - 1 - i)] = g;
                }
            }
            break;
        case 2:
            for (int y = 0; y < H; y++)
                for (int x = 0; x < W; x++)
                    p[static_cast<size_t>(y) * pitch + x] = RandomByte();
            break;
        case 3:
        case 4: {
            // Kind 3 uses blocks of 4 pixels and kind 4 blocks of 16, with one random value each.
            // Blocks at the right and bottom edges are cut to the image.
            const int b = kind == 3 ? 4 : 16;
            for (int by = 0; by < H; by += b)
                for (int bx = 0; bx < W; bx += b) {
                    uint8_t g = RandomByte();
                    for (int y = by; y < std::min(by + b, H); y++)
                        std::memset(p + static_cast<size_t>(y) * pitch + bx, g, std::min(b, W - bx));
                }
            break;
        }
        case 5:
            // Every second row from the bottom up gets one random value over its full width; the
            // rows between keep the 0 set above.
            for (int i = 0; i < H; i += 2)
                std::memset(p + static_cast<size_t>(H - 1 - i) * pitch, RandomByte(), W);
            break;
        default: break;
        }
    }
    mmx.TransitionMask = mask;
    UploadRule();
}

// Remembers the name even if loading fails, so a later reload tries it again. An empty name
// removes both the mask and its rule.
void SetTransitionMask(const std::string& name) {
    mmx.TransitionMaskName = name;
    DeleteMask();
    if (!name.empty()) mmx.TransitionMask = LoadImage(name);
    UploadRule();
}

// Without a name there is nothing to load again, and a generated mask is left as it is.
void ReloadTransitionMask() {
    if (!mmx.TransitionMaskName.empty()) SetTransitionMask(mmx.TransitionMaskName);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] transitions

namespace {

int SysVar(int n) {
    return script.SystemVars[n];
}

// Capture of the current game picture into TransitionSource; a failed copy is tried once more
// into a fresh capture image. When both fail the transition runs without a picture.
void CaptureScreen() {
    const int W = global.GameWidth, H = global.GameHeight;
    const int x = global.ScreenOriginX, y = global.ScreenOriginY;
    // An existing capture image is reused. Only when copying into it fails is it replaced by a new
    // one.
    if (mmx.TransitionSource < 0) mmx.TransitionSource = GpuScreenCreate(W, H, 0);
    if (mmx.TransitionSource >= 0 && GpuImageFromScreen(x, y, x + W, y + H, mmx.TransitionSource)) return;
    if (mmx.TransitionSource >= 0) GpuImageDelete(mmx.TransitionSource);
    mmx.TransitionSource = GpuScreenCreate(W, H, 0);
    // After the second failure the handle becomes -1, which the drawing helpers test before they
    // use the picture.
    if (mmx.TransitionSource >= 0 && !GpuImageFromScreen(x, y, x + W, y + H, mmx.TransitionSource)) {
        GpuImageDelete(mmx.TransitionSource);
        mmx.TransitionSource = -1;
    }
}

// Speed selector 0..4 of the transitions 11..18; other values count as 0.
int Speed() {
    // The selector indexes tables of five entries, so anything outside 0..4 must not pass.
    int s = SysVar(kTransitionSpeedVar);
    return s >= 0 && s <= 4 ? s : 0;
}

// One part of the old picture at its own place (same source and target rectangle), opaque.
void DrawPart(int x, int y, int w, int h) {
    // Callers rely on this test: strips that have shrunk to nothing or below are simply not drawn.
    if (w <= 0 || h <= 0 || mmx.TransitionSource < 0) return;
    GpuImageDrawPart(global.ScreenOriginX + x, global.ScreenOriginY + y, x, y, w, h, mmx.TransitionSource, 0);
}

void DrawFaded(int opacity) {
    if (mmx.TransitionSource < 0) return;
    PlatBlendSet(kPlatBlendAlpha, std::clamp(opacity, 0, 255));
    GpuImageDraw(global.ScreenOriginX, global.ScreenOriginY, mmx.TransitionSource, 0);
    // Full opacity is restored at once, so a draw that follows is not faded by accident.
    PlatBlendSet(kPlatBlendAlpha, 255);
}

// A wipe through TransitionRule: threshold 0 shows the old picture whole, 255 hides it.
// Without a rule the old picture stays whole until the wipe ends.
void DrawRuled(int progress, int border) {
    if (mmx.TransitionSource < 0) return;
    if (mmx.TransitionRule < 0) {
        // Nothing is drawn once the progress reaches 0, so the last frame already shows the new
        // picture.
        if (progress > 0) DrawFaded(255);
        return;
    }
    // Progress runs down from 255, so the threshold runs up: 255 gives 0 and the whole old
    // picture, 0 gives 255.
    GpuImageDrawRule(global.ScreenOriginX, global.ScreenOriginY, mmx.TransitionSource, mmx.TransitionRule,
                     255 - progress, border, 0);
}

// Walks the circle of radius r around the screen centre (midpoint steps) and draws, for each
// row it reaches, the part outside (opening iris) or inside (closing iris) the circle.
void IrisRows(int r, bool outside) {
    const int W = global.GameWidth, H = global.GameHeight;
    const int cx = W / 2, cy = H / 2;
    auto rows = [&](int half, int dy) {
        // A circle wider than the screen is cut to half the width, which keeps the side parts from
        // getting a negative size.
        int m = std::min(half, cx);
        for (int y : {cy - dy, cy + dy}) {
            if (outside) {
                DrawPart(0, y, cx - m, 1);
                DrawPart(W - (cx - m), y, cx - m, 1);
            } else {
                DrawPart(cx - m, y, 2 * m, 1);
            }
            if (dy == 0) break; // the centre row once
        }
    };
    // a is the longer and b the shorter coordinate of one eighth of the circle, and e tracks the
    // rounding error. For r = 5 the points are (5,0), (5,1), (5,2), (5,3) and (4,4).
    int a = r, b = 0, e = r;
    while (a >= b) {
        // Swapping the coordinates covers the steep part of the circle: one call gives the rows
        // near the centre, the other those near the top and bottom. Distances beyond half the
        // height are left out.
        if (b <= cy) rows(a, b);
        if (a <= cy) rows(b, a);
        e -= 2 * b - 1;
        b++;
        if (e < 0) {
            e += 2 * (a - 1);
            a--;
        }
    }
    (void)H;
}

// Count-down step of one frame: lowers the progress by `drop`; at the end the last draw is at 0.
bool CountDown(int drop) {
    // Exactly 0 is not yet the end; the next step is. From 255 with a drop of 32 the value is 31
    // after seven steps, and the eighth clamps it to 0 and returns true.
    mmx.TransitionProgress -= drop;
    if (mmx.TransitionProgress < 0) {
        mmx.TransitionProgress = 0;
        return true;
    }
    return false;
}

} // namespace

void StartTransition(int type) {
    // Only the flag is cleared: the next start takes a fresh capture, reusing the image if one
    // exists.
    if (type == 4) { // releases a capture held by type 0
        global.RerunScript = 0;
        return;
    }
    const int forced = SysVar(kTransitionForcedVar);
    // While skipping, nothing starts unless forced, and the return comes before any flag or
    // capture changes.
    if (global.SkipHeld && forced == 0) return;
    script.SystemVars[kTransitionCancelledVar] = 0;
    // A raised RerunScript counts as "capture already held", so the picture taken by type 0 is not
    // overwritten by one taken later.
    if (!global.RerunScript) CaptureScreen();
    if (type == 0) { // hold the capture; the next command of this frame starts from it
        global.RerunScript = 1;
        return;
    }
    global.RerunScript = 0;
    mmx.TransitionType = type;
    mmx.TransitionDuration = 0;
    // The fades and rule wipes run from 255 down to 0; the strip, comb and iris types count frames
    // upwards from 0.
    bool countsDown = (type >= 1 && type <= 3) || (type >= 5 && type <= 10) || type == 14 || type == 15;
    mmx.TransitionProgress = countsDown ? 255 : 0;
    // These two wipes bring their own mask, columns for 14 and rows for 15, and thereby replace
    // one set by the script.
    if (type == 14 || type == 15) MakeMask(type == 14 ? 1 : 0);
    if (type >= 128) {
        mmx.TransitionType = kTransitionTimedFade;
        // The upper types encode a length in steps of 100 ms: 128 gives 100 ms, 137 gives 1000 ms
        // and 255 gives 12800 ms.
        mmx.TransitionProgress = mmx.TransitionDuration = (std::min(type, 255) - 127) * 100;
    }
    // The value tells a forced transition (1) from an ordinary one (2); EndTransition resets both
    // to 0.
    global.EffectBusy = forced ? 1 : 2;
}

// Frees the capture and resets the speed selector, so a speed chosen by the script holds for one
// transition only. The mask and its rule stay for later wipes.
void EndTransition() {
    mmx.TransitionType = 0;
    global.EffectBusy = 0;
    if (mmx.TransitionSource >= 0) GpuImageDelete(mmx.TransitionSource);
    mmx.TransitionSource = -1;
    script.SystemVars[kTransitionSpeedVar] = 0;
}

// Ends in the same way but leaves a mark in the system variables, which stays until
// StartTransition clears it.
void CancelTransition() {
    script.SystemVars[kTransitionCancelledVar] = 1;
    EndTransition();
}

// Drops the handles without deleting them, so it must be called only when the images are gone or
// released elsewhere. The CPU mask survives, and UploadRule can build the rule from it again.
void ForgetTransitionImages() {
    mmx.TransitionSource = -1;
    mmx.TransitionRule = -1;
}

void TransitionStep() {
    const int lag = global.FrameLag;
    // k is the number of frames this step stands for: a lag of 2 moves the counters by three
    // frames, so late frames shorten no less than they should.
    const int k = lag + 1;
    const int s = Speed();
    const int W = global.GameWidth, H = global.GameHeight;
    int& progress = mmx.TransitionProgress;
    bool done = false;

    switch (mmx.TransitionType) {
    case 1:
    case 2:
    case 3: {
        static const int kDrop[3] = {32, 16, 4};
        // Without lag, types 1, 2 and 3 take 8, 16 and 64 steps.
        done = CountDown(kDrop[mmx.TransitionType - 1] * k);
        DrawFaded(progress);
        break;
    }
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 14:
    case 15: {
        // Types 5..7 and 8..10 share the same three speeds and differ only in the border passed
        // below. Types 14 and 15 take their speed from the script's selector instead.
        static const int kRuleDrop[6] = {16, 8, 4, 16, 8, 4};
        static const int kRuleSpeed[5] = {8, 16, 4, 2, 1};
        int drop;
        // Type 10 adds a further 4 per lagged frame: with a lag of 1 it drops 4 * 2 + 4 = 12.
        if (mmx.TransitionType <= 10)
            drop = kRuleDrop[mmx.TransitionType - 5] * k + (mmx.TransitionType == 10 ? 4 * lag : 0);
        else
            drop = kRuleSpeed[s] * k;
        done = CountDown(drop);
        DrawRuled(progress, mmx.TransitionType >= 8 && mmx.TransitionType <= 10 ? 1 : 64);
        break;
    }
    case 11:
    case 12:
    case 13: {
        progress += k;
        // Selector 0 moves one pixel per frame and 1 moves three. From 2 on the count is divided,
        // and since 0 is handled first there is no division by zero.
        const int w = s == 0 ? progress : s == 1 ? progress * 3 : progress / s;
        if (mmx.TransitionType == 12) {
            if (w > W / 24 + 24) {
                done = true;
                break;
            }
            for (int i = 0; i < H / 24; i++)
                DrawPart(0, 24 * i, W, std::min(24 - w + i, 24));
        } else {
            // The last strip needs W / 32 extra steps because each strip starts one step after its
            // neighbour. At W = 800 the transition ends once w exceeds 25 + 32 = 57.
            if (w > W / 32 + 32) {
                done = true;
                break;
            }
            for (int i = 0; i < W / 32; i++) {
                // The old picture's width left in strip i. With w = 10, strip 0 has 22 pixels,
                // strip 5 has 27 and strip 10 onwards the full 32.
                int e = std::min(32 - w + i, 32);
                if (e <= 0) continue;
                // Type 11 counts strips from the left and keeps their left edge; type 13 mirrors
                // this from the right.
                DrawPart(mmx.TransitionType == 11 ? 32 * i : W - e - 32 * i, 0, e, H);
            }
        }
        break;
    }
    case 16: {
        static const int kCombSpeed[5] = {32, 96, 16, 8, 4};
        progress += k;
        const int w = progress * kCombSpeed[s];
        if (w > W) {
            done = true;
            break;
        }
        // Alternate columns withdraw to opposite sides: those counted from the left shrink towards
        // the left edge, the others towards the right. At W = 800 and selector 0 the columns reach
        // 768 pixels after one step.
        for (int i = 0; i < W - w; i += 2) {
            DrawPart(i, 0, 1, H);
            DrawPart(W - 1 - i, 0, 1, H);
        }
        break;
    }
    case 17:
    case 18: {
        static const int kIrisSpeed[5] = {20, 40, 10, 5, 3};
        progress += k;
        const int d = progress * kIrisSpeed[s];
        // The iris ends at a radius of three fifths of the width. At W = 800 and selector 0 that
        // is 480, passed on step 25.
        if (d > 3 * W / 5) {
            done = true;
            break;
        }
        if (mmx.TransitionType == 17) {
            const int r = d, cy = H / 2;
            // The rows wholly above and below the circle are drawn as two bands, since IrisRows
            // only visits rows the circle touches. Once the radius reaches half the height there
            // are none.
            if (cy - r > 0) {
                DrawPart(0, 0, W, cy - r);
                DrawPart(0, H + r - cy, W, cy - r);
            }
            IrisRows(r, true);
        } else {
            // The closing iris runs the same distance backwards and keeps the old picture inside
            // the shrinking circle.
            IrisRows(3 * W / 5 - d, false);
        }
        break;
    }
    case kTransitionTimedFade:
        // A fade whose length is a multiple of 17 ms reaches exactly 0: it ends there too.
        if (mmx.TransitionDuration <= 0) {
            done = true;
            break;
        }
        // Each call counts as 17 ms and the lag is not used. A fade of 100 ms draws 83 * 255 / 100
        // = 211 first and ends on its sixth step.
        progress -= 17;
        if (progress <= 0) {
            progress = 0;
            done = true;
        }
        DrawFaded(progress * 255 / mmx.TransitionDuration);
        break;
    default: // not a transition: ends at once
        done = true;
        break;
    }
    PlatBlendSet(kPlatBlendAlpha, 255);
    // Ending comes after the drawing because it deletes the capture that the cases above use.
    if (done) EndTransition();
}

// ---------------------------------------------------------------------------------------------
// [SECTION] shake

void StartShake(int kind, int amplitude, int length) {
    // Modes are the kinds shifted by one, since mode 0 means no shake. Kind 0 moves sideways, 1 up
    // and down, 2 both at random.
    mmx.ShakeMode = kind + 1;
    mmx.ShakeAmplitude = amplitude == 0 ? 10 : amplitude;
    // The length becomes a number of swings, one per 10 units: the default of 80 gives 8, or 4
    // while skipping. Very short or negative lengths get 2, so the division in ShakeOffsets has a
    // positive total.
    int c = (length == 0 ? 80 : length) / 10;
    if (global.SkipHeld) c /= 2;
    if (c <= 0) c = 2;
    mmx.ShakeRemaining = mmx.ShakeTotal = c;
    mmx.ShakeTick = 0;
    global.EffectBusy = 1;
}

// Returns this frame's offset and then advances the counters, so a second call in one frame would
// speed up the shake. Either pointer may be null.
void ShakeOffsets(int* dx, int* dy) {
    const int A = mmx.ShakeAmplitude, R = mmx.ShakeRemaining, T = mmx.ShakeTotal;
    int ox = 0, oy = 0;
    if (T > 0) {
        // The swing fades linearly and changes sign each step. With A = 10 and T = 8 the offsets
        // are 10, -8, 7, -6 and so on, by integer division.
        int v = A * R / T;
        if (R & 1) v = -v;
        switch (mmx.ShakeMode) {
        case 1: ox = v; break;
        case 2: oy = v; break;
        case 3:
            // The random kind needs a positive amplitude, because it is used as the modulus. Each
            // axis draws from -A to A - 1 before fading.
            if (A > 0) {
                ox = ((std::rand() % (2 * A)) - A) * R / T;
                oy = ((std::rand() % (2 * A)) - A) * R / T;
            }
            break;
        default: break;
        }
    }
    if (mmx.ShakeMode == 0) ox = oy = 0;
    if (R != 0) {
        // Each swing lasts three calls: two raise the tick and the third resets it and lowers the
        // remaining count. 8 swings therefore take 24 story frames.
        if (mmx.ShakeTick >= 2) {
            mmx.ShakeTick = 0;
            // On the last swing the mode returns to 0 and the busy flag is released, while the
            // offset computed above still applies to this frame.
            if (--mmx.ShakeRemaining <= 0) {
                mmx.ShakeRemaining = 0;
                mmx.ShakeMode = 0;
                global.EffectBusy = 0;
            }
        } else {
            mmx.ShakeTick++;
        }
    }
    if (dx) *dx = ox;
    if (dy) *dy = oy;
}
