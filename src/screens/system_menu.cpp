// System menu: the context menu and the full-screen top bar (enabling, drawing, pointer, click),
// the right-click action, and the quick save and load they share with the message window.
#include "screens/system_menu.h"

#include <algorithm>

#include "core/gamemain.h"
#include "core/global.h"
#include "graphics/graph.h"
#include "graphics/makescr.h"
#include "graphics/mmx.h"
#include "platform/plat_display.h"
#include "screens/config.h"
#include "screens/save.h"
#include "screens/save_screen.h"
#include "screens/system.h"
#include "screens/system_panel.h"
#include "script/script.h"
#include "text/text.h"
#include "text/win.h"

SystemMenuState systemMenu;

namespace {

SystemMenuState& menu = systemMenu;

void Ask(int kind) {
    AskPanel(PanelQuestion(kind), kind);
}

bool InRecollection() {
    return script.SystemVars[kSysStoryState] == 2;
}

struct MenuItem {
    const char* label; // Shift-JIS
    void (*action)();
    int greyFromLock; // greyed while the save lock is at least this (0: never)
};

const MenuItem kContextItems[kSystemMenuItems] = {
    {"\x91\x8b\x8f\xc1", [] { QuickButtonAction(2); }, 0},                 // 窓消
    {"\x83\x58\x83\x4c\x83\x62\x83\x76", [] { QuickButtonAction(1); }, 0}, // スキップ
    {"\x83\x49\x81\x5b\x83\x67", [] { QuickButtonAction(4); }, 0},         // オート
    {"\x83\x8d\x83\x4f", [] { QuickButtonAction(3); }, 0},                 // ログ
    {"\x82\x70\x83\x5a\x81\x5b\x83\x75", QuickSave, 1},                    // Ｑセーブ
    {"\x82\x70\x83\x8d\x81\x5b\x83\x68", QuickLoad, 2},                    // Ｑロード
};

const char* const kToTitleLabel = "\x83\x5e\x83\x43\x83\x67\x83\x8b\x83\x77"; // タイトルヘ
const char* const kEndViewingLabel = "\x8a\xd3\x8f\xdc\x8f\x49\x97\xb9";      // 鑑賞終了

const MenuItem kTopBarItems[kSystemMenuItems] = {
    {"\x83\x51\x81\x5b\x83\x80\x8f\x49\x97\xb9", [] { Ask(kDialogQuit); }, 0}, // ゲーム終了
    {kToTitleLabel, [] { Ask(InRecollection() ? kDialogEndRecollection : kDialogToTitle); }, 0},
    {"\x83\x5a\x81\x5b\x83\x75", [] { OpenSaveLoad(kSaveLoadModeSave); }, 1},   // セーブ
    {"\x83\x8d\x81\x5b\x83\x68", [] { OpenSaveLoad(kSaveLoadModeLoad); }, 2},   // ロード
    {"\x90\xdd\x92\xe8", [] { OpenSettings(); }, 3},                            // 設定
    {"\x83\x45\x83\x42\x83\x93\x83\x68\x83\x45", [] { SetDisplayMode(0); }, 0}, // ウィンドウ
};

const MenuItem* Items() {
    return menu.Which == 1 ? kContextItems : kTopBarItems;
}

const char* Label(int i) {
    if (menu.Which == 2 && i == 1 && InRecollection()) return kEndViewingLabel;
    return Items()[i].label;
}

DrawnLook LookOf(int i) {
    if (menu.Pointed == i + 1) return kDrawnPointed;
    return menu.Enabled[i] ? kDrawnNormal : kDrawnDisabled;
}

// Draws the open menu's picture for the pointed item and uploads it.
void Render() {
    const int image = menu.Picture;
    int w = 0, h = 0;
    CpuImageSize(image, &w, &h);
    DrawnBox(image, 0, 0, w, h);
    for (int i = 0; i < kSystemMenuItems; i++) {
        if (menu.Which == 1) {
            if (menu.Pointed == i + 1)
                FillRect(image, 1, kContextMenuItemHeight * i + 1, kContextMenuWidth - 1,
                         kContextMenuItemHeight * i + 21, kDrawnPointedFill);
            DrawnLabel(image, 8, kContextMenuItemHeight * i + 4, kContextMenuWidth - 8, Label(i), LookOf(i));
        } else {
            if (menu.Pointed == i + 1)
                FillRect(image, kTopBarItemWidth * i, 0, kTopBarItemWidth * (i + 1), kTopBarHeight,
                         kTopBarPointedFill);
            DrawnLabel(image, kTopBarItemWidth * i + 16, 4, kTopBarLabelWidth, Label(i), LookOf(i));
        }
    }
    GpuImageReplace(menu.Image, menu.Picture);
    ComposeChanged();
}

void Upload() {
    GpuImageReplace(menu.Image, menu.Picture);
}

void SetPointed(int pointed) {
    if (pointed < 1 || pointed > kSystemMenuItems || !menu.Enabled[pointed - 1]) pointed = 0;
    if (pointed == menu.Pointed) return;
    menu.Pointed = pointed;
    Render();
}

// The right click in play, by the RightClickAction setting: the context menu, or one of the
// message window's buttons (hide, skip, auto, the panic screen).
void RightClickAction() {
    static const int kButtonActions[] = {0, 2, 1, 4, 16};
    const int action = Setting(kSettingRightClickAction);
    if (action >= 1 && action <= 4)
        QuickButtonAction(kButtonActions[action]);
    else
        OpenSystemMenu(1);
}

} // namespace

