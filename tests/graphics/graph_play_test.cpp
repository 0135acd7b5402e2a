// The scene commands end to end: the fixture game tests/games/scene built by akaritool build and
// played headless by akaritool play, checked through its state lines and screenshots. The
// script is paced by timed waits, so every frame number below is fixed.
#include "play_fixture.h"

using namespace spine;

namespace {

class ScenePlay : public SpineDirTest {
  protected:
    fs::path game;
    void SetUp() override {
        SpineDirTest::SetUp();
        game = dir / "scene";
        ASSERT_TRUE(BuildGame(FixtureSource("scene"), game));
    }
    std::vector<std::string> Play(const std::string& input) { return PlayLines(game, input); }
    Shot Read(const std::string& name) { return ReadShot(dir / "shots" / name); }
};

TEST_F(ScenePlay, BackgroundsSetsSpritesFadeAndShake) {
    std::vector<std::string> lines =
        Play("frames 3\nstate\nshot fade.png\n"    // frame 3: the first fade runs
             "frames 17\nshot blue.png\n"          // 20: S00F
             "frames 50\nstate\nshot scene.png\n"  // 70: set with part, sprite set
             "frames 50\nshot green.png\n"         // 120: BG S0F0 cleared the sprite
             "frames 12\nstate\nshot shake1.png\n" // 132: shake, +10
             "frames 3\nshot shake2.png\n");       // 135: -8
    ASSERT_GE(lines.size(), 3u);
    EXPECT_TRUE(Has(lines[0], "\"EffectBusy\":2")) << lines[0];
    EXPECT_TRUE(Has(lines[1], "\"BackgroundName\":\"#ROOM\"")) << lines[1];
    EXPECT_TRUE(Has(lines[1], "\"SpriteNames\":[\"#GIRL\"]")) << lines[1];
    EXPECT_TRUE(Has(lines[2], "\"EffectBusy\":1")) << lines[2];

    Shot fade = Read("fade.png");
    uint32_t f = fade.At(5, 5);
    EXPECT_EQ(fade.w, 640);
    EXPECT_GT(f & 0xFF, 0u); // black fading into blue 240
    EXPECT_LT(f & 0xFF, 240u);

    EXPECT_EQ(Read("blue.png").At(5, 5), 0x0000F0u);

    Shot scene = Read("scene.png");
    EXPECT_EQ(scene.At(600, 20), 0x285078u);  // ROOM (40, 80, 120)
    EXPECT_EQ(scene.At(12, 14), 0xFFDC00u);   // LAMP at 10, 12
    EXPECT_EQ(scene.At(300, 400), 0xC828A0u); // GIRL, centred on 320, standing on the bottom edge
    EXPECT_EQ(scene.At(272, 400), 0x285078u); // its transparent edge
    EXPECT_EQ(scene.At(300, 175), 0x285078u); // above its top (480 - 300)
    EXPECT_EQ(scene.At(315, 235), 0xFFFFFFu); // SMILE at 40, 50 from the sprite's corner

    Shot green = Read("green.png");
    EXPECT_EQ(green.At(300, 400), 0x00F000u);

    Shot s1 = Read("shake1.png"), s2 = Read("shake2.png");
    EXPECT_EQ(s1.At(5, 100), 0u);
    EXPECT_EQ(s1.At(15, 100), 0x00F000u);
    EXPECT_EQ(s2.At(5, 100), 0x00F000u);
    EXPECT_EQ(s2.At(635, 100), 0u);
}

} // namespace
