// Fuzz target: the platform archive's packed-data decoder on raw blocks, both with the head's
// own size and with a size the entry claims.
#include "platform/plat_dxa.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> out;
    if (DxaUnpack(data, size, kDxaNone, out) && !out.empty()) {
        // A block that decodes must re-encode and decode to the same bytes.
        std::vector<uint8_t> again, back;
        DxaPack(out.data(), out.size(), again);
        if (!DxaUnpack(again.data(), again.size(), static_cast<uint32_t>(out.size()), back) || back != out)
            __builtin_trap();
    }
    DxaUnpack(data, size, 16, out);
    return 0;
}
