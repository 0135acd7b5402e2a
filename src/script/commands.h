// The compiled script format, written once here and shared by the compiler, the interpreter and
// the dump: the image container, the record layout, the operation table with operand layouts,
// the expression token bytes and the command table of command lines.
//
// Image (integers little-endian):
//   0   u32 payload size (image size - 16)
//   4   u32 code length (at most kMaxCodeBytes)
//   8   u16 string count
//   10  u16 label count (at most kMaxLabels)
//   12  u16 source line count
//   14  u16 0
//   16  code, then label count x u16 label positions, then the strings and then the label
//       names, each followed by a 0 byte.
// Code: records, then one 0 byte that is not a record. A record is
//   u16 source line (signed when read), u8 length (operation byte + operands), u8 operation,
//   operands. Record offsets (labels, jumps, cases, block ends) count from the first code byte.
#pragma once
#include <cstdint>

// Image header.
constexpr int kImageHeaderSize = 16;
constexpr int kImagePayloadSize = 0;
constexpr int kImageCodeLength = 4;
constexpr int kImageStringCount = 8;
constexpr int kImageLabelCount = 10;
constexpr int kImageSourceLines = 12;
constexpr int kImageReserved = 14;

// Record header.
constexpr int kRecordLine = 0;     // u16 source line
constexpr int kRecordLength = 2;   // u8 bytes from the operation byte to the record's end
constexpr int kRecordOp = 3;       // u8 operation
constexpr int kRecordOperands = 4; // first operand byte
constexpr int kMaxRecordLength = 255;

