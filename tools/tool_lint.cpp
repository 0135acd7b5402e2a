// akaritool lint SRC_DIR: checks a game's sources without playing them. It reads the tree as
// build does (game_source.h, running the generator first into a scratch folder), compiles every
// script with the engine's compiler, and then asks the engine's own rules about what the
// scripts, the list scripts and the settings file name: the archive lookup (letter case,
// Shift-JIS names, the photo archive before the graphics archives), the set lists, the click-map
// reader, the glyph table's codes and the font, the page layout of the reveal, the choice
// caption and name-plate widths. Findings print as "FILE:LINE: error|warning: MESSAGE" on
// standard output, in file and line order; the exit status is 1 when any is an error.
//
// Errors: compile errors; a missing picture, set, music track, voice, sound effect, script,
// label or click map; a character the game's font cannot draw; a page with more rows than the
// window; a choice caption wider than its box; a speaker name wider than the name-text picture;
// a choice block the player cannot leave; a settings-file rectangle outside the game picture.
// Warnings: labels nothing jumps to; scripts never reached from "_start" or "stitle".
#include "game_source.h"
#include "tool.h"
#include "tool_config.h"

#include "core/global.h"
#include "core/init.h"
#include "graphics/graph.h"
#include "platform/plat_font.h"
#include "platform/plat_sjis.h"
#include "resources/file.h"
#include "resources/sub.h"
#include "script/commands.h"
#include "script/compile.h"
#include "script/script.h"
#include "screens/title_uniq.h"
#include "screens/view.h"
#include "text/select.h"
#include "script/script_step.h"
#include "text/text.h"
#include "text/win.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Checks a source tree by loading it into the engine's own global state and asking the engine's
// lookup and layout functions about it. Main settles the folders and runs the generator; Run then
// reads the settings, fills in-memory archive directories, compiles the scripts and walks their
// records. What the passes learn is gathered in the global lint, and the reach, label and
// character checks use it once the walks are over. Report collects findings, which are sorted and
// printed at the end. The globals are not reset, so a process can lint one tree.
const char kUsage[] = "lint [--generator PROG] SRC_DIR";

// Findings are kept instead of printed at once because the passes visit files in their own order,
// while the output is sorted.
struct Finding {
    std::string file;
    int line; // from 1; 0 for the file as a whole
    bool error;
    std::string message; // UTF-8
};

// One compiled source.
struct Source {
    std::string name; // upper-cased script name (Shift-JIS)
    std::string path; // the source file
    // The compiled form: code bytes, string table and label names. It is filled before the Source
    // enters lint.sources.
    std::unique_ptr<ScriptSlot> slot;
    int ruleKind = 0;            // 0 a story script; else a list script (rule file)
    // Counted from 0, as the compiler counts; Report adds the 1.
    std::vector<int> dataLines;  // list scripts: the source line of each string
    // Runs parallel to slot->labelNames. WalkStory fills it, so it stays empty for list scripts
    // and _DEF.
    std::vector<int> labelLines; // line of each label's record
};

// What one pass finds and a later one needs. Names taken from scripts and pictures are Shift-JIS,
// while file paths and finding messages are UTF-8.
struct Lint {
    fs::path src, gen;
    std::string configPath;
    std::map<std::string, int> configLines; // key → its line in config.ini
    std::vector<Finding> findings;
    std::map<std::string, Source> sources;    // by upper-cased name
    std::vector<std::string> voices, effects; // Shift-JIS clip file names ("A01.ogg")
    std::set<int> musicTracks;
    std::map<std::string, fs::path> picturePaths;          // entry name → PNG
    std::set<std::string> labelsUsed;                      // "SCRIPT:LABEL", upper-cased
    // Filled by CheckTarget and followed by CheckReach.
    std::map<std::string, std::set<std::string>> calls;    // script → scripts it jumps to or calls
    // Keyed by code so that a character used a thousand times is tested and reported once.
    std::map<int, std::pair<std::string, int>> characters; // code → where first seen
    // -1 while no font is open; Main closes it after Run.
    int font = -1;
    // The default holds unless the game brings its own sys_sel picture, whose width Run puts here.
    int choiceBoxWidth = kChoiceBoxWidth;
};
Lint lint;

void Report(const std::string& file, int line, bool error, const std::string& utf8) {
    lint.findings.push_back({file, line, error, utf8});
}
// For script findings: turns the compiler's line, counted from 0, into one counted from 1, and the
// Shift-JIS message into UTF-8.
void Report(const Source& s, int line, bool error, const std::string& sjisMessage) {
    Report(s.path, line + 1, error, SjisToUtf8(sjisMessage));
}
// Puts an error at the line that set the key. A key the file leaves out has no line, so the
// finding then applies to the file as a whole.
void ReportConfig(const std::string& key, const std::string& message) {
    auto it = lint.configLines.find(key);
    Report(lint.configPath, it == lint.configLines.end() ? 0 : it->second, true, message);
}

// [SECTION] the game's files

// A source folder of both trees, as build reads it; what cannot be read is an error.
std::map<std::string, fs::path> Files(const char* folder, const std::vector<std::string>& exts) {
    std::vector<std::string> problems;
    std::map<std::string, fs::path> files = GameSourceFiles(lint.src, lint.gen, folder, exts, &problems);
    // A problem reads "PATH: message" and is split at its first ": ".
    for (const std::string& p : problems)
        Report(p.substr(0, p.find(": ")), 0, true, p.substr(p.find(": ") + 2));
    return files;
}

