// akaritool play: the headless player. Runs a built game in-process on the headless platform,
// one main-loop pass per frame, with input from a command file, and prints state lines (one JSON
// object each) for tests and scripts. The clock advances 16 ms at every present, so a pass takes
// no time and FrameLag stays 0 unless a `lag` command makes one pass slow.
#include "png_io.h"
#include "tool.h"

#include "core/gamemain.h"
#include "core/global.h"
#include "core/init.h"
#include "core/main.h"
#include "graphics/graph.h"
#include "platform/plat_display.h"
#include "platform/plat_file.h"
#include "platform/plat_registry.h"
#include "platform/plat_services.h"
#include "platform/plat_sjis.h"
#include "platform/plat_sound.h"
#include "screens/config.h"
#include "screens/log.h"
#include "screens/save.h"
#include "screens/save_screen.h"
#include "screens/system.h"
#include "screens/system_menu.h"
#include "screens/system_panel.h"
#include "screens/title_uniq.h"
#include "screens/view.h"
#include "script/script.h"
#include "sound/sound.h"
#include "text/text.h"
#include "text/win.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

const char kUsage[] = "play GAME_DIR [--input FILE] [--max-frames N] [--out DIR] [--audio OUT.wav] "
                      "[--registry FILE] [--display-modes WxHxBITS,...] [--check-compose]";

// Ends a run in which the game neither quits nor is stopped by a command. The cap counts passes
// over the whole run, not per command.
constexpr int kDefaultMaxFrames = 100000;
// Bounds one `idle` that gives no MAX; Frame still applies the run's own cap on top of it.
constexpr int kDefaultIdleFrames = 3000;

// The index is resolved once, when `watch` runs; the label is kept so that the state line's key is
// spelled as in the command.
struct Watched {
    std::string label; // as written, e.g. "V12"
    int index;         // variable index
};

// State shared by the commands and Main. `quit` is only ever set, never cleared: once it is true,
// Frame runs nothing more and the remaining commands are skipped.
struct Player {
    // Passes begun so far, including the one that ended the game; the first pass is number 1.
    long frame = 0;
    long maxFrames = kDefaultMaxFrames;
    bool quit = false;
    fs::path outDir = ".";
    std::vector<Watched> watches;
    // Bad commands, compositor differences and audio file errors all add up here without stopping
    // the run; Main turns a nonzero count into exit code 1.
    int failures = 0;
    bool checkCompose = false; // --check-compose: every frame's partial redraw against a whole one
};
Player player;

// The whole line is built in memory and written in one go. Parts that don't apply keep their key
// with a neutral value (null, 0 or -1), so a reader finds the same keys in every line.
void PrintState() {
    const ScriptSlot& slot = script.ScriptSlots[0];
    std::ostringstream o;
    o << "{\"frame\":" << player.frame << ",\"tick\":" << PlatTickMs() << ",\"GameMode\":" << global.GameMode
      << ",\"SystemScreen\":" << global.SystemScreen << ",\"DialogKind\":" << global.DialogKind
      << ",\"ClickWait\":" << global.ClickWait << ",\"EffectBusy\":" << global.EffectBusy
      << ",\"SkipHeld\":" << global.SkipHeld << ",\"AutoMode\":" << global.AutoMode
      << ",\"WaitMs\":" << global.WaitMs << ",\"script\":" << JsonString(slot.name)
      << ",\"position\":" << slot.position << ",\"line\":" << slot.line << ",\"PageLines\":[";
    for (size_t i = 0; i < text.PageLines.size(); i++)
        o << (i ? "," : "") << JsonString(text.PageLines[i]);
    o << "],\"NamePlateText\":" << JsonString(win.NamePlateText)
      << ",\"BackgroundName\":" << JsonString(graph.BackgroundName) << ",\"SpriteNames\":[";
    // Stops at the smaller of the two limits: a SpriteCount above kSpritePositionCount lists only
    // the first kSpritePositionCount names.
    for (int i = 0; i < graph.SpriteCount && i < kSpritePositionCount; i++)
        o << (i ? "," : "") << JsonString(graph.SpriteNames[i]);
    // lastVoicePath is printed only while a voice is playing; otherwise `voice` is an empty
    // string, so a finished voice isn't reported as current.
    o << "],\"OverlayName\":" << JsonString(graph.OverlayName) << ",\"MusicTrack\":" << MusicTrackGet()
      << ",\"LoopEffectName\":" << JsonString(sound.LoopEffectName)
      << ",\"voice\":" << JsonString(VoicePlaying() ? sound.lastVoicePath : std::string());
    o << ",\"quit\":" << (player.quit ? "true" : "false") << ",\"vars\":{";
    for (size_t i = 0; i < player.watches.size(); i++)
        o << (i ? "," : "") << "\"" << player.watches[i].label
          << "\":" << ReadVariable(player.watches[i].index);
    o << "}";
    o << ",\"SystemMenu\":" << systemMenu.Which << ",\"DisplayMode\":" << Setting(kSettingDisplayMode)
      << ",\"PanelText\":" << JsonString(panel.Message);
    o << ",\"SaveLoad\":";
    if (global.SystemScreen == 5)
        o << "{\"mode\":" << saveLoad.Mode << ",\"page\":" << saveLoad.Page << "}";
    else
        o << "null";
    o << ",\"Backlog\":" << backlog.Texts.size();
    o << ",\"Viewer\":" << (global.GameMode == 5 ? viewer.Number : 0);
    // -1 rather than 0 outside GameMode 4, because 0 could not be told from a real Phase of 0.
    o << ",\"MapPhase\":" << (global.GameMode == 4 ? searchMap.Phase : -1);
    o << "}\n";
    std::fputs(o.str().c_str(), stdout);
    // Lets a script reading through a pipe see each line at once, not when the buffer fills.
    std::fflush(stdout);
}

