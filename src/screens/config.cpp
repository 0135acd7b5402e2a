// Config: the settings screen (SystemScreen 4) over the user settings G55..G99, and the ranges
// every setting is clamped to.
//
// [SECTION] settings and their ranges
// [SECTION] the control table
// [SECTION] pictures (and the drawn fallback)
// [SECTION] open, frame, pointer, click, close
#include "screens/config.h"

#include <algorithm>

#include "core/gamemain.h"
#include "core/global.h"
#include "core/init.h"
#include "graphics/graph.h"
#include "graphics/makescr.h"
#include "graphics/mmx.h"
#include "platform/plat_sjis.h"
#include "platform/platform.h"
#include "resources/file.h"
#include "screens/save.h"
#include "screens/system.h"
#include "screens/system_panel.h"
#include "script/script.h"
#include "sound/sound.h"
#include "text/text.h"
#include "text/win.h"

ConfigState config;

const char* const kVoiceTestClip = "CV_TEST";

namespace {

// ---------------------------------------------------------------------------------------------
// [SECTION] settings and their ranges

// The largest value of every setting (the smallest is 0 for all).
int SettingMax(int index) {
    switch (index) {
    case kSettingDisplayMode: return 2;
    case kSettingSkipMode: return 2;
    case kSettingRightClickAction: return 4;
    case kSettingWindowOpacity:
    case kSettingMessageSpeed: return 255;
    default: break;
    }
    if (index >= kSettingGameOptions && index < kSettingGameOptions + kSettingGameOptionCount) return 3;
    if (index >= kSettingVolumes && index < kSettingVolumes + kSettingVolumeCount) return 255;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] the control table
//
// Each run of rectangles shares a role. A choice sets `setting` (the first of the run's settings,
// one every `per` rectangles) to the rectangle's place in its group; a switch toggles its setting
// and is lit while it equals `lit`; a slider sets its setting from the pointer.

enum ControlRole { kRoleNone, kRoleChoice, kRoleSwitch, kRoleSlider, kRoleButton };
enum ButtonAction { kNoAction, kVoiceTest, kOk, kCancel, kDefaults, kToTitle, kQuit };

struct ControlRun {
    int first, last;
    ControlRole role;
    int setting; // the setting of the run's first rectangle (-1 for buttons)
    int per;     // rectangles per setting (choices: the group size)
    int lit;     // switches: the value at which the switch shows lit
    ButtonAction action;
};

const ControlRun kControlRuns[] = {
    {0, 2, kRoleChoice, kSettingDisplayMode, 3, 0, kNoAction},
    {3, 4, kRoleChoice, kSettingInstantText, 2, 0, kNoAction},
    {5, 6, kRoleChoice, kSettingSimpleTransitions, 2, 0, kNoAction},
    {7, 8, kRoleChoice, kSettingKeepVoiceOnClick, 2, 0, kNoAction},
    {9, 10, kRoleChoice, kSettingSmallImageCache, 2, 0, kNoAction},
    {11, 13, kRoleChoice, kSettingSkipMode, 3, 0, kNoAction},
    {14, 18, kRoleChoice, kSettingRightClickAction, 5, 0, kNoAction},
    {19, 22, kRoleSwitch, kSettingSoundOff, 1, 0, kNoAction}, // lit while the sound is on
    {23, 27, kRoleSlider, kSettingVolumes, 1, 0, kNoAction},
    {28, 28, kRoleButton, -1, 1, 0, kVoiceTest},
    {29, 29, kRoleSlider, kSettingWindowOpacity, 1, 0, kNoAction},
    {30, 30, kRoleNone, -1, 1, 0, kNoAction},
    {31, 31, kRoleSwitch, kSettingSpareToggle, 1, 1, kNoAction},  // lit while set
    {32, 47, kRoleSwitch, kSettingCharVoiceOff, 1, 0, kNoAction}, // lit while that voice is on
    {48, 63, kRoleChoice, kSettingGameOptions, 4, 0, kNoAction},  // option k value v at 48 + 4k + v
    {64, 64, kRoleButton, -1, 1, 0, kOk},
    {65, 65, kRoleButton, -1, 1, 0, kCancel},
    {66, 66, kRoleButton, -1, 1, 0, kDefaults},
    {67, 67, kRoleButton, -1, 1, 0, kToTitle},
    {68, 68, kRoleButton, -1, 1, 0, kQuit},
    {69, 70, kRoleButton, -1, 1, 0, kOk},
    {71, 71, kRoleSlider, kSettingMessageSpeed, 1, 0, kNoAction},
    {72, 72, kRoleSwitch, kSettingVoiceArchive2Off, 1, 0, kNoAction}, // lit while the path is in use
};

struct Control {
    ControlRole role;
    int setting; // -1 none
    int value;   // choices: the value the rectangle stands for; switches: the lit value
    ButtonAction action;
};

Control ControlOf(int index) {
    for (const ControlRun& run : kControlRuns) {
        if (index < run.first || index > run.last) continue;
        const int k = index - run.first;
        if (run.role == kRoleChoice) return {run.role, run.setting + k / run.per, k % run.per, kNoAction};
        if (run.setting < 0) return {run.role, -1, 0, run.action};
        return {run.role, run.setting + k, run.lit, kNoAction};
    }
    return {kRoleNone, -1, 0, kNoAction};
}

bool IsVolume(int setting) {
    return setting >= kSettingVolumes && setting < kSettingVolumes + kSettingVolumeCount;
}

bool Inside(const ConfigRect& r, int x, int y) {
    return r.InUse && x >= r.x1 && x < r.x2 && y >= r.y1 && y < r.y2;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] pictures (and the drawn fallback)

constexpr int kDrawnButtonWidth = 120, kDrawnButtonHeight = 32, kDrawnMargin = 16;
constexpr int kDrawnKnobWidth = 12;

// The drawn fallback's label of each control (UTF-8 here, converted when drawn).
const char* const kDrawnLabels[kSettingsControlCount] = {
    "ウィンドウ", "全画面",     "1280x1024", "通常",     "瞬間表示", "効果あり", "簡易効果", "声を止める",
    "声を続ける", "通常",       "節約",      "既読のみ", "すべて",   "しない",   "メニュー", "窓消し",
    "スキップ",   "オート",     "パニック",  "音楽",     "音声",     "効果音",   "環境音",   "全体音量",
    "音楽",       "音声",       "効果音",    "環境音",   "声テスト", "窓の濃さ", "",         "予備",
    "声1",        "声2",        "声3",       "声4",      "声5",      "声6",      "声7",      "声8",
    "声9",        "声10",       "声11",      "声12",     "声13",     "声14",     "声15",     "声16",
    "A0",         "A1",         "A2",        "A3",       "B0",       "B1",       "B2",       "B3",
    "C0",         "C1",         "C2",        "C3",       "D0",       "D1",       "D2",       "D3",
    "OK",         "キャンセル", "初期値",    "タイトル", "終了",     "OK",       "OK",       "文字速度",
    "追加音声"};

std::string DrawnControlLabel(int index) {
    std::string label;
    if (!Utf8ToSjis(kDrawnLabels[index], label)) label.clear();
    return label;
}

// One drawn sheet: every control in use as a drawn button, pointed-looking on the lit sheet. A
// slider's track looks the same on both (the knob shows its value).
int DrawnControls(bool lit) {
    const int image = DrawnSheet(global.GameWidth, global.GameHeight);
    for (int i = 0; i < kSettingsControlCount; i++) {
        const ConfigRect& r = config.Rects[i];
        if (!r.InUse) continue;
        const bool slider = ControlOf(i).role == kRoleSlider;
        DrawnButton(image, r.x1, r.y1, r.x2, r.y2, DrawnControlLabel(i),
                    lit && !slider ? kDrawnPointed : kDrawnNormal);
    }
    return image;
}

// Without "sys_cfg1" the screen is drawn from its rectangles. A table without an OK or without a
// cancel rectangle gets one at the bottom right, so the player can always leave it.
void BuildDrawnSheets() {
    auto hasButton = [](ButtonAction a) {
        for (int i = 0; i < kSettingsControlCount; i++)
            if (config.Rects[i].InUse && ControlOf(i).action == a) return true;
        return false;
    };
    const int y2 = global.GameHeight - kDrawnMargin, y1 = y2 - kDrawnButtonHeight;
    int x2 = global.GameWidth - kDrawnMargin;
    if (!hasButton(kCancel)) {
        config.Rects[65] = {x2 - kDrawnButtonWidth, y1, x2, y2, 1};
        x2 -= kDrawnButtonWidth + kDrawnMargin;
    }
    if (!hasButton(kOk)) config.Rects[64] = {x2 - kDrawnButtonWidth, y1, x2, y2, 1};
    config.Sheet = DrawnControls(false);
    config.LitSheet = DrawnControls(true);
    config.Drawn = 1;
}

void BuildDrawnKnob() {
    int h = kDrawnLabelHeight;
    for (int i : {23, 24, 25, 26, 27, 29, 71})
        if (config.Rects[i].InUse) h = std::max(h, config.Rects[i].y2 - config.Rects[i].y1);
    config.Knob = DrawnSheet(kDrawnKnobWidth, h);
}

void UploadSheets() {
    GpuImageReplace(config.SheetImage, config.Sheet);
    GpuImageReplace(config.LitSheetImage, config.LitSheet);
    GpuImageReplace(config.KnobImage, config.Knob);
}

void ForgetHandles() {
    config.Sheet = config.LitSheet = config.Knob = -1;
    config.SheetImage = config.LitSheetImage = config.KnobImage = -1;
}

void ReleaseSheets() {
    CpuImageRelease(config.Sheet);
    CpuImageRelease(config.LitSheet);
    CpuImageRelease(config.Knob);
    GpuImageRelease(config.SheetImage);
    GpuImageRelease(config.LitSheetImage);
    GpuImageRelease(config.KnobImage);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] open, frame, pointer, click, close

// Lights rectangle r: its area of the lit sheet drawn over the plain one.
void Light(const ConfigRect& r) {
    GpuImageDrawPart(global.ScreenOriginX + r.x1, global.ScreenOriginY + r.y1, r.x1, r.y1, r.x2 - r.x1,
                     r.y2 - r.y1, config.LitSheetImage, 0);
}

// A game option is on the screen when one of its four rectangles is in use. Only those are copied
// from and to their script variables: a game without options would otherwise have the variable
// number 0 of its unset groups (V0) overwritten with 0 at every close.
bool OptionShown(int k) {
    for (int v = 0; v < 4; v++)
        if (config.Rects[48 + 4 * k + v].InUse) return true;
    return false;
}
void ReadGameOptions() {
    for (int k = 0; k < kSettingGameOptionCount; k++)
        if (OptionShown(k))
            Setting(kSettingGameOptions + k) = std::clamp(ReadVariable(settings.OptionVariables[k]), 0, 3);
}
void WriteGameOptions() {
    for (int k = 0; k < kSettingGameOptionCount; k++)
        if (OptionShown(k)) WriteVariable(settings.OptionVariables[k], Setting(kSettingGameOptions + k));
}

// The music switch: the same track starts again (or stops) under the new setting.
void RestartMusic() {
    const int track = MusicTrackGet();
    PlayMusic(0);
    PlayMusic(track);
}

void SetSlider(int setting, int value) {
    if (Setting(setting) == value) return;
    Setting(setting) = value;
    if (IsVolume(setting)) ApplyVolumes();
    ComposeChanged();
}

void RunButton(ButtonAction action) {
    switch (action) {
    case kVoiceTest: PlayVoice(kVoiceTestClip); break;
    case kOk: CloseSettings(false); break;
    case kCancel: CloseSettings(true); break;
    case kDefaults: SettingsDefaults(); break;
    case kToTitle:
        CloseSettings(false);
        AskPanel(PanelQuestion(kDialogToTitle), kDialogToTitle);
        break;
    case kQuit:
        CloseSettings(false);
        AskPanel(PanelQuestion(kDialogQuit), kDialogQuit);
        break;
    default: break;
    }
}

} // namespace