// The in-memory directory of the pictures build would pack, so that lookups go through the
// engine's FindEntry exactly as a run's would.
void CollectFiles() {
    ArchiveVolume& v = file.GraphicArchive.volumes[0];
    for (auto& [f, path] : Files("images", {".png"})) {
        std::string name;
        if (!SourceEntryName(path, name)) {
            Report(path.string(), 0, true, "the picture's name has no Shift-JIS form");
            continue;
        }
        v.names.push_back(name);
        // Offsets and sizes are zero because the directory serves name lookups alone; the vectors
        // still have to match names in length.
        v.offsets.push_back(0);
        v.sizes.push_back(0);
        lint.picturePaths[name] = path;
    }
    v.count = (int)v.names.size();
    if (v.count == 0)
        Report((lint.src / "images").string(), 0, true,
               "the game has no pictures: the engine cannot start without a graphics archive");
    for (auto [folder, list] : {std::pair{"voice", &lint.voices}, std::pair{"se", &lint.effects}})
        for (auto& [f, path] : Files(folder, {".wav", ".ogg"})) {
            // A .wav source is recorded under the .ogg name that ClipFound looks for: A01.wav
            // becomes "A01.ogg".
            std::string sjis;
            if (Utf8ToSjis(path.stem().string() + ".ogg", sjis)) list->push_back(sjis);
        }
    for (auto& [f, path] : Files("music", {".wav", ".ogg"})) {
        std::string stem = path.stem().string();
        char* end = nullptr;
        long n = std::strtol(stem.c_str(), &end, 10);
        // The whole stem must be a number from 1 to 99. "07.wav" is track 7, since base 10 gives
        // the leading zero no octal meaning; "07b.wav" is passed over.
        if (*end == 0 && n >= 1 && n <= 99) lint.musicTracks.insert((int)n);
    }
}

bool PictureFound(const std::string& name) {
    int volume, index;
    std::string upper = SjisUpper(name);
    // Which archive has the picture does not matter here, as the answer is just whether it exists.
    return FindEntry(file.PhotoArchive, upper, volume, index) ||
           FindEntry(file.GraphicArchive, upper, volume, index);
}

// Width and height from a PNG's header; false when there is no such picture.
bool PictureSize(const std::string& name, int& w, int& h) {
    // Goes by the source files, because the in-memory directory holds no picture data.
    auto it = lint.picturePaths.find(SjisUpper(name));
    if (it == lint.picturePaths.end()) return false;
    std::vector<unsigned char> b;
    if (!ToolReadFile(it->second.string(), b) || b.size() < 24) return false;
    // In a PNG the 8-byte signature and the 8 bytes of chunk length and type come before the width
    // at 16 and the height at 20, both big-endian; hence the minimum of 24 bytes. The bytes 0, 0,
    // 5, 0 give 1280.
    w = b[16] << 24 | b[17] << 16 | b[18] << 8 | b[19];
    h = b[20] << 24 | b[21] << 16 | b[22] << 8 | b[23];
    return true;
}

bool ClipFound(const std::vector<std::string>& clips, const std::string& name) {
    // Scripts name a clip without its extension, and letter case is ignored: "a01" finds
    // "A01.ogg".
    std::string file = name + ".ogg";
    for (const std::string& c : clips)
        if (SjisEqualNoCase(c, file)) return true;
    return false;
}

// [SECTION] settings file

bool ReadConfig() {
    // The hand-written file wins; the generator's config.ini counts when the source folder has
    // none.
    fs::path iniPath = lint.src / "config.ini";
    if (!fs::exists(iniPath) && !lint.gen.empty() && fs::exists(lint.gen / "config.ini"))
        iniPath = lint.gen / "config.ini";
    lint.configPath = iniPath.string();
    std::vector<unsigned char> bytes;
    if (!ToolReadFile(iniPath.string(), bytes)) {
        Report(lint.configPath, 0, true, "the settings file config.ini is missing");
        return false;
    }
    std::string ini(bytes.begin(), bytes.end());
    int n = 0;
    for (size_t at = 0; at < ini.size();) {
        size_t end = ini.find('\n', at);
        std::string l = ini.substr(at, end == std::string::npos ? std::string::npos : end - at);
        n++;
        size_t eq = l.find('=');
        if (eq != std::string::npos) {
            std::string key = l.substr(0, eq);
            // Removes all white space, so "font_face = ..." is filed under "font_face", the
            // spelling ReportConfig is called with.
            key.erase(std::remove_if(key.begin(), key.end(), ::isspace), key.end());
            // emplace keeps the first line on which a key appears.
            lint.configLines.emplace(key, n);
        }
        // A last line without a newline ends the loop by moving at to the end of the text.
        at = end == std::string::npos ? ini.size() : end + 1;
    }
    std::vector<uint8_t> config;
    std::vector<std::string> errors;
    if (!ConfigBuild(ini, lint.configPath, config, errors)) {
        // "PATH:LINE: message" from the settings builder.
        for (const std::string& e : errors) {
            // Skips the path by its length, since it may contain colons itself. In "config.ini:12:
            // bad value" at is 11, atoi reads 12, the next colon is at 13 and the message starts
            // at 15.
            size_t at = lint.configPath.size() + 1;
            int line = std::atoi(e.c_str() + std::min(at, e.size()));
            size_t colon = e.find(':', at);
            Report(lint.configPath, line, true, colon == std::string::npos ? e : e.substr(colon + 2));
        }
        return false;
    }
    // Fills the engine's settings, on which the steps below and the later passes depend.
    if (!DecodeSettings(config.data(), config.size())) {
        ReportConfig("size_code", "the game picture's size is 0 or larger than 8192");
        return false;
    }
    // No player has chosen names here, so the defaults stand in when SubstituteNames fills in a
    // text and when name plates are measured.
    for (int i = 0; i < kDefaultNameCount; i++)
        settings.Names[i] = settings.DefaultNames[i];
    // The face must be chosen before the glyph cell is copied and the font opened below, as both
    // use its result.
    ChooseFont();
    SelectWindowLayout();
    text.GlyphCell = settings.GlyphCell;
    // Integer arithmetic, rounded down: a base size of 24 opens the font at 32, and 25 at 33.
    lint.font = PlatFontOpen(settings.FontFace, settings.FontSizeBase * 4 / 3);
    // Reported, but not a reason to return false: the rectangles can be checked without a font,
    // and CheckCharacters then leaves out its rendering test.
    if (lint.font < 0)
        ReportConfig("font_face", "no installed font matches the face: text would draw nothing");
    return true;
}

