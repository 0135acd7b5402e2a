// akaritool build end to end: a game folder from a source tree, rebuilt incrementally, with a
// generator program and compile errors reported by file and line.
#include "spine_fixture.h"

#include <algorithm>

using namespace spine;

namespace {

class BuildTool : public SpineDirTest {
  protected:
    fs::path src, out;
    void SetUp() override {
        SpineDirTest::SetUp();
        src = dir / "src";
        out = dir / "out";
        fs::copy(fs::path(AKARI_SOURCE_DIR) / "tests/games/hello", src, fs::copy_options::recursive);
    }
    std::string Build(int expectCode = 0, std::string* err = nullptr) {
        std::string o, e;
        EXPECT_EQ(Tool("build " + src.string() + " " + out.string(), &o, &e), expectCode) << o << e;
        if (err) *err = e;
        return o;
    }
    // Marks a file as edited now, after the last build.
    static void Touch(const fs::path& p) { fs::last_write_time(p, fs::file_time_type::clock::now()); }
};

TEST_F(BuildTool, BuildsTheGameAndRedoesOnlyWhatChanged) {
    EXPECT_NE(Build().find("4 made, 0 up to date"), std::string::npos);
    for (const char* f : {"_CONFIG.KVE", "kv_scr.kve", "kv_gra.kve", "_FONTSET.KVE"})
        EXPECT_TRUE(fs::exists(out / f)) << f;
    auto fontsetTime = fs::last_write_time(out / "_FONTSET.KVE");
    EXPECT_NE(Build().find("0 made, 4 up to date"), std::string::npos);

    Touch(src / "images/bg_sky.png"); // one picture re-encoded, the archive repacked
    EXPECT_NE(Build().find("1 made, 3 up to date"), std::string::npos);
    WriteText(src / "scripts/second.s", "!V5=1\n"); // a new script
    EXPECT_NE(Build().find("1 made, 3 up to date"), std::string::npos);
    Bytes scr = ReadBytes(out / "kv_scr.kve");
    EXPECT_NE(std::search(scr.begin(), scr.end(), std::begin("SECOND"), std::end("SECOND") - 1), scr.end());
    EXPECT_EQ(fs::last_write_time(out / "_FONTSET.KVE"), fontsetTime); // the font did not change

    WriteText(src / "files/PANIC.BMP", "BMfake");
    Build();
    EXPECT_EQ(ReadBytes(out / "PANIC.BMP").size(), 6u);
}

TEST_F(BuildTool, SourcesMayStartWithAByteOrderMarkAndWinOverGeneratedOnes) {
    WriteText(src / "scripts/_start.s", "\xEF\xBB\xBF!V1=7\n\xE3\x81\x93\xE3\x82\x93\n");
    // The generator writes a script of the same name as one in the source tree: the source wins.
    WriteText(src / "scripts/both.s", "!V2=2\nFROM_SOURCE\n");
    WriteText(src / "generate",
              "#!/bin/sh\nmkdir -p \"$1/scripts\"\nprintf 'FROM_GENERATOR\\n' > \"$1/scripts/both.s\"\n");
    fs::permissions(src / "generate", fs::perms::owner_all);
    Build();
    Bytes scr = ReadBytes(out / "kv_scr.kve");
    auto holds = [&](const std::string& text) {
        return std::search(scr.begin(), scr.end(), text.begin(), text.end()) != scr.end();
    };
    EXPECT_TRUE(holds("FROM_SOURCE"));
    EXPECT_FALSE(holds("FROM_GENERATOR"));
}

TEST_F(BuildTool, GeneratorSourcesAndErrors) {
    // A generator writes sources into OUT/.gen (its first argument): here a second script, made
    // from a file of the source folder (its second argument).
    WriteText(src / "gen.txt", "!V9=9\n");
    WriteText(src / "generate",
              "#!/bin/sh\nmkdir -p \"$1/scripts\"\ncp \"$2/gen.txt\" \"$1/scripts/gen.s\"\n");
    fs::permissions(src / "generate", fs::perms::owner_all);
    Build();
    Bytes scr = ReadBytes(out / "kv_scr.kve");
    EXPECT_NE(std::search(scr.begin(), scr.end(), std::begin("GEN"), std::end("GEN") - 1), scr.end());

    std::string err;
    WriteText(src / "generate", "#!/bin/sh\nexit 3\n");
    Build(1, &err);
    EXPECT_NE(err.find("generator"), std::string::npos) << err;
    fs::remove(src / "generate");

    WriteText(src / "scripts/bad.s", "!V1=1\n@NO_SUCH_COMMAND 1\n");
    Build(1, &err);
    EXPECT_NE(err.find("bad.s:2: error: "), std::string::npos) << err;
    fs::remove(src / "scripts/bad.s");

    // An error of a whole script names no line (not line 0).
    fs::rename(src / "scripts/_DEF.s", dir / "_DEF.s");
    Build(1, &err);
    EXPECT_NE(err.find("_start.s: error: the definitions file _DEF is missing"), std::string::npos) << err;
    EXPECT_EQ(err.find(":0:"), std::string::npos) << err;
    fs::rename(dir / "_DEF.s", src / "scripts/_DEF.s");

    // Recoverable errors are reported and the archive is still written, as compile writes images.
    fs::remove(out / "kv_scr.kve");
    WriteText(src / "scripts/bad.s", ":A\n:A\n");
    Build(1, &err);
    EXPECT_NE(err.find("bad.s:2: error: "), std::string::npos) << err;
    scr = ReadBytes(out / "kv_scr.kve");
    EXPECT_NE(std::search(scr.begin(), scr.end(), std::begin("BAD"), std::end("BAD") - 1), scr.end());
    fs::remove(src / "scripts/bad.s");

    // Music files are named by their track number 01..99: 00 is none.
    WriteText(src / "music/00.wav", "RIFF");
    Build(1, &err);
    EXPECT_NE(err.find("00.wav: music files are named by track number 01..99"), std::string::npos) << err;
    fs::remove(src / "music/00.wav");

    WriteText(src / "config.ini", "size_code = 3\nmystery = 1\n");
    Build(1, &err);
    EXPECT_NE(err.find("config.ini:2: unknown key"), std::string::npos) << err;
}

} // namespace
