// Message window: pictures, layout, nine-slice boxes, fades, hiding, the name plate, the quick
// buttons and their actions, and the window layer of the frame.
//
// [SECTION] pictures and layout
// [SECTION] fades, hiding, name plate
// [SECTION] quick buttons
// [SECTION] drawing
#include "text/win.h"

#include <algorithm>
#include <cstdio>

#include "core/global.h"
#include "core/gamemain.h"
#include "graphics/graph.h"
#include "graphics/makescr.h"
#include "graphics/mmx.h"
#include "platform/platform.h"
#include "resources/file.h"
#include "script/script.h"
#include "script/script_step.h"
#include "sound/sound.h"
#include "text/select.h"
#include "text/text.h"

// Pictures are mostly held in pairs: a CPU-side image that can be composed or drawn into, and a
// drawable uploaded from it for the frame. Changing the first shows nothing until GpuImageReplace
// refreshes the second. Whether the window is up is not kept here but in the script's system
// variable kSysWindowShown.
WinState win;

// The position of a name is also the index of its picture in BacklogParts and BacklogPartImages,
// so the order here is part of the data layout.
const char* const kBacklogPartNames[kBacklogPartCount] = {
    "sys_bl_bar",   "sys_bl_cur",   "sys_bl_up1", "sys_bl_up2",
    "sys_bl_down1", "sys_bl_down2", "sys_bl_vr1", "sys_bl_vr2",
};

