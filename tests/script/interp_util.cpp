// Interpreter test helpers (see interp_util.h).
#include "interp_util.h"

#include "core/init.h"
#include "test_folder.h"

namespace interp_test {

// Shared by the hooks below, which write to it, and the tests, which read it. ResetAll() empties
// it, so counts start at zero after each reset.
Seen seen;

namespace {
// Counts runtime errors only; other kinds are passed over. A message and its line sit at the same
// index in the two vectors.
void OnError(int kind, const std::string&, int line, const std::string& message) {
    if (kind == kScriptErrorRuntime) {
        seen.errors++;
        seen.messages.push_back(message);
        seen.errorLines.push_back(line);
    }
}
void OnText(const std::string& t) {
    seen.page.push_back(t);
}
void OnName(const std::string& n, int) {
    seen.names.push_back(n);
}
// Leaving GameMode 1 is what stops StoryFrame() and makes RunUntilWait() return; the map hook does
// the same with mode 3.
void OnChoices() {
    seen.choicesOpened++;
    global.GameMode = 2;
}
void OnMap(const std::string& name) {
    seen.mapsOpened.push_back(name);
    global.GameMode = 3;
}
void OnRefresh() {
    seen.refreshes++;
}
int OnArmed() {
    return seen.armed;
}

// Closes the page as one string, so the lines "a" and "b" are stored as "a|b". An empty page is
// stored too, as an empty string.
void NextPage() {
    std::string joined;
    for (size_t i = 0; i < seen.page.size(); i++)
        joined += (i ? "|" : "") + seen.page[i];
    seen.pages.push_back(joined);
    seen.page.clear();
}
} // namespace

// Call it before loading code and before setting a test's own hooks, since it replaces the whole
// call table.
void ResetAll() {
    std::memset(script.VVars, 0, sizeof script.VVars);
    std::memset(script.BVars, 0, sizeof script.BVars);
    std::memset(script.FVars, 0, sizeof script.FVars);
    std::memset(script.PersistentFlags, 0, sizeof script.PersistentFlags);
    std::memset(script.DVars, 0, sizeof script.DVars);
    std::memset(script.RVars, 0, sizeof script.RVars);
    std::memset(script.LVars, 0, sizeof script.LVars);
    std::memset(script.SystemVars, 0, sizeof script.SystemVars);
    std::memset(script.GlobalInts, 0, sizeof script.GlobalInts);
    global = GlobalState{};
    // StoryFrame() runs the script in this mode alone.
    global.GameMode = 1;
    ResetInterpreter();
    std::memset(interp.ReadFlags, 0, sizeof interp.ReadFlags);
    interp.LastVoice.clear();
    interp.Calls = ScriptCalls{};
    interp.Calls.SetPendingText = OnText;
    interp.Calls.ShowNamePlate = OnName;
    interp.Calls.OpenChoices = OnChoices;
    interp.Calls.OpenClickMap = OnMap;
    interp.Calls.RefreshQuickButtons = OnRefresh;
    interp.Calls.SkipArmed = OnArmed;
    for (auto& n : settings.Names)
        n.clear();
    seen = Seen{};
    SetScriptErrorObserver(OnError);
}

// One simulated frame of 16 ms. A running wait uses up the frame: after SLEEP 500 the count
// reaches 0 on the 32nd frame and the script goes on in the 33rd. A held skip clears the click
// wait first, so the script runs in that same frame.
void StoryFrame() {
    if (global.GameMode != 1) return;
    if (global.WaitMs != 0) {
        global.WaitMs = global.WaitMs > 16 ? global.WaitMs - 16 : 0;
        return;
    }
    if (global.SkipHeld) {
        if (global.ClickWait == 1) NextPage();
        global.ClickWait = 0;
    }
    if (global.ClickWait == 0) RunScriptSlice();
}

void Click() {
    if (global.ClickWait == 1) NextPage();
    global.ClickWait = 0;
}

// Returns the number of frames used; max can also mean that no wait was reached. With a click wait
// still open and no skip held it returns 1 without running anything, so call Click() first.
int RunUntilWait(int max) {
    for (int f = 1; f <= max; f++) {
        StoryFrame();
        if (global.ClickWait != 0 || global.GameMode != 1) return f;
    }
    return max;
}

} // namespace interp_test

// ---------------------------------------------------------------------------------------------
// Compiled scripts in an archive of a test game folder.

#include <filesystem>
#include <fstream>

#include "resources/file.h"
#include "script/compile.h"

namespace interp_test {

// Null means that no test folder has been entered.
static std::filesystem::path* savedDir = nullptr;

void LeaveGameFolder() {
    if (!savedDir) return;
    std::filesystem::current_path(*savedDir);
    delete savedDir;
    savedDir = nullptr;
}

// A failed ASSERT leaves only this function, not the calling test. The compiler calls and the two
// open calls return true on failure.
void InstallScripts(const std::map<std::string, std::string>& sources, const std::string& first,
                    const std::string& definitions) {
    namespace fs = std::filesystem;
    SetGlobalDefinitions(definitions);
    std::vector<ArchiveWriteEntry> entries;
    int base = 0;
    for (const auto& [name, text] : sources) {
        ASSERT_FALSE(CompileScriptText(name, text)) << name;
        std::vector<uint8_t> image = CompiledImage();
        entries.push_back({name, image, base});
        // Bases follow the map's sorted names: after a script of 4 lines the next one starts at 5.
        base += compiler.SourceLineCount + 1;
    }
    std::vector<uint8_t> archive, graphics;
    ASSERT_TRUE(ArchiveWrite(kArchiveKindScript, entries, archive));
    ASSERT_TRUE(ArchiveWrite(kArchiveKindGraphic, {}, graphics));
    fs::path dir = FreshTestFolder("script");
    // The temporary stream closes at the end of the statement, so the file is complete before
    // OpenArchives() reads it.
    std::ofstream(dir / "kv_scr.kve", std::ios::binary)
        .write(reinterpret_cast<const char*>(archive.data()), archive.size());
    std::ofstream(dir / "kv_gra.kve", std::ios::binary)
        .write(reinterpret_cast<const char*>(graphics.data()), graphics.size());
    // The archives are read by relative path, so the test stays in the game folder until its
    // fixture ends.
    if (!savedDir) savedDir = new fs::path(fs::current_path());
    fs::current_path(dir);
    ASSERT_FALSE(OpenArchives(""));
    ASSERT_FALSE(OpenScript(first, 0));
}

} // namespace interp_test
