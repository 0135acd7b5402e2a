// The line compiler: source lines and the record bytes they must give.
#include <gtest/gtest.h>

#include "compile_test_util.h"
#include "script/commands.h"

using namespace compile_test;

namespace {
struct LineCase {
    const char* name;
    std::string source;
    std::vector<uint8_t> code;
    std::vector<std::string> strings;
    int errors;
};
} // namespace

TEST(CompileLines, SourceLinesGiveTheirRecords) {
    const std::vector<uint8_t> vTrue = {0, 0, 245, 0, 0, 255}; // V0 = V0
    auto choice = [&](int line, int text, std::vector<int> cond) {
        std::vector<int> body = {10, text & 0xFF, (text >> 8) & 0xFF};
        body.insert(body.end(), cond.begin(), cond.end());
        std::vector<uint8_t> v = {static_cast<uint8_t>(line), 0, static_cast<uint8_t>(body.size())};
        v.insert(v.end(), body.begin(), body.end());
        return v;
    };
    std::vector<int> always(vTrue.begin(), vTrue.end());
    LineCase cases[] = {
        // Each page end carries the number of the line after its text line.
        {"three pages",
         "a\nb\nc\n\n",
         Cat({Rec(0, {1, 0, 0}), Rec(1, {4}), Rec(1, {1, 1, 0}), Rec(2, {4}), Rec(2, {1, 2, 0}), Rec(3, {4}),
              Rec(3, {3}), Tail(4)}),
         {"a", "b", "c"},
         0},
        {"one page of three lines",
         "a\\\r\nb\x81\x8f\rc",
         Cat({Rec(0, {1, 0, 0}), Rec(1, {1, 1, 0}), Rec(2, {1, 2, 0}), Rec(3, {4}), Tail(3)}),
         {"a", "b", "c"},
         0},
        // Katakana so ends in 0x5C: the character stays and the page ends.
        {"double-byte 0x5C",
         "\x83\x5c\nb",
         Cat({Rec(0, {1, 0, 0}), Rec(1, {4}), Rec(1, {1, 1, 0}), Rec(2, {4}), Tail(2)}),
         {"\x83\x5c", "b"},
         0},
        // A "\" after a character whose trail byte lies in the lead range still joins the lines.
        {"trail byte in the lead range",
         "\x82\xf1\\\nb",
         Cat({Rec(0, {1, 0, 0}), Rec(1, {1, 1, 0}), Rec(2, {4}), Tail(2)}),
         {"\x82\xf1", "b"},
         0},
        {"text case kept, lookup ignores case",
         "Ab\nab\nAB\\",
         Cat({Rec(0, {1, 0, 0}), Rec(1, {4}), Rec(1, {1, 0, 0}), Rec(2, {4}), Rec(2, {1, 0, 0}), Tail(3)}),
         {"Ab"},
         0},
        {"comments cut text and start lines",
         "ab//cd\n//x\n; y;;z\n  xy;;z",
         Cat({Rec(0, {1, 0, 0}), Rec(1, {4}), Rec(1, {2, 1, 0}), Rec(2, {2, 2, 0}), Rec(3, {1, 3, 0}),
              Rec(4, {4}), Tail(4)}),
         {"ab", "//x", "; y", "xy"},
         0},
        {"the blanks before a comment go with it",
         "ab ;;x\n:L1 \t// x\n",
         Cat({Rec(0, {1, 0, 0}), Rec(1, {4}), Rec(1, {7, 0}), Tail(2)}),
         {"ab"},
         0},
        {"click wait, statement, blank line",
         "=rest\n!V1=2\n \t ",
         Cat({Rec(0, {5}), Rec(1, {6, 0, 1, 245, 235, 2, 255}), Rec(2, {3}), Tail(3)}),
         {},
         0},
        {"backslash line is refused", "\\x", Cat({Rec(0, {0}), Tail(1)}), {}, 1},
        {"speakers",
         ">$1\n>\x81\x90\x82\x52\n>Aki\n>$4\n>$3",
         Cat({Rec(0, {12, 1}), Rec(1, {12, 3}), Rec(2, {13, 0, 0}), Rec(3, {13, 1, 0}), Rec(4, {12, 3}),
              Tail(5)}),
         {"Aki", "$4"},
         0},
        // The first definition of a label stays in force.
        {"labels", ":Top\n:TOP\n:b", Cat({Rec(0, {7, 0}), Rec(1, {7, 0}), Rec(2, {7, 1}), Tail(3)}), {}, 1},
        // SWITCH(0..14) "{"(15..21) the choices (22, 34, 46, 53) "}"(62..68) @end(69)
        {"choices",
         "@SWITCH\n{\n<Go\n<(V1=2)Stay\n<()\n\x81\x9c(V2)\n}",
         Cat({Rec(0, {42, 4, 22, 0, 34, 0, 46, 0, 53, 0, 62, 0}), Rec(1, {8, 0, 69, 0}), choice(2, 0, always),
              choice(3, 1, {0, 1, 245, 235, 2, 255}), choice(4, -1, {255}), choice(5, -1, {0, 2, 255}),
              Rec(6, {9, 0, 22, 0}), Tail(7)}),
         {"Go", "Stay"},
         0},
        {"a choice line or BREAK outside a choice block is refused",
         "<Go\n@IF V1=1\n{\n@BREAK\n}",
         Cat({Rec(0, {0}), Rec(1, {29, 0, 1, 245, 235, 1, 255}), Rec(2, {8, 1, 32, 0}), Rec(3, {0}),
              Rec(4, {9, 1, 21, 0}), Tail(5)}),
         {},
         2},
        {"local and global definitions",
         "#N\tHello\n#N there\nsay #G",
         Cat({Rec(0, {2, 0, 0}), Rec(1, {1, 1, 0}), Rec(2, {4}), Rec(2, {1, 2, 0}), Rec(3, {4}), Tail(3)}),
         {"#N\tHello", "Hello there", "say global"},
         0},
        {"unbalanced blocks",
         "}\n{",
         Cat({Rec(0, {0}), Rec(1, {8, 0, 0, 0}), Tail(2)}),
         {},
         1 /* left open */ + 1 /* "}" */},
        // A record too long for its length byte becomes a no-op.
        {"record too long",
         "!V1=" +
             [] {
                 std::string s;
                 for (int k = 0; k < 130; k++)
                     s += "1+";
                 return s;
             }(),
         Cat({Rec(0, {0}), Tail(1)}),
         {},
         1},
    };
    for (const LineCase& c : cases) {
        std::vector<uint8_t> code = CompileText(c.source, "defs\n#G\tglobal\nnot a definition");
        EXPECT_EQ(code, c.code) << c.name;
        EXPECT_EQ(compiler.StringTable, c.strings) << c.name;
        EXPECT_EQ(Errors(), c.errors) << c.name;
    }
}