namespace {

// User settings (G55 + index).
constexpr int kSettingsBase = 55;
constexpr int kSettingSkipMode = 10;
constexpr int kSettingWindowOpacity = 12;
constexpr int kSettingMessageSpeed = 14;

constexpr int kSysPlayPhase = kSysStoryState; // 0 outside play, 1 normal play, 2 recollection

int Setting(int index) {
    return script.GlobalInts[kSettingsBase + index];
}
// Returned by reference because LineBegins and WindowFadeFrame write the shown flag through it.
int& Sys(int n) {
    return script.SystemVars[n];
}

// False for a missing image as well as for a wrong size, so ApplyWindowLayout replaces both cases
// with a nine-slice box.
bool SizeIs(int image, int w, int h) {
    int iw = 0, ih = 0;
    return image >= 0 && CpuImageSize(image, &iw, &ih) && iw == w && ih == h;
}

// Every CPU-side handle of the unit, for release and for forgetting after a full image reset.
template <typename F> void ForEachPicture(F f) {
    f(win.WindowParts);
    f(win.WindowFrame);
    f(win.NamePlate);
    f(win.NameText);
    f(win.ClickMark);
    f(win.ChoiceBack);
    f(win.ChoiceBackHover);
    // The handle is stored in the text unit's state, but ApplyWindowLayout creates and releases
    // the image, so it is reset here with the window's own pictures.
    f(text.TextLayerHandle);
    for (int& p : win.BacklogParts)
        f(p);
    for (QuickButton& b : win.QuickButtons)
        for (int& p : b.Picture)
            f(p);
}
template <typename F> void ForEachImage(F f) {
    f(win.WindowFrameImage);
    f(win.NamePlateImage);
    f(win.NameTextImage);
    f(win.ClickMarkImage);
    f(win.TextLayerImage);
    for (int& p : win.BacklogPartImages)
        f(p);
    for (QuickButton& b : win.QuickButtons)
        for (int& p : b.Image)
            f(p);
}

// Device restore: every drawable handle is dead; upload each picture again.
void ReuploadWindow() {
    // Dropped first, so that no handle from before the restore reaches GpuImageReplace.
    ForEachImage([](int& i) { i = -1; });
    GpuImageReplace(win.WindowFrameImage, win.WindowFrame);
    GpuImageReplace(win.NamePlateImage, win.NamePlate);
    GpuImageReplace(win.NameTextImage, win.NameText);
    GpuImageReplace(win.ClickMarkImage, win.ClickMark);
    GpuImageReplace(win.TextLayerImage, text.TextLayerHandle);
    // The upload above already carries the current pixels, so PrepareFrame need not repeat it.
    text.TextLayerDirty = 0;
    for (int i = 0; i < kBacklogPartCount; i++)
        GpuImageReplace(win.BacklogPartImages[i], win.BacklogParts[i]);
    for (QuickButton& b : win.QuickButtons)
        for (int s = 0; s < 3; s++)
            GpuImageReplace(b.Image[s], b.Picture[s]);
    // The panic screen's picture went with the other drawables; it is read from its file again.
    makescr.PanicImage = global.SystemScreen == 7 ? GpuImageLoad(kPanicFile) : -1;
}

// Composition's first step: a changed text layer is uploaded again.
void PrepareFrame() {
    // However many glyphs were drawn since the last frame, the layer is uploaded once.
    if (!text.TextLayerDirty) return;
    GpuImageReplace(win.TextLayerImage, text.TextLayerHandle);
    text.TextLayerDirty = 0;
}

// The text unit's window calls.
void LineBegins(bool instant) {
    // Only a plate left over from the previous page (state 2) goes; one already shown for the new
    // page is in state 1 and stays.
    if (win.NamePlateState == 2) HideNamePlate();
    // Set before the test below, so instant text makes the window appear without a fade. The test
    // on WindowFadeIn keeps a fade that is already running from starting over.
    if (instant) Sys(kSysWindowShown) = 1;
    if (Sys(kSysWindowShown) == 0 && win.WindowFadeIn == 0) {
        win.WindowFadeIn = 1;
        win.WindowFadeStep = kFadeStepNormal;
    }
}
void PageEnds() {
    // A plate in state 2 stays as it is, so several page ends without a new line between them
    // change nothing more.
    if (win.NamePlateState != 1) return;
    if (settings.NameOnlyMode)
        HideNamePlate();
    else
        win.NamePlateState = 2;
}

// Plain assignments, so running it again at a later start does no harm. It has to come before the
// NextPage that closes InitMessageWindow, which already calls PageEnds through this table.
void ConnectHooks() {
    composeHooks.PrepareFrame = PrepareFrame;
    composeHooks.MessageWindow = DrawMessageWindow;
    composeHooks.SnapshotWindow = SnapshotMessageWindow;
    restoreHooks.MessageWindow = ReuploadWindow;
    text.Window.LineBegins = LineBegins;
    text.Window.PageEnds = PageEnds;
    ScriptCalls& calls = interp.Calls;
    calls.ShowNamePlate = ShowNamePlate;
    calls.HideNamePlate = HideNamePlate;
    calls.RefreshQuickButtons = RefreshQuickButtons;
    calls.WindowFading = WindowFading;
    calls.SkipArmed = [] { return win.SkipArmed; };
}

} // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] pictures and layout

int NineSlice(int w, int h) {
    // Cuts the parts picture into 3 × 3 equal tiles and repeats the middle ones to fill the box.
    // Tiles may overrun, so the order matters: centre, then edges, then corners. With 32-pixel
    // tiles and a box 100 wide, middle tiles start at 32 and 64; the second reaches 96 and is
    // covered from 68 on by the right column.
    int image = CpuImageCreate(w, h);
    if (image < 0) return -1;
    int pw = 0, ph = 0;
    // Without a parts picture the caller still gets an image of the requested size, only with no
    // box drawn into it.
    if (!CpuImageSize(win.WindowParts, &pw, &ph)) return image;
    const int tw = pw / 3, th = ph / 3;
    // A picture under three pixels in either direction gives a tile size of 0, and the loops below
    // would then never advance.
    if (tw <= 0 || th <= 0) return image;
    auto tile = [&](int i, int j, int x, int y) {
        CopyRect(image, x, y, win.WindowParts, i * tw, j * th, (i + 1) * tw, (j + 1) * th);
    };
    for (int y = th; y < h - th; y += th)
        for (int x = tw; x < w - tw; x += tw)
            tile(1, 1, x, y);
    for (int x = tw; x < w - tw; x += tw) {
        tile(1, 0, x, 0);
        tile(1, 2, x, h - th);
    }
    for (int y = th; y < h - th; y += th) {
        tile(0, 1, 0, y);
        tile(2, 1, w - tw, y);
    }
    tile(0, 0, 0, 0);
    tile(2, 0, w - tw, 0);
    tile(0, 2, 0, h - th);
    tile(2, 2, w - tw, h - th);
    return image;
}

