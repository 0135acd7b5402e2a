// Interpreter unit: the step, its hold-back rules and common completion, the line records,
// already-read tracking, blocks and loops, jumps, calls and returns, choice-block entry, the
// frame's script slice and the interpreter state kept for saved games.
//
// [SECTION] state and helpers
// [SECTION] line records and already-read tracking
// [SECTION] blocks, jumps, calls, returns
// [SECTION] choice blocks
// [SECTION] the step and the slice
// [SECTION] saved-game state
#include "script/script_step.h"

#include <algorithm>

#include "core/global.h"
#include "core/init.h"
#include "resources/sub.h"
#include "script/commands.h"
#include "script/script.h"
#include "script/script_cmd.h"

InterpState interp;

// ---------------------------------------------------------------------------------------------
// [SECTION] state and helpers

namespace {

constexpr int kSysSkipMode = 65; // G65: the skip-mode user setting (0..2)

// Reads of the code buffer during one step. Every read checks the code's length; a read that
// would pass it marks the step bad, and the step then halts the story.
struct Cursor {
    const uint8_t* code;
    int length;
    int p;
    bool bad;
};

inline int ReadU8(Cursor& c) {
    if (c.p < 0 || c.p + 1 > c.length) {
        c.bad = true;
        return 0;
    }
    return c.code[c.p++];
}

inline int ReadS16(Cursor& c) {
    if (c.p < 0 || c.p + 2 > c.length) {
        c.bad = true;
        return 0;
    }
    int v = static_cast<int16_t>(c.code[c.p] | (c.code[c.p + 1] << 8));
    c.p += 2;
    return v;
}

inline int ReadU16(Cursor& c) {
    return ReadS16(c) & 0xFFFF;
}

// The 16-bit value at a code offset, or -1 with bad set when it lies outside the code.
inline int PeekS16(Cursor& c, int at) {
    Cursor t{c.code, c.length, at, false};
    int v = ReadS16(t);
    if (t.bad) c.bad = true;
    return v;
}

// A string operand; -1 is no string (""). An index outside the table marks the step bad.
bool ReadString(Cursor& c, const ScriptSlot& s, std::string& out) {
    int index = ReadS16(c);
    if (c.bad) return false;
    if (index == -1) {
        out.clear();
        return true;
    }
    if (index < 0 || index >= static_cast<int>(s.strings.size())) {
        c.bad = true;
        return false;
    }
    out = s.strings[index];
    return true;
}

// A run-time error that stops the story: reported, GameMode 0, the position stays on the
// record so a debugger or a later load sees where it happened.
int Halt(const char* message) {
    ReportScriptError(kScriptErrorRuntime, message);
    global.GameMode = 0;
    return kStepYield;
}

int& Sys(int n) {
    return script.SystemVars[n];
}

// The common completion of a record: the next may run in this frame unless S10 asks for one
// record per step.
inline int Complete(ScriptSlot& s, int p) {
    interp.SkipNextAutoSave = 0;
    s.position = p;
    return script.SystemVars[kSysSingleStep] != 0 ? kStepYield : kStepContinue;
}

inline int Yield(ScriptSlot& s, int p) {
    s.position = p;
    return kStepYield;
}

int LabelIndex(const ScriptSlot& s, const std::string& name) {
    int count = s.labelCount;
    if (count > static_cast<int>(s.labelNames.size())) count = static_cast<int>(s.labelNames.size());
    if (count > kMaxLabels) count = kMaxLabels;
    for (int i = 0; i < count; i++)
        if (SjisEqualNoCase(s.labelNames[i], name)) return i;
    return -1;
}

// The record after the one at `at`: its length byte says how far the operands reach.
int RecordAfter(Cursor& c, int at) {
    Cursor t{c.code, c.length, at + kRecordLength, false};
    int length = ReadU8(t);
    if (t.bad || length == 0) {
        c.bad = true;
        return 0;
    }
    return at + kRecordOp + length;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] line records and already-read tracking

namespace {

// A text line was handed over: note whether it was read in an earlier play, let skipping stop
// at unread text, and mark it read from now on.
void TrackRead(const ScriptSlot& s) {
    int base = s.readBase;
    int n = base + s.line;
    if (base < 0) {
        Sys(kSysLineRead) = 1;
        return;
    }
    if (n < 0 || n >= kReadFlagBits) {
        // The archive gave this script a range that does not fit the table: the line is treated
        // like an untracked one rather than touching memory outside the table.
        ReportScriptError(kScriptErrorRuntime, "text line outside the already-read table");
        Sys(kSysLineRead) = 1;
        return;
    }
    int skipMode = script.GlobalInts[kSysSkipMode];
    uint8_t bit = static_cast<uint8_t>(1u << (n % 8));
    if (interp.ReadFlags[n / 8] & bit) {
        Sys(kSysLineRead) = 1;
        if (skipMode == 1) global.SkipHeld = interp.Calls.SkipArmed ? interp.Calls.SkipArmed() : 0;
    } else {
        Sys(kSysLineRead) = 0;
        if (skipMode < 2) global.SkipHeld = 0;
    }
    if (Sys(kSysLineRead) != interp.ReadBefore) {
        if (interp.Calls.RefreshQuickButtons) interp.Calls.RefreshQuickButtons();
        interp.ReadBefore = Sys(kSysLineRead);
    }
    interp.ReadFlags[n / 8] |= bit;
}

int RunText(ScriptSlot& s, Cursor& c) {
    std::string line;
    if (!ReadString(c, s, line)) return Halt("text line: string index outside the table");
    if (interp.Calls.SubstituteNames) line = interp.Calls.SubstituteNames(line);
    if (interp.Calls.SetPendingText) interp.Calls.SetPendingText(line);
    s.position = c.p;
    Sys(kSysPosition) = c.p;
    TrackRead(s);
    return kStepYield;
}

int RunSpeaker(ScriptSlot& s, Cursor& c, bool numbered) {
    std::string name;
    if (numbered) {
        int n = ReadU8(c);
        if (c.bad) return Halt("speaker record runs past the code");
        if (n > 3) return Halt("speaker name number outside 0..3");
        name = settings.Names[n];
    } else if (!ReadString(c, s, name)) {
        return Halt("speaker record: string index outside the table");
    }
    if (interp.Calls.ShowNamePlate) interp.Calls.ShowNamePlate(name, -1);
    if (interp.Calls.SetSpeakerName) interp.Calls.SetSpeakerName(name);
    return Complete(s, c.p);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] blocks, jumps, calls, returns

namespace {

int RunBlockOpen(ScriptSlot& s, Cursor& c, int ifBefore) {
    ReadU8(c); // kind
    int after = ReadS16(c);
    if (c.bad) return Halt("block record runs past the code");
    if (interp.SkipBlock == 1) {
        interp.SkipBlock = 0;
        if (ifBefore == 2) interp.ElseState = 2; // a failed IF's block: an ELSE right after runs
        return Complete(s, after);
    }
    if (interp.BlockDepth >= kMaxBlockDepth) return Halt("blocks nested deeper than 9");
    interp.BlockDepth++;
    return Complete(s, c.p);
}

int RunBlockClose(ScriptSlot& s, Cursor& c) {
    int kind = ReadU8(c);
    if (c.bad) return Halt("block record runs past the code");
    if (interp.BlockDepth < 1) {
        // The story halts after this record; the depth stays at 0 so no table is indexed below it.
        ReportScriptError(kScriptErrorRuntime, "block closed that was never entered");
        global.GameMode = 0;
    } else {
        interp.BlockDepth--;
    }
    Sys(kSysBlockDepth) = interp.BlockDepth;
    if (kind == kBlockChoice) interp.BlockEnd[interp.BlockDepth + 1] = -1; // left: no BREAK goes there
    if (kind == kBlockIf) interp.ElseState = 1; // a block that ran: an ELSE right after is skipped
    int p = c.p;
    if (kind == kBlockChoice || kind == kBlockIf) {
        p += 2;
    } else if (kind == kBlockLoop) {
        p = ReadS16(c);
        if (c.bad) return Halt("block record runs past the code");
    }
    return Complete(s, p);
}

// BREAK, or a "<" record run into: leave the choice block of this depth at its "}". Without one
// (code the compiler refuses, or a stale depth) the end would be whatever offset the table
// holds, often 0, and the script would restart from its top for good: reported, stepped over.
int RunBreak(ScriptSlot& s, Cursor& c, int op) {
    const int end = interp.BlockEnd[interp.BlockDepth];
    Cursor t{c.code, c.length, end + kRecordOp, false};
    const bool choiceEnd = end > 0 && ReadU8(t) == kOpBlockClose && ReadU8(t) == kBlockChoice && !t.bad;
    if (!choiceEnd) {
        ReportScriptError(kScriptErrorRuntime, op == kOpBreak ? "BREAK outside a choice block"
                                                              : "choice line outside a choice block");
        return Complete(s, s.position + kRecordOp + c.code[s.position + kRecordLength]);
    }
    return Complete(s, end);
}

int RunJump(ScriptSlot& s, Cursor& c, int call) {
    std::string target;
    if (!ReadString(c, s, target)) return Halt("jump: string index outside the table");
    if (call) s.position = c.p; // the return position
    if (JumpToScript(target, call)) return Complete(s, c.p);
    return Complete(s, s.position);
}

int RunGo(ScriptSlot& s, Cursor& c) {
    std::string label;
    if (!ReadString(c, s, label)) return Halt("GO: string index outside the table");
    int i = LabelIndex(s, label);
    if (i < 0) {
        ReportScriptError(kScriptErrorRuntime, "label not found: " + label);
        return Complete(s, c.p);
    }
    interp.BlockDepth = interp.CallBlockDepth[interp.CallDepth];
    return Complete(s, s.labelOffsets[i]);
}

int RunReturn(ScriptSlot& s, Cursor& c) {
    if (Sys(kSysStoryState) == 2 && interp.CallDepth == std::max(1, interp.RecollectionDepth)) {
        // A recollection started from the gallery ends here: the gallery puts its caller back
        // (script, position, levels) and opens the list again.
        if (interp.Calls.EndRecollection) {
            interp.Calls.EndRecollection();
            return kStepYield;
        }
        return Yield(s, c.p);
    }
    if (interp.CallDepth == 0) {
        ReportScriptError(kScriptErrorRuntime, "RETURN with no call level");
        global.GameMode = 0;
        return Complete(s, c.p);
    }
    interp.BlockDepth = interp.CallBlockDepth[interp.CallDepth];
    interp.CallDepth--;
    Sys(kSysCallDepth) = interp.CallDepth;
    const CallLevel& level = interp.CallStack[interp.CallDepth];
    if (OpenScript(level.name, 0)) {
        // The return position belongs to the caller, which is gone: running it in the script
        // still loaded would execute arbitrary records, so the story halts.
        global.GameMode = 0;
        return kStepYield;
    }
    if (interp.Calls.PaneShowListing) interp.Calls.PaneShowListing();
    s.position = level.returnPosition;
    return kStepYield;
}

} // namespace

bool JumpToScript(const std::string& target, int call) {
    std::string upper = SjisUpper(target);
    ScriptSlot& s = script.ScriptSlots[0];
    if (call && interp.CallDepth >= kMaxCallDepth) {
        ReportScriptError(kScriptErrorRuntime, "calls nested deeper than 10 levels");
        return true;
    }
    const std::string caller = s.name;
    const int returnPosition = s.position;
    interp.SliceLoads++;
    size_t colon = upper.find(':');
    std::string name = colon == std::string::npos ? upper : upper.substr(0, colon);
    // The call levels and the block depth change only once the script has opened: a failed jump
    // goes on with the next record of the script that is still running, in its own blocks.
    if (OpenScript(name, 0)) return true;
    if (call) {
        interp.CallStack[interp.CallDepth].name = caller;
        interp.CallStack[interp.CallDepth].returnPosition = returnPosition;
        interp.CallDepth++;
        interp.CallBlockDepth[interp.CallDepth] = interp.BlockDepth;
        Sys(kSysCallDepth) = interp.CallDepth;
    } else {
        interp.BlockDepth = 0;
        interp.CallDepth = 0;
    }
    if (colon != std::string::npos) {
        std::string label = upper.substr(colon + 1);
        int i = LabelIndex(s, label);
        if (i >= 0) {
            s.position = s.labelOffsets[i];
        } else {
            // The script is loaded already; it starts from its first record.
            ReportScriptError(kScriptErrorRuntime, "label not found: " + label);
            s.position = 0;
        }
    } else {
        s.position = 0;
    }
    global.ClickWait = 0;
    return false;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] choice blocks

namespace {

// SELECT (33), CLICKMAP (34), SWITCH (42): fills the menu tables of the new depth from the
// cases whose conditions hold, then jumps into a body (SWITCH, preselected SELECT) or hands the
// frame to the choices or the click map.
int RunChoiceBlock(ScriptSlot& s, Cursor& c, int op) {
    if (interp.BlockDepth >= kMaxBlockDepth) return Halt("blocks nested deeper than 9");
    int pre = 0;
    std::string mapName;
    if (op == kOpSelect) {
        int code = ReadU16(c);
        if (c.bad) return Halt("choice record runs past the code");
        if (code != kOperandNone) pre = ReadVariable(code);
    } else if (op == kOpClickMap) {
        if (!ReadString(c, s, mapName)) return Halt("CLICKMAP: string index outside the table");
    }
    int n = ReadU8(c);
    int table = c.p;
    int end = PeekS16(c, table + 2 * n);
    if (c.bad) return Halt("choice record runs past the code");
    c.p = table + 2 * n + 2;

    interp.BlockDepth++;
    Sys(kSysBlockDepth) = interp.BlockDepth;
    int depth = interp.BlockDepth;
    int shown = 0;
    int first = n;
    interp.MenuCaseCount = n;
    for (int i = 0; i < n; i++) {
        int at = PeekS16(c, table + 2 * i);
        Cursor q{c.code, c.length, at + kRecordOperands, false};
        std::string caption;
        if (!ReadString(q, s, caption) || q.p >= q.length)
            return Halt("choice case outside the code or its caption outside the table");
        interp.MenuShown[i] = 1;
        bool taken;
        if (q.code[q.p] == kExprEnd) {
            q.p++;
            taken = true;
        } else {
            taken = EvaluateExpressionAt(1, q.code, q.length, &q.p);
            if (taken && op == kOpSwitch && first == n) first = i;
        }
        if (!taken) {
            interp.MenuShown[i] = 0;
            continue;
        }
        if (shown >= kMaxChoices) {
            // The tables hold 20 choices; further ones are not offered.
            ReportScriptError(kScriptErrorRuntime, "more than 20 choices shown");
            interp.MenuShown[i] = 0;
            continue;
        }
        interp.MenuTexts[depth][shown] = caption;
        interp.MenuTargets[depth][shown + 1] = q.p;
        shown++;
    }
    interp.BlockEnd[depth] = end;

    if (op == kOpSwitch) {
        if (first < n) {
            int body = RecordAfter(c, PeekS16(c, table + 2 * first));
            if (c.bad) return Halt("choice case outside the code");
            s.position = body;
        } else {
            s.position = end;
        }
        return kStepContinue;
    }
    if (op == kOpSelect && pre != 0) {
        if (pre >= 1 && pre <= n) {
            int body = RecordAfter(c, PeekS16(c, table + 2 * (pre - 1)));
            if (c.bad) return Halt("choice case outside the code");
            s.position = body;
            return kStepContinue;
        }
        // Outside the written cases: the choices are shown as without a preselection.
        ReportScriptError(kScriptErrorRuntime, "preselection outside the choices");
    }
    interp.MenuCounts[depth] = shown;
    if (shown == 0) {
        // Nothing the player could pick: the story would wait for good, so it goes on after the
        // block (whose "}" leaves it).
        ReportScriptError(kScriptErrorRuntime, "no choice to show");
        s.position = end;
        return kStepContinue;
    }
    s.position = c.p;
    if (op == kOpSelect) {
        if (interp.Calls.OpenChoices)
            interp.Calls.OpenChoices();
        else
            global.GameMode = 2;
    } else {
        if (interp.Calls.OpenClickMap)
            interp.Calls.OpenClickMap(mapName);
        else
            global.GameMode = 3;
    }
    return kStepYield;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] the step and the slice

bool EffectHoldsScript() {
    const int effectWait = script.SystemVars[kSysEffectWait], busy = global.EffectBusy;
    return (effectWait == 0 && busy != 0) || (effectWait == 1 && busy != 0 && busy < 3);
}

int StepScript(int slotIndex) {
    if (slotIndex < 0 || slotIndex >= kScriptSlotCount) return kStepYield;
    // Hold back while a line is revealed, an effect the script waits for runs, or the window
    // fades.
    if (interp.Calls.TextRevealing && interp.Calls.TextRevealing()) return kStepYield;
    if (EffectHoldsScript()) return kStepYield;
    if (interp.Calls.WindowFading && interp.Calls.WindowFading()) return kStepYield;

    ScriptSlot& s = script.ScriptSlots[slotIndex];
    int length = s.codeLength;
    if (length > kMaxCodeBytes) length = kMaxCodeBytes;
    int start = s.position;
    Sys(kSysPosition) = start;
    if (start < 0 || start + kRecordOperands > length) return Halt("script position outside the code");
    const uint8_t* code = s.code;
    s.line = static_cast<int16_t>(code[start] | (code[start + 1] << 8));
    int recordLength = code[start + kRecordLength];
    int op = code[start + kRecordOp];
    if (recordLength == 0) return Halt("record with length 0");
    Cursor c{code, length, start + kRecordOperands, false};

    // An ELSE belongs to the IF whose block (or one-line body) ended with the record just before
    // it; whatever came in between, the state of an earlier IF is gone.
    const int ifBefore = interp.IfPending, elseState = interp.ElseState;
    interp.IfPending = interp.ElseState = 0;
    if (interp.SkipBlock == 1 && op != kOpBlockOpen) {
        interp.SkipBlock = 0;
        if (ifBefore == 2) interp.ElseState = 2; // a failed one-line IF: an ELSE right after runs
        s.position = start + kRecordOp + recordLength;
        return kStepContinue;
    }
    if (ifBefore == 1 && op != kOpBlockOpen) interp.ElseState = 1; // a taken one-line IF's body

    switch (op) {
    case kOpText: return RunText(s, c);
    case kOpComment:
    case kOpUnknownCommand: c.p += 2; return Complete(s, c.p);
    case kOpEmpty: Sys(kSysPosition) = c.p; return Complete(s, c.p);
    case kOpPageEnd: global.ClickWait = 1; return Yield(s, c.p);
    case kOpClickWait:
        global.ClickWait = 2;
        if (interp.Calls.SetAutoWait) interp.Calls.SetAutoWait(20);
        return Yield(s, c.p);
    case kOpStatement: EvaluateExpressionAt(0, code, length, &c.p); return Complete(s, c.p);
    case kOpLabel: c.p += 1; return Complete(s, c.p);
    case kOpBlockOpen: return RunBlockOpen(s, c, ifBefore);
    case kOpBlockClose: return RunBlockClose(s, c);
    case kOpChoice:
    case kOpBreak: return RunBreak(s, c, op);
    case kOpNameNumber: return RunSpeaker(s, c, true);
    case kOpName: return RunSpeaker(s, c, false);
    case kOpJmp: return RunJump(s, c, 0);
    case kOpCall: return RunJump(s, c, 1);
    case kOpGo: return RunGo(s, c);
    case kOpIf:
    case kOpLoop:
        interp.SkipBlock = EvaluateExpressionAt(1, code, length, &c.p) ? 0 : 1;
        if (op == kOpIf) interp.IfPending = interp.SkipBlock ? 2 : 1;
        return Complete(s, c.p);
    case kOpElse: interp.SkipBlock = elseState == 2 ? 0 : 1; return Complete(s, c.p);
    case kOpReturn: return RunReturn(s, c);
    case kOpSelect:
    case kOpClickMap:
    case kOpSwitch: return RunChoiceBlock(s, c, op);
    default: break;
    }

    // Commands: the table row runs with its operands bounded by the record; afterwards the
    // script goes on after the record whatever the handler read.
    int end = start + kRecordOp + recordLength;
    if (op >= kOpCount) return Complete(s, end); // operation bytes no compiler writes: no-ops
    const CommandRow& row = kCommandRows[op];
    CommandResult result = row.step;
    if (row.handler) {
        CommandRecord r{&s, start, c.p, end < length ? end : length, false};
        result = row.handler(r);
        if (r.bad) result = kCmdBad;
    }
    switch (result) {
    case kCmdComplete: return Complete(s, end);
    case kCmdYield: return Yield(s, end);
    case kCmdStay: return Yield(s, start);
    case kCmdBad: break;
    }
    return Halt("command operands run past the record or out of their table");
}

void RunScriptSlice() {
    int steps = 0;
    interp.SliceLoads = 0;
    while (steps < kMaxSliceSteps) {
        const int busyBefore = global.EffectBusy;
        int r = StepScript(0);
        steps++;
        while (global.RerunScript && global.GameMode == 1 && steps < kMaxSliceSteps) {
            global.RerunScript = 0;
            // The extra step is a step like any other: a click wait or SLEEP it reaches ends the
            // slice, or the records after it would run before the player clicked.
            if (StepScript(0) == kStepYield) r = kStepYield;
            steps++;
        }
        global.RerunScript = 0;
        if (global.GameMode != 1) break; // halted, or a choice or map took the frame
        // An effect that starts ends the slice (its first frame shows before the script goes
        // on); one that runs already ends it only when it holds the story back.
        if (global.EffectBusy != 0 && (busyBefore == 0 || EffectHoldsScript())) break;
        if (r == kStepYield) break;
        if (interp.SliceLoads >= kMaxSliceLoads) break;
        if (interp.Calls.TickMs && interp.Calls.TickMs() > global.FrameStartMs + kSliceBudgetMs) break;
    }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] saved-game state

namespace {
constexpr int kSysReturnPositions = 820; // 820..829: return position of levels 0..9
constexpr int kSysCallDepths = 830;      // 830..839: block depth at the calls of levels 1..10
constexpr int kSysBlockEnds = 840;       // 840..849: BlockEnd of depths 0..9

int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : v > hi ? hi : v;
}
} // namespace

void StoreInterpreterState() {
    Sys(kSysCallDepth) = interp.CallDepth;
    int depth = interp.BlockDepth;
    // A choice or click map that is open enters its block again after loading.
    if ((global.GameMode == 2 || global.GameMode == 3) && depth > 0) depth--;
    Sys(kSysBlockDepth) = depth;
    // S802 already holds the record being run (or, after a text or empty line, the next one),
    // so a game saved while the script waits resumes at the waiting record.
    for (int i = 0; i < kMaxCallDepth; i++) {
        Sys(kSysReturnPositions + i) = interp.CallStack[i].returnPosition;
        Sys(kSysCallDepths + i) = interp.CallBlockDepth[i + 1];
        Sys(kSysBlockEnds + i) = interp.BlockEnd[i];
    }
}

void RestoreInterpreterState() {
    interp.CallDepth = Clamp(Sys(kSysCallDepth), 0, kMaxCallDepth);
    interp.BlockDepth = Clamp(Sys(kSysBlockDepth), 0, kMaxBlockDepth);
    interp.SkipBlock = interp.IfPending = interp.ElseState = 0;
    script.ScriptSlots[0].position = Sys(kSysPosition);
    interp.CallBlockDepth[0] = 0;
    for (int i = 0; i < kMaxCallDepth; i++) {
        interp.CallStack[i].returnPosition = Sys(kSysReturnPositions + i);
        interp.CallBlockDepth[i + 1] = Clamp(Sys(kSysCallDepths + i), 0, kMaxBlockDepth);
        interp.BlockEnd[i] = Sys(kSysBlockEnds + i);
    }
}

void ResetInterpreter() {
    interp.SkipBlock = interp.IfPending = interp.ElseState = 0;
    interp.BlockDepth = 0;
    interp.CallDepth = 0;
    for (int i = 0; i < kBlockEndSlots; i++)
        interp.BlockEnd[i] = 0;
    for (int i = 0; i < kMaxCallDepth; i++)
        interp.CallStack[i] = CallLevel{};
    for (int i = 0; i <= kMaxCallDepth; i++)
        interp.CallBlockDepth[i] = 0;
    for (int d = 0; d < kMenuDepths; d++) {
        interp.MenuCounts[d] = 0;
        for (int i = 0; i < kMaxChoices; i++)
            interp.MenuTexts[d][i].clear();
        for (int i = 0; i <= kMaxChoices; i++)
            interp.MenuTargets[d][i] = 0;
    }
    interp.MenuCaseCount = 0;
    interp.ReadBefore = 0;
    interp.SkipNextAutoSave = 0;
}
