// Start-up, the main-loop pass and the shutdown, in-process on the headless platform, with a
// game folder made in code: a settings file, a script archive and a graphics archive.
#include "core/global.h"
#include "core/init.h"
#include "core/main.h"
#include "platform/plat_display.h"
#include "platform/plat_registry.h"
#include "platform/plat_sjis.h"
#include "resources/file.h"
#include "screens/system.h"
#include "script/compile.h"
#include "script/script.h"
#include "spine_fixture.h"

using namespace spine;

namespace {

// Each test runs the engine inside the test process, so state such as global, the platform
// settings and the open game outlives a single call. SetUp and TearDown bracket that state, and
// MakeGame supplies the folder that EngineStartup reads.
class StartupTest : public SpineDirTest {
  protected:
    void SetUp() override {
        // The base class goes first: it creates dir, which the registry path needs, and makes it
        // the current directory.
        SpineDirTest::SetUp();
        PlatRegistryFileSet((dir / "registry.ini").string());
        PlatHeadlessSet(true);
    }
    void TearDown() override {
        // The engine stops before the base class leaves and deletes the folder its files are in.
        // This also runs after tests whose start-up returned false.
        EngineShutdown();
        PlatRegistryFileSet("");
        SpineDirTest::TearDown();
    }
    // A game of the size code with the scripts (name, source) compiled into its archive.
    void MakeGame(int sizeCode, const std::vector<std::pair<std::string, std::string>>& scripts) {
        Bytes cfg(kSettingsFileSize, 0);
        cfg[kCfgSizeCode] = uint8_t(sizeCode);
        cfg[kCfgFontSizeBase] = 1;
        PutStr(cfg, kCfgWindowTitle, "Startup test");
        WriteBytes("_CONFIG.KVE", cfg);
        std::vector<ArchiveWriteEntry> entries;
        SetGlobalDefinitions("");
        for (auto& [name, source] : scripts) {
            // CompileScriptText returns false on success. CompiledImage gives the result of the
            // latest compile, so it is taken before the next script is compiled.
            ASSERT_FALSE(CompileScriptText(name, source)) << name;
            entries.push_back({name, CompiledImage(), 0});
        }
        Bytes bytes;
        ASSERT_TRUE(ArchiveWrite(kArchiveKindScript, entries, bytes));
        WriteBytes("kv_scr.kve", bytes);
        std::vector<uint8_t> pic;
        uint32_t pixel = 0xFF336699;
        ASSERT_TRUE(PictureEncode(reinterpret_cast<uint8_t*>(&pixel), 1, 1, 4, -1, pic));
        ASSERT_TRUE(ArchiveWrite(kArchiveKindGraphic, {{"BG_ONE", pic, -1}}, bytes));
        WriteBytes("kv_gra.kve", bytes);
    }
};

// Shift-JIS has no é, so a folder name forced through that encoding could not be found again.
TEST_F(StartupTest, AGameFolderWhoseNameHasNoShiftJisFormIsEntered) {
    fs::create_directories(dir / "café");
    std::string folder = (dir / "café").string();
    char program[] = "akari";
    char* argv[] = {program, folder.data(), nullptr};
    EXPECT_EQ(EngineMain(2, argv), 1); // entered; no settings file there: said, and a failure
    EXPECT_EQ(fs::current_path(), dir / "café");
}

TEST_F(StartupTest, NoSettingsFileEndsBeforeAnyWindow) {
    EXPECT_FALSE(EngineStartup());
    int w, h, pitch;
    EXPECT_EQ(PlatBackBuffer(&w, &h, &pitch), nullptr); // the platform never started
}

// Size code 2 gives a 1024-wide game. The desktop is set before start-up, which works out the
// scale: 1000 / 1056, about 0.947.
TEST_F(StartupTest, NarrowDesktopScalesTheWindowAndTheStoryRuns) {
    MakeGame(2, {{"_START", "!V3=5\n@SLEEP 100\n!V4=6\n"}});
    PlatHeadlessDesktopSet(1000, 700);
    ASSERT_TRUE(EngineStartup());
    EXPECT_EQ(global.QuitRequested, 0);
    EXPECT_DOUBLE_EQ(global.WindowScale, 1000.0 / 1056.0);
    EXPECT_NEAR(PlatWindowScaleGet(), 1000.0 / 1056.0, 1e-9);
    EXPECT_EQ(PlatWindowTitleUtf8(), "Startup test");
    EXPECT_EQ(global.GameWidth, 1024);
    EXPECT_EQ(global.GameMode, 1);
    EXPECT_TRUE(fs::is_directory(dir / "save"));

    ASSERT_TRUE(EngineFramePass());
    EXPECT_EQ(ReadVariable(kVarBaseV + 3), 5);
    EXPECT_EQ(global.WaitMs, 100);
    // A pass takes 16 ms off the wait: six leave 4 ms, and the seventh stops at 0 instead of going
    // to -12.
    for (int i = 0; i < 7; i++)
        ASSERT_TRUE(EngineFramePass());
    EXPECT_EQ(global.WaitMs, 0);
    EXPECT_EQ(ReadVariable(kVarBaseV + 4), 0); // the eighth frame runs the script again
    ASSERT_TRUE(EngineFramePass());
    EXPECT_EQ(ReadVariable(kVarBaseV + 4), 6);
}

TEST_F(StartupTest, SlowPassesGiveFrameLag) {
    MakeGame(0, {{"_START", "@SLEEP 100\n"}});
    ASSERT_TRUE(EngineStartup());
    // Lag is the whole 16 ms frames in the pass: 143 / 16 gives 8. From 144 ms, nine frames, it
    // drops to 0 instead of catching up.
    const struct { int passMs, lag; } cases[] = {{15, 0}, {16, 1}, {143, 8}, {144, 0}, {0, 0}};
    for (auto c : cases) {
        ASSERT_TRUE(EngineFramePass(c.passMs));
        EXPECT_EQ(global.FrameLag, c.lag) << c.passMs;
    }
}

TEST_F(StartupTest, ClosingTheWindowEndsThePassWithoutPresenting) {
    // The long sleep keeps the story waiting, so only the close request can end the second pass.
    MakeGame(0, {{"_START", "@SLEEP 10000\n"}});
    ASSERT_TRUE(EngineStartup());
    ASSERT_TRUE(EngineFramePass());
    int tick = PlatTickMs();
    PlatHeadlessCloseRequest();
    EXPECT_FALSE(EngineFramePass());
    EXPECT_EQ(PlatTickMs(), tick); // the headless clock moves only at a present
}

// Unlike a missing settings file, these conditions let EngineStartup return true. The stop shows
// in QuitRequested and the blocking message, and the next pass returns false.
TEST_F(StartupTest, FatalStartupConditionsShowTheirMessageAndRunNoPass) {
    const struct {
        const char* what;
        bool withStart;
        int64_t videoMemory;
        const char* message;
    } cases[] = {
        {"no _start", false, -1, "起動に必要なファイルがみつかりません。"},
        {"63 MB of video memory", true, 63ll << 20, "64MB 以上の必要ビデオメモリーが必要です"},
    };
    for (auto c : cases) {
        if (!c.withStart)
            MakeGame(0, {{"OTHER", "!V1=1\n"}});
        else
            MakeGame(0, {{"_START", "!V1=1\n"}});
        PlatHeadlessVideoMemorySet(c.videoMemory);
        // Clears the QuitRequested left by the previous case, which would otherwise hide whether
        // this start-up set it.
        global = GlobalState{};
        ASSERT_TRUE(EngineStartup()) << c.what;
        EXPECT_EQ(global.QuitRequested, 1) << c.what;
        // The message is held in Shift-JIS, so it is converted before comparing with the UTF-8
        // literal.
        EXPECT_EQ(SjisToUtf8(systemScreen.BlockingMessage), c.message) << c.what;
        EXPECT_FALSE(EngineFramePass()) << c.what;
        EngineShutdown();
    }
    // Enough video memory, or an unknown amount, is no reason to stop.
    MakeGame(0, {{"_START", "!V1=1\n"}});
    // Replaces the 63 MB left by the loop. Exactly 64 MB is accepted, so the limit is inclusive.
    PlatHeadlessVideoMemorySet(64ll << 20);
    global = GlobalState{};
    ASSERT_TRUE(EngineStartup());
    EXPECT_EQ(global.QuitRequested, 0);
}

TEST_F(StartupTest, MissingArchivesStopStartUp) {
    MakeGame(0, {{"_START", "!V1=1\n"}});
    // The script archive stays in place: one missing archive is enough to stop.
    fs::remove("kv_gra.kve");
    ASSERT_TRUE(EngineStartup());
    EXPECT_EQ(global.QuitRequested, 1);
    EXPECT_EQ(SjisToUtf8(systemScreen.BlockingMessage), "ゲームデータのアーカイブを開けません。");
}

} // namespace
