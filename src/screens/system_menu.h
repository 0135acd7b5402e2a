// System menu: the two menus the engine draws itself over the game, in the drawn look of
// screens/system.h. A right click in play opens the context menu at the pointer (or does the
// player's RightClickAction setting instead); in full screen, where there is no window menu, the
// top bar opens while the pointer is within the display's top 24 pixels.
//
// | item | context menu | does                         | top bar               | does                   |
// |  1   | 窓消         | hide the message window      | ゲーム終了            | panel: quit            |
// |  2   | スキップ     | skip on/off                  | タイトルヘ / 鑑賞終了 | panel: title / recollection
// | |  3   | オート       | auto mode on/off             | セーブ                | the save screen        |
// |  4   | ログ         | the backlog                  | ロード                | the load screen        |
// |  5   | Ｑセーブ     | quick save, then the notice  | 設定                  | the settings screen    |
// |  6   | Ｑロード     | quick load                   | ウィンドウ            | back to a window       |
//
// The save lock (system variable 0) greys items: lock 1 Ｑセーブ / セーブ; 2 also Ｑロード / ロード;
// 3 also 設定. スキップ is greyed on text not read before unless the skip mode skips it too. The
// second top-bar item reads 鑑賞終了 during a recollection (system variable 1 is 2).
//
// The context menu is 80 × 122 with items 20 pixels high from y 1, at the pointer and kept inside
// the game picture; the top bar is the game width × 24 at the display's top-left corner, items
// 120 pixels wide.
#pragma once

constexpr int kSystemMenuItems = 6;
constexpr int kContextMenuWidth = 80;
constexpr int kContextMenuHeight = 122;
constexpr int kContextMenuItemHeight = 20;
constexpr int kTopBarHeight = 24;
constexpr int kTopBarItemWidth = 120;
constexpr int kTopBarLabelWidth = 90; // labels are cut at this width
constexpr int kTopBarPointedFill = 0xFF3030C0;

// The menus' state. Lifetime: while a menu is open; handles −1 when none.
struct SystemMenuState {
    int Which;                     // 0 none, 1 context menu, 2 top bar
    int Picture, Image;            // the open menu, CPU-side and drawable
    int X, Y;                      // the context menu's top-left, game coordinates
    int Enabled[kSystemMenuItems]; // items 1..6 at [0..5]
    int Pointed;                   // 0 none, 1..6
};
extern SystemMenuState systemMenu;

// Start-up (InitEngine): closed; the drawing and restore hooks and the quick save and load of
// the message window's buttons connected.
void SystemMenuInit();

// A right click (context menu, 1) or the pointer at the top in full screen (top bar, 2): sets the
// items' enabling, draws the menu and opens it; an open menu is replaced.
void OpenSystemMenu(int which);

// Composition, every frame while a menu is open: the context menu at its place in the game
// picture, the top bar at the display's top-left.
void DrawSystemMenu();

// Every mouse move in story, choice and click-map mode while no panel is open: opens the top bar
// in full screen at the top, closes it below; the pointed item.
void SystemMenuPointer();

// Every click in GameMode 1..5 while no panel is open, before anything else: true when the menus
// took it (the context menu takes every click and closes; the top bar a left click on an item; a
// right click in play opens the context menu or does the RightClickAction).
bool SystemMenuClick(int pressed);

// Closes the open menu (none: nothing).
void CloseSystemMenu();

// Ｑセーブ, the quick-save button and the S key: saves to the quick slot, then the notice
// "セーブしました". Ｑロード, its button and the L key: loads the quick slot.
void QuickSave();
void QuickLoad();
