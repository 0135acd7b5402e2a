// Gamemain: the per-frame driver. RunFrame decides, once per main-loop pass, which part of the
// engine gets the frame (input, sound, timed waits, the open screen or the story interpreter)
// and then composes the picture. It also offers the two services that close screens and
// rebuild the screen side: ReturnToStory and RebuildScreenState.
#pragma once
#include <cstdint>
#include <string>

constexpr int kFrameMs = 16;             // the engine's frame unit: lag, timed waits, frame counters
constexpr int kMaxFrameLag = 8;          // a longer overrun (144 ms and more) gives no catch-up at all
constexpr int kScriptSliceBudgetMs = 10; // the story interpreter's share of a frame

// Main loop, after the message pump: the FrameLag of a pass that took elapsedMs. Below 16 ms 0,
// else elapsedMs / 16, and 0 when that is above kMaxFrameLag.
int FrameLagFromElapsed(int elapsedMs);

// RunFrame's timed-wait step: the wait left after one frame with the given lag (16 ms plus 16
// per lagged frame, never below 0).
int TimedWaitAfterFrame(int waitMs, int frameLag);

// Main loop, once per pass: input, sound update, timed waits, the screen or story step, and the
// composition of the picture.
void RunFrame();

// The confirmation dialog's "return to the story": closes the overlay screen and the game-mode
// screen that are open, clears the picture tint, leaves a running recollection, and turns the page.
void ReturnToStory();

// After a game was loaded, or when the title-specific screen restarts the game: full also drops
// every CPU-side image and re-initialises the message window, the debug panes and the screen
// mask; then the image cache is cleared and every drawable image is made again.
void RebuildScreenState(bool full);

// ---- Input routing (gamemain_input.cpp) ----
// Once a frame, before anything else, the platform's input is sampled and every change is
// routed to whichever screen owns input: the open yes/no dialog, an overlay system screen, or
// the screen of the current game mode. A handler's true result consumes the frame (RunFrame
// then runs no game step, only the composition).

// DirectInput key codes the router binds.
constexpr int kKeyEscape = 1;
constexpr int kKeyBackspace = 14;
constexpr int kKeyR = 19;
constexpr int kKeyEnter = 28;
constexpr int kKeyControlLeft = 29;
constexpr int kKeyA = 30;
constexpr int kKeyS = 31;
constexpr int kKeyL = 38;
constexpr int kKeySpace = 57;
constexpr int kKeyControlRight = 157;
constexpr int kKeyUp = 200;
constexpr int kKeyDown = 208;

// Mouse button bits (as the platform reports them).
constexpr int kButtonLeft = 1;
constexpr int kButtonRight = 2;
constexpr int kButtonMiddle = 4;

// The yes/no panel's kinds (DialogKind; screens/system_panel.h asks them).
constexpr int kDialogTextInput = 1;       // name entry (SETNAME)
constexpr int kDialogQuit = 2;            // quit the game
constexpr int kDialogToTitle = 3;         // back to the title script
constexpr int kDialogOverwrite = 4;       // save screen: overwrite a used slot
constexpr int kDialogDelete = 5;          // save/load screen: delete a slot
constexpr int kDialogSaved = 6;           // the notice after a quick save
constexpr int kDialogLoad = 7;            // load screen: load a slot
constexpr int kDialogEndRecollection = 8; // end the recollection

// Window-menu labels (Shift-JIS, as the menu shows them).
extern const char* const kMenuSave;            // "セーブ"
extern const char* const kMenuLoad;            // "ロード"
extern const char* const kMenuSettings;        // "設定"
extern const char* const kMenuEndRecollection; // "回想終了"
extern const char* const kMenuToTitle;         // "タイトルへ戻る"
extern const char* const kMenuQuit;            // "ゲーム終了"
extern const char* const kMenuStandardSize;    // "標準サイズ"

// The router's state (the sampled input persists from frame to frame so that only changes
// produce events). Lifetime: the whole run; zero-initialised.
struct InputState {
    int MouseButtons;          // last sampled buttons
    int MouseX, MouseY;        // pointer in game coordinates (raw minus the screen origin)
    int MouseRawX, MouseRawY;  // pointer in back-buffer pixels
    int WheelDelta;            // the wheel steps being routed (positive away from the player)
    uint8_t KeyStates[2][256]; // the two last keyboard snapshots
    int KeyStateIndex;         // which snapshot is current
    int ScaleMenuShown;        // "標準サイズ" is in the menu
    int PressesTaken;          // button presses a handler took (consumed), since start-up
    int PressesIgnored;        // button presses every handler passed over (the headless player says so)
};
extern InputState input;

// RunFrame's first step: true when a handler consumed the frame. Nothing is sampled while the
// game window is not the active application.
bool ProcessInput();

// Event handlers (true = consumed). KeyDown/KeyUp take a DirectInput code; ButtonDown and
// ButtonUp the newly pressed or released button bits; WheelTurned reads input.WheelDelta.
bool KeyDown(int key);
bool KeyUp(int key);
bool ButtonDown(int pressed);
bool ButtonUp(int released);
bool WheelTurned();
void MouseMoved();
