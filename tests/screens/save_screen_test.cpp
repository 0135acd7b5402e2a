// Save and load screens: opening over the slot files and the remembered pages, the save lock,
// hover with the thumbnail from the file, the frame's layers, caption lines and clipping, the
// click table with the panel's confirmations, failed deletes and overwrites, the drawn sheets.
#include "screens/screen_fixture.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <sys/resource.h>

#include "screens/system.h"
#include "sjis_text.h"

namespace {

namespace fs = std::filesystem;

// Sheet colours: base and highlight of each mode.
constexpr uint32_t kSaveBase = 0xFF203040, kSaveLit = 0xFFA0B0C0;
constexpr uint32_t kLoadBase = 0xFF402030, kLoadLit = 0xFFC0A0B0;
// Thumbnails of the seeded slots; alpha 0 so that only an opaque draw shows them.
constexpr uint32_t kThumb1 = 0x00112233, kThumb2 = 0x00445566;

// The layout (640 × 480): slots 200 × 84 from (10, 10), columns 220 apart, rows 88; captions
// at x 24 (the file's 0 plus 24), first line at y 2; tabs 40 × 25 from (10, 450), 44 apart;
// a 64 × 48 thumbnail at (460, 10); back button and delete switch on the right.
constexpr int kLayout1[kSaveLayout1Count] = {200, 84, 10, 10, 220, 88, 24, 2, 40, 25, 10, 450, 44, 0};
constexpr int kLayout2[kSaveLayout2Count] = {64, 48, 460, 10, 460, 400, 630, 440, 460, 340, 630, 380};
constexpr int kThumbW = 64, kThumbH = 48;

class SaveScreenTest : public ScreenTest {
  protected:
    void SetUp() override { Start(true); }

    void Start(bool withSheets) {
        std::vector<TestPicture> pictures = DefaultPictures();
        if (withSheets) {
            pictures.push_back({"sys_sv1", kGameW, kGameH, kSaveBase});
            pictures.push_back({"sys_sv2", kGameW, kGameH, kSaveLit});
            pictures.push_back({"sys_ld1", kGameW, kGameH, kLoadBase});
            pictures.push_back({"sys_ld2", kGameW, kGameH, kLoadLit});
        }
        StartScreens(pictures, kGameW, kGameH);
        global.GameMode = 1;
        script.SystemVars[kSysStoryState] = 1; // in the story: saves are written
        std::copy(std::begin(kLayout1), std::end(kLayout1), settings.SaveLayout1);
        std::copy(std::begin(kLayout2), std::end(kLayout2), settings.SaveLayout2);
        settings.LayoutSets[0].PitchX = 8; // a half-width character every 4 pixels
        WriteSlot(1, "2026/01/02 03:04:05\nfirst", kThumb1);
        WriteSlot(2, "2026/01/02 03:04:06\nsecond", kThumb2);
    }

