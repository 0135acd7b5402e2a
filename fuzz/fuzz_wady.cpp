// Fuzz target: the streamed music header and decoder on arbitrary bytes.
#include "sound/wady.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WadyHeader h;
    std::vector<int16_t> pcm;
    if (WadyDecodeEntry(data, size, h, pcm)) {
        // Resume from the loop start with the stored predictors, as the player does.
        if (h.loopStart < h.dataLength) {
            int16_t t[128];
            WadyBuildDeltaTable(t);
            int16_t p[2] = {h.loopPredictor[0], h.loopPredictor[1]};
            WadyDecode(data + kWadyHeaderSize + h.loopStart, h.dataLength - h.loopStart, h.channels,
                       h.multiplier, t, p, pcm.data());
        }
    }
    return 0;
}
