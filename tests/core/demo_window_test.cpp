// The demo played in a real window: the engine (`akari`) under a private Xvfb server, driven by
// xdotool as a player would (pointer moves and clicks at game coordinates, keys, the window menu
// bar the platform draws above the picture, the top bar in full screen). The tour reaches the
// title, starts a game and opens every screen through the quick buttons, the right-click menu,
// the window menu and the top bar; each screen is read from the server's screen and must show
// what the headless player draws after the same input (so a restyled sheet needs no change
// here). The screenshots stay in build/test/tmp/demo-window-tour/ for a person to look at.
// Skipped when Xvfb or xdotool is not installed (packages.txt names both).
#include "child_process.h"
#include "play_fixture.h"
#include "x_screen.h"
#include "xvfb_server.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <spawn.h>
#include <sstream>
#include <thread>

using namespace spine;

namespace {

constexpr int kGameW = 1280, kGameH = 720, kScreenW = 1600, kScreenH = 900;
constexpr const char* kXdotool = "/usr/bin/xdotool";

// ---- the screen as the server shows it ----

// A picture the headless player wrote; an unreadable one fails the test and reads as empty.
XScreenPicture ReadPicture(const fs::path& path) {
    XScreenPicture p;
    std::string error;
    EXPECT_TRUE(PngReadFile(path.string(), p.w, p.h, p.bgra, error)) << path << ": " << error;
    return p;
}

void SavePng(const fs::path& path, const XScreenPicture& s) {
    std::string error;
    EXPECT_TRUE(PngWriteFile(path.string(), s.w, s.h, s.bgra.data(), error)) << path << ": " << error;
}

// Dark pixels (lettering on a light bar) in a row range of a picture, as runs of columns: each
// run is one label when the gaps inside a label are narrower than minGap.
std::vector<std::pair<int, int>> DarkRuns(const XScreenPicture& s, int x0, int x1, int y0, int y1, int minGap,
                                          bool columns) {
    std::vector<std::pair<int, int>> runs;
    const int a0 = columns ? x0 : y0, a1 = columns ? x1 : y1, b0 = columns ? y0 : x0, b1 = columns ? y1 : x1;
    int last = -1000;
    for (int a = a0; a < a1; a++) {
        bool dark = false;
        for (int b = b0; b < b1 && !dark; b++) {
            const int x = columns ? a : b, y = columns ? b : a;
            if (x < 0 || y < 0 || x >= s.w || y >= s.h) continue;
            const uint32_t p = s.At(x, y);
            dark = (p >> 16 & 255) + (p >> 8 & 255) + (p & 255) < 3 * 110;
        }
        if (!dark) continue;
        if (a - last > minGap || runs.empty())
            runs.push_back({a, a});
        else
            runs.back().second = a;
        last = a;
    }
    return runs;
}

// ---- the demo's layout, read from its settings file and generated pictures ----

struct Layout {
    std::map<std::string, std::vector<int>> values; // config.ini: key = numbers
    fs::path images;                                // the generated pictures