// The rectangle x1, y1, x2, y2 (x2, y2 excluded) lies in the game picture.
bool InPicture(int x1, int y1, int x2, int y2) {
    // Empty and reversed rectangles fail as well. In a picture 1280 wide, x2 may be 1280 but not
    // 1281.
    return x1 >= 0 && y1 >= 0 && x1 < x2 && y1 < y2 && x2 <= global.GameWidth && y2 <= global.GameHeight;
}

std::string RectText(int x1, int y1, int x2, int y2) {
    return std::to_string(x1) + "," + std::to_string(y1) + "," + std::to_string(x2) + "," +
           std::to_string(y2);
}

// Needs the decoded settings and the selected window layout, so Run calls it only when ReadConfig
// has succeeded.
void CheckSettingsRectangles() {
    const std::string size = std::to_string(global.GameWidth) + " x " + std::to_string(global.GameHeight);
    const LayoutSet& L = win.WindowLayout;
    // Must name the layout in use, so that a finding points at the line to change.
    const char* layoutKey = settings.WindowStyle == 1 ? "layout_b" : "layout_a";
    if (!InPicture(L.FrameX, L.FrameY, L.FrameX + L.FrameWidth, L.FrameY + L.FrameHeight))
        ReportConfig(layoutKey,
                     "the message window (" +
                         RectText(L.FrameX, L.FrameY, L.FrameX + L.FrameWidth, L.FrameY + L.FrameHeight) +
                         ") lies outside the " + size + " game picture");
    // TextX and TextY count from the window's corner, so they are compared with the frame's size
    // and not with the game picture.
    if (L.TextX < 0 || L.TextY < 0 || L.TextX + L.TextWidth > L.FrameWidth ||
        L.TextY + L.TextHeight > L.FrameHeight)
        ReportConfig(layoutKey, "the text area lies outside the message window");
    if (L.Rows < 1 || L.Columns < 1)
        ReportConfig(layoutKey, "the message window holds no text (columns or rows < 1)");
    const NamePlateLayoutSet& P = settings.NamePlateLayout;
    // The plate's position also counts from the message window. A plate without width, or
    // name-only mode, makes the check pointless.
    if (P.FrameWidth > 0 && !settings.NameOnlyMode &&
        !InPicture(L.FrameX + P.FrameX, L.FrameY + P.FrameY, L.FrameX + P.FrameX + P.FrameWidth,
                   L.FrameY + P.FrameY + P.FrameHeight))
        ReportConfig("name_plate_layout", "the name plate lies outside the " + size + " game picture");
    // Settings-screen controls, named by the readable form's keys.
    for (int i = 0; i <= 72; i++) {
        const SettingsRect& r = settings.SettingsRects[i];
        // Four zeros mean that the control has no rectangle, which is no error.
        bool unused = r.Left == 0 && r.Top == 0 && r.Right == 0 && r.Bottom == 0; // 71, 72 are always on
        if (!r.Enabled || unused || InPicture(r.Left, r.Top, r.Right, r.Bottom)) continue;
        // Finds the config key for a control's number: 35 gives voice_rect_3; 53 gives
        // option_rects_1, because four controls share an option line; 70 gives settings_rect_70.
        std::string key = i >= 32 && i < 48   ? "voice_rect_" + std::to_string(i - 32)
                          : i >= 48 && i < 64 ? "option_rects_" + std::to_string((i - 48) / 4)
                                              : "settings_rect_" + std::to_string(i);
        ReportConfig(key, "settings control " + std::to_string(i) + " (" +
                              RectText(r.Left, r.Top, r.Right, r.Bottom) + ") lies outside the " + size +
                              " game picture");
    }
    // Quick buttons that have pictures.
    for (int k = 1; k <= kQuickButtonCount; k++) {
        // Buttons are numbered from 1 in names and keys but from 0 in the position arrays, so
        // button 1 has the picture SYS_QB01A and position 0.
        char name[16];
        std::snprintf(name, sizeof name, "SYS_QB%02dA", k);
        int w, h;
        // The button's size comes from its picture, so PictureSize must come first, and a button
        // without a picture has nothing to check.
        if (!PictureSize(name, w, h)) continue;
        int x = settings.QuickButtonX[k - 1], y = settings.QuickButtonY[k - 1];
        // Positions count from the message window unless the settings declare them absolute.
        if (!settings.QuickButtonsAbsolute) x += L.FrameX, y += L.FrameY;
        if (!InPicture(x, y, x + w, y + h))
            ReportConfig("quick_button_" + std::to_string(k),
                         "quick button " + std::to_string(k) + " lies outside the " + size + " game picture");
    }
}

// [SECTION] scripts

std::string compileProblems;
bool ReadSource(const std::string& path, std::string& text) {
    // The reader is called by the compiler and has no path to a finding of its own, so encoding
    // problems pile up in compileProblems until CompileSources parses them.
    return ReadScriptSource(path, text, &compileProblems);
}
std::map<std::string, std::string> sourcePathOf;
void OnCompileError(int kind, const std::string& script, int line, const std::string& message) {
    if (kind != kScriptErrorCompile) return;
    if (line >= compiler.SourceLineCount && compiler.SourceLineCount > 0) line = compiler.SourceLineCount - 1;
    Report(sourcePathOf[script], line + 1, true, SjisToUtf8(message));
}