void InitMessageWindow() {
    // A second start (the full graphics reset) first releases the previous pictures. The caller
    // of a full reset has already freed every CPU-side image, so those handles are only
    // forgotten: deleting them could hit images made since under the same numbers.
    ForEachPicture([](int& p) { p = -1; });
    // At the first start the drawable fields hold no handles yet, so they are only set to none;
    // later starts own real drawables and release them.
    if (win.Started)
        ForEachImage(GpuImageRelease);
    else
        ForEachImage([](int& p) { p = -1; });
    win.Started = 1;
    SelectInit(); // choice and map pictures as none
    ConnectHooks();
    // The old pixel pointer belongs to an image that is gone. With null pixels DrawGlyph and
    // ClearLayer write nothing until ApplyWindowLayout supplies the new layer.
    text.TextLayer = TextSurface{nullptr, 0, 0, 0};

    for (int k = 1; k <= kQuickButtonCount; k++) {
        QuickButton& b = win.QuickButtons[k];
        b.State = kButtonMissing;
        b.Width = b.Height = 0;
        char base[16];
        std::snprintf(base, sizeof base, "SYS_QB%02d", k);
        // The "A" picture alone decides whether the button exists; "B" and "C" are optional, and
        // drawing falls back to "A".
        if (!ImageExists(std::string(base) + "A")) continue;
        b.State = kButtonNormal;
        static const char* const kSuffix[3] = {"A", "B", "C"};
        for (int s = 0; s < 3; s++) {
            b.Picture[s] = LoadImage(std::string(base) + kSuffix[s]);
            GpuImageReplace(b.Image[s], b.Picture[s]);
        }
        // The "A" picture's size is the hit area in every state.
        CpuImageSize(b.Picture[0], &b.Width, &b.Height);
    }
    win.HoveredQuickButton = 0;
    win.WindowParts = LoadImage("win_parts");
    win.WindowFrame = LoadImage("sys_tw");
    win.ClickMarkCellWidth = win.ClickMarkCellHeight = 0;
    // Zero frames means no click mark, and the test also protects the division below.
    if (settings.ClickMarkFrames != 0) {
        win.ClickMark = LoadImage("sys_clickw");
        int w = 0, h = 0;
        if (CpuImageSize(win.ClickMark, &w, &h)) {
            // The frames lie side by side in one strip: 320 pixels with 8 frames gives cells of
            // 40, and frame 3 is then drawn from x = 120.
            win.ClickMarkCellWidth = w / settings.ClickMarkFrames;
            win.ClickMarkCellHeight = h;
        }
        GpuImageReplace(win.ClickMarkImage, win.ClickMark);
    }
    // Not uploaded here, like the window frame: ApplyWindowLayout may still replace either one
    // when its size does not fit the layout.
    win.NamePlate = LoadImage("sys_np");
    for (int i = 0; i < kBacklogPartCount; i++) {
        win.BacklogParts[i] = LoadImage(kBacklogPartNames[i]);
        GpuImageReplace(win.BacklogPartImages[i], win.BacklogParts[i]);
    }
    win.ChoiceBack = LoadImage("sys_sel");
    // Needs WindowParts, so it must stay below that load.
    if (win.ChoiceBack < 0) win.ChoiceBack = NineSlice(kChoiceBoxWidth, kChoiceBoxHeight);
    win.ChoiceBackHover = LoadImage("sys_sel2");
    makescr.ClickMarkFrame = makescr.ClickMarkTick = 0;
    // Relies on the parts, frame and plate pictures loaded above, and creates the text layer that
    // NextPage then clears.
    ApplyWindowLayout();
    NextPage();
}

