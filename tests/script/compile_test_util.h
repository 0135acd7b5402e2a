// Helpers for the compiler tests: compile source text in memory and spell out expected records.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "script/compile.h"
#include "script/script.h"

namespace compile_test {
inline int& Errors() {
    static int n = 0;
    return n;
}
inline std::vector<int>& ErrorLines() {
    static std::vector<int> v;
    return v;
}
inline void Observe(int kind, const std::string&, int line, const std::string&) {
    if (kind == kScriptErrorCompile) {
        Errors()++;
        ErrorLines().push_back(line);
    }
}
// Compiles text as script "T" with the given global definitions; the error count is kept.
inline std::vector<uint8_t> CompileText(const std::string& text, const std::string& defs = "") {
    Errors() = 0;
    ErrorLines().clear();
    SetScriptErrorObserver(Observe);
    SetGlobalDefinitions(defs);
    CompileScriptText("T", text);
    SetScriptErrorObserver(nullptr);
    return std::vector<uint8_t>(compiler.CodeBuffer, compiler.CodeBuffer + compiler.CodeLength);
}
// One record: line, length, then the operation and operand bytes.
inline std::vector<uint8_t> Rec(int line, std::initializer_list<int> body) {
    std::vector<uint8_t> v = {static_cast<uint8_t>(line & 0xFF), static_cast<uint8_t>(line >> 8),
                              static_cast<uint8_t>(body.size())};
    for (int b : body)
        v.push_back(static_cast<uint8_t>(b));
    return v;
}
inline std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> v;
    for (const auto& p : parts)
        v.insert(v.end(), p.begin(), p.end());
    return v;
}
// The records every story script ends with: the added "@end" (a RETURN) and the end byte.
inline std::vector<uint8_t> Tail(int line) {
    return Cat({Rec(line, {31}), {0}});
}
} // namespace compile_test
