// The headless window: pointer mapping under scaling and the menu strip, the menu and its
// once-only choices, keys, focus, closing, device loss, the clock, display modes and title.
#include "plat_display_fixture.h"

#include "platform/plat_display.h"

#include <SDL.h>

namespace {

using WindowTest = HeadlessDisplay;

// "セーブ", "終了", "ゲーム終了", "ロード" in Shift-JIS.
const std::string kSave = "\x83\x5A\x81\x5B\x83\x75";
const std::string kExit = "\x8F\x49\x97\xB9";
const std::string kQuit = "\x83\x51\x81\x5B\x83\x80\x8F\x49\x97\xB9";
const std::string kLoad = "\x83\x8D\x81\x5B\x83\x68";

TEST_F(WindowTest, PointerMapsThroughScalingAndTheMenuStrip) {
    struct Case {
        bool menu;
        double scale;
        int wx, wy;
        int bx, by;
    };
    const Case cases[] = {
        {false, 1.0, 5, 7, 5, 7},     {true, 1.0, 5, 27, 5, 7},
        {true, 1.0, 5, 5, 5, -15},    {true, 2.0, 11, 35, 5, 7},
        {true, 2.0, 10, 34, 5, 7},    {true, 2.0, 9, 33, 4, 6},
        {true, 0.5, 10, 23, 20, 6},   {true, 2.0, 3, 0, 1, -10},
        {false, 2.0, -1, -1, -1, -1}, {true, 1.0, kW * 3, 100, kW * 3, 80},
    };
    for (const Case& c : cases) {
        PlatMenuReset();
        if (c.menu) {
            ASSERT_TRUE(PlatMenuAdd("", kSave));
        }
        PlatWindowScaleSet(c.scale, -1.0);
        PlatHeadlessPointerWindowSet(c.wx, c.wy);
        ASSERT_EQ(PlatPumpMessages(), 0);
        int x, y;
        PlatMousePos(&x, &y);
        EXPECT_EQ(x, c.bx) << "menu " << c.menu << " scale " << c.scale << " at " << c.wx << "," << c.wy;
        EXPECT_EQ(y, c.by) << "menu " << c.menu << " scale " << c.scale << " at " << c.wx << "," << c.wy;
    }
    // Injecting in back-buffer pixels lands on the same pixel at every scale.
    for (double scale : {1.0, 2.0, 3.0}) {
        PlatWindowScaleSet(scale, -1.0);
        PlatHeadlessPointerSet(7, 3);
        PlatPumpMessages();
        int x, y;
        PlatMousePos(&x, &y);
        EXPECT_EQ(x, 7);
        EXPECT_EQ(y, 3);
    }
}

TEST_F(WindowTest, WindowSizeFollowsScaleMenuAndBorderDrags) {
    int w, h;
    PlatWindowClientSize(&w, &h);
    EXPECT_EQ(w, kW);
    EXPECT_EQ(h, kH);
    PlatMenuAdd("", kSave); // the strip appears with the first item
    PlatWindowClientSize(&w, &h);
    EXPECT_EQ(h, kH + kMenuBarHeight);
    PlatWindowScaleSet(2.0, -1.0);
    PlatWindowClientSize(&w, &h);
    EXPECT_EQ(w, 2 * kW);
    EXPECT_EQ(h, 2 * kH + kMenuBarHeight);
    EXPECT_EQ(PlatWindowScaleGet(), 2.0);
    // Dragging the border to three times the width changes the factor the engine reads.
    PlatWindowResizableSet(1, 1);
    PlatWindowClientSizeSet(3 * kW, 3 * kH + kMenuBarHeight);
    double sy = 0;
    EXPECT_EQ(PlatWindowScaleGet(&sy), 3.0);
    EXPECT_EQ(sy, 3.0);
    // Back to the standard size gives exactly 1.
    PlatWindowScaleSet(1.0, -1.0);
    EXPECT_EQ(PlatWindowScaleGet(), 1.0);
    // Full screen: no strip, the picture fills the display.
    ASSERT_TRUE(PlatWindowedSet(0));
    EXPECT_EQ(PlatWindowedGet(), 0);
    PlatWindowClientSize(&w, &h);
    EXPECT_EQ(h, kH);
    PlatHeadlessPointerWindowSet(3, 2);
    PlatPumpMessages();
    int x, y;
    PlatMousePos(&x, &y);
    EXPECT_EQ(y, 2);
    // A press at the top goes to the game: there is no bar in full screen.
    PlatHeadlessButtons(1, true);
    PlatPumpMessages();
    EXPECT_EQ(PlatMouseButtons(), 1);
    EXPECT_EQ(PlatMenuItemTaken(kSave), 0);
}

TEST_F(WindowTest, MenuItemsAreTakenOncePerChoice) {
    ASSERT_TRUE(PlatMenuAdd("", kSave));
    ASSERT_TRUE(PlatMenuAdd("", kExit));
    ASSERT_TRUE(PlatMenuAdd(kExit, kQuit));
    EXPECT_FALSE(PlatMenuAdd("", kSave));    // names are unique
    EXPECT_FALSE(PlatMenuAdd(kLoad, "x"));   // the parent must exist
    EXPECT_FALSE(PlatMenuAdd(kQuit, kLoad)); // one level of sub-menus only
    EXPECT_FALSE(PlatMenuAdd("", ""));
    // A click on the first top-level item (the bar starts at the left edge).
    PlatHeadlessPointerWindowSet(6, 10);
    PlatHeadlessButtons(1, true);
    PlatHeadlessButtons(1, false);
    PlatPumpMessages();
    EXPECT_EQ(PlatMouseButtons(), 0); // the press went to the menu, not the game
    EXPECT_EQ(PlatMenuItemTaken(kSave), 1);
    EXPECT_EQ(PlatMenuItemTaken(kSave), 0);
    // Injected choices: greyed items and items with a sub-menu cannot be chosen.
    EXPECT_TRUE(PlatHeadlessMenuChoose(kQuit));
    EXPECT_FALSE(PlatHeadlessMenuChoose(kExit));
    EXPECT_TRUE(PlatMenuItemEnable(kSave, 0));
    EXPECT_FALSE(PlatHeadlessMenuChoose(kSave));
    PlatHeadlessPointerWindowSet(6, 10);
    PlatHeadlessButtons(1, true);
    PlatPumpMessages();
    EXPECT_EQ(PlatMenuItemTaken(kSave), 0);
    EXPECT_EQ(PlatMenuItemTaken(kQuit), 1);
    PlatMenuItemEnable(kSave, 1);
    // Deleting a parent removes its items; deleting a missing item fails.
    EXPECT_TRUE(PlatMenuItemDelete(kExit));
    EXPECT_FALSE(PlatHeadlessMenuChoose(kQuit));
    EXPECT_FALSE(PlatMenuItemDelete(kExit));
    EXPECT_EQ(PlatMenuItemTaken("nothing"), 0);
}

TEST_F(WindowTest, SubMenusOpenFromTheBarAndCloseOnAChoice) {
    // One top-level item with a sub-menu: a click opens it, a click on its first row
    // chooses that row; below the bar the game sees its own clicks again.
    ASSERT_TRUE(PlatMenuAdd("", kExit));
    ASSERT_TRUE(PlatMenuAdd(kExit, kQuit));
    PlatHeadlessPointerWindowSet(6, 10);
    PlatHeadlessButtons(1, true);
    PlatHeadlessButtons(1, false);
    PlatHeadlessPointerWindowSet(12, kMenuBarHeight + 8);
    PlatHeadlessButtons(1, true);
    PlatHeadlessButtons(1, false);
    PlatPumpMessages();
    EXPECT_EQ(PlatMenuItemTaken(kQuit), 1);
    PlatHeadlessButtons(1, true);
    PlatPumpMessages();
    EXPECT_EQ(PlatMouseButtons(), 1);
    EXPECT_EQ(PlatMenuItemTaken(kQuit), 0);
    // A greyed parent does not open.
    PlatHeadlessButtons(1, false);
    PlatMenuItemEnable(kExit, 0);
    PlatHeadlessPointerWindowSet(6, 10);
    PlatHeadlessButtons(1, true);
    PlatHeadlessButtons(1, false);
    PlatHeadlessPointerWindowSet(12, kMenuBarHeight + 8);
    PlatHeadlessButtons(1, true);
    PlatPumpMessages();
    EXPECT_EQ(PlatMenuItemTaken(kQuit), 0);
    EXPECT_EQ(PlatMouseButtons(), 1);
}

TEST_F(WindowTest, AnAutoHiddenBarShowsOverThePictureAtTheTop) {
    ASSERT_TRUE(PlatMenuAdd("", kSave));
    PlatMenuAlwaysShownSet(1);
    PlatWindowScaleSet(3.0, -1.0);
    int w, h;
    PlatWindowClientSize(&w, &h);
    EXPECT_EQ(h, 3 * kH); // no strip is kept for it
    // Away from the top the press is the game's; at the top the bar takes it.
    PlatHeadlessPointerWindowSet(6, 3 * kH - 1);
    PlatHeadlessButtons(1, true);
    PlatHeadlessButtons(1, false);
    PlatPumpMessages();
    EXPECT_EQ(PlatMenuItemTaken(kSave), 0);
    PlatHeadlessPointerWindowSet(6, 2);
    PlatPumpMessages();
    int x, y;
    PlatMousePos(&x, &y);
    EXPECT_EQ(y, 0); // the picture starts at the top of the window
    PlatHeadlessButtons(1, true);
    PlatPumpMessages();
    EXPECT_EQ(PlatMouseButtons(), 0);
    EXPECT_EQ(PlatMenuItemTaken(kSave), 1);
    PlatMenuAlwaysShownSet(0);
    PlatWindowClientSize(&w, &h);
    EXPECT_EQ(h, 3 * kH + kMenuBarHeight);
}

TEST_F(WindowTest, KeyCodesFollowTheDirectInputTable) {
    struct Case {
        int scancode, code;
    };
    const Case cases[] = {
        {SDL_SCANCODE_ESCAPE, 1},
        {SDL_SCANCODE_BACKSPACE, 14},
        {SDL_SCANCODE_R, 19},
        {SDL_SCANCODE_RETURN, 28},
        {SDL_SCANCODE_LCTRL, 29},
        {SDL_SCANCODE_RCTRL, 157},
        {SDL_SCANCODE_A, 30},
        {SDL_SCANCODE_S, 31},
        {SDL_SCANCODE_L, 38},
        {SDL_SCANCODE_SPACE, 57},
        {SDL_SCANCODE_UP, 200},
        {SDL_SCANCODE_DOWN, 208},
        {SDL_SCANCODE_LEFT, 203},
        {SDL_SCANCODE_RIGHT, 205},
        {SDL_SCANCODE_F1, 59},
        {SDL_SCANCODE_F12, 88},
        {SDL_SCANCODE_KP_ENTER, 156},
        {SDL_SCANCODE_PAGEDOWN, 209},
        {SDL_SCANCODE_1, 2},
        {SDL_SCANCODE_0, 11},
        {SDL_SCANCODE_INTERNATIONAL3, 0x7D},
        {SDL_SCANCODE_UNKNOWN, 0},
        {SDL_SCANCODE_F24, 0},
        {-5, 0},
        {100000, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlatKeyCodeFromScancode(c.scancode), c.code) << "scancode " << c.scancode;
    // Every mapped code is unique and below 256.
    int owner[256] = {};
    for (int s = 0; s < SDL_NUM_SCANCODES; s++) {
        int code = PlatKeyCodeFromScancode(s);
        if (!code) continue;
        EXPECT_EQ(owner[code], 0) << "code " << code << " from scancodes " << owner[code] << " and " << s;
        owner[code] = s;
    }
}

TEST_F(WindowTest, KeysWheelFocusAndWaiting) {
    PlatHeadlessKey(57, true);
    PlatHeadlessWheel(3);
    PlatHeadlessWheel(-1);
    PlatPumpMessages();
    uint8_t keys[256];
    PlatKeyboardState(keys);
    EXPECT_EQ(keys[57], 1);
    EXPECT_EQ(keys[28], 0);
    EXPECT_EQ(PlatWheelTake(), 2);
    EXPECT_EQ(PlatWheelTake(), 0);
    // Losing the focus releases what was held; the window reads inactive until it returns.
    PlatHeadlessButtons(2, true);
    PlatHeadlessFocus(false);
    PlatPumpMessages();
    PlatKeyboardState(keys);
    EXPECT_EQ(keys[57], 0);
    EXPECT_EQ(PlatMouseButtons(), 0);
    EXPECT_EQ(PlatWindowActive(), 0);
    PlatHeadlessFocus(true);
    PlatPumpMessages();
    EXPECT_EQ(PlatWindowActive(), 1);
    // Waiting takes a press made from now on; with none queued it returns 0 at once.
    PlatHeadlessKey(28, true);
    EXPECT_EQ(PlatWaitKey(), 28);
    EXPECT_EQ(PlatWaitKey(), 0);
    // The close button ends the pump.
    PlatHeadlessCloseRequest();
    EXPECT_EQ(PlatPumpMessages(), -1);
    EXPECT_EQ(PlatWaitKey(), 0);
}

// A tap (press and release before the next frame) is seen as a press in one frame and a
// release in the next, for buttons and keys alike; a release of a press made in an earlier frame
// is not held back, and the events queued behind a held-back release wait with it.
TEST_F(WindowTest, ATapWithinOneFrameIsSeenAsAPressThenARelease) {
    uint8_t keys[256];
    PlatHeadlessButtons(1, true);
    PlatHeadlessButtons(1, false);
    PlatHeadlessKey(57, true);
    PlatPumpMessages();
    EXPECT_EQ(PlatMouseButtons(), 1);
    PlatKeyboardState(keys);
    EXPECT_EQ(keys[57], 0); // behind the held-back release
    PlatPumpMessages();
    EXPECT_EQ(PlatMouseButtons(), 0);
    PlatKeyboardState(keys);
    EXPECT_EQ(keys[57], 1);
    PlatHeadlessKey(57, false); // held since the last frame: released at once
    PlatHeadlessKey(28, true);
    PlatHeadlessKey(28, false);
    PlatPumpMessages();
    PlatKeyboardState(keys);
    EXPECT_EQ(keys[57], 0);
    EXPECT_EQ(keys[28], 1);
    PlatPumpMessages();
    PlatKeyboardState(keys);
    EXPECT_EQ(keys[28], 0);
}

int restoreCalls;
int restoreSawImage;
int lostImage = -1;
void RestoreHook() {
    restoreCalls++;
    restoreSawImage = GpuImageSize(lostImage, nullptr, nullptr) ? 1 : 0;
}

TEST_F(WindowTest, DeviceLossDropsDrawablesAndCallsTheHookOnce) {
    restoreCalls = 0;
    lostImage = Solid(2, 2, 0xFFFFFFFF);
    int cpu = CpuImageCreate(2, 2);
    PlatRestoreHookSet(RestoreHook);
    PlatDeviceLossSimulate();
    EXPECT_EQ(restoreCalls, 0); // seen at the next pump
    PlatPumpMessages();
    EXPECT_EQ(restoreCalls, 1);
    EXPECT_EQ(restoreSawImage, 0);
    EXPECT_TRUE(CpuImageSize(cpu, nullptr, nullptr)); // CPU-side images survive
    PlatPumpMessages();
    EXPECT_EQ(restoreCalls, 1);
    PlatRestoreHookSet(nullptr);
}

TEST_F(WindowTest, ManualClockAndLocalTime) {
    EXPECT_EQ(PlatTickMs(), 0);
    PlatPresent();
    EXPECT_EQ(PlatTickMs(), kHeadlessFrameMs);
    PlatHeadlessAdvanceMs(1000);
    PlatHeadlessAdvanceMs(-50);
    EXPECT_EQ(PlatTickMs(), kHeadlessFrameMs + 1000);
    PlatHeadlessFrameMsSet(0);
    PlatPresent();
    EXPECT_EQ(PlatTickMs(), kHeadlessFrameMs + 1000);
    // 2024-02-28 23:59:59 plus 1.016 s is the leap day, a Thursday.
    PlatHeadlessLocalTimeSet({2024, 2, 28, 23, 59, 59, 3});
    PlatDateTime t = PlatLocalTime();
    EXPECT_EQ(t.Year, 2024);
    EXPECT_EQ(t.Month, 2);
    EXPECT_EQ(t.Day, 29);
    EXPECT_EQ(t.Hour, 0);
    EXPECT_EQ(t.Minute, 0);
    EXPECT_EQ(t.Second, 0);
    EXPECT_EQ(t.WeekDay, 4);
    PlatHeadlessFrameMsSet(kHeadlessFrameMs);
}

TEST_F(WindowTest, DisplayModesAndTheBackBufferSize) {
    PlatDisplayMode m;
    int n = 0;
    bool has720 = false;
    while (PlatDisplayModeEnum(n, &m)) {
        has720 |= m.Width == 1280 && m.Height == 720 && m.Bits == 32;
        n++;
    }
    EXPECT_GT(n, 4);
    EXPECT_TRUE(has720);
    EXPECT_FALSE(PlatDisplayModeEnum(-1, &m));
    // In a window any size goes; the back buffer follows, cleared.
    ASSERT_TRUE(PlatDisplayModeSet(40, 30, 32, 60));
    int w, h, pitch;
    ASSERT_NE(PlatBackBuffer(&w, &h, &pitch), nullptr);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 30);
    EXPECT_FALSE(PlatDisplayModeSet(40, 30, 24, 60));
    EXPECT_FALSE(PlatDisplayModeSet(0, 30, 32, 60));
    // In full screen only the modes of the list.
    PlatWindowedSet(0);
    EXPECT_FALSE(PlatDisplayModeSet(40, 30, 32, 60));
    EXPECT_TRUE(PlatDisplayModeSet(800, 600, 16, 60));
    PlatBackBuffer(&w, &h, &pitch);
    EXPECT_EQ(w, 800);
    int dw, dh;
    PlatDesktopSize(&dw, &dh);
    EXPECT_EQ(dw, 1920);
    EXPECT_EQ(PlatVideoMemory(), -1);
    PlatHeadlessVideoMemorySet(32 << 20);
    EXPECT_EQ(PlatVideoMemory(), 32 << 20);
    PlatHeadlessVideoMemorySet(-1);
}

TEST_F(WindowTest, TitleIsConvertedFromShiftJis) {
    PlatWindowTitleSet("\x83\x65\x83\x58\x83\x67 Akari"); // "テスト Akari"
    EXPECT_EQ(PlatWindowTitleUtf8(), "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88 Akari");
    EXPECT_TRUE(PlatIsHeadless());
    EXPECT_EQ(PlatMainWindow(), nullptr);
}

} // namespace
