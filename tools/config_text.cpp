// The settings file's readable form (tool_config.h): parsing it into the file's bytes and writing
// it from them. Shared by `akaritool config`, the whole-game build and the fuzz target.
#include "tool_config.h"

#include "core/init.h"
#include "platform/plat_sjis.h"
#include "text/text.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

// One expanded field: a table entry at one repetition.
struct FieldAt {
    const SettingsField* field;
    int offset;
};

std::string FieldKey(const SettingsField& f, int rep) {
    if (f.repeat == 1 && !std::strchr(f.key, '%')) return f.key;
    char buf[64];
    std::snprintf(buf, sizeof buf, f.key, f.firstIndex + rep);
    return buf;
}

// Every key of the file in table order.
std::vector<std::pair<std::string, FieldAt>> AllFields() {
    std::vector<std::pair<std::string, FieldAt>> all;
    for (int i = 0; i < kSettingsFieldCount; i++) {
        const SettingsField& f = kSettingsFields[i];
        for (int r = 0; r < f.repeat; r++)
            all.push_back({FieldKey(f, r), FieldAt{&f, f.offset + r * f.stride}});
    }
    return all;
}

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

bool ParseHex(const std::string& v, std::vector<uint8_t>& out) {
    if (v.size() % 2) return false;
    for (size_t i = 0; i < v.size(); i += 2) {
        char pair[3] = {v[i], v[i + 1], 0};
        char* end = nullptr;
        if (!std::isxdigit((unsigned char)pair[0]) || !std::isxdigit((unsigned char)pair[1])) return false;
        out.push_back((uint8_t)std::strtol(pair, &end, 16));
    }
    return true;
}

bool ParseNumber(const std::string& s, long& v) {
    std::string t = Trim(s);
    if (t.empty()) return false;
    char* end = nullptr;
    errno = 0;
    v = std::strtol(t.c_str(), &end, 0);
    return *end == 0 && errno == 0;
}

// A quoted string: "..." with \" and \\ escapes.
bool ParseQuoted(const std::string& v, std::string& out) {
    if (v.size() < 2 || v.front() != '"' || v.back() != '"') return false;
    for (size_t i = 1; i + 1 < v.size(); i++) {
        char c = v[i];
        if (c == '\\') {
            if (i + 2 >= v.size()) return false;
            c = v[++i];
            if (c != '"' && c != '\\') return false;
        } else if (c == '"') {
            return false;
        }
        out.push_back(c);
    }
    return true;
}

std::string Quote(const std::string& s) {
    std::string q = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') q.push_back('\\');
        q.push_back(c);
    }
    return q + "\"";
}

std::string Hex(const uint8_t* p, int n) {
    while (n > 0 && p[n - 1] == 0)
        n--; // trailing zeros are implied
    std::string s = "hex:";
    char b[3];
    for (int i = 0; i < n; i++) {
        std::snprintf(b, sizeof b, "%02x", p[i]);
        s += b;
    }
    return s;
}

