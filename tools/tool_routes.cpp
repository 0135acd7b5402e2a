// akaritool routes GAME_DIR: plays every route of a built game headless and reports them. The
// engine runs in-process on the headless platform, as `play` runs it, with skipping on for all
// text (pages turn at once, sleeps do not wait) so that only the choices need the player. At each
// choice and click map the game is saved with the engine's own SaveGame into a slot of a scratch
// save folder; each choice in turn is taken after LoadGame of that slot, depth first.
//
// The game runs in a scratch folder that links every file of GAME_DIR but its save folder, so its
// saves (and the system data it reads at start-up) are never the player's: save/ there is
// --save-dir DIR when given, else a folder of its own that is removed afterwards.
//
// A game that opens on its title "stitle" (outside the play phase, S1 = 0) is started from the
// title's first choice, its new game (a name entry on the way is cancelled, keeping the names); the title's
// other entries (load, settings, extras, quit) are menus, not routes. A route ends where the story stops: the
// quit panel opens (EXITGAME), it jumps to "stitle" once the story has begun (S1 = 1 on the way), the story
// halts (GameMode 0), it reaches a screen routes cannot play (the search map, the gallery), it runs past
// --max-frames frames, comes back to a choice it passed on its own way in the same state (the cycle guard:
// script, position, call levels and every saved variable equal), or meets a choice in a state an earlier
// route already met ("joined": its continuations are that route's, so they are not played twice; a joined
// route counts for no ending). Its ending is the last script it ran before it stopped ("stitle" itself is
// where it stops, not an ending); cleared when GAMECLR ran on the way (E999). Output: one JSON line per
// route, then one summary line with the routes, the endings and the text-line coverage (lines ever shown,
// from the already-read flags, of all text lines of the game's scripts) with the never-shown lines as
// SCRIPT:LINE. Exit 1 when a route hit a script error (or the game never enters the play phase,
// S1 = 1, without which no save is written and no route can be branched).
#include "tool.h"

#include "core/gamemain.h"
#include "core/global.h"
#include "core/init.h"
#include "core/main.h"
#include "platform/plat_display.h"
#include "platform/plat_registry.h"
#include "platform/plat_sjis.h"
#include "resources/file.h"
#include "screens/config.h"
#include "screens/save.h"
#include "screens/system.h"
#include "screens/title_uniq.h"
#include "script/commands.h"
#include "script/script.h"
#include "script/script_step.h"
#include "text/select.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const char kUsage[] = "routes GAME_DIR [--max-routes N] [--max-frames N] [--save-dir DIR] [--out FILE]";

constexpr long kDefaultMaxRoutes = 1000;
constexpr long kDefaultMaxFrames = 100000;
constexpr int kReturnFrames = 3000; // frames a loaded choice may take to open again
constexpr int kPersistentFlagGameCleared = 999;

// One choice taken.
struct Pick {
    std::string script; // where the choice block is
    int line;           // its source line, from 1
    int choice;         // 1-based among the shown choices
    std::string caption;
    bool map; // a click-map area
};

// Where a route is: what it took and ran so far.
struct Path {
    std::vector<Pick> picks;
    std::vector<std::string> scripts; // scripts in the order first run
    std::string current, previous;    // the script running now, and the one before it
    long frames = 0;
    bool played = false; // the play phase (S1 = 1) has begun on the way
};

// A choice point on the way, kept while its choices are tried.
struct Branch {
    int slot;                        // the save slot holding the game at the choice
    int count;                       // choices shown
    int next;                        // the next choice to take (0-based)
    Path path;                       // the way to it
    bool map;                        // a click map
    uint64_t key;                    // its state for the cycle guard
    std::vector<uint8_t> persistent; // E flags at the choice (restored after each load)
    std::vector<std::string> captions;
    std::string script;
    int line;
};

struct Routes {
    long maxRoutes = kDefaultMaxRoutes, maxFrames = kDefaultMaxFrames;
    std::FILE* out = stdout;
    long routes = 0;
    int errors = 0;
    std::string error; // first script error of the running route
    bool started = false;
    std::map<std::string, std::pair<long, bool>> endings; // script → routes ending there, cleared
    std::set<uint64_t> explored;                          // states of every choice point met so far
};
Routes routes;

