// The gallery viewer end to end: the fixture game tests/games/gallery (pictures and tracks
// written here) built by akaritool build and played by akaritool play — a picture gallery whose
// partly seen item completes itself, the seen percentage, highlights fading, the zooming picture
// and the next seen picture, PREV wrapping to the last set; a recollection played from the list
// and ended both ways, back to the list and then to the caller; the music room.
#include "play_fixture.h"
#include "png_io.h"
#include "test_audio.h"

using namespace spine;

namespace {

constexpr uint32_t kBase = 0x202020, kLit = 0xFF8000, kPlate = 0x808080;
constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00;

// Digit d of the percentage strip: rows 10 d .. 10 d + 9, colour DigitColour(d).
uint32_t DigitColour(int d) {
    return uint32_t(d * 25) << 16 | 0x40;
}

// Colours blended on the CPU side (plates onto the sheet, a picture composed like a background)
// may round each channel by one.
bool Near(uint32_t a, uint32_t b) {
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 1) return false;
    return true;
}

class ViewerPlay : public SpineDirTest {
  protected:
    void SetUp() override {
        SpineDirTest::SetUp();
        fs::path src = dir / "src";
        fs::copy(FixtureSource("gallery"), src, fs::copy_options::recursive);
        ASSERT_TRUE(WriteSolidPicture(src / "images/g_base.png", 640, 480, 0xFF000000 | kBase));
        ASSERT_TRUE(WriteSolidPicture(src / "images/g_lit.png", 640, 480, 0xFF000000 | kLit));
        ASSERT_TRUE(WriteSolidPicture(src / "images/g_plate.png", 60, 40, 0xFF000000 | kPlate));
        const std::pair<const char*, uint32_t> pictures[] = {
            {"cg_a", kRed}, {"cg_b", kGreen}, {"cg_c", 0x0000FF}, {"cg_d", 0xFFFF00}, {"cg_e", 0x00FFFF}};
        for (const auto& p : pictures)
            ASSERT_TRUE(WriteSolidPicture(src / "images" / (std::string(p.first) + ".png"), 640, 480,
                                          0xFF000000 | p.second));
        ASSERT_TRUE(WritePicture(src / "images/g_digits.png", 10, 100,
                                 [](int, int y) { return 0xFF000000 | DigitColour(y / 10); }));
        ASSERT_TRUE(WriteTone(src / "music/01.wav", 22050, 2, 3, 330, 8000));
        ASSERT_TRUE(WriteTone(src / "music/02.wav", 22050, 2, 3, 440, 8000));
        ASSERT_TRUE(BuildGame(src, "game"));
    }
    std::vector<std::string> Play(const std::string& input) {
        return PlayLines("game", "watch S0 S1\n" + input);
    }
    Shot Read(const std::string& name) { return ReadShot(dir / "shots" / name); }
};

const char kToTheGallery[] = "idle\nclick\nframes 20\n";

TEST_F(ViewerPlay, PictureGalleryCompletesItemsZoomsAndWraps) {
    std::vector<std::string> s =
        Play(std::string(kToTheGallery) + "state\nmove 600 300\nframes 2\nshot g0.png\n"     // 0
                                          "move 50 40\nframes 2\nshot g1.png\n"              // item 1 pointed
                                          "move 600 300\nframes 10\nshot g2.png\n"           // fading
                                          "frames 16\nshot g3.png\n"                         // faded
                                          "click 50 40\nframes 20\nshot pic1.png\n"          // zoomed in
                                          "click\nframes 2\nshot pic2.png\n"                 // next seen
                                          "click right\nframes 2\nclick 130 420\nframes 2\n" // PREV
                                          "move 600 300\nframes 20\nshot g4.png\n"
                                          "click right\nframes 2\nidle\nstate\n"); // 1
    ASSERT_GE(s.size(), 2u);
    EXPECT_EQ(Field(s[0], "GameMode"), "5") << s[0];
    EXPECT_EQ(Field(s[0], "Viewer"), "1") << s[0];
    Shot g0 = Read("g0.png");
    EXPECT_EQ(g0.At(50, 40), kBase);           // one picture of three seen: complete, no plate
    EXPECT_TRUE(Near(g0.At(130, 40), kPlate)); // cg_d never shown: locked
    // Seen 3 of 5 pictures: " 60" — a blank, then digits 6 and 0 at 10-pixel steps.
    EXPECT_EQ(g0.At(405, 25), kBase);
    EXPECT_EQ(g0.At(415, 25), DigitColour(6));
    EXPECT_EQ(g0.At(425, 25), DigitColour(0));
    EXPECT_EQ(Read("g1.png").At(50, 40), kLit);
    const uint32_t fading = Read("g2.png").At(50, 40);
    EXPECT_NE(fading, kLit);
    EXPECT_NE(fading, kBase);
    EXPECT_EQ(Read("g3.png").At(50, 40), kBase);
    // The item opens on its first seen picture — cg_a, completed with cg_b — over the whole game.
    Shot pic1 = Read("pic1.png");
    EXPECT_TRUE(Near(pic1.At(0, 0), kRed));
    EXPECT_TRUE(Near(pic1.At(639, 479), kRed));
    EXPECT_TRUE(Near(Read("pic2.png").At(320, 240), kGreen));
    // PREV on the first set shows the last: its one item (cg_e) is locked.
    EXPECT_TRUE(Near(Read("g4.png").At(50, 40), kPlate));
    EXPECT_EQ(Field(s[1], "GameMode"), "1") << s[1];
    EXPECT_EQ(Field(s[1], "Viewer"), "0") << s[1];
    EXPECT_TRUE(Has(s[1], "ギャラリーのあと。")) << s[1];
}