void SystemMenuInit() {
    menu = SystemMenuState{};
    menu.Picture = menu.Image = -1;
    composeHooks.SystemMenu = DrawSystemMenu;
    composeHooks.SystemMenuOpen = [] { return systemMenu.Which != 0; };
    restoreHooks.SystemMenu = Upload;
    win.Actions.QuickSave = QuickSave;
    win.Actions.QuickLoad = QuickLoad;
}

void OpenSystemMenu(int which) {
    CloseSystemMenu();
    if (which != 1 && which != 2) return;
    menu.Which = which;
    const int lock = script.SystemVars[kSysSaveLock];
    for (int i = 0; i < kSystemMenuItems; i++) {
        const int grey = Items()[i].greyFromLock;
        menu.Enabled[i] = grey == 0 || lock < grey;
    }
    // Skipping from the menu needs text read before, unless the skip mode skips unread text too.
    if (which == 1 && script.SystemVars[kSysLineRead] == 0 && Setting(kSettingSkipMode) < 2)
        menu.Enabled[1] = 0;
    if (which == 1) {
        menu.Picture = CpuImageCreate(kContextMenuWidth, kContextMenuHeight);
        menu.X = std::max(0, std::min(input.MouseX, global.GameWidth - kContextMenuWidth));
        menu.Y = std::max(0, std::min(input.MouseY, global.GameHeight - kContextMenuHeight));
    } else {
        menu.Picture = CpuImageCreate(std::max(global.GameWidth, 1), kTopBarHeight);
        menu.X = menu.Y = 0;
    }
    menu.Pointed = 0;
    Render();
}

void DrawSystemMenu() {
    if (menu.Which == 0) return;
    PlatBlendSet(kPlatBlendAlpha, 255);
    if (menu.Which == 1)
        GpuImageDraw(global.ScreenOriginX + menu.X, global.ScreenOriginY + menu.Y, menu.Image, 1);
    else
        GpuImageDraw(0, 0, menu.Image, 1);
}

void SystemMenuPointer() {
    // The move that opens the top bar also points at the item under it (below): a click that
    // follows without another move takes that item.
    if (menu.Which == 0 && Setting(kSettingDisplayMode) != 0 && input.MouseRawY < kTopBarHeight)
        OpenSystemMenu(2);
    switch (menu.Which) {
    case 1: {
        const int x = input.MouseX - menu.X, y = input.MouseY - menu.Y;
        const bool inside =
            x >= 0 && x < kContextMenuWidth && y >= 0 && y < kContextMenuItemHeight * kSystemMenuItems;
        SetPointed(inside ? y / kContextMenuItemHeight + 1 : 0);
        break;
    }
    case 2: {
        if (input.MouseRawY >= kTopBarHeight) return CloseSystemMenu();
        // The bar lies at the display's corner, not at the game picture's: its items are found
        // from the raw pointer, as they are drawn.
        const int x = input.MouseRawX;
        const bool inside = x >= 16 && x < 16 + kTopBarItemWidth * kSystemMenuItems;
        SetPointed(inside ? x / kTopBarItemWidth + 1 : 0);
        break;
    }
    default: break;
    }
}

bool SystemMenuClick(int pressed) {
    if (menu.Which == 1) {
        const int pointed = menu.Pointed;
        CloseSystemMenu();
        if (pressed & kButtonRight) return true;
        if (pointed != 0 && (pressed & kButtonLeft)) kContextItems[pointed - 1].action();
        return true;
    }
    if (menu.Which == 2) {
        const int pointed = menu.Pointed;
        if (!(pressed & kButtonLeft) || pointed == 0) return false;
        CloseSystemMenu();
        kTopBarItems[pointed - 1].action();
        return true;
    }
    if ((pressed & kButtonRight) && script.SystemVars[kSysStoryState] != 0 && global.SystemScreen == 0) {
        RightClickAction();
        return true;
    }
    return false;
}

void CloseSystemMenu() {
    if (menu.Which == 0 && menu.Picture < 0) return;
    GpuImageRelease(menu.Image);
    CpuImageRelease(menu.Picture);
    menu.Which = 0;
    menu.Pointed = 0;
    ComposeChanged();
}

void QuickSave() {
    if (SaveGame(kQuickSaveSlot)) Ask(kDialogSaved); // a failed save shows no "saved" notice
}

void QuickLoad() {
    LoadGame(kQuickSaveSlot);
}