// One main-loop pass; passMs makes the pass itself take that long.
bool Frame(int passMs = 0) {
    if (player.quit) return false;
    // Tested before counting: with a cap of 3, passes 1, 2 and 3 run, and the fourth call returns
    // false with `frame` still 3. Reaching the cap doesn't set `quit`, so the state line tells the
    // two endings apart.
    if (player.frame >= player.maxFrames) return false;
    player.frame++;
    if (!EngineFramePass(passMs)) player.quit = true;
    // Also checked after the pass that ends the game. A difference is counted, but the run goes
    // on, so later frames are compared too.
    if (player.checkCompose && !PlatComposeCheck()) {
        ToolError("frame " + std::to_string(player.frame) +
                  ": the partly redrawn picture differs from drawing the whole frame");
        player.failures++;
    }
    // False means no further pass can follow, although this one did run; the loops that call Frame
    // end on it.
    return !player.quit;
}

// The game waits for the player: a click wait with the page fully shown, a choice, a map, a
// screen or a dialog; a halted story waits for nothing that will come.
bool WaitingForPlayer() {
    // While an effect or a window fade runs the picture still changes by itself, and a click
    // then may be ignored (a choice's boxes fading in take none): the wait has not begun.
    if (global.EffectBusy != 0 || WindowFading()) return false;
    // Dialogs and screens are tested before the story's own state, so one that is open counts as a
    // wait whatever ClickWait and WaitMs say.
    if (global.DialogKind != 0) return true;
    if (global.SystemScreen != 0) return true;
    if (global.GameMode != 1) return true;
    // In GameMode 1 all of these must hold together. With ClickWait set but WaitMs at 200, or text
    // still pending, the answer is false and `idle` runs another pass.
    return global.ClickWait != 0 && global.WaitMs == 0 && global.EffectBusy == 0 && text.RevealState == 0 &&
           text.PendingText.empty();
}

// Base 0 accepts hex and octal as well: "0x1B" gives 27 and "010" gives 8. "12a" is refused
// because parsing stops at the "a". The empty string needs its own test, as strtol would leave
// `end` at the terminator and let it pass as 0. `v` may be overwritten even when the result is
// false.
bool ParseInt(const std::string& s, long& v) {
    if (s.empty()) return false;
    char* end = nullptr;
    v = std::strtol(s.c_str(), &end, 0);
    return *end == 0;
}

// 0 means "not a button name"; `click` relies on that to tell a button word from a coordinate.
int ButtonBit(const std::string& b) {
    if (b == "left") return 1;
    if (b == "right") return 2;
    if (b == "middle") return 4;
    return 0;
}

