// Main: the entry point, the start-up sequence, the main loop and the shutdown.
//
// Start-up runs in a fixed order because later steps read what earlier ones set: the settings
// file decides the picture size before the platform is configured, the paths exist before the
// system data is read, the archives are open before any script loads, the font is chosen
// before the glyph table is loaded. A fatal condition after the window opened shows its
// message on the blocking message screen and sets QuitRequested: the loop then runs no pass
// and only the shutdown follows.
#include "core/main.h"

#include <cstdio>
#include <exception>

#include "core/gamemain.h"
#include "core/global.h"
#include "core/init.h"
#include "platform/plat_display.h"
#include "platform/plat_file.h"
#include "platform/plat_services.h"
#include "platform/plat_sjis.h"
#include "resources/file.h"
#include "screens/config.h"
#include "screens/log.h"
#include "screens/config.h"
#include "screens/save.h"
#include "screens/save_screen.h"
#include "screens/system.h"
#include "screens/system_menu.h"
#include "screens/system_panel.h"
#include "screens/title_uniq.h"
#include "screens/view.h"
#include "script/script.h"
#include "script/script_step.h"
#include "text/text.h"
#include "text/win.h"
#include "debug/debug_tools.h"
#include "graphics/graph.h"
#include "graphics/makescr.h"
#include "sound/sound.h"