void CompileSources() {
    std::vector<std::string> names, paths;
    for (auto& [f, path] : Files("scripts", {".s"})) {
        std::string name;
        if (!SourceEntryName(path, name)) {
            Report(path.string(), 0, true, "the script's name has no Shift-JIS form");
            continue;
        }
        // Two files can come down to one script name. The first keeps it and the second is left
        // out of the compilation.
        if (sourcePathOf.count(name)) {
            Report(path.string(), 0, true, "a second source for script " + SjisToUtf8(name));
            continue;
        }
        names.push_back(name);
        paths.push_back(path.string());
        sourcePathOf[name] = path.string();
    }
    // Gives FindSource a directory to search with the engine's lookup; as with the pictures, the
    // names alone matter.
    ArchiveVolume& v = file.ScriptArchive.volumes[0];
    v.names = names;
    v.count = (int)names.size();
    v.offsets.assign(names.size(), 0);
    v.sizes.assign(names.size(), 0);
    // The reader, observer and source list must be in place before the first CompileScript; the
    // first two are taken out again after the loop.
    compileSourceReader = ReadSource;
    SetScriptErrorObserver(OnCompileError);
    SetScriptSources(names, paths);
    for (size_t i = 0; i < names.size(); i++) {
        Source s;
        s.name = names[i];
        s.path = paths[i];
        s.slot = std::make_unique<ScriptSlot>();
        // CompileScript returns true on failure, the reverse of ScriptImageRead below.
        bool failed = CompileScript(names[i]);
        if (!failed) {
            // The image, RuleKind and DataLines belong to the script compiled last, so they are
            // copied before the next round replaces them.
            std::vector<uint8_t> image = CompiledImage();
            failed = !ScriptImageRead(image.data(), image.size(), *s.slot);
        }
        if (failed) continue; // reported by the compiler
        s.ruleKind = compiler.RuleKind;
        s.dataLines = compiler.DataLines;
        lint.sources.emplace(s.name, std::move(s));
    }
    SetScriptErrorObserver(nullptr);
    compileSourceReader = nullptr;
    // Encoding problems arrive as whole "PATH:LINE: error: …" lines.
    for (size_t at = 0; at < compileProblems.size();) {
        size_t end = compileProblems.find('\n', at);
        std::string l = compileProblems.substr(at, end - at);
        size_t c1 = l.rfind(": error: ");
        size_t c0 = l.rfind(':', c1 - 1);
        Report(l.substr(0, c0), std::atoi(l.c_str() + c0 + 1), true, l.substr(c1 + 9));
        at = end + 1;
    }
}

// Returns null both for an unknown name and for a script that did not compile, since the latter is
// absent from lint.sources.
const Source* FindSource(const std::string& name) {
    int volume, index;
    if (!FindEntry(file.ScriptArchive, SjisUpper(name), volume, index)) return nullptr;
    auto it = lint.sources.find(file.ScriptArchive.volumes[volume].names[index]);
    return it == lint.sources.end() ? nullptr : &it->second;
}

// One record of compiled code.
struct Record {
    // Byte offsets into the code, except line (from 0) and op; end is one past the record.
    int at, line, op, operands, end;
};
// Reads the record at pos and moves pos behind it. On false pos is unchanged, so a walk stops at
// the end of the code or at a damaged record.
bool NextRecord(const ScriptSlot& s, int& pos, Record& r) {
    if (pos < 0 || pos + kRecordOperands > s.codeLength) return false;
    const uint8_t* p = s.code + pos;
    int length = p[kRecordLength];
    // The length byte does not count the record's first three bytes: a record at 100 with length 5
    // ends at 108. Length 0 is refused.
    if (length == 0 || pos + 3 + length > s.codeLength) return false;
    r = {pos, (int16_t)(p[kRecordLine] | p[kRecordLine + 1] << 8), p[kRecordOp], pos + kRecordOperands,
         pos + 3 + length};
    pos = r.end;
    return true;
}
// Offsets outside the code read as 0, so callers can fetch operands without checking bounds.
int U8(const ScriptSlot& s, int at) {
    return at >= 0 && at < s.codeLength ? s.code[at] : 0;
}
// Little-endian and signed: the bytes 0xFF 0xFF give -1, the mark for no string.
int S16(const ScriptSlot& s, int at) {
    return (int16_t)(U8(s, at) | U8(s, at + 1) << 8);
}
// The string operand at `at`; false for -1 (none) or an index outside the table.
bool Str(const ScriptSlot& s, int at, std::string& out) {
    int i = S16(s, at);
    if (i < 0 || i >= (int)s.strings.size()) return false;
    out = s.strings[(size_t)i];
    return true;
}

void NoteCharacters(const Source& src, int line, const std::string& text) {
    for (size_t pos = 0; pos < text.size();) {
        unsigned char c = (unsigned char)text[pos++];
        int code = c;
        // A lead byte takes the next byte with it: 0x82 0xA0 becomes 0x82A0. A lead byte at the
        // very end becomes a code with 00 as its low byte.
        if (IsSjisLead(c)) code = pos < text.size() ? c << 8 | (unsigned char)text[pos++] : c << 8;
        // emplace keeps the first place seen, which is the one a finding will name.
        lint.characters.emplace(code, std::pair{src.path, line + 1});
    }
}

void CheckPicture(const Source& s, int line, const std::string& name) {
    if (!PictureFound(name)) Report(s, line, true, "picture not found: " + name);
}