void OnScriptError(int kind, const std::string& script, int line, const std::string& message) {
    if (kind != kScriptErrorRuntime || !routes.started || !routes.error.empty()) return;
    routes.error = SjisToUtf8(script) + ":" + std::to_string(line + 1) + ": " + SjisToUtf8(message);
}

const ScriptSlot& Story() {
    return script.ScriptSlots[0];
}

void NoteScript(Path& p) {
    const std::string& name = Story().name;
    if (name != p.current) {
        p.previous = p.current;
        p.current = name;
    }
    if (!name.empty() && (p.scripts.empty() || p.scripts.back() != name) &&
        std::find(p.scripts.begin(), p.scripts.end(), name) == p.scripts.end())
        p.scripts.push_back(name);
}

// A choice, a click map or the search map the player can pick from now. The search map is a
// choice of two: find the target, or give up with the return button.
bool AtChoice() {
    if (global.EffectBusy != 0 || global.DialogKind != 0 || global.SystemScreen != 0) return false;
    if (global.GameMode == 4) return searchMap.Phase <= kMapOnReturn;
    return global.GameMode == 2 || global.GameMode == 3;
}
int ChoiceCount() {
    return global.GameMode == 4 ? 2 : selectState.ChoiceCount;
}

uint64_t Hash(uint64_t h, const void* data, size_t n) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; i++)
        h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// The state the cycle guard compares: where the story is and everything a saved game holds.
uint64_t StateKey() {
    uint64_t h = 14695981039346656037ull;
    h = Hash(h, Story().name.data(), Story().name.size());
    h = Hash(h, &Story().position, sizeof Story().position);
    h = Hash(h, &interp.CallDepth, sizeof interp.CallDepth);
    for (int i = 0; i < interp.CallDepth && i < kMaxCallDepth; i++)
        h = Hash(h, interp.CallStack[i].name.data(), interp.CallStack[i].name.size());
    h = Hash(h, script.VVars, sizeof script.VVars);
    h = Hash(h, script.FVars, sizeof script.FVars);
    h = Hash(h, script.DVars, sizeof script.DVars);
    h = Hash(h, script.RVars, sizeof script.RVars);
    h = Hash(h, script.LVars, sizeof script.LVars);
    h = Hash(h, script.SystemVars, sizeof(int32_t) * kSysCallDepth); // the engine's own 800.. differ by frame
    return h;
}

// One frame of the story with skipping on.
bool Frame(Path& p) {
    if (global.GameMode == 1) global.SkipHeld = 1;
    bool going = EngineFramePass();
    p.frames++;
    NoteScript(p);
    if (script.SystemVars[kSysStoryState] == 1) p.played = true;
    return going;
}

std::string PickJson(const Pick& k) {
    return "{\"script\":" + JsonString(k.script) + ",\"line\":" + std::to_string(k.line) +
           ",\"choice\":" + std::to_string(k.choice) + ",\"caption\":" + JsonString(k.caption) +
           (k.map ? ",\"map\":true" : "") + "}";
}

// Prints the route that just stopped and counts its ending.
void EndRoute(const Path& p, const char* end) {
    // "stitle" is where the route stops; the ending is the script that jumped there.
    std::string ending = !strcmp(end, "stitle") ? p.previous : p.current;
    bool cleared =
        (script.PersistentFlags[kPersistentFlagGameCleared / 8] >> (kPersistentFlagGameCleared % 8)) & 1;
    std::ostringstream o;
    o << "{\"route\":" << ++routes.routes << ",\"choices\":[";
    for (size_t i = 0; i < p.picks.size(); i++)
        o << (i ? "," : "") << PickJson(p.picks[i]);
    o << "],\"scripts\":[";
    for (size_t i = 0; i < p.scripts.size(); i++)
        o << (i ? "," : "") << JsonString(p.scripts[i]);
    o << "],\"ending\":" << JsonString(ending) << ",\"cleared\":" << (cleared ? "true" : "false")
      << ",\"end\":\"" << end << "\",\"frames\":" << p.frames << ",\"error\":";
    if (routes.error.empty())
        o << "null";
    else
        o << "\"" << routes.error << "\"";
    o << "}\n";
    std::fputs(o.str().c_str(), routes.out);
    std::fflush(routes.out);
    if (!routes.error.empty()) routes.errors++;
    if (strcmp(end, "joined") != 0) { // a joined route's endings are those of the routes it joined
        auto& e = routes.endings[ending];
        e.first++;
        e.second = e.second || cleared;
    }
    routes.error.clear();
}

