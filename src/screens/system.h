// System: the engine's small system interfaces around the yes/no panel and the menus (which have
// their own file pairs, system_panel and system_menu): the window menu and the enabling of its
// screen items, the switch between a window and full screen, the font-size scale of the display,
// the blocking message screen that start-up uses for its fatal messages, and the drawn look that
// every system screen falls back to when a game lacks its pictures.
//
// Window menu (labels in core/gamemain.h): "終了" with "タイトルへ戻る", "ゲーム終了" and, during a
// recollection, "回想終了" under it; "セーブ", "ロード", "設定"; "標準サイズ" while the window is
// stretched. Full screen has no menu.
//
// Display modes: 0 a window at the game size, 1 full screen at the game size (or the closest
// larger mode the display offers, the picture centred), 2 full screen 1280 × 1024. The mode in
// use is the user setting DisplayMode (screens/config.h).
#pragma once
#include <cstdint>
#include <string>

constexpr int kMaxListedDisplayModes = 1000; // entries of the platform's mode list read at most
constexpr int kLargeModeWidth = 1280;        // display mode 2
constexpr int kLargeModeHeight = 1024;
constexpr int kDisplayRefreshHz = 60;
constexpr int kStandardDpi = 96; // the pixels per inch the games' font sizes are made for

// Drawn look (the engine's own context menu, and every picture a screen draws for itself when the
// game lacks it): grey 192 at alpha 192 with a black outline; labels in the small font, black,
// grey when disabled, white on the pointed item's box.
constexpr uint32_t kDrawnFill = 0xC0C0C0C0;
constexpr uint32_t kDrawnOutline = 0xFF000000;
constexpr uint32_t kDrawnPointedFill = 0xFF3030FF;
constexpr uint32_t kDrawnLabel = 0xFF000000;
constexpr uint32_t kDrawnLabelDisabled = 0xFF808080;
constexpr uint32_t kDrawnLabelPointed = 0xFFFFFFFF;
constexpr int kDrawnLabelHeight = 16; // the small font's cell
enum DrawnLook { kDrawnNormal, kDrawnDisabled, kDrawnPointed };

// The unit's state. Lifetime: the whole run.
struct SystemState {
    std::string BlockingMessage;           // the last text the blocking message screen showed (Shift-JIS)
    int FullScreenWidth, FullScreenHeight; // the display size in use (the game size in a window)
};
extern SystemState systemScreen;

// Start-up, after the settings file: the display size is the game size.
void SystemInit();

// Start-up (with items), and every switch between a window (with items) and full screen
// (without): empties the window menu and adds its items; "回想終了" while system variable 1 is 2,
// "標準サイズ" while the window is stretched. Then the screen items follow the save lock.
void BuildWindowMenu(bool withItems);

// Every system screen: kind 3 when it opens greys "セーブ", "ロード" and "設定"; kind 0 after it
// closed (and SAVECTRL) enables each by the save lock (system variable 0: 1 greys セーブ, 2 also
// ロード, 3 also 設定), and only while no system screen is open.
void EnableSystemItems(int kind);

// The settings screen, WEB, the top bar and start-up: switches to display mode 0, 1 or 2 and
// stores it in the DisplayMode setting. 0 success (also when the mode is already in use), 1
// failure; a refused full-screen mode leaves the game in a window at the game size.
int SetDisplayMode(int mode);

// Font sizes: size × 96 ÷ the display's logical pixels per inch.
int DpiScale(int size);

// Start-up, on a fatal condition (too little video memory, no archives, no "_start"): clears the
// screen, draws a grey box with the text (Shift-JIS) in white at the centre of the game picture,
// presents it and waits for a key (or the window closing).
void ShowBlockingMessage(const std::string& text);

// Drawn look: fills [x1, x2) × [y1, y2) of a CPU image with the grey and outlines it.
void DrawnBox(int image, int x1, int y1, int x2, int y2);
// Drawn look: a label (Shift-JIS) at (x, y) in the look's colour, at most `width` pixels wide.
void DrawnLabel(int image, int x, int y, int width, const std::string& label, DrawnLook look);
// Drawn look: a button over [x1, x2) × [y1, y2): the box, for kDrawnPointed the pointed fill
// inside the outline, and the label centred.
void DrawnButton(int image, int x1, int y1, int x2, int y2, const std::string& label, DrawnLook look);
// Drawn look: a new w × h CPU image that is one drawn box (a base sheet), −1 when it cannot be
// made. The caller owns it.
int DrawnSheet(int width, int height);
