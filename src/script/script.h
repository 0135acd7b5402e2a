// Script unit: the loaded script slots, the script variables and the expression machinery.
//
// Variables live in one 16-bit index space shared by ten families, so compiled code stores any
// variable as a single 16-bit number:
//
//   family  written     index          element                       kept in
//   V       0..9999     0..9999        signed 16-bit                 saved games
//   B       0..29999    10000..39999   unsigned 8-bit, read only     saved games
//   F       0..9999     40000..49999   1 bit                         saved games
//   E       0..999      50000..50999   1 bit, can only be set        system data (PersistentFlags)
//   D       0..999      51000..51999   signed 32-bit                 saved games
//   R       0..999      52000..52999   signed 32-bit                 saved games
//   S       0..999      53000..53999   signed 32-bit (SystemVars)    saved games
//   L       0..999      54000..54999   signed 16-bit (10 rows x 100) saved games
//   G       0..99       55000..55099   signed 32-bit (GlobalInts)    system data
//   Q       1..1899     55101..56999   random 0..n-1, read only      -
//
// In operand codes 55100 + n (n = 0..9999) is the constant n. Bit families keep bit n in byte
// n / 8 at bit n % 8 (least significant first).
#pragma once
#include <cstdint>
#include <string>

#include "script/script_slot.h"

// Family bases in the index space.
constexpr int kVarBaseV = 0;
constexpr int kVarBaseB = 10000;
constexpr int kVarBaseF = 40000;
constexpr int kVarBaseE = 50000;
constexpr int kVarBaseD = 51000;
constexpr int kVarBaseR = 52000;
constexpr int kVarBaseS = 53000;
constexpr int kVarBaseL = 54000;
constexpr int kVarBaseG = 55000;
constexpr int kVarBaseQ = 55100;         // Q n is 55100 + n in expressions
constexpr int kOperandConstBase = 55100; // operand code 55100 + n is the constant n
constexpr int kOperandConstEnd = 65100;  // first index past the operand constants
constexpr int kRandomEnd = 57000;        // first index past the random family
constexpr uint16_t kOperandNone = 0xFFFF;
// Variable references in expression bytes begin with their high byte, which must stay below
// the first token byte (235); indexes from 235 * 256 on cannot be written.
constexpr int kExprIndexLimit = 60160;

// Table sizes (elements).
constexpr int kVarCountV = 10000;
constexpr int kVarCountB = 30000;
constexpr int kVarCountF = 10000; // bits
constexpr int kVarCountE = 1000;  // bits
constexpr int kVarCountD = 1000;
constexpr int kVarCountR = 1000;
constexpr int kVarCountL = 1000;
constexpr int kVarCountS = 1000;
constexpr int kVarCountG = 100;
constexpr int kLRowLength = 100; // L n is row n / 100, column n % 100

// System variables the engine itself reads or writes (SystemVars[n]).
constexpr int kSysSaveLock = 0;      // save lock level (SAVECTRL)
constexpr int kSysStoryState = 1;    // 1 story, 2 recollection in the gallery
constexpr int kSysLoopVolumeCut = 2; // loop-effect volume reduction while a voice plays
constexpr int kSysForceTrans = 3;    // transitions are performed also when skipping
constexpr int kSysNamesChanged = 6;  // player-editable names differ from their defaults
constexpr int kSysSingleStep = 10;   // non-zero: one record per interpreter step
constexpr int kSysTransSpeed = 11;   // transition speed selector
constexpr int kSysEffectWait = 12;   // how the interpreter waits for screen effects
constexpr int kSysWindowShown = 14;  // the message window is shown
constexpr int kSysImageTint = 15;    // tint colour applied to loaded images
constexpr int kSysContinue = 20;     // non-zero: the next load screen opens on the newest save
constexpr int kSysSpriteOrder = 50;  // sprite drawing order; 55..59 an explicit order
constexpr int kSysBringCount = 52;   // values of the last BRING command
constexpr int kSysSpriteX = 70;      // 70..84 sprite x-position presets
constexpr int kSysObjectLayer = 199; // object layer mode
constexpr int kSysObjects = 200;     // 200..399: 50 objects x (state, -, x, y)
constexpr int kSysAnimations = 400;  // 400..799: 20 animations x 20 values
constexpr int kSysCallDepth = 800;   // interpreter state kept for saved games
constexpr int kSysBlockDepth = 801;
constexpr int kSysPosition = 802; // position of the running record
constexpr int kSysMusicTrack = 808;
constexpr int kSysLineRead = 809;    // already-read state of the last text line
constexpr int kSysLevelTables = 810; // 810..849 per-level interpreter tables

