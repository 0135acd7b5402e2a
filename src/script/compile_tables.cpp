// Compile unit: the compiler's string table and the Shift-JIS text helpers its files share.
#include "resources/sub.h"
#include "script/commands.h"
#include "script/compile_internal.h"

CompilerState compiler;

size_t SjisFind(const std::string& s, const std::string& needle, size_t from) {
    if (needle.empty()) return from <= s.size() ? from : std::string::npos;
    size_t i = 0;
    while (i < s.size()) {
        if (i >= from && s.compare(i, needle.size(), needle) == 0) return i;
        i += IsSjisLead(static_cast<unsigned char>(s[i])) ? 2 : 1;
    }
    return std::string::npos;
}

int StringIndex(const std::string& text) {
    // Linear, as the compiler is an off-line tool; comparison ignores single-byte letter case.
    std::string upper = SjisUpper(text);
    for (size_t i = 0; i < compiler.StringTable.size(); i++) {
        const std::string& s = compiler.StringTable[i];
        if (s.size() == upper.size() && SjisUpper(s) == upper) return static_cast<int>(i);
    }
    return NewString(text);
}

int NewString(const std::string& text) {
    compiler.StringTable.push_back(text);
    return static_cast<int>(compiler.StringTable.size()) - 1;
}

void EmitAlwaysTrue() {
    // V0 = V0
    EmitByte(0);
    EmitByte(0);
    EmitByte(kExprEq);
    EmitByte(0);
    EmitByte(0);
    EmitByte(kExprEnd);
}
