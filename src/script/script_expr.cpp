// Script unit: variables, operand codes and expressions — reading and writing the variable
// families, compiling expression text to expression bytes and evaluating those bytes.
//
// Expressions have no precedence: values combine strictly left to right, and the operator in
// force carries over from the left side of a comparison to its first right-hand value. In a
// statement ("!" lines) the first variable is the assignment target and is not read.
#include <cstring>

#include "resources/sub.h"
#include "script/commands.h"
#include "script/compile_internal.h"
#include "script/script.h"

// [SECTION] variables

ScriptState script;

namespace {
bool GetBit(const uint8_t* bits, int n) {
    return (bits[n >> 3] >> (n & 7)) & 1;
}
void SetBit(uint8_t* bits, int n, bool on) {
    if (on)
        bits[n >> 3] |= static_cast<uint8_t>(1u << (n & 7));
    else
        bits[n >> 3] &= static_cast<uint8_t>(~(1u << (n & 7)));
}

// Uniform 31-bit random numbers (xorshift32). The engine sets no seed: a run starts from a
// fixed one, so headless runs repeat exactly.
int RandomValue() {
    uint32_t x = script.RandomState ? script.RandomState : 0x2545F491u;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    script.RandomState = x;
    return static_cast<int>(x >> 1);
}

// Reads the families below the constants (0..55099); false when the index names none.
bool ReadFamily(int index, int* value) {
    if (index < 0) return false;
    if (index < kVarBaseB)
        *value = script.VVars[index];
    else if (index < kVarBaseF)
        *value = script.BVars[index - kVarBaseB];
    else if (index < kVarBaseE)
        *value = GetBit(script.FVars, index - kVarBaseF);
    else if (index < kVarBaseD)
        *value = GetBit(script.PersistentFlags, index - kVarBaseE);
    else if (index < kVarBaseR)
        *value = script.DVars[index - kVarBaseD];
    else if (index < kVarBaseS)
        *value = script.RVars[index - kVarBaseR];
    else if (index < kVarBaseL)
        *value = script.SystemVars[index - kVarBaseS];
    else if (index < kVarBaseG)
        *value = script.LVars[index - kVarBaseL];
    else if (index < kVarBaseG + kVarCountG)
        *value = script.GlobalInts[index - kVarBaseG];
    else
        return false;
    return true;
}

void RangeError(int index) {
    ReportScriptError(kScriptErrorRuntime, "variable index out of range: " + std::to_string(index));
}
} // namespace

int ReadVariable(int index) {
    int v = 0;
    if (ReadFamily(index, &v)) return v;
    if (index >= kVarBaseQ && index < kRandomEnd) {
        int range = index - kVarBaseQ;
        return range > 0 ? RandomValue() % range : 0; // Q0 has no numbers to draw from
    }
    RangeError(index);
    return 0;
}

int ReadOperand(int index) {
    int v = 0;
    if (ReadFamily(index, &v)) return v;
    if (index >= kOperandConstBase && index < kOperandConstEnd) return index - kOperandConstBase;
    RangeError(index);
    return 0;
}

bool WriteVariable(int index, int value) {
    if (index < 0 || index >= kOperandConstBase) {
        RangeError(index);
        return true;
    }
    if (index < kVarBaseB)
        script.VVars[index] = static_cast<int16_t>(value);
    else if (index < kVarBaseF) {
        // byte variables are read only for scripts
    } else if (index < kVarBaseE)
        SetBit(script.FVars, index - kVarBaseF, value != 0);
    else if (index < kVarBaseD) {
        if (value != 0) SetBit(script.PersistentFlags, index - kVarBaseE, true); // never cleared
    } else if (index < kVarBaseR)
        script.DVars[index - kVarBaseD] = value;
    else if (index < kVarBaseS)
        script.RVars[index - kVarBaseR] = value;
    else if (index < kVarBaseL)
        script.SystemVars[index - kVarBaseS] = value;
    else if (index < kVarBaseG)
        script.LVars[index - kVarBaseL] = static_cast<int16_t>(value);
    else
        script.GlobalInts[index - kVarBaseG] = value;
    return false;
}

bool CompareValues(int a, int b, int kind) {
    switch (kind) {
    case 1:
    case 7: return a == b;
    case 2: return a != b;
    case 3: return a > b;
    case 4: return a >= b;
    case 5: return a < b;
    case 6: return a <= b;
    default:
        ReportScriptError(kScriptErrorRuntime, "bad expression: condition without a comparison");
        return false;
    }
}

// [SECTION] operand codes

