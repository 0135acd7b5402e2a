// Variables, operand codes, expression compiling and evaluation.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "script/commands.h"
#include "script/compile.h"
#include "script/script.h"

namespace {
int errors = 0;
void CountErrors(int, const std::string&, int, const std::string&) {
    errors++;
}

struct ExprFixture : ::testing::Test {
    void SetUp() override {
        std::memset(script.VVars, 0, sizeof script.VVars);
        std::memset(script.BVars, 0, sizeof script.BVars);
        std::memset(script.FVars, 0, sizeof script.FVars);
        std::memset(script.PersistentFlags, 0, sizeof script.PersistentFlags);
        std::memset(script.DVars, 0, sizeof script.DVars);
        std::memset(script.LVars, 0, sizeof script.LVars);
        std::memset(script.SystemVars, 0, sizeof script.SystemVars);
        std::memset(script.GlobalInts, 0, sizeof script.GlobalInts);
        errors = 0;
        SetScriptErrorObserver(CountErrors);
    }
    void TearDown() override { SetScriptErrorObserver(nullptr); }
};

std::vector<uint8_t> Compile(const std::string& text, int* stop = nullptr) {
    compiler.CodeLength = 0;
    compiler.CodeOverflow = false;
    int s = CompileExpression(text);
    if (stop) *stop = s;
    return std::vector<uint8_t>(compiler.CodeBuffer, compiler.CodeBuffer + compiler.CodeLength);
}

bool Eval(const std::string& text, int mode) {
    std::vector<uint8_t> code = Compile(text);
    int pos = 0;
    bool r = EvaluateExpressionAt(mode, code.data(), static_cast<int>(code.size()), &pos);
    EXPECT_EQ(pos, static_cast<int>(code.size())) << text;
    return r;
}
} // namespace

TEST_F(ExprFixture, CompilesTokensAndConstants) {
    struct Case {
        const char* text;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"V1=3", {0, 1, 245, 235, 3, 255}},
        {"V1=$FF", {0, 1, 245, 235, 255, 255}},
        {"V1=$FFFFFFFF", {0, 1, 245, 236, 0xFF, 0xFF, 255}}, // -1 fits 16 bits
        {"V1=300", {0, 1, 245, 236, 0x2C, 0x01, 255}},
        {"V1=70000", {0, 1, 245, 237, 0x70, 0x11, 0x01, 0x00, 255}},
        {"V123456",
         {0x30, 0x39, 235, 6, 255}}, // five digits (12345, out of range: reported), then a new number
        {"s808<>b2", {0xD2, 0x30, 246, 0x27, 0x12, 255}},  // upper-cased; 53808, 10002
        {"E4999=<Q5", {0xD6, 0xD7, 250, 0xD7, 0x41, 255}}, // 54999, 55105
        {"G1=>L2 && F3|D4 || R5",
         {0xD6, 0xD9, 248, 0xD2, 0xF2, 251, 0x9C, 0x43, 252, 0xC7, 0x3C, 252, 0xCB, 0x25, 255}},
        {"V1+V2-3*4/5%6", {0, 1, 238, 0, 2, 239, 235, 3, 240, 235, 4, 241, 235, 5, 244, 235, 6, 255}},
        {"V1 > 2 ;; comment", {0, 1, 247, 235, 2, 255}},
        {"V1[V2]", {0, 1, 253, 0, 2, 254, 255}},
        {"", {255}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Compile(c.text), c.bytes) << c.text;
    EXPECT_EQ(errors, 1); // V12345
}

TEST_F(ExprFixture, OperatorsTheLanguageLacksAreRefused) {
    struct Case {
        const char* text;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"V1!=2", {0, 1, 246, 235, 2, 255}},                            // reported, read as <>
        {"V1=1 AND V2=2", {0, 1, 245, 235, 1, 0, 2, 245, 235, 2, 255}}, // the D of AND is no D0
        {"V", {255}},
    };
    for (const Case& c : cases) {
        errors = 0;
        EXPECT_EQ(Compile(c.text), c.bytes) << c.text;
        EXPECT_EQ(errors, 1) << c.text;
    }
}

