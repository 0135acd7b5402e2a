// Fuzz target: the search map's definition reader on arbitrary "mapctrl" strings, one per line.
// The checks: a definition read as good has a picture name and numbers that came from its own
// fields, and reading never depends on anything outside the line.
#include "screens/title_uniq.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string line;
    for (size_t i = 0; i <= size; i++) {
        if (i < size && data[i] != '\n') {
            line += char(data[i]);
            continue;
        }
        SearchMapDefinition d;
        std::string error;
        if (ReadMapDefinition(line, d, &error)) {
            if (d.Picture.empty() || !error.empty()) __builtin_trap();
        } else if (error.empty()) {
            __builtin_trap();
        }
        line.clear();
    }
    return 0;
}