uint16_t EncodeOperand(const std::string& text) {
    if (text.empty()) return kOperandNone;
    unsigned char c = static_cast<unsigned char>(text[0]);
    size_t i = 0;
    long base;
    if (c >= '0' && c <= '9') {
        base = kOperandConstBase;
    } else {
        switch (c) {
        case 'B': base = kVarBaseB; break;
        case 'D': base = kVarBaseD; break;
        case 'E': base = kVarBaseE; break;
        case 'F': base = kVarBaseF; break;
        case 'G': base = kVarBaseG; break;
        case 'L': base = kVarBaseL; break;
        case 'R': base = kVarBaseR; break;
        case 'S': base = kVarBaseS; break;
        case 'V': base = kVarBaseV; break;
        default: return kOperandNone;
        }
        i = 1;
        if (i >= text.size() || text[i] < '0' || text[i] > '9') return kOperandNone;
    }
    long n = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && n < 100000; i++)
        n = n * 10 + (text[i] - '0');
    long code = base + n;
    // A constant over 9999 or an index past 16 bits would name some other variable.
    if ((base == kOperandConstBase && n >= kOperandConstEnd - kOperandConstBase) || code >= kOperandNone) {
        CompileError("operand out of range: " + text);
        return kOperandNone;
    }
    return static_cast<uint16_t>(code);
}

// [SECTION] compiling expressions

namespace {
struct FamilyRange {
    char letter;
    int first, last; // accepted written numbers
    int base;
};
// The compiler's accepted ranges. E reaches past its own table (E1000.. name cells of D, R, S
// and L) and L stops at 99 (the rest of L is reachable through operand codes).
constexpr FamilyRange kExprFamilies[] = {
    {'V', 0, 9999, kVarBaseV}, {'B', 0, 29999, kVarBaseB}, {'F', 0, 9999, kVarBaseF},
    {'E', 0, 4999, kVarBaseE}, {'D', 0, 999, kVarBaseD},   {'R', 0, 999, kVarBaseR},
    {'S', 0, 999, kVarBaseS},  {'L', 0, 99, kVarBaseL},    {'G', 0, 99, kVarBaseG},
    {'Q', 1, 1900, kVarBaseQ},
};
// Written for a number that would give an index the evaluator cannot read as a variable
// reference; at run time it is an out-of-range variable (reads 0, writes nothing).
constexpr int kRefusedIndex = kExprIndexLimit - 1;

void EmitConstant(int32_t v) {
    if (v >= 0 && v <= 255) {
        EmitByte(kExprConst8);
        EmitByte(v);
    } else if (v >= -32768 && v <= 32767) {
        EmitByte(kExprConst16);
        Emit16(v);
    } else {
        EmitByte(kExprConst32);
        uint32_t u = static_cast<uint32_t>(v);
        for (int k = 0; k < 4; k++)
            EmitByte((u >> (8 * k)) & 0xFF);
    }
}
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
} // namespace