void SelectWindowLayout() {
    if (settings.AutoMetrics) {
        for (LayoutSet& s : settings.LayoutSets) {
            // One column less than fits, which leaves room for a closing mark that LayOutChar lets
            // hang past the row end. Width 700 at pitch 28 gives 25 − 1 = 24 columns; the hanging
            // mark starts at x = 672 and ends at 700. The results overwrite the settings' own
            // Columns and Rows.
            if (s.PitchX > 0) s.Columns = s.TextWidth / s.PitchX - 1;
            if (s.PitchY > 0) s.Rows = (s.TextHeight - 10) / s.PitchY;
        }
    }
    // Any style other than 1 selects set 0.
    const LayoutSet& L = settings.LayoutSets[settings.WindowStyle == 1 ? 1 : 0];
    win.WindowLayout = L;
    text.TextPitchX = L.PitchX;
    text.TextPitchY = L.PitchY;
    text.TextColumns = L.Columns;
    text.TextRows = L.Rows;
}

void ApplyWindowLayout() {
    SelectWindowLayout();
    const LayoutSet& L = win.WindowLayout;

    // Text already drawn goes with the old layer and is not copied over. InitMessageWindow follows
    // up with NextPage, which also resets the layout position.
    CpuImageRelease(text.TextLayerHandle);
    text.TextLayerHandle = CpuImageCreate(L.TextWidth, L.TextHeight);
    text.TextLayer = TextSurfaceOf(text.TextLayerHandle);
    // The layer is the one picture not uploaded below; the flag leaves that to PrepareFrame.
    text.TextLayerDirty = 1;

    // A loaded picture is used only when it matches the layout exactly; it is never scaled.
    if (!SizeIs(win.WindowFrame, L.FrameWidth, L.FrameHeight)) {
        CpuImageRelease(win.WindowFrame);
        win.WindowFrame = NineSlice(L.FrameWidth, L.FrameHeight);
    }
    const NamePlateLayoutSet& P = settings.NamePlateLayout;
    if (!SizeIs(win.NamePlate, P.FrameWidth, P.FrameHeight)) {
        CpuImageRelease(win.NamePlate);
        win.NamePlate = NineSlice(P.FrameWidth, P.FrameHeight);
    }
    CpuImageRelease(win.NameText);
    win.NameText = CpuImageCreate(P.TextWidth, P.TextHeight);
    GpuImageReplace(win.WindowFrameImage, win.WindowFrame);
    GpuImageReplace(win.NamePlateImage, win.NamePlate);
    GpuImageReplace(win.NameTextImage, win.NameText);
    // The plate's name was drawn for the old name-text image; draw it again into the new one.
    if (win.NamePlateState != 0 && !win.NamePlateText.empty()) {
        // ShowNamePlate sets the state to 1. Putting the old value back keeps a plate that was
        // waiting for the next line (2) from counting as new.
        int state = win.NamePlateState;
        ShowNamePlate(win.NamePlateText, -1);
        win.NamePlateState = state;
    }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] fades, hiding, name plate

bool WindowFading() {
    return win.WindowFadeIn != 0 || win.WindowFadeOut != 0;
}

void HideWindow() {
    if (Sys(kSysWindowShown)) win.WindowFadeOut = 1;
    // Must run before SystemScreen is set: TextStep returns at once while a system screen is up,
    // and the rest of the line would stay undrawn.
    FinishText();
    win.WindowFadeStep = kFadeStepSlow;
    global.SystemScreen = 1;
}

