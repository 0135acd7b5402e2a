// System: the window menu, the enabling of its screen items, the display-mode switch, the
// font-size scale, the blocking message screen and the drawn look.
#include "screens/system.h"

#include "core/gamemain.h"
#include "core/global.h"
#include "debug/debug_tools.h"
#include "graphics/graph.h"
#include "graphics/mmx.h"
#include "platform/plat_display.h"
#include "screens/config.h"
#include "script/script.h"
#include "script/script_step.h"
#include "text/text.h"

SystemState systemScreen;

namespace {

// "終了": the window menu's sub-menu of the quit items.
const char* const kMenuExit = "\x8f\x49\x97\xb9";

// The screen items and the save lock at which each is greyed (system variable 0 at or above it).
struct ScreenItem {
    const char* const* label;
    int greyFromLock;
};
const ScreenItem kScreenItems[] = {{&kMenuSave, 1}, {&kMenuLoad, 2}, {&kMenuSettings, 3}};

// Asks the platform for a display mode at 32 bits, else 16.
bool ModeSet(int width, int height) {
    return PlatDisplayModeSet(width, height, 32, kDisplayRefreshHz) ||
           PlatDisplayModeSet(width, height, 16, kDisplayRefreshHz);
}

void GameSizeSet() {
    ModeSet(global.GameWidth, global.GameHeight);
}

// The display now shows the game in full screen at width × height: no menu, the cursor shown, the
// picture centred (at the top-left when the display is not larger).
void EnteredFullScreen(int mode, int width, int height) {
    BuildWindowMenu(false);
    PlatCursorShow(1);
    Setting(kSettingDisplayMode) = mode;
    systemScreen.FullScreenWidth = width;
    systemScreen.FullScreenHeight = height;
    global.ScreenOriginX = width > global.GameWidth ? (width - global.GameWidth) / 2 : 0;
    global.ScreenOriginY = height > global.GameHeight ? (height - global.GameHeight) / 2 : 0;
    RestoreGpuImages(1);
}

// A refused full-screen mode: back to a window at the game size.
int BackToWindow() {
    PlatWindowedSet(1);
    GameSizeSet();
    systemScreen.FullScreenWidth = global.GameWidth;
    systemScreen.FullScreenHeight = global.GameHeight;
    global.ScreenOriginX = global.ScreenOriginY = 0;
    Setting(kSettingDisplayMode) = 0;
    RestoreGpuImages(1);
    BuildWindowMenu(true);
    return 1;
}

int ToWindow() {
    if (!PlatWindowedSet(1)) {
        int dw = 0, dh = 0;
        PlatDesktopSize(&dw, &dh);
        ModeSet(dw, dh);
        PlatWindowedSet(1);
        GameSizeSet();
    }
    if (systemScreen.FullScreenWidth != global.GameWidth ||
        systemScreen.FullScreenHeight != global.GameHeight) {
        systemScreen.FullScreenWidth = global.GameWidth;
        systemScreen.FullScreenHeight = global.GameHeight;
        global.ScreenOriginX = global.ScreenOriginY = 0;
        GameSizeSet();
    }
    BuildWindowMenu(true);
    Setting(kSettingDisplayMode) = 0;
    RestoreGpuImages(1);
    return 0;
}

// The full-screen mode for the game size from the display's list, in this order: the game size
// at 32 bits, at 16 bits; a 32-bit mode of the game width, the lowest at least the game height;
// the 32-bit mode at least the game size that adds the fewest pixels to width plus height. Modes
// twice the game height or more never serve. False when none fits.
bool ChooseFullScreenMode(PlatDisplayMode* chosen) {
    const int gw = global.GameWidth, gh = global.GameHeight;
    PlatDisplayMode m{}, exact16{}, sameWidth{}, larger{};
    bool have16 = false, haveSameWidth = false, haveLarger = false;
    for (int i = 0; i < kMaxListedDisplayModes && PlatDisplayModeEnum(i, &m); i++) {
        if (m.Width == gw && m.Height == gh && m.Bits == 32) {
            *chosen = m;
            return true;
        }
        if (m.Width == gw && m.Height == gh && m.Bits == 16 && !have16) {
            exact16 = m;
            have16 = true;
        }
        if (m.Bits != 32 || m.Width < gw || m.Height < gh || m.Height >= 2 * gh) continue;
        if (m.Width == gw && (!haveSameWidth || m.Height < sameWidth.Height)) {
            sameWidth = m;
            haveSameWidth = true;
        }
        const int extra = (m.Width - gw) + (m.Height - gh);
        if (!haveLarger || extra < (larger.Width - gw) + (larger.Height - gh)) {
            larger = m;
            haveLarger = true;
        }
    }
    if (have16)
        *chosen = exact16;
    else if (haveSameWidth)
        *chosen = sameWidth;
    else if (haveLarger)
        *chosen = larger;
    return have16 || haveSameWidth || haveLarger;
}

int ToFullScreen() {
    PlatDisplayMode m{};
    if (!ChooseFullScreenMode(&m)) return 1;
    if (!PlatWindowedSet(0) || !ModeSet(m.Width, m.Height)) return BackToWindow();
    EnteredFullScreen(1, m.Width, m.Height);
    return 0;
}

int ToLargeFullScreen() {
    if (!PlatWindowedSet(0)) return 1;
    // A refused mode goes back to a window too (not only to the game size), so that the picture
    // never stays on a full-screen display that shows nothing.
    if (!ModeSet(kLargeModeWidth, kLargeModeHeight)) return BackToWindow();
    EnteredFullScreen(2, kLargeModeWidth, kLargeModeHeight);
    return 0;
}

} // namespace

