// Compile unit: command lines. The keyword is matched against the command table (commands.h)
// in its order, and the operand text is encoded as the table row's encoding says.
#include "resources/sub.h"
#include "script/commands.h"
#include "script/compile_internal.h"

namespace {
// A plain range test works on any byte, including Shift-JIS lead bytes, which are negative where
// char is signed and which std::isdigit must not be given.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A transition operand: 1 when the field is empty, else the number in the stored encoding.
void EmitTrans(const std::string& field) {
    EmitByte(field.empty() ? 1 : EncodeTrans(ParseNumber(field)));
}

// A string operand looked up in the table; -1 when the text is empty (or is one of the words that
// mean "none" for the command).
void EmitOptionalString(const std::string& text, bool offMeansNone) {
    // The -1 is stored as the bytes FF FF. Other text reuses the entry StringIndex finds, or adds
    // one.
    if (text.empty() || (offMeansNone && text == "OFF"))
        Emit16(-1);
    else
        Emit16(StringIndex(text));
}

// Appends to the record already open: the operation byte comes first, then the operands in stored
// order, which may differ from the written order. operand is upper-cased for matching words, raw
// keeps the letter case. The refused forms emit kOpNop instead, so the record still begins with an
// operation.
void EncodeOperands(const CommandInfo& c, const std::string& operand, const std::string& raw) {
    switch (c.encoding) {
    case kEncNone: EmitByte(c.op); break;
    case kEncPicture: {
        std::string name = GetField(operand, 0);
        if (name.empty()) {
            // A picture command without a picture would leave a record with no operation byte.
            CompileError(std::string("missing picture name: ") + c.keyword);
            EmitByte(kOpNop);
            break;
        }
        EmitByte(c.op);
        EmitTrans(GetField(operand, 1));
        Emit16(NewString(name));
        break;
    }
    case kEncSprites: {
        std::string trans;
        std::vector<std::string> names;
        // Names and the transition number may come in any order, so all are collected before
        // anything is emitted. An empty field counts as a name: the fields A, empty, B, 3 give
        // transition 3, count 3 and the indexes of A, -1 and B.
        for (int k = 0; k < 5; k++) {
            std::string f = GetFieldOrEnd(operand, k);
            if (f == kEndOfRecord) break;
            if (!f.empty() && IsDigit(f[0]))
                trans = f; // the last number wins
            else
                names.push_back(f);
        }
        EmitByte(c.op);
        EmitTrans(trans);
        EmitByte(static_cast<int>(names.size()));
        for (const std::string& n : names)
            EmitOptionalString(n, false);
        break;
    }
    case kEncTrans:
        EmitByte(c.op);
        EmitTrans(GetField(operand, 0));
        break;
    case kEncNewString:
        EmitByte(c.op);
        Emit16(NewString(operand));
        break;
    case kEncNumber16:
        EmitByte(c.op);
        Emit16(GetFieldNumber(operand, 0));
        break;
    case kEncNumber8:
        EmitByte(c.op);
        EmitByte(GetFieldNumber(operand, 0));
        break;
    case kEncIf: {
        EmitByte(c.op);
        CompileExpression(operand);
        // The kind is noted at the level a following block would take; once that block is open,
        // InChoiceBlock finds it at BlockLevel - 1. The tables' spare level keeps this index valid
        // when kMaxBlockLevel blocks are open.
        compiler.BlockKinds[compiler.BlockLevel] = kBlockIf;
        // A one-line IF: the command or statement after the condition is a record of its own,
        // which the interpreter skips when the condition is false.
        size_t at = SjisFind(operand, "@");
        size_t bang = SjisFind(operand, "!");
        // In "V1!=2!V3=4" the "!" at 2 is passed over and the search resumes at 4, finding the
        // statement at 5.
        while (bang != std::string::npos && operand.compare(bang, 2, "!=") == 0)
            bang = SjisFind(operand, "!", bang + 2); // "!=" is the refused comparison, no statement
        if (at != std::string::npos) {
            ReopenRecord();
            // The "@" stays in the substring because CompileCommand drops the first character.
            CompileCommand(operand.substr(at));
        } else if (bang != std::string::npos) {
            ReopenRecord();
            EmitByte(kOpStatement);
            // Starts after the "!", since CompileExpression would stop on it at once.
            CompileExpression(operand.substr(bang + 1));
        }
        break;
    }
    case kEncElse:
        EmitByte(c.op);
        compiler.BlockKinds[compiler.BlockLevel] = kBlockIf;
        break;
    case kEncShake:
        EmitByte(c.op);
        EmitByte(GetFieldNumber(operand, 0));
        Emit16(GetFieldNumber(operand, 1));
        Emit16(GetFieldNumber(operand, 2));
        break;
    case kEncUntil:
        if (operand.empty() || operand == "CV" || operand == "SE") {
            EmitByte(c.op);
            EmitByte(operand.empty() ? 0 : operand == "CV" ? 1 : 2);
        } else {
            // UNTIL knows only these three; anything else would lose its operand byte.
            CompileError("UNTIL expects nothing, CV or SE: " + operand);
            EmitByte(kOpNop);
        }
        break;
    case kEncLoop:
        EmitByte(c.op);
        compiler.BlockKinds[compiler.BlockLevel] = kBlockLoop;
        // RecordStart points at the operation byte, so its offset within a record is subtracted to
        // get the record's beginning.
        compiler.LoopStarts[compiler.BlockLevel] = compiler.RecordStart - kRecordOp;
        if (operand.empty())
            EmitAlwaysTrue();
        else
            CompileExpression(operand);
        break;
    case kEncBring: {
        int speed = 1;
        std::vector<int> values;
        // FAST or SLOW may stand in any of the four fields and uses one of them up. SLOW, 3, 5
        // gives speed 2, count 2, then 3 and 5.
        for (int k = 0; k < 4; k++) {
            std::string f = GetField(operand, k);
            if (f.empty()) break;
            if (f == "FAST")
                speed = 0;
            else if (f == "SLOW")
                speed = 2;
            else
                values.push_back(ParseNumber(f));
        }
        EmitByte(c.op);
        EmitByte(speed);
        EmitByte(static_cast<int>(values.size()));
        for (int v : values)
            EmitByte(v);
        break;
    }
    case kEncString:
        EmitByte(c.op);
        EmitOptionalString(operand, false);
        break;
    case kEncOverlay:
        EmitByte(c.op);
        // The transition is written second but stored first.
        EmitTrans(GetField(operand, 1));
        EmitOptionalString(GetField(operand, 0), true);
        break;
    case kEncWatch:
        EmitByte(c.op);
        // ON and OFF are a single byte; the other form adds a 16-bit operand, so the record's
        // length depends on which was written.
        if (operand == "ON")
            EmitByte(255);
        else if (operand == "OFF")
            EmitByte(254);
        else {
            EmitByte(GetFieldNumber(operand, 0));
            Emit16(EncodeOperand(GetField(operand, 1)));
        }
        break;
    case kEncObjectMode:
        EmitByte(c.op);
        // Any other text, OFF and an empty operand included, gives 0.
        EmitByte(operand == "ON" ? 1 : operand == "MAP" ? 2 : operand == "CLR" ? 255 : 0);
        break;
    case kEncObjLoad:
        EmitByte(c.op);
        EmitByte(GetFieldNumber(operand, 0));
        EmitOptionalString(GetField(operand, 1), true);
        break;
    case kEncObjSet: {
        int n = GetFieldNumber(operand, 0);
        std::string f = GetField(operand, 1);
        // The second field chooses between two operations: a state word takes one byte, anything
        // else is read as two 16-bit operands, each a variable or a number.
        if (f == "OFF" || f == "ON" || f == "PRI") {
            EmitByte(c.op);
            EmitByte(n);
            EmitByte(f == "OFF" ? 0 : f == "ON" ? 1 : 2);
        } else {
            EmitByte(c.op + 1); // the position form follows the state form in the table
            EmitByte(n);
            Emit16(EncodeOperand(f));
            Emit16(EncodeOperand(GetField(operand, 2)));
        }
        break;
    }
    case kEncObjPack: {
        EmitByte(c.op);
        EmitByte(GetFieldNumber(operand, 0));
        // The count precedes the pairs but is known only after them, so its byte is reserved here
        // and filled in below.
        int countSlot = compiler.CodeLength;
        EmitByte(0);
        int pairs = 0;
        // Stops after eight pairs or at the first pair whose first half is empty. Fields 5, 10,
        // 20, 30, 40 store 5, count 2, then the four numbers as 16-bit values.
        for (int k = 0; k < 8 && !GetField(operand, 2 * k + 1).empty(); k++, pairs++) {
            Emit16(GetFieldNumber(operand, 2 * k + 1));
            Emit16(GetFieldNumber(operand, 2 * k + 2));
        }
        // When the code was already full, EmitByte stored nothing and countSlot equals CodeLength;
        // writing then would land past the end of CodeBuffer.
        if (countSlot < compiler.CodeLength) compiler.CodeBuffer[countSlot] = static_cast<uint8_t>(pairs);
        break;
    }
    case kEncWeb:
        EmitByte(c.op);
        // Passes raw so that a new string table entry keeps the letter case.
        EmitOptionalString(raw, false);
        break;
    }
}
} // namespace

