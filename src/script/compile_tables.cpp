// Compile unit: the compiler's string table and the Shift-JIS text helpers its files share.
#include "resources/sub.h"
#include "script/commands.h"
#include "script/compile_internal.h"

CompilerState compiler;

size_t SjisFind(const std::string& s, const std::string& needle, size_t from) {
    if (needle.empty()) return from <= s.size() ? from : std::string::npos;
    const char first = needle[0];
    const size_t n = s.size(), m = needle.size();
    size_t i = 0;
    while (i < n) {
        if (s[i] == first && i >= from && n - i >= m && s.compare(i, m, needle) == 0) return i;
        i += IsSjisLead(static_cast<unsigned char>(s[i])) ? 2 : 1;
    }
    return std::string::npos;
}

int StringIndex(const std::string& text) {
    // The first entry whose text matches, ignoring single-byte letter case.
    auto found = compiler.StringLookup.find(SjisUpper(text));
    if (found != compiler.StringLookup.end()) return found->second;
    return NewString(text);
}

int NewString(const std::string& text) {
    int index = static_cast<int>(compiler.StringTable.size());
    compiler.StringTable.push_back(text);
    compiler.StringLookup.emplace(SjisUpper(text), index); // an earlier equal entry stays the one found
    return index;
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