TEST_F(ViewerPlay, ARecollectionEndsBothWaysBackToTheListThenTheCaller) {
    // The drawn yes/no panel (no panel pictures): 400 × 160 centred, its yes button at (172, 272).
    std::vector<std::string> s = Play(std::string(kToTheGallery) +
                                      "click right\nframes 2\nidle\nclick\nframes 20\n"
                                      "state\nmove 130 40\nframes 2\nmove 50 40\nframes 2\nshot r0.png\n" // 0
                                      "click 50 40\nframes 2\nstate\n"  // 1: the scene
                                      "idle\nclick\nframes 20\nstate\n" // 2: it returned
                                      "click 50 40\nframes 2\nidle\nmenu 回想終了\nframes 2\nstate\n" // 3
                                      "click 220 288\nframes 20\nstate\n"                             // 4
                                      "click right\nframes 2\nidle\nstate\n");                        // 5
    ASSERT_GE(s.size(), 6u);
    EXPECT_EQ(Field(s[0], "Viewer"), "2") << s[0];
    // Recollection 2 is locked: pointing at it leaves no caption; recollection 1's caption shows.
    Shot r0 = Read("r0.png");
    int inked = 0;
    for (int x = 20; x < 200; x++)
        for (int y = 300; y < 340; y++)
            inked += r0.At(x, y) != kBase;
    EXPECT_GT(inked, 0);
    EXPECT_EQ(Field(s[1], "GameMode"), "1") << s[1];
    EXPECT_EQ(Field(s[1], "script"), "\"MEMORY\"") << s[1];
    EXPECT_EQ(Field(s[1], "S1"), "2") << s[1];
    EXPECT_EQ(Field(s[1], "S0"), "1") << s[1]; // save lock 1 while it runs
    EXPECT_EQ(Field(s[2], "GameMode"), "5") << s[2];
    EXPECT_EQ(Field(s[2], "Viewer"), "2") << s[2];
    EXPECT_EQ(Field(s[2], "script"), "\"_START\"") << s[2];
    EXPECT_EQ(Field(s[2], "S0"), "0") << s[2];
    EXPECT_EQ(Field(s[2], "S1"), "0") << s[2]; // a right click leaves the list again
    EXPECT_EQ(Field(s[3], "DialogKind"), "8") << s[3];
    EXPECT_EQ(Field(s[4], "GameMode"), "5") << s[4];
    EXPECT_EQ(Field(s[4], "Viewer"), "2") << s[4];
    EXPECT_EQ(Field(s[4], "script"), "\"_START\"") << s[4];
    EXPECT_EQ(Field(s[5], "GameMode"), "1") << s[5];
    EXPECT_EQ(Field(s[5], "S1"), "0") << s[5];
    EXPECT_TRUE(Has(s[5], "回想のあと。")) << s[5];
}

TEST_F(ViewerPlay, TheMusicRoomPlaysRestartsAndPulsesTheChosenTrack) {
    std::vector<std::string> s = Play(std::string(kToTheGallery) +
                                      "click right\nframes 2\nidle\nclick\nframes 20\nclick right\nframes 2\n"
                                      "idle\nclick\nframes 20\nstate\n"               // 0: the music room
                                      "click 130 40\nframes 2\nstate\nmove 600 300\n" // 1: track 2
                                      "frames 30\nshot m1.png\nframes 32\nshot m2.png\n"
                                      "click 50 420\nframes 2\nstate\n"    // 2: NEXT restarts it
                                      "click 130 420\nframes 2\nstate\n"); // 3: PREV stops
    ASSERT_GE(s.size(), 4u);
    EXPECT_EQ(Field(s[0], "Viewer"), "3") << s[0];
    EXPECT_EQ(Field(s[1], "MusicTrack"), "2") << s[1];
    // The chosen cell pulses from the lit sheet (opacity 4a, a rising and falling over 128 frames).
    const uint32_t p1 = Read("m1.png").At(130, 40), p2 = Read("m2.png").At(130, 40);
    EXPECT_NE(p1, p2);
    EXPECT_NE(p1, kBase);
    EXPECT_EQ(Read("m1.png").At(50, 40), kBase); // the other cell does not
    EXPECT_EQ(Field(s[2], "MusicTrack"), "2") << s[2];
    EXPECT_EQ(Field(s[3], "MusicTrack"), "0") << s[3];
}

} // namespace