void ClampSettings() {
    for (int i = kSettingVoiceArchive2Off; i < kSettingUnused44; i++) {
        const int max = SettingMax(i);
        if (Setting(i) >= 0 && Setting(i) <= max) continue;
        // A level (0..255) is clamped; a choice or switch outside its values takes the fresh
        // installation's 0, so that a stray value never picks a display mode or an action.
        Setting(i) = max == 255 ? std::clamp<int32_t>(Setting(i), 0, 255) : 0;
    }
}

int SliderValue(const ConfigRect& r, int knobWidth, int x) {
    const int w = knobWidth;
    if (x < r.x1 + w / 2) return 0;
    if (x >= r.x2 - w / 2) return 255;
    const int span = r.x2 - r.x1 - w;
    if (span <= 0) return 255;
    return std::clamp((x - r.x1 - w / 2) * 255 / span, 0, 255);
}

void ConfigInit() {
    config = ConfigState{};
    ForgetHandles();
    composeHooks.Screen[kSettingsScreen] = SettingsFrame;
    restoreHooks.Screen[kSettingsScreen] = UploadSheets;
    win.Actions.OpenSettings = OpenSettings;
}

void OpenSettings() {
    if (global.SystemScreen != 0) return;
    EnableSystemItems(3);
    FinishText();
    StartTransition(1);
    ClampSettings();
    for (int i = 0; i < kSettingsControlCount; i++) {
        const SettingsRect& s = settings.SettingsRects[i];
        const bool always = i == 71 || i == 72;
        config.Rects[i] = {s.Left, s.Top, s.Right, s.Bottom,
                           always || (s.Left > 0 && s.Top > 0 && s.Right > 0 && s.Bottom > 0) ? 1 : 0};
    }
    ReleaseSheets();
    config.Drawn = 0;
    config.Sheet = LoadImage("sys_cfg1");
    if (config.Sheet >= 0) {
        config.LitSheet = LoadImage("sys_cfg2");
        if (config.LitSheet < 0) { // nothing to light from: lighting shows the plain sheet
            config.LitSheet = LoadImage("sys_cfg1");
            std::fprintf(stderr, "akari: settings screen: picture sys_cfg2 is missing\n");
        }
    } else {
        std::fprintf(stderr, "akari: settings screen: picture sys_cfg1 is missing; drawing the screen\n");
        BuildDrawnSheets();
    }
    config.Knob = LoadImage("sys_cfg3");
    if (config.Knob < 0) BuildDrawnKnob();
    int kh = 0;
    config.KnobWidth = 0;
    CpuImageSize(config.Knob, &config.KnobWidth, &kh);
    UploadSheets();
    ReadGameOptions();
    for (int i = 0; i < kSettingsCount; i++)
        config.Opened[i] = Setting(i);
    config.Pointed = 0;
    global.SystemScreen = kSettingsScreen;
    SettingsPointer();
    ComposeChanged();
}