    std::vector<int> Get(const std::string& key) const {
        auto it = values.find(key);
        return it == values.end() ? std::vector<int>{} : it->second;
    }
    std::pair<int, int> PictureSize(const std::string& name) const {
        Shot s = ReadShot(images / (name + ".png"));
        return {s.w, s.h};
    }
    // The middle of quick button n (its place is relative to the message window).
    std::pair<int, int> QuickButton(int n) const {
        const std::vector<int> a = Get("layout_a"), q = Get("quick_button_" + std::to_string(n));
        char name[16];
        std::snprintf(name, sizeof name, "SYS_QB%02dA", n);
        const auto [w, h] = PictureSize(name);
        const bool absolute = !Get("quick_buttons_absolute").empty() && Get("quick_buttons_absolute")[0];
        const int x = q.size() == 2 ? q[0] : 0, y = q.size() == 2 ? q[1] : 0;
        return {(absolute ? 0 : a[6]) + x + w / 2, (absolute ? 0 : a[7]) + y + h / 2};
    }
    // The middle of choice i of n: boxes of the choice picture's height, 20 apart, centred on
    // half the message window's y.
    int ChoiceY(int i, int n) const {
        const int h = PictureSize("sys_sel").second, top = Get("layout_a")[7] / 2;
        return top + (h + 20) * i - (h + 20) * n / 2 + h / 2;
    }
    // The middle of the title's or another menu's choice with the caption, from the script's
    // choices (the lines that start with "<", one menu a script). A choice with a condition,
    // "<(E999=1)…", is left out: the tour plays a game never cleared.
    int MenuChoiceY(const std::string& script, const std::string& caption) const {
        std::istringstream in(ReadText(fs::path(AKARI_SOURCE_DIR) / "demo/scripts" / (script + ".s")));
        std::vector<std::string> captions;
        for (std::string line; std::getline(in, line);)
            if (line.size() > 1 && line[0] == '<' && line[1] != '(') captions.push_back(line.substr(1));
        for (size_t i = 0; i < captions.size(); i++)
            if (captions[i] == caption) return ChoiceY(int(i), int(captions.size()));
        ADD_FAILURE() << script << ".s has no choice " << caption;
        return 0;
    }
    // The middle of save slot n (1..10) of a page: two columns of five.
    std::pair<int, int> SaveSlot(int n) const {
        const std::vector<int> s = Get("save_layout_1"); // slot w, h, x, y, column step, row step
        const int column = (n - 1) / 5, row = (n - 1) % 5;
        return {s[2] + column * s[4] + s[0] / 2, s[3] + row * s[5] + s[1] / 2};
    }
    // The middle of a settings control's rectangle.
    std::pair<int, int> SettingsControl(int n) const {
        const std::vector<int> r = Get("settings_rect_" + std::to_string(n));
        return {(r[0] + r[2]) / 2, (r[1] + r[3]) / 2};
    }
    // The yes button of the panel: centred on the panel's first quarter, 16 pixels above its bottom.
    std::pair<int, int> PanelYes() const {
        const auto [pw, ph] = PictureSize("sys_panel");
        const auto [bw, bh] = PictureSize("sys_panel_o1");
        (void)bw;
        const std::vector<int> off = Get("dialog_offsets");
        const int px = (kGameW - pw) / 2, py = (kGameH - ph) / 2;
        return {px + pw / 4 + (off.size() > 0 ? off[0] : 0),
                py + ph - 16 - bh / 2 + (off.size() > 1 ? off[1] : 0)};
    }
};

Layout ReadLayout(const fs::path& config, const fs::path& images) {
    Layout l;
    l.images = images;
    std::istringstream in(ReadText(config));
    for (std::string line; std::getline(in, line);) {
        const size_t eq = line.find('=');
        if (line.empty() || line[0] == '#' || eq == std::string::npos || line.find('"') != std::string::npos)
            continue;
        std::string key = line.substr(0, eq);
        key.erase(key.find_last_not_of(' ') + 1);
        std::vector<int> numbers;
        std::istringstream values(line.substr(eq + 1));
        for (std::string v; std::getline(values, v, ',');)
            numbers.push_back(std::atoi(v.c_str()));
        l.values[key] = numbers;
    }
    return l;
}

// ---- the tour ----

// What a step's screen is checked by: the headless player's picture after the same input;
// for what only a real display shows, the top bar's own pixels at the display's top; or the
// engine's end (exit status 0) when the step quits the game.
enum class Check { Picture, TopBar, Exit };

struct Step {
    std::string name;  // the screenshot's name
    std::string input; // what the player does, as akaritool play input lines
    // What the headless player's state line says ("!value": anything but the value).
    std::vector<std::pair<std::string, std::string>> state;
    Check check = Check::Picture;
    int topBarItem = 0; // the top bar's item under the pointer (1..6), for Check::TopBar
};

std::string At(std::pair<int, int> p) {
    return std::to_string(p.first) + " " + std::to_string(p.second);
}

// Window menu items: the top-level item (0 終了, 1 セーブ, 2 ロード, 3 設定) and the row in its
// sub-menu (−1: the item itself).
struct MenuPath {
    const char* label;
    int top, row;
};
const MenuPath kMenuPaths[] = {{"セーブ", 1, -1},        {"ロード", 2, -1},    {"設定", 3, -1},
                               {"タイトルへ戻る", 0, 0}, {"ゲーム終了", 0, 1}, {"回想終了", 0, 2}};

// Keys as DirectInput codes (the headless player's) and as X key names (xdotool's).
struct KeyName {
    int code;
    const char* x;
};
const KeyName kKeys[] = {{1, "Escape"}, {28, "Return"}, {31, "s"}, {14, "BackSpace"}};

class DemoWindowTour : public SpineDirTest {
  protected:
    XvfbServer server;
    pid_t engine = -1;
    std::vector<std::string> env;
    fs::path screenFile, shots;
    std::string window;
    int originX = 0, originY = 0; // the game picture's top-left on the screen
    int windowX = 0, windowY = 0, windowW = 0, windowH = 0;

