// Compile unit: the script compiler, a development facility the game's run never invokes.
// It turns Shift-JIS script sources (one statement a line) into compiled script images
// (format in script/commands.h): line kinds, definitions, rule files, the automatic page end,
// labels, choices, blocks, choice-block commands and the command table.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "script/script_slot.h"

constexpr int kMaxBlockLevel = 9; // blocks one script may hold open at once
constexpr int kMaxExpandedLineBytes =
    4096;                           // a line after definition substitution (no source line needs more)
constexpr int kBlockTableSize = 10; // per-level tables, one spare level

struct PendingPatch {
    int line;   // source line index whose record offset fills the slot
    int offset; // code offset of the 16-bit slot
};

// Working state. Created by the first CompileScript call of a run and kept for the run; the
// per-script parts are emptied at the start of each script.
struct CompilerState {
    bool started;                         // the first call has looked for "_DEF"
    bool DefMissing;                      // "_DEF" is not a source: every compile fails
    std::vector<std::string> SourceNames; // ScriptSources: upper-cased names ...
    std::vector<std::string> SourcePaths; // ... and their source paths
    std::vector<std::pair<std::string, std::string>> GlobalDefinitions; // from "_DEF", whole run
    std::vector<std::pair<std::string, std::string>> LocalDefinitions;  // "#" lines of this script

    uint8_t CodeBuffer[kMaxCodeBytes]; // the code of the script being compiled
    int CodeLength;                    // bytes written to CodeBuffer
    bool CodeOverflow;                 // the script's code did not fit in kMaxCodeBytes
    bool LabelOverflow;                // the script defined more than kMaxLabels labels
    std::vector<std::string> StringTable;
    std::unordered_map<std::string, int> StringLookup; // upper-cased text -> first index of it
    std::vector<std::string> LabelTable;
    int LabelPositions[kMaxLabels];

    int BlockLevel;                   // blocks open, 0..kMaxBlockLevel
    int BlockKinds[kBlockTableSize];  // per level: 0 choice, 1 IF/ELSE, 2 LOOP
    int BlockStarts[kBlockTableSize]; // per level: offset of the "{" record's block-end slot
    int LoopStarts[kBlockTableSize];  // per level: offset of the LOOP record
    std::vector<PendingPatch> PendingPatches;
    int TextWaitState;          // 0 none, 1 the previous line ends its page, 2 page end just emitted
    int PageEndRecord;          // offset of the page-end record emitted last (SELECT cancels it)
    int RecordStart;            // offset of the current record's operation byte
    int LengthSlot;             // offset of the current record's length byte
    int RuleKind;               // 0 story script; 1 SPR, 2 BG, 3 MAP_OLD, 4 ETC, 5 VIEWER rule file
    std::vector<int> DataLines; // rule files: the source line index of each string (diagnostics)

    std::vector<std::string> Lines; // the source lines of the script being compiled
    std::string CurrentScript;      // name of the script being compiled (error reports)
    int CurrentLine;                // line index being compiled (error reports)
    int SourceLineCount;            // lines of the source file (without the added "@end")
};

extern CompilerState compiler;

// Reads a source file as Shift-JIS text; false when it cannot be read. The compile tool installs
// one that converts UTF-8 sources and reports characters Shift-JIS cannot hold; the default
// (nullptr) reads the bytes as they are.
typedef bool (*CompileSourceReader)(const std::string& path, std::string& text);
extern CompileSourceReader compileSourceReader;

// Sets ScriptSources (names are upper-cased here) and forgets everything of an earlier run,
// so the next CompileScript reads "_DEF" again. Called by the compile tool and tests.
void SetScriptSources(const std::vector<std::string>& names, const std::vector<std::string>& paths);
// Compiles one script by name into the compiler's code buffer and tables. Returns true (failed)
// when the name is not a source, the file cannot be read, when "_DEF" is not a source (every
// call of the run then fails, so the outcome does not depend on the order of the calls), and when the script
// does not fit a slot (code over kMaxCodeBytes, more than kMaxLabels labels). Every error goes to
// ReportScriptError (kind 2).
bool CompileScript(const std::string& name);
// The same on source text already in memory (tests, the fuzz target, benchmarks): text is the
// whole file. "_DEF" handling is the caller's (SetGlobalDefinitions).
bool CompileScriptText(const std::string& name, const std::string& text);
// A source text's lines as the compiler numbers them: split at "\r\n", "\n" or a lone "\r", a
// last line without an end counted. Shared with the readers of script sources beside the
// compiler (the demo's voice lines), so their line numbers are the compiler's.
std::vector<std::string> SplitScriptLines(const std::string& text);
// Reads global definitions from the text of a "_DEF" file (replacing those held).
void SetGlobalDefinitions(const std::string& text);
// Compiles the script (mode 1: only when the compiled file is missing or not newer than the
// source; mode 2: always) and writes the image beside the source (last character replaced by
// "CMP"). Returns true when an image was written. A failed compile writes nothing.
bool BuildScript(const std::string& name, int mode);
// Builds the compiled image of the script just compiled (header, code, labels, strings).
std::vector<uint8_t> CompiledImage();

// Appends the operation and operands of one command line ("@" or "*" first) to the record the
// line compiler has opened. Used by the line compiler for every command line.
void CompileCommand(const std::string& line);
// Appends expression bytes for the text to the code; returns the text position where it stopped
// (at "@", "!", ")" or the end). Used for "!" lines, IF, LOOP and choice conditions.
int CompileExpression(const std::string& text);
// The 16-bit operand code of a simple operand (variable or number); 0xFFFF for none.
uint16_t EncodeOperand(const std::string& text);
