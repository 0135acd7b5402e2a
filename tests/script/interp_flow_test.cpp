// Interpreter control flow on compiled scripts: pages of text, conditions and blocks, loops,
// choice blocks with preselection, calls and jumps between scripts, one record per frame, and
// already-read tracking with skipping. Each script ends with "=" (a click wait), so a run stops
// there unless the case is about what happens at the end.
#include "interp_util.h"

using namespace interp_test;

namespace {
// Widens a 16-bit V variable to int, so it can be compared with plain numbers and put in the int
// vectors below.
int V(int n) {
    return script.VVars[n];
}
} // namespace

// A backslash at the end of a line keeps the page open, so "one" and "two" do not wait for a
// click; "three" has none and ends the page.
TEST_F(InterpFixture, ThreeLinesFormOnePageAndTheFourthANewOne) {
    InstallScripts({{"_START", "one\\\ntwo\\\nthree\nfour\n"}});
    EXPECT_EQ(RunUntilWait(), 4) << "one line revealed per frame, then the page end";
    EXPECT_EQ(global.ClickWait, 1);
    EXPECT_EQ(seen.page, (std::vector<std::string>{"one", "two", "three"}));
    for (int f = 0; f < 5; f++)
        StoryFrame();
    EXPECT_EQ(seen.page.size(), 3u) << "nothing runs while the click is awaited";
    Click();
    RunUntilWait();
    // seen.page holds the lines on the window now; seen.pages gets a page once it is turned, its
    // lines joined with a bar.
    EXPECT_EQ(seen.pages, (std::vector<std::string>{"one|two|three"}));
    EXPECT_EQ(seen.page, (std::vector<std::string>{"four"}));
    EXPECT_EQ(global.ClickWait, 1);
    // The script then runs off its end: the automatic return at call depth 0 halts the story.
    Click();
    RunUntilWait();
    EXPECT_EQ(global.GameMode, 0);
    EXPECT_EQ(seen.errors, 1);
    // Error lines count from 0, so the last of the four source lines is 3.
    EXPECT_EQ(seen.errorLines, std::vector<int>{3}) << "the automatic end is at the file's last line";
    // The position is taken after the halt; comparing it three frames later shows that a halted
    // story executes no further record.
    int position = script.ScriptSlots[0].position;
    for (int f = 0; f < 3; f++)
        StoryFrame();
    EXPECT_EQ(script.ScriptSlots[0].position, position) << "no step runs while halted";
}

