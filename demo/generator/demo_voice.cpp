// The reader of the voiced lines in the demo's scripts. It follows the compiler's reading of a
// line (definitions, leading blanks, comments, the first character deciding the kind) closely
// enough to find the page a @CV voices; it compiles nothing.
#include "demo_voice.h"

#include "script/compile.h"

#include <cstddef>

namespace {

const std::string kWideYen = "\xEF\xBF\xA5";    // ￥ ends a text line like "\"
const std::string kBullet = "\xE2\x97\x8F";     // ● starts a choice like "<"
const std::string kWideDollar = "\xEF\xBC\x84"; // ＄ of ＄０..＄３
const std::string kWideDigits[4] = {"\xEF\xBC\x90", "\xEF\xBC\x91", "\xEF\xBC\x92", "\xEF\xBC\x93"};

enum class Kind { Empty, Comment, Command, Speaker, Statement, Definition, ClickWait, Text, Other };

bool StartsWith(const std::string& s, const std::string& p) {
    return s.compare(0, p.size(), p) == 0;
}

bool EndsWith(const std::string& s, const std::string& p) {
    return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}

// The source's lines as the compiler numbers them, after a UTF-8 byte-order mark.
std::vector<std::string> SplitLines(const std::string& text) {
    const size_t bom = StartsWith(text, "\xEF\xBB\xBF") ? 3 : 0;
    return SplitScriptLines(std::string(text, bom));
}

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// Replaces the first occurrence of each definition's name, as the compiler does to every line.
// A replacement never grows a line past a few kilobytes (the compiler refuses such lines too).
void Substitute(std::string& line, const std::vector<std::pair<std::string, std::string>>& defs) {
    for (const auto& d : defs) {
        if (d.first.empty()) continue;
        size_t at = line.find(d.first);
        if (at == std::string::npos || line.size() + d.second.size() > 4096) continue;
        line.replace(at, d.first.size(), d.second);
    }
}

// ";;" and "//" start a comment anywhere after the first character.
void CutComment(std::string& s) {
    size_t cut = std::string::npos;
    for (const char* mark : {";;", "//"}) {
        size_t at = s.find(mark, 1);
        if (at < cut) cut = at;
    }
    if (cut != std::string::npos) s = Trim(s.substr(0, cut));
}

Kind KindOf(const std::string& line) {
    if (line.empty()) return Kind::Empty;
    if (StartsWith(line, kBullet)) return Kind::Other;
    switch (line[0]) {
    case ';':
    case '/': return Kind::Comment;
    case '@':
    case '*': return Kind::Command;
    case '>': return Kind::Speaker;
    case '!': return Kind::Statement;
    case '#': return Kind::Definition;
    case '=': return Kind::ClickWait;
    case ':':
    case '<':
    case '{':
    case '}':
    case '\\': return Kind::Other;
    default: return Kind::Text;
    }
}

// The clip name of a "@CV NAME" line (upper-cased, as the compiler stores it); false when the
// command is another one. Tabs inside a command are dropped, as the compiler drops them.
bool CvName(const std::string& line, std::string& name) {
    std::string text;
    for (size_t k = 1; k < line.size(); k++)
        if (line[k] != '\t') text += line[k];
    if (text.size() < 2 || (text[0] != 'C' && text[0] != 'c') || (text[1] != 'V' && text[1] != 'v'))
        return false;
    name = Trim(text.substr(2));
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return true;
}

// Why a clip name cannot be a file name beside the other clips, or nullptr when it can.
const char* BadName(const std::string& name) {
    if (name == "." || name == "..") return "is not a file name";
    if (name.size() > 200) return "is too long for a file name";
    for (unsigned char c : name) {
        if (c == '/' || c == '\\') return "holds a path separator";
        if (c < 0x20 || c == 0x7F) return "holds a control character";
    }
    return nullptr;
}

// The text as the page shows it: ＄ｎ and then $n become the names; the search resumes after
// each inserted name, so a name holding a placeholder is inserted unchanged.
std::string WithNames(std::string text, const VoiceReadContext& context) {
    for (int pass = 0; pass < 2; pass++)
        for (int i = 0; i < 4; i++) {
            const std::string mark = pass == 0 ? kWideDollar + kWideDigits[i] : "$" + std::to_string(i);
            for (size_t at = text.find(mark); at != std::string::npos;
                 at = text.find(mark, at + context.names[i].size())) {
                text.replace(at, mark.size(), context.names[i]);
            }
        }
    return text;
}

// A text line without its run-on mark; runOn tells whether it had one.
std::string WithoutRunOn(const std::string& line, bool& runOn) {
    runOn = true;
    if (line.size() > 1 && line.back() == '\\') return line.substr(0, line.size() - 1);
    if (line.size() > kWideYen.size() && EndsWith(line, kWideYen))
        return line.substr(0, line.size() - kWideYen.size());
    runOn = false;
    return line;
}

std::string Warning(const std::string& file, int line, const std::string& message) {
    return file + ":" + std::to_string(line) + ": warning: " + message;
}

} // namespace