void SettingsFrame() {
    GpuImageDraw(global.ScreenOriginX, global.ScreenOriginY, config.SheetImage, 0);
    for (int i = 0; i < kSettingsControlCount; i++) {
        const ConfigRect& r = config.Rects[i];
        if (!r.InUse) continue;
        const Control c = ControlOf(i);
        if (c.setting < 0) continue;
        switch (c.role) {
        case kRoleChoice:
        case kRoleSwitch:
            if (Setting(c.setting) == c.value) Light(r);
            break;
        case kRoleSlider: {
            const int x = r.x1 + Setting(c.setting) * (r.x2 - r.x1 - config.KnobWidth) / 256;
            GpuImageDraw(global.ScreenOriginX + x, global.ScreenOriginY + r.y1, config.KnobImage, 1);
            break;
        }
        default: break;
        }
    }
    if (config.Pointed > 0) {
        PlatBlendSet(kPlatBlendAlpha, kSettingsHoverOpacity);
        Light(config.Rects[config.Pointed - 1]);
        PlatBlendSet(kPlatBlendAlpha, 255);
    }
}

void SettingsPointer() {
    int pointed = 0;
    for (int i = 0; i < kSettingsControlCount && !pointed; i++)
        if (Inside(config.Rects[i], input.MouseX, input.MouseY)) pointed = i + 1;
    if (pointed != config.Pointed) {
        config.Pointed = pointed;
        ComposeChanged();
    }
    if (!pointed || !(input.MouseButtons & kButtonLeft)) return;
    const Control c = ControlOf(pointed - 1);
    if (c.role == kRoleSlider)
        SetSlider(c.setting, SliderValue(config.Rects[pointed - 1], config.KnobWidth, input.MouseX));
}