// Operand layout letters used by the operation table:
//   b u8   n s16 number   s s16 string index (-1 none)   c u16 operand code (0xFFFF none)
//   o s16 record offset   e expression (to its 255 byte)  t u8 transition
//   P a pair of s16 numbers
//   w u8 that is 255 (on) or 254 (off), or a slot number followed by a code
//   # a u8 count n; the next letter repeats n times
//
// X(op, enum name, mnemonic, operand layout)
#define AKARI_SCRIPT_OPS(X)                                                                                  \
    X(0, kOpNop, "NOP", "")                                                                                  \
    X(1, kOpText, "TEXT", "s")                                                                               \
    X(2, kOpComment, "COMMENT", "s")                                                                         \
    X(3, kOpEmpty, "EMPTY", "")                                                                              \
    X(4, kOpPageEnd, "PAGE_END", "")                                                                         \
    X(5, kOpClickWait, "CLICK_WAIT", "")                                                                     \
    X(6, kOpStatement, "STATEMENT", "e")                                                                     \
    X(7, kOpLabel, "LABEL", "b")                                                                             \
    X(8, kOpBlockOpen, "BLOCK_OPEN", "bo")                                                                   \
    X(9, kOpBlockClose, "BLOCK_CLOSE", "bo")                                                                 \
    X(10, kOpChoice, "CHOICE", "se")                                                                         \
    X(12, kOpNameNumber, "NAME_NUMBER", "b")                                                                 \
    X(13, kOpName, "NAME", "s")                                                                              \
    X(14, kOpUnknownCommand, "UNKNOWN_COMMAND", "s")                                                         \
    X(16, kOpBg, "BG", "ts")                                                                                 \
    X(17, kOpBgKeep, "BGKEEP", "ts")                                                                         \
    X(18, kOpSpr, "SPR", "t#s")                                                                              \
    X(19, kOpClrs, "CLRS", "t")                                                                              \
    X(20, kOpCv, "CV", "s")                                                                                  \
    X(21, kOpSe, "SE", "s")                                                                                  \
    X(22, kOpSeLoop, "SELOOP", "s")                                                                          \
    X(23, kOpSeOff, "SEOFF", "")                                                                             \
    X(24, kOpXfade, "XFADE", "s")                                                                            \
    X(25, kOpMusic, "MUSIC", "n")                                                                            \
    X(26, kOpJmp, "JMP", "s")                                                                                \
    X(27, kOpCall, "CALL", "s")                                                                              \
    X(28, kOpGo, "GO", "s")                                                                                  \
    X(29, kOpIf, "IF", "e")                                                                                  \
    X(30, kOpElse, "ELSE", "")                                                                               \
    X(31, kOpReturn, "RETURN", "")                                                                           \
    X(32, kOpStop, "STOP", "")                                                                               \
    X(33, kOpSelect, "SELECT", "c#oo")                                                                       \
    X(34, kOpClickMap, "CLICKMAP", "s#oo")                                                                   \
    X(35, kOpShake, "SHAKE", "bnn")                                                                          \
    X(36, kOpWinOpen, "WIN_OPEN", "")                                                                        \
    X(37, kOpWinClose, "WIN_CLOSE", "")                                                                      \
    X(38, kOpSleep, "SLEEP", "n")                                                                            \
    X(39, kOpUntil, "UNTIL", "b")                                                                            \
    X(40, kOpGameInit, "GAMEINIT", "")                                                                       \
    X(41, kOpLoop, "LOOP", "e")                                                                              \
    X(42, kOpSwitch, "SWITCH", "#oo")                                                                        \
    X(43, kOpBring, "BRING", "b#b")                                                                          \
    X(44, kOpTitle, "TITLE", "s")                                                                            \
    X(45, kOpSaveCtrl, "SAVECTRL", "b")                                                                      \
    X(46, kOpMask, "MASK", "s")                                                                              \
    X(47, kOpMap, "MAP", "")                                                                                 \
    X(48, kOpDbgMode, "DBG_MODE", "b")                                                                       \
    X(49, kOpGameClr, "GAMECLR", "")                                                                         \
    X(50, kOpExitGame, "EXITGAME", "")                                                                       \
    X(51, kOpLoad, "LOAD", "")                                                                               \
    X(52, kOpWhipper, "WHIPPER", "b")                                                                        \
    X(53, kOpSetName, "SETNAME", "")                                                                         \
    X(54, kOpConfig, "CONFIG", "")                                                                           \
    X(55, kOpViewer, "VIEWER", "b")                                                                          \
    X(56, kOpOvr, "OVR", "ts")                                                                               \
    X(57, kOpWatch, "WATCH", "w")                                                                            \
    X(58, kOpObject, "OBJECT", "b")                                                                          \
    X(59, kOpObjLoad, "OBJ_LOAD", "bs")                                                                      \
    X(60, kOpObjState, "OBJ_STATE", "bb")                                                                    \
    X(61, kOpObjPos, "OBJ_POS", "bcc")                                                                       \
    X(62, kOpObjPack, "OBJ_PACK", "b#P")                                                                     \
    X(63, kOpAnimState, "ANIM_STATE", "bb")                                                                  \
    X(64, kOpAnimPos, "ANIM_POS", "bcc")                                                                     \
    X(65, kOpAnim, "ANIM", "s")                                                                              \
    X(66, kOpMaintenance, "MAINTENANCE", "b")                                                                \
    X(67, kOpBreak, "BREAK", "")                                                                             \
    X(68, kOpMakeMask, "MAKE_MASK", "b")                                                                     \
    X(69, kOpTwSet, "TW_SET", "")                                                                            \
    X(70, kOpWeb, "WEB", "s")

enum ScriptOp : uint8_t {
#define AKARI_OP_ENUM(op, name, mnemonic, layout) name = op,
    AKARI_SCRIPT_OPS(AKARI_OP_ENUM)
#undef AKARI_OP_ENUM
};
constexpr int kOpCount = 71; // operation bytes 0..70; 11 and 15 are never written

struct ScriptOpInfo {
    const char* mnemonic; // nullptr for an operation byte no record uses
    const char* layout;   // operand layout letters (above)
};

namespace detail {
struct ScriptOpTable {
    ScriptOpInfo ops[kOpCount];
};
constexpr ScriptOpTable MakeScriptOpTable() {
    ScriptOpTable t{};
#define AKARI_OP_INFO(op, name, mnemonic, layout) t.ops[op] = {mnemonic, layout};
    AKARI_SCRIPT_OPS(AKARI_OP_INFO)
#undef AKARI_OP_INFO
    return t;
}
} // namespace detail