// A jump or call target "SCRIPT" or "SCRIPT:LABEL".
void CheckTarget(const Source& s, int line, const std::string& target) {
    std::string upper = SjisUpper(target);
    size_t colon = upper.find(':');
    // "stitle:menu" gives the script STITLE and the label MENU; without a colon the whole target
    // is the script.
    std::string name = upper.substr(0, colon);
    const Source* t = FindSource(name);
    if (!t) {
        Report(s, line, true, "script not found: " + name);
        return;
    }
    // Recorded before the label is looked at, so a wrong label does not also make the target
    // script look unreached.
    lint.calls[s.name].insert(t->name);
    if (colon == std::string::npos) return;
    std::string label = upper.substr(colon + 1);
    bool found = false;
    for (int i = 0; i < t->slot->labelCount; i++)
        if (SjisEqualNoCase(t->slot->labelNames[(size_t)i], label)) found = true;
    if (!found) Report(s, line, true, "label not found in " + t->name + ": " + label);
    // Uses the name found by the lookup and the upper-cased label, the same key CheckReach builds.
    lint.labelsUsed.insert(t->name + ":" + label);
}

// The condition written by a choice without one (V0 = V0).
bool AlwaysTrue(const ScriptSlot& s, int at) {
    // Compared byte for byte, so another condition that happens to hold at all times still counts
    // as a condition.
    static const uint8_t kTrue[] = {0, 0, kExprEq, 0, 0, kExprEnd};
    for (int i = 0; i < 6; i++)
        if (U8(s, at + i) != kTrue[i]) return false;
    return true;
}

// Reports captions that do not fit, and blocks that lack a choice free of conditions.
void CheckChoiceBlock(const Source& src, const Record& r) {
    const ScriptSlot& s = *src.slot;
    int count = U8(s, r.operands + 2);
    int unconditional = 0;
    for (int k = 0; k < count; k++) {
        // The operands hold a count at +2 and then one 16-bit code offset per choice: the third
        // choice's offset is at +7. pos is local, so the story walk is not disturbed.
        int pos = S16(s, r.operands + 3 + 2 * k);
        Record c;
        if (!NextRecord(s, pos, c) || c.op != kOpChoice) continue;
        // Counted before the caption is read, so a choice without a caption still counts as a way
        // out.
        if (AlwaysTrue(s, c.operands + 2)) unconditional++;
        std::string caption;
        if (!Str(s, c.operands, caption)) continue;
        NoteCharacters(src, c.line, caption);
        int width = CentredTextWidth(caption, text.GlyphCell);
        if (width > lint.choiceBoxWidth)
            Report(src, c.line, true,
                   "choice caption " + std::to_string(width) + " pixels wide, wider than its " +
                       std::to_string(lint.choiceBoxWidth) +
                       "-pixel box (it would show an empty box): " + caption);
    }
    if (count == 0)
        Report(src, r.line, true, "choice block with no choices: the player cannot leave it");
    else if (unconditional == 0)
        Report(src, r.line, true,
               "every choice of the block has a condition: when none holds, the player cannot leave it");
}

void CheckClickMap(const Source& src, const Record& r) {
    const ScriptSlot& s = *src.slot;
    std::string name;
    Str(s, r.operands, name);
    const Source* map = FindSource("_MAP");
    if (!map) {
        Report(src, r.line, true, "click map " + name + ": the list script _MAP is missing");
        return;
    }
    int count = U8(s, r.operands + 2);
    uint8_t shown[kMaxCases];
    // Every case is taken as shown, whatever its condition. A map found to have no areas even so
    // offers the player nothing to click.
    std::fill(shown, shown + kMaxCases, 1);
    MapSection m;
    // The count comes from a byte in the script and is cut to the size of shown.
    if (!ReadMapSection(map->slot->strings, name, shown, std::min(count, kMaxCases), m))
        Report(src, r.line, true, "click map not found in _MAP: " + name);
    else if (m.AreaCount == 0)
        Report(src, r.line, true, "click map " + name + " has no areas: the player cannot leave it");
}