namespace {

constexpr int64_t kMinVideoMemory = 64ll * 1024 * 1024;
constexpr int kWindowMargin = 32; // the window's frame, kept on the desktop when it is narrow
constexpr int kWindowIcon = 102;

// The fatal start-up messages (Shift-JIS).
// "64MB 以上の必要ビデオメモリーが必要です"
const char kMsgVideoMemory[] =
    "\x36\x34\x4d\x42\x20\x88\xc8\x8f\xe3\x82\xcc\x95\x4b\x97\x76\x83\x72\x83\x66\x83"
    "\x49\x83\x81\x83\x82\x83\x8a\x81\x5b\x82\xaa\x95\x4b\x97\x76\x82\xc5\x82\xb7";
// "ゲームデータのアーカイブを開けません。" (kv_scr.kve or kv_gra.kve missing or damaged)
const char kMsgArchives[] = "\x83\x51\x81\x5b\x83\x80\x83\x66\x81\x5b\x83\x5e\x82\xcc\x83\x41\x81\x5b\x83\x4a"
                            "\x83\x43\x83\x75\x82\xf0\x8a\x4a\x82\xaf\x82\xdc\x82\xb9\x82\xf1\x81\x42";
// "起動に必要なファイルがみつかりません。"
const char kMsgNoStart[] = "\x8b\x4e\x93\xae\x82\xc9\x95\x4b\x97\x76\x82\xc8\x83\x74\x83\x40\x83\x43\x83\x8b"
                           "\x82\xaa\x82\xdd\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81\x42";

// "文字を表示するフォントがみつかりません。" (no font draws the story text; the reason is on stderr)
const char kMsgNoFont[] =
    "\x95\xb6\x8e\x9a\x82\xf0\x95\x5c\x8e\xa6\x82\xb7\x82\xe9\x83\x74\x83\x48\x83\x93\x83\x67"
    "\x82\xaa\x82\xdd\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81\x42";

bool platformStarted; // PlatInit ran: the shutdown closes the platform
bool windowFailed;    // PlatInit failed: the program ends with a failure status

// The messages of the akari program itself, on standard error (UTF-8: they are not the game's).
const char kMsgNoWindow[] = "the game window cannot be opened (no display?). To play anyway: "
                            "xvfb-run akari GAME_DIR, or headless: akaritool play GAME_DIR";
const char kUsage[] = "usage: akari [GAME_DIR]\n"
                      "  plays the built game in GAME_DIR (default: the current folder), which holds\n"
                      "  _CONFIG.KVE and the game's archives; `akaritool build SRC_DIR GAME_DIR` makes one\n"
                      "  --help     this text\n"
                      "  --version  the engine's version\n";
const char kVersion[] = "akari 0.1";
bool engineStarted; // start-up ran to its end: the shutdown writes the system data

// After a lost graphics device: every drawable image comes back from its CPU-side copy.
void RestoreHook() {
    RestoreGpuImages(1);
}

// Ends start-up: the message (when there is one) on the blocking screen, then no loop pass.
void StopStartup(const char* message) {
    if (message) ShowBlockingMessage(message);
    global.QuitRequested = 1;
}

// Start-up step 7: the engine's own initialisation once the platform is configured.
void InitEngine() {
    if (!PlatInit()) {
        PlatErrorBox("akari", kMsgNoWindow);
        windowFailed = true;
        global.QuitRequested = 1;
        return;
    }
    platformStarted = true;
    SetUpPaths();            // also the temporary folder (a failed save folder only makes saving fail)
    RemoveUnfinishedSaves(); // what a save cut short by a crash left in the save folder
    LoadGame(0);             // the system data, before the sound reads its settings
    ClampSettings();         // a damaged or foreign system data file never hands the units a wild value
    // The stored display mode is switched to as the player would: the setting starts from the
    // window and takes the mode only when the switch succeeds.
    if (const int mode = Setting(kSettingDisplayMode); mode != 0) {
        Setting(kSettingDisplayMode) = 0;
        SetDisplayMode(mode);
    }
    int64_t video = PlatVideoMemory();
    if (video >= 0 && video < kMinVideoMemory) return StopStartup(kMsgVideoMemory);
    SoundInit();
    if (OpenArchives(settings.MediaPath)) return StopStartup(kMsgArchives);
    if (OpenScript("_start", 0)) return StopStartup(kMsgNoStart);
    ResetInterpreter();
    interp.Calls.TickMs = PlatTickMs; // the clock of the interpreter's 10 ms time slice
    TextInit();
    BacklogInit(); // the page hand-over, before the window's first page ends
    GraphInit();   // every image, sprite and upload slot to none
    InitMessageWindow();
    ChooseFont();
    if (!LoadGlyphCache()) {
        // Without a glyph table no story text could be drawn: say which font was looked for.
        if (settings.GlyphCell < kGlyphCellMin || settings.GlyphCell > kGlyphCellMax)
            std::fprintf(
                stderr,
                "akari: the font size %d gives glyph cells of %d pixels; cells of %d to %d pixels can be "
                "drawn, so the story text cannot be shown\n",
                settings.FontSizeBase, settings.GlyphCell, kGlyphCellMin, kGlyphCellMax);
        else
            std::fprintf(
                stderr,
                "akari: no font can draw the story text: the font \"%s\" (size %d, glyph cells of %d "
                "pixels) is not installed and no installed font has Japanese characters\n",
                SjisToUtf8(settings.FontFace).c_str(), settings.FontSizeBase, settings.GlyphCell);
        return StopStartup(kMsgNoFont);
    }
    LoadViewerPictures(); // the galleries' picture list, the bit numbers of the seen pictures
    GraphReset();         // the image cache emptied, the drawable images made again
    global.GameMode = 1;
    ResetVariables();
    DebugToolsInit();
    // The set lists: each read through slot 1, its strings become the set names. Both are
    // optional: a game without sets has none, which is no error (so nothing is reported).
    graph.SpriteSetNames.clear();
    if (ScriptPresent("_sprset") && !OpenScript("_sprset", 1))
        graph.SpriteSetNames = script.ScriptSlots[1].strings;
    graph.BackgroundSetNames.clear();
    if (ScriptPresent("_bgset") && !OpenScript("_bgset", 1))
        graph.BackgroundSetNames = script.ScriptSlots[1].strings;
    SaveInit();
    PanelInit();
    SystemMenuInit();
    ConfigInit();
    TitleUniqInit();
    ViewerInit();
    SaveLoadInit();
    engineStarted = true;
}

} // namespace

double WindowScaleForDesktop(int desktopWidth, int gameWidth) {
    if (desktopWidth >= gameWidth + kWindowMargin) return 1.0;
    return double(desktopWidth) / double(gameWidth + kWindowMargin);
}