TEST(CompileLines, LabelPositionIsTheRecordAfterTheLabel) {
    CompileText("x\n:here ;; a comment\n:HERE");
    ASSERT_EQ(compiler.LabelTable, (std::vector<std::string>{"here"}));
    EXPECT_EQ(compiler.LabelPositions[0], 6 + 4 + 5); // text, page end, label record
}

TEST(CompileLines, BlocksRecordKindsAndTargets) {
    // IF, then "{" of kind 1; "}" points back to the block's first record, and the "{" slot to
    // the record after the "}".
    EXPECT_EQ(CompileText("@IF V1=1\n{\n}"), Cat({Rec(0, {29, 0, 1, 245, 235, 1, 255}), Rec(1, {8, 1, 24, 0}),
                                                  Rec(2, {9, 1, 17, 0}), Tail(3)}));
    // ELSE gives kind 1 too.
    EXPECT_EQ(CompileText("@ELSE\n{\n}"),
              Cat({Rec(0, {30}), Rec(1, {8, 1, 18, 0}), Rec(2, {9, 1, 11, 0}), Tail(3)}));
    // LOOP: "}" jumps back to the LOOP record itself.
    EXPECT_EQ(CompileText("@LOOP V1<3\n{\n!V1=V1+1\n}"),
              Cat({Rec(0, {41, 0, 1, 249, 235, 3, 255}), Rec(1, {8, 2, 37, 0}),
                   Rec(2, {6, 0, 1, 245, 0, 1, 238, 235, 1, 255}), Rec(3, {9, 2, 0, 0}), Tail(4)}));
    EXPECT_EQ(Errors(), 0);
    // Nine blocks may be open, a tenth is refused with a no-op.
    std::string src;
    for (int k = 0; k < 10; k++)
        src += "{\n";
    std::vector<uint8_t> code = CompileText(src);
    EXPECT_EQ(code[code.size() - 1 - 4 - 1], kOpNop); // the tenth "{" record, before @end
    EXPECT_EQ(Errors(), 2);                           // the tenth, and blocks left open
}