void SettingsClick(int pressed) {
    if (pressed & kButtonRight) return CloseSettings(true);
    if (!(pressed & kButtonLeft) || config.Pointed <= 0) return;
    const int index = config.Pointed - 1;
    const Control c = ControlOf(index);
    switch (c.role) {
    case kRoleChoice:
        if (c.setting == kSettingDisplayMode)
            SetDisplayMode(c.value); // stores the mode itself when the switch succeeds
        else
            Setting(c.setting) = c.value;
        break;
    case kRoleSwitch:
        Setting(c.setting) = Setting(c.setting) ? 0 : 1;
        if (c.setting == kSettingSoundOff) RestartMusic();
        break;
    case kRoleSlider:
        SetSlider(c.setting, SliderValue(config.Rects[index], config.KnobWidth, input.MouseX));
        break;
    case kRoleButton: RunButton(c.action); break;
    default: break;
    }
    ComposeChanged();
}

void CloseSettings(bool restore) {
    if (global.SystemScreen != kSettingsScreen) return;
    ReleaseSheets();
    global.SystemScreen = 0;
    EnableSystemItems(0);
    if (restore) {
        if (Setting(kSettingDisplayMode) != config.Opened[kSettingDisplayMode])
            SetDisplayMode(config.Opened[kSettingDisplayMode]);
        const bool musicWasOff = Setting(kSettingSoundOff) != 0;
        // The display mode stays what the switch back gave: a refused mode ends in a window.
        for (int i = 1; i < kSettingsCount; i++)
            if (i != kSettingDisplayMode) Setting(i) = config.Opened[i];
        if (musicWasOff != (Setting(kSettingSoundOff) != 0)) RestartMusic();
        ApplyVolumes();
    }
    WriteGameOptions();
    SaveGame(0);
    config.Pointed = 0;
    ComposeChanged();
}