// Each case presets V1, runs to the final "=" and compares V2 to V4. Every branch writes its own
// variable or value, so the result tells which bodies ran: {1, 0, 1} means the IF body and the
// code after the blocks ran, but the ELSE did not.
TEST_F(InterpFixture, ConditionsAndBlocks) {
    struct Case {
        const char* what;
        const char* source;
        int v1;
        std::vector<int> expect; // V2, V3, V4
    } cases[] = {
        {"IF false, comment before the block: the comment is skipped, the block runs",
         "@IF V1=1\n;note\n{\n!V2=1\n}\n!V3=1\n=\n",
         0,
         {1, 1, 0}},
        {"IF true", "@IF V1=1\n{\n!V2=1\n}\n@ELSE\n{\n!V3=1\n}\n!V4=1\n=\n", 1, {1, 0, 1}},
        {"IF false runs the ELSE block",
         "@IF V1=1\n{\n!V2=1\n}\n@ELSE\n{\n!V3=1\n}\n!V4=1\n=\n",
         0,
         {0, 1, 1}},
        {"single-line IF false skips its second record", "@IF V1=1 !V2=1\n!V3=1\n=\n", 0, {0, 1, 0}},
        {"single-line IF true", "@IF V1=1 !V2=1\n!V3=1\n=\n", 1, {1, 1, 0}},
        // An ELSE belongs to the IF whose block or one-line body ends right before it.
        {"a taken IF whose block ends with an inner IF and ELSE skips its own ELSE",
         "@IF V1=1\n{\n@IF V1=1\n{\n!V2=1\n}\n@ELSE\n{\n!V2=7\n}\n}\n@ELSE\n{\n!V3=1\n}\n!V4=1\n=\n",
         1,
         {1, 0, 1}},
        {"a taken IF whose block ends with a failed inner IF skips its ELSE",
         "@IF V1=1\n{\n!V2=1\n@IF V1=0\n{\n!V2=7\n}\n}\n@ELSE\n{\n!V3=1\n}\n!V4=1\n=\n",
         1,
         {1, 0, 1}},
        {"a taken IF whose block ends with a finished LOOP skips its ELSE",
         "@IF V1=1\n{\n@LOOP V2<2\n{\n!V2=V2+1\n}\n}\n@ELSE\n{\n!V3=1\n}\n!V4=1\n=\n",
         1,
         {2, 0, 1}},
        {"an ELSE after a failed one-line IF runs",
         "@IF V1=1 !V2=1\n@ELSE\n{\n!V3=1\n}\n!V4=1\n=\n",
         0,
         {0, 1, 1}},
        {"an ELSE after a taken one-line IF is skipped",
         "@IF V1=1 !V2=1\n@ELSE\n{\n!V3=1\n}\n!V4=1\n=\n",
         1,
         {1, 0, 1}},
        {"nested blocks", "@IF V1=1\n{\n@IF V1=1\n{\n!V2=1\n}\n!V3=1\n}\n!V4=1\n=\n", 1, {1, 1, 1}},
        {"LOOP V1<3 runs its block three times",
         "@LOOP V1<3\n{\n!V1=V1+1\n!V2=V2+1\n}\n!V3=V1\n=\n",
         0,
         {3, 3, 0}},
        {"GO to a label, block depth of the level",
         "@IF V1=1\n{\n@GO SKIP\n!V2=1\n}\n:SKIP\n!V3=1\n=\n",
         1,
         {0, 1, 0}},
    };
    // All cases share the global interpreter, so each begins with a reset; otherwise variables set
    // by one case would decide the conditions of the next.
    for (const Case& c : cases) {
        ResetAll();
        InstallScripts({{"_START", c.source}});
        script.VVars[1] = static_cast<int16_t>(c.v1);
        RunUntilWait();
        // Wait kind 2 comes from "=", kind 1 from the end of a page. Seeing 2 proves that the run
        // reached the script's last line and did not stop early.
        EXPECT_EQ(global.ClickWait, 2) << c.what;
        EXPECT_EQ((std::vector<int>{V(2), V(3), V(4)}), c.expect) << c.what;
        // Each block entered must also be left, even when GO jumps out of it; a leftover level
        // would make later closing braces act on the wrong block.
        EXPECT_EQ(interp.BlockDepth, 0) << c.what;
        EXPECT_EQ(seen.errors, 0) << c.what;
    }
}

// Two cases test V1=2, and only the first may run: V2 ends as 2, not 3. V1=5 matches neither
// condition and leaves V2 at 0. The case with empty parentheses is written first and would set 9,
// so it must never be taken.
TEST_F(InterpFixture, SwitchTakesTheFirstTrueCaseOrNone) {
    const char* source = "@SWITCH\n{\n<()empty\n!V2=9\n<(V1=1)\n!V2=1\n<(V1=2)\n!V2=2\n<(V1=2)\n!V2=3\n"
                         "}\n!V3=9\n=\n";
    for (auto [v1, v2] : {std::pair{2, 2}, std::pair{1, 1}, std::pair{5, 0}}) {
        ResetAll();
        InstallScripts({{"_START", source}});
        // Set after the reset and the install, and before the first frame evaluates the
        // conditions.
        script.VVars[1] = static_cast<int16_t>(v1);
        RunUntilWait();
        EXPECT_EQ(V(2), v2) << "V1 = " << v1;
        EXPECT_EQ(V(3), 9) << "the script continues after the block";
        EXPECT_EQ(interp.BlockDepth, 0);
        EXPECT_EQ(seen.errors, 0);
    }
}

