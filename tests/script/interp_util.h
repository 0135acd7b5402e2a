// Interpreter test helpers: a record assembler for hand-made code, loading code or compiled
// scripts into slot 0, a fixture that resets the interpreter and records what the step hands
// to the text and window sides, and a frame runner that plays the story part of a frame.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/global.h"
#include "core/init.h"
#include "script/commands.h"
#include "script/script.h"
#include "script/script_step.h"

namespace interp_test {

// Builds command code record by record. Offsets are record offsets from the first code byte.
struct Asm {
    std::vector<uint8_t> code;
    // Appends a record; returns its offset.
    int Rec(int op, std::vector<uint8_t> operands = {}, int line = 0) {
        int at = static_cast<int>(code.size());
        code.push_back(static_cast<uint8_t>(line & 0xFF));
        code.push_back(static_cast<uint8_t>((line >> 8) & 0xFF));
        code.push_back(static_cast<uint8_t>(1 + operands.size()));
        code.push_back(static_cast<uint8_t>(op));
        code.insert(code.end(), operands.begin(), operands.end());
        return at;
    }
    int Here() const { return static_cast<int>(code.size()); }
    void Patch16(int at, int value) {
        code[at] = static_cast<uint8_t>(value & 0xFF);
        code[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
    }
    static std::vector<uint8_t> S16(int v) {
        return {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>((v >> 8) & 0xFF)};
    }
};

// Expression bytes for V<a> = V<a> + 1 (a statement) and always-true V0 = V0.
inline std::vector<uint8_t> IncrementV(int a) {
    return {static_cast<uint8_t>(a >> 8),
            static_cast<uint8_t>(a),
            kExprEq,
            static_cast<uint8_t>(a >> 8),
            static_cast<uint8_t>(a),
            kExprAdd,
            kExprConst8,
            1,
            kExprEnd};
}
inline std::vector<uint8_t> AlwaysTrue() {
    return {0, 0, kExprEq, 0, 0, kExprEnd};
}

// Puts raw code (and tables) into slot 0 at position 0, untracked for already-read flags.
inline void LoadCode(const std::vector<uint8_t>& code, std::vector<std::string> strings = {},
                     std::vector<std::pair<std::string, int>> labels = {}) {
    ScriptSlot& s = script.ScriptSlots[0];
    std::memset(s.code, 0, sizeof s.code);
    std::memcpy(s.code, code.data(), code.size());
    s.codeLength = static_cast<int>(code.size());
    s.strings = std::move(strings);
    s.labelNames.clear();
    s.labelCount = 0;
    for (auto& l : labels) {
        s.labelNames.push_back(l.first);
        s.labelOffsets[s.labelCount++] = l.second;
    }
    s.position = 0;
    s.name = "TEST";
    s.line = 0;
    s.readBase = -1;
}

// What the step handed over, for the checks.
struct Seen {
    std::vector<std::string> page;  // text lines of the current page
    std::vector<std::string> pages; // finished pages, lines joined by "|"
    std::vector<std::string> names; // speaker names shown
    int choicesOpened = 0;
    std::vector<std::string> mapsOpened;
    int errors = 0;
    std::vector<std::string> messages;
    std::vector<int> errorLines; // 0-based line of each reported error
    int refreshes = 0;
    int armed = 0; // what the window's SkipArmed answers
};
extern Seen seen;

void ResetAll();
// Back to the folder the tests started in, after InstallScripts.
void LeaveGameFolder();

struct InterpFixture : ::testing::Test {
    void SetUp() override { ResetAll(); }
    void TearDown() override {
        SetScriptErrorObserver(nullptr);
        LeaveGameFolder();
    }
};

// The story part of one frame as the frame driver runs it: skip turns pages, the slice runs
// while no click is awaited. Returns the number of StepScript results the slice produced is
// not observable, so callers check state.
void StoryFrame();
// A click on a page end or click wait: the page turns (page end) and the script runs on.
void Click();
// Frames until the script waits for a click, a choice opens or the story halts (at most max).
int RunUntilWait(int max = 1000);

// Compiles script sources (name → text) and installs them as the script archive of a game
// folder under AKARI_TEST_TMP, with read-flag bases summed over their line counts in name
// order; then loads "_START" (or `first`) into slot 0. Fails the test on a compile error.
// definitions is the text of a "_DEF" file ("" for none).
void InstallScripts(const std::map<std::string, std::string>& sources, const std::string& first = "_START",
                    const std::string& definitions = "");

} // namespace interp_test