int CompileExpression(const std::string& source) {
    std::string text = SjisUpper(source);
    size_t cut = SjisFind(text, ";;");
    if (cut != std::string::npos) text.resize(cut);
    cut = SjisFind(text, "//");
    if (cut != std::string::npos) text.resize(cut);
    size_t i = 0, n = text.size();
    while (i < n) {
        char c = text[i];
        if (c == '!' && i + 1 < n && text[i + 1] == '=') {
            // Not an operator here, and taken for the start of a statement it would turn the
            // condition into a bare variable: refused, and read as the "<>" it stands for.
            CompileError("\"!=\" is not an operator; the comparisons are = <> < <= =< > >= =>, "
                         "the logical operators & and |");
            EmitByte(kExprNe);
            i += 2;
            continue;
        }
        if (c == '@' || c == '!' || c == ')') break;
        if (IsSjisLead(static_cast<unsigned char>(c))) {
            i += 2; // a double-byte character is no token
            continue;
        }
        if (c == '$') {
            uint32_t v = 0;
            for (i++; i < n && HexDigit(text[i]) >= 0; i++)
                v = v * 16 + static_cast<uint32_t>(HexDigit(text[i]));
            EmitConstant(static_cast<int32_t>(v));
            continue;
        }
        if (c >= '0' && c <= '9') {
            uint32_t v = 0;
            for (; i < n && text[i] >= '0' && text[i] <= '9'; i++)
                v = v * 10 + static_cast<uint32_t>(text[i] - '0');
            EmitConstant(static_cast<int32_t>(v));
            continue;
        }
        const FamilyRange* family = nullptr;
        for (const FamilyRange& f : kExprFamilies)
            if (f.letter == c) family = &f;
        if (family) {
            int number = 0, digits = 0;
            for (i++; i < n && digits < 5 && text[i] >= '0' && text[i] <= '9'; i++, digits++)
                number = number * 10 + (text[i] - '0');
            if (digits == 0) {
                // A word such as AND would otherwise read as D0: the letter names no variable.
                CompileError(std::string("\"") + c +
                             "\" without a number is no variable (a variable is a letter and a number, "
                             "such as V12; the logical operators are & and |)");
                continue;
            }
            int index = number;
            if (number >= family->first && number <= family->last) {
                index = family->base + number;
            } else {
                CompileError(std::string("variable number out of range: ") + c + std::to_string(number));
                if (number >= kExprIndexLimit) index = kRefusedIndex;
            }
            EmitByte(index >> 8);
            EmitByte(index & 0xFF);
            continue;
        }
        char next = i + 1 < n ? text[i + 1] : 0;
        int token = -1, width = 1;
        switch (c) {
        case '+': token = kExprAdd; break;
        case '-': token = kExprSub; break;
        case '*': token = kExprMul; break;
        case '/': token = kExprDiv; break;
        case '%': token = kExprMod; break;
        case '&': token = kExprAnd, width = next == '&' ? 2 : 1; break;
        case '|': token = kExprOr, width = next == '|' ? 2 : 1; break;
        case '=':
            if (next == '<')
                token = kExprLe, width = 2;
            else if (next == '>')
                token = kExprGe, width = 2;
            else
                token = kExprEq;
            break;
        case '<':
            if (next == '=')
                token = kExprLe, width = 2;
            else if (next == '>')
                token = kExprNe, width = 2;
            else
                token = kExprLt;
            break;
        case '>':
            if (next == '=')
                token = kExprGe, width = 2;
            else
                token = kExprGt;
            break;
        case '[': token = kExprBracketOpen; break;
        case ']': token = kExprBracketClose; break;
        default: break; // blanks, "(" and anything else are skipped
        }
        if (token >= 0) EmitByte(token);
        i += width;
    }
    EmitByte(kExprEnd);
    return static_cast<int>(i);
}

// [SECTION] evaluating expressions

namespace {
constexpr int kMaxSubscriptDepth = 8;

struct ExprReader {
    const uint8_t* code;
    int length;
    int pos;
    int tokens; // tokens read so far, at most kMaxExprTokens
    bool ended; // the end byte (or the code's end, or the token limit) was reached

    // Next token byte, or kExprEnd when the code or the token budget is used up.
    int Next() {
        if (pos >= length || tokens >= kMaxExprTokens) {
            ended = true;
            return kExprEnd;
        }
        tokens++;
        int t = code[pos++];
        if (t == kExprEnd) ended = true;
        return t;
    }
    int Peek() const { return pos < length && tokens < kMaxExprTokens ? int(code[pos]) : int(kExprEnd); }
    int Byte() { return pos < length ? code[pos++] : 0; }
};

int32_t Apply(int32_t a, int op, int32_t b) {
    uint32_t ua = static_cast<uint32_t>(a), ub = static_cast<uint32_t>(b);
    switch (op) {
    case kExprSub: return static_cast<int32_t>(ua - ub);
    case kExprMul: return static_cast<int32_t>(ua * ub);
    case kExprDiv:
    case kExprMod:
        if (b == 0) {
            ReportScriptError(kScriptErrorRuntime, op == kExprDiv ? "division by zero" : "remainder by zero");
            return 0;
        }
        if (b == -1) return op == kExprDiv ? static_cast<int32_t>(0u - ua) : 0; // no overflow trap
        return op == kExprDiv ? a / b : a % b;
    case kExprBitAnd: return static_cast<int32_t>(ua & ub);
    case kExprBitOr: return static_cast<int32_t>(ua | ub);
    default: return static_cast<int32_t>(ua + ub);
    }
}

// Reads a constant token's value (the token byte already taken).
int32_t ReadConstant(ExprReader& r, int token) {
    if (token == kExprConst8) return r.Byte();
    if (token == kExprConst16) {
        int lo = r.Byte(), hi = r.Byte();
        return static_cast<int16_t>(lo | (hi << 8));
    }
    uint32_t u = 0;
    for (int k = 0; k < 4; k++)
        u |= static_cast<uint32_t>(r.Byte()) << (8 * k);
    return static_cast<int32_t>(u);
}

// The value inside "[" ... "]": plain left-to-right arithmetic of values and operators, with
// nested subscripts; comparisons inside brackets are ignored. Stops after "]" or at the end.
int32_t EvaluateBracket(ExprReader& r, int depth);

// Reads the variable reference whose high byte is `first`, with its subscript when "[" follows:
// V10[V1] is the variable at index 10 + V1. Returns the index.
int ReadIndex(ExprReader& r, int first, int depth) {
    int index = (first << 8) | r.Byte();
    if (r.Peek() == kExprBracketOpen && depth < kMaxSubscriptDepth) {
        r.Next();
        // A subscript may be any 32-bit value: a sum outside the index space becomes -1, which the
        // variable access reports as out of range (and never wraps round to a valid index).
        int64_t sum = static_cast<int64_t>(index) + EvaluateBracket(r, depth + 1);
        index = sum < 0 || sum > 0xFFFF ? -1 : static_cast<int>(sum);
    }
    return index;
}

// A value token (variable or constant) or a bracketed group; false when t is neither.
bool ReadValue(ExprReader& r, int t, int depth, int32_t* value) {
    if (t < kExprConst8)
        *value = ReadVariable(ReadIndex(r, t, depth));
    else if (t == kExprConst8 || t == kExprConst16 || t == kExprConst32)
        *value = ReadConstant(r, t);
    else if (t == kExprBracketOpen && depth < kMaxSubscriptDepth)
        *value = EvaluateBracket(r, depth + 1);
    else
        return false;
    return true;
}

int32_t EvaluateBracket(ExprReader& r, int depth) {
    int32_t acc = 0;
    int op = kExprAdd;
    while (!r.ended) {
        int t = r.Next();
        if (t == kExprEnd || t == kExprBracketClose) break;
        int32_t v;
        if (ReadValue(r, t, depth, &v))
            acc = Apply(acc, op, v);
        else if ((t >= kExprAdd && t <= kExprMod))
            op = t;
    }
    return acc;
}

int ComparisonKind(int token, bool statement) {
    switch (token) {
    case kExprEq: return statement ? 7 : 1;
    case kExprNe: return 2;
    case kExprGt: return 3;
    case kExprGe: return 4;
    case kExprLt: return 5;
    case kExprLe: return 6;
    default: return 0;
    }
}
} // namespace