    void SetUp() override {
        SpineDirTest::SetUp();
        if (!XvfbServer::Installed() || !fs::exists(kXdotool))
            GTEST_SKIP() << "Xvfb or xdotool is not installed (packages.txt names them)";
        fs::create_directories(dir / "screen");
        std::string why;
        ASSERT_TRUE(server.Start((std::to_string(kScreenW) + "x" + std::to_string(kScreenH) + "x24").c_str(),
                                 &why, (dir / "screen").c_str()))
            << why;
        screenFile = dir / "screen/Xvfb_screen0";
        shots = fs::path(AKARI_TEST_TMP) / "demo-window-tour";
        fs::remove_all(shots);
        fs::create_directories(shots);
        fs::create_directories(dir / "runtime");
        fs::permissions(dir / "runtime", fs::perms::owner_all);
        env = {"DISPLAY=" + server.Display,
               "HOME=" + dir.string(),
               "XDG_RUNTIME_DIR=" + (dir / "runtime").string(),
               "XDG_CONFIG_HOME=" + (dir / "config").string(),
               "PATH=/usr/bin:/bin",
               "LANG=C.UTF-8"};
    }
    void TearDown() override {
        if (engine > 0) {
            kill(engine, SIGKILL);
            waitpid(engine, nullptr, 0);
        }
        server.Stop();
        SpineDirTest::TearDown();
    }

    // Runs xdotool with the arguments to its end; its output in *out. False when it failed.
    bool X(const std::vector<std::string>& args, std::string* out = nullptr) {
        std::vector<std::string> a = {kXdotool};
        a.insert(a.end(), args.begin(), args.end());
        const fs::path file = dir / "xdotool.out";
        pid_t pid = SpawnChild(a, env, file);
        if (pid < 0) return false;
        int status = 0;
        if (!WaitFor([&] { return waitpid(pid, &status, WNOHANG) != 0; }, 10000)) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return false;
        }
        if (out) *out = ReadText(file);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    XScreenPicture Screen() {
        XScreenPicture s;
        if (!XScreenRead(screenFile.string(), &s)) s = XScreenPicture{};
        return s;
    }

    // Where the picture is: in a window below the menu strip; in full screen the window covers
    // the server's whole screen and the engine centres the picture on it. A desktop's window
    // manager places a window that asks for full screen at the display's corner; the private
    // server has none, so the tour does that for it (SDL leaves the window where it was).
    bool Locate(bool fullScreen) {
        std::string out;
        if (!X({"getwindowgeometry", "--shell", window}, &out)) return false;
        auto value = [&](const char* name) {
            size_t at = out.find(std::string(name) + "=");
            return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + std::strlen(name) + 1);
        };
        windowX = value("X"), windowY = value("Y"), windowW = value("WIDTH"), windowH = value("HEIGHT");
        if (fullScreen) {
            if (windowX != 0 || windowY != 0 || windowW != kScreenW || windowH != kScreenH) {
                X({"windowmove", window, "0", "0", "windowsize", window, std::to_string(kScreenW),
                   std::to_string(kScreenH)});
                return false;
            }
            originX = (kScreenW - kGameW) / 2;
            originY = (kScreenH - kGameH) / 2;
            return true;
        }
        if (windowW != kGameW || windowH <= kGameH) return false;
        originX = windowX;
        originY = windowY + windowH - kGameH;
        return true;
    }

    std::string Sx(int gx) const { return std::to_string(originX + gx); }
    std::string Sy(int gy) const { return std::to_string(originY + gy); }

