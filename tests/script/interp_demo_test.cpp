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
    // Every story script; of the lists only the sets (the map lists are left out, so the search
    // shows nothing and its story takes the way of two give-ups).
    std::map<std::string, std::string> sources;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
        std::string name = e.path().stem().string();
        if (name == "_DEF" || name == "_VIEW" || name == "_MAP" || name == "mapctrl") continue;
        sources[SjisUpper(name)] = ReadSource(e.path());
    }
    InstallScripts(sources, "STITLE", ReadSource(dir / "_DEF.s"));
    ASSERT_FALSE(OpenScript("_sprset", 1));
    graph.SpriteSetNames = script.ScriptSlots[1].strings;
    ASSERT_FALSE(OpenScript("_bgset", 1));
    graph.BackgroundSetNames = script.ScriptSlots[1].strings;
    ASSERT_FALSE(OpenScript("STITLE", 0));
    auto flag = [](int n) { return script.FVars[n / 8] >> (n % 8) & 1; };
    auto persistent = [](int n) { return script.PersistentFlags[n / 8] >> (n % 8) & 1; };

    struct Path {
        const char* what;
        int lunch, home, shore; // 1-based picks: しずく or あかり at noon, the cape or the river, the shore
        int f3, f4;             // the promise made
        const char* kept;       // the festival's first choice ("" when the night offers none)
        int last;               // 1-based pick there (0: none)
        int cleared, scene;     // E999 and the recollection flag the ending sets (0: none)
    };
    const Path paths[] = {
        {"しずく all along", 1, 1, 1, 1, 0, "しずくを追って、灯台へ走る", 1, 1, 4},
        {"あかり all along", 2, 2, 2, 0, 1, "約束どおり、ここにいる", 1, 1, 3},
        {"the promise broken", 1, 1, 1, 1, 0, "しずくを追って、灯台へ走る", 2, 0, 0},
        {"the cape, then the lanterns: no promise", 2, 1, 2, 0, 0, "", 0, 0, 0},
    };
    for (const Path& p : paths) {
        SCOPED_TRACE(p.what);
        std::memset(script.PersistentFlags, 0, sizeof script.PersistentFlags);
        PlayUntilChoice();
        ASSERT_EQ(script.ScriptSlots[0].name, "STITLE");
        Pick(1); // はじめから
        for (int k : {p.lunch, p.home, p.shore}) {
            PlayUntilChoice();
            Pick(k);
        }
        PlayUntilChoice();
        EXPECT_EQ(flag(3), p.f3);
        EXPECT_EQ(flag(4), p.f4);
        EXPECT_EQ(flag(1) + flag(2), 1) << "one way home";
        EXPECT_EQ(script.VVars[20] + script.VVars[21], 3) << "every choice warms one heart";
        if (*p.kept) {
            ASSERT_EQ(script.ScriptSlots[0].name, "NIGHT");
            ASSERT_EQ(interp.MenuCounts[interp.BlockDepth], 2) << "the promise and the shelter";
            std::string kept;
            Utf8ToSjis(p.kept, kept, nullptr);
            EXPECT_EQ(interp.MenuTexts[interp.BlockDepth][0], kept);
            Pick(p.last);
            PlayUntilChoice();
        }
        if (p.cleared) {
            EXPECT_EQ(script.ScriptSlots[0].name, "CREDITS");
            EXPECT_EQ(persistent(999), 1);
            EXPECT_EQ(persistent(p.scene), 1);
            EXPECT_TRUE(PageSeen("灯の物語　―　Akari demo")) << "the staff roll";
            Pick(2); // もどる
            PlayUntilChoice();
        } else {
            EXPECT_TRUE(PageSeen("灯りは、ともらなかった。"));
            EXPECT_EQ(persistent(999), 0);
            EXPECT_EQ(persistent(3) + persistent(4), 0);
        }
        EXPECT_EQ(script.ScriptSlots[0].name, "STITLE");
        EXPECT_EQ(interp.CallDepth, 0);
        seen.pages.clear();
    }
    // The archives hold no sounds or pictures, so their lookups fail, and the map list is left
    // out; every other report is the story's own error.
    for (const std::string& m : seen.messages) {
        bool assetLookup = (m.find(" not found: ") != std::string::npos &&
                            m.rfind("script not found", 0) != 0 && m.rfind("label not found", 0) != 0) ||
                           m == "script not found: MAPCTRL";
        if (!assetLookup) ADD_FAILURE() << m;
    }
    graph.SpriteSetNames.clear();
    graph.BackgroundSetNames.clear();
}
