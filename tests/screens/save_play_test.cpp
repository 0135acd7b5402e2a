// The save data end to end: the fixture game tests/games/save built by akaritool build, played
// by akaritool play (its `save N` / `load N` commands and the choices' automatic saves), its
// files read by akaritool save and damaged on purpose.
#include "play_fixture.h"
#include "png_io.h"
#include "test_audio.h"

#include "platform/plat_file.h"
#include "screens/save.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace spine;

namespace {

constexpr int kThumbBytes = 64 * 48 * 4; // save_layout_2 of the fixture
const int kSlotBytes = SlotFileSize(kThumbBytes);

class SavePlayTest : public SpineDirTest {
  protected:
    void SetUp() override {
        SpineDirTest::SetUp();
        fs::copy(FixtureSource("save"), "src", fs::copy_options::recursive);
        fs::copy(FixtureSource("scene") / "images", "src/images", fs::copy_options::recursive);
        ASSERT_TRUE(WriteTone("src/music/01.wav", 22050, 1, 3, 330, 8000));
        ASSERT_TRUE(WriteTone("src/se/RAIN.wav", 22050, 1, 1, 200, 8000));
        ASSERT_TRUE(BuildGame("src", "game"));
    }
    std::vector<std::string> Play(const std::string& input, int expectCode = 0, std::string* err = nullptr) {
        return PlayLines("game", "watch V1 V10 D5 E3 G50\n" + input, kPlayOptions, expectCode, err);
    }
    static fs::path Slot(int n) {
        char name[16];
        std::snprintf(name, sizeof name, "save%02d.sav", n);
        return fs::path("game/save") / name;
    }
    static std::string Caption(int n) {
        Bytes b = ReadBytes(Slot(n));
        if (b.size() < 300) return "<none>";
        return std::string(reinterpret_cast<const char*>(&b[kSlotCaptionOffset]));
    }
};

// To the choice, its fade over.
const char kToChoice[] = "idle\nclick\nidle\nframes 40\n";

// The fields a saved game brings back (everything of a state line but the clock).
std::string Story(const std::string& line) {
    std::string s;
    for (const char* f :
         {"GameMode", "ClickWait", "script", "position", "PageLines", "NamePlateText", "BackgroundName",
          "SpriteNames", "OverlayName", "MusicTrack", "LoopEffectName", "vars", "Backlog"})
        s += std::string(f) + "=" + Field(line, f) + " ";
    return s;
}

TEST_F(SavePlayTest, AChoiceSavedAutomaticallyLoadsBackWithItsSceneMusicAndVariables) {
    std::vector<std::string> s =
        Play(std::string(kToChoice) + "state\nclick 320 220\nidle\nstate\nload 81\nidle\nframes 40\nstate\n");
    ASSERT_GE(s.size(), 3u);
    EXPECT_EQ(Field(s[0], "GameMode"), "2") << s[0];
    EXPECT_EQ(Field(s[0], "MusicTrack"), "1") << s[0];
    EXPECT_EQ(Field(s[0], "LoopEffectName"), "\"RAIN\"") << s[0];
    EXPECT_TRUE(Has(s[1], "\"V1\":2")) << s[1]; // the second choice was picked
    EXPECT_EQ(Story(s[2]), Story(s[0]));        // and the load shows the choice once more
    ASSERT_EQ(ReadBytes(Slot(81)).size(), static_cast<size_t>(kSlotBytes));
    EXPECT_FALSE(fs::exists(Slot(82))); // the re-run choice did not save over the newest

    std::string out, err;
    ASSERT_EQ(Tool("save dump --var V10 D5 " + Slot(81).string(), &out, &err), 0) << err;
    EXPECT_TRUE(Has(out, "\"caption\":\"2000/01/01 00:00:00\\u000a第一章\"")) << out;
    EXPECT_TRUE(Has(out, "\"script\":\"_START\",\"callers\":[\"\",")) << out;
    EXPECT_TRUE(Has(out, "\"background\":\"ROOM\"")) << out;
    EXPECT_TRUE(Has(out, "\"sprites\":[\"GIRL\",\"\",")) << out;
    EXPECT_TRUE(Has(out, "\"name_plate\":\"湊\"")) << out;
    EXPECT_TRUE(Has(out, "\"loop_effect\":\"RAIN\"")) << out;
    EXPECT_TRUE(
        Has(out, "\"backlog\":[{\"scene\":\"ROOM,GIRL\",\"speaker\":\"湊,\",\"text\":\"「始めよう。」\"}]"))
        << out;
    EXPECT_TRUE(Has(out, "\"S801\":0,")) << out; // the choice's own block is entered again on loading
    EXPECT_TRUE(Has(out, "\"S808\":1,")) << out; // the music track
    EXPECT_TRUE(Has(out, "\"vars\":{\"V10\":1234,\"D5\":-70000}")) << out;
    out.clear();
    ASSERT_EQ(Tool("save dump game/save/save00.sav", &out, &err), 0) << err;
    EXPECT_TRUE(Has(out, "\"checksum_ok\":true,\"read_flags\":2,\"seen_flags\":0,\"persistent_flags\":1"))
        << out;

    // The thumbnail: the room picture at 64 × 48.
    ASSERT_EQ(Tool("save thumb " + Slot(81).string() + " thumb.png --config game", nullptr, &err), 0) << err;
    int w = 0, h = 0;
    std::vector<uint8_t> bgra;
    std::string why;
    ASSERT_TRUE(PngReadFile("thumb.png", w, h, bgra, why)) << why;
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 48);
    EXPECT_TRUE(std::any_of(bgra.begin(), bgra.end(), [](uint8_t b) { return b != 0 && b != 255; }));
    EXPECT_NE(Tool("save thumb " + Slot(81).string() + " thumb.png --config src", nullptr, &err), 0);
}