bool RestoreWindow() {
    // Refused while the window is still fading out, so the two fades do not overlap; the caller
    // has to ask again. The fade in runs at the slow step HideWindow left behind.
    if (win.WindowFadeOut != 0) return false;
    win.WindowFadeIn = 1;
    global.SystemScreen = 0;
    return true;
}

void ShowNamePlate(const std::string& name, int colour) {
    // An empty name takes the plate off without touching the image or the stored name.
    if (name.empty()) {
        win.NamePlateState = 0;
        return;
    }
    // DrawGlyph writes only the cells it covers, so the end of a longer earlier name would remain
    // without this.
    CpuImageFill(win.NameText, 0, 0, 0, 0);
    // A negative colour stands for the default white. The pitch is that of layout set 0 even when
    // the window uses set 1.
    DrawTextLine(name, 0, 0, colour < 0 ? kGlyphWhite : (uint32_t)colour, TextSurfaceOf(win.NameText),
                 settings.LayoutSets[0].PitchX);
    win.NamePlateState = 1;
    win.NamePlateText = name;
    GpuImageReplace(win.NameTextImage, win.NameText);
}

void HideNamePlate() {
    win.NamePlateState = 0;
    win.NamePlateText.clear();
}

// ---------------------------------------------------------------------------------------------
// [SECTION] quick buttons

namespace {

// Whether hovered button k may be offered now.
bool Offered(int k) {
    const int phase = Sys(kSysPlayPhase), lock = Sys(kSysSaveLock);
    switch (k) {
    // Skipping is withheld in just one case: mode 0 on a line that has not been read.
    case 1: return !(Setting(kSettingSkipMode) == 0 && Sys(kSysLineRead) == 0);
    case 5:
    case 7: return !(lock == 2 || phase != 1);
    case 6:
    case 8: return lock <= 0;
    // Script flags are packed eight to a byte, lowest bit first: flag 10 would be bit 2 of byte 1.
    case 11: return (script.FVars[kScriptFlagTitleAction / 8] >> (kScriptFlagTitleAction % 8)) & 1;
    default: return true;
    }
}

void Call(void (*f)()) {
    // Actions are filled in by other units; an entry left null does nothing.
    if (f) f();
}

} // namespace

void RefreshQuickButtons() {
    // States are rebuilt from scratch at each call: back to normal, then pressed for active skip
    // and auto, then hovered on top. Missing buttons are skipped throughout, so they never become
    // drawable.
    for (int k = 1; k <= kQuickButtonCount; k++)
        if (win.QuickButtons[k].State > kButtonNormal) win.QuickButtons[k].State = kButtonNormal;
    auto activate = [](int k) {
        if (win.QuickButtons[k].State != kButtonMissing) win.QuickButtons[k].State = kButtonPressed;
    };
    if (global.SkipHeld || win.SkipArmed) activate(1);
    if (global.AutoMode != 0) activate(4);
    if ((global.GameMode != 1 && global.GameMode != 2) || global.EffectBusy != 0) {
        // The pointer is not followed now, so no button counts as under it: a click after the
        // effect must not press a button the pointer left meanwhile.
        win.HoveredQuickButton = 0;
        return;
    }
    int x = input.MouseX, y = input.MouseY;
    // Unless positions are absolute, they count from the window frame's corner: with the frame at
    // (40, 400), a pointer at (60, 410) is tested as (20, 10).
    if (!settings.QuickButtonsAbsolute) {
        x -= win.WindowLayout.FrameX;
        y -= win.WindowLayout.FrameY;
    }
    win.HoveredQuickButton = 0;
    for (int k = 1; k <= kQuickButtonCount; k++) {
        const QuickButton& b = win.QuickButtons[k];
        if (b.State == kButtonMissing) continue;
        const int bx = settings.QuickButtonX[k - 1], by = settings.QuickButtonY[k - 1];
        // Right and bottom edges are exclusive, so touching buttons share no pixel. Where buttons
        // overlap, the lowest number wins.
        if (x >= bx && x < bx + b.Width && y >= by && y < by + b.Height) {
            win.HoveredQuickButton = k;
            break;
        }
    }
    // Checked after the search, so a button that is not offered still blocks any overlapping
    // button with a higher number.
    if (win.HoveredQuickButton && !Offered(win.HoveredQuickButton)) win.HoveredQuickButton = 0;
    if (win.HoveredQuickButton) win.QuickButtons[win.HoveredQuickButton].State = kButtonHovered;
}

