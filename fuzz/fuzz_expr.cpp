// Fuzz target: the expression evaluator on arbitrary compiled bytes, as a condition and as a
// statement. It must stay inside the bytes and end after at most its token budget.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "script/script.h"

namespace {
void Quiet(int, const std::string&, int, const std::string&) {}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetScriptErrorObserver(Quiet);
    int length = size > 20000 ? 20000 : static_cast<int>(size);
    for (int mode = 0; mode < 2; mode++) {
        int pos = 0;
        while (pos < length) {
            int before = pos;
            EvaluateExpressionAt(mode, data, length, &pos);
            if (pos <= before || pos > length) std::abort();
        }
    }
    SetScriptErrorObserver(nullptr);
    return 0;
}
