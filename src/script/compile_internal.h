// Helpers shared by the compiler's source files (compile*.cpp, script_expr.cpp); not part of the
// unit's contract.
#pragma once
#include <cstdint>
#include <string>

#include "script/commands.h"
#include "script/compile.h"
#include "script/script.h"

// Appends one byte to the code. Past kMaxCodeBytes nothing more is stored and the script is
// marked as not fitting (reported once, when the line that overflowed is closed).
inline void EmitByte(int b) {
    if (compiler.CodeLength >= kMaxCodeBytes) {
        compiler.CodeOverflow = true;
        return;
    }
    compiler.CodeBuffer[compiler.CodeLength++] = static_cast<uint8_t>(b);
}
inline void Emit16(int v) { // low byte first
    EmitByte(v & 0xFF);
    EmitByte((v >> 8) & 0xFF);
}
inline void Patch16(int offset, int v) {
    if (offset < 0 || offset + 1 >= compiler.CodeLength) return; // the slot was never stored
    compiler.CodeBuffer[offset] = static_cast<uint8_t>(v & 0xFF);
    compiler.CodeBuffer[offset + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}
inline void CompileError(const std::string& message) {
    ReportScriptError(kScriptErrorCompile, message);
}

// Position of the first occurrence of needle in s that starts on a character boundary of the
// Shift-JIS text (so a trail byte never matches), or npos.
size_t SjisFind(const std::string& s, const std::string& needle, size_t from = 0);
// Cuts the text at the first ";;" and at the first "//" found at or after `from`, together with
// the blanks before the cut, so that a name written before a comment does not end in a blank.
void CutComment(std::string& s, size_t from = 0);
// True when the innermost open block is a choice block: only there do BREAK and a "<" line
// have a block end to go to.
inline bool InChoiceBlock() {
    return compiler.BlockLevel > 0 && compiler.BlockKinds[compiler.BlockLevel - 1] == kBlockChoice;
}
// Looks the text up in the string table ignoring letter case; appends it when absent.
int StringIndex(const std::string& text);
// Appends the text to the string table as a new entry.
int NewString(const std::string& text);
// Writes an expression that is always true (V0 = V0).
void EmitAlwaysTrue();
// Completes the current record: checks its length (a record too long for its length byte is
// reported and becomes a no-op) and stores the length byte.
void CloseRecord();
// Completes the current record and opens another with the same line number (one-line IF).
void ReopenRecord();
