// Loading compiled scripts from the script archive into a slot.
#include "resources/file.h"
#include "script/script_slot.h"

bool LoadScript(const std::string& name, ScriptSlot& slot, int* readBase) {
    int volume, index;
    if (!FindEntry(file.ScriptArchive, name, volume, index)) return true;
    const ArchiveVolume& vol = file.ScriptArchive.volumes[volume];
    std::vector<uint8_t>& bytes = file.readScratch;
    if (!ReadEntry(vol, index, bytes)) return true;
    // The image reader checks every count and length against the entry's own size (not the
    // spare bytes after it) and leaves the slot untouched when anything does not fit.
    if (!ScriptImageRead(bytes.data(), vol.sizes[index], slot)) return true;
    if (readBase) *readBase = vol.readFlagBases[index];
    return false;
}