bool QuickButtonClick() {
    if (global.GameMode != 1 && global.GameMode != 2) return false;
    RefreshQuickButtons(); // the button under the pointer now, not at the last move
    // The shown flag turns 1 only when a fade in completes, so buttons cannot be clicked while the
    // window is still appearing. True is returned only when a button took the click.
    if (global.EffectBusy == 1 || Sys(kSysWindowShown) != 1 || win.HoveredQuickButton == 0) return false;
    QuickButton& b = win.QuickButtons[win.HoveredQuickButton];
    if (b.Picture[2] >= 0) b.State = kButtonPressed;
    QuickButtonAction(win.HoveredQuickButton);
    return true;
}

void QuickButtonRelease() {
    RefreshQuickButtons();
}

void QuickButtonAction(int k) {
    // Lock and phase are tested again per action below, so a caller need not have gone through the
    // hover check first.
    if (global.SystemScreen != 0 || global.GameMode < 1 || global.GameMode > 4) return;
    const int lock = Sys(kSysSaveLock), phase = Sys(kSysPlayPhase);
    const bool read = Sys(kSysLineRead) != 0;
    switch (k) {
    case 1:
        switch (Setting(kSettingSkipMode)) {
        case 0:
            // Mode 0 skips read text only: on an unread line the button always switches skipping
            // off.
            global.SkipHeld = read ? !global.SkipHeld : 0;
            win.SkipArmed = 0;
            break;
        case 1:
            // Mode 1 can be armed ahead: on an unread line only SkipArmed toggles and skipping
            // itself stays off, while on a read line both switch together.
            if (read) {
                int on = !global.SkipHeld;
                global.SkipHeld = win.SkipArmed = on;
            } else {
                win.SkipArmed = !win.SkipArmed;
                global.SkipHeld = 0;
            }
            break;
        default:
            global.SkipHeld = !global.SkipHeld;
            win.SkipArmed = 0;
            break;
        }
        break;
    case 2: HideWindow(); break;
    case 3:
        FinishText();
        Call(win.Actions.OpenBacklog);
        break;
    case 4:
        if (global.AutoMode != 0) {
            global.AutoCountdown = 0;
            global.AutoMode = 0;
            // The next TextStep then shows the rest of the line at once instead of continuing
            // character by character.
            if (text.RevealState == 1) text.RevealState = 2;
        } else {
            // Maps the speed setting to 1..16, a faster setting giving a shorter wait: 255 → 1,
            // 128 → 127 / 16 + 1 = 8, 0 → 16. The + 1 matters because 0 means auto mode is off.
            global.AutoMode = (255 - std::clamp(Setting(kSettingMessageSpeed), 0, 255)) / 16 + 1;
            // When a line is already waiting for a click, TextStep has passed the line end where
            // it sets the countdown, so it is set here. SetAutoWait(10) gives 5 × (AutoMode + 1)
            // frames, 45 for AutoMode 8.
            if (global.ClickWait != 0) SetAutoWait(10);
        }
        break;
    case 5:
        if (lock == 0 && phase == 1) {
            FinishText();
            Call(win.Actions.QuickSave);
        }
        break;
    case 6:
        if (lock <= 1) {
            FinishText();
            Call(win.Actions.QuickLoad);
        }
        break;
    case 7:
        if (lock == 0) Call(win.Actions.OpenSaveScreen);
        break;
    case 8:
        FinishText();
        if (lock <= 1) Call(win.Actions.OpenLoadScreen);
        break;
    case 9:
        if (lock <= 2) Call(win.Actions.OpenSettings);
        break;
    case 10:
        PlayVoice(interp.LastVoice); // nothing plays before the first voice record
        break;
    case 11:
        FinishText();
        Call(win.Actions.TitleAction);
        break;
    case 16:
        // As in HideWindow, the line is finished while SystemScreen is still 0.
        FinishText();
        global.SystemScreen = 7;
        ApplyVolumes();
        if (makescr.PanicImage >= 0) GpuImageDelete(makescr.PanicImage);
        makescr.PanicImage = GpuImageLoad(kPanicFile);
        // If the picture cannot be loaded, the screen is not entered: SystemScreen returns to 0
        // and the volumes are applied again for that state.
        if (makescr.PanicImage < 0) {
            global.SystemScreen = 0;
            ApplyVolumes();
        }
        break;
    default: break; // 12..15 have no action
    }
    // Lets the pictures follow the skip and auto values just changed; the hovered number is then
    // dropped so that the next hit test has to find it anew.
    RefreshQuickButtons();
    win.HoveredQuickButton = 0;
}