// Strips the line down to keyword and operand, finds the table row and lets EncodeOperands write
// the bytes. It neither opens nor closes the line's own record; EncodeOperands calls it again for
// the command after a one-line IF.
void CompileCommand(const std::string& line) {
    std::string text;
    // Tabs can be dropped byte by byte because a Shift-JIS trail byte is never 9.
    for (size_t k = 1; k < line.size(); k++)
        if (line[k] != '\t') text += line[k];
    // Must come before matching: the operand of "UNTIL CV ;; note" has to be exactly "CV" to be
    // recognised.
    CutComment(text);
    std::string upper = SjisUpper(text);
    for (const CommandInfo& c : kScriptCommands) {
        size_t len = std::char_traits<char>::length(c.keyword);
        // The first row whose keyword begins the text wins, and no blank is required after it, so
        // a keyword that begins another must stand later in the table. Text shorter than the
        // keyword compares unequal.
        if (upper.compare(0, len, c.keyword) != 0) continue;
        size_t start = len;
        while (start < text.size() && text[start] == ' ')
            start++;
        std::string raw = text.substr(start);
        // Only the innermost open block counts, so an IF block inside a choice block refuses
        // BREAK. A one-line IF opens no level, and BREAK after its condition is still accepted
        // there.
        if (c.op == kOpBreak && !InChoiceBlock()) {
            CompileError("BREAK outside a choice block (SELECT, CLICKMAP, SWITCH)");
            EmitByte(kOpNop);
            return;
        }
        EncodeOperands(c, SjisUpper(raw), raw);
        return;
    }
    // The record is still completed, with the whole line as its string, so the records after it
    // stay readable.
    CompileError("unknown command: " + line);
    EmitByte(kOpUnknownCommand);
    Emit16(NewString(line));
}
