// Config: the user settings. The 45 `Settings` are the global script integers G55..G99, kept in
// the system data ("save00.sav") with the rest of GlobalInts, so they persist with the
// installation and scripts read them as G55..G99. Every unit reads and writes them through
// Setting (index) with the names below; the settings screen (SystemScreen 4) joins this unit.
#pragma once
#include "script/script.h"

constexpr int kSettingsBase = 55;  // Setting (i) is GlobalInts[kSettingsBase + i], G(55 + i)
constexpr int kSettingsCount = 45; // indexes 0..44

// Indexes of the Settings record (values; who reads them).
constexpr int kSettingReserved0 = 0;         // 0..3 no use
constexpr int kSettingReserved1 = 1;         //
constexpr int kSettingReserved2 = 2;         //
constexpr int kSettingReserved3 = 3;         //
constexpr int kSettingVoiceArchive2Off = 4;  // 0/1: voice lookups leave out the second voice path
constexpr int kSettingDisplayMode = 5;       // 0 window, 1 full screen at game size, 2 at 1280 x 1024
constexpr int kSettingInstantText = 6;       // 0/1: text lines appear at once
constexpr int kSettingSimpleTransitions = 7; // 0/1: script transitions use the simple kind
constexpr int kSettingKeepVoiceOnClick = 8;  // 0/1: 0 = a click that advances the text stops the voice
constexpr int kSettingSmallImageCache = 9;   // 0/1: the smaller image cache budget
constexpr int kSettingSkipMode = 10;         // 0..2: skip behaviour
constexpr int kSettingRightClickAction = 11; // 0..4: menu, hide window, skip, auto, panic screen
constexpr int kSettingWindowOpacity = 12;    // 0..255: message window opacity
constexpr int kSettingSpareToggle = 13;      // 0/1: shown and switched, no other use
constexpr int kSettingMessageSpeed = 14;     // 0..255: message speed and auto speed
constexpr int kSettingCharVoiceOff = 15;     // 15..30: 0/1 voice of character 0..15 off
constexpr int kSettingCharVoiceCount = 16;
constexpr int kSettingGameOptions = 31; // 31..34: 0..3 each, copied to and from script variables
constexpr int kSettingGameOptionCount = 4;
constexpr int kSettingVolumes = 35; // 35..39: 0..255 master, music, voice, effect, loop effect
constexpr int kSettingVolumeCount = 5;
constexpr int kSettingSoundOff = 40; // 40..43: 0/1 music, voice, effect, loop effect off
constexpr int kSettingSoundOffCount = 4;
constexpr int kSettingUnused44 = 44; // no use

constexpr int kDefaultMessageSpeed = 127; // MessageSpeed at start-up, new games and the defaults

// The user setting i (0..44), readable and writable.
inline int32_t& Setting(int index) {
    return script.GlobalInts[kSettingsBase + index];
}

// ---- The settings screen (SystemScreen 4) ----
//
// The whole screen is three pictures and the settings file's table of control rectangles
// (settings.SettingsRects, game coordinates, x2/y2 excluded), so each game lays it out freely:
// "sys_cfg1" the screen with every control unselected, "sys_cfg2" the same layout with every
// control selected (a control is lit by copying its rectangle from it), "sys_cfg3" the slider
// knob (its width is the knob width). A rectangle is in use only when all four values are above
// 0; 71 (message speed) and 72 (second voice path) always are. Roles by rectangle: 0..2 display
// mode, 3..18 the two-way options, skip mode and right-click action (choices), 19..22 the sound
// switches, 23..27 the five volume sliders, 28 the voice test "CV_TEST", 29 the window-opacity
// slider, 31 the spare switch, 32..47 the character voices, 48..63 the game options (48 + 4k + v),
// 64/69/70 OK, 65 cancel, 66 defaults, 67 back to title, 68 quit, 71 the message-speed slider.
// Without "sys_cfg1" the screen draws both sheets itself from the rectangles (labelled boxes),
// with an OK and a cancel button of its own when the game's table has none.
#include <string>

#include "script/script_cmd.h"

constexpr int kSettingsScreen = 4;         // SystemScreen while the screen is open
constexpr int kSettingsControlCount = 73;  // rectangles 0..72 have a role
constexpr int kSettingsHoverOpacity = 128; // the pointed control is lit at this opacity
extern const char* const kVoiceTestClip;   // "CV_TEST"

// One control as the screen uses it (a copy of the settings file's, plus the drawn fallback's
// own OK and cancel buttons).
struct ConfigRect {
    int x1, y1, x2, y2; // game coordinates; x2, y2 excluded
    int InUse;
};

// The screen's state. Lifetime: from OpenSettings to CloseSettings; handles -1 when none.
struct ConfigState {
    int Pointed;                    // 0 none, else the rectangle index + 1
    int32_t Opened[kSettingsCount]; // every setting as it was when the screen opened
    ConfigRect Rects[kSettingsControlCount];
    int Sheet, LitSheet, Knob; // CPU images: "sys_cfg1", "sys_cfg2", "sys_cfg3" (or drawn)
    int SheetImage, LitSheetImage, KnobImage;
    int KnobWidth; // pixels; 0 without a knob
    int Drawn;     // 1 when the sheets are the drawn fallback
};
extern ConfigState config;

// Start-up (InitEngine): handles to none; connects the message window's settings button and the
// composition and restore hooks.
void ConfigInit();
// Clamps every setting to its range (a damaged or foreign system data file, a script writing
// G55..G99): start-up after reading the system data, and every open of the screen.
void ClampSettings();
// The window menu's and the top bar's "設定", the settings button, the CONFIG command: opens the
// screen (SystemScreen 4). Nothing happens while another system screen is open.
void OpenSettings();
// Composition, SystemScreen 4: the sheet, the lit controls, the sliders, the pointed control.
void SettingsFrame();
// Every mouse move in SystemScreen 4: the pointed control; with the left button held a pointed
// slider follows the pointer (volumes are heard at once).
void SettingsPointer();
// A click in SystemScreen 4: the right button cancels; the left acts on the pointed control.
void SettingsClick(int pressed);
// OK and cancel (restore), back to the story: closes the screen, writes the game options to their
// script variables and the system data. With restore every setting goes back to its opening value
// (the display mode first).
void CloseSettings(bool restore);
// The defaults button: resets the text, skip, sound and option settings (not the display mode
// or the second voice path); the screen stays open.
void SettingsDefaults();
// The slider value 0..255 for pointer x over rectangle r with a knob of the given width.
int SliderValue(const ConfigRect& r, int knobWidth, int x);
// The CONFIG command: opens the screen; the script goes on after it closes.
CommandResult CmdConfig(CommandRecord& r);
