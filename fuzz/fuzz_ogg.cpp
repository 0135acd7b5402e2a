// Fuzz target: loading an Ogg Vorbis clip into a sound handle, then playing a little of it
// through the headless mixer.
#include "platform/plat_sound.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!PlatAudioIsOpen()) PlatAudioOpen(true);
    int h = SoundLoadMemory(data, size);
    if (h >= 0) {
        SoundLoopPosSet(1, h);
        SoundPlay(h, 3);
        int16_t out[2 * 512];
        PlatAudioRender(out, 512);
        SoundDelete(h);
    }
    return 0;
}