// Sets one field from its value text; an error message when the value does not fit.
std::string SetField(const FieldAt& at, const std::string& value, uint8_t* file) {
    const SettingsField& f = *at.field;
    uint8_t* p = file + at.offset;
    int bytes = SettingsFieldBytes(f);
    if (f.type == kFieldStr || f.type == kFieldRaw) {
        std::vector<uint8_t> raw;
        if (value.rfind("hex:", 0) == 0) {
            if (!ParseHex(value.substr(4), raw)) return "bad hex bytes";
        } else if (f.type == kFieldStr) {
            std::string text, sjis;
            if (!ParseQuoted(value, text)) return "a string wants \"double quotes\" or hex:BYTES";
            if (!Utf8ToSjis(text, sjis)) return "the text has a character with no Shift-JIS form";
            raw.assign(sjis.begin(), sjis.end());
            if (!raw.empty() && std::memchr(raw.data(), 0, raw.size())) return "the text holds a NUL";
        } else {
            return "an unused area wants hex:BYTES";
        }
        if ((int)raw.size() > bytes)
            return "too long: " + std::to_string(raw.size()) + " bytes for a " + std::to_string(bytes) +
                   "-byte field";
        std::memset(p, 0, bytes);
        if (!raw.empty()) std::memcpy(p, raw.data(), raw.size());
        return "";
    }
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t comma = value.find(',', start);
        parts.push_back(value.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if ((int)parts.size() != f.count)
        return "wants " + std::to_string(f.count) + " value" + (f.count > 1 ? "s" : "") + ", got " +
               std::to_string(parts.size());
    long lo = f.type == kFieldI16 ? -32768 : 0;
    long hi = f.type == kFieldU8 ? 255 : f.type == kFieldI16 ? 32767 : 65535;
    for (int i = 0; i < f.count; i++) {
        long v;
        // Built with append: GCC 12 warns (wrongly, -Wrestrict) about "literal" + std::string here.
        if (!ParseNumber(parts[i], v))
            return std::string("'").append(Trim(parts[i])).append("' is not a number");
        if (v < lo || v > hi)
            return std::to_string(v) + " is out of range (" + std::to_string(lo) + ".." + std::to_string(hi) +
                   ")";
        if (f.type == kFieldU8) {
            p[i] = (uint8_t)v;
        } else {
            uint16_t u = (uint16_t)(int16_t)v;
            if (f.type == kFieldU16) u = (uint16_t)v;
            p[2 * i] = u & 0xFF;
            p[2 * i + 1] = u >> 8;
        }
    }
    return "";
}

std::string FieldValue(const FieldAt& at, const uint8_t* file) {
    const SettingsField& f = *at.field;
    const uint8_t* p = file + at.offset;
    int bytes = SettingsFieldBytes(f);
    if (f.type == kFieldRaw) return Hex(p, bytes);
    if (f.type == kFieldStr) {
        int len = 0;
        while (len < bytes && p[len])
            len++;
        bool tailClear = true;
        for (int i = len; i < bytes; i++)
            tailClear = tailClear && p[i] == 0;
        std::string sjis(reinterpret_cast<const char*>(p), len), utf8 = SjisToUtf8(sjis), back;
        // Only a string that survives the conversion both ways, on one line, is written as text.
        bool oneLine = true;
        for (unsigned char ch : sjis)
            oneLine = oneLine && ch >= 0x20 && ch != 0x7F;
        if (tailClear && oneLine && Utf8ToSjis(utf8, back) && back == sjis) return Quote(utf8);
        return Hex(p, bytes);
    }
    std::string s;
    for (int i = 0; i < f.count; i++) {
        long v = f.type == kFieldU8    ? p[i]
                 : f.type == kFieldU16 ? (long)(p[2 * i] | (p[2 * i + 1] << 8))
                                       : (long)(int16_t)(uint16_t)(p[2 * i] | (p[2 * i + 1] << 8));
        if (i) s += ", ";
        s += std::to_string(v);
    }
    return s;
}

// What a key left out of the readable form takes. The first group holds for every game: its
// names, the 1280 × 720 size, a gothic face with 32-pixel glyph cells, the window opacity and the
// volumes, so that no left-out key leaves a game without text or sound. The second group lays
// the screens out: the message window along the bottom with the name plate above it, the
// click-wait marker in its corner, the quick buttons in a row on the window, the settings and
// save screens (the layout `akaritool new` writes). It is drawn for 1280 × 720, so it applies
// only to a game of that size; a game of another size keeps zero (none, disabled) for the
// layout keys it leaves out. Keys in neither group are zero. docs/game-folder.md lists them.
const char* const kBasicDefaults[][2] = {
    {"config_name", "\"akari_game\""},
    {"window_title", "\"Akari\""},
    {"size_code", "3"},
    {"game_width", "1280"},
    {"game_height", "720"},
    {"font_face", "1"},
    {"font_size_base", "17"},
    {"debug_layout", "3"},
    {"window_opacity", "200"},
    {"default_volumes", "255, 200, 220, 200, 180"},
};
const char* const kLayoutDefaults[][2] = {
    {"text_indent", "1"},
    {"layout_a", "30, 40, 35, 3, 1200, 200, 40, 500, 1100, 130, 50, 40"},
    {"layout_b", "30, 40, 35, 3, 1200, 200, 40, 500, 1100, 130, 50, 40"},
    {"click_mark_frames", "8"},
    {"click_mark_delay", "4"},
    {"click_mark_x", "1150"},
    {"click_mark_y", "160"},
    {"name_plate_layout", "240, 44, 40, -50, 220, 32, 20, 6"},
    {"quick_button_1", "380, 168"},
    {"quick_button_2", "450, 168"},
    {"quick_button_3", "520, 168"},
    {"quick_button_4", "590, 168"},
    {"quick_button_5", "660, 168"},
    {"quick_button_6", "730, 168"},
    {"quick_button_7", "800, 168"},
    {"quick_button_8", "870, 168"},
    {"quick_button_9", "940, 168"},
    {"quick_button_10", "1010, 168"},
    {"settings_rect_0", "250, 96, 366, 140"},
    {"settings_rect_1", "372, 96, 488, 140"},
    {"settings_rect_2", "494, 96, 610, 140"},
    {"settings_rect_3", "250, 154, 427, 198"},
    {"settings_rect_4", "433, 154, 610, 198"},
    {"settings_rect_5", "250, 212, 427, 256"},
    {"settings_rect_6", "433, 212, 610, 256"},
    {"settings_rect_7", "250, 270, 427, 314"},
    {"settings_rect_8", "433, 270, 610, 314"},
    {"settings_rect_9", "250, 328, 427, 372"},
    {"settings_rect_10", "433, 328, 610, 372"},
    {"settings_rect_11", "250, 386, 366, 430"},
    {"settings_rect_12", "372, 386, 488, 430"},
    {"settings_rect_13", "494, 386, 610, 430"},
    {"settings_rect_14", "250, 444, 318, 488"},
    {"settings_rect_15", "323, 444, 391, 488"},
    {"settings_rect_16", "396, 444, 464, 488"},
    {"settings_rect_17", "469, 444, 537, 488"},
    {"settings_rect_18", "542, 444, 610, 488"},
    {"settings_rect_19", "830, 154, 890, 198"},
    {"settings_rect_20", "830, 212, 890, 256"},
    {"settings_rect_21", "830, 270, 890, 314"},
    {"settings_rect_22", "830, 328, 890, 372"},
    {"settings_rect_23", "900, 96, 1220, 140"},
    {"settings_rect_24", "900, 154, 1220, 198"},
    {"settings_rect_25", "900, 212, 1220, 256"},
    {"settings_rect_26", "900, 270, 1220, 314"},
    {"settings_rect_27", "900, 328, 1220, 372"},
    {"settings_rect_28", "830, 444, 1020, 488"},
    {"settings_rect_29", "250, 560, 610, 604"},
    {"settings_rect_64", "640, 650, 750, 694"},
    {"settings_rect_65", "760, 650, 870, 694"},
    {"settings_rect_66", "880, 650, 990, 694"},
    {"settings_rect_67", "1000, 650, 1110, 694"},
    {"settings_rect_68", "1120, 650, 1230, 694"},
    {"settings_rect_71", "250, 502, 610, 546"},
    {"settings_rect_72", "1030, 444, 1220, 488"},
    {"save_layout_1", "400, 96, 60, 84, 420, 110, 0, 14, 70, 40, 60, 650, 80, 0"},
    {"save_layout_2", "256, 144, 944, 110, 1040, 646, 1200, 694, 944, 560, 1200, 604"},
    {"dialog_offsets", "0, 0, 0, 0, 4, 0"},
};
constexpr int kLayoutWidth = 1280, kLayoutHeight = 720; // the size the layout defaults are drawn for

// Sets the defaults of the keys not in `seen` (all of them for an empty map): the layout group
// only when the game is kLayoutWidth × kLayoutHeight.
void ApplyDefaults(const std::map<std::string, FieldAt>& byKey, const std::map<std::string, int>& seen,
                   uint8_t* file) {
    auto apply = [&](const char* const(&d)[2]) {
        auto it = byKey.find(d[0]);
        if (it != byKey.end() && !seen.count(d[0])) SetField(it->second, d[1], file);
    };
    for (const auto& d : kBasicDefaults)
        apply(d);
    auto i16 = [&](int off) { return (int)(int16_t)(file[off] | file[off + 1] << 8); };
    const int code = file[kCfgSizeCode];
    if (code == 3 || (code > 3 && i16(kCfgGameWidth) == kLayoutWidth && i16(kCfgGameHeight) == kLayoutHeight))
        for (const auto& d : kLayoutDefaults)
            apply(d);
}

// Values every field can hold but the engine refuses at start-up (a settings file it does not
// take, or text it cannot draw): reported at the line that set them, or at the first line.
void CheckEngineLimits(const uint8_t* file, const std::string& name, const std::map<std::string, int>& seen,
                       std::vector<std::string>& errors) {
    auto where = [&](std::initializer_list<const char*> keys) {
        for (const char* k : keys) {
            auto it = seen.find(k);
            if (it != seen.end()) return name + ":" + std::to_string(it->second) + ": ";
        }
        return name + ":1: ";
    };
    // The glyph cell is font_size_base + 15 pixels (one more with the fourth face preferred).
    const int fontBase = file[kCfgFontSizeBase], fourth = file[kCfgPreferFourthFace] ? 1 : 0;
    const int maxBase = kGlyphCellMax - 15 - fourth;
    if (fontBase > maxBase)
        errors.push_back(where({"font_size_base"}) + "font_size_base: " + std::to_string(fontBase) +
                         " makes glyph cells wider than " + std::to_string(kGlyphCellMax) +
                         " pixels; at most " + std::to_string(maxBase) +
                         (fourth ? " with prefer_fourth_face" : ""));
    // Size codes above 3 take the explicit size, which the engine refuses outside 1..kMaxGameSide.
    if (file[kCfgSizeCode] > 3) {
        const int w = static_cast<int16_t>(file[kCfgGameWidth] | file[kCfgGameWidth + 1] << 8);
        const int h = static_cast<int16_t>(file[kCfgGameHeight] | file[kCfgGameHeight + 1] << 8);
        if (w < 1 || h < 1 || w > kMaxGameSide || h > kMaxGameSide)
            errors.push_back(where({"game_width", "game_height", "size_code"}) + "size_code " +
                             std::to_string(file[kCfgSizeCode]) + " takes game_width x game_height, " +
                             std::to_string(w) + " x " + std::to_string(h) + "; each side must be 1.." +
                             std::to_string(kMaxGameSide));
    }
}

} // namespace

