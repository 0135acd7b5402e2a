// Interpreter unit: runs the story script in slot 0 one record at a time. The frame driver
// calls RunScriptSlice once a frame in story mode; each StepScript executes one record (or
// returns at once while something the script waits for is still going on) and says whether the
// frame may run the next record. Control flow (conditions, blocks, loops, jumps, calls, returns,
// choice blocks), already-read tracking of text lines and the hand-over to the message window,
// the choices and the system screens live here; the command effects are the table in
// script_cmd.cpp.
//
// Already-read tracking indexes ReadFlags with slot 0's read-flag base (the slot's readBase,
// which OpenScript takes from the script archive) plus the record's line.
//
// Every read of the code buffer is bounds-checked: a record or operand that runs past the code,
// a length byte of 0, an offset outside the code, a string or label index outside its table,
// block or call nesting beyond the tables, or a caller that cannot be reloaded is reported
// (ReportScriptError, kind 1) and halts the story (GameMode 0), except where a milder recovery
// is the rule (a missing jump target or GO label runs the next record, a preselection outside
// the written cases shows the choices, a choice block with no choice to show goes on after it).
#pragma once
#include <cstdint>
#include <string>

constexpr int kMaxCallDepth = 10;     // CALL levels
constexpr int kMaxBlockDepth = 9;     // open blocks (a choice block counts once)
constexpr int kBlockEndSlots = 13;    // BlockEnd entries, one per depth
constexpr int kMenuDepths = 10;       // choice tables, one per block depth 0..9
constexpr int kMaxChoices = 20;       // shown choices one block offers
constexpr int kMaxCases = 255;        // written cases one choice block may hold (a u8 count)
constexpr int kReadFlagBits = 524288; // text lines the already-read table can track
constexpr int kReadFlagBytes = kReadFlagBits / 8;
constexpr int kMaxSliceSteps = 200000; // steps one frame's slice runs at most, whatever the clock says
constexpr int kSliceBudgetMs = 10;     // a slice stops once the frame is this old
constexpr int kMaxSliceLoads = 100;    // script loads (jumps, calls) one slice makes at most

// Step results.
constexpr int kStepContinue = 0; // the record is done; the next may run this frame
constexpr int kStepYield = 1;    // stop running the script for this frame

// One CALL level: the caller and where in it to go back to (the block depth at the call is
// CallBlockDepth of the next level).
struct CallLevel {
    std::string name;   // caller script (upper case); travels in the saved game's text block
    int returnPosition; // record of the caller to resume at
};

// Calls from the interpreter into units that are linked in later (message window, choices,
// gallery, debug panes, settings, system menu, platform clock). Each unit sets its entries when
// it starts; a null entry does nothing (and a null query answers "nothing going on").
struct ScriptCalls {
    // Message window: a speaker name record shows the name plate in the colour (-1 white).
    void (*ShowNamePlate)(const std::string& name, int colour);
    // Message window: the scene commands BG, BGKEEP and SPR take the name plate away.
    void (*HideNamePlate)();
    // Message window: the already-read state of the current line changed.
    void (*RefreshQuickButtons)();
    // Message window: a show or hide fade is running (the script holds back).
    bool (*WindowFading)();
    // Message window: a skip the player asked for on unread text (skip mode 1).
    int (*SkipArmed)();
    // Choices: SELECT filled the menu tables at BlockDepth; open the choice boxes (GameMode 2).
    // A pick of the k-th shown choice sets slot 0's position = MenuTargets[BlockDepth][k] and
    // GameMode = 1. Without the entry GameMode becomes 2 and the story waits.
    void (*OpenChoices)();
    // Choices: CLICKMAP filled the menu tables (MenuShown marks the written cases offered);
    // open the named click map (GameMode 3). Without the entry GameMode becomes 3.
    void (*OpenClickMap)(const std::string& name);
    // Gallery: the recollection's scene script returned from its top level.
    void (*EndRecollection)();
    // Debug panes: slot 0 now holds another script.
    void (*PaneShowListing)();
    // System menu: enable or disable the save/load items by the save lock level (SAVECTRL).
    void (*EnableSystemItems)(int all);
    // Text: name substitution of a text line before it becomes the pending text.
    std::string (*SubstituteNames)(const std::string& line);
    // Text: a text line was handed over; it becomes the next line of the page.
    void (*SetPendingText)(const std::string& text);
    // Text: a line is still being revealed (the script holds back).
    bool (*TextRevealing)();
    // Text: the speaker of the page, for the backlog.
    void (*SetSpeakerName)(const std::string& name);
    // Text: the auto-mode countdown for a click wait within the page.
    void (*SetAutoWait)(int n);
    // Text: the voice of the page (CV).
    void (*SetPageVoice)(const std::string& name);
    // Platform: the millisecond tick; null means the slice is bounded by kMaxSliceSteps only.
    int (*TickMs)();
};

