// Fuzz target: the interpreter running arbitrary code for a bounded number of steps. The input
// is 16 bytes of variable values (S10, S12, V0..V5, F0..F7) followed by a compiled script image;
// when the image is refused the bytes themselves become slot 0's code. Waits end at once (a
// click, the end of a sleep, the first shown choice picked), so the run goes as deep into the
// code as it can. The seeds script_* are compiled from fuzz/seed-scripts/interp (every command,
// every block form) by scripts/make-fuzz-seeds.sh.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/global.h"
#include "script/script.h"
#include "script/script_step.h"

namespace {
void Quiet(int, const std::string&, int, const std::string&) {}
constexpr int kFuzzSteps = 4000;
constexpr size_t kVarBytes = 16;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetScriptErrorObserver(Quiet);
    std::memset(script.VVars, 0, sizeof script.VVars);
    std::memset(script.FVars, 0, sizeof script.FVars);
    std::memset(script.SystemVars, 0, sizeof script.SystemVars);
    global = GlobalState{};
    global.GameMode = 1;
    ResetInterpreter();
    interp.Calls = ScriptCalls{};

    uint8_t vars[kVarBytes] = {};
    size_t take = size < kVarBytes ? size : kVarBytes;
    if (take) std::memcpy(vars, data, take);
    script.SystemVars[kSysSingleStep] = vars[0] & 1;
    script.SystemVars[kSysEffectWait] = vars[1] % 3;
    for (int i = 0; i < 6; i++)
        script.VVars[i] = static_cast<int8_t>(vars[2 + i]);
    script.FVars[0] = vars[8];
    // The remaining bytes seed the Q family so that random choices repeat for one input.
    script.RandomState = vars[9] | vars[10] << 8 | vars[11] << 16 | static_cast<uint32_t>(vars[12]) << 24;
    data += take;
    size -= take;

    ScriptSlot& s = script.ScriptSlots[0];
    if (!ScriptImageRead(data, size, s)) {
        size_t n = size < static_cast<size_t>(kMaxCodeBytes) ? size : static_cast<size_t>(kMaxCodeBytes);
        std::memset(s.code, 0, sizeof s.code);
        if (n) std::memcpy(s.code, data, n);
        s.codeLength = static_cast<int>(n);
        s.strings.clear();
        s.labelNames.clear();
        s.labelCount = 0;
    }
    s.position = 0;
    s.name = "FUZZ";
    s.readBase = vars[13] & 1 ? -1 : vars[14] * 256;

    for (int i = 0; i < kFuzzSteps && global.GameMode != 0; i++) {
        if (global.GameMode == 2 || global.GameMode == 3) {
            int depth = interp.BlockDepth;
            if (interp.MenuCounts[depth] < 1) break; // nothing to pick: the choice would wait for good
            s.position = interp.MenuTargets[depth][1];
            global.GameMode = 1;
        }
        global.ClickWait = 0;
        global.WaitMs = 0;
        StepScript(0);
        if (global.RerunScript) {
            global.RerunScript = 0;
            StepScript(0);
        }
    }
    SetScriptErrorObserver(nullptr);
    return 0;
}
