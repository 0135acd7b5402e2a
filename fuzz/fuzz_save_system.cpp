// Fuzz target: the system data reader on arbitrary bytes, then the writer's merge over them as
// the file found: whatever was found, what it writes is a whole file that passes its checksum.
#include "screens/save.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DecodeSystemData(data, size);
    static uint8_t out[kSystemDataSize];
    EncodeSystemData(data, size, out);
    if (!DecodeSystemData(out, sizeof out)) __builtin_trap();
    return 0;
}
