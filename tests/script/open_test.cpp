// Opening scripts by name from the script archive into slots.
#include <gtest/gtest.h>

#include "interp_util.h"
#include "script/compile.h"
#include "script/script.h"

namespace {
int reported = 0;
void Count(int kind, const std::string&, int, const std::string&) {
    reported += kind == kScriptErrorRuntime;
}

struct OpenScriptTest : ::testing::Test {
    void TearDown() override {
        SetScriptErrorObserver(nullptr);
        interp_test::LeaveGameFolder();
    }
};
} // namespace

TEST_F(OpenScriptTest, LoadsByNameAnyCaseAndKeepsTheSlotOnFailure) {
    interp_test::InstallScripts({{"_START", "a"}, {"SUB", "x\n:There\nb"}});
    ScriptSlot& s = script.ScriptSlots[1];
    s.position = 9;
    ASSERT_FALSE(OpenScript("sub", 1));
    EXPECT_EQ(s.name, "SUB");
    EXPECT_EQ(s.position, 0);
    EXPECT_EQ(s.strings, (std::vector<std::string>{"x", "b"}));
    ASSERT_EQ(s.labelCount, 1);
    EXPECT_EQ(s.labelNames[0], "There");
    EXPECT_EQ(s.sourceLines, 3);
    // Read-flag bases come from the archive: SUB is packed first, _START after its 3 + 1 lines.
    EXPECT_EQ(s.readBase, 0);
    ASSERT_FALSE(OpenScript("_start", 2));
    EXPECT_EQ(script.ScriptSlots[2].readBase, 4);

    SetScriptErrorObserver(Count);
    reported = 0;
    s.position = 5;
    EXPECT_TRUE(OpenScript("missing", 1));
    EXPECT_TRUE(OpenScript("sub", kScriptSlotCount));
    EXPECT_EQ(reported, 2);
    EXPECT_EQ(s.name, "SUB");
    EXPECT_EQ(s.position, 5);
    EXPECT_EQ(s.strings.size(), 2u);
}

// Where first (script:line, the line counted from 1), then the kind in words, then the message.
TEST(ScriptErrorReport, WritesOneLineWithWhereKindAndMessage) {
    script.ScriptSlots[0].name = "STORY";
    script.ScriptSlots[0].line = 11;
    ::testing::internal::CaptureStderr();
    ReportScriptError(kScriptErrorRuntime, "label not found: X");
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "STORY:12: run-time error: label not found: X\n");
    compiler.CurrentScript = "_DEF";
    compiler.CurrentLine = 2;
    ::testing::internal::CaptureStderr();
    ReportScriptError(kScriptErrorCompile, "unknown keyword");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "_DEF:3: compile error: unknown keyword\n");
}
