// Scene pictures: solid colours, overlays, the image cache, upload-slot ageing, sprite
// positions and sets, background sets, and the re-creation after a lost device.
#include "graph_fixture.h"

namespace {

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

class Graph : public GraphTest {};

TEST_F(Graph, SolidColourBackgrounds) {
    Start({});
    // Each digit is its hexadecimal value times 16 (F gives 240); other characters give 255.
    // Lower case is converted first, so s00f is the same colour as S00F.
    struct Case {
        const char* name;
        uint32_t rgb;
    } cases[] = {
        {"S00F", 0x0000F0}, {"s00f", 0x0000F0}, {"S0G0", 0x00FF00}, {"S9A1", 0x90A010}, {"Szzz", 0xFFFFFF}};
    for (const Case& c : cases) {
        SetBackground(c.name, -1);
        ComposeFrame();
        EXPECT_EQ(Pixel(0, 0), c.rgb) << c.name;
        EXPECT_EQ(Pixel(W - 1, H - 1), c.rgb) << c.name;
        EXPECT_EQ(graph.BackgroundName, c.name);
    }
}

TEST_F(Graph, OverlayColourIsUpperCaseOnlyAndCarriesAlpha) {
    // An image really called "S0000" shows that s0000 is looked up by name, not read as a colour.
    Start({{"S0000", W, H, kRed}});
    SetBackground("S00F", -1);
    SetOverlay("S0000", -1); // alpha 0: fully transparent
    ComposeFrame();
    EXPECT_EQ(Pixel(5, 5), 0x0000F0u);
    SetOverlay("s0000", -1);
    ComposeFrame();
    EXPECT_EQ(Pixel(5, 5), 0xFF0000u);
    SetOverlay("SF00G", -1); // red 240, alpha 255 ("G" is not a digit)
    ComposeFrame();
    EXPECT_EQ(Pixel(5, 5), 0xF00000u);
    SetOverlay("", -1);
    ComposeFrame();
    EXPECT_EQ(Pixel(5, 5), 0x0000F0u);
    EXPECT_EQ(graph.OverlayImage, -1);
}

TEST_F(Graph, MissingOverlayKeepsTheOldOneAndStartsNothing) {
    Start({{"OVL", W, H, kGreen}});
    SetOverlay("OVL", -1);
    int before = graph.OverlayImage;
    SetOverlay("NOPE", 1);
    EXPECT_EQ(graph.OverlayImage, before);
    EXPECT_EQ(graph.OverlayName, "NOPE");
    EXPECT_EQ(mmx.TransitionType, 0);
    EXPECT_EQ(global.EffectBusy, 0);
}

TEST_F(Graph, EmptyBackgroundNameChangesNothing) {
    Start({});
    SetBackground("S00F", -1);
    int image = graph.BackgroundImage;
    SetBackground("", 1);
    EXPECT_EQ(graph.BackgroundImage, image);
    EXPECT_EQ(mmx.TransitionType, 0);
    ComposeFrame();
    EXPECT_EQ(Pixel(1, 1), 0x0000F0u);
}

TEST_F(Graph, CacheFindsByExactNameAndEvictsOldestAtFiftyEntries) {
    std::vector<TestPicture> pics;
    for (int i = 0; i < 52; i++)
        pics.push_back({"P" + std::to_string(i), 4, 4, kWhite});
    Start(pics);
    int w = 0, h = 0;
    int first = LoadCachedImage("P0", &w, &h);
    ASSERT_GE(first, 0);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(LoadCachedImage("P0"), first); // a hit
    EXPECT_NE(LoadCachedImage("p0"), first); // letter case counts in the cache
    EXPECT_EQ(graph.ImageCache.count, 2);
    for (int i = 1; i < 49; i++) // P0, p0, P1..P48
        LoadCachedImage("P" + std::to_string(i));
    EXPECT_EQ(graph.ImageCache.count, 50);
    EXPECT_EQ(graph.ImageCache.entries[0].name, "P0");
    LoadCachedImage("P50"); // full: the oldest ("P0") goes
    EXPECT_EQ(graph.ImageCache.count, 50);
    EXPECT_EQ(graph.ImageCache.entries[0].name, "p0");
    EXPECT_EQ(graph.ImageCache.entries[49].name, "P50");
    EXPECT_EQ(LoadCachedImage("NOPE", &w, &h), -1);
    EXPECT_EQ(w, 0);
    LoadCachedImage("");
    EXPECT_EQ(graph.ImageCache.count, 0);
    EXPECT_EQ(graph.ImageCache.total, 0);
}

TEST_F(Graph, CacheBudgetIsTestedBeforeAdding) {
    // 1280 x 1000 x 4 bytes = 5000 KB; the small budget is 20000 KB. The archive lookup ignores
    // letter case and the cache does not, so each spelling is its own entry of the one picture.
    Start({{"BIG", 1280, 1000, kWhite}}, 1280, 720); // a game whose pictures may be that large
    const char* names[] = {"BIG", "BIg", "BiG", "Big", "bIG", "biG"};
    script.GlobalInts[55 + 9] = 1; // SmallImageCache
    EXPECT_EQ(ImageCacheBudget(), kSmallImageCacheBudgetKb);
    for (int i = 0; i < 5; i++)
        LoadCachedImage(names[i]);
    // 4 images make 20000 (not over the budget), so the fifth is added: 25000 KB.
    EXPECT_EQ(graph.ImageCache.count, 5);
    EXPECT_EQ(graph.ImageCache.total, 25000);
    LoadCachedImage(names[5]); // over budget: evict the oldest (20000, not over) then add
    EXPECT_EQ(graph.ImageCache.count, 5);
    EXPECT_EQ(graph.ImageCache.entries[0].name, "BIg");
    EXPECT_EQ(graph.ImageCache.total, 25000);
}

TEST_F(Graph, TintLoadsAnewAndIsNeverFoundAgain) {
    // B 30, G 60, R 90: grey 60; tint 0x804020 scales R by 0x80, G by 0x40, B by 0x20 (>> 8).
    Start({{"A", 2, 2, 0x805A3C1E}});
    script.SystemVars[kImageTintVar] = 0x804020;
    int a = LoadCachedImage("A");
    int b = LoadCachedImage("A");
    ASSERT_GE(a, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(graph.ImageCache.entries[0].name, kTintedImageName);
    EXPECT_EQ(CpuPixel(a, 1, 1), 0x801E0F07u); // alpha kept; R 60*128>>8, G 60*64>>8, B 60*32>>8
    script.SystemVars[kImageTintVar] = 0;
    int c = LoadCachedImage("A");
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    EXPECT_EQ(LoadCachedImage("A"), c);
    EXPECT_EQ(CpuPixel(c, 0, 0), 0x805A3C1Eu);
}

TEST_F(Graph, UploadSlotsAgeOnEveryLookup) {
    Start({{"A", 2, 2, kRed},
           {"B", 2, 2, kGreen},
           {"C", 2, 2, kBlue},
           {"D", 2, 2, kWhite},
           {"E", 2, 2, kRed},
           {"F", 2, 2, kGreen}});
    // Bases: life 10. A lookup that hits still ages every slot.
    int a = SpriteBaseSlotLookup("A");
    ASSERT_EQ(a, 0);
    for (int i = 0; i < 9; i++)
        ASSERT_EQ(SpriteBaseSlotLookup("B"), 1);
    EXPECT_EQ(graph.SpriteBaseSlots.slots[a].life, 1);
    EXPECT_EQ(graph.SpriteBaseSlots.slots[a].name, "A");
    SpriteBaseSlotLookup("B"); // the tenth further lookup frees A
    EXPECT_EQ(graph.SpriteBaseSlots.slots[a].life, 0);
    EXPECT_EQ(graph.SpriteBaseSlots.slots[a].name, "");
    EXPECT_EQ(graph.SpriteBaseSlots.slots[a].drawable, -1);

    // A miss takes the slot with the least life, the first one on ties.
    UploadSlotsFree(graph.SpriteBaseSlots);
    for (const char* n : {"A", "B", "C", "D", "E"})
        SpriteBaseSlotLookup(n);             // lives 6..10 after ageing
    EXPECT_EQ(SpriteBaseSlotLookup("F"), 0); // replaces A
    EXPECT_EQ(SpriteBaseSlotLookup("A"), 1); // replaces B
    EXPECT_EQ(SpriteBaseSlotLookup("NOPE"), -1);

    // Parts: a miss fills the first free slot.
    int p = SpritePartSlotLookup("A");
    for (int i = 0; i < kSpritePartSlotLife - 1; i++)
        SpritePartSlotLookup("B");
    EXPECT_EQ(graph.SpritePartSlots.slots[p].life, 1);
    SpritePartSlotLookup("B");
    EXPECT_EQ(graph.SpritePartSlots.slots[p].life, 0);
    EXPECT_EQ(SpritePartSlotLookup("C"), p);

    // Background parts: the empty name frees all five.
    BackgroundPartSlotLookup("A");
    EXPECT_EQ(BackgroundPartSlotLookup(""), 0);
    for (const UploadSlot& s : graph.BackgroundPartSlots.slots)
        EXPECT_EQ(s.life, 0);
}

TEST_F(Graph, SpritePositionsStandOnTheBottomEdge) {
    Start({{"CH", 20, 30, kRed}}, 1280, 720);
    const int c = 640;
    const int centres[5][5] = {{c},
                               {c - 200, c + 200},
                               {c - 320, c, c + 320},
                               {c - 450, c - 150, c + 150, c + 450},
                               {c - 500, c - 250, c, c + 250, c + 500}};
    for (int n = 1; n <= 5; n++) {
        graph.SpriteCount = n;
        for (int p = 0; p < n; p++)
            graph.SpriteNames[p] = "CH";
        SetSprites(-1);
        for (int p = 0; p < n; p++) {
            EXPECT_EQ(graph.Sprites[p].x, centres[n - 1][p] - 10) << n << " " << p;
            EXPECT_EQ(graph.Sprites[p].y, 720 - 30);
            EXPECT_EQ(graph.Sprites[p].entryCount, 1);
        }
    }
}

TEST_F(Graph, SpriteSetsPlacePartsAndMissingBasesLeaveEmptyPositions) {
    Start({{"BODY", 20, 30, kRed}, {"FACE", 4, 4, kGreen}, {"MOUTH", 2, 2, kBlue}});
    graph.SpriteSetNames = {"#GIRL",   "BODY", "FACE,3,4", "",     "MOUTH,$A,x",
                            "#BROKEN", "NOPE", "FACE",     "#LAST"};
    graph.SpriteCount = 3;
    graph.SpriteNames[0] = "#girl"; // set names ignore letter case
    graph.SpriteNames[1] = "#broken";
    graph.SpriteNames[2] = "#missing";
    SetSprites(-1);
    const SpritePosition& g = graph.Sprites[0];
    ASSERT_EQ(g.entryCount, 4);
    EXPECT_EQ(g.x, global.GameWidth / 2 - 320 - 10);
    EXPECT_EQ(g.y, H - 30);
    EXPECT_EQ(g.partX[1], 3);
    EXPECT_EQ(g.partY[1], 4);
    EXPECT_EQ(g.entries[2], -1);               // an empty member line
    EXPECT_EQ(g.partX[3], 10);                 // "$A" is hexadecimal
    EXPECT_EQ(g.partY[3], 0);                  // a bad number reads 0
    EXPECT_EQ(graph.Sprites[1].entryCount, 0); // base cannot be loaded
    EXPECT_EQ(graph.Sprites[2].entryCount, 0); // set not in the list
}

TEST_F(Graph, EveryPartShowsItsOwnPictureAtItsOwnOffset) {
    // Two sprite sets of six parts each (twelve part lookups in one command), and a third set
    // whose one part is a picture the first also uses, at another offset.
    std::vector<TestPicture> pictures = {{"BODY", 100, 100, 0xFF000000u}};
    graph.SpriteSetNames.clear();
    for (int set = 0; set < 2; set++) {
        graph.SpriteSetNames.push_back("#S" + std::to_string(set));
        graph.SpriteSetNames.push_back("BODY");
        for (int k = 0; k < 6; k++) {
            std::string name = "P" + std::to_string(set * 6 + k);
            pictures.push_back({name, 4, 4, 0xFF000000u | uint32_t(10 + 20 * (set * 6 + k)) << 16});
            graph.SpriteSetNames.push_back(name + "," + std::to_string(10 * k) + ",20");
        }
    }
    graph.SpriteSetNames.insert(graph.SpriteSetNames.end(), {"#SHARE", "BODY", "P0,50,60"});
    std::vector<std::string> sets = graph.SpriteSetNames;
    Start(pictures, 1280, 720);
    graph.SpriteSetNames = sets;
    graph.SpriteCount = 3;
    graph.SpriteNames[0] = "#S0";
    graph.SpriteNames[1] = "#S1";
    graph.SpriteNames[2] = "#SHARE";
    SetSprites(-1);
    ComposeFrame();
    for (int p = 0; p < 2; p++) {
        const SpritePosition& sp = graph.Sprites[p];
        for (int k = 0; k < 6; k++)
            EXPECT_EQ(Pixel(sp.x + 10 * k + 1, sp.y + 21), uint32_t(10 + 20 * (p * 6 + k)) << 16)
                << "part " << k << " of set " << p;
    }
    const SpritePosition& share = graph.Sprites[2];
    EXPECT_EQ(Pixel(share.x + 51, share.y + 61), uint32_t(10) << 16)
        << "the shared picture at its own offset";
    EXPECT_EQ(Pixel(graph.Sprites[0].x + 1, graph.Sprites[0].y + 21), uint32_t(10) << 16)
        << "and still at the first";
}

TEST_F(Graph, ATintReachesPicturesAlreadyHeldInUploadSlots) {
    // A grey of 0x606060 under the tint 0x800000 becomes 0x300000 (R 0x60 * 0x80 >> 8, G and B 0).
    Start({{"ROOM", W, H, 0xFF000000u}, {"LAMP", 4, 4, 0xFF606060u}, {"CH", 8, 8, 0xFF606060u}});
    graph.BackgroundSetNames = {"#ROOM", "ROOM", "LAMP,10,12"};
    graph.SpriteCount = 1;
    graph.SpriteNames[0] = "CH";
    const int sx = W / 2 - 4 + 1, sy = H - 8 + 1;
    for (auto [tint, seen] :
         {std::pair{0, 0x606060u}, std::pair{0x800000, 0x300000u}, std::pair{0, 0x606060u}}) {
        script.SystemVars[kImageTintVar] = tint;
        SetBackground("#ROOM", -1);
        SetSprites(-1);
        ComposeFrame();
        EXPECT_EQ(Pixel(11, 13), seen) << "background part under tint " << tint;
        EXPECT_EQ(Pixel(sx, sy), seen) << "sprite under tint " << tint;
    }
}

TEST_F(Graph, BackgroundSetsDrawPartsOverTheBase) {
    Start({{"ROOM", W, H, kBlue}, {"LAMP", 4, 4, kRed}, {"DOOR", 2, 2, kGreen}, {"OTHER", W, H, kWhite}});
    graph.BackgroundSetNames = {"#ROOM", "ROOM", "LAMP,10,12", "", "DOOR", "#EMPTY"};
    SetBackground("#room", -1);
    EXPECT_EQ(graph.BackgroundPartCount, 3);
    EXPECT_EQ(graph.BackgroundParts[1], -1);
    ComposeFrame();
    EXPECT_EQ(Pixel(11, 13), 0xFF0000u);
    EXPECT_EQ(Pixel(1, 1), 0x00FF00u); // DOOR at 0,0
    EXPECT_EQ(Pixel(30, 30), 0x0000FFu);

    // A set with no member lines keeps the picture and drops the parts.
    SetBackground("#EMPTY", -1);
    EXPECT_EQ(graph.BackgroundPartCount, 0);
    ComposeFrame();
    EXPECT_EQ(Pixel(11, 13), 0x0000FFu);

    // A set that is not in the list changes nothing and starts no transition.
    SetBackground("#ROOM", -1);
    SetBackground("#NOWHERE", 1);
    EXPECT_EQ(graph.BackgroundPartCount, 3);
    EXPECT_EQ(mmx.TransitionType, 0);

    // A plain picture replaces the set and frees its part slots.
    SetBackground("other", -1);
    EXPECT_EQ(graph.BackgroundPartCount, 0);
    for (const UploadSlot& s : graph.BackgroundPartSlots.slots)
        EXPECT_EQ(s.life, 0);
    ComposeFrame();
    EXPECT_EQ(Pixel(11, 13), 0xFFFFFFu);
}

TEST_F(Graph, ClearSpritesFreesUploadsAndCapturesForTheNextCommand) {
    Start({{"CH", 8, 8, kRed}});
    graph.SpriteCount = 1;
    graph.SpriteNames[0] = "CH";
    SetSprites(-1);
    ClearSprites(0);
    EXPECT_EQ(graph.SpriteCount, 0);
    for (const UploadSlot& s : graph.SpriteBaseSlots.slots)
        EXPECT_EQ(s.drawable, -1);
    EXPECT_EQ(global.RerunScript, 1); // the capture is held for the following command
}

TEST_F(Graph, RestoreAfterDeviceLossGivesTheSamePicture) {
    Start({{"ROOM", W, H, kBlue},
           {"LAMP", 4, 4, kRed},
           {"CH", 10, 20, 0x8000FF00},
           {"FACE", 2, 2, kWhite},
           {"OVL", W, H, 0x40FFFFFF}});
    PlatRestoreHookSet([] { RestoreGpuImages(1); });
    global.GameMode = 1;
    graph.BackgroundSetNames = {"#ROOM", "ROOM", "LAMP,10,12"};
    graph.SpriteSetNames = {"#CH", "CH", "FACE,1,1"};
    SetBackground("#ROOM", -1);
    graph.SpriteCount = 2;
    graph.SpriteNames[0] = "#CH";
    graph.SpriteNames[1] = "CH";
    SetSprites(-1);
    SetOverlay("OVL", -1);
    ObjectLoad(3, "LAMP");
    script.SystemVars[kObjectLayerModeVar] = 1;
    script.SystemVars[kObjectVarBase + 12] = 2;
    script.SystemVars[kObjectVarBase + 14] = 40;
    script.SystemVars[kObjectVarBase + 15] = 2;
    ComposeFrame();
    std::vector<uint32_t> before = Picture();

    PlatDeviceLossSimulate();
    PlatPumpMessages(); // runs the restore hook
    ComposeFrame();
    EXPECT_EQ(Picture(), before);
}

} // namespace
