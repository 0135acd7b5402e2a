// akaritool compile and script dump, end to end: diagnostics, exit status, encodings, the
// up-to-date rule, and the dump of what was written.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {
namespace fs = std::filesystem;

struct ToolRun {
    int status;
    std::string out, err;
};

ToolRun RunTool(const std::string& args, const fs::path& dir) {
    fs::path out = dir / "tool.out", err = dir / "tool.err";
    std::string cmd = std::string(AKARITOOL_PATH) + " " + args + " >" + out.string() + " 2>" + err.string();
    int rc = std::system(cmd.c_str());
    auto slurp = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, slurp(out), slurp(err)};
}

void Write(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

fs::path FreshDir(const char* name) {
    fs::path dir = fs::path(AKARI_TEST_TMP) / name;
    fs::remove_all(dir);
    fs::create_directories(dir / "src");
    return dir;
}
} // namespace

// Text that is not valid in its encoding: one error naming the place, never garbled characters;
// characters Shift-JIS cannot hold: each named with its column.
TEST(CompileTool, EncodingErrorsNameThePlace) {
    struct Case {
        const char* encoding;
        std::string text;
        const char* error;
    } cases[] = {
        // Shift-JIS bytes (テスト on line 2) read as UTF-8.
        {"utf8", "ok\nab\x83\x65\x83\x58\x83\x67\n", ":2: error: not valid UTF-8 at line 2, column 3"},
        // Neither encoding: 0xFF is no Shift-JIS byte either.
        {"auto", "abc\nx\xFF\n",
         ":2: error: neither valid UTF-8 nor valid Shift-JIS at line 2, column 2 (byte 0xFF)"},
        {"sjis", "\x83\n", ":1: error: not valid Shift-JIS at line 1, column 1 (byte 0x83)"},
        {"auto", "a\nxé y€\n", ":2: error: the character 'é' (U+00E9) at column 2 has no Shift-JIS form"},
    };
    for (const Case& c : cases) {
        fs::path dir = FreshDir("compile_tool_encoding");
        Write(dir / "src/_DEF.s", "; definitions\n");
        Write(dir / "src/start.s", c.text);
        ToolRun r =
            RunTool(std::string("compile --encoding ") + c.encoding + " " + (dir / "src").string(), dir);
        EXPECT_EQ(r.status, 1) << c.error;
        const std::string start = (dir / "src/start.s").string();
        EXPECT_NE(r.err.find(start + c.error), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("cannot hold"), std::string::npos) << r.err; // one error, not one a line
    }
}

TEST(CompileTool, ReportsErrorsWithLinesAndStillWritesImages) {
    fs::path dir = FreshDir("compile_tool_errors");
    Write(dir / "src/_DEF.s", "defs\n#HERO\tアキ\n");
    Write(dir / "src/start.s", ">#HERO\nこんにちは\\\n:a\n:a\n☃\n@BGM 3\n");
    Write(dir / "src/ok.S", "@JMP start\n");
    ToolRun r = RunTool("compile " + (dir / "src").string(), dir);
    EXPECT_EQ(r.status, 1);
    std::string start = (dir / "src/start.s").string();
    EXPECT_NE(r.err.find(start + ":4: error: label defined twice"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(start + ":5: error: the character '☃' (U+2603) at column 1 has no Shift-JIS form"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(start + ":6: error: unknown command"), std::string::npos) << r.err;
    ASSERT_TRUE(fs::exists(dir / "src/start.CMP"));
    ASSERT_TRUE(fs::exists(dir / "src/ok.CMP"));

    ToolRun d = RunTool("script dump " + (dir / "src/start.CMP").string(), dir);
    ASSERT_EQ(d.status, 0) << d.err;
    EXPECT_NE(d.out.find("line 1  NAME s0 \"アキ\""), std::string::npos) << d.out;
    EXPECT_NE(d.out.find("line 2  TEXT s1 \"こんにちは\""), std::string::npos) << d.out;
    EXPECT_NE(d.out.find("line 6  UNKNOWN_COMMAND"), std::string::npos) << d.out;
    EXPECT_NE(d.out.find("0 \"a\" @"), std::string::npos) << d.out;
    EXPECT_NE(d.out.find("6 source lines"), std::string::npos) << d.out;

    // Up to date now: nothing is compiled again, so nothing is reported.
    r = RunTool("compile " + (dir / "src").string(), dir);
    EXPECT_EQ(r.status, 0) << r.err;
    // A changed _DEF.s makes every script stale: start.s is compiled (and reported) again.
    Write(dir / "src/_DEF.s", "defs\n#HERO\tハル\n");
    fs::last_write_time(dir / "src/_DEF.s",
                        fs::last_write_time(dir / "src/start.CMP") + std::chrono::seconds(2));
    r = RunTool("compile " + (dir / "src").string(), dir);
    EXPECT_EQ(r.status, 1);
    d = RunTool("script dump " + (dir / "src/start.CMP").string(), dir);
    EXPECT_NE(d.out.find("\"ハル\""), std::string::npos) << d.out;
    r = RunTool("compile --force " + (dir / "src").string(), dir);
    EXPECT_EQ(r.status, 1);
}

TEST(CompileTool, ReadsShiftJisSourcesAndRefusesMissingDefinitions) {
    fs::path dir = FreshDir("compile_tool_sjis");
    Write(dir / "src/_DEF.s", "defs\n");
    Write(dir / "src/a.s", std::string("\x82\xa0\n", 3)); // "あ" in Shift-JIS, not valid UTF-8
    ToolRun r = RunTool("compile " + (dir / "src").string(), dir);
    EXPECT_EQ(r.status, 0) << r.err;
    ToolRun d = RunTool("script dump " + (dir / "src/a.CMP").string(), dir);
    EXPECT_NE(d.out.find("TEXT s0 \"あ\""), std::string::npos) << d.out;
    // Forced UTF-8 on Shift-JIS bytes is an error.
    r = RunTool("compile --force --encoding utf8 " + (dir / "src").string(), dir);
    EXPECT_EQ(r.status, 1);

    fs::remove(dir / "src/_DEF.s");
    r = RunTool("compile --force " + (dir / "src").string(), dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("_DEF is missing"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "src/a.CMP")); // a stale image does not stay behind

    EXPECT_EQ(RunTool("compile --encoding latin1 " + (dir / "src").string(), dir).status, 2);
    EXPECT_EQ(RunTool("script dump " + (dir / "src/a.s").string(), dir).status, 1);
}
