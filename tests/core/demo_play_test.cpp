// The demo game end to end: built from demo/ by akaritool build (its generator draws the
// pictures and makes the sounds) and played through its opening by akaritool play.
#include "spine_fixture.h"

#include <sstream>

using namespace spine;

namespace {

std::string Field(const std::string& line, const std::string& name) {
    size_t at = line.find("\"" + name + "\":");
    if (at == std::string::npos) return "<none>";
    at += name.size() + 3;
    size_t end = at;
    int depth = 0;
    bool quoted = false;
    for (; end < line.size(); end++) {
        char c = line[end];
        if (quoted) {
            if (c == '\\')
                end++;
            else if (c == '"')
                quoted = false;
        } else if (c == '"')
            quoted = true;
        else if (c == '[' || c == '{')
            depth++;
        else if ((c == ']' || c == '}') && depth > 0)
            depth--;
        else if ((c == ',' || c == '}') && depth == 0)
            break;
    }
    return line.substr(at, end - at);
}

class DemoPlay : public SpineDirTest {};

TEST_F(DemoPlay, OpeningPlaysToTheClassroom) {
    fs::path game = dir / "demo";
    std::string generator = (fs::path(AKARITOOL_PATH).parent_path() / "akari-demo-gen").string(), err;
    ASSERT_EQ(Tool("build --generator " + generator + " " + AKARI_SOURCE_DIR + "/demo " + game.string(),
                   nullptr, &err),
              0)
        << err;
    WriteText("in.txt", "watch V10\n"
                        "idle\nstate\n"          // the first page on the hill
                        "click\nidle\nstate\n"   // あかり
                        "click\nidle\nstate\n"   // ひかる
                        "click\nidle\nstate\n"   // あかり again
                        "click\nidle\nstate\n"); // on to the classroom
    std::string out;
    ASSERT_EQ(Tool("play " + game.string() + " --input in.txt --registry reg.ini", &out, &err), 0) << err;
    std::vector<std::string> s;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);)
        s.push_back(l);
    ASSERT_EQ(s.size(), 6u) << out;
    EXPECT_EQ(Field(s[0], "BackgroundName"), "\"BG_HILL\"");
    EXPECT_EQ(Field(s[0], "ClickWait"), "1");
    EXPECT_EQ(Field(s[0], "MusicTrack"), "1");
    EXPECT_EQ(Field(s[1], "NamePlateText"), "\"あかり\"");
    EXPECT_EQ(Field(s[1], "SpriteNames"), "[\"#AKARI_SMILE\"]");
    EXPECT_EQ(Field(s[2], "NamePlateText"), "\"ひかる\"");
    EXPECT_EQ(Field(s[2], "SpriteNames"), "[\"#AKARI_SMILE\",\"#HIKARU_SURPRISE\"]");
    EXPECT_EQ(Field(s[3], "PageLines"),
              "[\"「えへへ、ひかるを待ってたの。\",\"一緒に学校まで歩こうと思って。」\"]");
    EXPECT_EQ(Field(s[4], "script"), "\"CLASS\"");
    EXPECT_EQ(Field(s[4], "BackgroundName"), "\"BG_CLASS\"");
    EXPECT_EQ(Field(s[4], "vars"), "{\"V10\":1}");
}

} // namespace