TEST_F(ExprFixture, OutOfRangeNumbersAreReportedAndWrittenUnchanged) {
    struct Case {
        const char* text;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"L150", {0, 150, 255}},       // index 150, which is V150
        {"V10000", {0x27, 0x10, 255}}, // reads B0
        {"Q0", {0, 0, 255}},
        {"V60160", {0xEA, 0xFF, 255}}, // would start with a token byte: refused, an unreadable index
        {"B99999", {0xEA, 0xFF, 255}},
    };
    for (const Case& c : cases) {
        errors = 0;
        EXPECT_EQ(Compile(c.text), c.bytes) << c.text;
        EXPECT_EQ(errors, 1) << c.text;
    }
}

TEST_F(ExprFixture, StopsAtParenthesisCommandOrStatement) {
    int stop = 0;
    EXPECT_EQ(Compile("(V1 = 3) V2", &stop), (std::vector<uint8_t>{0, 1, 245, 235, 3, 255}));
    EXPECT_EQ(stop, 7);
    Compile("V1=1 @JMP X", &stop);
    EXPECT_EQ(stop, 5);
    Compile("V1=1 !V2=2", &stop);
    EXPECT_EQ(stop, 5);
}

TEST_F(ExprFixture, ConditionsCombineLeftToRight) {
    script.VVars[1] = 5;
    script.VVars[2] = 4;
    struct Case {
        const char* text;
        bool expected;
    } cases[] = {
        {"V1=5", true},
        {"V1<>5", false},
        {"V1>4", true},
        {"V1>=6", false},
        {"V1<6", true},
        {"V1<=4", false},
        {"V1>=5", true}, // the equal sides of the non-strict comparisons, in both spellings
        {"V1=>5", true},
        {"V1<=5", true},
        {"V1=<5", true},
        {"V1+2*3=21", false},  // the right side is 0 x 21: the x carries over
        {"V1+2*3=0+21", true}, // (5 + 2) x 3, no precedence
        {"V1-1=V2", false},    // right side is 0 - V2
        {"V1-1=0+V2", true},
        {"V1*2=V2", false}, // 0 x V2 = 0 on the right
        {"V1*2=0+10", true},
        {"V1=0 & V2=4", false},
        {"V1=5 & V2=4", true},
        {"V1=5 | V2=0", true},
        {"V1=0 | V2=4", true},
        {"V1=0 & V2=4 | V2=4", true}, // a false A sets false, then a true B sets true
        {"V1", false},                // no comparison
        {"V1/0=0", true},             // division by zero gives 0
        {"2=V1%3", true},
        {"0-1=0-7%3", true},                  // remainder takes the dividend's sign
        {"0-3=0-7/2", true},                  // division truncates toward zero
        {"$7FFFFFFF+1=0-2147483647-1", true}, // 32-bit wrap
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.text, 1), c.expected) << c.text;
}

TEST_F(ExprFixture, StatementsAssignToTheFirstVariable) {
    script.VVars[2] = 10;
    Eval("V1=5+V2", 0);
    EXPECT_EQ(script.VVars[1], 15);
    Eval("V1=V1+1", 0);
    EXPECT_EQ(script.VVars[1], 16);
    Eval("V5=70000", 0);
    EXPECT_EQ(script.VVars[5], 4464); // low 16 bits
    Eval("B3=7", 0);
    EXPECT_EQ(ReadVariable(kVarBaseB + 3), 0);
    Eval("F10=1", 0);
    Eval("E10=1", 0);
    EXPECT_EQ(ReadVariable(kVarBaseF + 10), 1);
    EXPECT_EQ(ReadVariable(kVarBaseE + 10), 1);
    Eval("F10=0", 0);
    Eval("E10=0", 0);
    EXPECT_EQ(ReadVariable(kVarBaseF + 10), 0);
    EXPECT_EQ(ReadVariable(kVarBaseE + 10), 1); // persistent flags are never cleared
    Eval("D7=0-100000", 0);
    EXPECT_EQ(script.DVars[7], -100000);
    Eval("S808=V2*3", 0);
    EXPECT_EQ(script.SystemVars[808], 30);
    Eval("V3=$FFFFFFFF", 0);
    EXPECT_EQ(script.VVars[3], -1);
    errors = 0;
    Eval("V1", 0); // assigns nothing
    EXPECT_EQ(script.VVars[1], 16);
    EXPECT_EQ(errors, 1);
}

