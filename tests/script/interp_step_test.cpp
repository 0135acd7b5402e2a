// Interpreter step on hand-assembled code: hold-back rules, common completion, the slice's
// bounds, and the recoveries for damaged code (every one reported, none reading outside the
// code or looping without end within a frame).
#include "interp_util.h"

using namespace interp_test;

namespace {

// A tight loop: LOOP (always true), "{", n statements incrementing V1, "}" back to the LOOP.
std::vector<uint8_t> TightLoop(int statements) {
    // One pass of the loop is statements + 3 records: the LOOP line, "{", the increments and "}".
    // The counter lives in DVars[1], reached through the kVarBaseD offset, so the tests read the
    // number of increments there.
    Asm a;
    int loop = a.Rec(kOpLoop, AlwaysTrue());
    int open = a.Rec(kOpBlockOpen, {kBlockLoop, 0, 0});
    for (int i = 0; i < statements; i++)
        a.Rec(kOpStatement, IncrementV(kVarBaseD + 1));
    // The closing record carries the block kind and then the offset of the LOOP record, so "}"
    // sends the script back to test the condition again.
    std::vector<uint8_t> back = {kBlockLoop};
    auto target = Asm::S16(loop);
    back.insert(back.end(), target.begin(), target.end());
    a.Rec(kOpBlockClose, back);
    // The block's end is known only once "}" is written, so the operand is filled in afterwards.
    // open + 5 passes the three header bytes, the operation byte and the kind byte.
    a.Patch16(open + 5, a.Here());
    a.code.push_back(0);
    return a.code;
}

} // namespace

// A held step must return kStepYield and leave both the variable and the position alone, so that
// the same record runs whole on a later frame. In the table S12 = 0 waits for both busy values
// shown, S12 = 1 waits for 1 and 2 but lets 3 pass, and S12 = 2 waits for neither 1 nor 3.
TEST_F(InterpFixture, HoldBackChangesNothing) {
    // (S12, EffectBusy) → whether the step is held back.
    struct Case {
        int s12, busy;
        bool held;
    } cases[] = {
        {0, 0, false}, {0, 1, true},  {0, 3, true},  {1, 0, false}, {1, 1, true},
        {1, 2, true},  {1, 3, false}, {2, 1, false}, {2, 3, false},
    };
    for (const Case& c : cases) {
        // The hooks, variables and counters of the case before must be gone, or its increment
        // would be counted here too.
        ResetAll();
        Asm a;
        a.Rec(kOpStatement, IncrementV(1));
        a.code.push_back(0);
        LoadCode(a.code);
        script.SystemVars[kSysEffectWait] = c.s12;
        global.EffectBusy = c.busy;
        int r = StepScript(0);
        EXPECT_EQ(script.VVars[1], c.held ? 0 : 1) << c.s12 << "/" << c.busy;
        EXPECT_EQ(r, c.held ? kStepYield : kStepContinue) << c.s12 << "/" << c.busy;
        // 13 is the whole statement record: three header bytes, the operation byte and nine bytes
        // of expression.
        EXPECT_EQ(script.ScriptSlots[0].position, c.held ? 0 : 13);
    }
    // A running reveal or window fade holds back too.
    ResetAll();
    LoadCode(TightLoop(1));
    interp.Calls.TextRevealing = [] { return true; };
    EXPECT_EQ(StepScript(0), kStepYield);
    // Removed so that the next yield can come only from the window fade.
    interp.Calls.TextRevealing = nullptr;
    interp.Calls.WindowFading = [] { return true; };
    EXPECT_EQ(StepScript(0), kStepYield);
    EXPECT_EQ(script.ScriptSlots[0].position, 0);
    EXPECT_EQ(StepScript(7), kStepYield) << "no such slot";
}