// Cuts the game picture out of the back buffer, leaving out whatever lies around it, such as the
// window menu. It runs no pass, so it saves what was last drawn.
bool WriteShot(const std::string& name) {
    int w, h, pitch;
    const uint32_t* pixels = PlatBackBuffer(&w, &h, &pitch);
    if (!pixels) return false;
    int gw = global.GameWidth, gh = global.GameHeight, ox = global.ScreenOriginX, oy = global.ScreenOriginY;
    std::vector<uint8_t> bgra(size_t(gw) * gh * 4, 0);
    for (int y = 0; y < gh; y++)
        for (int x = 0; x < gw; x++) {
            // With an origin of (0, 20), picture row 0 is buffer row 20. Points outside the buffer
            // become opaque black instead of being read. `pitch` counts pixels, not bytes, since
            // it indexes 32-bit values.
            int sx = x + ox, sy = y + oy;
            uint32_t p =
                (sx >= 0 && sx < w && sy >= 0 && sy < h) ? pixels[size_t(sy) * pitch + sx] : 0xFF000000u;
            p |= 0xFF000000u; // the picture as shown: opaque
            std::memcpy(&bgra[(size_t(y) * gw + x) * 4], &p, 4);
        }
    std::string error;
    std::error_code ec;
    // The error code only keeps this from throwing; a directory that could not be made shows up as
    // a failed write below.
    fs::create_directories(player.outDir, ec);
    return PngWriteFile((player.outDir / name).string(), gw, gh, bgra.data(), error);
}

