// Command effects of the interpreter: one row per operation byte, run by StepScript for every
// operation that is not control flow or a line kind. Units that own a command's effect (scene,
// text, window, sound, screens) fill in its row in script_cmd.cpp; a row without a handler
// steps over the record and ends it as its step column says.
#pragma once
#include <cstdint>
#include <string>

#include "script/commands.h"
#include "script/script_slot.h"

// How a command's step ends.
enum CommandResult : uint8_t {
    kCmdComplete, // common completion: the next record may run in this frame unless S10 is set
    kCmdYield,    // the frame's script work ends; the script resumes at the next record
    kCmdStay,     // the frame's script work ends and the position stays on this record
    kCmdBad,      // an operand was missing or out of its table: reported, the story halts
};

// The record being run. Operand reads never pass `end` (the record's end, within the code);
// a read that would sets `bad` and gives 0 or "".
struct CommandRecord {
    const ScriptSlot* slot;
    int start; // offset of the record
    int pos;   // next operand byte
    int end;   // one past the record's last byte
    bool bad;  // an operand read failed
};

uint8_t CommandReadU8(CommandRecord& r);
int CommandReadS16(CommandRecord& r);
int CommandReadU16(CommandRecord& r);
// A string operand: the s16 index into the slot's string table; -1 gives "". An index outside
// the table sets bad.
std::string CommandReadString(CommandRecord& r);

typedef CommandResult (*CommandHandler)(CommandRecord& r);

struct CommandRow {
    CommandHandler handler; // nullptr: no effect here (yet); the record is stepped over
    CommandResult step;     // how a record without a handler ends
};

// Indexed by operation byte 0..kOpCount-1. Control-flow operations and line kinds are run by
// the interpreter itself and have empty rows.
extern const CommandRow kCommandRows[kOpCount];