TEST_F(InterpFixture, SingleStepAndCommonCompletion) {
    LoadCode(TightLoop(3));
    interp.SkipNextAutoSave = 1;
    EXPECT_EQ(StepScript(0), kStepContinue);
    EXPECT_EQ(interp.SkipNextAutoSave, 0) << "the common completion clears it";
    EXPECT_EQ(script.SystemVars[kSysPosition], 0) << "S802 holds the record being run";
    script.SystemVars[kSysSingleStep] = 1;
    EXPECT_EQ(StepScript(0), kStepYield) << "S10 makes every record end the frame";
    // In the slice S10 = 1 runs exactly one record per frame.
    for (int f = 0; f < 3; f++)
        RunScriptSlice();
    // The two direct steps took LOOP and "{", which leaves the three increments for the three
    // slices, one each.
    EXPECT_EQ(script.DVars[1], 3);
}

// A script loop without an end must not hold the frame. The slice gives up at its step limit with
// GameMode still 1, and the next slice goes on from the stored position, so the counter keeps
// growing.
TEST_F(InterpFixture, TightLoopEndsTheSliceAndResumes) {
    LoadCode(TightLoop(4));
    RunScriptSlice();
    int afterOne = script.DVars[1];
    EXPECT_GT(afterOne, 0);
    EXPECT_LE(afterOne, kMaxSliceSteps) << "the slice stops even when the clock never moves";
    EXPECT_EQ(global.GameMode, 1);
    RunScriptSlice();
    EXPECT_GT(script.DVars[1], afterOne);
    // With a clock, the slice stops once the frame is older than the budget.
    ResetAll();
    LoadCode(TightLoop(4));
    // Static so that the lambda can use it without a capture; the assignment below sets it back
    // when the test is repeated in one process.
    static int ticks;
    ticks = 0;
    // The clock moves one millisecond per reading, so ticks ends as the number of readings. They
    // run from 0 to kSliceBudgetMs + 1, the first value over the budget, which makes
    // kSliceBudgetMs + 2 of them.
    interp.Calls.TickMs = [] { return ticks++; };
    RunScriptSlice();
    EXPECT_EQ(ticks, kSliceBudgetMs + 2);
}

// A yield normally ends the slice, but a set RerunScript buys one more step. Here the first STOP
// yields, the increment runs as the extra step, and the flag is cleared so that the extra step is
// not granted again.
TEST_F(InterpFixture, RerunRunsOneMoreStepThisFrame) {
    Asm a;
    a.Rec(kOpStop); // yields
    a.Rec(kOpStatement, IncrementV(1));
    a.Rec(kOpStop);
    a.code.push_back(0);
    LoadCode(a.code);
    global.RerunScript = 1; // as if the first record had asked for it
    RunScriptSlice();
    EXPECT_EQ(script.VVars[1], 1) << "the rerun step ran although STOP yielded";
    EXPECT_EQ(global.RerunScript, 0);
}

// The extra step must not carry the script past a wait. "=" leaves ClickWait at 2, which Click()
// clears without turning a page, and only then does the assignment to V5 run.
TEST_F(InterpFixture, AWaitTheRerunStepReachesStillWaits) {
    InstallScripts({{"_START", "@OBJECT ON\n=\n!V5=1\n=\n"}});
    RunUntilWait();
    EXPECT_EQ(global.ClickWait, 2);
    EXPECT_EQ(script.VVars[5], 0) << "nothing after the click wait runs before the click";
    Click();
    RunUntilWait();
    EXPECT_EQ(script.VVars[5], 1);
}