// Kinds of ReportScriptError.
constexpr int kScriptErrorRuntime = 1;
constexpr int kScriptErrorCompile = 2;

// The unit's state. Lifetime: the whole run; zero-initialised. The variable tables follow one
// another in the order V, B, F, E, D, R, L, S, G (saved games store them in this order less E
// and G; E and G go to the system data).
struct ScriptState {
    ScriptSlot ScriptSlots[kScriptSlotCount]; // 0 the running story, 1 list scripts read as data

    int16_t VVars[kVarCountV];               // V
    uint8_t BVars[kVarCountB];               // B (scripts cannot change them)
    uint8_t FVars[kVarCountF / 8];           // F, bit n in byte n / 8
    uint8_t PersistentFlags[kVarCountE / 8]; // E, bits that stay set once set
    int32_t DVars[kVarCountD];               // D
    int32_t RVars[kVarCountR];               // R
    int16_t LVars[kVarCountL];               // L, rows of kLRowLength
    int32_t SystemVars[kVarCountS];          // S, the engine's own registers
    int32_t GlobalInts[kVarCountG];          // G; 55..99 are the user settings

    uint32_t RandomState; // generator of the Q family; 0 means the fixed start seed
};

extern ScriptState script;

// Upper-cases the name and loads that compiled script from the script archive into the slot.
// Called by start-up, the interpreter's jump/call/return, loading a saved game and the list
// readers. On success position = 0 and name = the upper-cased name; on failure reports a missing
// script and returns true (failed), the slot's name and position unchanged.
bool OpenScript(const std::string& name, int slot);
// True when the script archive holds the compiled script; reports nothing. Start-up asks it
// before the optional lists ("_sprset", "_bgset", "_VIEW"), whose absence is no error.
bool ScriptPresent(const std::string& name);

// Value of a variable as expressions see it (55101..56999 give random numbers). Out-of-range
// indexes report a variable range error and read 0.
int ReadVariable(int index);
// Value of an operand code: a variable, or index - 55100 for the constants 55100..65099.
// Out-of-range indexes report a variable range error and read 0.
int ReadOperand(int index);
// Stores a value by the family's write rule (B ignores writes, E only sets). Returns true (error)
// and reports a variable range error for indexes of 55100 and above.
bool WriteVariable(int index, int value);
// Compares by kind: 1 equality, 7 assignment used as equality, 2 !=, 3 >, 4 >=, 5 <, 6 <=.
// Kind 0 (no comparison) reports a bad expression and returns false.
bool CompareValues(int a, int b, int kind);
// Evaluates the expression at the slot's position and leaves the position after its end byte.
// Mode 1: a condition, returns its truth. Mode 0: a statement, performs the assignment and
// returns false. Called by the interpreter for IF, LOOP, choice conditions and "!" lines.
// Division or remainder by zero gives 0 and reports an error; bytes past the code read as end.
bool EvaluateExpression(int mode, int slot);
// The same on any code buffer: evaluates from *pos (advanced past the end byte, never past
// length). Used by EvaluateExpression, benchmarks and the fuzz target.
bool EvaluateExpressionAt(int mode, const uint8_t* code, int length, int* pos);

// The one error reporter of the script language and of failed lookups (kind 1 run-time, 2
// compile). It changes no engine state; it writes one line "kind, script, line, message" to
// standard error (script and line of the compile or of slot 0), or hands the report to the
// observer when one is set.
void ReportScriptError(int kind, const std::string& message);
// Receives every report instead of the standard-error line (the compiler tool, tests).
// nullptr restores the standard-error line.
typedef void (*ScriptErrorObserver)(int kind, const std::string& script, int line,
                                    const std::string& message);
void SetScriptErrorObserver(ScriptErrorObserver observer);