bool EngineStartup(bool folderNamed) {
    PlatDesktopSize(&global.DesktopWidth, &global.DesktopHeight);
    if (LoadSettings(folderNamed)) return false;
    SystemInit();

    PlatArchiveExtSet("KVE");
    PlatDisplayModeSet(global.DisplayWidth, global.DisplayHeight, 32, 60);
    PlatDrawTargetSet(kDrawTargetBack);
    PlatWindowResizableSet(1, 1);
    PlatVSyncSet(1);
    PlatMenuAlwaysShownSet(0);
    PlatWindowIconSet(kWindowIcon);

    int desktopWidth = 0, desktopHeight = 0;
    PlatDesktopSize(&desktopWidth, &desktopHeight);
    global.WindowScale = WindowScaleForDesktop(desktopWidth, global.GameWidth);
    if (global.WindowScale != 1.0) PlatWindowScaleSet(global.WindowScale, -1.0);

    PlatWindowedSet(1);
    PlatRunWhenInactiveSet(1);
    PlatWindowTitleSet(settings.WindowTitle);
    BuildWindowMenu(true);

    InitEngine();
    PlatRestoreHookSet(RestoreHook);
    return true;
}

bool EngineFramePass(int passMs) {
    if (global.QuitRequested) return false;
    global.FrameStartMs = PlatTickMs();
    RunFrame();
    if (passMs > 0) PlatHeadlessAdvanceMs(passMs);
    if (PlatPumpMessages() == -1) return false; // the window is closing: no present
    // The tick has 31 bits; the mask keeps a pass across its wrap a short one.
    int elapsed = (PlatTickMs() - global.FrameStartMs) & 0x7FFFFFFF;
    global.FrameLag = FrameLagFromElapsed(elapsed);
    PlatPresent();
    return true;
}

void EngineShutdown() {
    // The system data, also after the window was closed; never after a failed start-up, whose
    // memory holds nothing of the player's that a write could add, only what it could lose.
    if (engineStarted) SaveGame(0);
    engineStarted = false;
    if (platformStarted) PlatShutdown();
    platformStarted = false;
}

int EngineMain(int argc, char** argv) {
    const std::string arg = argc > 1 ? argv[1] : "";
    if (arg == "--help" || arg == "-h") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (arg == "--version") {
        std::printf("%s\n", kVersion);
        return 0;
    }
    if (argc > 2 || (!arg.empty() && arg[0] == '-')) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    try {
        std::string where = "the current folder";
        // The folder as the file system names it: a name with no Shift-JIS form is still a
        // folder the player can play in.
        if (argc > 1) {
            if (!PlatCurrentDirSetNative(argv[1])) {
                std::string shown; // the message is Shift-JIS; what has no form shows as "?"
                Utf8ToSjis(argv[1], shown);
                PlatErrorBox("akari", "cannot enter the game folder " + shown);
                return 1;
            }
            where = arg;
        }
        // Without a settings file no game starts and no window opens; say why, so that a
        // folder given by mistake is not taken for a game that quit at once.
        if (!EngineStartup(argc > 1)) {
            if (!PlatFileExists("_CONFIG.KVE") && PlatFileExists("config.ini") && PlatDirExists("scripts"))
                std::fprintf(
                    stderr,
                    "akari: %s is a game's source folder; build it first: akaritool build %s GAME_DIR, "
                    "then akari GAME_DIR\n",
                    where.c_str(), argc > 1 ? arg.c_str() : ".");
            else if (!PlatFileExists("_CONFIG.KVE"))
                std::fprintf(stderr, "akari: %s holds no game: its settings file _CONFIG.KVE is missing\n",
                             where.c_str());
            else
                std::fprintf(stderr, "akari: %s: the settings file _CONFIG.KVE cannot be used\n",
                             where.c_str());
            return 1;
        }
        while (EngineFramePass()) {}
        EngineShutdown();
        if (windowFailed) return 1;
    } catch (const std::exception& e) {
        PlatErrorBox("akari", e.what());
    } catch (...) {
        PlatErrorBox("akari", "");
    }
    return 0;
}