// The records are stepped one by one in the order they are assembled, so the checks below depend
// on that order: adding or moving a record shifts each later expectation.
TEST_F(InterpFixture, InterpreterOnlyCommands) {
    Asm a;
    a.Rec(kOpGameInit);
    a.Rec(kOpBring, {1, 3, 5, 6, 7});
    a.Rec(kOpSaveCtrl, {2});
    // The operand is an index into the string table given to LoadCode; entry 0, "caption", must
    // arrive in settings.Names[9].
    a.Rec(kOpTitle, Asm::S16(0));
    a.Rec(kOpXfade, Asm::S16(0));
    a.Rec(kOpUntil, {1});
    a.Rec(kOpDbgMode, {0});
    a.Rec(kOpWatch, {255});
    a.Rec(kOpAnim, Asm::S16(-1));
    a.Rec(kOpTwSet);
    int sleep = a.Rec(kOpSleep, Asm::S16(500));
    int stop = a.Rec(kOpStop);
    int maint = a.Rec(kOpMaintenance, {0});
    int whipper = a.Rec(kOpWhipper, {0});
    a.code.push_back(0);
    LoadCode(a.code, {"caption"});
    static int enabled;
    enabled = 0;
    interp.Calls.EnableSystemItems = [](int) { enabled++; };
    // Set to a nonzero value first, so that the 0 read after GAMEINIT shows that the command
    // cleared it.
    script.VVars[5] = 3;
    EXPECT_EQ(StepScript(0), kStepContinue); // GAMEINIT
    EXPECT_EQ(script.VVars[5], 0);
    EXPECT_EQ(StepScript(0), kStepContinue); // BRING
    EXPECT_EQ(script.SystemVars[kSysBringCount], 3);
    StepScript(0);
    EXPECT_EQ(script.SystemVars[kSysSaveLock], 2);
    EXPECT_EQ(enabled, 1);
    StepScript(0);
    EXPECT_EQ(settings.Names[9], "caption");
    // The six records from XFADE to TWSET: each is passed without ending the frame, and the
    // position must then be exactly that of SLEEP.
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(StepScript(0), kStepContinue) << "no-op command " << i;
    EXPECT_EQ(script.ScriptSlots[0].position, sleep);
    EXPECT_EQ(StepScript(0), kStepYield);
    EXPECT_EQ(global.WaitMs, 500);
    global.WaitMs = 0;
    // Raised only after SLEEP has run, because a held skip would have kept WaitMs at 0. STOP has
    // to drop the skip.
    global.SkipHeld = 1;
    EXPECT_EQ(StepScript(0), kStepYield); // STOP
    EXPECT_EQ(global.SkipHeld, 0);
    EXPECT_EQ(script.ScriptSlots[0].position, maint);
    EXPECT_EQ(StepScript(0), kStepYield); // MAINTENANCE yields
    // Repeated because one yield would not show that the position stays put; WHIPPER is met again
    // on each step.
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(StepScript(0), kStepYield);
        EXPECT_EQ(script.ScriptSlots[0].position, whipper) << "WHIPPER keeps the script on its record";
    }
    EXPECT_EQ(seen.errors, 0);
    (void)stop;
}

// Skipping drops the wait but not the yield: SLEEP still ends the frame, with WaitMs left at 0.
TEST_F(InterpFixture, SleepWhileSkippingDoesNotWait) {
    Asm a;
    a.Rec(kOpSleep, Asm::S16(500));
    a.code.push_back(0);
    LoadCode(a.code);
    global.SkipHeld = 1;
    EXPECT_EQ(StepScript(0), kStepYield);
    EXPECT_EQ(global.WaitMs, 0);
}

