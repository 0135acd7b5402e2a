// The search map end to end: the fixture game tests/games/map (pictures and ring sounds written
// here) built by akaritool build and played by akaritool play: nothing without a definition, the
// warning popup, the rings and their sounds, the zoom into the target and the return button.
#include "audio_io.h"
#include "play_fixture.h"
#include "png_io.h"
#include "test_audio.h"

using namespace spine;

namespace {

constexpr uint32_t kGreen = 0x208020, kWhite = 0xFFFFFF;

class MapPlay : public SpineDirTest {
  protected:
    void SetUp() override {
        SpineDirTest::SetUp();
        fs::path src = dir / "src";
        fs::copy(FixtureSource("map"), src, fs::copy_options::recursive);
        // The town: green, with a white square of 40 pixels around the target (400, 300).
        ASSERT_TRUE(WritePicture(src / "images/map_town.png", 1280, 720, [](int x, int y) {
            return x >= 380 && x < 420 && y >= 280 && y < 320 ? 0xFF000000 | kWhite : 0xFF000000 | kGreen;
        }));
        ASSERT_TRUE(WriteSolidPicture(src / "images/CUR1.png", 112, 114, 0xFFFF00FF));
        ASSERT_TRUE(WriteSolidPicture(src / "images/CUR1a.png", 112, 114, 0xFFFFFF00));
        ASSERT_TRUE(WriteSolidPicture(src / "images/n_return1.png", 160, 160, 0xFF0000FF));
        ASSERT_TRUE(WriteSolidPicture(src / "images/n_return2.png", 160, 160, 0xFF00FFFF));
        ASSERT_TRUE(WriteSolidPicture(src / "images/warning_base.png", 1280, 720, 0x80FF0000));
        ASSERT_TRUE(WriteSolidPicture(src / "images/warning_w.png", 100, 100, 0xFFFFFFFF));
        for (const char* s : {"SSE11", "SSE12", "SSE13", "SSE14"})
            ASSERT_TRUE(WriteTone(src / "se" / (std::string(s) + ".wav"), 22050, 1, 1, 300, 6000));
        if (!WithoutButtonAndCursor()) {
            ASSERT_TRUE(BuildGame(src, "game"));
        }
    }
    virtual bool WithoutButtonAndCursor() const { return false; }
    std::vector<std::string> Play(const std::string& input, std::string* err = nullptr) {
        return PlayLines("game", "watch V800 V801\n" + input, kPlayOptions, 0, err);
    }
};

// To the first search (the two MAP commands before it do nothing) and past its opening fade.
const char kToTheMap[] = "idle\nclick\nframes 40\n";

TEST_F(MapPlay, PopupRingsAndTheZoomIntoTheTarget) {
    std::string err;
    std::vector<std::string> s = Play(
        std::string("idle\nstate\n") + kToTheMap +
            "state\nshot popup.png\n"
            "click 900 100\nstate\n"                                // 2: the popup only goes
            "move 500 300\nframes 2\nstate\nclick 500 300\nstate\n" // 3, 4: ring 2; its click does nothing
            "move 600 300\nframes 8\nstate\nshot ring.png\n"        // 5: ring 1
            "move 900 300\nframes 2\nstate\n"                       // 6: outside every ring
            "move 1160 606\nframes 2\nstate\n"                      // 7: on the return button
            "click 400 300\nstate\nframes 28\nshot zoom.png\nframes 34\nstate\n" // 8, 9: zooming
            "frames 2\nstate\n",                                                 // 10: 64 frames: closed
        &err);
    ASSERT_GE(s.size(), 11u);
    // V800 = 0 did nothing; definition 2's bad number was reported and did nothing either.
    EXPECT_EQ(Field(s[0], "GameMode"), "1") << s[0];
    EXPECT_EQ(Field(s[0], "MapPhase"), "-1") << s[0];
    EXPECT_TRUE(Has(s[0], "地図を開く前。")) << s[0];
    EXPECT_TRUE(Has(err, "search map 2: field 3 is not a number")) << err;

    EXPECT_EQ(Field(s[1], "GameMode"), "4") << s[1];
    EXPECT_EQ(Field(s[1], "MapPhase"), "6") << s[1];
    EXPECT_EQ(Field(s[1], "LoopEffectName"), "\"SSE14\"") << s[1];
    EXPECT_EQ(Field(s[1], "BackgroundName"), "\"MAP_TOWN\"") << s[1];
    EXPECT_EQ(Field(s[2], "MapPhase"), "0") << s[2];
    EXPECT_EQ(Field(s[2], "GameMode"), "4") << s[2];
    EXPECT_EQ(Field(s[2], "LoopEffectName"), "\"\"") << s[2];
    EXPECT_EQ(Field(s[3], "MapPhase"), "2") << s[3];
    EXPECT_EQ(Field(s[3], "LoopEffectName"), "\"SSE12\"") << s[3];
    EXPECT_EQ(Field(s[4], "MapPhase"), "2") << s[4];
    EXPECT_EQ(Field(s[4], "V801"), "0") << s[4];
    EXPECT_EQ(Field(s[5], "MapPhase"), "1") << s[5];
    EXPECT_EQ(Field(s[5], "LoopEffectName"), "\"SSE11\"") << s[5];
    EXPECT_EQ(Field(s[6], "MapPhase"), "0") << s[6];
    EXPECT_EQ(Field(s[6], "LoopEffectName"), "\"\"") << s[6];
    EXPECT_EQ(Field(s[7], "MapPhase"), "4") << s[7];
    // The zoom draws for 64 frames from the one that took the click, then the screen closes.
    EXPECT_EQ(Field(s[8], "MapPhase"), "5") << s[8];
    EXPECT_EQ(Field(s[9], "MapPhase"), "5") << s[9];
    EXPECT_EQ(Field(s[9], "GameMode"), "4") << s[9];
    EXPECT_EQ(Field(s[10], "GameMode"), "1") << s[10];
    EXPECT_EQ(Field(s[10], "MapPhase"), "-1") << s[10];
    EXPECT_EQ(Field(s[10], "V801"), "1") << s[10];
    EXPECT_EQ(Field(s[10], "LoopEffectName"), "\"\"") << s[10];

    Shot popup = ReadShot(dir / "shots/popup.png");
    // Forty frames in: the half-transparent popup over the map, the emblem at scale 1 on its centre.
    EXPECT_EQ(popup.At(490, 360), kWhite);
    EXPECT_EQ(popup.At(20, 700), 0x903F0Fu); // half red over the green
    Shot ring = ReadShot(dir / "shots/ring.png");
    EXPECT_EQ(ring.At(1100, 560), 0x0000FFu); // the return button
    EXPECT_EQ(ring.At(20, 20), kGreen);
    const uint32_t cursor = ring.At(600 - 56 + 10, 300 - 57 + 10); // the cursor with its glow
    EXPECT_NE(cursor, kGreen);
    EXPECT_EQ(cursor >> 16, 0xFFu); // magenta and yellow both have full red
    Shot zoom = ReadShot(dir / "shots/zoom.png");
    // Counter 116: zoomed 2.8× about the target, the 40-pixel square now 112 wide, fully opaque.
    EXPECT_EQ(zoom.At(450, 300), kWhite);
    EXPECT_EQ(zoom.At(470, 300), kGreen);
}

TEST_F(MapPlay, TheReturnButtonGivesUpAndLeavesTheMapShown) {
    std::vector<std::string> s =
        Play(std::string(kToTheMap) + "click 900 100\nclick 1160 606\nframes 2\nstate\n");
    ASSERT_GE(s.size(), 1u);
    EXPECT_EQ(Field(s[0], "GameMode"), "1") << s[0];
    EXPECT_EQ(Field(s[0], "V801"), "2") << s[0];
    EXPECT_EQ(Field(s[0], "BackgroundName"), "\"MAP_TOWN\"") << s[0];
    EXPECT_EQ(Field(s[0], "LoopEffectName"), "\"\"") << s[0];
    // The automatic save the map took on opening: its thumbnail is the map picture.
    std::string err;
    ASSERT_EQ(Tool("save thumb game/save/save81.sav thumb.png --config game", nullptr, &err), 0) << err;
    Shot thumb = ReadShot(dir / "thumb.png");
    auto near = [](uint32_t a, uint32_t b) { // the scaled-down capture rounds each channel
        for (int shift : {0, 8, 16})
            if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 2) return false;
        return true;
    };
    EXPECT_TRUE(near(thumb.At(10, 10), kGreen)) << std::hex << thumb.At(10, 10);
    EXPECT_TRUE(near(thumb.At(40, 30), kWhite)) << std::hex << thumb.At(40, 30);
}

// A game without the return button's and the cursor's pictures: the engine draws the button over
// its hit area and keeps the system pointer, so the player can still give up.
class MapPlayWithoutPictures : public MapPlay {
  protected:
    bool WithoutButtonAndCursor() const override { return true; }
};

TEST_F(MapPlayWithoutPictures, TheDrawnReturnButtonStillLeaves) {
    for (const char* name : {"n_return1", "n_return2", "CUR1"})
        fs::remove(dir / "src/images" / (std::string(name) + ".png"));
    ASSERT_TRUE(BuildGame(dir / "src", "game"));
    std::vector<std::string> s = Play(std::string(kToTheMap) + "click 900 100\nframes 2\nshot drawn.png\n"
                                                               "click 1160 606\nframes 2\nstate\n");
    ASSERT_GE(s.size(), 1u);
    EXPECT_EQ(Field(s[0], "GameMode"), "1") << s[0];
    EXPECT_EQ(Field(s[0], "V801"), "2") << s[0];
    Shot drawn = ReadShot(dir / "shots/drawn.png");
    EXPECT_NE(drawn.At(1100, 560), kGreen); // the drawn button over the hit circle's square
    EXPECT_EQ(drawn.At(1060, 560), kGreen);
}

} // namespace
