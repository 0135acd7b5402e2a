// Fuzz target: reading arbitrary bytes as a compiled script image into a slot, then evaluating
// an expression at every code offset of what was accepted (as the interpreter would on a broken
// image).
#include <cstdint>
#include <memory>
#include <string>

#include "script/script.h"

namespace {
void Quiet(int, const std::string&, int, const std::string&) {}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetScriptErrorObserver(Quiet);
    ScriptSlot& slot = script.ScriptSlots[1];
    if (ScriptImageRead(data, size, slot)) {
        for (int p = 0; p < slot.codeLength; p++) {
            slot.position = p;
            EvaluateExpression(p & 1, 1);
        }
    }
    SetScriptErrorObserver(nullptr);
    return 0;
}
