// Input routing: samples the platform's window menu, pointer, buttons, wheel and keyboard once a
// frame and hands each change to the screen that owns input at that moment.
#include <algorithm>

#include "core/gamemain.h"
#include "core/global.h"
#include "graphics/mmx.h"
#include "platform/platform.h"
#include "screens/config.h"
#include "screens/log.h"
#include "screens/save_screen.h"
#include "screens/system_menu.h"
#include "screens/system_panel.h"
#include "screens/title_uniq.h"
#include "screens/view.h"
#include "script/script.h"
#include "sound/sound.h"
#include "text/select.h"
#include "text/text.h"
#include "text/win.h"

InputState input;

const char* const kMenuSave = "\x83\x5a\x81\x5b\x83\x75";                                    // セーブ
const char* const kMenuLoad = "\x83\x8d\x81\x5b\x83\x68";                                    // ロード
const char* const kMenuSettings = "\x90\xdd\x92\xe8";                                        // 設定
const char* const kMenuEndRecollection = "\x89\xf1\x91\x7a\x8f\x49\x97\xb9";                 // 回想終了
const char* const kMenuToTitle = "\x83\x5e\x83\x43\x83\x67\x83\x8b\x82\xd6\x96\xdf\x82\xe9"; // タイトルへ戻る
const char* const kMenuQuit = "\x83\x51\x81\x5b\x83\x80\x8f\x49\x97\xb9";         // ゲーム終了
const char* const kMenuStandardSize = "\x95\x57\x8f\x80\x83\x54\x83\x43\x83\x59"; // 標準サイズ

namespace {

int PlayPhase() {
    return script.SystemVars[kSysStoryState];
}

void Ask(int kind) {
    AskPanel(PanelQuestion(kind), kind);
}

// ---- Window menu ----

struct MenuRow {
    const char* const* item;
    void (*action)();
};

// Tested in this order; the first item chosen since the last frame is handled.
const MenuRow kMenuRows[] = {
    {&kMenuSave, [] { OpenSaveLoad(kSaveLoadModeSave); }},
    {&kMenuLoad, [] { OpenSaveLoad(kSaveLoadModeLoad); }},
    {&kMenuSettings, [] { OpenSettings(); }},
    {&kMenuEndRecollection, [] { Ask(kDialogEndRecollection); }},
    {&kMenuToTitle, [] { Ask(kDialogToTitle); }},
    {&kMenuQuit, [] { Ask(kDialogQuit); }},
};

// ---- Keys ----

enum KeyCondition { kAlways, kInPlay, kNormalPlay, kSkipAllowed };

struct KeyRow {
    int code;
    KeyCondition condition;
    bool (*action)(); // the result when the condition holds
};

bool WheelBy(int delta) {
    input.WheelDelta = delta;
    return WheelTurned();
}

bool SpaceKey() {
    if (global.SystemScreen == 1) return RestoreWindow();
    if (script.SystemVars[kSysWindowShown]) QuickButtonAction(2);
    return true;
}

bool ReadOrSkipAll() {
    return script.SystemVars[kSysLineRead] != 0 || Setting(kSettingSkipMode) == 2;
}

bool Click(int pressed, bool fromKey);

const KeyRow kKeyRows[] = {
    {kKeyEscape, kAlways, [] { return Click(kButtonRight, true), true; }},
    {kKeyBackspace, kInPlay, [] { return QuickButtonAction(3), true; }},
    {kKeyR, kInPlay, [] { return QuickButtonAction(10), true; }},
    {kKeyEnter, kAlways, [] { return Click(kButtonLeft, true), true; }},
    {kKeyControlLeft, kSkipAllowed, [] { return global.SkipHeld = 1, true; }},
    {kKeyControlRight, kSkipAllowed, [] { return global.SkipHeld = 1, true; }},
    {kKeyA, kInPlay, [] { return QuickButtonAction(4), true; }},
    {kKeyS, kNormalPlay, [] { return QuickButtonAction(5), true; }},
    {kKeyL, kAlways, [] { return QuickButtonAction(6), true; }},
    {kKeySpace, kInPlay, SpaceKey},
    {kKeyUp, kInPlay, [] { return WheelBy(2); }},
    {kKeyDown, kInPlay, [] { return WheelBy(-2); }},
};

bool ConditionHolds(KeyCondition c) {
    switch (c) {
    case kInPlay: return PlayPhase() != 0;
    case kNormalPlay: return PlayPhase() == 1;
    case kSkipAllowed: return ReadOrSkipAll();
    default: return true;
    }
}

bool OutsidePicture() {
    return input.MouseX >= global.GameWidth || input.MouseY >= global.GameHeight;
}

// A click or the wheel on a complete page turns it; on a page being revealed it shows the rest.
bool AdvanceText(bool finishTyping) {
    switch (global.ClickWait) {
    case 0:
        if (finishTyping)
            FinishText();
        else if (text.RevealState == 1)
            text.RevealState = 2;
        return true;
    case 1:
        NextPage();
        global.ClickWait = 0;
        return true;
    case 2: global.ClickWait = 0; return true;
    default: return false;
    }
}

void StopVoiceUnlessKept() {
    if (!Setting(kSettingKeepVoiceOnClick)) StopVoice();
}

} // namespace