bool EvaluateExpressionAt(int mode, const uint8_t* code, int length, int* pos) {
    ExprReader r{code, length, *pos < 0 || *pos > length ? length : *pos, 0, false};
    const bool statement = mode == 0;
    bool haveTarget = !statement; // a condition takes no target
    int target = 0;
    int32_t left = 0, right = 0;
    int op = 0, cmp = 0;
    int override = -1; // -1 none, 0 false, 1 true
    while (!r.ended) {
        int t = r.Next();
        if (t == kExprEnd) break;
        if (op == 0) op = kExprAdd;
        int32_t val;
        bool isValue;
        if (t < kExprConst8) {
            // Variable reference; the common V case without a subscript is read directly.
            int index;
            if (r.pos + 1 < r.length && r.code[r.pos + 1] != kExprBracketOpen)
                index = (t << 8) | r.code[r.pos++];
            else
                index = ReadIndex(r, t, 0);
            if (!haveTarget) {
                target = index;
                haveTarget = true;
                continue;
            }
            val = static_cast<unsigned>(index) < static_cast<unsigned>(kVarCountV) ? script.VVars[index]
                                                                                   : ReadVariable(index);
            isValue = true;
        } else {
            isValue = ReadValue(r, t, 0, &val);
        }
        if (isValue) {
            int32_t& side = cmp == 0 ? left : right;
            side = op == kExprAdd
                       ? static_cast<int32_t>(static_cast<uint32_t>(side) + static_cast<uint32_t>(val))
                       : Apply(side, op, val);
        } else if ((t >= kExprAdd && t <= kExprMod)) {
            op = t;
        } else if (t >= kExprEq && t <= kExprLe) {
            cmp = ComparisonKind(t, statement);
        } else if (t == kExprAnd || t == kExprOr) {
            bool holds = CompareValues(left, right, cmp);
            if (t == kExprAnd && !holds) override = 0;
            if (t == kExprOr && holds) override = 1;
            left = right = 0;
            cmp = op = 0;
        }
        // a stray "]" is ignored
    }
    *pos = r.pos;
    if (statement) {
        if (cmp == 7 && haveTarget)
            WriteVariable(target, right);
        else if (cmp != 7)
            CompareValues(left, right, cmp); // reports a statement that assigns nothing
        return false;
    }
    if (override >= 0) return override == 1;
    return CompareValues(left, right, cmp);
}

bool EvaluateExpression(int mode, int slot) {
    if (slot < 0 || slot >= kScriptSlotCount) return false;
    ScriptSlot& s = script.ScriptSlots[slot];
    int pos = s.position;
    if (pos < 0) pos = s.codeLength; // nothing to read: evaluates as an empty expression
    bool result = EvaluateExpressionAt(mode, s.code, s.codeLength, &pos);
    s.position = pos;
    return result;
}