void Take(int k, Path& p);

// Runs the story on until it stops (returns its end) or reaches a choice (returns "").
const char* RunToChoiceOrEnd(Path& p) {
    for (;;) {
        if (global.QuitRequested || global.DialogKind == kDialogQuit) return "quit";
        if (global.GameMode == 0) return "halt";
        const bool title = Story().name == "STITLE";
        if (title && p.played) return "stitle";
        if (global.GameMode == 5) return "screen";
        if (AtChoice() && title && global.GameMode == 2) {
            Take(0, p); // the title before the story: its new game
            continue;
        }
        if (AtChoice()) return "";
        if (p.frames >= routes.maxFrames) return "frames";
        if (global.DialogKind == kDialogTextInput) { // a name entry (SETNAME): the names stay as they are
            PlatHeadlessKey(kKeyEscape, true);
            Frame(p);
            PlatHeadlessKey(kKeyEscape, false);
            if (!Frame(p)) return "quit";
            continue;
        }
        if (global.SystemScreen != 0 || global.DialogKind != 0) ReturnToStory(); // a screen a command opened
        if (!Frame(p)) return "quit";
    }
}

// The player's pick k (0-based): a choice or an area by the engine's own pick; on the search map
// the pointer goes to the target (k 0) or the return button (k 1) and clicks there.
void Take(int k, Path& p) {
    if (global.GameMode != 4) {
        selectState.HoveredChoice = k + 1;
        PickChoice();
        return;
    }
    int x = k == 0 ? searchMap.Map.TargetX : searchMap.ReturnCentreX;
    int y = k == 0 ? searchMap.Map.TargetY : searchMap.ReturnCentreY;
    // A move to where the pointer already is would be no move: the map only sees changes.
    PlatHeadlessPointerSet(global.ScreenOriginX + (x == 0 ? 1 : 0), global.ScreenOriginY);
    Frame(p);
    PlatHeadlessPointerSet(x + global.ScreenOriginX, y + global.ScreenOriginY);
    Frame(p);
    PlatHeadlessButtons(1, true);
    Frame(p);
    PlatHeadlessButtons(1, false);
    Frame(p);
}

std::string ChoiceCaption(int i) {
    if (global.GameMode == 4) return i == 0 ? "(the search map: the target)" : "(the search map: return)";
    int depth = interp.BlockDepth;
    if (depth < 0 || depth >= kMenuDepths || i < 0 || i >= kMaxChoices) return "";
    return interp.MenuTexts[depth][i];
}

