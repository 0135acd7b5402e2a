// Compositor draws, pixel by pixel: opaque and alpha draws at the opacity extremes, clipping at
// every edge, parts, stretched, rotated and rule draws, boxes, screen targets, image kinds and
// handle checks, BMP loading.
#include "plat_display_fixture.h"

#include "platform/plat_display.h"

#include <cmath>

namespace {

using DrawTest = HeadlessDisplay;

// Hand-derived values of the blend rule.
TEST_F(DrawTest, BlendValuesAtTheOpacityExtremes) {
    struct Case {
        uint32_t src;
        int useAlpha, opacity;
        uint32_t want; // over a 0xFF204060 target
    };
    const Case cases[] = {
        {0x00FFFFFF, 0, 255, 0xFFFFFFFF}, // opaque ignores the image's alpha
        {0x00FFFFFF, 1, 255, 0xFF204060}, // alpha 0 leaves the target
        {0xFFFFFFFF, 1, 255, 0xFFFFFFFF}, // alpha 255 copies
        {0x80FFFFFF, 1, 255, 0xFF90A0B0}, // w = 128 -> 129: (0xFF × 129 + 0x20 × 127) >> 8 = 0x90 ...
        {0xFFFFFFFF, 0, 0, 0xFF204060},   // opacity 0 draws nothing
        {0xFF000000, 0, 128, 0xFF0F1F2F}, // w' = 129: 0x20*127 >> 8 = 0x0F ...
        {0x80FFFFFF, 1, 0, 0xFF204060},
    };
    for (const Case& c : cases) {
        BackFill(0xFF204060);
        int img = Solid(1, 1, c.src);
        PlatBlendSet(kPlatBlendAlpha, c.opacity);
        ASSERT_TRUE(GpuImageDraw(3, 4, img, c.useAlpha));
        EXPECT_EQ(Back(3, 4), c.want)
            << std::hex << c.src << " alpha " << c.useAlpha << " opacity " << std::dec << c.opacity;
        EXPECT_EQ(Back(2, 4), 0xFF204060u);
        GpuImageDelete(img);
    }
    // Blend mode 0 draws at full opacity whatever was set before.
    BackFill(0xFF000000);
    int img = Solid(1, 1, 0xFFFFFFFF);
    PlatBlendSet(kPlatBlendNone, 10);
    GpuImageDraw(0, 0, img, 0);
    EXPECT_EQ(Back(0, 0), 0xFFFFFFFFu);
    EXPECT_FALSE(PlatBlendSet(7, 255));
}

// A 3 × 2 picture drawn at positions that cross every edge must land exactly where a plain
// per-pixel model puts it, the rest untouched.
TEST_F(DrawTest, ClippingAtEveryEdgeAndNegativePositions) {
    const std::vector<uint32_t> px = {0x80112233, 0xFF445566, 0x10778899, 0xC0AABBCC, 0x00DDEEFF, 0xFF010203};
    int img = Drawable(3, 2, px);
    const int pos[][2] = {{-1, -1}, {-2, 5}, {5, -1}, {kW - 2, 3},  {4, kH - 1}, {kW - 1, kH - 1},
                          {-3, 0},  {kW, 0}, {0, kH}, {-100, -100}, {6, 6}};
    for (int useAlpha = 0; useAlpha <= 1; useAlpha++)
        for (int opacity : {255, 200}) {
            for (const auto& p : pos) {
                BackFill(0xFF405060);
                PlatBlendSet(kPlatBlendAlpha, opacity);
                ASSERT_TRUE(GpuImageDraw(p[0], p[1], img, useAlpha));
                std::vector<uint32_t> want((size_t)kW * kH, 0xFF405060);
                for (int y = 0; y < 2; y++)
                    for (int x = 0; x < 3; x++) {
                        int tx = p[0] + x, ty = p[1] + y;
                        if (tx < 0 || ty < 0 || tx >= kW || ty >= kH) continue;
                        uint32_t s = px[y * 3 + x];
                        uint32_t w = useAlpha ? RefWeight(s >> 24, opacity) : RefWeight(255, opacity);
                        want[ty * kW + tx] = RefMix(s, want[ty * kW + tx], w);
                    }
                EXPECT_EQ(BackAll(), want)
                    << "at " << p[0] << "," << p[1] << " alpha " << useAlpha << " opacity " << opacity;
            }
        }
}

TEST_F(DrawTest, PartDrawsClipToTheSourcePicture) {
    std::vector<uint32_t> px;
    for (int i = 0; i < 16; i++)
        px.push_back(0xFF000000u | (uint32_t)i);
    int img = Drawable(4, 4, px);
    BackFill(0xFF000000);
    // Part (1, 2) 2 × 2 at (5, 5).
    GpuImageDrawPart(5, 5, 1, 2, 2, 2, img, 0);
    EXPECT_EQ(Back(5, 5), 0xFF000009u);
    EXPECT_EQ(Back(6, 6), 0xFF00000Eu);
    EXPECT_EQ(Back(7, 5), 0xFF000000u);
    // A part that hangs off the picture's right and bottom draws only what exists; a negative
    // source corner moves the draw as the missing rows and columns would.
    BackFill(0xFF000000);
    GpuImageDrawPart(0, 0, 3, 3, 5, 5, img, 0);
    EXPECT_EQ(Back(0, 0), 0xFF00000Fu);
    EXPECT_EQ(Back(1, 0), 0xFF000000u);
    EXPECT_EQ(Back(0, 1), 0xFF000000u);
    BackFill(0xFF123456);
    GpuImageDrawPart(2, 2, -1, -1, 2, 2, img, 0);
    EXPECT_EQ(Back(2, 2), 0xFF123456u);
    EXPECT_EQ(Back(3, 2), 0xFF123456u);
    EXPECT_EQ(Back(3, 3), 0xFF000000u); // source pixel (0, 0)
    EXPECT_FALSE(GpuImageDrawPart(0, 0, 0, 0, 1, 1, -1, 0));
    // Extreme positions and sizes clip away without overflowing.
    BackFill(0xFF000000);
    const int far = 2147483647, near = -2147483647 - 1;
    EXPECT_TRUE(GpuImageDrawPart(near, near, far, far, far, far, img, 0));
    EXPECT_TRUE(GpuImageDrawPart(far, far, near, near, far, far, img, 0));
    EXPECT_TRUE(GpuImageDraw(near, far, img, 1));
    EXPECT_TRUE(GpuImageDrawStretched(near, near, far, far, img, 0));
    EXPECT_TRUE(GpuImageDrawRotated(0, 0, 1e300, 0.5, img, 0));
}

TEST_F(DrawTest, StretchedDrawsSampleUnderEachPixelCentre) {
    const uint32_t A = 0xFF0000AA, B = 0xFF0000BB, C = 0xFF0000CC, D = 0xFF0000DD;
    int img = Drawable(2, 2, {A, B, C, D});
    BackFill(0xFF000000);
    GpuImageDrawStretched(2, 2, 6, 6, img, 0); // each pixel becomes 2 × 2
    EXPECT_EQ(Back(2, 2), A);
    EXPECT_EQ(Back(3, 3), A);
    EXPECT_EQ(Back(4, 3), B);
    EXPECT_EQ(Back(3, 4), C);
    EXPECT_EQ(Back(5, 5), D);
    EXPECT_EQ(Back(6, 5), 0xFF000000u);
    // A reversed rectangle mirrors the picture.
    BackFill(0xFF000000);
    GpuImageDrawStretched(4, 4, 0, 0, img, 0);
    EXPECT_EQ(Back(0, 0), D);
    EXPECT_EQ(Back(3, 0), C);
    EXPECT_EQ(Back(0, 3), B);
    // Shrinking 4 -> 2 takes columns 0.5 × 2 + ... = 1 and 3; clipped at the left edge.
    int row = Drawable(4, 1, {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004});
    BackFill(0xFF000000);
    GpuImageDrawStretched(-1, 0, 1, 1, row, 0);
    EXPECT_EQ(Back(0, 0), 0xFF000004u);
    EXPECT_EQ(Back(1, 0), 0xFF000000u);
    BackFill(0xFF000000);
    GpuImageDrawStretched(0, 0, 2, 1, row, 0);
    EXPECT_EQ(Back(0, 0), 0xFF000002u);
    EXPECT_EQ(Back(1, 0), 0xFF000004u);
    // The blend applies as for any draw.
    BackFill(0xFF000000);
    PlatBlendSet(kPlatBlendAlpha, 128);
    GpuImageDrawStretched(0, 0, 2, 2, Solid(1, 1, 0xFFFFFFFF), 0);
    EXPECT_EQ(Back(1, 1), 0xFF808080u);
}

TEST_F(DrawTest, RotatedDrawsTurnClockwiseAboutTheCentre) {
    const uint32_t A = 0xFF0000AA, B = 0xFF0000BB, C = 0xFF0000CC, D = 0xFF0000DD;
    int square = Drawable(2, 2, {A, B, C, D});
    // No turn, scale 1: the same as a plain draw centred on (5, 5).
    BackFill(0xFF000000);
    GpuImageDrawRotated(5, 5, 1.0, 0.0, square, 0);
    std::vector<uint32_t> rotated = BackAll();
    BackFill(0xFF000000);
    GpuImageDraw(4, 4, square, 0);
    EXPECT_EQ(rotated, BackAll());
    // A quarter turn clockwise: A B / C D becomes C A / D B.
    BackFill(0xFF000000);
    GpuImageDrawRotated(5, 5, 1.0, M_PI / 2, square, 0);
    EXPECT_EQ(Back(4, 4), C);
    EXPECT_EQ(Back(5, 4), A);
    EXPECT_EQ(Back(4, 5), D);
    EXPECT_EQ(Back(5, 5), B);
    EXPECT_EQ(Back(6, 5), 0xFF000000u);
    EXPECT_EQ(Back(4, 3), 0xFF000000u);
    int img = Drawable(2, 1, {A, B});
    // Scale 2 doubles each pixel about the centre.
    BackFill(0xFF000000);
    GpuImageDrawRotated(5, 5, 2.0, 0.0, img, 0);
    EXPECT_EQ(Back(3, 4), A);
    EXPECT_EQ(Back(4, 5), A);
    EXPECT_EQ(Back(5, 4), B);
    EXPECT_EQ(Back(6, 5), B);
    EXPECT_EQ(Back(7, 5), 0xFF000000u);
    EXPECT_EQ(Back(2, 5), 0xFF000000u);
    // Off screen or degenerate: nothing drawn, no failure.
    std::vector<uint32_t> before = BackAll();
    EXPECT_TRUE(GpuImageDrawRotated(-50, -50, 1.0, 1.0, img, 0));
    EXPECT_TRUE(GpuImageDrawRotated(5, 5, 0.0, 1.0, img, 0));
    EXPECT_TRUE(GpuImageDrawRotated(5, 5, NAN, 1.0, img, 0));
    EXPECT_EQ(BackAll(), before);
}

// A white picture through a rule whose pixel x has the value of the table, over black.
TEST_F(DrawTest, RuleThresholdsAndBorders) {
    const int values[] = {0, 96, 100, 127, 128, 159, 160, 255};
    constexpr int n = sizeof values / sizeof values[0];
    int cpu = CpuImageCreatePal8(n, 1);
    for (int i = 0; i < 256; i++)
        CpuImagePaletteSet(cpu, i, i, i, i);
    uint8_t* p = CpuImagePixels(cpu, nullptr);
    for (int i = 0; i < n; i++)
        p[i] = (uint8_t)values[i];
    int rule = GpuRuleFromCpu(cpu);
    CpuImageDelete(cpu);
    ASSERT_GE(rule, 0);
    int img = Solid(n, 1, 0xFFFFFFFF);
    struct Case {
        int threshold, border;
        uint8_t want[n];
    };
    // border 64 at 128: p = 128 × 319 / 255 − 64 = 96, k = (r − 96) × 4 clamped; the grey is
    // 255 × k >> 8 (k 256 gives 255).
    const Case cases[] = {
        {0, 64, {255, 255, 255, 255, 255, 255, 255, 255}}, {255, 64, {0, 0, 0, 0, 0, 0, 0, 0}},
        {128, 64, {0, 0, 15, 123, 127, 251, 255, 255}},    {128, 1, {0, 0, 0, 0, 255, 255, 255, 255}},
        {0, 1, {255, 255, 255, 255, 255, 255, 255, 255}},  {255, 1, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        BackFill(0xFF000000);
        ASSERT_TRUE(GpuImageDrawRule(0, 0, img, rule, c.threshold, c.border, 0));
        for (int i = 0; i < n; i++)
            EXPECT_EQ(Back(i, 0) & 0xFF, c.want[i])
                << "threshold " << c.threshold << " border " << c.border << " rule " << values[i];
    }
    // Opacity and alpha scale the weight the rule leaves: at threshold 0, alpha 128 at
    // opacity 255 is the plain alpha draw.
    int half = Solid(n, 1, 0x80FFFFFF);
    BackFill(0xFF000000);
    GpuImageDrawRule(0, 0, half, rule, 0, 64, 1);
    EXPECT_EQ(Back(0, 0), 0xFF808080u);
    BackFill(0xFF000000);
    PlatBlendSet(kPlatBlendAlpha, 128);
    GpuImageDrawRule(0, 0, img, rule, 0, 64, 0);
    EXPECT_EQ(Back(n - 1, 0), 0xFF808080u);
    // Clipped at the left edge, the rule stays with its picture: screen x 0 is rule value 128.
    BackFill(0xFF000000);
    GpuImageDrawRule(-4, 0, img, rule, 128, 1, 0);
    EXPECT_EQ(Back(0, 0) & 0xFF, 255u);
    EXPECT_EQ(Back(4, 0) & 0xFF, 0u); // beyond the picture
    BackFill(0xFF000000);
    GpuImageDrawRule(-3, 0, img, rule, 128, 1, 0);
    EXPECT_EQ(Back(0, 0) & 0xFF, 0u); // rule value 127
    EXPECT_TRUE(GpuImageDrawRule(kW, 0, img, rule, 0, 1, 0));
    // A rule is no picture and a picture no rule.
    EXPECT_FALSE(GpuImageDrawRule(0, 0, img, img, 0, 1, 0));
    EXPECT_FALSE(GpuImageDraw(0, 0, rule, 0));
    // A rule of another size is stretched over the picture.
    int wide = Solid(2 * n, 1, 0xFFFFFFFF);
    BackFill(0xFF000000);
    GpuImageDrawRule(0, 0, wide, rule, 128, 1, 0);
    EXPECT_EQ(Back(7, 0) & 0xFF, 0u);   // rule value 127
    EXPECT_EQ(Back(8, 0) & 0xFF, 255u); // rule value 128
}

TEST_F(DrawTest, BoxesFilledOutlinedAndClipped) {
    BackFill(0xFF000000);
    PlatBoxDraw(6, 5, 2, 1, 0x12345678, 1); // corners in either order; the top byte is ignored
    EXPECT_EQ(Back(2, 1), 0xFF345678u);
    EXPECT_EQ(Back(5, 4), 0xFF345678u);
    EXPECT_EQ(Back(6, 4), 0xFF000000u);
    EXPECT_EQ(Back(5, 5), 0xFF000000u);
    BackFill(0xFF000000);
    PlatBoxDraw(1, 1, 5, 5, 0xFFFFFF, 0);
    EXPECT_EQ(Back(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(Back(4, 4), 0xFFFFFFFFu);
    EXPECT_EQ(Back(1, 3), 0xFFFFFFFFu);
    EXPECT_EQ(Back(2, 2), 0xFF000000u);
    EXPECT_EQ(Back(5, 5), 0xFF000000u);
    BackFill(0xFF000000);
    PlatBoxDraw(-2147483647 - 1, 0, 2147483647, 1, 0xFFFFFF, 0); // its top row only shows
    EXPECT_EQ(Back(5, 0), 0xFFFFFFFFu);
    EXPECT_EQ(Back(5, 1), 0xFF000000u);
    PlatBoxDraw(-5, -5, 100, 100, 0xFFFFFF, 1);
    EXPECT_EQ(Back(kW - 1, kH - 1), 0xFFFFFFFFu);
    BackFill(0xFF000000);
    PlatBlendSet(kPlatBlendAlpha, 128);
    PlatBoxDraw(0, 0, 1, 1, 0xFFFFFF, 1);
    EXPECT_EQ(Back(0, 0), 0xFF808080u);
    PlatScreenClear();
    EXPECT_EQ(Back(0, 0), 0xFF000000u);
}

TEST_F(DrawTest, ScreenTargetsAndCopiesFromTheBackBuffer) {
    int screen = GpuScreenCreate(4, 3, 0);
    ASSERT_GE(screen, 0);
    ASSERT_TRUE(PlatDrawTargetSet(screen));
    PlatBoxDraw(0, 0, 2, 1, 0xFF0000, 1);
    PlatDrawTargetSet(kDrawTargetBack);
    int w, h, pitch;
    const uint32_t* p = GpuImagePixelsRead(screen, &w, &h, &pitch);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[0], 0xFFFF0000u);
    EXPECT_EQ(p[2], 0xFF000000u);
    EXPECT_EQ(Back(0, 0), 0xFF000000u); // the back buffer stayed untouched
    // A screen is drawable like any picture.
    GpuImageDraw(5, 5, screen, 0);
    EXPECT_EQ(Back(6, 5), 0xFFFF0000u);
    // Copy a back-buffer rectangle into it.
    BackFill(0xFF000000);
    PlatBoxDraw(8, 8, 9, 9, 0x00FF00, 1);
    ASSERT_TRUE(GpuImageFromScreen(8, 8, 12, 11, screen));
    p = GpuImagePixelsRead(screen, &w, &h, &pitch);
    EXPECT_EQ(p[0], 0xFF00FF00u);
    EXPECT_EQ(p[1], 0xFF000000u);
    // Rectangles outside the back buffer or larger than the image fail.
    EXPECT_FALSE(GpuImageFromScreen(-1, 0, 3, 3, screen));
    EXPECT_FALSE(GpuImageFromScreen(0, 0, 5, 3, screen));
    EXPECT_FALSE(GpuImageFromScreen(0, 0, kW + 1, 3, screen));
    // Only screens can be targets; deleting the target sends draws back to the back buffer.
    EXPECT_FALSE(PlatDrawTargetSet(Solid(1, 1, 0xFFFFFFFF)));
    PlatDrawTargetSet(screen);
    GpuImageDelete(screen);
    PlatBoxDraw(0, 0, 1, 1, 0x0000FF, 1);
    EXPECT_EQ(Back(0, 0), 0xFF0000FFu);
}

TEST_F(DrawTest, ImageKindsAndHandles) {
    // Without alpha: the alpha byte reads 255 once uploaded, whatever was written.
    int rgb = CpuImageCreateRgb(1, 1);
    CpuImageFill(rgb, 1, 2, 3, 0);
    uint8_t* p = CpuImagePixels(rgb, nullptr);
    p[3] = 0;
    int g = GpuImageFromCpu(rgb);
    const uint32_t* px = GpuImagePixelsRead(g, nullptr, nullptr, nullptr);
    EXPECT_EQ(px[0], 0xFF010203u);
    // Palette images upload through the palette.
    int pal = CpuImageCreatePal8(2, 1);
    EXPECT_EQ(CpuImageBytesPerPixel(pal), 1);
    EXPECT_TRUE(CpuImagePaletteSet(pal, 7, 10, 20, 30));
    EXPECT_FALSE(CpuImagePaletteSet(pal, 256, 0, 0, 0));
    EXPECT_FALSE(CpuImagePaletteSet(rgb, 0, 0, 0, 0));
    CpuImageFill(pal, 7, 0, 0, 0);
    px = GpuImagePixelsRead(GpuImageFromCpu(pal), nullptr, nullptr, nullptr);
    EXPECT_EQ(px[1], 0xFF0A141Eu);
    // The 32-bit layout is bytes B, G, R, A.
    int bgra = CpuImageCreate(2, 1);
    int pitch = 0;
    CpuImageFill(bgra, 0x11, 0x22, 0x33, 0x44);
    p = CpuImagePixels(bgra, &pitch);
    EXPECT_EQ(pitch, 8);
    EXPECT_EQ(p[0], 0x33);
    EXPECT_EQ(p[1], 0x22);
    EXPECT_EQ(p[2], 0x11);
    EXPECT_EQ(p[3], 0x44);
    int w = 0, h = 0;
    EXPECT_TRUE(CpuImageSize(bgra, &w, &h));
    EXPECT_EQ(w, 2);
    // Stale and foreign handles fail instead of naming another object.
    CpuImageDelete(bgra);
    int again = CpuImageCreate(2, 1);
    EXPECT_NE(again, bgra);
    EXPECT_FALSE(CpuImageSize(bgra, &w, &h));
    EXPECT_EQ(CpuImagePixels(bgra, &pitch), nullptr);
    EXPECT_EQ(GpuImageFromCpu(g), -1);          // a drawable is no CPU-side image
    EXPECT_FALSE(GpuImageDraw(0, 0, again, 0)); // and the other way round
    GpuImageDelete(g);
    EXPECT_FALSE(GpuImageDraw(0, 0, g, 0));
    EXPECT_EQ(CpuImageCreate(0, 5), -1);
    EXPECT_EQ(CpuImageCreate(kMaxImageSide + 1, 1), -1);
    CpuImageDeleteAll();
    EXPECT_FALSE(CpuImageSize(again, &w, &h));
}

// A 2 × 2 bottom-up 24-bit bitmap: blue, green / red, white from the top.
static std::vector<uint8_t> TinyBmp() {
    std::vector<uint8_t> b;
    auto u16 = [&](uint32_t v) { b.push_back(v & 255), b.push_back(v >> 8 & 255); };
    auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
    b.push_back('B'), b.push_back('M');
    u32(54 + 16), u32(0), u32(54);                    // file header: size, reserved, pixel offset
    u32(40), u32(2), u32(2), u16(1), u16(24), u32(0); // info header: 2 × 2, 24 bits, no packing
    u32(16), u32(2835), u32(2835), u32(0), u32(0);
    const uint8_t rows[] = {0,   0, 255, 255, 255, 255, 0, 0,  // bottom row: red, white, padding
                            255, 0, 0,   0,   255, 0,   0, 0}; // top row: blue, green, padding
    b.insert(b.end(), rows, rows + sizeof rows);
    return b;
}

TEST_F(DrawTest, BitmapsLoadAndBadOnesAreRefused) {
    std::vector<uint8_t> bmp = TinyBmp();
    int img = GpuImageLoadMemory(bmp.data(), bmp.size());
    ASSERT_GE(img, 0);
    int w, h, pitch;
    const uint32_t* p = GpuImagePixelsRead(img, &w, &h, &pitch);
    ASSERT_EQ(w, 2);
    ASSERT_EQ(h, 2);
    EXPECT_EQ(p[0], 0xFF0000FFu);
    EXPECT_EQ(p[1], 0xFF00FF00u);
    EXPECT_EQ(p[2], 0xFFFF0000u);
    EXPECT_EQ(p[3], 0xFFFFFFFFu);
    EXPECT_EQ(GpuImageLoadMemory(bmp.data(), 30), -1); // truncated
    std::vector<uint8_t> huge = bmp;
    huge[19] = 0x7F; // width 0x7F02 is beyond the largest image
    EXPECT_EQ(GpuImageLoadMemory(huge.data(), huge.size()), -1);
    const char junk[] = "not a bitmap at all, just words";
    EXPECT_EQ(GpuImageLoadMemory(junk, sizeof junk), -1);
    EXPECT_EQ(GpuImageLoad("missing.bmp"), -1);
}

} // namespace
