// Pixel operations, rule masks, transitions (frame counts, opacities, end conditions, the held
// capture, skipping, the cancelling click) and the shake.
#include "graph_fixture.h"

namespace {

class Mmx : public GraphTest {
  protected:
    // A CPU image of w x h filled with one 0xAARRGGBB value.
    static int Filled(int w, int h, uint32_t v) {
        int image = CpuImageCreate(w, h);
        CpuImageFill(image, (v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF, v >> 24);
        return image;
    }
    static void Set(int image, int x, int y, uint32_t v) {
        int pitch = 0;
        uint8_t* p = CpuImagePixels(image, &pitch);
        *reinterpret_cast<uint32_t*>(p + static_cast<size_t>(y) * pitch + x * 4) = v;
    }

    // Shows red, starts `type` from it, and switches the scene to blue.
    void RedToBlue(int type) {
        SetBackground("SF00", -1);
        ComposeFrame();
        StartTransition(type);
        SetBackground("S00F", -1);
    }
    // Frames composed until the transition is over (FrameLag set before each), at most 1000.
    static int FramesToEnd(int lag = 0) {
        int n = 0;
        while (mmx.TransitionType != 0 && n < 1000) {
            global.FrameLag = lag;
            ComposeFrame();
            n++;
        }
        return n;
    }
};

constexpr uint32_t kOld = 0xF00000, kNew = 0x0000F0;

TEST_F(Mmx, BlendOntoClipsAndBlends) {
    Start({});
    int dst = Filled(4, 2, 0xFF102030);
    int src = CpuImageCreate(20, 2);
    for (int x = 0; x < 20; x++) {
        Set(src, x, 0, 0xFF000000 | (10 * x + 5)); // opaque, blue codes the column
        Set(src, x, 1, 0x80FF0000);                // half-transparent red
    }
    BlendOnto(dst, -10, 0, src);
    // Column 10 of the source lands at column 0: 105 * 255 >> 8 = 104.
    EXPECT_EQ(CpuPixel(dst, 0, 0), 0xFF000068u);
    EXPECT_EQ(CpuPixel(dst, 3, 0), 0xFF000086u); // column 13: 135 * 255 >> 8 = 134
    // (127 * d + s * 128) >> 8 per channel, destination alpha kept.
    EXPECT_EQ(CpuPixel(dst, 1, 1), 0xFF870F17u);
    BlendOnto(dst, 0, 0, -1);
    BlendOnto(-1, 0, 0, src);
    BlendOnto(dst, 4, 0, src); // entirely outside
    EXPECT_EQ(CpuPixel(dst, 0, 0), 0xFF000068u);
}

TEST_F(Mmx, RectangleOperationsClipAndSwapCorners) {
    Start({});
    int a = Filled(6, 5, 0);
    FillRect(a, 8, 4, -3, 3, 0xFF0000FF); // swapped and clipped: rows 3, columns 0..5
    EXPECT_EQ(CpuPixel(a, 0, 3), 0xFF0000FFu);
    EXPECT_EQ(CpuPixel(a, 5, 3), 0xFF0000FFu);
    EXPECT_EQ(CpuPixel(a, 0, 4), 0u);
    EXPECT_EQ(CpuPixel(a, 0, 2), 0u);

    int b = Filled(6, 5, 0);
    FrameRect(b, 5, 4, 1, 0, 0xFFFFFFFF); // [1,5) x [0,4)
    EXPECT_EQ(CpuPixel(b, 1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(CpuPixel(b, 4, 3), 0xFFFFFFFFu);
    EXPECT_EQ(CpuPixel(b, 1, 2), 0xFFFFFFFFu);
    EXPECT_EQ(CpuPixel(b, 2, 2), 0u); // inside stays
    EXPECT_EQ(CpuPixel(b, 5, 0), 0u);

    int c = Filled(6, 5, 0);
    CopyRect(c, -1, 3, b, 0, 0, 6, 5); // the source's row 0 lands at row 3, shifted left by one
    EXPECT_EQ(CpuPixel(c, 0, 3), 0xFFFFFFFFu);
    EXPECT_EQ(CpuPixel(c, 4, 3), 0u);
    EXPECT_EQ(CpuPixel(c, 3, 3), 0xFFFFFFFFu);
    EXPECT_EQ(CpuPixel(c, 0, 2), 0u);
    FillRect(-1, 0, 0, 1, 1, 0);
    FrameRect(-1, 0, 0, 1, 1, 0);
    CopyRect(c, 0, 0, -1, 0, 0, 1, 1);
}

TEST_F(Mmx, MaskKinds) {
    Start({});
    auto at = [](int x, int y) {
        int pitch = 0;
        const uint8_t* p = CpuImagePixels(mmx.TransitionMask, &pitch);
        return static_cast<int>(p[static_cast<size_t>(y) * pitch + x]);
    };
    MakeMask(0);
    ASSERT_GE(mmx.TransitionMask, 0);
    EXPECT_GE(mmx.TransitionRule, 0); // the mask is also the rule of later wipes
    EXPECT_EQ(at(5, 0), 0);
    EXPECT_EQ(at(5, H - 1), 0);
    EXPECT_EQ(at(5, 10), 10 * 255 / H);
    EXPECT_EQ(at(5, H - 11), 10 * 255 / H);
    MakeMask(1);
    EXPECT_EQ(at(6, 3), 6 * 255 / W);
    EXPECT_EQ(at(W - 7, 40), 6 * 255 / W);
    for (int kind : {3, 4}) {
        const int b = kind == 3 ? 4 : 16;
        MakeMask(kind);
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++)
                ASSERT_EQ(at(x, y), at(x / b * b, y / b * b)) << kind;
    }
    MakeMask(5);
    for (int i = 0; i < H; i += 2)
        for (int x = 0; x < W; x++)
            ASSERT_EQ(at(x, H - 1 - i), at(0, H - 1 - i));
    MakeMask(2);
    bool varied = false;
    for (int x = 1; x < W; x++)
        varied |= at(x, 0) != at(0, 0);
    EXPECT_TRUE(varied);
}

TEST_F(Mmx, CountDownFramesAndOpacities) {
    Start({});
    RedToBlue(1);
    EXPECT_EQ(global.EffectBusy, 2);
    std::vector<int> progress;
    global.FrameLag = 0;
    ComposeFrame();
    // Old red at opacity 223 over the new blue: weight 224 of 256.
    EXPECT_EQ(Pixel(10, 10), 0xD2001Eu); // 240 * 224 >> 8, 240 * 32 >> 8
    progress.push_back(mmx.TransitionProgress);
    while (mmx.TransitionType != 0) {
        ComposeFrame();
        progress.push_back(mmx.TransitionProgress);
    }
    EXPECT_EQ(progress, (std::vector<int>{223, 191, 159, 127, 95, 63, 31, 0}));
    EXPECT_EQ(Pixel(10, 10), kNew);
    EXPECT_EQ(global.EffectBusy, 0);
    EXPECT_EQ(mmx.TransitionSource, -1);

    struct Case {
        int type, speed, lag, frames;
    } cases[] = {
        {1, 0, 1, 4},    {2, 0, 0, 16},   {3, 0, 0, 64},    {5, 0, 0, 16},  {6, 0, 0, 32},  {7, 0, 0, 64},
        {8, 0, 0, 16},   {9, 0, 0, 32},   {10, 0, 0, 64},   {10, 0, 1, 22}, {14, 0, 0, 32}, {14, 4, 0, 256},
        {15, 1, 0, 16},  {137, 0, 0, 59}, {144, 0, 0, 100}, {11, 0, 0, 35}, {11, 1, 0, 12}, {11, 2, 0, 70},
        {13, 4, 0, 140}, {12, 0, 0, 27},  {16, 0, 0, 3},    {16, 4, 0, 17}, {17, 0, 0, 2},  {17, 4, 0, 13},
        {18, 9, 0, 2},   {50, 0, 0, 1},   {127, 0, 0, 1},
    };
    for (const Case& c : cases) {
        script.SystemVars[kTransitionSpeedVar] = c.speed;
        RedToBlue(c.type);
        EXPECT_EQ(FramesToEnd(c.lag), c.frames)
            << "type " << c.type << " speed " << c.speed << " lag " << c.lag;
        EXPECT_EQ(script.SystemVars[kTransitionSpeedVar], 0); // reset by the end
        EXPECT_EQ(global.EffectBusy, 0);
    }
}

TEST_F(Mmx, TransitionTenDrawsAsEightWithItsHardBorder) {
    // Both at the same progress (each frame's drop added back first): the same picture. The rule
    // is a ramp, so a soft border (types 5..7 use 64) would show blends a hard one does not.
    Start({{"RULE", W, H, 0,
            [](int x, int) -> uint32_t { return 0xFF000000u | uint32_t(x * 4) * 0x010101u; }}});
    SetTransitionMask("RULE");
    std::vector<uint32_t> pictures[2];
    for (int t = 0; t < 2; t++) {
        RedToBlue(t == 0 ? 8 : 10);
        mmx.TransitionProgress = 128 + (t == 0 ? 16 : 4);
        ComposeFrame();
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++)
                pictures[t].push_back(Pixel(x, y));
        EndTransition();
    }
    EXPECT_EQ(pictures[0], pictures[1]);
    EXPECT_NE(std::count(pictures[0].begin(), pictures[0].end(), kOld), 0) << "the wipe is under way";
    EXPECT_NE(std::count(pictures[0].begin(), pictures[0].end(), kNew), 0);
}

TEST_F(Mmx, TimedFadeOpacity) {
    Start({});
    RedToBlue(137); // 1000 ms
    EXPECT_EQ(mmx.TransitionType, kTransitionTimedFade);
    EXPECT_EQ(mmx.TransitionDuration, 1000);
    ComposeFrame();
    EXPECT_EQ(mmx.TransitionProgress, 983);
    // Opacity 983 * 255 / 1000 = 250, weight 251.
    EXPECT_EQ(Pixel(0, 0), 0xEB0004u);
}

TEST_F(Mmx, BlindsCombAndIrisShapes) {
    Start({});
    RedToBlue(11);
    ComposeFrame(); // w 1: column 0 keeps 31 old pixels, column 1 all 32
    EXPECT_EQ(Pixel(30, 5), kOld);
    EXPECT_EQ(Pixel(31, 5), kNew);
    EXPECT_EQ(Pixel(63, 5), kOld);
    EndTransition();

    RedToBlue(13); // mirrored: counted from the right edge
    ComposeFrame();
    EXPECT_EQ(Pixel(63, 5), kOld);
    EXPECT_EQ(Pixel(32, 5), kNew);
    EndTransition();

    RedToBlue(12);
    ComposeFrame(); // rows of 24: row block 0 keeps 23
    EXPECT_EQ(Pixel(5, 22), kOld);
    EXPECT_EQ(Pixel(5, 23), kNew);
    EXPECT_EQ(Pixel(5, 47), kOld);
    EndTransition();

    RedToBlue(16);
    ComposeFrame(); // w 32: even columns below 32 and their mirrors stay
    EXPECT_EQ(Pixel(0, 5), kOld);
    EXPECT_EQ(Pixel(1, 5), kNew);
    EXPECT_EQ(Pixel(63, 5), kOld);
    EXPECT_EQ(Pixel(32, 5), kNew);
    EndTransition();

    RedToBlue(17);
    ComposeFrame(); // r 20 around (32, 24): bands above and below, the corners stay
    EXPECT_EQ(Pixel(32, 24), kNew);
    EXPECT_EQ(Pixel(5, 2), kOld);
    EXPECT_EQ(Pixel(5, 46), kOld);
    EXPECT_EQ(Pixel(0, 10), kOld);
    EXPECT_EQ(Pixel(32, 10), kNew);
    EndTransition();

    RedToBlue(18);
    ComposeFrame(); // r 38 - 20 = 18: the old picture stays inside
    EXPECT_EQ(Pixel(32, 24), kOld);
    EXPECT_EQ(Pixel(0, 0), kNew);
    EXPECT_EQ(Pixel(32, 4), kNew);
    EndTransition();
}

TEST_F(Mmx, RuleWipeUsesTheMaskPicture) {
    // Left half rule 0 (goes first), right half 255.
    Start({{"RULE", W, H, 0, [](int x, int) -> uint32_t { return x < W / 2 ? 0xFF000000 : 0xFFFFFFFF; }}});
    SetTransitionMask("RULE");
    EXPECT_EQ(mmx.TransitionMaskName, "RULE");
    RedToBlue(8);
    for (int i = 0; i < 8; i++)
        ComposeFrame(); // threshold 128, hard edge
    EXPECT_EQ(Pixel(5, 5), kNew);
    EXPECT_EQ(Pixel(50, 5), kOld);
    EndTransition();

    // Without a rule the old picture stays whole until the wipe ends.
    SetTransitionMask("");
    EXPECT_EQ(mmx.TransitionRule, -1);
    RedToBlue(5);
    ComposeFrame();
    EXPECT_EQ(Pixel(5, 5), kOld);
    EXPECT_EQ(FramesToEnd(), 15);
    EXPECT_EQ(Pixel(5, 5), kNew);
}

TEST_F(Mmx, HeldCaptureSkippingAndCancel) {
    Start({});
    // Type 0 captures and holds; the next transition starts from that capture.
    SetBackground("SF00", -1);
    ComposeFrame();
    StartTransition(0);
    EXPECT_EQ(global.RerunScript, 1);
    EXPECT_EQ(mmx.TransitionType, 0);
    SetBackground("S0F0", -1);
    ComposeFrame(); // the screen now shows green, the capture is still red
    SetBackground("S00F", -1);
    StartTransition(3);
    EXPECT_EQ(global.RerunScript, 0);
    ComposeFrame();
    EXPECT_EQ(Pixel(1, 1) & 0xFF00, 0u); // no green in it
    EXPECT_GT(Pixel(1, 1) >> 16, 0xE0u);
    EndTransition();

    // Type 4 releases a held capture without starting anything.
    StartTransition(0);
    StartTransition(4);
    EXPECT_EQ(global.RerunScript, 0);
    EXPECT_EQ(mmx.TransitionType, 0);

    // While skipping nothing starts unless transitions are forced.
    global.SkipHeld = 1;
    StartTransition(2);
    EXPECT_EQ(mmx.TransitionType, 0);
    script.SystemVars[kTransitionForcedVar] = 1;
    StartTransition(2);
    EXPECT_EQ(mmx.TransitionType, 2);
    EXPECT_EQ(global.EffectBusy, 1); // forced: clicks do not end it
    EndTransition();
    global.SkipHeld = 0;
    script.SystemVars[kTransitionForcedVar] = 0;

    // The cancelling click.
    script.SystemVars[kTransitionSpeedVar] = 3;
    StartTransition(2);
    EXPECT_EQ(script.SystemVars[kTransitionCancelledVar], 0);
    EXPECT_EQ(global.EffectBusy, 2);
    CancelTransition();
    EXPECT_EQ(script.SystemVars[kTransitionCancelledVar], 1);
    EXPECT_EQ(global.EffectBusy, 0);
    EXPECT_EQ(mmx.TransitionType, 0);
    EXPECT_EQ(mmx.TransitionSource, -1);
    EXPECT_EQ(script.SystemVars[kTransitionSpeedVar], 0);
    StartTransition(2);
    EXPECT_EQ(script.SystemVars[kTransitionCancelledVar], 0);
}

TEST_F(Mmx, ShakeOffsetsAndSteps) {
    Start({});
    StartShake(0, 10, 80); // horizontal, total 8
    EXPECT_EQ(global.EffectBusy, 1);
    std::vector<int> dxs;
    for (int f = 0; f < 24; f++) {
        int dx = 0, dy = 0;
        ShakeOffsets(&dx, &dy);
        EXPECT_EQ(dy, 0);
        dxs.push_back(dx);
    }
    // A * R / T, negated for odd R; R drops every third frame.
    std::vector<int> want;
    for (int r = 8; r >= 1; r--)
        for (int k = 0; k < 3; k++)
            want.push_back((r & 1 ? -1 : 1) * 10 * r / 8);
    EXPECT_EQ(dxs, want);
    EXPECT_EQ(mmx.ShakeMode, 0);
    EXPECT_EQ(global.EffectBusy, 0);

    struct Case {
        int amplitude, length, skip, steps, shownAmplitude;
    } cases[] = {{0, 0, 0, 8, 10}, {0, 0, 1, 4, 10}, {3, 15, 0, 1, 3}, {3, 15, 1, 2, 3}};
    for (const Case& c : cases) {
        global.SkipHeld = c.skip;
        StartShake(1, c.amplitude, c.length);
        EXPECT_EQ(mmx.ShakeTotal, c.steps);
        EXPECT_EQ(mmx.ShakeAmplitude, c.shownAmplitude);
        int dx = 1, dy = 0;
        ShakeOffsets(&dx, &dy);
        EXPECT_EQ(dx, 0); // vertical
    }
    global.SkipHeld = 0;
    StartShake(2, 5, 0); // random in both directions, within the amplitude
    for (int f = 0; f < 24; f++) {
        int dx = 0, dy = 0;
        ShakeOffsets(&dx, &dy);
        EXPECT_LE(std::abs(dx), 5);
        EXPECT_LE(std::abs(dy), 5);
    }
}

} // namespace