int Explore() {
    std::vector<Branch> stack;
    Path path;
    NoteScript(path);
    for (;;) {
        const char* end = RunToChoiceOrEnd(path);
        bool cycle = false;
        if (!*end) {
            uint64_t key = StateKey();
            for (const Branch& b : stack)
                if (b.key == key) cycle = true;
            if (cycle)
                end = "cycle";
            else if (!routes.explored.insert(key).second)
                end = "joined"; // another route met this very state: its choices are explored there
        }
        if (*end) {
            EndRoute(path, end);
        } else {
            // A new choice point: save it and take its first choice.
            if (script.SystemVars[kSysStoryState] != 1) {
                std::fprintf(
                    stderr,
                    "akaritool: error: %s:%d: a choice before the game enters the play phase (S1 = 1): "
                    "no save can be written there, so its routes cannot be explored; set !S1=1 when "
                    "the story begins\n",
                    SjisToUtf8(Story().name).c_str(), Story().line + 1);
                return 1;
            }
            Branch b;
            b.slot = (int)stack.size() + 1;
            if (b.slot > kLastScreenSlot) {
                EndRoute(path, "depth"); // more nested choices than save slots
                goto next;
            }
            b.count = ChoiceCount();
            b.next = 0;
            b.path = path;
            b.map = global.GameMode != 2;
            b.key = StateKey();
            b.persistent.assign(script.PersistentFlags,
                                script.PersistentFlags + sizeof script.PersistentFlags);
            b.script = Story().name;
            b.line = Story().line + 1;
            for (int i = 0; i < b.count; i++)
                b.captions.push_back(ChoiceCaption(i));
            if (b.count == 0) { // nothing to pick: the player is stuck here
                routes.error =
                    SjisToUtf8(b.script) + ":" + std::to_string(b.line) + ": a choice with nothing to pick";
                EndRoute(path, "stuck");
                goto next;
            }
            if (!SaveGame(b.slot)) {
                std::fprintf(stderr, "akaritool: error: cannot save the choice at %s:%d\n",
                             SjisToUtf8(b.script).c_str(), b.line);
                return 1;
            }
            stack.push_back(b);
            stack.back().next = 1;
            path.picks.push_back({b.script, b.line, 1, b.captions[0], b.map});
            Take(0, path);
            continue;
        }
    next:
        // Back to the deepest choice with an untried choice.
        while (!stack.empty() && stack.back().next >= stack.back().count)
            stack.pop_back();
        if (stack.empty() || routes.routes >= routes.maxRoutes) return 0;
        Branch& b = stack.back();
        int k = b.next++;
        if (!LoadGame(b.slot)) {
            std::fprintf(stderr, "akaritool: error: cannot load the choice at %s:%d\n",
                         SjisToUtf8(b.script).c_str(), b.line);
            return 1;
        }
        std::memcpy(script.PersistentFlags, b.persistent.data(), b.persistent.size());
        Path scratch = b.path;
        int waited = 0;
        while (!AtChoice() && waited++ < kReturnFrames && global.GameMode != 0)
            if (!Frame(scratch)) break;
        if (!AtChoice() || ChoiceCount() != b.count) {
            std::fprintf(stderr,
                         "akaritool: error: the choice at %s:%d did not open again after loading its save\n",
                         SjisToUtf8(b.script).c_str(), b.line);
            return 1;
        }
        path = b.path;
        path.picks.push_back({b.script, b.line, k + 1, b.captions[(size_t)k], b.map});
        routes.error.clear();
        Take(k, path);
    }
}

// Text lines of every script of the archive, and which of them the already-read flags hold.
void PrintSummary() {
    long lines = 0, shown = 0;
    std::vector<std::string> never;
    auto slot = std::make_unique<ScriptSlot>();
    for (int v = 0; v < kArchiveVolumes; v++) {
        const ArchiveVolume& vol = file.ScriptArchive.volumes[v];
        for (int e = 0; e < vol.count; e++) {
            int readBase = -1;
            if (vol.names[(size_t)e] == "_DEF") continue; // read by the compiler only, never run
            if (LoadScript(vol.names[(size_t)e], *slot, &readBase) || readBase < 0) continue;
            std::set<int> textLines;
            for (int pos = 0; pos + kRecordOperands <= slot->codeLength;) {
                const uint8_t* r = slot->code + pos;
                int length = r[kRecordLength];
                if (length == 0) break;
                if (r[kRecordOp] == kOpText)
                    textLines.insert((int16_t)(r[kRecordLine] | r[kRecordLine + 1] << 8));
                pos += 3 + length;
            }
            for (int line : textLines) {
                long n = (long)readBase + line;
                lines++;
                if (n >= 0 && n < kReadFlagBits && (interp.ReadFlags[n / 8] >> (n % 8)) & 1)
                    shown++;
                else
                    never.push_back(SjisToUtf8(vol.names[(size_t)e]) + ":" + std::to_string(line + 1));
            }
        }
    }
    std::ostringstream o;
    o << "{\"routes\":" << routes.routes << ",\"errors\":" << routes.errors << ",\"endings\":[";
    bool first = true;
    for (auto& [name, e] : routes.endings) {
        o << (first ? "" : ",") << "{\"script\":" << JsonString(name) << ",\"routes\":" << e.first
          << ",\"cleared\":" << (e.second ? "true" : "false") << "}";
        first = false;
    }
    char percent[32];
    std::snprintf(percent, sizeof percent, "%.1f", lines ? 100.0 * shown / lines : 100.0);
    o << "],\"coverage\":{\"shown\":" << shown << ",\"lines\":" << lines << ",\"percent\":" << percent
      << "},\"never_shown\":[";
    for (size_t i = 0; i < never.size(); i++)
        o << (i ? "," : "") << "\"" << never[i] << "\"";
    o << "]}\n";
    std::fputs(o.str().c_str(), routes.out);
}