void LeavePanicScreen() {
    // Comes after SystemScreen is cleared, the same order as on entry.
    global.SystemScreen = 0;
    ApplyVolumes();
    if (makescr.PanicImage >= 0) GpuImageDelete(makescr.PanicImage);
    makescr.PanicImage = -1;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] drawing

void WindowFadeFrame(int* frameAlpha, int* textAlpha) {
    // Alpha gained or lost per frame. Each call also advances the running fade, so this must be
    // called once a frame.
    const int s = win.WindowFadeStep == kFadeStepSlow ? 20 : 50;
    const int opacity = std::clamp(Setting(kSettingWindowOpacity), 0, 255);
    int& shown = Sys(kSysWindowShown);
    *frameAlpha = *textAlpha = 0;
    if (win.WindowFadeIn != 0) {
        // The counter starts at 1, so the first frame is already visible. At step 50 the alphas
        // are 50, 100, 150, 200, 250; the next would be 300, so the fade ends and later frames are
        // at full strength. Step 20 takes 12 frames. The frame stops at the opacity setting while
        // the text goes on rising.
        int a = std::clamp(s * win.WindowFadeIn, 0, 255);
        *textAlpha = a;
        *frameAlpha = std::min(a, opacity);
        if (s * ++win.WindowFadeIn > 255) {
            win.WindowFadeIn = 0;
            shown = 1;
        }
    } else if (win.WindowFadeOut != 0) {
        // Mirrors the fade in: at step 50 the alphas are 205, 155, 105, 55, 5, and the shown flag
        // falls with the last of them.
        int a = std::clamp(255 - s * win.WindowFadeOut, 0, 255);
        *textAlpha = a;
        *frameAlpha = std::min(a, opacity);
        if (s * ++win.WindowFadeOut > 255) {
            win.WindowFadeOut = 0;
            shown = 0;
        }
    } else if (shown) {
        *frameAlpha = opacity;
        *textAlpha = 255;
    }
}

