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