// Damaged code: each case must be reported and end in the stated recovery.
TEST_F(InterpFixture, DamagedCodeIsReportedAndHalts) {
    // The cases are written as raw bytes. A record is two bytes, a length byte, the operation byte
    // and its operands, and the length counts the operation byte and the operands, so the next
    // record begins at 3 + length.
    struct Case {
        const char* what;
        std::vector<uint8_t> code;
        int position;
        bool halts;
        int next = 0; // position after one step when it does not halt
    };
    std::vector<Case> cases;
    {
        Asm a;
        a.Rec(kOpStatement, IncrementV(1));
        // The code is 14 bytes long, the 13-byte record and the end byte, so 100 lies well past
        // it.
        cases.push_back({"position past the code", a.code, 100, true});
        cases.push_back({"negative position", a.code, -4, true});
        // The length promises an operation byte, but the code stops right after the header.
        cases.push_back({"header cut by the end", {0, 0, 1}, 0, true});
        cases.push_back({"running into the end byte", {0}, 0, true});
    }
    // A length of 0 leaves no room even for the operation byte, although a plausible statement
    // follows.
    cases.push_back({"length byte 0", {0, 0, 0, kOpStatement, 0, 1, 245, 235, 1, 255}, 0, true});
    cases.push_back({"jump operand cut by the end", {0, 0, 3, kOpJmp, 0}, 0, true});
    // The table loaded below holds the single string "x", so only index 0 exists; this record asks
    // for 9.
    cases.push_back({"string index outside the table", {0, 0, 3, kOpText, 9, 0, 0}, 0, true});
    // 0xFE, 0xFF is -2 as a signed 16-bit number, low byte first. A check of the upper bound alone
    // would let it through.
    cases.push_back({"negative string index", {0, 0, 3, kOpJmp, 0xFE, 0xFF, 0}, 0, true});
    cases.push_back({"speaker number past 3", {0, 0, 2, kOpNameNumber, 7, 0}, 0, true});
    cases.push_back({"block record cut", {0, 0, 2, kOpBlockOpen, 1}, 0, true});
    cases.push_back({"sleep operand missing", {0, 0, 1, kOpSleep, 0}, 0, true});
    // The record claims 30 cases but the code ends a few bytes later, so the table must be checked
    // against the code's size before it is read.
    cases.push_back({"choice table past the code", {0, 0, 5, kOpSwitch, 30, 0, 0, 0}, 0, true});
    // One case, whose offset 0x1F40 is 8000, far outside these few bytes.
    cases.push_back({"case offset outside the code", {0, 0, 6, kOpSwitch, 1, 0x40, 0x1F, 0, 0, 0}, 0, true});
    // These two are stepped over by length without an error: 3 + 3 = 6 here and 3 + 2 = 5 in the
    // next.
    cases.push_back({"unknown command line", {0, 0, 3, kOpUnknownCommand, 0, 0, 0}, 0, false, 6});
    cases.push_back({"operation byte no one writes", {0, 0, 2, 200, 9, 0}, 0, false, 5});
    for (const Case& c : cases) {
        ResetAll();
        LoadCode(c.code, {"x"});
        script.ScriptSlots[0].position = c.position;
        if (c.halts) {
            // Three frames at most, so a case that fails to halt ends in a failed check and not in
            // an endless test.
            for (int f = 0; f < 3 && global.GameMode == 1; f++)
                RunScriptSlice();
            EXPECT_EQ(global.GameMode, 0) << c.what;
            EXPECT_GE(seen.errors, 1) << c.what;
        } else {
            EXPECT_EQ(StepScript(0), kStepContinue) << c.what;
            EXPECT_EQ(script.ScriptSlots[0].position, c.next) << c.what;
            EXPECT_EQ(seen.errors, 0) << c.what;
        }
    }
}

TEST_F(InterpFixture, BlockNestingErrors) {
    // "}" with nothing entered: reported, the story halts after the record, depth stays 0.
    Asm a;
    a.Rec(kOpBlockClose, {kBlockIf, 0, 0});
    a.Rec(kOpStatement, IncrementV(1));
    a.code.push_back(0);
    LoadCode(a.code);
    RunScriptSlice();
    EXPECT_EQ(global.GameMode, 0);
    EXPECT_EQ(interp.BlockDepth, 0);
    EXPECT_EQ(script.VVars[1], 0) << "nothing runs after the halting record";
    EXPECT_EQ(seen.errors, 1);
    // Ten nested "{": the tenth is refused.
    ResetAll();
    Asm b;
    // The slice must stop with the depth at kMaxBlockDepth, since a further level would index past
    // the block tables.
    for (int i = 0; i < 10; i++)
        b.Rec(kOpBlockOpen, {kBlockIf, 0, 0});
    b.code.push_back(0);
    LoadCode(b.code);
    RunScriptSlice();
    EXPECT_EQ(global.GameMode, 0);
    EXPECT_EQ(interp.BlockDepth, kMaxBlockDepth);
}

