// Fuzz target: the save/load screen over a slot file of arbitrary bytes. The input is written as
// slot 1's file; the load screen opens (the scan reads its first 256 bytes, the page's captions
// are split and drawn with a glyph table of solid cells), the pointer moves over slot 1 (its
// thumbnail is read from offset 32768 when the file reaches that far) and the screen closes.
// The checks: the screen opened and closed, and the caption kept for the slot is no longer than
// the scanned bytes after its offset.
#include "core/global.h"
#include "core/init.h"
#include "core/gamemain.h"
#include "graphics/makescr.h"
#include "graphics/mmx.h"
#include "platform/platform.h"
#include "screens/save.h"
#include "screens/save_screen.h"
#include "screens/system_panel.h"
#include "text/text.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

bool Started() {
    static bool started = [] {
        PlatHeadlessSet(true);
        global.GameWidth = 640;
        global.GameHeight = 480;
        if (!PlatDisplayModeSet(640, 480, 32, 60) || !PlatInit()) return false;
        // Slots 200 × 84 from (10, 10); tabs from (10, 450); a 64 × 48 thumbnail.
        const int layout1[kSaveLayout1Count] = {200, 84, 10, 10, 220, 88, 24, 2, 40, 25, 10, 450, 44, 0};
        const int layout2[kSaveLayout2Count] = {64, 48, 460, 10, 460, 400, 630, 440, 460, 340, 630, 380};
        for (int i = 0; i < kSaveLayout1Count; i++)
            settings.SaveLayout1[i] = layout1[i];
        for (int i = 0; i < kSaveLayout2Count; i++)
            settings.SaveLayout2[i] = layout2[i];
        settings.LayoutSets[0].PitchX = 8;
        text.GlyphCell = 4;
        text.GlyphTable.assign(static_cast<size_t>(kGlyphSlots) * 2 * 16, 255);
        static const std::string dir = PlatTempDir() + "akari-fuzz-save-screen." + std::to_string(getpid());
        PlatDirCreate(dir);
        std::atexit([] { std::filesystem::remove_all(PlatHostPath(dir)); });
        settings.SaveDir = dir;
        PanelInit();
        SaveLoadInit();
        return true;
    }();
    return started;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!Started()) return 0;
    if (!PlatFileWriteAtomic(SlotFileName(1), data, size)) return 0;
    OpenSaveLoad(kSaveLoadModeLoad);
    if (global.SystemScreen != 5) __builtin_trap();
    const size_t scanned = size < kSlotCaptionScan ? size : kSlotCaptionScan;
    const size_t room = scanned > kSlotCaptionOffset ? scanned - kSlotCaptionOffset : 0;
    if (save.SlotCaption[1].size() > room) __builtin_trap();
    input.MouseX = 100;
    input.MouseY = 40;
    SaveLoadPointer();
    EndTransition();
    ComposeFrame();
    CloseSaveLoad();
    if (global.SystemScreen != 0 || saveLoad.Thumbnail != -1) __builtin_trap();
    return 0;
}
