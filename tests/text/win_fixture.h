// Shared fixture for the message window, choice and input tests: the graphics fixture's headless
// platform and picture archive, a 640 × 480 game with two window layouts, and fresh window,
// choice, input and interpreter state.
#pragma once
#include "core/gamemain.h"
#include "core/init.h"
#include "graphics/graph_fixture.h"
#include "script/script_step.h"
#include "text/select.h"
#include "text/text.h"
#include "text/win.h"

// 3 × 3 tiles of 8 pixels; tile (i, j) is the colour TileColour(i, j).
inline uint32_t TileColour(int i, int j) {
    return 0xFF000000u | uint32_t(20 + 20 * (j * 3 + i)) << 16;
}
inline uint32_t PartsPixel(int x, int y) {
    return TileColour(x / 8, y / 8);
}

class WinTest : public GraphTest {
  protected:
    static constexpr int kGameW = 640, kGameH = 480;
    static constexpr int kSettingSkipMode = 55 + 10, kSettingWindowOpacity = 55 + 12;
    static constexpr int kSettingMessageSpeed = 55 + 14, kSettingKeepVoice = 55 + 8;

    // The default pictures: the tiles, quick buttons 1 (A, B, C), 2, 5, 6 and 11 (A only), 20 × 20.
    static std::vector<TestPicture> DefaultPictures() {
        std::vector<TestPicture> p = {{"win_parts", 24, 24, 0, PartsPixel}};
        for (const char* n :
             {"SYS_QB01A", "SYS_QB01B", "SYS_QB01C", "SYS_QB02A", "SYS_QB05A", "SYS_QB06A", "SYS_QB11A"})
            p.push_back({n, 20, 20, 0xFF808080u});
        return p;
    }

    // Starts the platform with the pictures and the layouts, then the message window.
    void StartWindow(const std::vector<TestPicture>& pictures = DefaultPictures(), int width = kGameW,
                     int height = kGameH) {
        Start(pictures, width, height);
        settings = SettingsState{};
        // pitch x, y, columns, rows, frame w, h, x, y, text w, h, x, y
        settings.LayoutSets[0] = LayoutSet{24, 28, 20, 2, 600, 80, 20, 400, 560, 60, 20, 10};
        settings.LayoutSets[1] = LayoutSet{24, 28, 20, 2, 600, 80, 20, 300, 560, 60, 20, 10};
        settings.NamePlateLayout = NamePlateLayoutSet{120, 24, 0, -26, 100, 20, 10, 2};
        for (int k = 0; k < kQuickButtonCount; k++) {
            settings.QuickButtonX[k] = 100 + 25 * k;
            settings.QuickButtonY[k] = 55;
        }
        text = TextState{};
        interp = InterpState{};
        input = InputState{};
        win.Actions = WindowActions{};
        selectState.Actions = SelectActions{};
        script.GlobalInts[kSettingWindowOpacity] = 255;
        InitMessageWindow();
    }

    // Pointer to game coordinates (x, y), as the input router stores it.
    void Point(int x, int y) {
        input.MouseX = x;
        input.MouseY = y;
    }
    // Screen position of quick button k with the active layout (relative placement).
    int ButtonX(int k) const { return win.WindowLayout.FrameX + settings.QuickButtonX[k - 1]; }
    int ButtonY(int k) const { return win.WindowLayout.FrameY + settings.QuickButtonY[k - 1]; }
    // Hovers quick button k in story mode and returns the button the refresh accepted.
    int Hover(int k) {
        global.GameMode = 1;
        Point(ButtonX(k) + 5, ButtonY(k) + 5);
        RefreshQuickButtons();
        return win.HoveredQuickButton;
    }

    uint32_t Pixel(int image, int x, int y) {
        int pitch = 0;
        uint8_t* p = CpuImagePixels(image, &pitch);
        return p ? reinterpret_cast<uint32_t*>(p + y * pitch)[x] : 0;
    }
    void Size(int image, int* w, int* h) {
        *w = *h = 0;
        CpuImageSize(image, w, h);
    }
};