// Goes through the records in code order without following jumps or evaluating conditions, so
// branches that exclude each other are both checked. It notes characters, labels and jump targets
// for the later passes.
void WalkStory(Source& src) {
    const ScriptSlot& s = *src.slot;
    src.labelLines.assign((size_t)s.labelCount, 0);
    std::vector<std::string> page;
    bool pageReported = false;
    std::set<std::string> plates;
    // Starting a new page also allows the next overfull page to be reported; within a page the
    // first overflow is enough.
    auto endPage = [&] {
        page.clear();
        pageReported = false;
    };
    int pos = 0;
    Record r;
    while (NextRecord(s, pos, r)) {
        std::string a;
        switch (r.op) {
        case kOpText:
            if (!Str(s, r.operands, a)) break;
            NoteCharacters(src, r.line, a);
            // Rows are counted on the text with the names filled in, since that is what takes up
            // room in the window.
            page.push_back(SubstituteNames(a));
            // The whole page is measured again after each text, so the finding lands on the text
            // that first overflows. A row count of 0 turns the check off.
            if (!pageReported && text.TextRows > 0 && PageRowCount(page) > text.TextRows) {
                Report(src, r.line, true,
                       "the page fills " + std::to_string(PageRowCount(page)) + " rows; the window has " +
                           std::to_string(text.TextRows));
                pageReported = true;
            }
            break;
        case kOpPageEnd: endPage(); break;
        case kOpLabel:
            // The operand is the label's index; one outside the table is ignored to keep the write
            // inside labelLines.
            if (U8(s, r.operands) < s.labelCount) src.labelLines[(size_t)U8(s, r.operands)] = r.line;
            break;
        case kOpNameNumber:
        case kOpName: {
            if (r.op == kOpName) {
                if (!Str(s, r.operands, a)) break;
                NoteCharacters(src, r.line, a);
            } else {
                // The mask keeps the index between 0 and 3, so an operand of 5 means name 1.
                a = settings.Names[U8(s, r.operands) & 3];
            }
            const int pitch = settings.LayoutSets[0].PitchX, width = settings.NamePlateLayout.TextWidth;
            // Fewer bytes drawn than the name has means that it is cut. The insertion comes last,
            // so a name that is too wide is reported at its first use in the script and not again.
            if (!a.empty() && TextLineDrawnBytes(a, 0, pitch, width) < a.size() && plates.insert(a).second)
                Report(src, r.line, true,
                       "the speaker name is wider than the " + std::to_string(width) +
                           "-pixel name text (name_plate_layout) and would be cut: " + a);
            break;
        }
        case kOpBg:
        case kOpBgKeep:
            if (!Str(s, r.operands + 1, a) || a.empty()) break;
            // A leading '#' names a set, looked up in the list that Run loaded from _BGSET.
            if (a[0] == '#') {
                if (SetFind(graph.BackgroundSetNames, a) < 0)
                    Report(src, r.line, true, "background set not found: " + a);
            } else if (!(a.size() == 4 && SjisUpper(a)[0] == 'S')) {
                // Four-byte names that start with S in either case do not reach this line and are
                // not looked up as pictures.
                CheckPicture(src, r.line, a);
            }
            break;
        case kOpSpr:
            for (int k = 0; k < U8(s, r.operands + 1); k++) {
                // An empty name or "-" in a sprite position names no picture. The string operands
                // are two bytes each and start at +2.
                if (!Str(s, r.operands + 2 + 2 * k, a) || a.empty() || a == "-") continue;
                if (a[0] == '#') {
                    if (SetFind(graph.SpriteSetNames, a) < 0)
                        Report(src, r.line, true, "sprite set not found: " + a);
                } else {
                    CheckPicture(src, r.line, a);
                }
            }
            break;
        case kOpOvr: {
            int rgba[4];
            // The operand can be a colour instead of a picture name, so it is looked up after
            // OverlayColour has turned it down.
            if (Str(s, r.operands + 1, a) && !OverlayColour(a, rgba)) CheckPicture(src, r.line, a);
            break;
        }
        case kOpMask:
            if (Str(s, r.operands, a)) CheckPicture(src, r.line, a);
            break;
        case kOpObjLoad:
            if (Str(s, r.operands + 1, a)) CheckPicture(src, r.line, a);
            break;
        case kOpCv:
            if (Str(s, r.operands, a) && !ClipFound(lint.voices, a))
                Report(src, r.line, true, "voice not found: " + a);
            break;
        case kOpSe:
        case kOpSeLoop:
            if (Str(s, r.operands, a) && !ClipFound(lint.effects, a))
                Report(src, r.line, true, "sound effect not found: " + a);
            break;
        case kOpMusic: {
            int n = S16(s, r.operands);
            // Zero and negative numbers name no track. The message pads to two digits, so track 7
            // is asked for as music/07.wav.
            if (n > 0 && !lint.musicTracks.count(n))
                Report(src, r.line, true,
                       "music track " + std::to_string(n) + " not found (music/" + (n < 10 ? "0" : "") +
                           std::to_string(n) + ".wav or .ogg)");
            break;
        }
        case kOpJmp:
        case kOpCall:
            if (Str(s, r.operands, a)) CheckTarget(src, r.line, a);
            break;
        case kOpGo: {
            // GO stays inside its own script, so the label is searched here and the use is filed
            // under this script's name.
            if (!Str(s, r.operands, a)) break;
            bool found = false;
            for (int i = 0; i < s.labelCount; i++)
                if (SjisEqualNoCase(s.labelNames[(size_t)i], a)) found = true;
            if (!found) Report(src, r.line, true, "label not found: " + a);
            lint.labelsUsed.insert(src.name + ":" + SjisUpper(a));
            break;
        }
        case kOpSelect:
            CheckChoiceBlock(src, r);
            endPage(); // the page turns when the choice closes
            break;
        case kOpClickMap: CheckClickMap(src, r); break;
        case kOpViewer:
            if (!FindSource("_VIEW")) Report(src, r.line, true, "VIEWER: the list script _VIEW is missing");
            break;
        case kOpMap:
            if (!FindSource("MAPCTRL")) Report(src, r.line, true, "MAP: the list script mapctrl is missing");
            break;
        default: break;
        }
    }
}

// [SECTION] list scripts

int DataLine(const Source& s, size_t i) {
    return i < s.dataLines.size() ? s.dataLines[i] : 0;
}

void CheckSetList(const char* name) {
    const Source* s = FindSource(name);
    // A game without this list is fine; a script that uses one of its sets is reported by
    // WalkStory.
    if (!s) return;
    for (size_t i = 0; i < s->slot->strings.size(); i++) {
        const std::string& l = s->slot->strings[i];
        // Lines starting with '#' are the set names that SetFind looks for; the others are members
        // made of a picture and its position.
        if (l.empty() || l[0] == '#') continue;
        std::string picture;
        int x, y;
        SetMemberSplit(l, picture, x, y);
        if (!picture.empty()) CheckPicture(*s, DataLine(*s, i), picture);
    }
}

void CheckMapList() {
    const Source* s = FindSource("_MAP");
    if (!s) return;
    const std::vector<std::string>& lines = s->slot->strings;
    if (lines.empty() || lines[0] != "#RULE_MAP_OLD")
        Report(s->path, 0, true, "the first line of _MAP must be #RULE_MAP_OLD, or no map has areas");
    for (size_t i = 0; i < lines.size(); i++)
        if (lines[i].compare(0, 4, "GRA:") == 0)
            for (int f : {1, 2}) {
                // Fields 1 and 2 of a GRA line are pictures, and either may be empty.
                std::string picture = GetField(lines[i], f);
                if (!picture.empty()) CheckPicture(*s, DataLine(*s, i), picture);
            }
}