// Covers both ways into a choice block: a preselected case that runs at once, and an opened menu
// whose pick is played by hand.
TEST_F(InterpFixture, SelectPreselectionAndPick) {
    const char* source =
        "Which?\n@SELECT V3\n{\n<first\n!V2=1\n<(V9=1)hidden\n!V2=5\n<second\n!V2=2\n@BREAK\n"
        "!V2=7\n}\n!V4=1\n=\n";
    // V3 = 3 runs the third written case's body at once, without showing choices.
    InstallScripts({{"_START", source}});
    // Preselection counts cases as written, including those whose condition fails. Case 3 is
    // therefore "second", though it would be only the second choice on screen. Its body sets V2 to
    // 2, and BREAK leaves before the line that sets 7.
    script.VVars[3] = 3;
    RunUntilWait();
    EXPECT_EQ(seen.choicesOpened, 0);
    EXPECT_EQ(V(2), 2);
    EXPECT_EQ(V(4), 1);
    EXPECT_EQ(global.ClickWait, 2);

    // V3 = 0 shows the two choices whose conditions hold; picking the second runs its body, and
    // BREAK leaves the block.
    for (int pre : {0, 7}) {
        ResetAll();
        InstallScripts({{"_START", source}});
        script.VVars[3] = static_cast<int16_t>(pre);
        RunUntilWait();
        EXPECT_EQ(seen.choicesOpened, 1) << pre;
        EXPECT_EQ(global.GameMode, 2);
        EXPECT_EQ(seen.page, (std::vector<std::string>{"Which?"})) << "the question stays on the window";
        EXPECT_EQ(seen.errors, pre == 7 ? 1 : 0) << "a preselection outside 1..3 is reported";
        int depth = interp.BlockDepth;
        EXPECT_EQ(depth, 1);
        // Counts and texts cover only the choices on show, closed up without gaps, while MenuShown
        // has one entry per written case: 1, 0, 1 marks the middle one as hidden.
        EXPECT_EQ(interp.MenuCounts[depth], 2);
        EXPECT_EQ(interp.MenuTexts[depth][0], "first");
        EXPECT_EQ(interp.MenuTexts[depth][1], "second");
        EXPECT_EQ((std::vector<int>(interp.MenuShown, interp.MenuShown + 3)), (std::vector<int>{1, 0, 1}));
        // Targets are indexed from 1 and follow the shown choices, so 2 is "second", whose text
        // sits at index 1. The position must move before mode 1 lets the script run again.
        script.ScriptSlots[0].position = interp.MenuTargets[depth][2]; // the choices unit's pick
        global.GameMode = 1;
        RunUntilWait();
        EXPECT_EQ(V(2), 2) << pre;
        EXPECT_EQ(V(4), 1);
        EXPECT_EQ(interp.BlockDepth, 0);
    }
}

// The map name is written in lower case and arrives in upper case. Conditions hide places just as
// they hide choices in SELECT, but the story waits in mode 3 instead of 2.
TEST_F(InterpFixture, ClickMapHandsOverItsName) {
    InstallScripts({{"_START", "@CLICKMAP town\n{\n<a\n!V2=1\n<(V9=1)b\n<c\n!V2=3\n}\n=\n"}});
    RunUntilWait();
    EXPECT_EQ(seen.mapsOpened, (std::vector<std::string>{"TOWN"}));
    EXPECT_EQ(global.GameMode, 3);
    EXPECT_EQ(interp.MenuCounts[1], 2);
    EXPECT_EQ((std::vector<int>(interp.MenuShown, interp.MenuShown + 3)), (std::vector<int>{1, 0, 1}));
}