void SystemInit() {
    systemScreen.BlockingMessage.clear();
    systemScreen.FullScreenWidth = global.GameWidth;
    systemScreen.FullScreenHeight = global.GameHeight;
    interp.Calls.EnableSystemItems = EnableSystemItems; // SAVECTRL
}

void BuildWindowMenu(bool withItems) {
    PlatMenuReset();
    input.ScaleMenuShown = 0;
    if (!withItems) return;
    PlatMenuAdd("", kMenuExit);
    PlatMenuAdd("", kMenuSave);
    PlatMenuAdd("", kMenuLoad);
    PlatMenuAdd("", kMenuSettings);
    PlatMenuAdd(kMenuExit, kMenuToTitle);
    PlatMenuAdd(kMenuExit, kMenuQuit);
    if (script.SystemVars[kSysStoryState] == 2) PlatMenuAdd(kMenuExit, kMenuEndRecollection);
    if (global.WindowScale != 1.0) {
        PlatMenuAdd("", kMenuStandardSize);
        input.ScaleMenuShown = 1;
    }
    EnableSystemItems(global.SystemScreen == 0 ? 0 : 3);
}

void EnableSystemItems(int kind) {
    const int lock = script.SystemVars[kSysSaveLock];
    for (const ScreenItem& item : kScreenItems) {
        const bool enabled = kind == 0 && global.SystemScreen == 0 && lock < item.greyFromLock;
        PlatMenuItemEnable(*item.label, enabled ? 1 : 0);
    }
}

int SetDisplayMode(int mode) {
    if (mode == Setting(kSettingDisplayMode)) return 0;
    switch (mode) {
    case 0: return ToWindow();
    case 1: return ToFullScreen();
    case 2: return ToLargeFullScreen();
    default: return 1;
    }
}

int DpiScale(int size) {
    const int dpi = PlatDisplayDpi();
    return dpi > 0 ? size * kStandardDpi / dpi : size;
}

void ShowBlockingMessage(const std::string& text) {
    systemScreen.BlockingMessage = text; // a headless run has no screen to read it from
    PlatScreenClear();
    PlatFontSizeSet(24);
    int w = PlatTextWidth(text);
    int gw = global.GameWidth, gh = global.GameHeight;
    PlatBlendSet(kPlatBlendNone, 255);
    PlatBoxDraw((gw - w - 100) / 2, gh / 2 - 50, (gw + w + 100) / 2, gh / 2 + 50, 0x808080, 1);
    PlatTextDraw((gw - w) / 2, gh / 2 - 10, text, 0xFFFFFF);
    PlatPresent();
    PlatWaitKey();
}

void DrawnBox(int image, int x1, int y1, int x2, int y2) {
    FillRect(image, x1, y1, x2, y2, kDrawnFill);
    FrameRect(image, x1, y1, x2, y2, kDrawnOutline);
}

void DrawnLabel(int image, int x, int y, int width, const std::string& label, DrawnLook look) {
    const uint32_t colour = look == kDrawnPointed    ? kDrawnLabelPointed
                            : look == kDrawnDisabled ? kDrawnLabelDisabled
                                                     : kDrawnLabel;
    // The small font starts a character only within width ÷ 8 − 2 bytes: give it the two back.
    DrawSmallText(label, x, y, TextSurfaceOf(image), colour, width + 16);
}

void DrawnButton(int image, int x1, int y1, int x2, int y2, const std::string& label, DrawnLook look) {
    DrawnBox(image, x1, y1, x2, y2);
    if (look == kDrawnPointed) FillRect(image, x1 + 1, y1 + 1, x2 - 1, y2 - 1, kDrawnPointedFill);
    const int w = static_cast<int>(label.size()) * 8; // the small font: 8 pixels a byte
    DrawnLabel(image, x1 + (x2 - x1 - w) / 2, y1 + (y2 - y1 - kDrawnLabelHeight) / 2, x2 - x1, label, look);
}

int DrawnSheet(int width, int height) {
    const int image = CpuImageCreate(width, height);
    if (image >= 0) DrawnBox(image, 0, 0, width, height);
    return image;
}
