// The story text end to end: the fixture game tests/games/story_text built by akaritool build
// (with its glyph-cache file) and run by akaritool play.
#include "play_fixture.h"

using namespace spine;

namespace {

class TextPlayTest : public SpineDirTest {
  protected:
    std::vector<std::string> Play(const std::string& input) {
        EXPECT_TRUE(BuildGame(FixtureSource("story_text"), "game"));
        return PlayLines("game", input);
    }
};

} // namespace

TEST_F(TextPlayTest, APageWithNamesRevealsTwoCharactersAFrame) {
    std::vector<std::string> s = Play("frames 1\nstate\nidle\nstate\n");
    ASSERT_EQ(s.size(), 3u); // and the final state line
    EXPECT_EQ(Field(s[0], "PageLines"), "[\"灯と湊は、丘の上の古い灯台を目指して歩いていた。\"]");
    // The narration's 24 characters show in frames 1..12; the dialogue line (run on with "\")
    // is taken up in frame 13 and its 21 characters show in frames 13..23; frame 24 runs the
    // page end, and the player waits for a click.
    EXPECT_EQ(Field(s[1], "frame"), "24");
    EXPECT_EQ(Field(s[1], "ClickWait"), "1");
    EXPECT_EQ(Field(s[1], "PageLines"), "[\"灯と湊は、丘の上の古い灯台を目指して歩いていた。\","
                                        "\"「ねえ、湊。あの光、まだ消えていないよね」\"]");
    // The build made the glyph-cache file for the game's face and size.
    EXPECT_EQ(fs::file_size("game/_FONTSET.KVE"), (uintmax_t)2 * 21 * 21 * 9264);
}