TEST_F(SavePlayTest, QuickAndAutomaticSavesRotateNewestFirstAndTheEleventhDropsTheOldest) {
    std::string input = "idle\n";
    for (int i = 0; i < 11; i++)
        input += "save 91\nsave 81\nframes 63\n"; // about a second apart, so the captions differ
    Play(input);
    for (int first : {81, 91}) {
        for (int k = 0; k < 10; k++)
            EXPECT_EQ(ReadBytes(Slot(first + k)).size(), static_cast<size_t>(kSlotBytes)) << first + k;
        // Newest first: slot first + k holds save 11 - k (seconds 10 - k); the first one is gone.
        for (int k = 0; k < 10; k++) {
            char stamp[32];
            std::snprintf(stamp, sizeof stamp, "2000/01/01 00:00:%02d", 10 - k);
            EXPECT_EQ(Caption(first + k).substr(0, 19), stamp) << first + k;
        }
    }
    EXPECT_FALSE(fs::exists(Slot(80)));
    EXPECT_FALSE(fs::exists(Slot(101)));

    // A load sets the skip: the automatic save right after it writes only the system data.
    Bytes before = ReadBytes(Slot(81));
    Play("load 91\nsave 81\n");
    EXPECT_EQ(ReadBytes(Slot(81)), before);
}

TEST_F(SavePlayTest, ACaptionWithoutAScriptCaptionEndsWithTheLineBreak) {
    Play("idle\nsave 1\n"); // at the first page, before the chapter's TITLE
    EXPECT_EQ(Caption(1), "2000/01/01 00:00:00\n");
}

TEST_F(SavePlayTest, SaveLoadSaveGivesTheSameBytesBarTheCaptionTime) {
    Play("idle\nsave 1\nframes 120\nload 1\nidle\nsave 2\n");
    Bytes a = ReadBytes(Slot(1)), b = ReadBytes(Slot(2));
    ASSERT_EQ(a.size(), static_cast<size_t>(kSlotBytes));
    ASSERT_EQ(b.size(), a.size());
    EXPECT_NE(Caption(1), Caption(2));
    for (size_t i = kSlotCaptionOffset; i < kSlotCaptionOffset + 19; i++)
        b[i] = a[i];
    size_t differ = 0;
    for (size_t i = 0; i < a.size(); i++)
        differ += a[i] != b[i];
    EXPECT_EQ(differ, 0u);
}