// Per operation byte 0..kOpCount-1 (mnemonic nullptr for 11 and 15).
constexpr detail::ScriptOpTable kScriptOpTable = detail::MakeScriptOpTable();
constexpr const ScriptOpInfo& ScriptOpInfoOf(int op) {
    return kScriptOpTable.ops[op];
}

// Expression token bytes. A byte below kExprConst8 starts a variable reference: the 16-bit
// index, high byte first.
enum ExprToken : uint8_t {
    kExprConst8 = 235,  // u8 constant 0..255
    kExprConst16 = 236, // s16 constant, low byte first
    kExprConst32 = 237, // s32 constant, low byte first
    kExprAdd = 238,
    kExprSub = 239,
    kExprMul = 240,
    kExprDiv = 241,
    kExprBitAnd = 242, // evaluated, never written by the compiler
    kExprBitOr = 243,  // evaluated, never written by the compiler
    kExprMod = 244,
    kExprEq = 245, // equality in a condition, assignment in a statement
    kExprNe = 246,
    kExprGt = 247,
    kExprGe = 248,
    kExprLt = 249,
    kExprLe = 250,
    kExprAnd = 251, // logical and between comparisons
    kExprOr = 252,  // logical or between comparisons
    kExprBracketOpen = 253,
    kExprBracketClose = 254,
    kExprEnd = 255,
};
constexpr int kMaxExprTokens = 256; // the evaluator stops after this many tokens

// Transition operands: a source number v is stored as v when v <= 128, else v / 100 + 127 capped
// at 255 (stored values from 128 on mean (stored - 127) x 100 ms).
constexpr uint8_t EncodeTrans(int v) {
    if (v <= 128) return static_cast<uint8_t>(v);
    int s = v / 100 + 127;
    return static_cast<uint8_t>(s > 255 ? 255 : s);
}

// Block kinds of "{" and "}" records.
constexpr int kBlockChoice = 0;
constexpr int kBlockIf = 1;
constexpr int kBlockLoop = 2;

// How a command line's operand text becomes operands.
enum CommandEncoding : uint8_t {
    kEncNone,       // no operands
    kEncPicture,    // BG/GRA/BGKEEP: trans of field 1, new string of field 0 (a name is required)
    kEncSprites,    // SPR: fields 0..4, digits set the trans, others are names
    kEncTrans,      // trans of field 0
    kEncNewString,  // new string of the operand text
    kEncNumber16,   // s16 number of field 0
    kEncNumber8,    // u8 number of field 0
    kEncIf,         // expression, and a second record for a one-line "@" or "!" tail
    kEncElse,       // no operands; the next block is an IF block
    kEncShake,      // u8, s16, s16 numbers of fields 0..2
    kEncUntil,      // "" 0, "CV" 1, "SE" 2
    kEncLoop,       // expression (empty: always true); the next block is a loop
    kEncBring,      // speed, count, values
    kEncString,     // string of the operand text, -1 when empty
    kEncOverlay,    // trans of field 1, string of field 0 (-1 for "" or "OFF")
    kEncWatch,      // "ON" 255, "OFF" 254, else u8 field 0 and operand code of field 1
    kEncObjectMode, // "OFF" 0, "ON" 1, "MAP" 2, "CLR" 255, other 0
    kEncObjLoad,    // u8 field 0, string of field 1 (-1 for "" or "OFF")
    kEncObjSet,     // state (op) or position (op + 1)
    kEncObjPack,    // u8 field 0, count, up to 8 pairs
    kEncWeb,        // string of the remainder as written, -1 when empty
};

struct CommandInfo {
    const char* keyword; // a trailing blank is part of the keyword and must be present
    uint8_t op;
    CommandEncoding encoding;
};