    // A press held for a few frames (the game reads its input once a frame), in one xdotool run
    // so that the server sees the move before the press.
    void Press(const std::string& x, const std::string& y, const std::string& button) {
        EXPECT_TRUE(
            X({"mousemove", x, y, "sleep", "0.05", "mousedown", button, "sleep", "0.08", "mouseup", button}));
    }

    // The window menu as a player uses it: the labels found on the bar (four, left to right),
    // the sub-menu's rows found under the opened item; the bar with its open sub-menu is kept as
    // a screenshot.
    void ChooseFromWindowMenu(const MenuPath& path, const std::string& shot) {
        const int barTop = originY - 20;
        XScreenPicture screen = Screen();
        const auto labels = DarkRuns(screen, windowX, windowX + windowW, barTop, barTop + 20, 10, true);
        ASSERT_EQ(labels.size(), 4u) << "the window menu bar does not show 終了, セーブ, ロード and 設定";
        const int x = (labels[size_t(path.top)].first + labels[size_t(path.top)].second) / 2;
        Press(std::to_string(x), std::to_string(barTop + 10), "1");
        if (path.row < 0) return;
        std::vector<std::pair<int, int>> rows;
        ASSERT_TRUE(WaitFor(
            [&] {
                screen = Screen();
                rows = DarkRuns(screen, labels[size_t(path.top)].first, labels[size_t(path.top)].first + 110,
                                barTop + 21, barTop + 120, 4, false);
                return rows.size() > size_t(path.row) && rows.size() >= 2;
            },
            10000))
            << "the sub-menu of 終了 did not open";
        SavePng(shots / (shot + "-menu.png"), XScreenCrop(screen, windowX, barTop, windowW, 140));
        const int y = (rows[size_t(path.row)].first + rows[size_t(path.row)].second) / 2;
        Press(std::to_string(x + 20), std::to_string(y), "1");
    }

    // Does one input line of a step in the real window.
    void Do(const std::string& line) {
        std::istringstream in(line);
        std::vector<std::string> w;
        for (std::string word; in >> word;)
            w.push_back(word);
        if (w.empty() || w[0][0] == '#') return;
        if (w[0] == "click") {
            const bool right = w.size() == 4 && w[1] == "right";
            ASSERT_GE(w.size(), 3u) << line;
            Press(Sx(std::atoi(w[w.size() - 2].c_str())), Sy(std::atoi(w.back().c_str())), right ? "3" : "1");
        } else if (w[0] == "move") {
            EXPECT_TRUE(X({"mousemove", Sx(std::atoi(w[1].c_str())), Sy(std::atoi(w[2].c_str()))}));
        } else if (w[0] == "key") {
            const int code = std::atoi(w[1].c_str());
            const char* name = nullptr;
            for (const KeyName& k : kKeys)
                if (k.code == code) name = k.x;
            ASSERT_NE(name, nullptr) << line;
            EXPECT_TRUE(X({"keydown", name, "sleep", "0.15", "keyup", name}));
        } else if (w[0] == "menu") {
            const MenuPath* path = nullptr;
            for (const MenuPath& m : kMenuPaths)
                if (line.substr(5) == m.label) path = &m;
            ASSERT_NE(path, nullptr) << line;
            ChooseFromWindowMenu(*path, current);
        } else {
            FAIL() << "the tour cannot do '" << line << "' in a window";
        }
    }

    std::string current; // the step being done
};

// The top bar at the display's top-left: the game width × 24 over the black border around the
// centred picture, its pointed item (1..6, 120 pixels each) drawn unlike the others.
::testing::AssertionResult TopBarShown(const XScreenPicture& screen, int pointed) {
    int drawn = 0, lit = 0;
    for (int y = 0; y < 24; y++)
        for (int x = 0; x < kGameW; x++)
            drawn += (screen.At(x, y) & 0xFFFFFF) != 0;
    const int other = pointed == 1 ? 2 : 1;
    for (int y = 2; y < 22; y++)
        for (int x = 20; x < 100; x++)
            lit += screen.At((pointed - 1) * 120 + x, y) != screen.At((other - 1) * 120 + x, y);
    if (drawn < kGameW * 24 * 3 / 4)
        return ::testing::AssertionFailure() << "the bar is not drawn: " << drawn;
    if (lit < 800) return ::testing::AssertionFailure() << "the pointed item is not lit: " << lit;
    return ::testing::AssertionSuccess();
}