// The unit's state. Lifetime: the whole run; zero-initialised (position 0 of slot 0 after
// start-up loads "_start"). The marked items are written to system variables 800..849 by
// StoreInterpreterState for saved games and read back by RestoreInterpreterState.
struct InterpState {
    int SkipBlock;                // 0 nothing; 1 skip the next record or block
    int IfPending;                // the record before was an IF: 0 none, 1 it held, 2 it failed
    int ElseState;                // an ELSE as the next record: 0 or 1 skips its block (no IF or
                                  // a taken one just ended), 2 runs it (the IF just ended failed)
    int BlockDepth;               // blocks entered and not left (S801)
    int BlockEnd[kBlockEndSlots]; // per depth: "}" record of the choice block entered there (S840..S849)
    int CallDepth;                // active CALL levels, 0..kMaxCallDepth (S800)
    int RecollectionDepth;        // the call level a gallery recollection runs at (0: level 1)
    CallLevel CallStack[kMaxCallDepth];    // per level: caller and return position (S820..S829)
    int CallBlockDepth[kMaxCallDepth + 1]; // per level: BlockDepth at the call; level 0 is 0 (S830..S839
                                           // for levels 1..10)
    std::string MenuTexts[kMenuDepths][kMaxChoices]; // per depth: captions of the shown choices
    int MenuTargets[kMenuDepths][kMaxChoices + 1];   // per depth: body positions, 1-based
    int MenuCounts[kMenuDepths];                     // per depth: shown choices
    uint8_t MenuShown[kMaxCases];                    // per written case of the last block: 1 shown
    int MenuCaseCount;                               // written cases of the last block entered
    int ReadBefore;                                  // already-read state of the previous text line
    std::string LastVoice;             // last voice clip the script started (replay button; saved)
    uint8_t ReadFlags[kReadFlagBytes]; // one bit per text line ever shown (bit n in byte n / 8,
                                       // 1 << n % 8); kept in the system data
    int SkipNextAutoSave;              // set by a game load; cleared at the end of the next step
    int SliceLoads;                    // scripts JumpToScript loaded during the running slice
    ScriptCalls Calls;
};

extern InterpState interp;

// Frame driver, once a frame in story mode while ClickWait is 0: runs steps until one yields,
// an effect starts, the frame is kSliceBudgetMs old (global.FrameStartMs), kMaxSliceSteps steps
// ran or kMaxSliceLoads scripts were loaded (a script that jumps to itself reads the archive on
// every jump); after each step, one more for every RerunScript request.
void RunScriptSlice();

// StepScript and the frame driver: whether the running effect holds the story back, as S12 asks
// (0: any effect; 1: all but a sprite command's, EffectBusy 3; any other value: none).
bool EffectHoldsScript();

// Runs one record of the slot (the driver passes 0). Returns kStepContinue or kStepYield; a bad
// slot number or a held-back step yields and changes nothing.
int StepScript(int slot);

// Starts a script: target is a name, optionally ":" and a label; call pushes a call level
// first. Used by JMP, CHAIN, CALL and by the title screen and the gallery. Returns true
// (FAILED) when the script cannot be loaded (reported; a call is not pushed) or a call would
// pass kMaxCallDepth. A missing label is reported and the script starts at its first record.
bool JumpToScript(const std::string& target, int call);

// SaveGame, just before the variables are written: S800 CallDepth, S801 BlockDepth (one less
// while a choice or click map is open), S820..S829 return positions, S830..S839 block depths at
// the calls of levels 1..10, S840..S849 BlockEnd of depths 0..9. S802 is kept by every step.
void StoreInterpreterState();

// LoadGame, after the variables and slot 0 were restored: the reverse of StoreInterpreterState,
// and slot 0's position = S802 (caller names come from the text block through CallStack).
// Out-of-range values are clamped to the tables; the position is checked when the step runs.
void RestoreInterpreterState();

// Start-up and new games: clears blocks, calls and choice tables (ReadFlags stay).
void ResetInterpreter();
