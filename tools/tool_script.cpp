// akaritool script dump: a readable listing of a compiled script image — every record with its
// source line, operation and operands (decoded by the operation table), then the string and
// label tables. Strings are shown in UTF-8.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/plat_sjis.h"
#include "script/commands.h"
#include "script/script.h"
#include "tool.h"

namespace {
// Joins the pieces of one output field (appending keeps GCC's string-concatenation warnings quiet).
template <typename... T> std::string Join(const T&... parts) {
    std::string out;
    (out.append(parts), ...);
    return out;
}
std::string Num(int v) {
    return std::to_string(v);
}

// Conversion comes before escaping because the second byte of a Shift-JIS character can equal a
// backslash; escaping the raw bytes would break such characters. In UTF-8 these comparisons match
// only the real ASCII characters.
std::string Quote(const std::string& sjis) {
    std::string out = "\"";
    for (char c : SjisToUtf8(sjis)) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out + "\"";
}

// Families are half-open ranges, each ending where the next begins, so kVarBaseB + 3 prints as B3.
// An index outside them all prints as # and the raw number.
std::string VariableName(int index) {
    struct Family {
        char letter;
        int base, end;
    } families[] = {{'V', kVarBaseV, kVarBaseB}, {'B', kVarBaseB, kVarBaseF}, {'F', kVarBaseF, kVarBaseE},
                    {'E', kVarBaseE, kVarBaseD}, {'D', kVarBaseD, kVarBaseR}, {'R', kVarBaseR, kVarBaseS},
                    {'S', kVarBaseS, kVarBaseL}, {'L', kVarBaseL, kVarBaseG}, {'G', kVarBaseG, kVarBaseQ},
                    {'Q', kVarBaseQ, kRandomEnd}};
    for (const Family& f : families)
        if (index >= f.base && index < f.end) return Join(std::string(1, f.letter), Num(index - f.base));
    return Join("#", Num(index));
}

// A cursor over one record's operands. Reads advance pos, so they must happen in stored order.
// Once bad is set it stays set, and the loops above it stop on it.
struct Reader {
    const ScriptSlot& slot;
    int pos, end; // operands of one record: [pos, end)
    bool bad = false;