bool ProcessInput() {
    if (!PlatWindowActive()) return false;
    for (const MenuRow& row : kMenuRows)
        if (PlatMenuItemTaken(*row.item)) {
            row.action();
            return true;
        }
    if (PlatMenuItemTaken(kMenuStandardSize)) {
        PlatMenuItemDelete(kMenuStandardSize);
        global.WindowScale = 1.0;
        input.ScaleMenuShown = 0;
        PlatWindowScaleSet(1.0, -1.0);
    }
    const double scale = PlatWindowScaleGet();
    if (scale != global.WindowScale) {
        if (scale != 1.0 && !input.ScaleMenuShown) {
            PlatMenuAdd("", kMenuStandardSize);
            input.ScaleMenuShown = 1;
        }
        global.WindowScale = scale;
    }

    PlatMousePos(&input.MouseRawX, &input.MouseRawY);
    const int mx = input.MouseRawX - global.ScreenOriginX, my = input.MouseRawY - global.ScreenOriginY;
    if (mx != input.MouseX || my != input.MouseY) {
        input.MouseX = mx;
        input.MouseY = my;
        MouseMoved();
    }

    const int buttons = PlatMouseButtons();
    if (buttons != input.MouseButtons) {
        const int pressed = buttons & ~input.MouseButtons, released = input.MouseButtons & ~buttons;
        input.MouseButtons = buttons;
        if (pressed != 0) {
            const bool taken = ButtonDown(pressed);
            (taken ? input.PressesTaken : input.PressesIgnored)++;
            if (taken) return true;
        }
        if (released != 0 && ButtonUp(released)) return true;
    }

    input.WheelDelta = PlatWheelTake();
    if (input.WheelDelta != 0 && WheelTurned()) return true;

    const uint8_t* before = input.KeyStates[input.KeyStateIndex];
    input.KeyStateIndex ^= 1;
    uint8_t* now = input.KeyStates[input.KeyStateIndex];
    PlatKeyboardState(now);
    // Every change of the frame is handled, even after one has taken the frame: a Control release
    // that stopped at an earlier key press would leave skip on.
    bool consumed = false;
    for (int code = 0; code < 256; code++) {
        if (now[code] == before[code]) continue;
        if (now[code] ? KeyDown(code) : KeyUp(code)) consumed = true;
    }
    return consumed;
}

bool KeyDown(int key) {
    // An open panel owns the keyboard: the name entry every key, the others Enter and Escape as
    // the clicks they stand for; no other key acts under a question.
    if (global.DialogKind == kDialogTextInput) return true;
    if (global.DialogKind != 0 && key != kKeyEnter && key != kKeyEscape) return true;
    for (const KeyRow& row : kKeyRows)
        if (row.code == key) return ConditionHolds(row.condition) && row.action();
    return false;
}

bool KeyUp(int key) {
    if (key != kKeyControlLeft && key != kKeyControlRight) return false;
    global.SkipHeld = 0;
    return true;
}