TEST_F(DemoWindowTour, EveryScreenOpensFromWhereAPlayerReachesIt) {
    const fs::path game = dir / "demo";
    const std::string generator = (fs::path(AKARITOOL_PATH).parent_path() / "akari-demo-gen").string();
    ASSERT_TRUE(BuildGame(fs::path(AKARI_SOURCE_DIR) / "demo", game, "--generator " + generator));
    const Layout l = ReadLayout(fs::path(AKARI_SOURCE_DIR) / "demo/config.ini", game / ".gen/images");

    // The search map through a saved game: the route explorer saves at the map; its save is
    // copied into slot 1 of the game, so the load screen shows it and loads it.
    std::string routes, err;
    ASSERT_EQ(Tool("routes " + game.string() + " --max-routes 1 --save-dir " + (dir / "routes").string(),
                   &routes, &err),
              0)
        << err;
    fs::path mapSave;
    for (int slot = 1; slot <= 80 && mapSave.empty(); slot++) {
        char name[32];
        std::snprintf(name, sizeof name, "save%02d.sav", slot);
        std::string dump;
        if (fs::exists(dir / "routes" / name) &&
            Tool("save dump " + (dir / "routes" / name).string(), &dump) == 0 &&
            Has(dump, "\"script\":\"SEARCH\""))
            mapSave = dir / "routes" / name;
    }
    ASSERT_FALSE(mapSave.empty()) << "the first route saved no game at the search map\n" << routes;
    fs::create_directories(game / "save");
    fs::copy_file(mapSave, game / "save/save01.sav");
    fs::copy(game, dir / "headless", fs::copy_options::recursive);

    const auto settings = l.QuickButton(9), save = l.QuickButton(7), load = l.QuickButton(8),
               backlog = l.QuickButton(3);
    const std::string yes = At(l.PanelYes());
    // The right-click menu at (640, 300): items 20 pixels high from its top + 1.
    auto contextItem = [](int k) { return "640 " + std::to_string(300 + 1 + (k - 1) * 20 + 10); };
    // In full screen at 1600 × 900 the picture is centred: the display's top-left is (−160, −90)
    // in game coordinates; the top bar's items are 120 pixels wide.
    auto topBarItem = [](int k) { return std::to_string(-160 + (k - 1) * 120 + 60) + " -80"; };
    auto title = [&](const char* caption) { return std::to_string(l.MenuChoiceY("stitle", caption)); };
    auto extras = [&](const char* caption) { return std::to_string(l.MenuChoiceY("extras", caption)); };
    const std::vector<Step> steps = {
        {"title", "", {{"script", "\"STITLE\""}, {"GameMode", "2"}}},
        {"settings-from-title", "click 640 " + title("設定"), {{"SystemScreen", "4"}}},
        {"title-after-settings", "click right 640 300", {{"SystemScreen", "0"}, {"GameMode", "2"}}},
        {"continue-from-title",
         "click 640 " + title("つづきから"),
         {{"SystemScreen", "5"}, {"SaveLoad", "{\"mode\":0,\"page\":0}"}}},
        {"title-after-continue", "click right 640 300", {{"SystemScreen", "0"}, {"GameMode", "2"}}},
        {"name-entry", "click 640 " + title("はじめから"), {{"DialogKind", "1"}}},
        {"story", "key 28", {{"GameMode", "1"}, {"ClickWait", "1"}}},
        // Two pages on, so that the backlog has lines to show.
        {"story-page-2", "click 640 300", {{"GameMode", "1"}, {"ClickWait", "1"}, {"Backlog", "!0"}}},
        {"story-page-3", "click 640 300", {{"GameMode", "1"}, {"ClickWait", "1"}}},
        {"backlog-quick-button", "click " + At(backlog), {{"SystemScreen", "2"}}},
        {"story-again", "click right 640 300", {{"SystemScreen", "0"}}},
        {"save-quick-button",
         "click " + At(save),
         {{"SystemScreen", "5"}, {"SaveLoad", "{\"mode\":1,\"page\":0}"}}},
        {"story-after-save", "click right 640 300", {{"SystemScreen", "0"}}},
        {"load-quick-button",
         "click " + At(load),
         {{"SystemScreen", "5"}, {"SaveLoad", "{\"mode\":0,\"page\":0}"}}},
        {"story-after-load", "click right 640 300", {{"SystemScreen", "0"}}},
        {"settings-quick-button", "click " + At(settings), {{"SystemScreen", "4"}}},
        {"story-after-settings", "click right 640 300", {{"SystemScreen", "0"}}},
        {"context-menu", "click right 640 300", {{"SystemMenu", "1"}}},
        {"backlog-context-menu", "click " + contextItem(4), {{"SystemScreen", "2"}, {"SystemMenu", "0"}}},
        {"story-after-backlog", "click right 640 300", {{"SystemScreen", "0"}}},
        {"save-window-menu", "menu セーブ", {{"SystemScreen", "5"}, {"SaveLoad", "{\"mode\":1,\"page\":0}"}}},
        {"story-after-menu-save", "click right 640 300", {{"SystemScreen", "0"}}},
        {"load-window-menu", "menu ロード", {{"SystemScreen", "5"}, {"SaveLoad", "{\"mode\":0,\"page\":0}"}}},
        {"story-after-menu-load", "click right 640 300", {{"SystemScreen", "0"}}},
        {"quit-panel-window-menu",
         "menu ゲーム終了",
         {{"DialogKind", "2"}, {"PanelText", "\"ゲームを終了しますか？\""}}},
        {"story-after-quit-no", "click right 640 300", {{"DialogKind", "0"}}},
        {"settings-window-menu", "menu 設定", {{"SystemScreen", "4"}}},
        {"settings-full-screen",
         "click " + At(l.SettingsControl(1)),
         {{"SystemScreen", "4"}, {"DisplayMode", "1"}}},
        {"story-full-screen", "click " + At(l.SettingsControl(64)), {{"SystemScreen", "0"}}},
        {"top-bar", "move " + topBarItem(3), {{"SystemMenu", "2"}}, Check::TopBar, 3},
        {"save-top-bar",
         "click " + topBarItem(3),
         {{"SystemScreen", "5"}, {"SaveLoad", "{\"mode\":1,\"page\":0}"}}},
        {"story-after-top-bar-save", "click right 640 300", {{"SystemScreen", "0"}}},
        {"window-again", "move " + topBarItem(6) + "\nclick " + topBarItem(6), {{"DisplayMode", "0"}}},
        {"load-for-the-map", "menu ロード", {{"SystemScreen", "5"}, {"SaveLoad", "{\"mode\":0,\"page\":0}"}}},
        {"load-question", "click " + At(l.SaveSlot(1)), {{"PanelText", "\"ロードしますか？\""}}},
        {"search-map", "click " + yes, {{"MapPhase", "!-1"}, {"script", "\"SEARCH\""}}},
        {"title-from-map",
         "menu タイトルへ戻る\nclick " + yes,
         {{"script", "\"STITLE\""}, {"GameMode", "2"}}},
        {"extras", "click 640 " + title("おまけ"), {{"script", "\"EXTRAS\""}, {"GameMode", "2"}}},
        {"cg-gallery", "click 640 " + extras("ＣＧギャラリー"), {{"Viewer", "1"}}},
        {"extras-after-gallery", "click right 640 300", {{"Viewer", "0"}}},
        {"recollections", "click 640 " + extras("回想"), {{"Viewer", "2"}}},
        {"extras-after-recollections", "click right 640 300", {{"Viewer", "0"}}},
        {"music-room", "click 640 " + extras("音楽鑑賞"), {{"Viewer", "3"}}},
        {"extras-after-music", "click right 640 300", {{"Viewer", "0"}}},
        {"title-from-extras", "click 640 " + extras("もどる"), {{"script", "\"STITLE\""}}},
        {"quit-panel-title", "click 640 " + title("おわる"), {{"PanelText", "\"ゲームを終了しますか？\""}}},
        {"quit", "click " + yes, {{"quit", "true"}}, Check::Exit},
    };

    // The headless player's pictures and state lines after the same input.
    std::string input;
    for (const Step& s : steps)
        input +=
            s.input +
            (s.check == Check::Exit ? "\n" : "\nframes 5\nidle\nframes 30\nstate\nshot " + s.name + ".png\n");
    fs::current_path(dir / "headless");
    std::vector<std::string> lines;
    std::string out;
    ASSERT_EQ(RunPlay(".", input,
                      "--out " + (dir / "want").string() + " --registry reg.ini --display-modes " +
                          std::to_string(kScreenW) + "x" + std::to_string(kScreenH) + "x32",
                      &lines, &err, &out),
              0)
        << err;
    fs::current_path(dir);
    // A state line a step, and the last one when the player stops (the quitting step has only that).
    ASSERT_EQ(lines.size(), steps.size() + (steps.back().check == Check::Exit ? 0 : 1)) << out << err;
    for (size_t i = 0; i < steps.size(); i++)
        for (const auto& [field, value] : steps[i].state) {
            if (value[0] == '!')
                ASSERT_NE(Field(lines[i], field), value.substr(1))
                    << steps[i].name << ": the headless player is elsewhere\n"
                    << lines[i];
            else
                ASSERT_EQ(Field(lines[i], field), value)
                    << steps[i].name << ": the headless player is elsewhere\n"
                    << lines[i];
        }

    // The engine in its window.
    std::vector<std::string> engineEnv = env;
    engineEnv.push_back("SDL_AUDIODRIVER=dummy");
    engineEnv.push_back("SDL_VIDEODRIVER=x11");
    engineEnv.push_back("LSAN_OPTIONS=suppressions=" + std::string(AKARI_SOURCE_DIR) +
                        "/tests/lsan.supp:print_suppressions=0");
    engine = SpawnChild({AKARI_PATH, game.string()}, engineEnv, dir / "engine.log");
    ASSERT_GT(engine, 0);
    ASSERT_TRUE(WaitFor([&] {
        return X({"search", "--onlyvisible", "--class", "^akari$"}, &window) && !window.empty();
    })) << ReadText(dir / "engine.log");
    window.resize(window.find('\n'));
    ASSERT_TRUE(WaitFor([&] { return Locate(false); }));

    // The first page of the story.
    XScreenPicture before;
    {
        ASSERT_TRUE(WaitFor([&] { return Screen().w == kScreenW; }));
    }
    for (size_t i = 0; i < steps.size(); i++) {
        const Step& s = steps[i];
        current = s.name;
        ASSERT_TRUE(WaitFor([&] { return Locate(i > 0 && Field(lines[i - 1], "DisplayMode") != "0"); }));
        std::istringstream in(s.input);
        for (std::string line; std::getline(in, line);) {
            Do(line);
            if (HasFatalFailure()) return;
        }
        if (s.check == Check::Exit) {
            int status = 0;
            const bool ended = WaitFor([&] { return waitpid(engine, &status, WNOHANG) == engine; });
            ASSERT_TRUE(ended) << s.name << ": the engine did not end\n" << ReadText(dir / "engine.log");
            engine = -1;
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(dir / "engine.log");
            continue;
        }
        const XScreenPicture want = ReadPicture(dir / "want" / (s.name + ".png"));
        XScreenPicture shown;
        XScreenMatch m;
        const bool ok = WaitFor(
            [&] {
                if (!Locate(Field(lines[i], "DisplayMode") != "0")) return false;
                const XScreenPicture screen = Screen();
                if (s.check == Check::TopBar && !TopBarShown(screen, s.topBarItem)) return false;
                shown =
                    s.check == Check::TopBar ? screen : XScreenCrop(screen, originX, originY, kGameW, kGameH);
                m = XScreenCompare(XScreenCrop(screen, originX, originY, kGameW, kGameH), want,
                                   before.w ? &before : nullptr);
                return m.Good();
            },
            30000);
        SavePng(shots / (s.name + ".png"), shown);
        if (!ok) SavePng(shots / (s.name + "-headless.png"), want);
        ASSERT_TRUE(ok) << s.name << ": the window does not show the screen: " << m.Describe() << "\n"
                        << ReadText(dir / "engine.log");
        before = want;
    }
}

} // namespace