// Command lines are matched against this table in order; the first keyword that the upper-cased
// text begins with is the command. SELECT, CLICKMAP and SWITCH are compiled as choice blocks and
// never reach it.
#define AKARI_SCRIPT_COMMANDS(X)                                                                             \
    X("BG ", kOpBg, kEncPicture)                                                                             \
    X("GRA ", kOpBg, kEncPicture)                                                                            \
    X("BGKEEP ", kOpBgKeep, kEncPicture)                                                                     \
    X("SPR", kOpSpr, kEncSprites)                                                                            \
    X("CLRS", kOpClrs, kEncTrans)                                                                            \
    X("CLRB", kOpClrs, kEncTrans)                                                                            \
    X("CV ", kOpCv, kEncNewString)                                                                           \
    X("SE ", kOpSe, kEncNewString)                                                                           \
    X("SELOOP ", kOpSeLoop, kEncNewString)                                                                   \
    X("SEOFF", kOpSeOff, kEncNone)                                                                           \
    X("XFADE ", kOpXfade, kEncNewString)                                                                     \
    X("MUSIC ", kOpMusic, kEncNumber16)                                                                      \
    X("JMP ", kOpJmp, kEncNewString)                                                                         \
    X("CHAIN ", kOpJmp, kEncNewString)                                                                       \
    X("CALL ", kOpCall, kEncNewString)                                                                       \
    X("GO ", kOpGo, kEncNewString)                                                                           \
    X("IF ", kOpIf, kEncIf)                                                                                  \
    X("ELSE", kOpElse, kEncElse)                                                                             \
    X("END", kOpReturn, kEncNone)                                                                            \
    X("RETURN", kOpReturn, kEncNone)                                                                         \
    X("STOP", kOpStop, kEncNone)                                                                             \
    X("SHAKE ", kOpShake, kEncShake)                                                                         \
    X("WIN_OPEN", kOpWinOpen, kEncNone)                                                                      \
    X("WIN_CLOSE", kOpWinClose, kEncNone)                                                                    \
    X("SLEEP ", kOpSleep, kEncNumber16)                                                                      \
    X("UNTIL", kOpUntil, kEncUntil)                                                                          \
    X("GAMEINIT", kOpGameInit, kEncNone)                                                                     \
    X("LOOP", kOpLoop, kEncLoop)                                                                             \
    X("BRING ", kOpBring, kEncBring)                                                                         \
    X("TITLE ", kOpTitle, kEncNewString)                                                                     \
    X("SAVECTRL ", kOpSaveCtrl, kEncNumber8)                                                                 \
    X("MASK", kOpMask, kEncString)                                                                           \
    X("MAP", kOpMap, kEncNone)                                                                               \
    X("DBG_MODE", kOpDbgMode, kEncNumber8)                                                                   \
    X("GAMECLR", kOpGameClr, kEncNone)                                                                       \
    X("EXITGAME", kOpExitGame, kEncNone)                                                                     \
    X("LOAD", kOpLoad, kEncNone)                                                                             \
    X("WHIPPER ", kOpWhipper, kEncNumber8)                                                                   \
    X("SETNAME", kOpSetName, kEncNone)                                                                       \
    X("CONFIG", kOpConfig, kEncNone)                                                                         \
    X("VIEWER ", kOpViewer, kEncNumber8)                                                                     \
    X("OVR ", kOpOvr, kEncOverlay)                                                                           \
    X("WATCH ", kOpWatch, kEncWatch)                                                                         \
    X("OBJECT ", kOpObject, kEncObjectMode)                                                                  \
    X("OBJ_LOAD ", kOpObjLoad, kEncObjLoad)                                                                  \
    X("OBJ_SET ", kOpObjState, kEncObjSet)                                                                   \
    X("OBJ_PACK ", kOpObjPack, kEncObjPack)                                                                  \
    X("OBJ_ANIM ", kOpAnimState, kEncObjSet)                                                                 \
    X("ANIM ", kOpAnim, kEncString)                                                                          \
    X("MAINTENANCE", kOpMaintenance, kEncNumber8)                                                            \
    X("BREAK", kOpBreak, kEncNone)                                                                           \
    X("MAKE_MASK ", kOpMakeMask, kEncNumber8)                                                                \
    X("TW_SET", kOpTwSet, kEncNone)                                                                          \
    X("WEB ", kOpWeb, kEncWeb)

constexpr CommandInfo kScriptCommands[] = {
#define AKARI_COMMAND_ROW(keyword, op, encoding) {keyword, op, encoding},
    AKARI_SCRIPT_COMMANDS(AKARI_COMMAND_ROW)
#undef AKARI_COMMAND_ROW
};
constexpr int kScriptCommandCount = sizeof(kScriptCommands) / sizeof(kScriptCommands[0]);