// SUB ends while its own block is still open. The return must bring back the caller's depth of 1,
// not keep SUB's, so that the caller's closing brace takes it to 0 and V6 is set outside the
// block.
TEST_F(InterpFixture, CallReturnsWithItsBlockDepth) {
    // The called script runs off its end (the automatic return) from inside a block of its own.
    InstallScripts(
        {{"_START", "@IF V0=0\n{\n@CALL SUB\n!V5=1\n}\n!V6=1\n=\n"}, {"SUB", "@IF V0=0\n{\n!V7=1\n"}});
    RunUntilWait();
    EXPECT_EQ((std::vector<int>{V(5), V(6), V(7)}), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(script.ScriptSlots[0].name, "_START");
    EXPECT_EQ(interp.CallDepth, 0);
    EXPECT_EQ(interp.BlockDepth, 0);
    EXPECT_EQ(seen.errors, 0);
}

// SUB is called, then jumps, which drops the return address. The RETURN in OTHER thus finds call
// depth 0 and halts with an error instead of going back to set V5. The lower-case target also
// shows that script and label names match regardless of case.
TEST_F(InterpFixture, JumpForgetsTheCaller) {
    InstallScripts({{"_START", "@CALL SUB\n!V5=1\n=\n"},
                    {"SUB", "@JMP other:part\n"},
                    {"OTHER", "!V6=1\n:PART\n!V7=1\n@RETURN\n"}});
    RunUntilWait();
    EXPECT_EQ(V(6), 0) << "the jump started at the label";
    EXPECT_EQ(V(7), 1);
    EXPECT_EQ(V(5), 0) << "the caller was forgotten";
    EXPECT_EQ(global.GameMode, 0) << "RETURN at depth 0 halts";
    EXPECT_EQ(seen.errors, 1);
}

// The call in _START is the first, so RECURSE runs ten times and its tenth run makes the refused
// eleventh call. Each level then goes on to its V2 line, which is why both counters end at 10 with
// a single error.
TEST_F(InterpFixture, CallsDeeperThanTenAreRefused) {
    // RECURSE calls itself; the eleventh call is refused and the script goes on after it.
    InstallScripts({{"_START", "@CALL RECURSE\n=\n"}, {"RECURSE", "!V1=V1+1\n@CALL RECURSE\n!V2=V2+1\n"}});
    RunUntilWait(100);
    EXPECT_EQ(V(1), 10);
    EXPECT_EQ(V(2), 10) << "every level returned";
    EXPECT_EQ(seen.errors, 1);
    EXPECT_EQ(global.ClickWait, 2);
    EXPECT_EQ(interp.CallDepth, 0);
}

// While S10 is set, a frame ends after one record. The record that sets it already counts, so the
// first frame leaves V1 at 0 and each later frame adds exactly 1.
TEST_F(InterpFixture, SingleStepRunsOneRecordPerFrame) {
    InstallScripts({{"_START", "!S10=1\n!V1=V1+1\n!V1=V1+1\n!V1=V1+1\n=\n"}});
    StoryFrame();
    EXPECT_EQ(V(1), 0) << "the record that set S10 ended the frame";
    for (int f = 1; f <= 3; f++) {
        StoryFrame();
        EXPECT_EQ(V(1), f);
    }
}

// A name of $0 is replaced by the player's Names[0]; other text is shown as written. The click
// turns the page that "hello" ended, so the second speaker is reached.
TEST_F(InterpFixture, SpeakerNames) {
    settings.Names[0] = "Hero";
    InstallScripts({{"_START", ">$0\nhello\n>Aki\nhi\n"}});
    RunUntilWait();
    Click();
    RunUntilWait();
    EXPECT_EQ(seen.names, (std::vector<std::string>{"Hero", "Aki"}));
}

TEST_F(InterpFixture, AlreadyReadTrackingAndSkip) {
    // Lines: 0 "one", 1 "two" (page ends carry the next line's number).
    const char* source = "one\ntwo\n=\n";
    // Script A is there only to take the first read range, so that the range of _START begins
    // above 0 and a forgotten base would show.
    InstallScripts({{"A", "x\n"}, {"_START", source}});
    int base = script.ScriptSlots[0].readBase;
    EXPECT_GT(base, 0) << "the archive gave _START the range after A's";
    RunUntilWait();
    // The line's state is taken before the line is marked: on first showing it reports unread,
    // although its flag is already set.
    EXPECT_EQ(script.SystemVars[kSysLineRead], 0);
    EXPECT_TRUE(interp.ReadFlags[base / 8] & (1 << (base % 8))) << "read from the moment it is handed over";
    Click();
    RunUntilWait();
    EXPECT_EQ(seen.refreshes, 0) << "state stayed unread";

    // Second play with only line 0 read: skipping runs through it and stops at line 1, by mode.
    struct Case {
        int skipMode, armed;
        // Mode 0 skips read lines and stops at unread ones, mode 1 does the same only when armed,
        // and mode 2 skips both. The last two columns are the expected SkipHeld after "one" and
        // after "two".
        int skipAfterRead, skipAfterUnread;
    } cases[] = {{0, 0, 1, 0}, {1, 0, 0, 0}, {1, 1, 1, 0}, {2, 0, 1, 1}};
    for (const Case& c : cases) {
        ResetAll();
        InstallScripts({{"A", "x\n"}, {"_START", source}});
        interp.ReadFlags[base / 8] |= static_cast<uint8_t>(1 << (base % 8));
        script.GlobalInts[65] = c.skipMode;
        seen.armed = c.armed;
        global.SkipHeld = 1;
        StoryFrame(); // "one"
        EXPECT_EQ(script.SystemVars[kSysLineRead], 1);
        EXPECT_EQ(global.SkipHeld, c.skipAfterRead) << "mode " << c.skipMode;
        EXPECT_EQ(seen.refreshes, 1) << "read state changed from the previous line";
        // Held down again because mode 1 unarmed has just cleared it, and the page end must be
        // turned by skipping in every case.
        global.SkipHeld = 1;
        StoryFrame(); // page end, turned by the skip
        StoryFrame(); // "two"
        EXPECT_EQ(script.SystemVars[kSysLineRead], 0);
        EXPECT_EQ(global.SkipHeld, c.skipAfterUnread) << "mode " << c.skipMode;
        // One refresh for unread to read at "one", one for read to unread at "two". The first play
        // had no such change and so no refresh.
        EXPECT_EQ(seen.refreshes, 2);
    }
}

// Saves at the end of page "one", disturbs the state as a load would, and checks that the story
// waits at that same page end and then goes on to "two".
TEST_F(InterpFixture, SavedAtAPageEndResumesThere) {
    InstallScripts({{"_START", "one\ntwo\n=\n"}});
    RunUntilWait();
    ASSERT_EQ(global.ClickWait, 1);
    StoreInterpreterState();
    // A load: variables and slot 0 come back, the page is redrawn, the story runs again.
    ResetInterpreter();
    // Position and click wait are cleared by hand, so the wait seen later can only come from the
    // restored state.
    script.ScriptSlots[0].position = 0;
    global.ClickWait = 0;
    RestoreInterpreterState();
    seen.page.clear();
    RunUntilWait();
    EXPECT_EQ(global.ClickWait, 1) << "waiting at the same page end";
    EXPECT_TRUE(seen.page.empty()) << "no line ran again";
    Click();
    RunUntilWait();
    EXPECT_EQ(seen.page, (std::vector<std::string>{"two"}));
}

// A menu is not saved as such. The saved state leads back to the block's entry, and running from
// there builds the choices anew.
TEST_F(InterpFixture, SavedDuringAChoiceEntersTheBlockAgain) {
    const char* source = "Q\n@SELECT\n{\n<a\n!V2=1\n<b\n!V2=2\n}\n=\n";
    InstallScripts({{"_START", source}});
    RunUntilWait();
    ASSERT_EQ(global.GameMode, 2);
    StoreInterpreterState();
    // The open menu is at depth 1, but entering the block again will add that level; saving 1
    // would leave the depth at 2 after loading.
    EXPECT_EQ(script.SystemVars[kSysBlockDepth], 0) << "one less while the choice is open";
    int saved[50];
    // Only these 50 system variables, from 800 on, are carried over the reset, standing for the
    // save file. They must be copied back after ResetAll and before the restore reads them.
    std::memcpy(saved, script.SystemVars + 800, sizeof saved);
    ResetAll();
    InstallScripts({{"_START", source}});
    std::memcpy(script.SystemVars + 800, saved, sizeof saved);
    RestoreInterpreterState();
    RunUntilWait();
    EXPECT_EQ(global.GameMode, 2);
    EXPECT_TRUE(seen.page.empty()) << "the question is not asked again";
    EXPECT_EQ(interp.BlockDepth, 1);
    EXPECT_EQ(interp.MenuCounts[1], 2);
}

// The script never waits, so only the bound on loads ends the slice. V1 rises once per load and
// thus counts them. The second slice goes on from there, and mode 1 shows the story is still
// running, not halted.
TEST_F(InterpFixture, AScriptJumpingToItselfEndsTheSlice) {
    InstallScripts({{"_START", "!V1=V1+1\n@JMP _start\n"}});
    RunScriptSlice();
    EXPECT_EQ(V(1), kMaxSliceLoads) << "one archive load per jump, and the slice stops at the bound";
    RunScriptSlice();
    EXPECT_EQ(V(1), 2 * kMaxSliceLoads);
    EXPECT_EQ(global.GameMode, 1);
}

// V1 is 0 after the reset, so both conditions fail. Opening an empty menu would leave the player
// nothing to pick; instead one error is reported, no body runs, and the script continues after the
// block at depth 0.
TEST_F(InterpFixture, AChoiceBlockWithNothingToShowGoesOn) {
    for (const char* command : {"@SELECT", "@CLICKMAP town"}) {
        ResetAll();
        InstallScripts({{"_START", std::string(command) + "\n{\n<(V1=1)a\n!V2=1\n<(V1=2)b\n}\n!V3=1\n=\n"}});
        RunUntilWait();
        EXPECT_EQ(global.GameMode, 1) << command;
        EXPECT_EQ(seen.choicesOpened + static_cast<int>(seen.mapsOpened.size()), 0) << command;
        EXPECT_EQ(V(2), 0) << command;
        EXPECT_EQ(V(3), 1) << command;
        EXPECT_EQ(interp.BlockDepth, 0) << command;
        EXPECT_EQ(seen.errors, 1) << command;
    }
}