void DrawMessageWindow() {
    int frameAlpha, textAlpha;
    WindowFadeFrame(&frameAlpha, &textAlpha);
    // Read after WindowFadeFrame, which may just have changed it: the name plate appears with the
    // last frame of a fade in and is already gone in the last frame of a fade out.
    const int shown = Sys(kSysWindowShown);
    const LayoutSet& L = win.WindowLayout;
    const int ox = global.ScreenOriginX + L.FrameX, oy = global.ScreenOriginY + L.FrameY;
    if (frameAlpha > 0) {
        PlatBlendSet(kPlatBlendAlpha, frameAlpha);
        GpuImageDraw(ox, oy, win.WindowFrameImage, 1);
    }
    if (textAlpha > 0) {
        PlatBlendSet(kPlatBlendAlpha, textAlpha);
        GpuImageDraw(ox + L.TextX, oy + L.TextY, win.TextLayerImage, 1);
        const NamePlateLayoutSet& P = settings.NamePlateLayout;
        if (shown && win.NamePlateState != 0) {
            if (!settings.NameOnlyMode) {
                GpuImageDraw(ox + P.FrameX, oy + P.FrameY, win.NamePlateImage, 1);
                GpuImageDraw(ox + P.FrameX + P.TextX, oy + P.FrameY + P.TextY, win.NameTextImage, 1);
            } else {
                // Without a plate picture the name is placed from the window frame directly,
                // leaving out the plate's own offset.
                GpuImageDraw(ox + P.TextX, oy + P.TextY, win.NameTextImage, 1);
            }
        }
        // Buttons are drawn inside the text branch, so they fade with the text and ignore the
        // opacity setting.
        const int bx = settings.QuickButtonsAbsolute ? global.ScreenOriginX : ox;
        const int by = settings.QuickButtonsAbsolute ? global.ScreenOriginY : oy;
        for (int k = 1; k <= kQuickButtonCount; k++) {
            const QuickButton& b = win.QuickButtons[k];
            if (b.State < kButtonNormal || b.State > kButtonPressed) continue;
            // A button without its "B" or "C" picture keeps showing its "A" picture.
            const int image = b.Image[b.State] >= 0 ? b.Image[b.State] : b.Image[kButtonNormal];
            GpuImageDraw(bx + settings.QuickButtonX[k - 1], by + settings.QuickButtonY[k - 1], image, 1);
        }
    }
    // Restores full strength for the click mark and for whatever is drawn next.
    PlatBlendSet(kPlatBlendAlpha, 255);
    if (global.SystemScreen == 0 && global.GameMode == 1 && global.ClickWait != 0 && global.SkipHeld == 0 &&
        settings.ClickMarkFrames > 0) {
        // With a delay of 4 the picture changes on every fourth drawn frame and wraps to 0 after
        // the last. The counters stand still while the mark is hidden.
        if (++makescr.ClickMarkTick >= settings.ClickMarkDelay) {
            makescr.ClickMarkTick = 0;
            if (++makescr.ClickMarkFrame >= settings.ClickMarkFrames) makescr.ClickMarkFrame = 0;
        }
        GpuImageDrawPart(ox + settings.ClickMarkX, oy + settings.ClickMarkY,
                         win.ClickMarkCellWidth * makescr.ClickMarkFrame, 0, win.ClickMarkCellWidth,
                         win.ClickMarkCellHeight, win.ClickMarkImage, 1);
    }
}

void SnapshotMessageWindow(int image) {
    // Works on the CPU-side pictures because the target is a CPU-side image too. Positions leave
    // out the screen origin, and neither the fade nor the opacity setting is applied; quick
    // buttons and click mark are not included.
    const LayoutSet& L = win.WindowLayout;
    if (Sys(kSysWindowShown)) {
        BlendOnto(image, L.FrameX, L.FrameY, win.WindowFrame);
        BlendOnto(image, L.FrameX + L.TextX, L.FrameY + L.TextY, text.TextLayerHandle);
    }
    if (win.NamePlateState == 0) return;
    const NamePlateLayoutSet& P = settings.NamePlateLayout;
    if (!settings.NameOnlyMode) {
        BlendOnto(image, L.FrameX + P.FrameX, L.FrameY + P.FrameY, win.NamePlate);
        BlendOnto(image, L.FrameX + P.FrameX + P.TextX, L.FrameY + P.FrameY + P.TextY, win.NameText);
    } else {
        BlendOnto(image, L.FrameX + P.TextX, L.FrameY + P.TextY, win.NameText);
    }
}