TEST_F(SavePlayTest, ADamagedSystemDataIsKeptAsideAndStartsEmpty) {
    Play("idle\nsave 0\n");
    Bytes good = ReadBytes("game/save/save00.sav");
    ASSERT_EQ(good.size(), static_cast<size_t>(kSystemDataSize));
    // G50 = 77 with the checksum left as it was: the file fails its check.
    Bytes bad = good;
    bad[68225 + 4 * 50] = 77;
    WriteBytes("game/save/save00.sav", bad);
    std::string err;
    std::vector<std::string> s = Play("state\nsave 0\n", 0, &err);
    ASSERT_FALSE(s.empty());
    EXPECT_TRUE(Has(s[0], "\"E3\":0,\"G50\":0")) << s[0]; // everything zero, the settings too
    EXPECT_TRUE(Has(err, "fails its checksum")) << err;
    EXPECT_EQ(ReadBytes("game/save/save00.bad"), bad); // the player's file, kept
    std::string out;
    EXPECT_EQ(Tool("save dump game/save/save00.sav", &out, &err), 0) << err;

    // A file of the wrong size the same way; save dump refuses a failing checksum after its JSON.
    WriteBytes("game/save/save00.sav", Bytes(100, 1));
    s = Play("save 0\n", 0, &err);
    EXPECT_TRUE(Has(err, "has the wrong size")) << err;
    EXPECT_EQ(ReadBytes("game/save/save00.bad"), Bytes(100, 1));
    WriteBytes("bad.sav", bad);
    out.clear();
    EXPECT_EQ(Tool("save dump bad.sav", &out, &err), 1);
    EXPECT_TRUE(Has(out, "\"checksum_ok\":false")) << out;
    EXPECT_TRUE(Has(err, "checksum")) << err;
}

// Saved games that do not fit: each refused with a message, the game as it was; damaged text
// blocks load without reading past them.
// A save cut short leaves its temporary file beside the slot; the next start removes those of
// the save files (any letter case the folder gives them) and nothing that only looks alike.
TEST_F(SavePlayTest, StartUpRemovesTheTemporaryFilesOfSavesCutShort) {
    Play("idle\nsave 91\n");
    const Bytes quick = ReadBytes(Slot(91));
    const char* const removed[] = {".save00.sav.tmpA1b2C3", ".save91.sav.tmpzzzzzz", ".save100.sav.tmp123456",
                                   ".SAVE05.SAV.tmpQwErTy"};
    const char* const kept[] = {"save91.sav.tmpzzzzzz", ".save91.sav.tmpzzzzz", ".save101.sav.tmpzzzzzz",
                                ".notes.txt.tmpabcdef", ".save91.sav.tmp",      ".save91.sav.tmpzz-zzz"};
    for (const char* name : removed)
        WriteBytes(fs::path("game/save") / name, Bytes(100, 7));
    for (const char* name : kept)
        WriteBytes(fs::path("game/save") / name, Bytes(100, 7));
    Play("idle\n");
    for (const char* name : removed)
        EXPECT_FALSE(fs::exists(fs::path("game/save") / name)) << name;
    for (const char* name : kept)
        EXPECT_TRUE(fs::exists(fs::path("game/save") / name)) << name;
    EXPECT_EQ(ReadBytes(Slot(91)), quick) << "the save itself is untouched";
}

