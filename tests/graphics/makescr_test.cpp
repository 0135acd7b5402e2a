// Composition: sprite draw orders, layer order by pixels, shake, objects, the draw retry, the
// snapshot and set pictures.
#include "graph_fixture.h"
#include "platform/plat_display_state.h"

namespace {

class Compose : public GraphTest {};

TEST_F(Compose, SpriteDrawOrders) {
    Start({});
    struct Case {
        int n, v;
        std::vector<int> order;
    } cases[] = {
        {1, 0, {0}},
        {1, 3, {0}},
        {2, 0, {0, 1}},
        {2, 3, {1, 0}},
        {2, -1, {1, 0}},
        {3, 0, {0, 2, 1}},
        {3, 1, {2, 1, 0}},
        {3, 2, {0, 1, 2}},
        {3, 3, {2, 1, 0}},
        {3, 4, {0, 1, 2}},
        {3, -7, {0, 2, 1}},
        {4, 0, {0, 3, 1, 2}},
        {4, 1, {0, 3, 2, 1}},
        {4, 2, {0, 3, 1, 2}},
        {4, 3, {3, 2, 1, 0}},
        {4, 4, {0, 1, 2, 3}},
        {5, 0, {0, 4, 1, 3, 2}},
        {5, 1, {0, 4, 3, 2, 1}},
        {5, 2, {0, 4, 1, 2, 3}},
        {5, 3, {4, 3, 2, 1, 0}},
        {5, 4, {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        graph.SpriteCount = c.n;
        script.SystemVars[kSpriteDrawOrderVar] = c.v;
        std::vector<int> got;
        for (int j = 0; j < c.n; j++)
            got.push_back(SpriteDrawPosition(j));
        EXPECT_EQ(got, c.order) << "n " << c.n << " v " << c.v;
    }
    // From 5 on the order is read from S55.., and a position outside the sprites draws nothing.
    graph.SpriteCount = 3;
    script.SystemVars[kSpriteDrawOrderVar] = 5;
    script.SystemVars[55] = 2;
    script.SystemVars[56] = 7;
    script.SystemVars[57] = 3;
    EXPECT_EQ(SpriteDrawPosition(0), 2);
    EXPECT_EQ(SpriteDrawPosition(1), -1);
    EXPECT_EQ(SpriteDrawPosition(2), -1);
}

// Layer order: background < parts < depth-1 objects < sprites (base < parts) < overlay < depth-2 objects.
TEST_F(Compose, LayersByPixelsAndShake) {
    Start({{"BG", W, H, 0xFF000080},
           {"PART", 8, 8, 0xFF008000},
           {"OBJ", 8, 8, 0xFF808080},
           {"CH", 10, 20, 0xFFFF0000},
           {"FACE", 2, 2, 0xFFFFFF00},
           {"OVL", 4, 4, 0xFF00FFFF}});
    global.GameMode = 1;
    graph.BackgroundSetNames = {"#BG", "BG", "PART,0,20"};
    graph.SpriteSetNames = {"#CH", "CH", "FACE,4,4"};
    SetBackground("#BG", -1);
    ObjectLoad(0, "OBJ");
    script.SystemVars[kObjectLayerModeVar] = 1;
    script.SystemVars[kObjectVarBase + 0] = 1; // below the sprites
    script.SystemVars[kObjectVarBase + 2] = 25;
    script.SystemVars[kObjectVarBase + 3] = 30;
    ObjectLoad(1, "OVL");
    script.SystemVars[kObjectVarBase + 4] = 2; // above everything
    script.SystemVars[kObjectVarBase + 6] = 0;
    script.SystemVars[kObjectVarBase + 7] = 0;
    graph.SpriteCount = 1;
    graph.SpriteNames[0] = "#CH"; // centred: x 27..36, y 28..47
    SetSprites(-1);
    ComposeFrame();
    EXPECT_EQ(Pixel(50, 5), 0x000080u);  // background
    EXPECT_EQ(Pixel(3, 23), 0x008000u);  // background part
    EXPECT_EQ(Pixel(26, 31), 0x808080u); // object below the sprite, left of it
    EXPECT_EQ(Pixel(28, 30), 0xFF0000u); // sprite over the object
    EXPECT_EQ(Pixel(32, 33), 0xFFFF00u); // sprite part over its base
    EXPECT_EQ(Pixel(1, 1), 0x00FFFFu);   // depth-2 object

    // The object layer mode decides per GameMode.
    script.SystemVars[kObjectLayerModeVar] = 2;
    ComposeFrame();
    EXPECT_EQ(Pixel(26, 31), 0x000080u);
    EXPECT_EQ(Pixel(1, 1), 0x000080u);
    script.SystemVars[kObjectLayerModeVar] = 1;

    // A shake moves the scene but not the objects.
    StartShake(0, 10, 80);
    ComposeFrame();                      // dx = +10
    EXPECT_EQ(Pixel(38, 33), 0xFF0000u); // sprite moved right by 10
    EXPECT_EQ(Pixel(26, 31), 0x808080u); // object stays
    EXPECT_EQ(Pixel(5, 5), 0x000000u);   // background uncovered at the left
    EXPECT_EQ(Pixel(1, 1), 0x00FFFFu);
}

TEST_F(Compose, DrawRetryReloadsALostSpritePart) {
    Start({{"CH", 10, 20, 0xFFFF0000}, {"FACE", 2, 2, 0xFFFFFF00}});
    global.GameMode = 1;
    graph.SpriteSetNames = {"#CH", "CH", "FACE,4,4"};
    graph.SpriteCount = 1;
    graph.SpriteNames[0] = "#CH";
    SetSprites(-1);
    UploadSlot& part = graph.SpritePartSlots.slots[graph.Sprites[0].entries[1]];
    GpuImageDelete(part.drawable); // the handle goes stale, the name stays
    ComposeFrame();
    EXPECT_EQ(Pixel(27 + 4, 28 + 4), 0xFFFF00u);
    EXPECT_EQ(part.life, kSpritePartSlotLife);
    EXPECT_GE(part.drawable, 0);
}

TEST_F(Compose, PanicScreenShowsOnlyItsPicture) {
    Start({{"PANIC", W, H, 0xFF123456}});
    SetBackground("S00F", -1);
    makescr.PanicImage = GpuImageFromCpu(LoadCachedImage("PANIC"));
    global.GameMode = 1;
    global.SystemScreen = 7;
    global.FrameLag = 3;
    ComposeFrame();
    EXPECT_EQ(Pixel(10, 10), 0x123456u);
    EXPECT_EQ(global.FrameLag, 0);
}

TEST_F(Compose, SnapshotBlendsSceneWithOverlayBelowSprites) {
    Start({{"CH", 10, 20, 0xFFFF0000}, {"OVL", W, H, 0xFF00FF00}});
    SetBackground("S00F", -1);
    graph.SpriteCount = 1;
    graph.SpriteNames[0] = "CH";
    SetSprites(-1);
    SetOverlay("OVL", -1);
    int snap = ComposeSnapshot();
    ASSERT_GE(snap, 0);
    // Opaque sources lose one step through the >> 8 blend: 255 -> 254.
    EXPECT_EQ(CpuPixel(snap, 30, 40) & 0xFFFFFF, 0xFE0000u); // sprite over the overlay
    EXPECT_EQ(CpuPixel(snap, 2, 2) & 0xFFFFFF, 0x00FE00u);
    EXPECT_EQ(CpuPixel(snap, 2, 2) >> 24, 0u); // the destination alpha is left as created
    CpuImageDelete(snap);
}

TEST_F(Compose, ComposeSetBuildsOneBackgroundPicture) {
    Start({{"ROOM", W, H, 0xFF0000FF}, {"LAMP", 4, 4, 0xFFFF0000}});
    graph.BackgroundSetNames = {"#ROOM", "ROOM", "", "LAMP,10,12"};
    int set = ComposeSet("#room");
    ASSERT_GE(set, 0);
    EXPECT_EQ(CpuPixel(set, 11, 13) & 0xFFFFFF, 0xFE0000u);
    EXPECT_EQ(CpuPixel(set, 0, 0) & 0xFFFFFF, 0x0000FEu);
    CpuImageDelete(set);
    int plain = ComposeSet("lamp");
    ASSERT_GE(plain, 0);
    EXPECT_EQ(CpuPixel(plain, 1, 1) & 0xFFFFFF, 0xFE0000u);
    CpuImageDelete(plain);
    EXPECT_EQ(ComposeSet("#NOWHERE"), -1);
}

// A frame redraws only where its draws differ from the previous frame's, and the picture equals
// a whole redraw; a write outside composition or a reported change makes the next frame whole.
TEST_F(Compose, FramesRedrawOnlyWhereTheirDrawsDiffer) {
    Start({{"CH", 10, 20, 0xFFFF0000}, {"CH2", 10, 20, 0xFF00FF00}});
    global.GameMode = 1;
    SetBackground("S00F", -1);
    graph.SpriteCount = 1;
    graph.SpriteNames[0] = "CH";
    SetSprites(-1);
    const PlatRect all = PlatBackRect(), none = {0, 0, 0, 0};
    auto same = [](const PlatRect& a, const PlatRect& b) {
        return (PlatRectEmpty(a) && PlatRectEmpty(b)) ||
               (a.X1 == b.X1 && a.Y1 == b.Y1 && a.X2 == b.X2 && a.Y2 == b.Y2);
    };
    ComposeFrame();
    ComposeFrame();
    EXPECT_TRUE(same(platDisplay.LastRedrawn, none)) << "nothing changed, nothing drawn";

    // A dot drawn straight into the back buffer: the next frame is drawn whole and covers it.
    PlatBoxDraw(0, 0, 1, 1, 0xFFFFFF, 1);
    ComposeFrame();
    EXPECT_TRUE(same(platDisplay.LastRedrawn, all));
    EXPECT_NE(Pixel(0, 0), 0xFFFFFFu);

    const int sx = graph.Sprites[0].x, sy = graph.Sprites[0].y;
    struct Change {
        const char* what;
        void (*apply)();
        PlatRect redrawn; // x2 = -1: the whole picture
    } changes[] = {
        {"sprite", [] { graph.SpriteNames[0] = "CH2", SetSprites(-1); }, {sx, sy, sx + 10, sy + 20}},
        {"draw order", [] { script.SystemVars[kSpriteDrawOrderVar] = 3; }, none},
        {"reported", [] { ComposeChanged(); }, {0, 0, -1, 0}},
        {"background", [] { SetBackground("S0F0", -1); }, {0, 0, -1, 0}},
        {"transition", [] { StartTransition(1); }, {0, 0, -1, 0}},
    };
    for (const Change& c : changes) {
        c.apply();
        ComposeFrame();
        EXPECT_TRUE(PlatComposeCheck()) << c.what;
        EXPECT_TRUE(same(platDisplay.LastRedrawn, c.redrawn.X2 == -1 ? all : c.redrawn)) << c.what;
        while (mmx.TransitionType != 0) {
            ComposeFrame();
            EXPECT_TRUE(PlatComposeCheck()) << c.what;
        }
        ComposeFrame();
        EXPECT_TRUE(same(platDisplay.LastRedrawn, none)) << c.what << ": the frame after";
    }
}

TEST_F(Compose, DrawZoomStretchesFromAPoint) {
    Start({{"RED", W, H, 0xFFFF0000}});
    int red = GpuImageFromCpu(LoadCachedImage("RED"));
    struct Case {
        int f, cx, cy, x1, y1, x2, y2; // the rectangle the picture lands in
    } cases[] = {{256, 10, 10, 0, 0, W, H},
                 {128, W / 2, H / 2, W / 4, H / 4, 3 * W / 4, 3 * H / 4},
                 {128, 0, 0, 0, 0, W / 2, H / 2},
                 {0, 5, 5, 5, 5, 5, 5}};
    for (const Case& c : cases) {
        PlatScreenClear();
        DrawZoom(red, c.f, c.cx, c.cy);
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) {
                bool inside = x >= c.x1 && x < c.x2 && y >= c.y1 && y < c.y2;
                ASSERT_EQ(Pixel(x, y), inside ? 0xFF0000u : 0u) << "f " << c.f << " at " << x << "," << y;
            }
    }
}

int calls[8];
TEST_F(Compose, RestoreCallsTheLayersOfTheOpenScreens) {
    Start({});
    restoreHooks.MessageWindow = [] { calls[0]++; };
    restoreHooks.Panel = [] { calls[1]++; };
    restoreHooks.Screen[4] = [] { calls[2]++; };
    restoreHooks.Choices = [] { calls[3]++; };
    restoreHooks.ClickMap = [] { calls[4]++; };
    restoreHooks.Gallery = [] { calls[5]++; };
    struct Case {
        int full, mode, screen, dialog;
        std::vector<int> want;
    } cases[] = {
        {0, 2, 4, 1, {1, 1, 0, 0, 0, 0}}, // not full: the window and the open dialog only
        {1, 2, 4, 0, {1, 0, 1, 1, 0, 0}},
        {1, 3, 0, 0, {1, 0, 0, 0, 1, 0}},
        {1, 5, 0, 0, {1, 0, 0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        std::fill(std::begin(calls), std::end(calls), 0);
        global.GameMode = c.mode;
        global.SystemScreen = c.screen;
        global.DialogKind = c.dialog;
        RestoreGpuImages(c.full);
        EXPECT_EQ(std::vector<int>(calls, calls + 6), c.want) << c.full << " " << c.mode;
    }
}

TEST_F(Compose, ObjectCommands) {
    Start({{"OBJ", 4, 4, 0xFFFFFFFF}});
    ObjectLoad(49, "OBJ");
    ObjectLoad(50, "OBJ"); // outside the table: nothing
    EXPECT_GE(makescr.Objects[49].drawable, 0);
    ObjectCommand(1);
    EXPECT_EQ(script.SystemVars[kObjectLayerModeVar], 1);
    EXPECT_EQ(global.RerunScript, 1);
    global.RerunScript = 0;
    ObjectCommand(2);
    EXPECT_EQ(global.RerunScript, 0);
    ObjectCommand(255);
    EXPECT_EQ(makescr.Objects[49].drawable, -1);
    EXPECT_EQ(makescr.Objects[49].name, "");
    EXPECT_EQ(script.SystemVars[kObjectLayerModeVar], 2);
}

} // namespace