TEST(CompileLines, OneLineIfGivesTwoRecords) {
    EXPECT_EQ(CompileText("@IF V1=1 @JMP X"),
              Cat({Rec(0, {29, 0, 1, 245, 235, 1, 255}), Rec(0, {26, 0, 0}), Tail(1)}));
    EXPECT_EQ(compiler.StringTable, (std::vector<std::string>{"X"}));
    EXPECT_EQ(CompileText("@if v1=1 !v2=3"),
              Cat({Rec(0, {29, 0, 1, 245, 235, 1, 255}), Rec(0, {6, 0, 2, 245, 235, 3, 255}), Tail(1)}));
    // "!=" is no statement start: the condition keeps its comparison (refused, read as "<>").
    EXPECT_EQ(CompileText("@IF V1!=2 !V3=1"),
              Cat({Rec(0, {29, 0, 1, 246, 235, 2, 255}), Rec(0, {6, 0, 3, 245, 235, 1, 255}), Tail(1)}));
    EXPECT_EQ(Errors(), 1);
    EXPECT_EQ(CompileText("@IF (V1=1) @IF V2=2 @STOP"),
              Cat({Rec(0, {29, 0, 1, 245, 235, 1, 255}), Rec(0, {29, 0, 2, 245, 235, 2, 255}), Rec(0, {32}),
                   Tail(1)}));
}

TEST(CompileLines, ChoiceBlocksListTheirCasesAndEnd) {
    // text(0..5) page-end(6..9) SELECT(10..20) "{"(21..27) "<"(28..39) "}"(40..46) @end(47)
    std::vector<uint8_t> select =
        Cat({Rec(0, {1, 0, 0}), Rec(1, {0}), Rec(1, {33, 0xFF, 0xFF, 1, 28, 0, 40, 0}), Rec(2, {8, 0, 47, 0}),
             Rec(3, {10, 1, 0, 0, 0, 245, 0, 0, 255}), Rec(4, {9, 0, 28, 0}), Tail(5)});
    EXPECT_EQ(CompileText("a\n@SELECT\n{\n<One\n}"), select); // the page end is cancelled
    // With an empty line between, the page end stays.
    std::vector<uint8_t> code = CompileText("a\n\n@SELECT\n{\n}");
    EXPECT_EQ(code[9], kOpPageEnd);
    // SELECT with a preselection; SWITCH; CLICKMAP with its map name.
    code = CompileText("@SELECT V3\n{\n<A\n<B\n}");
    EXPECT_EQ(std::vector<uint8_t>(code.begin() + 3, code.begin() + 12),
              (std::vector<uint8_t>{33, 3, 0, 2, 20, 0, 32, 0, 44}));
    code = CompileText("@SWITCH\n{\n\t<(V1=1)A\n  <(V1=2)B\n}");
    // Only the tab-indented case is seen by the case scan; both lines compile as choices.
    EXPECT_EQ(std::vector<uint8_t>(code.begin() + 3, code.begin() + 9),
              (std::vector<uint8_t>{42, 1, 16, 0, 40, 0}));
    EXPECT_EQ(code[16 + 3], kOpChoice);
    EXPECT_EQ(code[28 + 3], kOpChoice);
    code = CompileText("@CLICKMAP mapA\n{\n<x\n{\n<inner\n}\n}");
    EXPECT_EQ(code[3], kOpClickMap);
    EXPECT_EQ(compiler.StringTable[0], "MAPA");
    EXPECT_EQ(code[6], 1); // the inner block's case is not this block's
    // No "{" after the command: no cases, and the end is the next line's record.
    code = CompileText("@SWITCH\nx");
    EXPECT_EQ(std::vector<uint8_t>(code.begin() + 3, code.begin() + 7), (std::vector<uint8_t>{42, 0, 7, 0}));
    EXPECT_EQ(Errors(), 0);
}