TEST_F(SavePlayTest, DamagedSavedGamesAreRefusedOrReadWithinTheirBlock) {
    Play(std::string(kToChoice) + "save 1\n");
    Bytes good = ReadBytes(Slot(1));
    ASSERT_EQ(good.size(), static_cast<size_t>(kSlotBytes));

    struct Case {
        const char* name;
        Bytes bytes;
        const char* message; // nullptr: loads
    };
    Bytes shorter(good.begin(), good.end() - 3), longer = good, noScript = good, runaway = good;
    longer.resize(good.size() + 4 * 100, 0); // a game whose thumbnail grew by 100 pixels
    std::string text(reinterpret_cast<const char*>(good.data()), kSlotTextBlockSize);
    size_t at = text.find("_START");
    ASSERT_NE(at, std::string::npos);
    noScript[at + 1] = 'X';
    runaway[0] = runaway[1] = 0xFF; // 65535 backlog entries announced
    for (size_t i = text.find("「始めよう。」"); i < static_cast<size_t>(kSlotTextBlockSize); i++)
        runaway[i] = 'x'; // and the last string never ends
    // Names that try to leave the game folder: looked up in the archives only, never opened as paths.
    SlotRecord r;
    ASSERT_TRUE(DecodeSlot(good.data(), good.size(), kThumbBytes, r));
    r.Fields[kSlotFieldBackground] = "../../../../../../etc/passwd";
    r.Fields[kSlotFieldLoopEffect] = "..\\..\\..\\..\\..\\etc\\hostname";
    r.Fields[kSlotFieldObjects] = "/etc/passwd";
    r.Fields[kSlotFieldMask] = "../../../../etc/passwd";
    Bytes escaping;
    EncodeSlot(r, kThumbBytes, escaping);
    const Case cases[] = {
        {"shorter", shorter, "its size does not match"},
        {"longer", longer, "its size does not match"},
        {"missing script", noScript, "its script _XTART is missing"},
        {"runaway text", runaway, nullptr},
        {"escaping names", escaping, nullptr},
    };
    for (const Case& c : cases) {
        WriteBytes(Slot(2), c.bytes);
        std::string err;
        std::vector<std::string> s = Play("idle\nstate\nload 2\nstate\n", c.message ? 1 : 0, &err);
        ASSERT_GE(s.size(), 2u) << c.name;
        if (c.message) {
            EXPECT_TRUE(Has(err, c.message)) << c.name << ": " << err;
            EXPECT_EQ(Story(s[1]), Story(s[0])) << c.name; // nothing changed
        } else {
            EXPECT_TRUE(Has(s[1], "\"V10\":1234")) << c.name << ": " << s[1];
            EXPECT_LE(std::atoi(Field(s[1], "Backlog").c_str()), 300) << c.name;
        }
        std::string out;
        int code = Tool("save dump " + Slot(2).string(), &out, &err);
        EXPECT_EQ(code, std::string(c.name) == "shorter" ? 1 : 0) << c.name << ": " << err;
    }
    // Not a save file at all.
    WriteBytes("tiny.sav", Bytes(10, 0));
    std::string err;
    EXPECT_EQ(Tool("save dump tiny.sav", nullptr, &err), 1);
    EXPECT_TRUE(Has(err, "not a saved game")) << err;
}

TEST_F(SavePlayTest, AFailedStartUpNeverWritesTheSystemData) {
    Play("idle\nsave 0\n");
    Bytes saved = ReadBytes("game/save/save00.sav");
    ASSERT_EQ(saved.size(), static_cast<size_t>(kSystemDataSize));
    fs::remove("game/kv_scr.kve"); // start-up stops: no archives
    std::string err;
    PlayLines("game", "", kPlayOptions, 0, &err);
    EXPECT_EQ(ReadBytes("game/save/save00.sav"), saved);
    // A finished run writes it on leaving, through the window's close button too.
    ASSERT_TRUE(BuildGame("src", "game"));
    fs::remove("game/save/save00.sav");
    Play("idle\nquit\n");
    EXPECT_EQ(ReadBytes("game/save/save00.sav").size(), static_cast<size_t>(kSystemDataSize));
}

