// Compile unit: the line compiler. Each source line becomes one record (two for a one-line IF,
// plus the automatic page end after a text line); definitions, rule files, labels, choices,
// blocks and the choice-block commands with their case scan are handled here, command lines
// go to CompileCommand.
//
// [SECTION] sources and definitions   [SECTION] records   [SECTION] line kinds
// [SECTION] choice blocks             [SECTION] scripts   [SECTION] images and files
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/plat_file.h"
#include "resources/sub.h"
#include "script/commands.h"
#include "script/compile_internal.h"

namespace {
// Shift-JIS forms the line compiler recognises.
const std::string kBullet = "\x81\x9c";        // a choice written with a bullet instead of "<"
const std::string kWideYen = "\x81\x8f";       // a full-width yen sign ends a line like "\"
const std::string kWideDollar = "\x81\x90";    // full-width "$" of the speaker-number names
constexpr unsigned char kWideDigitLead = 0x82; // full-width digits 0..3 are 0x82 0x4F..0x52

bool StartsWith(const std::string& s, const std::string& p) {
    return s.compare(0, p.size(), p) == 0;
}

std::string RemoveTabs(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (c != '\t') out += c;
    return out;
}

// Offset of the last character's first byte, walking the Shift-JIS text from the start (a trail
// byte may hold any value, so only a walk from the front tells where characters begin).
size_t LastCharStart(const std::string& s) {
    size_t i = 0, last = 0;
    while (i < s.size()) {
        last = i;
        i += IsSjisLead(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
    }
    return last;
}
} // namespace

void CutComment(std::string& s, size_t from) {
    bool cut = false;
    for (const char* mark : {";;", "//"}) {
        size_t at = SjisFind(s, mark, from);
        if (at != std::string::npos) {
            s.resize(at);
            cut = true;
        }
    }
    if (!cut) return;
    size_t keep = s.find_last_not_of(" \t");
    s.resize(keep == std::string::npos || keep < from ? from : keep + 1);
}

// [SECTION] sources and definitions

CompileSourceReader compileSourceReader = nullptr;

void SetScriptSources(const std::vector<std::string>& names, const std::vector<std::string>& paths) {
    compiler.SourceNames.clear();
    for (const std::string& n : names)
        compiler.SourceNames.push_back(SjisUpper(n));
    compiler.SourcePaths = paths;
    compiler.SourcePaths.resize(compiler.SourceNames.size());
    compiler.started = false;
    compiler.DefMissing = false;
    compiler.GlobalDefinitions.clear();
}

std::vector<std::string> SplitScriptLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t i = 0, n = text.size();
    while (i < n) {
        size_t j = i;
        while (j < n && text[j] != '\r' && text[j] != '\n')
            j++;
        lines.emplace_back(text, i, j - i);
        if (j < n && text[j] == '\r' && j + 1 < n && text[j + 1] == '\n') j++;
        i = j + 1;
    }
    return lines;
}

void SetGlobalDefinitions(const std::string& text) {
    compiler.GlobalDefinitions.clear();
    std::vector<std::string> lines = SplitScriptLines(text);
    for (size_t i = 1; i < lines.size(); i++) { // line 0 is a heading
        const std::string& l = lines[i];
        size_t tab = l.find('\t');
        if (l.empty() || l[0] != '#' || tab == std::string::npos) continue;
        compiler.GlobalDefinitions.emplace_back(l.substr(0, tab), l.substr(tab + 1));
    }
}