// Runs one input command; false on a malformed one (reported with its line).
bool RunCommand(const std::vector<std::string>& w, const std::string& where) {
    const std::string& c = w[0];
    long a = 0, b = 0;
    // Reports, counts the failure once and returns false, so that a branch can leave with `return
    // bad(...)`.
    auto bad = [&](const std::string& why) {
        ToolError(where + why);
        player.failures++;
        return false;
    };
    if (c == "frames") {
        if (w.size() != 2 || !ParseInt(w[1], a) || a < 0) return bad("frames N");
        // Ending early because the game quit or the frame cap was reached is not a failure.
        for (long i = 0; i < a && Frame(); i++) {}
    } else if (c == "idle") {
        long max = kDefaultIdleFrames;
        if (w.size() > 2 || (w.size() == 2 && (!ParseInt(w[1], max) || max < 0))) return bad("idle [MAX]");
        // The wait is tested before each pass, so a game that is already waiting runs none. Using
        // up MAX without a wait is not counted as a failure.
        for (long i = 0; i < max && !WaitingForPlayer() && Frame(); i++) {}
    } else if (c == "move") {
        if (w.size() != 3 || !ParseInt(w[1], a) || !ParseInt(w[2], b)) return bad("move X Y");
        // Commands give positions inside the game picture; the origin turns them into window
        // positions. With an origin of (0, 20), `move 10 5` points at (10, 25). No pass runs here.
        PlatHeadlessPointerSet(int(a) + global.ScreenOriginX, int(b) + global.ScreenOriginY);
    } else if (c == "click") {
        // `i` is where the coordinates would start. `click right 10 20` moves it to 2, and 4 words
        // equal i + 2; `click 10 20` leaves it at 1 with 3 words. A plain `click` has exactly `i`
        // words and keeps the pointer where it is.
        size_t i = 1;
        int bit = 1;
        if (w.size() > 1 && ButtonBit(w[1])) bit = ButtonBit(w[i++]);
        if (w.size() == i + 2) {
            if (!ParseInt(w[i], a) || !ParseInt(w[i + 1], b)) return bad("click [left|right|middle] [X Y]");
            PlatHeadlessPointerSet(int(a) + global.ScreenOriginX, int(b) + global.ScreenOriginY);
        } else if (w.size() != i) {
            return bad("click [left|right|middle] [X Y]");
        }
        // Compared after both passes: an unchanged count means that neither the press nor the
        // release pass took the click.
        const int taken = input.PressesTaken;
        // Press and release each get a pass of their own, because a button pressed and released
        // before the same pass would already be up when the game looks. A click therefore costs
        // two frames.
        PlatHeadlessButtons(bit, true);
        Frame();
        PlatHeadlessButtons(bit, false);
        Frame();
        // A click the game passed over is easy to miss in a script of clicks: say it.
        if (input.PressesTaken == taken && !player.quit)
            std::fprintf(
                stderr,
                "akaritool: note: %sthe click was ignored (GameMode %d, SystemScreen %d, EffectBusy %d)\n",
                where.c_str(), global.GameMode, global.SystemScreen, global.EffectBusy);
    } else if (c == "down" || c == "up") {
        if (w.size() != 2 || !ButtonBit(w[1])) return bad(c + " left|right|middle");
        // Runs no pass: the button stays as set through the following commands, which allows
        // holding it over several `frames`.
        PlatHeadlessButtons(ButtonBit(w[1]), c == "down");
    } else if (c == "key" || c == "keydown" || c == "keyup") {
        if (w.size() != 2 || !ParseInt(w[1], a) || a < 1 || a > 255) return bad(c + " CODE (1..255)");
        if (c != "keyup") PlatHeadlessKey(int(a), true);
        // `key` holds the key for one pass and then releases it, but the game sees the release
        // only in the next command's pass. `keydown` and `keyup` run no pass themselves.
        if (c == "key") {
            Frame();
            PlatHeadlessKey(int(a), false);
        }
        if (c == "keyup") PlatHeadlessKey(int(a), false);
    } else if (c == "wheel") {
        if (w.size() != 2 || !ParseInt(w[1], a)) return bad("wheel N");
        PlatHeadlessWheel(int(a));
    } else if (c == "menu") {
        std::string label, sjis;
        // The line was split at white space, so the label is rejoined with single spaces; a run of
        // several spaces in the input file becomes one.
        for (size_t i = 1; i < w.size(); i++)
            label += (i > 1 ? " " : "") + w[i];
        if (label.empty() || !Utf8ToSjis(label, sjis)) return bad("menu LABEL");
        if (!PlatHeadlessMenuChoose(sjis)) return bad("no menu item '" + label + "' to choose");
        Frame();
    } else if (c == "text") {
        std::string s;
        for (size_t i = 1; i < w.size(); i++)
            s += (i > 1 ? " " : "") + w[i];
        PlatHeadlessTextInput(s);
        // Enter closes the text field with the string just given. A bare `text` is valid and
        // enters an empty string.
        PlatHeadlessKey(kKeyEnter, true);
        Frame();
        PlatHeadlessKey(kKeyEnter, false);
        Frame(); // the platform reads the keys after the frame: the game sees the field's end now
    } else if (c == "cancel-text") {
        PlatHeadlessKey(kKeyEscape, true);
        Frame();
        PlatHeadlessKey(kKeyEscape, false);
        Frame();
    } else if (c == "focus") {
        if (w.size() != 2 || (w[1] != "0" && w[1] != "1")) return bad("focus 0|1");
        PlatHeadlessFocus(w[1] == "1");
    } else if (c == "lag") {
        if (w.size() != 2 || !ParseInt(w[1], a) || a < 0 || a > 1000000) return bad("lag MS");
        // The same as `frames 1`, except that the pass is made to take MS milliseconds, which is
        // how a script gets a nonzero FrameLag.
        Frame(int(a));
    } else if (c == "shot") {
        if (w.size() != 2) return bad("shot NAME.png");
        if (!WriteShot(w[1])) return bad("cannot write the screenshot " + w[1]);
    } else if (c == "watch") {
        if (w.size() < 2) return bad("watch VAR...");
        // Watches add up over several commands. If a name is refused, those before it on the line
        // stay watched and those after it are not added.
        for (size_t i = 1; i < w.size(); i++) {
            int index;
            if (!ToolParseVariable(w[i], index))
                return bad("'" + w[i] + "' is no variable (V12, S14, G60, ...)");
            player.watches.push_back({w[i], index});
        }
    } else if (c == "state") {
        if (w.size() != 1) return bad("state");
        PrintState();
    } else if (c == "save" || c == "load") {
        // The save data directly, as the screens and the quick buttons reach it: a save that
        // fails or a load of a missing or refused slot counts as a failed command.
        if (w.size() != 2 || !ParseInt(w[1], a) || a < 0 || a > kSlotCount) return bad(c + " N (0..100)");
        bool ok = c == "save" ? SaveGame(int(a)) : LoadGame(int(a));
        if (!ok) return bad(c + " " + w[1] + " failed");
    } else if (c == "quit") {
        // Only asks the window to close, as a player would; `quit` is set by Frame if the pass
        // really ends the game, otherwise the next commands go on.
        PlatHeadlessCloseRequest();
        Frame();
    } else {
        return bad("unknown command '" + c + "'");
    }
    return true;
}

