// Message window: the box that shows the story text, the speaker's name plate, sixteen optional
// quick buttons and the click-wait marker. This unit loads the window's pictures (building a
// nine-slice frame where no fitting picture exists), holds the active layout, fades the window
// in and out, lets the player hide it, runs the quick-button actions and draws the window layer
// of the frame (through composeHooks.MessageWindow).
//
// Pictures are CPU-side images loaded with the picture loader (not through the image cache);
// each one that is drawn has a drawable copy made on load and again after a device loss.
// Quick button k (1..16) uses the pictures "SYS_QB%02d" + "A" (normal), "B" (hovered) and "C"
// (pressed or active); without "A" the button does not exist.
#pragma once
#include <string>

#include "core/init.h"

constexpr int kBacklogPartCount = 8; // "sys_bl_bar" .. "sys_bl_vr2", used by the backlog
constexpr int kChoiceBoxWidth = 500; // the nine-slice choice box when "sys_sel" is missing
constexpr int kChoiceBoxHeight = 40;
constexpr int kFadeStepNormal = 0;         // WindowFadeStep: 50 opacity a frame
constexpr int kFadeStepSlow = 2;           // WindowFadeStep: 20 opacity a frame (hide and restore)
constexpr int kQuickSaveSlot = 91;         // the quick save and quick load slot
constexpr int kScriptFlagTitleAction = 27; // F27: the title-specific button (11) is offered
constexpr const char* kPanicFile = "PANIC.BMP";
extern const char* const kBacklogPartNames[kBacklogPartCount];

// Quick-button states.
constexpr int kButtonMissing = -1;
constexpr int kButtonNormal = 0;
constexpr int kButtonHovered = 1;
constexpr int kButtonPressed = 2; // pressed, or the mode it stands for is on (skip, auto)

struct QuickButton {
    int State;         // kButtonMissing .. kButtonPressed
    int Width, Height; // of picture "A"
    int Picture[3];    // CPU-side "A", "B", "C" (-1 when missing)
    int Image[3];      // their drawables
};

// Seams to the screens that land later (backlog, save/load, settings, quick save and load,
// the panel's notice). Each is set by the unit that owns the screen; a null entry does nothing.
struct WindowActions {
    void (*OpenBacklog)();
    void (*QuickSave)();      // save to kQuickSaveSlot and show the notice "セーブしました"
    void (*QuickLoad)();      // load kQuickSaveSlot
    void (*OpenSaveScreen)(); // the save screen
    void (*OpenLoadScreen)(); // the load screen
    void (*OpenSettings)();   // the settings screen
    void (*TitleAction)();    // the title-specific action of button 11
};

// The unit's state. Lifetime: the whole run; handles are -1 after InitMessageWindow when the
// picture is missing. WindowShown is script system variable 14 (kSysWindowShown) and
// LineAlreadyRead is S809 (kSysLineRead); they live with the script variables.
struct WinState {
    // CPU-side pictures.
    int WindowParts; // "win_parts": 3 × 3 tiles for NineSlice
    int WindowFrame; // "sys_tw" or a nine-slice box of the window size
    int NamePlate;   // "sys_np" or a nine-slice box of the plate size
    int NameText;    // the speaker name glyphs, name-text size
    int ClickMark;   // "sys_clickw": the marker strip (ClickMarkFrames cells side by side)
    int ClickMarkCellWidth, ClickMarkCellHeight;
    int BacklogParts[kBacklogPartCount];
    int ChoiceBack, ChoiceBackHover; // "sys_sel" (or the 500 × 40 box) and "sys_sel2" (optional)
    // Drawables.
    int WindowFrameImage, NamePlateImage, NameTextImage, ClickMarkImage, TextLayerImage;
    int BacklogPartImages[kBacklogPartCount];

    LayoutSet WindowLayout;          // the active layout set (also copied into the text unit's metrics)
    int WindowFadeIn, WindowFadeOut; // fade frame counters, 0 when not fading
    int WindowFadeStep;              // kFadeStepNormal or kFadeStepSlow
    int NamePlateState;              // 0 no name; 1 shown for this page; 2 until the next line begins
    std::string NamePlateText;
    QuickButton QuickButtons[kQuickButtonCount + 1]; // 1..16; entry 0 unused
    int HoveredQuickButton;                          // 1..16, 0 none
    int SkipArmed; // skip asked for on unread text (skip mode 1); resumes on read text

    WindowActions Actions;
    int Started; // InitMessageWindow ran before: the drawables it made are live
};
extern WinState win;

// Start-up and the full graphics reset: loads every window picture, the quick buttons, the
// backlog parts and the choice boxes, applies the layout and clears the page. A second call
// comes after the full reset has freed every CPU-side image: the old CPU-side handles are then
// only forgotten, the old drawables deleted. Also connects the unit's hooks (composition, device
// restore, the text unit's and the interpreter's window calls). Missing pictures are -1 and
// fall back as the layout rules say; it never fails.
void InitMessageWindow();

// InitMessageWindow and a change of WindowStyle: with AutoMetrics recomputes both sets'
// columns and rows; copies the chosen set into WindowLayout and the text metrics; makes a new
// text layer of the text-area size; replaces a missing or wrongly sized frame or plate by a
// nine-slice box; makes a new name-text image.
void ApplyWindowLayout();
// Its first steps alone, with no pictures: the AutoMetrics columns and rows, the chosen set in
// WindowLayout and the text metrics (pitch, columns, rows). ApplyWindowLayout and lint.
void SelectWindowLayout();

// A new w × h CPU-side image built from the 3 × 3 tiles of WindowParts (centre, edges, then
// corners). An empty (all 0) image when WindowParts is missing; -1 when the size is refused.
int NineSlice(int w, int h);

// The hide button, the hide key and the right-click action: fades the window out (when
// shown), finishes the line and sets SystemScreen 1.
void HideWindow();
// A click or the hide key while SystemScreen is 1: false (nothing done) while the hide fade
// still runs; otherwise starts the slow fade in, SystemScreen 0, true.
bool RestoreWindow();

// Speaker records (colour -1 = white), loading a game, the page-back view: draws the name into
// NameText; the empty name takes the plate away.
void ShowNamePlate(const std::string& name, int colour);
// The scene commands: the plate goes away (state 0, text cleared).
void HideNamePlate();

// True while a show or hide fade runs (the interpreter holds back).
bool WindowFading();

// Every mouse move, after clicks and when a system screen closes: button states from skip and
// auto, then the hovered button under the pointer by the offering rules.
void RefreshQuickButtons();

// A left click in story or choice mode: true when a quick button took it (and ran its action).
bool QuickButtonClick();
// Release of the left button in story mode: a pressed button shows its hovered picture again.
void QuickButtonRelease();

// Quick-button action k (1..16), also from keyboard shortcuts; does nothing unless SystemScreen
// is 0 and GameMode is 1..4 (and each action's own condition holds).
void QuickButtonAction(int k);

// The panic screen's exit (a click): SystemScreen 0, volumes applied, PanicImage deleted.
void LeavePanicScreen();

// The window layer's fade step, once a frame: the frame and text opacities of this frame
// (frame capped by the WindowOpacity setting, text not), then the fade counters advance; a
// finished fade sets WindowShown.
void WindowFadeFrame(int* frameAlpha, int* textAlpha);

// Composition's window layer (also the hook): opacities and fade counters, frame, text layer,
// name plate, quick buttons and the click-wait marker.
void DrawMessageWindow();
// ComposeSnapshot's window layer: frame and text at full strength, the plate.
void SnapshotMessageWindow(int image);