bool ButtonDown(int pressed) {
    return Click(pressed, false);
}

namespace {

// A press of the left or right button, from the mouse or from Enter / Escape. A key acts wherever
// the pointer is; a mouse click off the game picture (beside it, over the menu bar) is not the
// game's. The middle button has no handler anywhere, so it takes nothing, not even the voice.
bool Click(int pressed, bool fromKey) {
    if (!(pressed & (kButtonLeft | kButtonRight))) return false;
    // An open panel takes every click first, so that no menu opens over a question and a right
    // click closes it at once; the menus come before everything else.
    if (global.DialogKind != 0) {
        PanelClick(pressed);
        return true;
    }
    if (global.GameMode >= 1 && global.GameMode <= 5 && SystemMenuClick(pressed)) return true;
    if (!fromKey && input.MouseY < 0) return false; // over the menu bar
    if (global.EffectBusy == 1) return false;
    if (global.EffectBusy == 2) {
        CancelTransition(); // the click ends the effect and does nothing else
        return true;
    }
    if (global.WaitMs != 0) global.WaitMs = 0;
    StopVoiceUnlessKept();
    const bool left = (pressed & kButtonLeft) != 0; // only the left button presses buttons and choices
    switch (global.SystemScreen) {
    case 0: break;
    case 1: return RestoreWindow();
    case 2: BacklogClick(pressed); return true;
    case 3: PageBackClick(pressed); return true;
    case 4: SettingsClick(pressed); return true;
    case 5: SaveLoadClick(pressed); return true;
    case 6: pressed = TitleScreenClick(pressed); break; // the game's own screen (none here)
    case 7: LeavePanicScreen(); return true;
    default: break;
    }
    switch (global.GameMode) {
    case 1:
        if (!fromKey && OutsidePicture()) return false;
        if (global.SkipHeld) {
            global.SkipHeld = 0;
            win.SkipArmed = 0;
            RefreshQuickButtons();
            return true;
        }
        if (global.AutoMode) {
            global.AutoMode = 0;
            RefreshQuickButtons();
            return true;
        }
        if (left && QuickButtonClick()) return true;
        break;
    case 2:
        if (left && !QuickButtonClick()) PickChoice();
        return true;
    case 3:
        if (left) PickChoice();
        return true;
    case 4: MapClick(pressed); return true;
    case 5: ViewerClick(pressed); return true;
    default: break;
    }
    if (!left) return false;
    return AdvanceText(true);
}

} // namespace

bool ButtonUp([[maybe_unused]] int released) {
    if (global.SystemScreen == 2) return true; // a release on the backlog is taken and does nothing
    if (global.GameMode == 1) QuickButtonRelease();
    return false;
}

void MouseMoved() {
    if (global.DialogKind != 0) return PanelPointer();
    switch (global.SystemScreen) {
    case 2: return BacklogPointer();
    case 4: return SettingsPointer();
    case 5: return SaveLoadPointer();
    default: break;
    }
    switch (global.GameMode) {
    case 1:
        SystemMenuPointer();
        RefreshQuickButtons();
        break;
    case 2:
        SystemMenuPointer();
        RefreshQuickButtons();
        SystemMenuPointer();
        UpdateChoiceHover();
        break;
    case 3:
        SystemMenuPointer();
        UpdateChoiceHover();
        break;
    case 4: MapPointer(); break;
    case 5: ViewerPointer(); break;
    default: break;
    }
}

bool WheelTurned() {
    if (global.DialogKind != 0) return true;
    switch (global.SystemScreen) {
    case 1: return false;
    case 2: BacklogWheel(input.WheelDelta); return true;
    case 3: PageBackWheel(input.WheelDelta); return true;
    case 0: break;
    default: return false; // a system screen without a wheel of its own keeps it from the story
    }
    switch (global.GameMode) {
    case 1:
    case 2:
    case 3:
        if (OutsidePicture()) return false;
        if (input.WheelDelta < 0) {
            StopVoiceUnlessKept();
            AdvanceText(false);
            return true;
        }
        if (text.RevealState != 0) return false;
        OpenPageBack();
        return true;
    default: return false;
    }
}