// "mapctrl": one search-map definition a line (read as the search map reads it), and the
// screen's own pictures once the game has a map.
void CheckMapControl() {
    const Source* s = FindSource(kSearchMapList);
    if (!s) return;
    for (size_t i = 0; i < s->slot->strings.size(); i++) {
        const std::string& l = s->slot->strings[i];
        if (l.empty() || l[0] == '#') continue;
        SearchMapDefinition d;
        std::string error;
        if (!ReadMapDefinition(l, d, &error))
            Report(*s, DataLine(*s, i), true, "search map definition: " + error);
        else
            CheckPicture(*s, DataLine(*s, i), d.Picture);
    }
}

// "_VIEW", read as the gallery reads it (ReadViewer): the sheets and plates of every viewer, the
// pictures of its gallery sets and the scene scripts of its recollections, each reported at the
// viewer's ":VIEW_n" line.
void CheckViewerList(std::set<std::string>& scenes) {
    const Source* s = FindSource(kViewerList);
    if (!s) return;
    const std::vector<std::string>& lines = s->slot->strings;
    auto def = std::make_unique<ViewerDefinition>();
    for (int n = 1; n < kViewerTabs; n++) {
        // A tab without a readable definition is skipped in silence.
        if (!ReadViewer(lines, n, *def)) continue;
        // ReadViewer does not tell where the viewer stands, so its heading line is searched for
        // here.
        int line = 0;
        for (size_t i = 0; i < lines.size(); i++)
            if (lines[i] == ":VIEW_" + std::to_string(n)) line = DataLine(*s, i);
        // A set, so that a picture shared by several items is reported once per viewer.
        std::set<std::string> pictures;
        for (const std::string* p : {&def->Plate, &def->Plate2, &def->PerNum})
            if (!p->empty()) pictures.insert(SjisUpper(*p));
        // Bounded by the array's size as well as by the count read from the list.
        for (int k = 0; k < def->SetCount && k < kViewerSets; k++) {
            const ViewerSet& set = def->Sets[k];
            for (const std::string* p : {&set.Base, &set.Lit})
                if (!p->empty()) pictures.insert(SjisUpper(*p));
            for (int item = 1; item <= kViewerItems; item++) {
                if (!set.HasItem[item]) continue;
                const std::string& v = set.Items[item];
                if (def->Type == kViewerGallery) {
                    // A gallery picture is composed like a background: a picture or a background set.
                    for (int f = 0; !GetField(v, f).empty(); f++) {
                        // The loop condition guarantees a non-empty field, so looking at the first
                        // character is valid.
                        const std::string picture = SjisUpper(GetField(v, f));
                        if (picture[0] != '#')
                            pictures.insert(picture);
                        else if (SetFind(graph.BackgroundSetNames, picture) < 0)
                            Report(*s, line, true, "background set not found: " + picture);
                    }
                } else if (def->Type == kViewerRecollections && !GetField(v, 1).empty()) {
                    // Field 1 names the scene's script. Adding it to the roots counts scenes that
                    // are started from the gallery, and not by a jump, as reached.
                    if (const Source* t = FindSource(GetField(v, 1)))
                        scenes.insert(t->name);
                    else
                        Report(*s, line, true, "recollection scene script not found: " + GetField(v, 1));
                }
            }
        }
        for (const std::string& p : pictures)
            CheckPicture(*s, line, p);
    }
}

// [SECTION] reach, labels, characters

void CheckReach(const std::set<std::string>& roots) {
    // A work list over lint.calls. A script taken up once is not taken up again, so scripts that
    // jump to each other do not keep the loop going.
    std::set<std::string> reached;
    std::vector<std::string> todo(roots.begin(), roots.end());
    while (!todo.empty()) {
        std::string n = todo.back();
        todo.pop_back();
        if (!reached.insert(n).second) continue;
        for (const std::string& t : lint.calls[n])
            todo.push_back(t);
    }
    for (auto& [name, s] : lint.sources) {
        // List scripts and _DEF are not story code that a jump would lead to; the names below are
        // left out in the same way.
        if (s.ruleKind != 0 || name == "_DEF" || reached.count(name)) continue;
        if (name == "_SPRSET" || name == "_BGSET" || name == "_MAP" || name == "_VIEW" || name == "MAPCTRL")
            continue;
        Report(s.path, 0, false, SjisToUtf8("script never reached from _start or stitle: " + name));
    }
    for (auto& [name, s] : lint.sources) {
        // lint.labelsUsed is complete only after every story script has been walked, because a
        // label may be used from another script.
        if (s.ruleKind != 0 || name == "_DEF") continue;
        for (int i = 0; i < s.slot->labelCount; i++)
            if (!lint.labelsUsed.count(name + ":" + SjisUpper(s.slot->labelNames[(size_t)i])))
                Report(s, s.labelLines[(size_t)i], false,
                       "label never jumped to: " + s.slot->labelNames[(size_t)i]);
    }
}

