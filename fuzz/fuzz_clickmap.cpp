// Fuzz target: the click-map section reader on arbitrary list lines. Byte 0 gives which of the
// first eight written choices are shown, the rest is split at newlines into the list's lines;
// the first of those is the map name looked up. The checks: the area count stays within the
// table and every area picks a shown choice that exists.
#include "text/select.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    uint8_t shown[8];
    int shownCount = 0;
    for (int i = 0; i < 8; i++) {
        shown[i] = (data[0] >> i) & 1;
        shownCount += shown[i];
    }
    std::vector<std::string> lines(1);
    for (size_t i = 1; i < size; i++) {
        if (data[i] == '\n')
            lines.emplace_back();
        else
            lines.back() += char(data[i]);
    }
    std::string name = lines.front();
    lines.erase(lines.begin());
    MapSection m;
    if (!ReadMapSection(lines, name, shown, 8, m)) return 0;
    if (m.AreaCount < 0 || m.AreaCount > kMaxChoices) __builtin_trap();
    for (int k = 0; k < m.AreaCount; k++)
        if (m.Choice[k] < 1 || m.Choice[k] > shownCount) __builtin_trap();
    return 0;
}