void ReadDefaultNames(const std::string& configText, VoiceReadContext& context) {
    for (const std::string& raw : SplitLines(configText)) {
        std::string line = Trim(raw);
        const std::string key = "default_name_";
        if (!StartsWith(line, key) || line.size() <= key.size()) continue;
        int n = line[key.size()] - '0';
        size_t eq = line.find('=');
        if (n < 0 || n > 3 || eq == std::string::npos ||
            Trim(line.substr(key.size() + 1, eq - key.size() - 1)) != "")
            continue;
        std::string value = Trim(line.substr(eq + 1));
        if (!value.empty() && value[0] == '"') {
            size_t close = value.find('"', 1);
            value = value.substr(1, close == std::string::npos ? std::string::npos : close - 1);
        }
        context.names[n] = value;
    }
}

void ReadDefinitions(const std::string& defText, VoiceReadContext& context) {
    std::vector<std::string> lines = SplitLines(defText);
    for (size_t i = 1; i < lines.size(); i++) { // line 0 is a heading
        const std::string& l = lines[i];
        size_t tab = l.find('\t');
        if (!l.empty() && l[0] == '#' && tab != std::string::npos)
            context.definitions.emplace_back(l.substr(0, tab), l.substr(tab + 1));
    }
}

void ReadVoicedLines(const std::string& source, const std::string& file, const VoiceReadContext& context,
                     std::vector<VoicedLine>& out, std::vector<std::string>& warnings) {
    std::vector<std::string> lines = SplitLines(source);
    if (!lines.empty() && StartsWith(lines[0], "#RULE")) return; // a list script: data, not story
    std::vector<std::pair<std::string, std::string>> local;
    enum { Idle, AfterCv, RunOn } state = Idle;
    struct Pending : VoicedLine {
        bool namesHero; // the text holds name 0
    } pending;
    VoiceReadContext unnamedContext = context;
    unnamedContext.names[0].clear();
    auto finish = [&]() {
        if (state == AfterCv)
            warnings.push_back(Warning(file, pending.line, "@CV " + pending.name + " has no text after it"));
        else if (state == RunOn) {
            out.push_back(pending);
            if (!pending.namesHero) out.back().unnamed.clear();
        }
        state = Idle;
    };
    for (size_t i = 0; i < lines.size(); i++) {
        std::string line = lines[i];
        Substitute(line, context.definitions);
        Substitute(line, local);
        line = Trim(line);
        if (!line.empty()) {
            std::string rest = line.substr(1);
            CutComment(rest);
            line = line.substr(0, 1) + rest;
        }
        Kind kind = KindOf(line);
        if (kind == Kind::Definition) {
            size_t tab = line.find('\t');
            if (tab != std::string::npos) local.emplace_back(line.substr(0, tab), line.substr(tab + 1));
        }
        std::string name;
        if (kind == Kind::Command && CvName(line, name)) {
            finish();
            const int at = static_cast<int>(i) + 1;
            if (name.empty()) continue; // "@CV" alone stops the voice; there is nothing to speak
            if (const char* why = BadName(name)) {
                warnings.push_back(
                    Warning(file, at, "the voice name \"" + name + "\" " + why + "; not voiced"));
                continue;
            }
            pending = Pending{{name, "", "", at}, false};
            state = AfterCv;
            continue;
        }
        if (state == Idle) continue;
        if (kind == Kind::Text) {
            bool runOn = false;
            std::string shown = WithoutRunOn(line, runOn);
            pending.text += WithNames(shown, context);
            pending.unnamed += WithNames(shown, unnamedContext);
            pending.namesHero |= pending.unnamed.size() != pending.text.size();
            state = RunOn;
            if (!runOn) finish();
            continue;
        }
        // Lines that leave the page open; anything else (a label, a choice, a block) ends it.
        bool keepsPage = kind == Kind::Empty || kind == Kind::Comment || kind == Kind::Command ||
                         kind == Kind::Statement || kind == Kind::Definition || kind == Kind::Speaker ||
                         (kind == Kind::ClickWait && state == RunOn);
        if (!keepsPage) finish();
    }
    finish();
}