TEST(CompileLines, RuleFilesStoreDataLines) {
    EXPECT_EQ(CompileText("#RULE_BG\nabc\t d//x\n;skip\n\nxy ;;z\n@stop"), (std::vector<uint8_t>{0}));
    EXPECT_EQ(compiler.StringTable, (std::vector<std::string>{"ABC D", "XY", "@STOP"}));
    EXPECT_EQ(compiler.SourceLineCount, 6);
    CompileText("#RULE_ETC\na,1");
    EXPECT_EQ(compiler.StringTable, (std::vector<std::string>{"#RULE_ETC", "A,1"}));
    // Any other "#RULE" first line: no "@end", the header is a definition line.
    EXPECT_EQ(CompileText("#RULE_X"), Cat({Rec(0, {2, 0, 0}), {0}}));
}

TEST(CompileLines, ErrorsAtTheEndAndAtTheCodeLimitNameLinesOfTheFile) {
    std::string overflow = "{\n"; // 7 bytes, then "=" records of 4: line 2499 passes 10000 bytes
    for (int k = 0; k < 2700; k++)
        overflow += "=\n";
    struct Case {
        const char* what;
        std::string source;
        std::vector<int> lines;
    } cases[] = {
        {"a block left open is reported at the last line", "@IF V1=1\n{\n", {1}},
        {"the code limit at the line that passed it, and nothing else", overflow, {2499}},
    };
    for (const Case& c : cases) {
        CompileText(c.source);
        EXPECT_EQ(ErrorLines(), c.lines) << c.what;
    }
}

TEST(CompileLines, ScriptsThatDoNotFitFail) {
    std::string many;
    for (int k = 0; k < 257; k++)
        many += ":L" + std::to_string(k) + "\n";
    SetScriptErrorObserver(Observe);
    Errors() = 0;
    EXPECT_TRUE(CompileScriptText("T", many));
    EXPECT_EQ(Errors(), 1);
    std::string big;
    for (int k = 0; k < 1700; k++)
        big += "=\n"; // 4 bytes each
    EXPECT_FALSE(CompileScriptText("T", big));
    for (int k = 0; k < 1000; k++)
        big += "=\n";
    Errors() = 0;
    EXPECT_TRUE(CompileScriptText("T", big));
    EXPECT_EQ(Errors(), 1);
    SetScriptErrorObserver(nullptr);
}

// Limits name the line that passed them: the line count, the code size, and a line that
// definitions grow past kMaxExpandedLineBytes. The last is a chain of definitions each naming all
// before it ("#AA xx", "#AB #AA", "#AC #AA#AB", ...), which doubles the text at every line: line k
// expands to its name, a tab and 2^k bytes, so line 12 is the first past 4096 bytes (4 + 4096).
// It becomes a no-op and defines nothing, so the chain stops growing there.
TEST(CompileLines, LimitsAreReportedAtTheLineThatPassedThem) {
    std::string chain;
    for (int k = 0; k < 32; k++) {
        auto name = [](int j) { return std::string("#") + char('A' + j / 26) + char('A' + j % 26); };
        chain += name(k) + "\t";
        if (k == 0) chain += "xx";
        for (int j = 0; j < k; j++)
            chain += name(j);
        chain += "\n";
    }
    chain += "#AZ#BF\n"; // a text line naming the chain's last definitions
    const struct {
        const char* name;
        std::string source;
        int line; // index of the first error's line
    } cases[] = {
        {"code past 10000 bytes",
         [] {
             std::string s;
             for (int k = 0; k < 2700; k++)
                 s += "=\n"; // 4 bytes each: record 2500 is the first that does not fit
             return s;
         }(),
         2500},
        {"more than 65535 lines", std::string(70000, '\n'), 65535},
        {"a doubling chain of definitions", chain, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CompileText(c.source);
        ASSERT_GE(ErrorLines().size(), 1u);
        EXPECT_EQ(ErrorLines()[0], c.line);
        for (const std::string& s : compiler.StringTable)
            EXPECT_LE(s.size(), size_t(kMaxExpandedLineBytes));
    }
}
