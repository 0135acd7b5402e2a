// The registry store: an INI-style UTF-8 file of sections (key path + "\" + subkey) and
// NAME=VALUE lines. The engine reads it at start-up; the tool writes it.
#include "platform/plat_registry.h"

#include "platform/plat_file.h"
#include "platform/plat_sjis.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <vector>

namespace {

struct PlatRegistryState {
    std::string FileOverride; // set by tests and the tool; empty = the default location
};
PlatRegistryState registry;

char Fold(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Section names compare as the registry compares key paths: letter case and the kind of
// separator do not matter, nor do separators at either end.
std::string SectionKey(const std::string& s) {
    std::string out;
    for (char c : s)
        out += c == '/' ? '\\' : Fold(c);
    size_t a = out.find_first_not_of('\\'), b = out.find_last_not_of('\\');
    return a == std::string::npos ? std::string() : out.substr(a, b - a + 1);
}

std::string NameKey(const std::string& s) {
    std::string out;
    for (char c : s)
        out += Fold(c);
    return out;
}

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// The section of a key path as written between the brackets, and the form it compares in (the
// reader trims blanks inside the brackets, so the lookup does too).
std::string SectionOf(const std::string& key, const std::string& subkey) {
    return subkey.empty() ? key : key + "\\" + subkey;
}
std::string WantedSection(const std::string& key, const std::string& subkey) {
    return SectionKey(Trim(SectionOf(key, subkey)));
}

bool ReadLines(std::vector<std::string>& lines) {
    lines.clear();
    std::ifstream in(PlatRegistryFile(), std::ios::binary);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return true;
}

bool IsSection(const std::string& line, std::string* name) {
    std::string t = Trim(line);
    if (t.size() < 2 || t.front() != '[' || t.back() != ']') return false;
    *name = SectionKey(Trim(t.substr(1, t.size() - 2)));
    return true;
}

// Splits "NAME=VALUE"; false for comments, blank lines and lines without "=".
bool IsValue(const std::string& line, std::string* name, std::string* value) {
    std::string t = Trim(line);
    if (t.empty() || t[0] == ';' || t[0] == '#') return false;
    size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    *name = NameKey(Trim(line.substr(0, eq)));
    std::string v = line.substr(eq + 1);
    size_t a = v.find_first_not_of(" \t");
    *value = a == std::string::npos ? std::string() : v.substr(a);
    return true;
}

bool MakeFolders(const std::string& file) {
    for (size_t i = 1; i < file.size(); i++) {
        if (file[i] != '/') continue;
        std::string dir = file.substr(0, i);
        if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

} // namespace

std::string PlatRegistryFile() {
    if (!registry.FileOverride.empty()) return registry.FileOverride;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && home[0] ? home : ".") + "/.config";
    }
    return base + "/akari/registry.ini";
}

void PlatRegistryFileSet(const std::string& hostPath) {
    registry.FileOverride = hostPath;
}

bool PlatRegistryGetUtf8(const std::string& key, const std::string& subkey, const std::string& name,
                         std::string& value) {
    std::vector<std::string> lines;
    if (!ReadLines(lines)) return false;
    const std::string want = WantedSection(key, subkey);
    const std::string wantName = NameKey(Trim(name));
    bool inSection = false;
    for (const std::string& line : lines) {
        std::string sec, n, v;
        if (IsSection(line, &sec)) {
            inSection = sec == want;
        } else if (inSection && IsValue(line, &n, &v) && n == wantName) {
            value = v;
            return true;
        }
    }
    return false;
}

std::string PlatRegistryRead(const std::string& key, const std::string& subkey, const std::string& name,
                             const std::string& def) {
    std::string utf8;
    if (!PlatRegistryGetUtf8(SjisToUtf8(key), SjisToUtf8(subkey), SjisToUtf8(name), utf8)) return def;
    std::string sjis;
    Utf8ToSjis(utf8, sjis); // characters without a Shift-JIS form become '?'
    return sjis;
}

bool PlatRegistrySetUtf8(const std::string& key, const std::string& subkey, const std::string& name,
                         const std::string& value) {
    // Refused: what the file cannot hold so that it reads back the same. Line breaks; brackets
    // in a key path; a name with "=", or one that would read as a comment or a section line; a
    // value with leading blanks (the reader drops them).
    auto bad = [](const std::string& s) { return s.find_first_of("\r\n", 0) != std::string::npos; };
    if (bad(key) || bad(subkey) || bad(name) || bad(value) || name.find('=') != std::string::npos)
        return false;
    const std::string trimmedName = Trim(name);
    if (trimmedName.empty() || trimmedName[0] == ';' || trimmedName[0] == '#' || trimmedName[0] == '[' ||
        key.find_first_of("[]") != std::string::npos || subkey.find_first_of("[]") != std::string::npos)
        return false;
    if (!value.empty() && (value[0] == ' ' || value[0] == '\t')) return false;
    std::vector<std::string> lines;
    ReadLines(lines); // a missing file starts empty
    const std::string section = SectionOf(key, subkey);
    const std::string want = WantedSection(key, subkey);
    const std::string wantName = NameKey(Trim(name));
    const std::string newLine = Trim(name) + "=" + value;
    int sectionAt = -1, lastInSection = -1;
    bool inSection = false, done = false;
    for (size_t i = 0; i < lines.size() && !done; i++) {
        std::string sec, n, v;
        if (IsSection(lines[i], &sec)) {
            inSection = sec == want;
            if (inSection && sectionAt < 0) sectionAt = lastInSection = static_cast<int>(i);
        } else if (inSection) {
            if (IsValue(lines[i], &n, &v) && n == wantName) {
                lines[i] = newLine;
                done = true;
            } else if (!Trim(lines[i]).empty()) {
                lastInSection = static_cast<int>(i);
            }
        }
    }
    if (!done) {
        if (sectionAt >= 0) {
            lines.insert(lines.begin() + lastInSection + 1, newLine);
        } else {
            if (!lines.empty() && !Trim(lines.back()).empty()) lines.push_back("");
            lines.push_back("[" + section + "]");
            lines.push_back(newLine);
        }
    }
    std::string text;
    for (const std::string& l : lines)
        text += l + "\n";
    const std::string file = PlatRegistryFile();
    return MakeFolders(file) && PlatHostWriteAtomic(file, text.data(), text.size());
}
