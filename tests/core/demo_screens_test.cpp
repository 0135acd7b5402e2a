// The demo's system screens: the layout numbers its generator draws the sheets with are the ones
// its settings file and its viewer list give the engine, and the extras show an item locked (its
// plate over the cell) until the story has unlocked it.
#include "play_fixture.h"

#include "screens/save.h"

#include <cstdlib>
#include <fstream>
#include <set>

using namespace spine;

namespace {

class DemoScreens : public SpineDirTest {
  protected:
    std::string generator = (fs::path(AKARITOOL_PATH).parent_path() / "akari-demo-gen").string();
};

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every line the generator prints for a layout is a whole line of the file the engine reads, so a
// sheet cannot be drawn with numbers its screen does not use.
TEST_F(DemoScreens, TheSheetsLayoutIsTheSettingsFilesAndTheViewerLists) {
    const fs::path demo = fs::path(AKARI_SOURCE_DIR) / "demo";
    struct Case {
        const char* option;
        fs::path file;
    } cases[] = {{"--settings-rects", demo / "config.ini"},
                 {"--save-layout", demo / "config.ini"},
                 {"--viewer-layout", demo / "scripts/_VIEW.s"}};
    for (const Case& c : cases) {
        const std::string command = generator + " " + c.option;
        std::string printed;
        FILE* p = popen(command.c_str(), "r");
        ASSERT_NE(p, nullptr);
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
            printed.append(buffer, n);
        ASSERT_EQ(pclose(p), 0) << command;
        std::set<std::string> lines;
        for (const std::string& l : SplitLines(ReadText(c.file)))
            lines.insert(l.substr(0, l.find_last_not_of("\r") + 1));
        int checked = 0;
        for (const std::string& l : SplitLines(printed)) {
            if (l.empty() || l[0] == ';') continue;
            EXPECT_TRUE(lines.count(l)) << c.option << " prints a line " << c.file << " lacks: " << l;
            checked++;
        }
        EXPECT_GE(checked, 2) << c.option;
    }
}

// How far a part of a screenshot is from a picture: the pixels that differ by more than the
// engine's picture codec rounds.
int Differing(const Shot& shot, int x0, int y0, const Shot& picture) {
    int n = 0;
    for (int y = 8; y < picture.h - 8; y++)
        for (int x = 8; x < picture.w - 8; x++) {
            const uint32_t a = shot.At(x0 + x, y0 + y), b = picture.At(x, y);
            for (int shift : {0, 8, 16})
                if (std::abs(int(a >> shift & 255) - int(b >> shift & 255)) > 3) {
                    n++;
                    break;
                }
        }
    return n;
}

// The extras before and after the story unlocks their items: the classroom's picture is locked
// until the opening has shown it, the last recollection (the epilogue) until E999 is set (the
// game's clear, kept in the system data), while the picture shown from the start is open all
// along and the other recollections stay locked by their own flags.
TEST_F(DemoScreens, TheExtrasShowThePlateUntilAnItemIsUnlocked) {
    const fs::path game = dir / "demo";
    ASSERT_TRUE(BuildGame(fs::path(AKARI_SOURCE_DIR) / "demo", game, "--generator " + generator));
    // From the title the extras menu (its fifth entry), the CG gallery (its first), then the
    // recollections by their tab; from the story back to the title by the window menu, then yes
    // at (510, 432).
    const std::string toGallery =
        "click 640 330\nframes 30\nclick 640 150\nframes 30\nmove 640 10\nframes 20\n";
    const std::string toTitle = "menu タイトルへ戻る\nclick 510 432\nframes 60\n";
    const std::string toRecollections = "click 990 46\nframes 30\nmove 640 10\nframes 20\n";
    std::vector<std::string> s = PlayLines(game, "idle\n" + toGallery + "state\nshot cg_before.png\n" +
                                                     toRecollections + "state\nshot rc_before.png\n");
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(Field(s[0], "Viewer"), "1") << s[0];
    EXPECT_EQ(Field(s[1], "Viewer"), "2") << s[1];
    // A new game (the name kept), through the opening into the classroom, which shows its
    // background.
    std::string opening; // the opening's 21 pages
    for (int k = 0; k < 21; k++)
        opening += "click\nidle\n";
    s = PlayLines(game, "watch S14\nidle\nclick 640 90\nidle\ncancel-text\nidle\n" + opening + "state\n" +
                            toTitle + "state\n" + toGallery + "shot cg_after.png\n" + toRecollections +
                            "shot rc_after.png\n");
    ASSERT_GE(s.size(), 2u);
    EXPECT_EQ(Field(s[0], "BackgroundName"), "\"BG_CLASS\"") << s[0];
    // Back on the title, the story's message window (S14) and its ambience are gone.
    EXPECT_EQ(Field(s[1], "script"), "\"STITLE\"") << s[1];
    EXPECT_TRUE(Has(s[1], "\"S14\":0")) << s[1];
    EXPECT_EQ(Field(s[1], "LoopEffectName"), "\"\"") << s[1];
    EXPECT_EQ(Field(s.back(), "Viewer"), "2") << s.back();

    // E999 set in the system data, as clearing the game leaves it.
    const int lastFlag = 999;
    Bytes system = ReadBytes(game / "save/save00.sav");
    ASSERT_EQ(system.size(), size_t(kSystemDataSize));
    system[68100 + lastFlag / 8] |= uint8_t(1 << (lastFlag % 8));
    const uint32_t crc = SystemDataChecksum(system.data());
    for (int k = 0; k < 4; k++)
        system[kSystemDataChecksumOffset + k] = uint8_t(crc >> (8 * k));
    WriteBytes(game / "save/save00.sav", system);
    // The extras menu now offers the staff roll too: five entries, the gallery's at y 120.
    s = PlayLines(game, "idle\nclick 640 330\nframes 30\nclick 640 120\nframes 30\n" + toRecollections +
                            "state\nshot rc_cleared.png\n");
    ASSERT_GE(s.size(), 1u);
    EXPECT_EQ(Field(s[0], "Viewer"), "2") << s[0];

    const Shot cgPlate = ReadShot(game / ".gen/images/sys_cg_plate.png");
    const Shot rcPlate = ReadShot(game / ".gen/images/sys_rc_plate.png");
    const Shot cgBefore = ReadShot("shots/cg_before.png"), cgAfter = ReadShot("shots/cg_after.png");
    const Shot rcBefore = ReadShot("shots/rc_before.png"), rcAfter = ReadShot("shots/rc_after.png");
    const Shot rcCleared = ReadShot("shots/rc_cleared.png");
    // Cells: 1 the title (open from the start), 3 the classroom. Rows: 3 あかり's scene (E3), 5 the
    // epilogue (E999).
    EXPECT_GT(Differing(cgBefore, 100, 130, cgPlate), 10000) << "the title's picture is locked";
    EXPECT_EQ(Differing(cgBefore, 860, 130, cgPlate), 0) << "the classroom is open before it was shown";
    EXPECT_GT(Differing(cgAfter, 860, 130, cgPlate), 10000) << "the classroom is still locked";
    EXPECT_EQ(Differing(rcBefore, 660, 250, rcPlate), 0) << "the epilogue is open at first";
    EXPECT_EQ(Differing(rcAfter, 660, 250, rcPlate), 0) << "the epilogue opened without E999";
    EXPECT_GT(Differing(rcCleared, 660, 250, rcPlate), 5000) << "the epilogue stays locked after E999";
    EXPECT_EQ(Differing(rcCleared, 80, 370, rcPlate), 0) << "E999 opened another recollection";
}

} // namespace