    static std::string SlotPath(int n) {
        char name[32];
        std::snprintf(name, sizeof name, "save/save%02d.sav", n);
        return name;
    }
    static void WriteSlot(int n, const std::string& caption, uint32_t thumb) {
        SlotRecord r;
        r.Fields[kSlotFieldCaption] = caption;
        r.Fields[kSlotFieldScript] = "_START";
        r.Thumbnail.resize(SlotThumbnailBytes(kThumbW, kThumbH));
        for (size_t i = 0; i < r.Thumbnail.size(); i += 4)
            std::memcpy(&r.Thumbnail[i], &thumb, 4);
        r.Variables.assign(kSlotVariableBytes, 0);
        std::vector<uint8_t> bytes;
        EncodeSlot(r, SlotThumbnailBytes(kThumbW, kThumbH), bytes);
        std::ofstream(SlotPath(n), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }

    // Opens the screen with its fade-in already over, and draws a frame.
    void Open(int mode) {
        OpenSaveLoad(mode);
        EndTransition();
        ComposeFrame();
    }
    int HoverAt(int x, int y) {
        Point(x, y);
        SaveLoadPointer();
        return saveLoad.Hover;
    }
    void ClickAt(int x, int y) {
        HoverAt(x, y);
        SaveLoadClick(kButtonLeft);
    }
    uint32_t ThumbPixel() { return CpuPixel(saveLoad.Thumbnail, 5, 5); }
    // Centre of slot i of the page and of page tab p.
    static int SlotX(int i) { return 10 + (i % 2) * 220 + 100; }
    static int SlotY(int i) { return 10 + (i / 2) * 88 + 42; }
    static int TabX(int p) { return 10 + 44 * p + 20; }
    static constexpr int kTabY = 462;
};

TEST_F(SaveScreenTest, OpeningScansTheSlotsAndEachModeRemembersItsPage) {
    Open(kSaveLoadModeLoad);
    EXPECT_EQ(global.SystemScreen, 5);
    EXPECT_EQ(saveLoad.Mode, kSaveLoadModeLoad);
    EXPECT_EQ(saveLoad.Page, 0);
    EXPECT_EQ(saveLoad.Hover, 0);
    EXPECT_TRUE(save.SlotExists[1] && save.SlotExists[2] && !save.SlotExists[3]);
    EXPECT_EQ(save.SlotCaption[2], "2026/01/02 03:04:06\nsecond");

    ClickAt(TabX(2), kTabY); // page 3 in the load screen is also the save screen's next page
    EXPECT_EQ(saveLoad.Page, 2);
    ClickAt(TabX(9), kTabY); // the quick saves: the save screen keeps page 3
    EXPECT_EQ(saveLoad.Page, 9);
    SaveLoadClick(kButtonRight);
    EXPECT_EQ(global.SystemScreen, 0);
    for (int i = 0; i < kSaveLoadSlotsPerPage; i++)
        EXPECT_EQ(saveLoad.Captions[i], -1);

    Open(kSaveLoadModeSave);
    EXPECT_EQ(saveLoad.Page, 2);
    ClickAt(500, 420); // the back button
    EXPECT_EQ(global.SystemScreen, 0);
    Open(kSaveLoadModeLoad);
    EXPECT_EQ(saveLoad.Page, 9);
    ClickAt(TabX(5), kTabY);
    Open(kSaveLoadModeSave); // opened again over itself: starts afresh, on the page just turned
    EXPECT_EQ(saveLoad.Page, 5);
    EXPECT_EQ(saveLoad.Mode, kSaveLoadModeSave);
}

TEST_F(SaveScreenTest, TheSaveLockKeepsOnlyTheSaveScreenShut) {
    script.SystemVars[kSysSaveLock] = 1;
    OpenSaveLoad(kSaveLoadModeSave);
    EXPECT_EQ(global.SystemScreen, 0);
    EXPECT_EQ(global.EffectBusy, 0); // nothing at all happened
    Open(kSaveLoadModeLoad);
    EXPECT_EQ(global.SystemScreen, 5);
}

// A title's "continue" sets S20 before LOAD: the load screen opens on the page of the slot
// written last (by the file's time, a tie to the lower slot), lit, with its thumbnail; S20 is
// cleared and the remembered page stays the player's. Slots with times in seconds before now.
TEST_F(SaveScreenTest, ContinueOpensTheLoadScreenOnTheNewestSave) {
    struct Timed {
        int slot, secondsAgo;
    };
    struct Case {
        std::vector<Timed> slots;
        int page, marked; // expected; marked 0: nothing lit, no thumbnail
        const char* what;
    } cases[] = {
        {{{1, 60}, {2, 50}, {37, 10}, {91, 20}}, 3, 7, "the newest on page 4, older ones before and after"},
        {{{1, 60}, {37, 30}, {91, 5}, {92, 5}}, 9, 1, "a tie goes to the lower slot (the newer quick save)"},
        {{{80, 5}, {2, 5}}, 0, 2, "a tie across pages: the lower slot"},
        {{}, 5, 0, "no save at all: the remembered page"},
    };
    const auto now = fs::file_time_type::clock::now();
    for (const Case& c : cases) {
        for (const fs::directory_entry& e : fs::directory_iterator("save"))
            fs::remove(e.path());
        for (const Timed& t : c.slots) {
            WriteSlot(t.slot, "2026/01/02 03:04:05\nsaved", 0x00000100u * t.slot);
            fs::last_write_time(SlotPath(t.slot), now - std::chrono::seconds(t.secondsAgo));
        }
        saveLoad.LastLoadPage = 5;
        script.SystemVars[kSysContinue] = 1;
        Open(kSaveLoadModeLoad);
        EXPECT_EQ(script.SystemVars[kSysContinue], 0) << c.what;
        EXPECT_EQ(saveLoad.Page, c.page) << c.what;
        EXPECT_EQ(saveLoad.Marked, c.marked) << c.what;
        EXPECT_EQ(saveLoad.Hover, 0) << c.what << ": a click still acts only where the pointer is";
        const int newest = c.page * kSaveLoadSlotsPerPage + c.marked;
        EXPECT_EQ(ThumbPixel(), c.marked ? 0x00000100u * newest : 0u) << c.what;
        if (c.marked) {
            const int i = c.marked - 1, x = 12 + (i % 2) * 220, y = 12 + (i / 2) * 88;
            EXPECT_EQ(Pixel(x, y), kLoadLit & 0xFFFFFF) << c.what << ": its box is lit";
            HoverAt(450, 200); // a move hands the lighting back to the pointer
            ComposeFrame();
            EXPECT_EQ(Pixel(x, y), kLoadBase & 0xFFFFFF) << c.what;
        }
        SaveLoadClick(kButtonRight);
        EXPECT_EQ(saveLoad.LastLoadPage, 5) << c.what;
    }

    // The save screen leaves the request for the next load opening; without it the load screen
    // opens on its remembered page.
    WriteSlot(37, "2026/01/02 03:04:05\nsaved", 0);
    script.SystemVars[kSysContinue] = 1;
    Open(kSaveLoadModeSave);
    EXPECT_EQ(saveLoad.Page, 0);
    EXPECT_EQ(script.SystemVars[kSysContinue], 1);
    Open(kSaveLoadModeLoad);
    EXPECT_EQ(saveLoad.Page, 3);
    Open(kSaveLoadModeLoad);
    EXPECT_EQ(saveLoad.Page, 5);
    EXPECT_EQ(saveLoad.Marked, 0);
}

TEST_F(SaveScreenTest, HoverFollowsTheModeAndTheThumbnailComesFromTheFile) {
    // Slots 1 and 2 have files, 3 has none. The delete switch and the back button are tested
    // last, so the switch wins over a slot box it lies in.
    struct Case {
        int mode, x, y;
        int hover;
        uint32_t thumb; // the thumbnail's pixel afterwards
        const char* what;
    } cases[] = {
        {kSaveLoadModeSave, SlotX(0), SlotY(0), 1, kThumb1, "a used slot"},
        {kSaveLoadModeSave, SlotX(2), SlotY(2), 3, 0, "an empty slot can be saved to; no thumbnail"},
        {kSaveLoadModeSave, TabX(7), kTabY, 18, 0, "tab 8"},
        {kSaveLoadModeSave, TabX(8), kTabY, 0, 0, "tab 9 is the load screen's only"},
        {kSaveLoadModeSave, TabX(9), kTabY, 0, 0, "tab 10 is the load screen's only"},
        {kSaveLoadModeSave, SlotX(1), SlotY(1), 2, kThumb2, "the second slot"},
        {kSaveLoadModeSave, 450, 200, 0, kThumb2, "nothing: the last thumbnail stays"},
        {kSaveLoadModeSave, 500, 360, kSaveLoadHoverDelete, kThumb2, "the delete switch"},
        {kSaveLoadModeSave, 500, 420, kSaveLoadHoverBack, kThumb2, "the back button"},
        {kSaveLoadModeLoad, SlotX(0), SlotY(0), 1, kThumb1, "a used slot"},
        {kSaveLoadModeLoad, SlotX(2), SlotY(2), 0, 0, "an empty slot: no hover, thumbnail cleared"},
        {kSaveLoadModeLoad, TabX(8), kTabY, 19, 0, "tab 9"},
        {kSaveLoadModeLoad, TabX(9), kTabY, 20, 0, "tab 10"},
    };
    int mode = -1;
    for (const Case& c : cases) {
        if (c.mode != mode) Open(mode = c.mode);
        EXPECT_EQ(HoverAt(c.x, c.y), c.hover) << c.what;
        EXPECT_EQ(ThumbPixel(), c.thumb) << c.what;
    }

    settings.SaveLayout2[kSaveDeleteRect + 0] = 20; // the switch inside slot 1's box
    settings.SaveLayout2[kSaveDeleteRect + 1] = 20;
    settings.SaveLayout2[kSaveDeleteRect + 2] = 60;
    settings.SaveLayout2[kSaveDeleteRect + 3] = 40;
    EXPECT_EQ(HoverAt(30, 30), kSaveLoadHoverDelete);
    EXPECT_EQ(HoverAt(100, 60), 1);
}

TEST_F(SaveScreenTest, TheFrameLightsThePageTabTheSwitchAndAHoveredTabAt150) {
    Open(kSaveLoadModeSave);
    HoverAt(SlotX(0), SlotY(0));
    ComposeFrame();
    auto rgb = [](uint32_t c) { return c & 0xFFFFFF; };
    // At opacity 150 the weight is 150 + (150 >> 7) = 151 of 256, per byte.
    auto blend150 = [](uint32_t s, uint32_t d) {
        uint32_t out = 0;
        for (int shift = 0; shift < 24; shift += 8)
            out |= ((((s >> shift) & 255) * 151 + ((d >> shift) & 255) * 105) >> 8) << shift;
        return out;
    };
    EXPECT_EQ(Pixel(300, 300 + 88), rgb(kSaveBase)) << "the base sheet";
    EXPECT_EQ(Pixel(TabX(0), kTabY), rgb(kSaveLit)) << "the page's tab";
    EXPECT_EQ(Pixel(TabX(1), kTabY), rgb(kSaveBase));
    EXPECT_EQ(Pixel(500, 360), rgb(kSaveBase)) << "the delete switch while off";
    EXPECT_EQ(Pixel(12, 12), rgb(kSaveLit)) << "the hovered slot's box";
    EXPECT_EQ(Pixel(12, 98 + 2), rgb(kSaveBase)) << "another slot's box";
    EXPECT_EQ(Pixel(470, 20), rgb(kThumb1)) << "the thumbnail, opaque";

    ClickAt(500, 360); // delete mode on: the switch stays lit when the pointer leaves it
    HoverAt(TabX(3), kTabY);
    ComposeFrame();
    EXPECT_EQ(Pixel(500, 360), rgb(kSaveLit));
    EXPECT_EQ(Pixel(TabX(3), kTabY), blend150(kSaveLit, kSaveBase)) << "the hovered tab";
    HoverAt(500, 420);
    ComposeFrame();
    EXPECT_EQ(Pixel(500, 420), rgb(kSaveLit)) << "the hovered back button";
}

TEST_F(SaveScreenTest, CaptionsShowThreeLinesClippedToTheBox) {
    WriteSlot(1, "A\nB\nC\nD", kThumb1);
    WriteSlot(2, std::string(60, 'W'), kThumb2);
    Open(kSaveLoadModeLoad);
    // Slot 1 at (10, 10): lines at caption y 2, 27, 52; a fourth would be at 77.
    const uint32_t white = 0xFFFFFF;
    for (int k = 0; k < 3; k++)
        EXPECT_EQ(Pixel(10 + 24, 10 + 2 + 25 * k), white) << "line " << k;
    EXPECT_NE(Pixel(10 + 24, 10 + 2 + 25 * 3), white) << "the fourth line";
    // Slot 2 at (230, 10): the clip is 200 - 2 × 24 wide from x 24, so the line ends at 176; a
    // character starts every 4 pixels and is drawn while the one after it would still fit: the
    // last starts at 168, and its 8-pixel square is cut at the clip.
    EXPECT_EQ(Pixel(230 + 175, 12), white);
    EXPECT_NE(Pixel(230 + 176, 12), white);
    // An empty slot shows no caption even when one is remembered for it.
    save.SlotCaption[3] = "stale";
    SaveLoadClick(kButtonLeft); // hover 0: nothing
    ComposeFrame();
    EXPECT_NE(Pixel(10 + 24, 98 + 2), white);

    struct {
        const char* caption;
        int count;
        const char* last;
    } splits[] = {
        {"", 1, ""}, {"2026/01/02 03:04:05\n", 2, ""}, {"a\nb\nc\nd\ne", 3, "c"}, {"one", 1, "one"}};
    for (auto s : splits) {
        std::string lines[kSaveLoadCaptionLines];
        EXPECT_EQ(SplitCaption(s.caption, lines), s.count) << s.caption;
        EXPECT_EQ(lines[s.count - 1], s.last) << s.caption;
    }
}

TEST_F(SaveScreenTest, SlotClicksSaveOrAskAndTheConfirmationsAct) {
    Open(kSaveLoadModeSave);
    // An empty slot is saved to at once.
    ClickAt(SlotX(2), SlotY(2));
    EXPECT_TRUE(fs::exists(SlotPath(3)));
    EXPECT_TRUE(save.SlotExists[3]);
    EXPECT_EQ(global.DialogKind, 0);
    ComposeFrame();
    EXPECT_EQ(Pixel(10 + 24, 98 + 2), 0xFFFFFFu) << "its caption is shown";

    // A used slot asks first; the panel's yes writes over it.
    const std::string before = FileBytes(SlotPath(1));
    ClickAt(SlotX(0), SlotY(0));
    EXPECT_EQ(global.DialogKind, 4);
    EXPECT_EQ(panel.Message, Sjis("上書きしますか？"));
    ConfirmSaveLoad();
    EXPECT_NE(FileBytes(SlotPath(1)), before);
    EXPECT_NE(save.SlotCaption[1], "2026/01/02 03:04:05\nfirst");
    ClosePanel();

    // Delete mode: the question, then the file is gone and the slot empty.
    ClickAt(500, 360);
    ClickAt(SlotX(1), SlotY(1));
    EXPECT_EQ(global.DialogKind, 5);
    EXPECT_EQ(panel.Message, Sjis("削除しますか？"));
    ConfirmSaveLoad();
    EXPECT_FALSE(fs::exists(SlotPath(2)));
    EXPECT_FALSE(save.SlotExists[2]);
    ClosePanel();
    ComposeFrame();
    EXPECT_NE(Pixel(230 + 24, 10 + 2), 0xFFFFFFu) << "its caption went with it";

    // Outside the story a save writes nothing, and the slot does not pretend it was saved.
    ClickAt(500, 360); // delete mode off
    script.SystemVars[kSysStoryState] = 0;
    ClickAt(SlotX(3), SlotY(3));
    EXPECT_FALSE(save.SlotExists[4]);
    EXPECT_FALSE(fs::exists(SlotPath(4)));
}

TEST_F(SaveScreenTest, ALoadAskedForAVanishedFileLoadsNothingAndCloses) {
    Open(kSaveLoadModeLoad);
    ClickAt(SlotX(1), SlotY(1));
    EXPECT_EQ(global.DialogKind, 7);
    EXPECT_EQ(panel.Message, Sjis("ロードしますか？"));
    fs::remove(SlotPath(2));
    const std::string script0 = script.ScriptSlots[0].name;
    ConfirmSaveLoad();
    EXPECT_EQ(global.SystemScreen, 0);
    EXPECT_EQ(script.ScriptSlots[0].name, script0);
    EXPECT_EQ(saveLoad.Base, -1);
    ClosePanel();

    // A file cut short is refused by the loader: nothing is loaded either.
    const std::string bytes = FileBytes(SlotPath(1));
    std::ofstream(SlotPath(1), std::ios::binary).write(bytes.data(), 40000);
    Open(kSaveLoadModeLoad);
    EXPECT_EQ(HoverAt(SlotX(0), SlotY(0)), 1);
    EXPECT_EQ(ThumbPixel(), 0u) << "too short for a thumbnail: cleared";
    SaveLoadClick(kButtonLeft);
    testing::internal::CaptureStderr();
    ConfirmSaveLoad();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(global.SystemScreen, 0);
    EXPECT_EQ(script.ScriptSlots[0].name, script0);
}

TEST_F(SaveScreenTest, AFailedDeleteOrOverwriteKeepsTheOldFileAndSaysSo) {
    // Slot 2's file, replaced after the opening by something that cannot be removed (a folder
    // holding a file).
    Open(kSaveLoadModeSave);
    ClickAt(500, 360);
    ClickAt(SlotX(1), SlotY(1));
    ASSERT_EQ(global.DialogKind, 5);
    fs::remove(SlotPath(2));
    fs::create_directories(SlotPath(2));
    std::ofstream(SlotPath(2) + "/keep") << "x";
    testing::internal::CaptureStderr();
    ConfirmSaveLoad();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(fs::exists(SlotPath(2) + "/keep"));
    EXPECT_TRUE(save.SlotExists[2]) << "still shown as used";
    EXPECT_NE(err.find("cannot delete"), std::string::npos) << err;
    ClosePanel();

    // A write that fails part way (the file size limit stands in for a full disk).
    ClickAt(500, 360);
    const std::string before = FileBytes(SlotPath(1));
    ClickAt(SlotX(0), SlotY(0));
    ASSERT_EQ(global.DialogKind, 4);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 4096;
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    testing::internal::CaptureStderr();
    ConfirmSaveLoad();
    err = testing::internal::GetCapturedStderr();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(FileBytes(SlotPath(1)), before);
    EXPECT_EQ(save.SlotCaption[1], "2026/01/02 03:04:05\nfirst");
    EXPECT_NE(err.find("cannot write"), std::string::npos) << err;
}

TEST_F(SaveScreenTest, WithoutItsSheetsTheScreenIsDrawnAndStillWorks) {
    Start(false);
    Open(kSaveLoadModeSave);
    EXPECT_EQ(saveLoad.Drawn, 1);
    ASSERT_GE(saveLoad.Base, 0);
    ASSERT_GE(saveLoad.Highlight, 0);
    // The drawn look: grey boxes with a black outline, the lit ones filled blue.
    EXPECT_EQ(CpuPixel(saveLoad.Base, SlotX(0), SlotY(0)) & 0xFFFFFF, kDrawnFill & 0xFFFFFF);
    EXPECT_EQ(CpuPixel(saveLoad.Base, 10, 10), kDrawnOutline);
    EXPECT_EQ(CpuPixel(saveLoad.Highlight, SlotX(0), SlotY(0)), kDrawnPointedFill);
    ComposeFrame();
    EXPECT_EQ(Pixel(TabX(0) - 15, kTabY), kDrawnPointedFill & 0xFFFFFF) << "the page's tab is lit";
    EXPECT_EQ(Pixel(10 + 24, 10 + 2), 0xFFFFFFu) << "slot 1's caption";
    ClickAt(SlotX(2), SlotY(2));
    EXPECT_TRUE(fs::exists(SlotPath(3)));
    ClickAt(500, 420);
    EXPECT_EQ(global.SystemScreen, 0);
}

} // namespace
