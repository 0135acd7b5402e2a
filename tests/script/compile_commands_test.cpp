// Command lines: every row of the command table with its operands, and the trans encoding.
#include <gtest/gtest.h>

#include "compile_test_util.h"
#include "script/commands.h"

using namespace compile_test;

namespace {
struct CommandCase {
    const char* line;
    std::vector<int> body; // operation and operand bytes of the line's record
    std::vector<std::string> strings;
    int errors;
};
constexpr int N = 0xFF; // byte of a -1 string index
} // namespace

TEST(CompileCommands, EveryTableRowEncodesItsOperands) {
    CommandCase cases[] = {
        {"@BG room", {16, 1, 0, 0}, {"ROOM"}, 0},
        {"@BG room,300", {16, 130, 0, 0}, {"ROOM"}, 0},
        {"@GRA x,5", {16, 5, 0, 0}, {"X"}, 0},
        {"@BGKEEP x,0", {17, 0, 0, 0}, {"X"}, 0},
        {"@BG ", {0}, {}, 1}, // no picture name: refused with a no-op
        {"@BGKEEP  ,3", {0}, {}, 1},
        {"@SPR A,5,B", {18, 5, 2, 0, 0, 1, 0}, {"A", "B"}, 0},
        {"@SPR A,,B", {18, 1, 3, 0, 0, N, N, 1, 0}, {"A", "B"}, 0},
        {"@SPR 3,a,4,-,a", {18, 4, 3, 0, 0, 1, 0, 0, 0}, {"A", "-"}, 0},
        {"@SPR", {18, 1, 0}, {}, 0},
        {"@CLRS", {19, 1}, {}, 0},
        {"@CLRS 300", {19, 130}, {}, 0},
        {"@CLRB 128", {19, 128}, {}, 0},
        {"@CLRS 20000", {19, 255}, {}, 0},
        {"@CV v01", {20, 0, 0}, {"V01"}, 0},
        {"@SE hit", {21, 0, 0}, {"HIT"}, 0},
        {"@SELOOP rain", {22, 0, 0}, {"RAIN"}, 0},
        {"@SEOFF", {23}, {}, 0},
        {"@XFADE t", {24, 0, 0}, {"T"}, 0},
        {"@MUSIC -30", {25, 0xE2, 0xFF}, {}, 0},
        {"@MUSIC 3", {25, 3, 0}, {}, 0},
        {"@JMP a:b", {26, 0, 0}, {"A:B"}, 0},
        {"@CHAIN next", {26, 0, 0}, {"NEXT"}, 0},
        {"@CALL sub", {27, 0, 0}, {"SUB"}, 0},
        {"@GO lab", {28, 0, 0}, {"LAB"}, 0},
        {"@IF V1=1", {29, 0, 1, 245, 235, 1, 255}, {}, 0},
        {"@ELSE", {30}, {}, 0},
        {"@END", {31}, {}, 0},
        {"@ENDING", {31}, {}, 0}, // keywords without a blank match by prefix
        {"@RETURN", {31}, {}, 0},
        {"*STOP", {32}, {}, 0},
        {"@SHAKE 2,5,300", {35, 2, 5, 0, 0x2C, 1}, {}, 0},
        {"@WIN_OPEN", {36}, {}, 0},
        {"@WIN_CLOSE", {37}, {}, 0},
        {"@SLEEP 500", {38, 0xF4, 1}, {}, 0},
        {"@UNTIL", {39, 0}, {}, 0},
        {"@UNTIL CV", {39, 1}, {}, 0},
        {"@UNTIL se", {39, 2}, {}, 0},
        {"@UNTIL X", {0}, {}, 1}, // refused: UNTIL has no such operand
        {"@GAMEINIT", {40}, {}, 0},
        {"@LOOP", {41, 0, 0, 245, 0, 0, 255}, {}, 0},
        {"@BRING 3,FAST,7", {43, 0, 2, 3, 7}, {}, 0},
        {"@BRING SLOW", {43, 2, 0}, {}, 0},
        {"@TITLE Chapter", {44, 0, 0}, {"CHAPTER"}, 0},
        {"@SAVECTRL 2", {45, 2}, {}, 0},
        {"@MASK m", {46, 0, 0}, {"M"}, 0},
        {"@MASK", {46, N, N}, {}, 0},
        {"@MAP", {47}, {}, 0},
        {"@DBG_MODE 1", {48, 1}, {}, 0},
        {"@GAMECLR", {49}, {}, 0},
        {"@EXITGAME", {50}, {}, 0},
        {"@LOAD", {51}, {}, 0},
        {"@WHIPPER 3", {52, 3}, {}, 0},
        {"@SETNAME", {53}, {}, 0},
        {"@CONFIG", {54}, {}, 0},
        {"@VIEWER 2", {55, 2}, {}, 0},
        {"@OVR o,3", {56, 3, 0, 0}, {"O"}, 0},
        {"@OVR OFF", {56, 1, N, N}, {}, 0},
        {"@WATCH ON", {57, 255}, {}, 0},
        {"@WATCH off", {57, 254}, {}, 0},
        {"@WATCH 2,V10", {57, 2, 10, 0}, {}, 0},
        {"@OBJECT OFF", {58, 0}, {}, 0},
        {"@OBJECT ON", {58, 1}, {}, 0},
        {"@OBJECT MAP", {58, 2}, {}, 0},
        {"@OBJECT CLR", {58, 255}, {}, 0},
        {"@OBJECT X", {58, 0}, {}, 0},
        {"@OBJ_LOAD 3,pic", {59, 3, 0, 0}, {"PIC"}, 0},
        {"@OBJ_LOAD 3,OFF", {59, 3, N, N}, {}, 0},
        {"@OBJ_SET 3,ON", {60, 3, 1}, {}, 0},
        {"@OBJ_SET 3,PRI", {60, 3, 2}, {}, 0},
        {"@OBJ_SET 3,V10,20", {61, 3, 10, 0, 0x50, 0xD7}, {}, 0}, // 55120 is the number 20
        {"@OBJ_PACK 1,2,3,4,5", {62, 1, 2, 2, 0, 3, 0, 4, 0, 5, 0}, {}, 0},
        {"@OBJ_PACK 1", {62, 1, 0}, {}, 0},
        {"@OBJ_ANIM 4,OFF", {63, 4, 0}, {}, 0},
        {"@OBJ_ANIM 4,1,2", {64, 4, 0x3D, 0xD7, 0x3E, 0xD7}, {}, 0},
        {"@ANIM a", {65, 0, 0}, {"A"}, 0},
        {"@MAINTENANCE 1", {66, 1}, {}, 0},
        {"@BREAK",
         {0},
         {},
         1}, // refused outside a choice block (ChoiceBlocksListTheirCasesAndEnd has it inside)
        {"@MAKE_MASK 2", {68, 2}, {}, 0},
        {"@TW_SET", {69}, {}, 0},
        {"@WEB Example.com/A", {70, 0, 0}, {"Example.com/A"}, 0},
        {"@WEB http://x.jp", {70, 0, 0}, {"http:"}, 0}, // "//" starts a comment here too
        {"@WEB ", {70, N, N}, {}, 0},
        {"@WEB", {14, 0, 0}, {"@WEB"}, 1},
        {"@BGM 5", {14, 0, 0}, {"@BGM 5"}, 1}, // BG needs its blank
        {"@\tS\tTOP ;; why", {32}, {}, 0},     // tabs removed, comment cut
        // The blanks before a comment go with it: no name ends in a blank.
        {"@CALL sub ;; x", {27, 0, 0}, {"SUB"}, 0},
        {"@BG bg_sky\t // x", {16, 1, 0, 0}, {"BG_SKY"}, 0},
        {"@OBJECT MAP ;; x", {58, 2}, {}, 0},
    };
    for (const CommandCase& c : cases) {
        std::vector<uint8_t> code = CompileText(c.line);
        ASSERT_GE(code.size(), 4u) << c.line;
        std::vector<int> body(code.begin() + 3, code.begin() + 3 + code[2]);
        EXPECT_EQ(body, c.body) << c.line;
        EXPECT_EQ(compiler.StringTable, c.strings) << c.line;
        EXPECT_EQ(Errors(), c.errors) << c.line;
    }
}

TEST(CompileCommands, NewStringsAreAlwaysAdded) {
    CompileText("@JMP a:b\n@JMP A:B\n@MASK a:b");
    EXPECT_EQ(compiler.StringTable, (std::vector<std::string>{"A:B", "A:B"})); // MASK reuses
}

TEST(CompileCommands, TransEncoding) {
    struct {
        int v, stored;
    } cases[] = {{0, 0},     {1, 1},       {128, 128},   {129, 128},  {199, 128},
                 {300, 130}, {12799, 254}, {12800, 255}, {20000, 255}};
    for (auto c : cases)
        EXPECT_EQ(EncodeTrans(c.v), c.stored) << c.v;
}

TEST(CompileCommands, TableKeywordsAreMatchedInOrder) {
    // Each keyword must be reachable: no earlier keyword may be a prefix of it, except where
    // the earlier one needs a blank the later one lacks at that place.
    for (int i = 0; i < kScriptCommandCount; i++) {
        std::string k = kScriptCommands[i].keyword;
        for (int j = 0; j < i; j++) {
            std::string e = kScriptCommands[j].keyword;
            EXPECT_FALSE(k.compare(0, e.size(), e) == 0) << k << " is hidden by " << e;
        }
    }
}
