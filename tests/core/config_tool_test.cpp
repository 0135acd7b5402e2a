// akaritool config build|dump, end to end.
#include "core/init.h"
#include "play_fixture.h"

using namespace spine;

namespace {

class ConfigTool : public SpineDirTest {};

TEST_F(ConfigTool, BuildDumpBuildGivesTheSameBytes) {
    std::string err;
    std::string loops;
    for (int i = 0; i < kMusicLoopPointCount; i++)
        loops += (i ? ", " : "") + std::to_string(i * 1000);
    WriteText("in.ini", "config_name = \"akari_demo\"\n"
                        "window_title = \"灯の物語 \\\"試\\\"\"\n"
                        "default_name_3 = \"ひかる\"\n"
                        "size_code = 3\n"
                        "game_width = -2\n"
                        "music_loop_points = " +
                            loops +
                            "\n"
                            "quick_button_16 = 0x10, -300\n"
                            "settings_rect_70 = 1, 2, 3, 4\n"
                            "voice_name_15 = \"ABCD\"\n"
                            "unused_1564 = hex:0102\n");
    ASSERT_EQ(Tool("config build in.ini a.kve", nullptr, &err), 0) << err;
    Bytes a = ReadBytes("a.kve");
    ASSERT_EQ(a.size(), size_t(kSettingsFileSize));
    EXPECT_EQ(a[kCfgSizeCode], 3);
    EXPECT_EQ(a[kCfgGameWidth], 0xFE);
    EXPECT_EQ(a[kCfgQuickButtons + 4 * 15], 0x10);
    EXPECT_EQ(a[kCfgSettingsRects64 + 8 * 6 + 6], 4);
    EXPECT_EQ(a[kCfgCharVoices + 12 * 15 + 3], 'D');
    EXPECT_EQ(a[1565], 2);

    std::string dumped;
    ASSERT_EQ(Tool("config dump a.kve", &dumped), 0);
    EXPECT_NE(dumped.find("window_title = \"灯の物語 \\\"試\\\"\""), std::string::npos) << dumped;
    WriteText("dumped.ini", dumped);
    ASSERT_EQ(Tool("config build dumped.ini b.kve", nullptr, &err), 0) << err;
    EXPECT_EQ(ReadBytes("b.kve"), a);

    // Any bytes at all survive dump then build: strings that are no clean Shift-JIS text and
    // the unread areas come back as hex.
    Bytes noise(kSettingsFileSize);
    for (int i = 0; i < kSettingsFileSize; i++)
        noise[i] = uint8_t((i * 2654435761u) >> 13);
    noise[kCfgConfigName] = 0x82; // a lead byte with no valid trail
    noise[kCfgConfigName + 1] = 0x01;
    noise[kCfgFontSizeBase] = 20; // the fields config build checks against the engine's limits
    noise[kCfgSizeCode] = 2;
    WriteBytes("noise.kve", noise);
    dumped.clear();
    ASSERT_EQ(Tool("config dump noise.kve", &dumped), 0);
    WriteText("noise.ini", dumped);
    ASSERT_EQ(Tool("config build noise.ini noise2.kve", nullptr, &err), 0) << err;
    EXPECT_EQ(ReadBytes("noise2.kve"), noise);
}

// A key left out takes its default: every key of an empty file (a playable 1280 x 720 game),
// and for a game of another size only the keys that are no layout.
TEST_F(ConfigTool, LeftOutKeysTakeTheirDefaults) {
    struct Case {
        std::string ini;
        std::vector<std::string> lines; // lines the dump must hold
    } cases[] = {
        {"",
         {"size_code = 3", "font_face = 1", "font_size_base = 17", "window_title = \"Akari\"",
          "layout_a = 30, 40, 35, 3, 1200, 200, 40, 500, 1100, 130, 50, 40", "click_mark_frames = 8",
          "window_opacity = 200", "default_volumes = 255, 200, 220, 200, 180",
          "save_layout_2 = 256, 144, 944, 110, 1040, 646, 1200, 694, 944, 560, 1200, 604"}},
        {"size_code = 0\nfont_size_base = 6\n",
         {"size_code = 0", "font_size_base = 6", "window_opacity = 200", "layout_a = 0, 0, 0, 0, 0, 0",
          "click_mark_frames = 0", "quick_button_1 = 0, 0"}},
        {"size_code = 4\ngame_width = 1280\ngame_height = 720\nwindow_opacity = 9\n",
         {"window_opacity = 9", "click_mark_x = 1150"}},
    };
    for (const Case& c : cases) {
        WriteText("in.ini", c.ini);
        std::string err, dumped;
        ASSERT_EQ(Tool("config build in.ini out.kve", nullptr, &err), 0) << err;
        ASSERT_EQ(Tool("config dump out.kve", &dumped), 0);
        for (const std::string& l : c.lines)
            EXPECT_NE(dumped.find("\n" + l), std::string::npos) << c.ini << "| " << l;
    }
    // A game whose config.ini is empty builds and plays: the first page waits for a click.
    fs::create_directories("src");
    fs::copy(FixtureSource("hello") / "scripts", "src/scripts");
    fs::copy(FixtureSource("hello") / "images", "src/images");
    WriteText("src/config.ini", "");
    ASSERT_TRUE(BuildGame("src", "game"));
    std::vector<std::string> s = PlayLines("game", "idle\nstate\n");
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(Field(s[0], "GameMode"), "1") << s[0];
    EXPECT_EQ(Field(s[0], "ClickWait"), "1") << s[0];
}

TEST_F(ConfigTool, ErrorsCarryTheirLineNumbers) {
    WriteText("bad.ini", "size_code = 3\n"
                         "no_such_key = 1\n"      // 2
                         "font_size_base = 256\n" // 3: u8
                         "game_width = 40000\n"   // 4: i16
                         "layout_a = 1, 2, 3\n"   // 5: twelve values
                         "registry_key = \"" +
                             std::string(33, 'k') +
                             "\"\n"                        // 6: str[32]
                             "size_code = 2\n"             // 7: repeated
                             "window_title = bare words\n" // 8: not quoted
                             "unused_448 = 5\n"            // 9: raw areas take hex
                             "just some words\n");         // 10
    std::string err;
    EXPECT_EQ(Tool("config build bad.ini out.kve", nullptr, &err), 1);
    for (int line = 2; line <= 10; line++)
        EXPECT_NE(err.find("bad.ini:" + std::to_string(line) + ": "), std::string::npos) << line << "\n"
                                                                                         << err;
    EXPECT_EQ(err.find("bad.ini:1:"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists("out.kve"));
    EXPECT_EQ(Tool("config frobnicate"), 2);

    // Values the fields hold but the engine refuses: invisible text, a game of no size.
    struct Case {
        const char* text;
        int code;
        const char* line;
    } cases[] = {
        {"font_size_base = 49\n", 0, nullptr},
        {"size_code = 0\nfont_size_base = 50\n", 1, "big.ini:2: "},
        {"prefer_fourth_face = 1\nfont_size_base = 49\n", 1, "big.ini:2: "},
        {"size_code = 4\n", 0, nullptr}, // the left-out sizes take their defaults, 1280 x 720
        {"size_code = 4\ngame_width = 0\ngame_height = 0\n", 1, "big.ini:2: "},
        {"size_code = 4\ngame_width = 320\ngame_height = 200\n", 0, nullptr},
    };
    for (const Case& c : cases) {
        WriteText("big.ini", c.text);
        err.clear();
        EXPECT_EQ(Tool("config build big.ini big.kve", nullptr, &err), c.code) << c.text << err;
        if (c.line) {
            EXPECT_NE(err.find(c.line), std::string::npos) << c.text << err;
        }
    }
}

} // namespace
