// Fuzz target: the settings-file decoder on arbitrary bytes (any length), then the checks the
// rest of the engine relies on: an accepted file gives a game size within the limits, and every
// voice fragment is at most its field long.
#include "core/global.h"
#include "core/init.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (DecodeSettings(data, size)) {
        if (global.GameWidth <= 0 || global.GameHeight <= 0 || global.GameWidth > kMaxGameSide ||
            global.GameHeight > kMaxGameSide)
            __builtin_trap();
    }
    for (const std::string& fragment : settings.CharVoiceNames)
        if (fragment.size() > size_t(kCharVoiceNameSize)) __builtin_trap();
    if (!settings.SettingsRects[71].Enabled || !settings.SettingsRects[72].Enabled) __builtin_trap();
    return 0;
}