TEST_F(InterpFixture, BreakOrAChoiceLineOutsideAChoiceBlockIsSteppedOver) {
    // Code the compiler refuses: without a choice block there is no end to go to, and the
    // script must not restart from its top.
    Asm a;
    a.Rec(kOpBreak);
    // A choice line needs a 16-bit operand and an expression; this expression is nothing but its
    // end mark.
    std::vector<uint8_t> choice = Asm::S16(-1);
    choice.push_back(kExprEnd);
    a.Rec(kOpChoice, choice);
    a.Rec(kOpStatement, IncrementV(1));
    a.Rec(kOpStop);
    a.code.push_back(0);
    LoadCode(a.code);
    RunScriptSlice();
    EXPECT_EQ(seen.errors, 2);
    EXPECT_EQ(script.VVars[1], 1);
    EXPECT_EQ(global.GameMode, 1);
}

// A jump that succeeds forgets the callers, so the target has to be found before the call levels
// and blocks are dropped. The state set by hand below is that of a script called from one block
// deep which has since opened another.
TEST_F(InterpFixture, AFailedJumpKeepsTheCallLevelsAndBlocks) {
    Asm a;
    a.Rec(kOpJmp, Asm::S16(0));
    a.Rec(kOpStop);
    a.code.push_back(0);
    LoadCode(a.code, {"NOWHERE"});
    interp.CallDepth = 1;
    interp.CallStack[0] = {"CALLER", 12};
    interp.BlockDepth = 2;
    interp.CallBlockDepth[1] = 1;
    RunScriptSlice();
    EXPECT_EQ(seen.errors, 1);
    EXPECT_EQ(interp.CallDepth, 1) << "a later RETURN still finds its caller";
    EXPECT_EQ(interp.BlockDepth, 2);
    EXPECT_EQ(script.ScriptSlots[0].name, "TEST");
    EXPECT_EQ(global.GameMode, 1);
}

// JMP and CALL both name string 0, which no script answers to, and the first GO names a label that
// is not there: three errors, each followed by the next record. The second GO finds "HERE" from
// "here", so label lookup ignores case, and lands on the increment of V2.
TEST_F(InterpFixture, JumpsToMissingScriptsAndLabelsRunTheNextRecord) {
    Asm a;
    a.Rec(kOpJmp, Asm::S16(0));
    a.Rec(kOpCall, Asm::S16(0));
    a.Rec(kOpGo, Asm::S16(1));
    a.Rec(kOpGo, Asm::S16(2));
    a.Rec(kOpStatement, IncrementV(1));
    int target = a.Rec(kOpStatement, IncrementV(2));
    a.Rec(kOpStop);
    a.code.push_back(0);
    LoadCode(a.code, {"NOWHERE", "nolabel", "here"}, {{"HERE", target}});
    RunScriptSlice();
    EXPECT_EQ(seen.errors, 3) << "missing script twice, missing label once";
    EXPECT_EQ(interp.CallDepth, 0) << "a failed call is not pushed";
    EXPECT_EQ(script.VVars[1], 0) << "GO jumped over it";
    EXPECT_EQ(script.VVars[2], 1);
    EXPECT_EQ(global.GameMode, 1);
}