TEST_F(ExprFixture, SubscriptsNameTheVariableAtBasePlusValue) {
    script.VVars[1] = 2;
    script.VVars[12] = 99;
    EXPECT_TRUE(Eval("V10[V1]=99", 1));
    Eval("V20[V1+1]=7", 0);
    EXPECT_EQ(script.VVars[23], 7);
    EXPECT_TRUE(Eval("6=[V1+1]*2", 1)); // brackets without a variable group a value
    // A subscript that pushes the index out of the 16-bit space is an out-of-range variable,
    // never a wrapped-round valid one (nor an integer overflow).
    errors = 0;
    script.DVars[1] = 2147481808;
    EXPECT_TRUE(Eval("S10[D1]=0", 1)); // reads 0 (53010 + D1 passes the 32-bit range)
    Eval("S10[D1]=5", 0);              // writes nothing
    script.DVars[1] = -20;
    EXPECT_TRUE(Eval("V10[D1]=0", 1));
    EXPECT_EQ(errors, 3);
    for (int32_t v : script.SystemVars)
        EXPECT_NE(v, 5);
}

TEST_F(ExprFixture, VariableFamiliesAndRanges) {
    EXPECT_FALSE(WriteVariable(kVarBaseL + 150, 0x12345));
    EXPECT_EQ(script.LVars[150], 0x2345);
    EXPECT_EQ(ReadVariable(kVarBaseL + 150), 0x2345);
    EXPECT_FALSE(WriteVariable(kVarBaseG + 99, -5));
    EXPECT_EQ(ReadVariable(kVarBaseG + 99), -5);
    EXPECT_EQ(script.GlobalInts[99], -5);
    EXPECT_FALSE(WriteVariable(kVarBaseF + 9, 1));
    EXPECT_EQ(script.FVars[1], 0x02); // bit 9 is byte 1, bit 1
    EXPECT_EQ(errors, 0);

    EXPECT_TRUE(WriteVariable(kVarBaseQ, 1));
    EXPECT_TRUE(WriteVariable(-1, 1));
    EXPECT_EQ(ReadVariable(57000), 0);
    EXPECT_EQ(ReadOperand(65100), 0);
    EXPECT_EQ(errors, 4);

    EXPECT_EQ(ReadOperand(kOperandConstBase + 20), 20);
    EXPECT_EQ(ReadOperand(kOperandConstBase + 9999), 9999);
    EXPECT_EQ(ReadVariable(kVarBaseQ), 0); // Q0 draws from nothing
    for (int i = 0; i < 200; i++) {
        int q = ReadVariable(kVarBaseQ + 5);
        ASSERT_GE(q, 0);
        ASSERT_LT(q, 5);
    }
}

TEST_F(ExprFixture, EncodesOperands) {
    EXPECT_EQ(EncodeOperand(""), 0xFFFF);
    EXPECT_EQ(EncodeOperand("20"), 55120);
    EXPECT_EQ(EncodeOperand("V10"), 10);
    EXPECT_EQ(EncodeOperand("S808"), 53808);
    EXPECT_EQ(EncodeOperand("L150"), 54150); // no range check
    EXPECT_EQ(EncodeOperand("Q5"), 0xFFFF);
    EXPECT_EQ(EncodeOperand("V"), 0xFFFF);
    EXPECT_EQ(EncodeOperand(" V1"), 0xFFFF);
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(EncodeOperand("10000"), 0xFFFF); // no such constant
    EXPECT_EQ(EncodeOperand("G99999"), 0xFFFF);
    EXPECT_EQ(errors, 2);
}

TEST_F(ExprFixture, EvaluatorStaysInsideItsBytes) {
    // Truncated tokens and a missing end byte read as the end of the code.
    const uint8_t truncated[] = {0, 1, 245, 237, 1};
    int pos = 0;
    EXPECT_FALSE(EvaluateExpressionAt(1, truncated, sizeof truncated, &pos));
    EXPECT_EQ(pos, static_cast<int>(sizeof truncated));
    // At most 256 tokens are read.
    std::vector<uint8_t> many(600, kExprAdd);
    pos = 0;
    EvaluateExpressionAt(1, many.data(), static_cast<int>(many.size()), &pos);
    EXPECT_EQ(pos, kMaxExprTokens);
}