// A game folder whose save folder cannot be made saves into the user's data folder, and says so;
// when that fails too, a save reports the failure and the old files stay whole.
TEST_F(SavePlayTest, AnUnwritableSaveFolderFallsBackToTheUserDataFolder) {
    WriteText("game/save", "a file where the folder should be");
    const char* old = std::getenv("XDG_DATA_HOME");
    std::string keep = old ? old : "";
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    std::string err;
    Play("idle\nsave 91\n", 0, &err);
    EXPECT_TRUE(Has(err, "saves go to " + (dir / "data/akari/game/save").string())) << err;
    EXPECT_EQ(ReadBytes(dir / "data/akari/game/save/save91.sav").size(), static_cast<size_t>(kSlotBytes));
    // The data folder blocked as well: the save fails and says so.
    fs::remove_all(dir / "data");
    WriteText(dir / "data", "blocked");
    Play("idle\nsave 91\n", 1, &err);
    EXPECT_TRUE(Has(err, "cannot write the saved game")) << err;
    if (old)
        setenv("XDG_DATA_HOME", keep.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

} // namespace

namespace {

// Crash safety: the player is killed (SIGKILL) at 50 moments while it loops through choices,
// each shown one saving automatically, with a quick save after every pick. After every kill each
// slot file there is whole and the system data passes its checksum; at the end the newest
// automatic save still loads.
TEST_F(SavePlayTest, KilledAtAnyMomentEverySaveFileStaysWhole) {
    std::string input = "watch V20\n";
    for (int i = 0; i < 400; i++)
        input += "idle\nframes 30\nclick 320 160\nsave 91\n";
    WriteText("loop.txt", input);
    std::string tool = AKARITOOL_PATH;
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    int slotsSeen = 0;
    long firstSaveUs = 0;
    for (int round = 0; round < 50; round++) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execl(tool.c_str(), tool.c_str(), "play", "game", "--input", "loop.txt", "--registry", "reg.ini",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        if (round == 0) {
            // The first run shows how long the player takes to its first automatic save on this
            // machine (its load varies); the other runs are killed from half that time to a
            // second after it, so that most kills fall among the saves.
            auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < 3000 && !fs::exists(Slot(81)); i++)
                usleep(10000);
            firstSaveUs =
                std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0)
                    .count();
            usleep(static_cast<useconds_t>((next() >> 8) % 500000));
        } else {
            usleep(static_cast<useconds_t>(firstSaveUs / 2 + (next() >> 8) % (firstSaveUs / 2 + 1000000)));
        }
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        for (const fs::directory_entry& e : fs::directory_iterator("game/save")) {
            std::string name = e.path().filename().string(), target;
            // A kill during a write leaves its temporary file, which the next start removes.
            if (name[0] == '.') {
                EXPECT_TRUE(PlatAtomicTempTarget(name, &target)) << name;
            }
            if (name.size() < 8 || name.compare(0, 4, "save") != 0 || name.substr(name.size() - 4) != ".sav")
                continue;
            Bytes b = ReadBytes(e.path());
            if (name == "save00.sav") {
                EXPECT_TRUE(DecodeSystemData(b.data(), b.size())) << "round " << round;
            } else {
                EXPECT_EQ(b.size(), static_cast<size_t>(kSlotBytes)) << name << ", round " << round;
                slotsSeen++;
            }
        }
    }
    EXPECT_GT(slotsSeen, 0);
    // The newest automatic save is the lowest slot of 81..90 that holds one: a kill between the
    // rotation's renames and the new file leaves 81 empty, the one before it moved whole to 82.
    int newest = 81;
    while (newest <= 90 && !fs::exists(Slot(newest)))
        newest++;
    ASSERT_LE(newest, 90) << "no automatic save survived";
    std::vector<std::string> s = Play("load " + std::to_string(newest) + "\nidle\nframes 40\nstate\n");
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(Field(s[0], "GameMode"), "2") << s[0]; // back at the choice it was saved at
    for (const fs::directory_entry& e : fs::directory_iterator("game/save"))
        EXPECT_NE(e.path().filename().string()[0], '.') << e.path() << ": left after a start";
}

} // namespace