// "1024x768x32,800x600x16" → the modes; false for anything else. An empty list is allowed (a
// display with no full-screen mode at all).
bool ParseDisplayModes(const std::string& list, std::vector<PlatDisplayMode>& modes) {
    // getline yields no last empty item, so "640x480x32," would otherwise pass as one mode. An
    // empty item in the middle fails when its numbers are read.
    if (!list.empty() && list.back() == ',') return false;
    std::istringstream in(list);
    std::string item;
    while (std::getline(in, item, ',')) {
        PlatDisplayMode m{};
        char x1 = 0, x2 = 0;
        std::istringstream one(item);
        // The eof test refuses leftovers: in "800x600x16a" reading the bits stops before the "a",
        // so the end isn't reached.
        if (!(one >> m.Width >> x1 >> m.Height >> x2 >> m.Bits) || x1 != 'x' || x2 != 'x' || !one.eof())
            return false;
        if (m.Width < 1 || m.Height < 1 || m.Width > kMaxImageSide || m.Height > kMaxImageSide) return false;
        if (m.Bits != 16 && m.Bits != 32) return false;
        if (modes.size() >= kMaxDisplayModes) return false; // more than the platform keeps
        modes.push_back(m);
    }
    return true;
}

// There is no quoting, so one word can't contain a space. A blank line gives an empty list, which
// Main uses to skip it.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> w;
    std::istringstream in(line);
    std::string s;
    while (in >> s)
        w.push_back(s);
    return w;
}

