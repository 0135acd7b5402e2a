// A real SDL window under a private Xvfb server: open it through the platform, draw, present
// and read back what the window shows (menu strip above the stretched picture), then map the
// pointer. Skipped when Xvfb is not installed.
#include "platform/plat_display.h"
#include "xvfb_server.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

// The session bus library SDL opens for the input method keeps a buffer for the process's
// life; the leak checker would report it at exit.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

namespace {

class XvfbWindow : public ::testing::Test {
  protected:
    XvfbServer server;

    void SetUp() override {
        if (!XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
        std::string why;
        ASSERT_TRUE(server.Start("800x600x24", &why)) << why;
        setenv("DISPLAY", server.Display.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void TearDown() override {
        PlatShutdown();
        server.Stop();
    }
};

// Pumps until the predicate holds (window systems deliver asynchronously).
template <class F> bool PumpUntil(F f) {
    for (int i = 0; i < 100; i++) {
        PlatPumpMessages();
        if (f()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// A composed frame that changes a little is presented by redrawing only that part of the window
// (the software renderer keeps the window's pixels): what the window shows afterwards, read
// without drawing anything again, is still exactly the back buffer.
TEST_F(XvfbWindow, PresentsOnlyTheChangedPartOfAComposedFrame) {
    PlatHeadlessSet(false);
    ASSERT_TRUE(PlatDisplayModeSet(64, 48, 32, 60));
    PlatWindowedSet(1);
    PlatWindowScaleSet(1.0, -1.0);
    PlatMenuReset();
    ASSERT_TRUE(PlatInit());
    auto frame = [](int boxX) {
        PlatComposeBegin();
        PlatBlendSet(kPlatBlendAlpha, 255);
        PlatBoxDraw(0, 0, 64, 48, 0x3366CC, 1);
        PlatBoxDraw(boxX, 10, boxX + 8, 18, 0xFF0000, 1);
        PlatComposeEnd();
        PlatPresent();
    };
    auto shown = [] {
        SDL_Renderer* r = SDL_GetRenderer(static_cast<SDL_Window*>(PlatMainWindow()));
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(r, &w, &h);
        std::vector<uint32_t> px((size_t)w * h);
        EXPECT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4), 0);
        return px;
    };
    int w, h, pitch;
    for (int x : {10, 10, 30, 31, 31}) {
        frame(x);
        const uint32_t* back = PlatBackBuffer(&w, &h, &pitch);
        std::vector<uint32_t> px = shown();
        ASSERT_EQ(px.size(), (size_t)w * h);
        for (int i = 0; i < w * h; i++)
            ASSERT_EQ(px[i] | 0xFF000000u, back[i] | 0xFF000000u) << "box at " << x << ", pixel " << i;
    }
}

TEST_F(XvfbWindow, OpensDrawsPresentsAndReadsBack) {
    PlatHeadlessSet(false);
    ASSERT_TRUE(PlatDisplayModeSet(64, 48, 32, 60));
    PlatWindowedSet(1);
    PlatWindowScaleSet(1.0, -1.0);
    PlatWindowTitleSet("\x83\x65\x83\x58\x83\x67"); // "テスト"
    PlatMenuReset();
    ASSERT_TRUE(PlatMenuAdd("", "\x83\x5A\x81\x5B\x83\x75")); // "セーブ"
    ASSERT_TRUE(PlatInit());
    ASSERT_NE(PlatMainWindow(), nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(static_cast<SDL_Window*>(PlatMainWindow())),
                 "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88");
    PlatBlendSet(kPlatBlendAlpha, 255);
    PlatBoxDraw(0, 0, 64, 48, 0x3366CC, 1);
    PlatBoxDraw(10, 10, 20, 20, 0xFF0000, 1);
    PlatPresent();
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(PlatWindowRead(px, &w, &h));
    ASSERT_EQ(w, 64);
    ASSERT_EQ(h, 48 + kMenuBarHeight);
    EXPECT_EQ(px[(size_t)kMenuBarHeight * w] | 0xFF000000u, 0xFF3366CCu);
    EXPECT_EQ(px[(size_t)(kMenuBarHeight + 15) * w + 15] | 0xFF000000u, 0xFFFF0000u);
    EXPECT_NE(px[(size_t)5 * w + 63] | 0xFF000000u, 0xFF3366CCu)
        << "the menu strip is drawn above the picture";
    // Twice the size: the picture is stretched below the strip.
    PlatWindowScaleSet(2.0, -1.0);
    PumpUntil([] {
        int cw, ch;
        SDL_GetWindowSize(static_cast<SDL_Window*>(PlatMainWindow()), &cw, &ch);
        return cw == 128;
    });
    PlatPresent();
    ASSERT_TRUE(PlatWindowRead(px, &w, &h));
    ASSERT_EQ(w, 128);
    ASSERT_EQ(h, 96 + kMenuBarHeight);
    EXPECT_EQ(px[(size_t)(kMenuBarHeight + 31) * w + 31] | 0xFF000000u, 0xFFFF0000u);
    EXPECT_EQ(PlatWindowScaleGet(), 2.0);
    // The pointer reads in back-buffer pixels.
    SDL_WarpMouseInWindow(static_cast<SDL_Window*>(PlatMainWindow()), 40, kMenuBarHeight + 30);
    int mx = 0, my = 0;
    EXPECT_TRUE(PumpUntil([&] {
        PlatMousePos(&mx, &my);
        return mx == 20 && my == 15;
    })) << mx
        << "," << my;
    // Window events go through the same menu and key handling as headless injections.
    SDL_Window* win = static_cast<SDL_Window*>(PlatMainWindow());
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = SDL_GetWindowID(win);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 6;
    e.button.y = 10;
    SDL_PushEvent(&e);
    e.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&e);
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.windowID = e.button.windowID;
    k.key.keysym.scancode = SDL_SCANCODE_SPACE;
    SDL_PushEvent(&k);
    PlatPumpMessages();
    EXPECT_EQ(PlatMenuItemTaken("\x83\x5A\x81\x5B\x83\x75"), 1);
    EXPECT_EQ(PlatMouseButtons(), 0);
    uint8_t keys[256];
    PlatKeyboardState(keys);
    EXPECT_EQ(keys[57], 1);
}

} // namespace
