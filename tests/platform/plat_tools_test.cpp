// End to end: archives packed by `akaritool dxa` are read by the engine's file layer, and
// values written by `akaritool registry` are read by the engine's registry reader.
#include "plat_fixture.h"

#include "platform/plat_registry.h"
#include "platform/plat_sjis.h"

#include <cstdlib>

namespace {

int Tool(const std::string& args) {
    std::string cmd = std::string(AKARITOOL_PATH) + " " + args + " >tool.out 2>tool.err";
    int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string FileText(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

TEST_F(PlatDirTest, PackedArchivesOpenThroughTheFileLayer) {
    Put("src/CV0001.ogg", "voice one");
    Put("src/キャラ/CV0002.ogg", std::string(4000, 'x'));
    std::filesystem::create_directories("src/empty");
    // Both passes pack to the same archive name, so the second also has to replace the first one's
    // output.
    for (const char* opts : {"", "--store --version 2"}) {
        ASSERT_EQ(Tool(std::string("dxa pack ") + opts + " kv_cv.kve src"), 0) << FileText("tool.err");
        ASSERT_EQ(Tool("dxa list kv_cv.kve"), 0);
        EXPECT_EQ(FileText("tool.out"), "CV0001.ogg\nempty/\nキャラ/\nキャラ/CV0002.ogg\n");
        PlatArchiveExtSet("KVE");
        std::string inner;
        // The engine takes Shift-JIS paths with backslashes, while the tool was given UTF-8 with
        // slashes; the changed letter case must still match.
        ASSERT_TRUE(Utf8ToSjis("kv_cv\\キャラ\\cv0002.OGG", inner));
        EXPECT_EQ(Read(inner), std::string(4000, 'x')) << opts;
        EXPECT_EQ(Read("KV_CV\\cv0001.ogg"), "voice one");
        ASSERT_EQ(Tool("dxa extract kv_cv.kve キャラ/CV0002.ogg out.bin"), 0);
        EXPECT_EQ(FileText("out.bin"), std::string(4000, 'x'));
    }
    // A failed operation exits with 1, a missing subcommand with 2.
    EXPECT_EQ(Tool("dxa pack --version 3 x.kve src"), 1);
    EXPECT_EQ(Tool("dxa extract kv_cv.kve nothing out.bin"), 1);
    Put("junk.kve", "not an archive");
    EXPECT_EQ(Tool("dxa list junk.kve"), 1);
    EXPECT_EQ(Tool("dxa"), 2);
}

TEST_F(PlatDirTest, RegistryToolWritesWhatTheEngineReads) {
    const std::string file = (dir / "reg" / "registry.ini").string();
    // The single quotes stop the shell from eating the backslash, so the tool receives
    // Software\Vostrane.
    ASSERT_EQ(Tool("registry --file " + file + " set 'Software\\Vostrane' TELQ GAME_SET_DIR /games/demo"), 0);
    ASSERT_EQ(Tool("registry --file " + file + " set demo デモ NAME0 あかり"), 0);
    ASSERT_EQ(Tool("registry --file " + file + " get demo デモ NAME0"), 0);
    EXPECT_EQ(FileText("tool.out"), "あかり\n");
    EXPECT_EQ(Tool("registry --file " + file + " get demo デモ NAME1"), 1);
    PlatRegistryFileSet(file);
    std::string section, name;
    // The tool was given UTF-8, but the engine's reader takes and returns Shift-JIS, so both
    // section and expected value are converted.
    Utf8ToSjis("デモ", section);
    Utf8ToSjis("あかり", name);
    EXPECT_EQ(PlatRegistryRead("Software\\Vostrane", "TELQ", "GAME_SET_DIR", ""), "/games/demo");
    EXPECT_EQ(PlatRegistryRead("demo", section, "NAME0", ""), name);
    PlatRegistryFileSet("");
}