void SettingsDefaults() {
    for (int s : {kSettingInstantText, kSettingSimpleTransitions, kSettingKeepVoiceOnClick,
                  kSettingSmallImageCache, kSettingSkipMode, kSettingRightClickAction, kSettingSpareToggle})
        Setting(s) = 0;
    Setting(kSettingMessageSpeed) = kDefaultMessageSpeed;
    const bool musicWasOff = Setting(kSettingSoundOff) != 0;
    for (int k = 0; k < kSettingSoundOffCount; k++)
        Setting(kSettingSoundOff + k) = 0;
    for (int k = 0; k < kSettingVolumeCount; k++)
        Setting(kSettingVolumes + k) = std::clamp(settings.DefaultVolumes[k], 0, 255);
    Setting(kSettingWindowOpacity) = std::clamp(settings.WindowOpacityDefault, 0, 255);
    for (int k = 0; k < kSettingCharVoiceCount; k++)
        Setting(kSettingCharVoiceOff + k) = 0;
    for (int k = 0; k < kSettingGameOptionCount; k++)
        Setting(kSettingGameOptions + k) = 0;
    if (musicWasOff) RestartMusic();
    ApplyVolumes();
    ComposeChanged();
}

CommandResult CmdConfig(CommandRecord&) {
    OpenSettings();
    return kCmdYield;
}
