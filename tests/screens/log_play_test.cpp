// The backlog end to end: the fixture game tests/games/backlog (its pictures and voice clips
// written here) built by akaritool build and played by akaritool play: ten pages read, the
// backlog opened with quick button 3 and a voice replayed from a row, the page-back view opened
// with the wheel and left again onto exactly the picture it started from.
#include "audio_io.h"
#include "play_fixture.h"

#include <cmath>

using namespace spine;

namespace {

constexpr uint32_t kRoom = 0x2040A0, kStreet = 0x30A040, kGirl = 0xC04050, kBase = 0x101828;

void WriteVoice(const fs::path& p, double hz) {
    PcmAudio audio;
    audio.channels = 1;
    audio.rate = 22050;
    for (int f = 0; f < 22050; f++)
        audio.samples.push_back((int16_t)(8000 * std::sin(2 * M_PI * hz * f / 22050)));
    ASSERT_TRUE(WriteWav(p.string(), audio)) << p;
}

class BacklogPlay : public SpineDirTest {
  protected:
    void SetUp() override {
        SpineDirTest::SetUp();
        const fs::path src = dir / "src";
        fs::copy(FixtureSource("backlog"), src, fs::copy_options::recursive);
        fs::create_directories(src / "images");
        fs::create_directories(src / "voice");
        const fs::path i = src / "images";
        ASSERT_TRUE(WriteSolidPicture(i / "room.png", 1280, 720, 0xFF000000 | kRoom));
        ASSERT_TRUE(WriteSolidPicture(i / "street.png", 1280, 720, 0xFF000000 | kStreet));
        ASSERT_TRUE(WriteSolidPicture(i / "girl.png", 200, 400, 0xFF000000 | kGirl));
        ASSERT_TRUE(WriteSolidPicture(i / "win_parts.png", 24, 24, 0xC0202040));
        ASSERT_TRUE(WriteSolidPicture(i / "SYS_QB03A.png", 40, 30, 0xFF8080FF));
        ASSERT_TRUE(WriteSolidPicture(i / "sys_bl_base.png", 1280, 720, 0xFF000000 | kBase));
        ASSERT_TRUE(WriteSolidPicture(i / "sys_bl_bar.png", 48, 611, 0xFF404040));
        ASSERT_TRUE(WriteSolidPicture(i / "sys_bl_cur.png", 48, 74, 0xFFA0A0A0));
        for (const char* n : {"sys_bl_up1", "sys_bl_down1", "sys_bl_vr1"})
            ASSERT_TRUE(
                WriteSolidPicture(i / (std::string(n) + ".png"), 48, n[7] == 'v' ? 36 : 46, 0xFF6060C0));
        for (const char* n : {"sys_bl_up2", "sys_bl_down2", "sys_bl_vr2"})
            ASSERT_TRUE(
                WriteSolidPicture(i / (std::string(n) + ".png"), 48, n[7] == 'v' ? 36 : 46, 0xFFE0C040));
        for (const char* v : {"AK001", "AK002", "HI001", "HI002"})
            WriteVoice(src / "voice" / (std::string(v) + ".wav"), v[0] == 'A' ? 600 : 400);
        ASSERT_TRUE(BuildGame(src, "game"));
    }
    Shot Read(const std::string& name) { return ReadShot(dir / "shots" / name); }
};

// Whether the rectangle holds a pixel of the colour kind: white text, or the page-back's yellow.
bool Holds(const Shot& s, int x1, int y1, int x2, int y2, bool yellow) {
    for (int y = y1; y < y2; y++)
        for (int x = x1; x < x2; x++) {
            const uint32_t p = s.At(x, y);
            const int r = p >> 16 & 255, g = p >> 8 & 255, b = p & 255;
            if (r > 230 && g > 230 && (yellow ? b < 60 : b > 230)) return true;
        }
    return false;
}

TEST_F(BacklogPlay, TenPagesTheQuickButtonAVoicedRowAndThePageBackView) {
    std::string input = "idle\n";
    for (int i = 0; i < 10; i++)
        input += "click 640 300\nidle\n";
    input += "move 640 100\nframes 2\nstate\nshot story.png\n"
             // Quick button 3 at the window (40, 500) + (350, 170).
             "click 400 680\nframes 2\nstate\nshot backlog.png\n"
             // Of the 23 display lines the newest 16 show (from line 7): row 11 is page 9's
             // header, spoken by ひかる with HI002.
             "click 300 502\nframes 2\nstate\n"
             "click right 640 100\nframes 2\nstate\n"
             // The wheel up in the story: page 10 in place; six more steps (one event a frame) back to
             // page 4. The compiler writes picture names in capitals.
             "wheel 1\nframes 2\nstate\n"
             "wheel 1\nframes 1\nwheel 1\nframes 1\nwheel 1\nframes 1\nwheel 1\nframes 1\nwheel 1\nframes 1\n"
             "wheel 1\nframes 2\nstate\nshot pageback.png\n";
    for (int i = 0; i < 7; i++)
        input += "wheel -1\nframes 1\n";
    input += "frames 2\nstate\nshot after.png\n";
    std::vector<std::string> s = PlayLines("game", input);
    ASSERT_GE(s.size(), 7u); // and the final state line

    EXPECT_EQ(Field(s[0], "Backlog"), "10") << s[0];
    EXPECT_EQ(Field(s[0], "PageLines"), "[\"「十一ページ目。」\"]") << s[0];

    EXPECT_EQ(Field(s[1], "SystemScreen"), "2") << s[1];
    const Shot backlog = Read("backlog.png");
    EXPECT_EQ(backlog.At(5, 5), kBase);
    EXPECT_EQ(backlog.At(1210, 300), 0x404040u);                    // the bar
    EXPECT_EQ(backlog.At(1210, 52 + 537 + 30), 0xA0A0A0u);          // the thumb at the bottom: newest lines
    EXPECT_EQ(backlog.At(420, 52 + 10), 0x6060C0u);                 // row 0 (page 4's header) is voiced
    EXPECT_EQ(backlog.At(420, 52 + 40 + 10), kBase);                // row 1 is its text: no button
    EXPECT_TRUE(Holds(backlog, 200, 52 + 40, 400, 52 + 80, false)); // 「四ページ目。」 in white

    EXPECT_EQ(Field(s[2], "SystemScreen"), "2") << s[2];
    EXPECT_TRUE(Has(Field(s[2], "voice"), "HI002.ogg")) << s[2]; // replayed from its row
    EXPECT_EQ(Field(s[3], "SystemScreen"), "0") << s[3];         // the right button closed it

    EXPECT_EQ(Field(s[4], "SystemScreen"), "3") << s[4];
    EXPECT_EQ(Field(s[4], "BackgroundName"), "\"STREET\"") << s[4];
    EXPECT_EQ(Field(s[5], "BackgroundName"), "\"ROOM\"") << s[5];
    EXPECT_EQ(Field(s[5], "SpriteNames"), "[\"GIRL\"]") << s[5];
    EXPECT_EQ(Field(s[5], "NamePlateText"), "\"ひかる\"") << s[5];
    EXPECT_TRUE(Has(Field(s[5], "voice"), "HI001.ogg")) << s[5];
    const Shot back = Read("pageback.png");
    EXPECT_EQ(back.At(5, 5), kRoom);
    EXPECT_TRUE(Holds(back, 90, 530, 600, 600, true)); // page 4's text in yellow

    // Seven steps down: six pages newer, then off the newest page out of the view.
    EXPECT_EQ(Field(s[6], "SystemScreen"), "0") << s[6];
    EXPECT_EQ(Field(s[6], "BackgroundName"), "\"STREET\"") << s[6];
    EXPECT_EQ(Field(s[6], "NamePlateText"), "\"あかり\"") << s[6];
    const Shot story = Read("story.png"), after = Read("after.png");
    EXPECT_EQ(story.w, 1280);
    EXPECT_TRUE(story.bgra == after.bgra); // the scene and the page exactly as they were
}

} // namespace
