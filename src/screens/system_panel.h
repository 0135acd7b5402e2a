// System panel: the yes/no panel that asks every confirmation of the engine, doubles as the
// name-entry dialog and shows the notice after a quick save. While it is open DialogKind holds its
// kind (core/gamemain.h names them) and it takes every click and key before anything else.
//
// | kind | asked by                         | question               | yes does                          |
// |  1   | SETNAME                          | 名前を変更しますか？   | (an OK button: the name entry)     |
// |  2   | quit: menu, top bar, EXITGAME    | ゲームを終了しますか？ | back to the story, then quit       |
// |  3   | back to the title                | タイトルへ戻りますか？ | back to the story, script "stitle" |
// |  4   | save screen, a used slot         | 上書きしますか？       | ConfirmSaveLoad                    |
// |  5   | save/load screen, delete mode    | 削除しますか？         | ConfirmSaveLoad                    |
// |  6   | after a quick save               | セーブしました         | (no buttons: fades in and out)     |
// |  7   | load screen                      | ロードしますか？       | ConfirmSaveLoad                    |
// |  8   | end of a recollection            | 回想を終了しますか？   | back to the story, EndRecollection |
//
// Pictures: "sys_panel" (the panel), "sys_panel_o1"/"sys_panel_o2" (OK, normal/pointed; its size is
// the size of every button), "sys_panel_y1"/"_y2" (yes), "sys_panel_n1"/"_n2" (no). A missing
// picture is drawn in the drawn look (screens/system.h): a 400 × 160 box, 96 × 32 buttons
// labelled "はい", "いいえ", "OK", so a game without the pictures can still answer.
//
// Layout: the panel centred in the game picture; the message lines (split at "\n") centred by
// byte count at the first message-window layout's character pitch, line i of n at
// y = height / 4 + 32 i − 16 n + 16; the yes button centred on the panel's first quarter, the
// no/OK button on its third, both on the panel's bottom edge less 16, each moved by the settings
// file's dialog offsets (dialog_offsets 0, 1 yes; 2, 3 no/OK).
//
// Name entry (kind 1): a text input of at most 8 Shift-JIS bytes through the input method, its line
// at (panel x + 80, panel y + 3/4 height − 20), the candidates at (panel x + 30, panel bottom − 30).
// Enter or OK takes the text (empty: the first default name); only double-byte characters are
// accepted, else the field empties and the panel stays; Escape keeps the name (an empty one
// becomes the default). Names[0], NamesChanged and system variable 6 follow.
#pragma once
#include <string>

#include "core/gamemain.h"

constexpr int kPanelPictureCount = 7;
enum PanelPicture {
    kPanelBack,
    kPanelOk,
    kPanelOkPointed,
    kPanelYes,
    kPanelYesPointed,
    kPanelNo,
    kPanelNoPointed
};
extern const char* const kPanelPictureNames[kPanelPictureCount];
constexpr int kPanelDrawnWidth = 400; // the drawn panel (no "sys_panel"), at most the game size
constexpr int kPanelDrawnHeight = 160;
constexpr int kPanelDrawnButtonWidth = 96; // the drawn buttons (no "sys_panel_o1")
constexpr int kPanelDrawnButtonHeight = 32;
constexpr int kNoticeFrames = 32; // the quick-save notice: 8 frames in, 16 shown, 8 out
constexpr int kNameMaxBytes = 8;  // the name-entry field (four double-byte characters)
constexpr int kPanelLinePitch = 32;

// The panel's state. Lifetime: from AskPanel until it closes; handles −1 when none.
struct PanelState {
    std::string Message;              // the open panel's message (Shift-JIS), "" when closed
    int Pictures[kPanelPictureCount]; // CPU-side pictures (loaded or drawn)
    int Images[kPanelPictureCount];   // their drawables
    int MessagePicture, MessageImage; // the message lines, panel size, CPU-side and drawable
    int X, Y, Width, Height;          // panel rectangle, game coordinates
    int ButtonWidth, ButtonHeight;    // every button's size (of "sys_panel_o1")
    int YesX, YesY, NoX, NoY;         // button positions (the OK button at the no button's)
    int Pointed;                      // 0 none, 1 yes, 2 no/OK
    int Counter;                      // kind 6: frames shown
    int TextInput;                    // kind 1: the platform text input, −1 none
    void (*ConfirmSaveLoad)();        // kinds 4, 5, 7: the save/load screen's yes (set by its Init)
};
extern PanelState panel;

// Start-up (InitEngine): closed, handles none, the drawing and restore hooks connected.
void PanelInit();

// The question of a kind from the table above (Shift-JIS), "" for an unknown kind.
const char* PanelQuestion(int kind);

// Every confirmation (menus, screens, commands, the quick save): opens the panel with the
// message (Shift-JIS, "\n" breaks lines) as `kind`; an open panel is replaced.
void AskPanel(const std::string& message, int kind);

// Composition, every frame while DialogKind ≠ 0: draws the panel at the screen origin; steps the
// notice's fade (closing it after 32 frames) and the name entry.
void PanelFrame();

// Every mouse move while DialogKind ≠ 0: the pointed button from the pointer.
void PanelPointer();

// Every click while DialogKind ≠ 0 (Escape is a right click, Enter a left one): right closes;
// left on yes runs the kind's yes action, on no closes, on OK runs the name entry's step.
void PanelClick(int pressed);

// The panel's own close (also ReturnToStory's screens and a loaded game): frees its pictures and
// text input, DialogKind 0.
void ClosePanel();