    // Past the end this returns 0 without moving, so callers must look at bad before trusting a
    // zero.
    int U8() {
        if (pos >= end) {
            bad = true;
            return 0;
        }
        return slot.code[pos++];
    }
    int U16() {
        // The low byte is read in its own statement because C++ does not fix the order of two
        // calls within one expression. Bytes 34 12 give 0x1234.
        int lo = U8();
        return lo | (U8() << 8);
    }
    int S16() { return static_cast<int16_t>(U16()); }
    std::string String() {
        int i = S16();
        // A negative index means no string; FF FF reads as -1 and prints "-". An index past the
        // table is still shown, as in "s7?", so the listing can go on.
        if (i < 0) return "-";
        if (i >= static_cast<int>(slot.strings.size())) return Join("s", Num(i), "?");
        return Join("s", Num(i), " ", Quote(slot.strings[static_cast<size_t>(i)]));
    }
    std::string Code() {
        int c = U16();
        // One 16-bit value carries three cases. The none marker is tested first so that it is not
        // taken for a constant; kOperandConstBase + 5 then prints 5, and anything below the base
        // is a variable index.
        if (c == kOperandNone) return "none";
        if (c >= kOperandConstBase) return std::to_string(c - kOperandConstBase);
        return VariableName(c);
    }
    std::string Expression() {
        static const char* const ops[] = {"+", "-",  "*", "/",  "&",  "|",  "%", "=", "<>",
                                          ">", ">=", "<", "<=", "&&", "||", "[", "]"};
        std::string out;
        while (!bad) {
            int t = U8();
            // Without this check the 0 returned at the end of the operands would be read as a
            // token.
            if (bad) break;
            if (t == kExprEnd) return out.empty() ? "(empty)" : out;
            if (!out.empty()) out += ' ';
            // A token in this low range is itself the high byte of a variable index, with the low
            // byte following: 1 then 2 is index 258.
            if (t < kExprConst8)
                out += VariableName((t << 8) | U8());
            else if (t == kExprConst8)
                out += std::to_string(U8());
            else if (t == kExprConst16)
                out += std::to_string(S16());
            else if (t == kExprConst32) {
                // The low half is stored first. Combining as unsigned keeps the shift defined, and
                // the final cast restores the sign: FE FF FF FF prints -2.
                uint32_t u = static_cast<uint32_t>(U16());
                u |= static_cast<uint32_t>(U16()) << 16;
                out += std::to_string(static_cast<int32_t>(u));
            } else
                out += ops[t - kExprAdd];
        }
        return out + " (unterminated)";
    }
    std::string One(char kind) {
        switch (kind) {
        case 'b': return std::to_string(U8());
        case 'n': return std::to_string(S16());
        case 's': return String();
        case 'c': return Code();
        case 'o': return Join("@", Num(S16()));
        case 'e': return Join("[", Expression(), "]");
        case 't': return Join("trans ", Num(U8()));
        case 'P': {
            // Read into a local first, since the order in which Join's arguments are evaluated is
            // not fixed and the two numbers could swap.
            int a = S16();
            return Join("(", Num(a), ",", Num(S16()), ")");
        }
        case 'w': {
            int v = U8();
            // 255 and 254 stand alone in one byte; any other value is followed by a two-byte code
            // operand.
            if (v == 255) return "ON";
            if (v == 254) return "OFF";
            return std::to_string(v) + " " + Code();
        }
        // The width of an unknown kind is unknown too, so decoding of this record stops here.
        default: bad = true; return "?";
        }
    }
    std::string Operands(const char* layout) {
        std::string out;
        for (const char* p = layout; *p && !bad; p++) {
            // "#" is followed by the letter to repeat, and the data starts with a count byte. For
            // "#c" with count 2, five bytes are read: the count and two codes of two bytes.
            if (*p == '#') {
                int n = U8();
                out += " count " + std::to_string(n);
                p++;
                for (int k = 0; k < n && !bad; k++)
                    out += Join(" ", One(*p));
            } else {
                out += Join(" ", One(*p));
            }
        }
        return out;
    }
};

int Dump(const std::string& path) {
    std::vector<unsigned char> bytes;
    if (!ToolReadFile(path, bytes)) return ToolError("cannot read " + path);
    auto slot = std::make_unique<ScriptSlot>();
    if (!ScriptImageRead(bytes.data(), bytes.size(), *slot))
        return ToolError(path + ": not a compiled script image, or it does not fit a script slot");
    std::printf("script %s: code %d bytes, %zu strings, %d labels, %d source lines\n", path.c_str(),
                slot->codeLength, slot->strings.size(), slot->labelCount, slot->sourceLines);
    std::printf("records (offset, source line from 1, operation, operands):\n");
    int pos = 0;
    while (pos < slot->codeLength) {
        // A single zero as the last byte is the end mark. It is checked before the header test,
        // which would report it as a truncated record.
        if (pos == slot->codeLength - 1 && slot->code[pos] == 0) {
            std::printf("  %05d end\n", pos);
            break;
        }
        if (pos + kRecordOperands > slot->codeLength) {
            std::printf("  %05d truncated record\n", pos);
            break;
        }
        const uint8_t* r = slot->code + pos;
        int line = static_cast<int16_t>(r[kRecordLine] | (r[kRecordLine + 1] << 8));
        int length = r[kRecordLength], op = r[kRecordOp];
        if (length == 0) {
            std::printf("  %05d line %d  record without an operation byte\n", pos, line + 1);
            break;
        }
        // The length does not include the three bytes of line number and length itself: a record
        // at offset 100 with length 5 ends at 108.
        int end = pos + 3 + length;
        const ScriptOpInfo* info = op < kOpCount ? &ScriptOpInfoOf(op) : nullptr;
        std::string text;
        if (info && info->mnemonic) {
            // Operands are clipped to the end of the code, so a length that runs past it sets bad
            // instead of reading beyond the image.
            Reader rd{*slot, pos + kRecordOperands, end > slot->codeLength ? slot->codeLength : end};
            text = std::string(info->mnemonic) + rd.Operands(info->layout);
            if (rd.bad)
                text += "  (operands do not fit the record)";
            else if (rd.pos != rd.end)
                text += "  (" + std::to_string(rd.end - rd.pos) + " extra bytes)";
        } else {
            text = "op " + std::to_string(op) + " (unknown)";
        }
        std::printf("  %05d line %d  %s\n", pos, line + 1, text.c_str());
        // Stepping by the stored length, not by what Reader consumed, keeps later records aligned
        // when this one was unknown or decoded badly.
        pos = end;
    }
    std::printf("strings:\n");
    // These numbers are the ones String prints for operands, so an entry such as s4 can be looked
    // up here.
    for (size_t i = 0; i < slot->strings.size(); i++)
        std::printf("  s%zu %s\n", i, Quote(slot->strings[i]).c_str());
    std::printf("labels:\n");
    for (int i = 0; i < slot->labelCount; i++)
        std::printf("  %d %s @%d\n", i, Quote(slot->labelNames[static_cast<size_t>(i)]).c_str(),
                    slot->labelOffsets[i]);
    return 0;
}

int ScriptMain(const std::vector<std::string>& args) {
    const char* usage = "script dump FILE.CMP";
    if (ToolWantsHelp(args)) {
        std::printf("usage: akaritool %s\n"
                    "Lists a compiled script image: every record with its offset, source line (from 1),\n"
                    "operation and operands, then the string table and the labels with their offsets.\n",
                    usage);
        return 0;
    }
    if (args.size() != 2 || args[0] != "dump") return ToolUsage(usage);
    return Dump(args[1]);
}

ToolCommand reg("script", "readable dump of a compiled script image", ScriptMain);
} // namespace