// Reads the arguments and the whole input file first, then enters the game directory, starts the
// engine, plays, prints a last state line and shuts down. The order matters: paths are resolved
// before the directory changes, and platform settings are made before start-up can read them.
int Main(const std::vector<std::string>& args) {
    if (ToolWantsHelp(args)) {
        std::printf(
            "usage: akaritool %s\n"
            "  runs the game headless; without --input it runs to the first wait for the player (with\n"
            "  --max-frames: until the game quits or N frames)\n"
            "input commands (one a line, # starts a comment):\n"
            "  frames N | idle [MAX] | move X Y | click [left|right|middle] [X Y] | down B | up B\n"
            "  key CODE | keydown CODE | keyup CODE | wheel N | menu LABEL | text STRING | cancel-text\n"
            "  focus 0|1 | lag MS | shot NAME.png | watch VAR... | state | save N | load N | quit\n"
            "--check-compose: after every frame, compare the picture (redrawn only where it changed)\n"
            "  with the whole frame drawn afresh; a difference is an error (a self-test of the compositor)\n",
            kUsage);
        return 0;
    }
    std::string game, input, audio, registry;
    // Needed because the default cap can't be told from the same number given by the user, and
    // giving one changes when a run without input ends.
    bool maxFramesGiven = false;
    for (size_t i = 0; i < args.size(); i++) {
        const std::string& a = args[i];
        // An option that lacks its value as the last argument matches none of the branches that
        // need one and ends in the usage message.
        bool hasValue = i + 1 < args.size();
        if (a == "--input" && hasValue)
            input = args[++i];
        else if (a == "--max-frames" && hasValue) {
            maxFramesGiven = true;
            if (!ParseInt(args[++i], player.maxFrames) || player.maxFrames < 0)
                return ToolError("--max-frames wants a number");
        } else if (a == "--out" && hasValue)
            player.outDir = args[++i];
        else if (a == "--audio" && hasValue)
            audio = args[++i];
        else if (a == "--registry" && hasValue)
            registry = args[++i];
        else if (a == "--check-compose")
            player.checkCompose = true;
        else if (a == "--display-modes" && hasValue) {
            std::vector<PlatDisplayMode> modes;
            if (!ParseDisplayModes(args[++i], modes))
                return ToolError("--display-modes wants WxHxBITS,... (bits 16 or 32), not " + args[i]);
            PlatHeadlessDisplayModesSet(modes);
        } else if (!a.empty() && a[0] == '-')
            return ToolUsage(kUsage);
        else if (game.empty())
            game = a;
        else
            return ToolUsage(kUsage);
    }
    if (game.empty()) return ToolUsage(kUsage);

    std::vector<std::pair<int, std::vector<std::string>>> commands;
    if (!input.empty()) {
        std::ifstream in(input);
        if (!in) return ToolError("cannot read " + input);
        std::string line;
        int n = 0;
        while (std::getline(in, line)) {
            // Blank and comment lines count too, so that the number in an error message matches
            // the line in the file.
            n++;
            size_t hash = line.find('#');
            // Cuts at the first # anywhere in the line, so a `text` or `menu` argument can't
            // contain one.
            if (hash != std::string::npos) line.erase(hash);
            std::vector<std::string> w = Words(line);
            if (!w.empty()) commands.push_back({n, w});
        }
    }
    // Made absolute while the caller's directory is still current; after the change below, a
    // relative path would end up inside the game directory.
    player.outDir = fs::absolute(player.outDir);
    fs::path audioPath = audio.empty() ? fs::path() : fs::absolute(audio);
    if (!registry.empty()) PlatRegistryFileSet(fs::absolute(registry).string());
    std::error_code ec;
    fs::current_path(game, ec);
    if (ec) return ToolError("cannot enter " + game + ": " + ec.message());

    PlatHeadlessSet(true);
    if (!EngineStartup(true)) return ToolError(game + ": no usable settings file _CONFIG.KVE");
    // The pointer starts on the game picture's top-left corner, not on the window menu above it,
    // so that a first click without a position is the game's.
    PlatHeadlessPointerSet(global.ScreenOriginX, global.ScreenOriginY);
    // A capture that can't start is counted as a failure through ToolError's return value, but the
    // game still plays.
    if (!audioPath.empty() && !PlatAudioCaptureStart(audioPath.string()))
        player.failures += ToolError("cannot write the audio to " + audioPath.string());
    // EngineStartup can succeed and still ask to quit. Setting `quit` here keeps any pass from
    // running, while the last state line is still printed.
    if (global.QuitRequested) { // start-up stopped after its message
        player.quit = true;
        if (!systemScreen.BlockingMessage.empty())
            std::fprintf(stderr, "akaritool: note: start-up stopped: %s\n",
                         SjisToUtf8(systemScreen.BlockingMessage).c_str());
    }

    // Three ways to run: to the first wait, until the game quits or the cap is reached, or through
    // the commands. The first is still bounded by the default cap, since Frame returns false
    // there.
    if (input.empty() && !maxFramesGiven) {
        // Nothing to play with: run to the first wait for the player, as `idle` does.
        while (!WaitingForPlayer() && Frame()) {}
    } else if (input.empty()) {
        while (Frame()) {}
    } else {
        for (auto& [line, words] : commands) {
            // Commands left over after the game quit or the cap was reached are dropped silently
            // and don't count as failures.
            if (player.quit || player.frame >= player.maxFrames) break;
            RunCommand(words, input + ":" + std::to_string(line) + ": ");
        }
    }
    // Catches a quit request that no pass has reported yet, so that the last state line shows it.
    if (global.QuitRequested) player.quit = true;
    if (!PlatWebAddressOpened().empty()) // a headless run opens no browser: say what would open
        std::fprintf(stderr, "akaritool: note: the game opened the web address %s\n",
                     SjisToUtf8(PlatWebAddressOpened()).c_str());
    // Printed even if the input has no `state` command, and before EngineShutdown, because it
    // reads the engine's globals.
    PrintState();
    if (!audioPath.empty() && !PlatAudioCaptureStop())
        player.failures += ToolError("cannot write the audio to " + audioPath.string());
    EngineShutdown();
    return player.failures ? 1 : 0;
}

ToolCommand reg("play", "runs a built game headless with scripted input, printing state lines", Main);

} // namespace
