// Script unit: opening scripts by name into slots.
#include "resources/file.h"
#include "resources/sub.h"
#include "script/script.h"

// Returns true on failure, after reporting it, and false once the script is loaded.
bool OpenScript(const std::string& name, int slot) {
    std::string upper = SjisUpper(name);
    if (slot < 0 || slot >= kScriptSlotCount) {
        ReportScriptError(kScriptErrorRuntime, "script slot out of range: " + upper);
        return true;
    }
    ScriptSlot& s = script.ScriptSlots[slot];
    int readBase = -1;
    if (LoadScript(upper, s, &readBase)) {
        ReportScriptError(kScriptErrorRuntime, "script not found: " + upper);
        return true;
    }
    // Reached only after a successful load; JumpToScript and RunReturn then replace this 0 with a
    // label offset or return position.
    s.position = 0;
    s.name = upper;
    s.readBase = readBase;
    return false;
}

// Looks up the same upper-cased form OpenScript loads by, touching no slot; volume and index are
// discarded.
bool ScriptPresent(const std::string& name) {
    int volume = 0, index = 0;
    return FindEntry(file.ScriptArchive, SjisUpper(name), volume, index);
}