namespace {
bool ReadSource(const std::string& path, std::string& text) {
    if (compileSourceReader) return compileSourceReader(path, text);
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

int FindSource(const std::string& name) {
    std::string upper = SjisUpper(name);
    for (size_t i = 0; i < compiler.SourceNames.size(); i++)
        if (compiler.SourceNames[i] == upper) return static_cast<int>(i);
    return -1;
}

// Replaces the first occurrence of each definition's name, global ones first. Definitions may
// name each other, so a chain of them can double the line at every step: a line that would grow
// past kMaxExpandedLineBytes is refused (false) before it is built.
bool Substitute(std::string& line) {
    for (const auto* defs : {&compiler.GlobalDefinitions, &compiler.LocalDefinitions}) {
        for (const auto& d : *defs) {
            if (d.first.empty()) continue;
            size_t at = SjisFind(line, d.first);
            if (at == std::string::npos) continue;
            if (d.second.size() > d.first.size() &&
                line.size() + (d.second.size() - d.first.size()) > size_t(kMaxExpandedLineBytes))
                return false;
            line.replace(at, d.first.size(), d.second);
        }
    }
    return true;
}

// [SECTION] records

void OpenRecord(int line) {
    Emit16(line);
    compiler.LengthSlot = compiler.CodeLength;
    EmitByte(0);
    compiler.RecordStart = compiler.CodeLength;
}
} // namespace

void CloseRecord() {
    int length = compiler.CodeLength - compiler.RecordStart;
    if (length > kMaxRecordLength) {
        // A length byte cannot hold it, and stepping over it would land inside it: the line
        // becomes a no-op record, and case slots that were reserved in it are forgotten.
        CompileError("command too long (" + std::to_string(length) + " bytes)");
        compiler.CodeLength = compiler.RecordStart;
        EmitByte(kOpNop);
        std::vector<PendingPatch>& p = compiler.PendingPatches;
        for (size_t i = p.size(); i-- > 0;)
            if (p[i].offset >= compiler.RecordStart) p.erase(p.begin() + static_cast<long>(i));
        length = 1;
    }
    if (compiler.TextWaitState == 2) compiler.TextWaitState = 0;
    if (compiler.LengthSlot < compiler.CodeLength)
        compiler.CodeBuffer[compiler.LengthSlot] = static_cast<uint8_t>(length);
}

void ReopenRecord() {
    CloseRecord();
    OpenRecord(compiler.CurrentLine);
}

// [SECTION] line kinds

namespace {
void CompileText(std::string text) {
    EmitByte(kOpText);
    compiler.TextWaitState = 1;
    // "\" or a full-width yen at the end joins the next line to this page. A "\" that is the
    // second byte of a double-byte character (katakana so, for one) is part of that character.
    size_t last = LastCharStart(text);
    if (text.size() > 1 && last == text.size() - 1 && text[last] == '\\') {
        text.pop_back();
        compiler.TextWaitState = 0;
    } else if (text.size() >= 2 && last == text.size() - 2 && text.compare(last, 2, kWideYen) == 0) {
        text.resize(last);
        compiler.TextWaitState = 0;
    }
    Emit16(StringIndex(text));
}

void CompileSpeaker(const std::string& line) {
    std::string rest = line.substr(1);
    int number = -1;
    if (rest.size() == 2 && rest[0] == '$' && rest[1] >= '0' && rest[1] <= '3') number = rest[1] - '0';
    if (rest.size() == 4 && StartsWith(rest, kWideDollar) &&
        static_cast<unsigned char>(rest[2]) == kWideDigitLead &&
        static_cast<unsigned char>(rest[3]) >= 0x4F && static_cast<unsigned char>(rest[3]) <= 0x52)
        number = static_cast<unsigned char>(rest[3]) - 0x4F;
    if (number >= 0) {
        EmitByte(kOpNameNumber);
        EmitByte(number);
    } else {
        EmitByte(kOpName);
        Emit16(StringIndex(rest));
    }
}

void CompileLabel(const std::string& line) {
    std::string name = line.substr(1);
    int index = -1;
    for (size_t k = 0; k < compiler.LabelTable.size(); k++)
        if (SjisEqualNoCase(compiler.LabelTable[k], name)) index = static_cast<int>(k);
    bool isNew = index < 0;
    if (!isNew) {
        CompileError("label defined twice: " + name);
    } else if (static_cast<int>(compiler.LabelTable.size()) >= kMaxLabels) {
        CompileError("more than 256 labels");
        compiler.LabelOverflow = true;
        index = 0;
        isNew = false;
    } else {
        compiler.LabelTable.push_back(name);
        index = static_cast<int>(compiler.LabelTable.size()) - 1;
    }
    EmitByte(kOpLabel);
    EmitByte(index);
    if (isNew) compiler.LabelPositions[index] = compiler.CodeLength; // the record after the label
}

void CompileChoice(const std::string& line) {
    if (!InChoiceBlock()) {
        // Run into, a choice ends its case body by going to the block's end; outside a choice
        // block there is none.
        CompileError("a choice line \"<\" outside a choice block (SELECT, CLICKMAP, SWITCH)");
        EmitByte(kOpNop);
        return;
    }
    std::string rest = line.substr(1);
    std::string condition, text;
    bool hasCondition = !rest.empty() && rest[0] == '(';
    if (hasCondition) {
        size_t close = SjisFind(rest, ")", 1);
        condition = rest.substr(1, close == std::string::npos ? std::string::npos : close - 1);
        text = close == std::string::npos ? std::string() : rest.substr(close + 1);
    } else {
        text = rest;
    }
    EmitByte(kOpChoice);
    Emit16(text.empty() ? -1 : StringIndex(text));
    if (hasCondition)
        CompileExpression(condition);
    else
        EmitAlwaysTrue();
}

void CompileBlockOpen() {
    int level = compiler.BlockLevel;
    if (level >= kMaxBlockLevel) {
        CompileError("more than 9 blocks open");
        EmitByte(kOpNop);
        return;
    }
    EmitByte(kOpBlockOpen);
    EmitByte(compiler.BlockKinds[level]);
    Emit16(0); // the record after the matching "}", filled in there
    compiler.BlockStarts[level] = compiler.CodeLength;
    compiler.BlockLevel++;
}

void CompileBlockClose() {
    if (compiler.BlockLevel == 0) {
        CompileError("\"}\" with no block open");
        EmitByte(kOpNop);
        return;
    }
    int level = --compiler.BlockLevel;
    int kind = compiler.BlockKinds[level];
    EmitByte(kOpBlockClose);
    EmitByte(kind);
    Emit16(kind == kBlockLoop ? compiler.LoopStarts[level] : compiler.BlockStarts[level]);
    Patch16(compiler.BlockStarts[level] - 2, compiler.CodeLength);
}

// [SECTION] choice blocks

// SELECT, CLICKMAP, SWITCH: the command's record lists the offsets of its cases' "<" records and
// of the block's closing "}", filled in as the compiler reaches those lines.
void CompileChoiceBlock(const std::string& upper, int i) {
    int level = compiler.BlockLevel;
    compiler.BlockKinds[level] = kBlockChoice;
    if (StartsWith(upper.substr(1), "SELECT")) {
        // Choices shown right after a page-ending text line appear with that text still on the
        // window: the page end just emitted before this record is cancelled.
        if (compiler.TextWaitState == 2) {
            if (compiler.PageEndRecord == compiler.RecordStart - 4)
                compiler.CodeBuffer[compiler.PageEndRecord] = kOpNop;
            compiler.TextWaitState = 0;
        }
        EmitByte(kOpSelect);
        Emit16(EncodeOperand(upper.size() > 8 ? upper.substr(8) : std::string()));
    } else if (StartsWith(upper.substr(1), "SWITCH")) {
        EmitByte(kOpSwitch);
    } else {
        EmitByte(kOpClickMap);
        Emit16(StringIndex(upper.size() > 10 ? upper.substr(10) : std::string()));
    }
    int countSlot = compiler.CodeLength;
    EmitByte(0);
    int count = 0, scanLevel = level, end = -1;
    const std::vector<std::string>& lines = compiler.Lines;
    for (size_t j = static_cast<size_t>(i) + 1; j < lines.size(); j++) {
        std::string s = RemoveTabs(lines[j]);
        if (s.empty()) continue;
        if (StartsWith(s, kBullet)) {
            s.erase(0, 1); // the bullet's two bytes become the one "<"
            s[0] = '<';
        }
        if (s[0] == '{')
            scanLevel++;
        else if (s[0] == '}')
            scanLevel--;
        else if (s[0] == '<' && scanLevel == level + 1) {
            compiler.PendingPatches.push_back({static_cast<int>(j), compiler.CodeLength});
            Emit16(0);
            count++;
        }
        if (scanLevel < level + 1) {
            end = static_cast<int>(j);
            break;
        }
    }
    if (compiler.CodeLength > countSlot) compiler.CodeBuffer[countSlot] = static_cast<uint8_t>(count);
    if (end >= 0)
        compiler.PendingPatches.push_back({end, compiler.CodeLength});
    else
        CompileError("choice block not closed");
    Emit16(0);
}

void CompileCommandLine(const std::string& line, int i) {
    std::string upper = SjisUpper(line);
    std::string word = upper.substr(1);
    if (StartsWith(word, "SELECT") || StartsWith(word, "CLICKMAP") || StartsWith(word, "SWITCH"))
        CompileChoiceBlock(upper, i);
    else
        CompileCommand(line);
}

// One data line of a rule file: stored upper-cased in the string table, producing no record.
void CompileDataLine(const std::string& raw) {
    if (raw.empty() || raw[0] == ';') return;
    std::string s = RemoveTabs(SjisUpper(raw));
    CutComment(s);
    NewString(s);
    compiler.DataLines.push_back(compiler.CurrentLine);
}

void CompileLine(int i) {
    compiler.CurrentLine = i;
    const std::string& raw = compiler.Lines[static_cast<size_t>(i)];
    if (compiler.RuleKind == 0) {
        if (raw == "#RULE_SPR" || raw == "#RULE_BG") {
            compiler.RuleKind = raw == "#RULE_SPR" ? 1 : 2;
            return;
        }
        if (raw == "#RULE_MAP_OLD")
            compiler.RuleKind = 3;
        else if (raw == "#RULE_ETC")
            compiler.RuleKind = 4;
        else if (raw == "#RULE_VIEWER")
            compiler.RuleKind = 5;
    }
    if (compiler.RuleKind != 0) {
        CompileDataLine(raw);
        return;
    }
    if (compiler.TextWaitState == 1) {
        // The previous text line ends its page: a page-end record carrying this line's number.
        OpenRecord(i);
        compiler.PageEndRecord = compiler.RecordStart;
        EmitByte(kOpPageEnd);
        compiler.TextWaitState = 2;
        if (compiler.LengthSlot < compiler.CodeLength) compiler.CodeBuffer[compiler.LengthSlot] = 1;
    }
    std::string line = raw;
    bool expanded = Substitute(line);

    std::vector<PendingPatch>& p = compiler.PendingPatches;
    for (size_t k = p.size(); k-- > 0;) {
        if (p[k].line == i) {
            Patch16(p[k].offset, compiler.CodeLength);
            p.erase(p.begin() + static_cast<long>(k));
        }
    }
    OpenRecord(i);
    if (!expanded) {
        CompileError("definitions make the line longer than " + std::to_string(kMaxExpandedLineBytes) +
                     " bytes");
        EmitByte(kOpNop);
        CloseRecord();
        return;
    }

    size_t start = line.find_first_not_of(" \t");
    line.erase(0, start == std::string::npos ? line.size() : start);
    if (line.empty()) {
        // Empty lines and lines of blanks alike. They leave TextWaitState as it is.
        EmitByte(kOpEmpty);
        if (compiler.LengthSlot < compiler.CodeLength) compiler.CodeBuffer[compiler.LengthSlot] = 1;
        return;
    }
    CutComment(line, 1);             // a comment starts anywhere but at the very start of the line
    if (StartsWith(line, kBullet)) { // a line opening with the bullet is a choice, as with "<"
        line.erase(0, kBullet.size() - 1);
        line[0] = '<';
    }

    switch (line[0]) {
    case ';':
    case '/':
        EmitByte(kOpComment);
        Emit16(StringIndex(line));
        break;
    case '#': {
        EmitByte(kOpComment);
        Emit16(NewString(line));
        size_t tab = line.find('\t');
        if (tab != std::string::npos)
            compiler.LocalDefinitions.emplace_back(line.substr(0, tab), line.substr(tab + 1));
        break;
    }
    case '!':
        EmitByte(kOpStatement);
        CompileExpression(line.substr(1));
        break;
    case ':': CompileLabel(line); break;
    case '<': CompileChoice(line); break;
    case '=': EmitByte(kOpClickWait); break;
    case '>': CompileSpeaker(line); break;
    case '\\':
        // Would start a record with no operation byte, which nothing can run.
        CompileError("a line cannot start with \"\\\"");
        EmitByte(kOpNop);
        break;
    case '{': CompileBlockOpen(); break;
    case '}': CompileBlockClose(); break;
    case '@':
    case '*': CompileCommandLine(line, i); break;
    default: CompileText(line); break;
    }
    CloseRecord();
}
} // namespace

// [SECTION] scripts

bool CompileScriptText(const std::string& name, const std::string& text) {
    compiler.CurrentScript = SjisUpper(name);
    compiler.CurrentLine = -1;
    compiler.LocalDefinitions.clear();
    compiler.StringTable.clear();
    compiler.StringLookup.clear();
    compiler.LabelTable.clear();
    compiler.DataLines.clear();
    compiler.Lines = SplitScriptLines(text);
    bool failed = false;
    for (size_t i = 0; i < compiler.Lines.size(); i++) {
        std::string& l = compiler.Lines[i];
        if (l.find('\0') == std::string::npos) continue;
        // Strings of the image end at a 0 byte, so none may hold one.
        compiler.CurrentLine = static_cast<int>(i);
        CompileError("line holds a 0 byte");
        l.erase(std::remove(l.begin(), l.end(), '\0'), l.end());
    }
    compiler.SourceLineCount = static_cast<int>(compiler.Lines.size());
    if (compiler.SourceLineCount > 0xFFFF) {
        compiler.CurrentLine = 0xFFFF; // the first line past the limit
        CompileError("more than 65535 lines");
        return true;
    }
    if (compiler.Lines.empty() || !StartsWith(compiler.Lines[0], "#RULE")) compiler.Lines.push_back("@end");
    compiler.CodeLength = 0;
    compiler.CodeOverflow = compiler.LabelOverflow = false;
    compiler.BlockLevel = 0;
    // Per-level tables start clean for every script, so a script compiles the same whatever was
    // compiled before it in the run.
    for (int k = 0; k < kBlockTableSize; k++)
        compiler.BlockKinds[k] = compiler.BlockStarts[k] = compiler.LoopStarts[k] = 0;
    compiler.PendingPatches.clear();
    compiler.TextWaitState = 0;
    compiler.PageEndRecord = -1;
    compiler.RuleKind = 0;
    for (size_t i = 0; i < compiler.Lines.size() && !compiler.CodeOverflow; i++)
        CompileLine(static_cast<int>(i)); // past the code limit the script fails: stop there
    if (compiler.CodeOverflow) {
        // Reported at the line that did not fit; the rest of the file was never read, so its
        // blocks are not "left open".
        CompileError("code longer than 10000 bytes");
        return true;
    }
    // The end of the file is its last line (the added "@end" line is no line of the file).
    compiler.CurrentLine = compiler.SourceLineCount - 1;
    if (compiler.BlockLevel != 0) CompileError("blocks left open at the end of the file");
    EmitByte(0); // end marker, not a record
    if (compiler.CodeOverflow && !failed) {
        CompileError("code longer than 10000 bytes");
        failed = true;
    }
    if (compiler.LabelOverflow) failed = true;
    if (compiler.StringTable.size() > 0xFFFF) {
        CompileError("more than 65535 strings");
        failed = true;
    }
    return failed;
}

bool CompileScript(const std::string& name) {
    if (!compiler.started) {
        compiler.started = true;
        int def = FindSource("_DEF");
        std::string text;
        if (def < 0 || !ReadSource(compiler.SourcePaths[static_cast<size_t>(def)], text))
            compiler.DefMissing = true;
        else
            SetGlobalDefinitions(text);
    }
    compiler.CurrentScript = SjisUpper(name);
    compiler.CurrentLine = -1;
    if (compiler.DefMissing) {
        CompileError("the definitions file _DEF is missing");
        return true;
    }
    int index = FindSource(name);
    if (index < 0) {
        CompileError("no source for script " + compiler.CurrentScript);
        return true;
    }
    std::string text;
    if (!ReadSource(compiler.SourcePaths[static_cast<size_t>(index)], text)) {
        CompileError("cannot read " + compiler.SourcePaths[static_cast<size_t>(index)]);
        return true;
    }
    return CompileScriptText(name, text);
}

// [SECTION] images and files

std::vector<uint8_t> CompiledImage() {
    std::vector<uint8_t> v(static_cast<size_t>(kImageHeaderSize + compiler.CodeLength), 0);
    std::memcpy(v.data() + kImageHeaderSize, compiler.CodeBuffer, static_cast<size_t>(compiler.CodeLength));
    size_t labels = compiler.LabelTable.size();
    for (size_t k = 0; k < labels; k++) {
        v.push_back(compiler.LabelPositions[k] & 0xFF);
        v.push_back((compiler.LabelPositions[k] >> 8) & 0xFF);
    }
    for (const auto* table : {&compiler.StringTable, &compiler.LabelTable}) {
        for (const std::string& s : *table) {
            v.insert(v.end(), s.begin(), s.end());
            v.push_back(0);
        }
    }
    auto put = [&](int at, uint32_t x, int bytes) {
        for (int k = 0; k < bytes; k++)
            v[static_cast<size_t>(at + k)] = static_cast<uint8_t>(x >> (8 * k));
    };
    put(kImagePayloadSize, static_cast<uint32_t>(v.size() - kImageHeaderSize), 4);
    put(kImageCodeLength, static_cast<uint32_t>(compiler.CodeLength), 4);
    put(kImageStringCount, static_cast<uint32_t>(compiler.StringTable.size()), 2);
    put(kImageLabelCount, static_cast<uint32_t>(labels), 2);
    put(kImageSourceLines, static_cast<uint32_t>(compiler.SourceLineCount), 2);
    return v;
}

bool BuildScript(const std::string& name, int mode) {
    int index = FindSource(name);
    if (index < 0) {
        compiler.CurrentScript = SjisUpper(name);
        compiler.CurrentLine = -1;
        CompileError("no source for script " + compiler.CurrentScript);
        return false;
    }
    const std::string& source = compiler.SourcePaths[static_cast<size_t>(index)];
    std::string target = source.empty() ? std::string("CMP") : source.substr(0, source.size() - 1) + "CMP";
    std::error_code ec;
    if (mode == 1 && std::filesystem::exists(target, ec)) {
        auto built = std::filesystem::last_write_time(target, ec);
        auto written = std::filesystem::last_write_time(source, ec);
        // The global definitions are part of every script: a newer "_DEF" makes each one stale.
        int def = FindSource("_DEF");
        if (!ec && def >= 0) {
            std::error_code defError;
            auto defined =
                std::filesystem::last_write_time(compiler.SourcePaths[static_cast<size_t>(def)], defError);
            if (!defError && defined > written) written = defined;
        }
        if (!ec && built > written) return false; // up to date
    }
    if (CompileScript(name)) {
        // A stale image must not pass for the current one.
        std::filesystem::remove(target, ec);
        return false;
    }
    std::vector<uint8_t> image = CompiledImage();
    // Written whole or not at all: a failed write keeps the previous image with its old time, so
    // the next run compiles the script again instead of taking a fragment as up to date.
    if (!PlatHostWriteAtomic(target, image.data(), image.size())) {
        compiler.CurrentLine = -1;
        CompileError("cannot write " + target);
        return false;
    }
    return true;
}