bool ParseCount(const std::string& s, long& v) {
    char* end = nullptr;
    v = std::strtol(s.c_str(), &end, 10);
    return !s.empty() && *end == 0 && v > 0;
}

int Main(const std::vector<std::string>& args) {
    if (ToolWantsHelp(args)) {
        std::printf(
            "usage: akaritool %s\n"
            "  plays every route of a built game headless, saving and loading at each choice and\n"
            "  click map in a scratch save folder (--save-dir, default a temporary one): one JSON line\n"
            "  per route, then a summary (routes, endings, text-line coverage); exit 1 when a route\n"
            "  hits a script error. --max-routes (default 1000), --max-frames per route (100000)\n",
            kUsage);
        return 0;
    }
    std::string game, saveDir, outFile;
    for (size_t i = 0; i < args.size(); i++) {
        const std::string& a = args[i];
        bool value = i + 1 < args.size();
        if (a == "--max-routes" && value) {
            if (!ParseCount(args[++i], routes.maxRoutes))
                return ToolError("--max-routes wants a number above 0");
        } else if (a == "--max-frames" && value) {
            if (!ParseCount(args[++i], routes.maxFrames))
                return ToolError("--max-frames wants a number above 0");
        } else if (a == "--save-dir" && value)
            saveDir = args[++i];
        else if (a == "--out" && value)
            outFile = args[++i];
        else if (!a.empty() && a[0] == '-')
            return ToolUsage(kUsage);
        else if (game.empty())
            game = a;
        else
            return ToolUsage(kUsage);
    }
    if (game.empty()) return ToolUsage(kUsage);
    std::error_code ec;
    if (!fs::is_directory(game, ec)) return ToolError(game + " is not a folder");
    if (!fs::exists(fs::path(game) / "_CONFIG.KVE", ec))
        return ToolError(game + " is not a built game (no _CONFIG.KVE; akaritool build makes one)");

    // The scratch game folder: links to the game's files, a save folder of its own.
    std::string pattern = (fs::temp_directory_path() / "akari-routes-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return ToolError("cannot make a scratch folder in " + fs::temp_directory_path().string());
    fs::path scratch = pattern;
    for (const fs::directory_entry& e : fs::directory_iterator(fs::absolute(game), ec)) {
        std::string name = e.path().filename().string();
        if (name == "save" || name == "SAVE") continue;
        fs::create_symlink(e.path(), scratch / name, ec);
    }
    if (!saveDir.empty()) {
        fs::create_directories(saveDir, ec);
        fs::create_directory_symlink(fs::absolute(saveDir), scratch / "save", ec);
    } else {
        fs::create_directory(scratch / "save", ec);
    }
    if (ec) {
        fs::remove_all(scratch);
        return ToolError("cannot prepare the scratch game folder " + scratch.string() + ": " + ec.message());
    }
    if (!outFile.empty()) {
        routes.out = std::fopen(outFile.c_str(), "w");
        if (!routes.out) {
            fs::remove_all(scratch);
            return ToolError("cannot write " + outFile);
        }
    }
    fs::path cwd = fs::current_path();
    PlatRegistryFileSet((scratch / "registry.ini").string());
    fs::current_path(scratch);
    PlatHeadlessSet(true);
    SetScriptErrorObserver(OnScriptError);
    int code = 0;
    if (!EngineStartup()) {
        code = ToolError(game + ": no usable settings file _CONFIG.KVE");
    } else {
        if (global.QuitRequested) {
            code = ToolError(game + ": start-up stopped: " + SjisToUtf8(systemScreen.BlockingMessage));
        } else {
            // Every page turns at once and every wait is skipped: only the choices need the player.
            Setting(kSettingSkipMode) = 2;
            Setting(kSettingInstantText) = 1;
            routes.started = true;
            code = Explore();
            if (code == 0) PrintSummary();
            if (routes.errors) code = 1;
        }
        EngineShutdown();
    }
    SetScriptErrorObserver(nullptr);
    fs::current_path(cwd);
    if (routes.out != stdout) std::fclose(routes.out);
    fs::remove_all(scratch, ec);
    return code;
}

ToolCommand reg("routes", "plays every route of a built game headless: routes, endings, text coverage", Main);

} // namespace
