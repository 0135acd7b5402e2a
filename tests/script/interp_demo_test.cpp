// The demo's story logic: three days of the demo's own scripts from the opening (the title's new
// game), picking a different way home each day. The choices shown, the evening's lights and the day's last
// words follow the choices and flags of earlier days, and the third day reaches the ending, whose title
// starts the story over. Scene commands run as in the game (no pictures: the archives hold only scripts);
// every wait ends at once.
#include "interp_util.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "graphics/graph.h"
#include "platform/plat_sjis.h"
#include "resources/sub.h"

using namespace interp_test;
namespace fs = std::filesystem;

namespace {

std::string ReadSource(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string sjis;
    EXPECT_TRUE(Utf8ToSjis(ss.str(), sjis, nullptr)) << p;
    return sjis;
}

// Runs frames, ending every wait (clicks, sleeps, effects), until a choice opens or max frames.
// The riverside's click map is answered with its first place.
void PlayUntilChoice(int max = 5000) {
    for (int f = 0; f < max && (global.GameMode == 1 || global.GameMode == 3); f++) {
        if (global.GameMode == 3) {
            script.ScriptSlots[0].position = interp.MenuTargets[interp.BlockDepth][1];
            global.GameMode = 1;
        }
        global.EffectBusy = 0;
        global.WaitMs = 0;
        if (global.ClickWait) Click();
        StoryFrame();
    }
}

void Pick(int k) {
    ASSERT_EQ(global.GameMode, 2);
    script.ScriptSlots[0].position = interp.MenuTargets[interp.BlockDepth][k];
    global.GameMode = 1;
}

bool PageSeen(const std::string& utf8) {
    std::string sjis;
    Utf8ToSjis(utf8, sjis, nullptr);
    for (const std::string& p : seen.pages)
        if (p.find(sjis) != std::string::npos) return true;
    return false;
}

} // namespace

TEST_F(InterpFixture, DemoRoutesFollowEarlierChoicesAndFlags) {
    fs::path dir = fs::path(AKARI_SOURCE_DIR) / "demo/scripts";
    std::map<std::string, std::string> sources;
    for (const char* name : {"opening", "class", "lighthouse", "riverside", "lights", "night", "search",
                             "stitle", "_sprset", "_bgset"})
        sources[SjisUpper(name)] = ReadSource(dir / (std::string(name) + ".s"));
    InstallScripts(sources, "OPENING", ReadSource(dir / "_DEF.s"));
    // The set lists, as start-up reads them.
    ASSERT_FALSE(OpenScript("_sprset", 1));
    graph.SpriteSetNames = script.ScriptSlots[1].strings;
    ASSERT_FALSE(OpenScript("_bgset", 1));
    graph.BackgroundSetNames = script.ScriptSlots[1].strings;
    int F1 = 0, F2 = 0;
    auto flags = [&] {
        F1 = script.FVars[0] >> 1 & 1;
        F2 = script.FVars[0] >> 2 & 1;
    };

    // Day 1: the lens is not offered before the lighthouse was seen.
    PlayUntilChoice();
    EXPECT_EQ(script.VVars[10], 1);
    EXPECT_EQ(interp.MenuCounts[interp.BlockDepth], 2);
    Pick(1); // the lighthouse
    PlayUntilChoice();
    flags();
    EXPECT_EQ(F1, 1);
    EXPECT_TRUE(PageSeen("町に、ひとつめの灯りがともる。"));
    EXPECT_FALSE(PageSeen("ふたつめの灯り")) << "one light on the first day";
    EXPECT_TRUE(PageSeen("灯台の灯り、いつかまたともるかな。"));

    // Day 2: three choices now; the riverside.
    EXPECT_EQ(script.VVars[10], 2);
    EXPECT_EQ(interp.MenuCounts[interp.BlockDepth], 3);
    seen.pages.clear();
    Pick(2);
    PlayUntilChoice();
    flags();
    EXPECT_EQ(F2, 1);
    EXPECT_TRUE(PageSeen("ふたつめの灯りが、川面にうつる。"));
    EXPECT_TRUE(PageSeen("灯台も、川も。"));
    EXPECT_FALSE(PageSeen("おしまい")) << "the ending needs the return to the lens";

    // Day 3: back to the lens, and the ending clears the game and goes to the title, whose first
    // choice starts the story over.
    seen.pages.clear();
    Pick(3);
    PlayUntilChoice();
    EXPECT_TRUE(PageSeen("もう一度、灯台の階段をのぼる。"));
    EXPECT_TRUE(PageSeen("みっつめの灯り"));
    EXPECT_TRUE(PageSeen("おしまい"));
    EXPECT_EQ(script.ScriptSlots[0].name, "STITLE");
    EXPECT_EQ(script.PersistentFlags[999 / 8] >> (999 % 8) & 1, 1) << "cleared";
    Pick(1);
    PlayUntilChoice();
    flags();
    EXPECT_EQ(F1 + F2, 0);
    EXPECT_EQ(script.VVars[10], 1) << "a new first day";
    EXPECT_EQ(interp.MenuCounts[interp.BlockDepth], 2);
    EXPECT_EQ(interp.CallDepth, 0);
    // The archives hold no sounds or pictures, so their lookups fail, and the map list is left
    // out (the search then shows nothing and its story takes the way of two give-ups); every other
    // report is the story's own error.
    for (const std::string& m : seen.messages) {
        bool assetLookup = (m.find(" not found: ") != std::string::npos &&
                            m.rfind("script not found", 0) != 0 && m.rfind("label not found", 0) != 0) ||
                           m == "script not found: MAPCTRL";
        if (!assetLookup) ADD_FAILURE() << m;
    }
    graph.SpriteSetNames.clear();
    graph.BackgroundSetNames.clear();
}