TEST_F(InterpFixture, ReturnWithoutCallerHalts) {
    // No call level: halts. A caller that cannot be loaded: popped and halts.
    for (int depth : {0, 1}) {
        ResetAll();
        Asm a;
        a.Rec(kOpReturn);
        a.Rec(kOpStatement, IncrementV(1));
        a.code.push_back(0);
        LoadCode(a.code);
        interp.CallDepth = depth;
        // At depth 0 this entry is stale and must not be used; at depth 1 it is the caller, whose
        // script cannot be loaded.
        interp.CallStack[0] = {"GONE", 0};
        RunScriptSlice();
        EXPECT_EQ(global.GameMode, 0) << depth;
        EXPECT_EQ(interp.CallDepth, 0) << depth;
        EXPECT_GE(seen.errors, 1) << depth;
        EXPECT_EQ(script.VVars[1], 0) << depth;
    }
    // In a recollection the gallery ends it and the level stays.
    ResetAll();
    Asm a;
    a.Rec(kOpReturn);
    a.code.push_back(0);
    LoadCode(a.code);
    interp.CallDepth = 1;
    // With the story state at 2, RETURN hands over to EndRecollection and yields without popping
    // the level or halting by itself.
    script.SystemVars[kSysStoryState] = 2;
    static int ended;
    ended = 0;
    interp.Calls.EndRecollection = [] { ended++; };
    EXPECT_EQ(StepScript(0), kStepYield);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(interp.CallDepth, 1);
}

// The state travels in the system variables: return positions from S820, block depths at the call
// from S830 for level 1, and block ends from S840. So S821 is CallStack[1], S831 is
// CallBlockDepth[2] and S843 is BlockEnd[3].
TEST_F(InterpFixture, SavedStateRoundTripsAndIsClamped) {
    interp.CallDepth = 2;
    interp.BlockDepth = 3;
    interp.CallStack[0].returnPosition = 40;
    interp.CallStack[1].returnPosition = 80;
    interp.CallBlockDepth[1] = 1;
    interp.CallBlockDepth[2] = 2;
    interp.BlockEnd[3] = 120;
    script.SystemVars[kSysPosition] = 64; // as the last step left it
    // Differs from S802 on purpose: 70 is where the slot stands, 64 is the record being run, and
    // the save has to keep 64.
    script.ScriptSlots[0].position = 70;
    // One level is therefore taken off when storing, 3 becoming 2; otherwise entering the block
    // again would count it twice.
    global.GameMode = 2; // a choice is open: its block is entered again after loading
    StoreInterpreterState();
    EXPECT_EQ(script.SystemVars[kSysCallDepth], 2);
    EXPECT_EQ(script.SystemVars[kSysBlockDepth], 2);
    EXPECT_EQ(script.SystemVars[kSysPosition], 64);
    EXPECT_EQ(script.SystemVars[821], 80);
    EXPECT_EQ(script.SystemVars[831], 2);
    EXPECT_EQ(script.SystemVars[843], 120);
    // Wipes the live state, so that the values checked next can have come only from the system
    // variables.
    ResetInterpreter();
    RestoreInterpreterState();
    EXPECT_EQ(interp.CallDepth, 2);
    EXPECT_EQ(interp.BlockDepth, 2);
    EXPECT_EQ(script.ScriptSlots[0].position, 64) << "resumes at the record that was running";
    EXPECT_EQ(interp.CallStack[1].returnPosition, 80);
    EXPECT_EQ(interp.CallBlockDepth[2], 2);
    EXPECT_EQ(interp.BlockEnd[3], 120);
    // Values a damaged save could hold stay within the tables.
    script.SystemVars[kSysCallDepth] = 99;
    // A negative depth is raised to 0, while the two oversized values come down to their table
    // limits.
    script.SystemVars[kSysBlockDepth] = -5;
    script.SystemVars[830] = 1000;
    RestoreInterpreterState();
    EXPECT_EQ(interp.CallDepth, kMaxCallDepth);
    EXPECT_EQ(interp.BlockDepth, 0);
    EXPECT_EQ(interp.CallBlockDepth[1], kMaxBlockDepth);
}