bool ConfigDefaults(std::vector<uint8_t>& out) {
    std::map<std::string, FieldAt> byKey;
    for (auto& kv : AllFields())
        byKey.emplace(kv.first, kv.second);
    out.assign(kSettingsFileSize, 0);
    ApplyDefaults(byKey, {}, out.data());
    return true;
}

bool ConfigBuild(const std::string& text, const std::string& name, std::vector<uint8_t>& out,
                 std::vector<std::string>& errors, bool engineLimits) {
    std::map<std::string, FieldAt> byKey;
    for (auto& kv : AllFields())
        byKey.emplace(kv.first, kv.second);
    std::map<std::string, int> seen;
    out.assign(kSettingsFileSize, 0);
    size_t pos = 0;
    int line = 0;
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string raw = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        pos = nl == std::string::npos ? text.size() + 1 : nl + 1;
        line++;
        std::string l = Trim(raw);
        if (l.empty() || l[0] == '#') continue;
        std::string where = name + ":" + std::to_string(line) + ": ";
        size_t eq = l.find('=');
        if (eq == std::string::npos) {
            errors.push_back(where + "expected key = value");
            continue;
        }
        std::string key = Trim(l.substr(0, eq)), value = Trim(l.substr(eq + 1));
        auto it = byKey.find(key);
        if (it == byKey.end()) {
            errors.push_back(where + "unknown key '" + key + "'");
            continue;
        }
        if (seen.count(key)) {
            errors.push_back(where + "'" + key + "' already set on line " + std::to_string(seen[key]));
            continue;
        }
        seen[key] = line;
        std::string e = SetField(it->second, value, out.data());
        if (!e.empty()) errors.push_back(where + key + ": " + e);
    }
    ApplyDefaults(byKey, seen, out.data()); // the keys the text left out
    if (engineLimits) CheckEngineLimits(out.data(), name, seen, errors);
    return errors.empty();
}

std::string ConfigDump(const std::vector<uint8_t>& bytes) {
    uint8_t file[kSettingsFileSize] = {};
    if (!bytes.empty())
        std::memcpy(file, bytes.data(), bytes.size() < sizeof file ? bytes.size() : sizeof file);
    std::string s = "# akari settings file (akaritool config build turns this back into _CONFIG.KVE)\n";
    for (auto& kv : AllFields()) {
        std::string v = FieldValue(kv.second, file);
        if (kv.second.field->type == kFieldRaw && v == "hex:") continue; // unused and empty
        s += kv.first + " = " + v + "\n";
    }
    return s;
}