void CheckCharacters() {
    // Default names can be drawn without standing in any script. They come after the scripts'
    // characters, so a place in a script wins for a code that occurs in both.
    for (int i = 0; i < kDefaultNameCount; i++)
        for (size_t pos = 0; pos < settings.DefaultNames[i].size();) {
            const std::string& n = settings.DefaultNames[i];
            unsigned char c = (unsigned char)n[pos++];
            int code = IsSjisLead(c) && pos < n.size() ? c << 8 | (unsigned char)n[pos++] : c;
            auto it = lint.configLines.find("default_name_" + std::to_string(i));
            lint.characters.emplace(
                code, std::pair{lint.configPath, it == lint.configLines.end() ? 0 : it->second});
        }
    std::vector<uint8_t> buffer(65536);
    for (auto& [code, where] : lint.characters) {
        // Codes the glyph table has no slot for, or never renders, draw nothing.
        bool drawn =
            GlyphSlot(code) >= 0 && !(code >= 127 && code <= 160) && (code < 0x100 || (code & 0xFF) != 0x7F);
        PlatGlyphMetrics m;
        // Without an open font just the code itself is judged, so one missing font does not
        // produce a finding for each character.
        if (drawn && lint.font >= 0)
            drawn = PlatFontGlyph(lint.font, code, buffer.data(), (int)buffer.size(), &m) >= 0;
        if (drawn) continue;
        // Turns the code back into its bytes: 0x82A0 becomes 0x82 0xA0.
        std::string ch =
            code < 0x100 ? std::string(1, (char)code) : std::string{(char)(code >> 8), (char)(code & 0xFF)};
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%X", code);
        // Control codes are shown by number alone, so they do not upset the output line.
        std::string shown = code >= 32 && code != 127 ? "\"" + SjisToUtf8(ch) + "\" " : "";
        Report(where.first, where.second, true,
               "a character the game's font cannot draw: " + shown + "(" + hex + ")");
    }
}

int Run() {
    // A failed settings file does not end the run; the passes below still report what they can.
    if (ReadConfig()) CheckSettingsRectangles();
    CollectFiles();
    int w, h;
    // Must follow CollectFiles, which fills picturePaths, and precede the walks that measure
    // captions.
    if (PictureSize("sys_sel", w, h)) lint.choiceBoxWidth = w;
    CompileSources();
    // Both set lists must be loaded before WalkStory and CheckViewerList look up set names in
    // them.
    if (const Source* s = FindSource("_SPRSET")) graph.SpriteSetNames = s->slot->strings;
    if (const Source* s = FindSource("_BGSET")) graph.BackgroundSetNames = s->slot->strings;
    if (!FindSource("_START"))
        Report((lint.src / "scripts").string(), 0, true, "the game has no _start script");
    for (auto& [name, s] : lint.sources)
        if (s.ruleKind == 0 && name != "_DEF") WalkStory(s);
    CheckSetList("_SPRSET");
    CheckSetList("_BGSET");
    CheckMapList();
    CheckMapControl();
    std::set<std::string> roots = {"_START", "STITLE"};
    // Adds the recollection scenes to the roots, so it has to run before CheckReach.
    CheckViewerList(roots);
    CheckReach(roots);
    CheckCharacters();

    std::stable_sort(lint.findings.begin(), lint.findings.end(), [](const Finding& a, const Finding& b) {
        return a.file != b.file ? a.file < b.file : a.line < b.line;
    });
    int errors = 0, warnings = 0;
    for (const Finding& f : lint.findings) {
        (f.error ? errors : warnings)++;
        if (f.line > 0)
            std::printf("%s:%d: %s: %s\n", f.file.c_str(), f.line, f.error ? "error" : "warning",
                        f.message.c_str());
        else
            std::printf("%s: %s: %s\n", f.file.c_str(), f.error ? "error" : "warning", f.message.c_str());
    }
    std::printf("%s: %d errors, %d warnings\n", lint.src.string().c_str(), errors, warnings);
    return errors ? 1 : 0;
}

int Main(const std::vector<std::string>& args) {
    if (ToolWantsHelp(args)) {
        std::printf("usage: akaritool %s\n"
                    "  checks a game's source tree without playing it (running its generator first, as\n"
                    "  build does): FILE:LINE: error|warning: MESSAGE lines; exit 1 when any error\n",
                    kUsage);
        return 0;
    }
    std::string generator, dir;
    for (size_t i = 0; i < args.size(); i++) {
        if (args[i] == "--generator" && i + 1 < args.size())
            generator = args[++i];
        else if (!args[i].empty() && args[i][0] == '-')
            return ToolUsage(kUsage);
        else if (dir.empty())
            dir = args[i];
        else
            return ToolUsage(kUsage);
    }
    if (dir.empty()) return ToolUsage(kUsage);
    lint.src = dir;
    if (!fs::is_directory(lint.src)) return ToolError(dir + " is not a folder");
    // GameGenerator settles which generator applies, given the option's value; an empty result
    // means that there is none to run.
    generator = GameGenerator(lint.src, generator);
    fs::path scratch;
    if (!generator.empty()) {
        // Generated sources count as build would see them; they go to a scratch folder that is
        // removed afterwards.
        std::string pattern = (fs::temp_directory_path() / "akari-lint-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so pattern holds the folder's real name
        // afterwards.
        if (!mkdtemp(pattern.data()))
            return ToolError("cannot make a scratch folder in " + fs::temp_directory_path().string());
        scratch = pattern;
        lint.gen = scratch;
        std::string error;
        if (!RunGameGenerator(fs::absolute(generator).string(), scratch, lint.src, error, true)) {
            // This return bypasses the removal at the end, so the folder is deleted here.
            fs::remove_all(scratch);
            return ToolError(error);
        }
    }
    int code = Run();
    if (lint.font >= 0) PlatFontClose(lint.font);
    if (!scratch.empty()) {
        std::error_code ec;
        // The error code keeps a failed removal from throwing, and the exit status still reflects
        // the findings.
        fs::remove_all(scratch, ec);
    }
    return code;
}

ToolCommand reg("lint", "checks a game's sources without playing them (FILE:LINE: error|warning lines)",
                Main);

} // namespace
