// Per-frame composition, objects, and the CPU-side scene pictures (snapshot, set, zoom).
//
// [SECTION] sprite draw order and objects
// [SECTION] frame composition
// [SECTION] CPU-side pictures
#include "graphics/makescr.h"

#include <algorithm>

#include "core/global.h"
#include "graphics/graph.h"
#include "graphics/mmx.h"
#include "platform/platform.h"
#include "resources/sub.h"
#include "script/script.h"

// Builds the game picture from its layers, on the GPU for each frame and in CPU images for
// snapshots and background sets. ComposeFrame first lets the hooks prepare, then draws the panic
// picture, a full-screen mode or the story scene, and runs the transition step over the result
// where the open screen permits it. Layer contents come from the shared graph, global and script
// state, while this unit owns the object drawables. ComposeSnapshot and ComposeSet blend the CPU
// sources instead and hand a new image to the caller. Handles below 0 mean no picture throughout.
MakescrState makescr;
// Static storage starts these pointers as null, and callers test each one before use, so a layer
// that has not been filled in is skipped.
ComposeHooks composeHooks;

void MakescrInit() {
    for (auto& o : makescr.Objects) {
        o.name.clear();
        // Handle 0 passes the >= 0 tests, so zeroed memory would not mean "none". Nothing is
        // deleted here: run it before any object is loaded, or the old handles are lost.
        o.drawable = -1;
    }
    makescr.PanicImage = -1;
    makescr.ClickMarkFrame = 0;
    makescr.ClickMarkTick = 0;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] sprite draw order and objects

namespace {

int Sys(int n) {
    return script.SystemVars[n];
}

// Draw orders of 3, 4 and 5 sprites by SpriteDrawOrder 0..4: outer positions first and the
// centre last (row 0), and the other arrangements scripts choose between.
constexpr int kDrawOrder[5][3][5] = {
    {{0, 2, 1}, {0, 3, 1, 2}, {0, 4, 1, 3, 2}}, {{2, 1, 0}, {0, 3, 2, 1}, {0, 4, 3, 2, 1}},
    {{0, 1, 2}, {0, 3, 1, 2}, {0, 4, 1, 2, 3}}, {{2, 1, 0}, {3, 2, 1, 0}, {4, 3, 2, 1, 0}},
    {{0, 1, 2}, {0, 1, 2, 3}, {0, 1, 2, 3, 4}},
};

} // namespace

// Maps drawing rank j to a sprite position. Later ranks cover earlier ones, so with 3 sprites and
// order 0 the ranks give 0, 2, 1 and the middle position ends on top.
int SpriteDrawPosition(int j) {
    const int n = std::clamp(graph.SpriteCount, 0, kSpritePositionCount);
    if (j < 0 || j >= n) return -1;
    const int v = Sys(kSpriteDrawOrderVar);
    int p;
    // From 5 on, the script supplies the order itself, one variable per rank. An entry outside the
    // current count gives -1, which DrawScene skips.
    if (v >= 5) {
        p = Sys(kSpriteExplicitOrderVar + j);
        // Positions the last sprite command did not use hold nothing current.
        return p >= 0 && p < n ? p : -1;
    }
    if (n == 1) return 0;
    // Two sprites have no table row: an odd order swaps them, an even one keeps 0, 1.
    if (n == 2) return (v & 1) ? 1 - j : j;
    // The middle index picks the row for 3, 4 or 5 sprites, and negative orders count as 0. Order
    // 1 with 4 sprites gives 0, 3, 2, 1. More than 5 positions would need a larger table.
    p = kDrawOrder[std::max(v, 0)][n - 3][j];
    return p;
}

void DrawObjects(int depth) {
    const int mode = Sys(kObjectLayerModeVar);
    const int gm = global.GameMode;
    // Modes 1 and 2 each open a different pair of game modes; mode 0 or any other value hides all
    // objects without unloading them.
    bool allowed = (mode == 1 && (gm == 1 || gm == 2)) || (mode == 2 && (gm == 3 || gm == 4));
    if (!allowed) return;
    for (int i = 0; i < kMaxObjects; i++) {
        const ObjectPicture& o = makescr.Objects[i];
        // The depth variable doubles as the visibility switch: a loaded picture with depth 0 is
        // passed over. Equal depths draw in index order, so higher indices lie on top.
        if (o.drawable < 0 || Sys(kObjectVarBase + 4 * i) != depth) continue;
        GpuImageDraw(global.ScreenOriginX + Sys(kObjectVarBase + 4 * i + 2),
                     global.ScreenOriginY + Sys(kObjectVarBase + 4 * i + 3), o.drawable, 1);
    }
}

void ObjectCommand(int mode) {
    // Asks for another script step, which mode 2 does not do.
    if (mode == 0 || mode == 1) global.RerunScript = 1;
    if (mode >= 0 && mode <= 2) script.SystemVars[kObjectLayerModeVar] = mode;
    // Frees the pictures and names only. The layer mode and the depth and position variables keep
    // their values, so a picture loaded later appears where the old one was.
    if (mode == 255)
        for (auto& o : makescr.Objects) {
            o.name.clear();
            if (o.drawable >= 0) GpuImageDelete(o.drawable);
            o.drawable = -1;
        }
}

void ObjectLoad(int k, const std::string& name) {
    if (k < 0 || k >= kMaxObjects) return;
    ObjectPicture& o = makescr.Objects[k];
    // The object owns its drawable, so the old one is freed before its handle is overwritten. This
    // also makes loading an empty name a plain removal.
    if (o.drawable >= 0) GpuImageDelete(o.drawable);
    o.drawable = -1;
    o.name = name;
    // The CPU image comes from the cache and is not deleted here; only the GPU copy belongs to the
    // object.
    if (!name.empty()) o.drawable = GpuImageFromCpu(LoadCachedImage(name));
}

// ---------------------------------------------------------------------------------------------
// [SECTION] frame composition

bool DrawRetry(int slot, int x, int y) {
    // Slot numbers come from sprite entries and may be out of range. An unnamed slot has nothing
    // to reload, so both cases report false.
    if (slot < 0 || slot >= kSpritePartSlotCount) return false;
    UploadSlot& s = graph.SpritePartSlots.slots[slot];
    if (s.name.empty()) return false;
    ReportScriptError(kScriptErrorRuntime, "sprite part reloaded: " + s.name);
    int w = 0, h = 0;
    int image = LoadCachedImage(s.name, &w, &h);
    // The slot is refilled as a whole (source, size, tint, life) so that its fields describe the
    // same image as the new drawable.
    s.source = image;
    s.width = w;
    s.height = h;
    s.tint = script.SystemVars[kImageTintVar];
    s.life = kSpritePartSlotLife;
    // The old handle may still be set although drawing it failed, so it is released before being
    // replaced.
    if (s.drawable >= 0) GpuImageDelete(s.drawable);
    s.drawable = image >= 0 ? GpuImageFromCpu(image) : -1;
    return GpuImageDraw(x, y, s.drawable, 1);
}

namespace {

void Call(void (*hook)()) {
    if (hook) hook();
}

// Background, its parts, depth-1 objects, sprites and overlay, moved by the shake offsets.
void DrawScene(int dx, int dy) {
    // Screen origin and shake offset are added once here, and the background, its parts, the
    // sprites and the overlay all start from this point.
    const int ox = global.ScreenOriginX + dx, oy = global.ScreenOriginY + dy;
    if (graph.BackgroundImage >= 0) GpuImageDraw(ox, oy, graph.BackgroundImage, 0);
    for (int i = 0; i < std::clamp(graph.BackgroundPartCount, 0, kBackgroundPartCount); i++) {
        int slot = graph.BackgroundParts[i];
        // A part without a valid slot is skipped, but its index still counts, because the X and Y
        // arrays are indexed in parallel with the slots.
        if (slot < 0 || slot >= kBackgroundPartSlotCount) continue;
        GpuImageDraw(ox + graph.BackgroundPartX[i], oy + graph.BackgroundPartY[i],
                     graph.BackgroundPartSlots.slots[slot].drawable, 1);
    }
    DrawObjects(1);
    for (int j = 0; j < graph.SpriteCount && j < kSpritePositionCount; j++) {
        int p = SpriteDrawPosition(j);
        if (p < 0) continue;
        const SpritePosition& sp = graph.Sprites[p];
        if (sp.entryCount < 1) continue;
        // Entry 0 refers to the base slots and the entries from 1 on to the part slots. The two
        // number ranges are separate, so the same number names different pictures.
        const int base = sp.entries[0];
        if (base >= 0 && base < kSpriteBaseSlotCount)
            GpuImageDraw(ox + sp.x, oy + sp.y, graph.SpriteBaseSlots.slots[base].drawable, 1);
        for (int e = 1; e < std::min(sp.entryCount, kSpriteEntryCount); e++) {
            int slot = sp.entries[e];
            if (slot < 0 || slot >= kSpritePartSlotCount) continue;
            const UploadSlot& s = graph.SpritePartSlots.slots[slot];
            const int x = ox + sp.x + sp.partX[e], y = oy + sp.y + sp.partY[e];
            // A failed draw of a named part is repaired within the same frame: DrawRetry reloads
            // the slot and draws at the same point. Unnamed slots are left out.
            if (!GpuImageDraw(x, y, s.drawable, 1) && !s.name.empty()) DrawRetry(slot, x, y);
        }
    }
    if (graph.OverlayImage >= 0) GpuImageDraw(ox, oy, graph.OverlayImage, 1);
}

// Decides whether clearing can be saved. Any shake or origin offset would uncover an edge, and a
// background smaller than the back buffer leaves a border, so each of these forces the clear.
bool BackgroundCoversScreen(int dx, int dy) {
    if (graph.BackgroundImage < 0 || dx != 0 || dy != 0 || global.ScreenOriginX != 0 ||
        global.ScreenOriginY != 0)
        return false;
    int bw = 0, bh = 0, w = 0, h = 0, pitch = 0;
    if (!GpuImageSize(graph.BackgroundImage, &bw, &bh) || !PlatBackBuffer(&w, &h, &pitch)) return false;
    return bw >= w && bh >= h;
}

// The screens over the scene: the open system screen, the yes/no panel, the system menu.
void DrawScreens() {
    const int screen = global.SystemScreen;
    // The range test protects the hook array index. Screen 7 is the panic picture, which
    // ComposeFrame draws itself.
    if (screen >= 0 && screen < 8 && screen != 7) Call(composeHooks.Screen[screen]);
    if (global.DialogKind != 0) Call(composeHooks.Panel);
    if (composeHooks.SystemMenuOpen && composeHooks.SystemMenuOpen()) Call(composeHooks.SystemMenu);
}

} // namespace

void ComposeChanged() {
    PlatComposeInvalidate();
}

// Every layer draws as if the picture were made from nothing; the platform collects the draws
// and redraws only the part of the back buffer where they differ from the last frame's (the
// click-wait marker's cell while the story waits), so an idle frame costs next to nothing.
void ComposeFrame() {
    // Both hooks run before the platform starts collecting draws, so layers uploaded or advanced
    // here are current when they are drawn.
    Call(composeHooks.PrepareFrame);
    Call(composeHooks.FrameTick);
    PlatComposeBegin();
    // Game modes 3 to 5 replace the scene with a picture of their own, and screen 7 replaces
    // everything.
    const bool story = global.SystemScreen != 7 && (global.GameMode < 3 || global.GameMode > 5);
    int dx = 0, dy = 0;
    // This call also advances the shake by one frame, so it must happen once per frame. While
    // another mode or the panic picture is shown, the shake stands still.
    if (story) ShakeOffsets(&dx, &dy);
    // An opaque background that fills the back buffer overwrites every pixel the clear would set.
    if (!story || !BackgroundCoversScreen(dx, dy)) PlatScreenClear();
    PlatBlendSet(kPlatBlendAlpha, 255);
    if (global.SystemScreen == 7) {
        // Nothing else is drawn here and TransitionStep is not called, so a running transition
        // waits until the panic screen closes.
        GpuImageDraw(global.ScreenOriginX, global.ScreenOriginY, makescr.PanicImage, 0);
    } else if (!story) {
        Call(global.GameMode == 3   ? composeHooks.ClickMap
             : global.GameMode == 4 ? composeHooks.TitleScreen
                                    : composeHooks.Gallery);
        // The blend state is set again so the screens do not depend on what the layer hook left
        // behind.
        PlatBlendSet(kPlatBlendAlpha, 255);
        DrawScreens();
        if (mmx.TransitionType != 0) TransitionStep();
    } else {
        DrawScene(dx, dy);
        Call(composeHooks.MessageWindow);
        PlatBlendSet(kPlatBlendAlpha, 255);
        // Depth 2 objects come after the message window and so cover it, while depth 1 was drawn
        // inside DrawScene below the sprites.
        DrawObjects(2);
        if (global.SystemScreen != 3) { // the page-back view shows only the story picture
            if (global.GameMode == 2) Call(composeHooks.Choices);
            PlatBlendSet(kPlatBlendAlpha, 255);
            DrawScreens();
            // The transition comes last because it lays the remains of the old picture over the
            // finished new one.
            if (mmx.TransitionType != 0) TransitionStep();
        }
    }
    PlatBlendSet(kPlatBlendAlpha, 255);
    PlatComposeEnd();
    // TransitionStep has used the lag by now; clearing it earlier would lose the catch-up for late
    // frames.
    global.FrameLag = 0;
}

void DrawZoom(int image, int f, int cx, int cy) {
    const int W = global.GameWidth, H = global.GameHeight;
    // Each edge moves in proportion to its distance from (cx, cy), which itself stays in place.
    // With W = 800, cx = 400 and f = 128 the picture spans x 200 to 600; f = 512 spans -400 to
    // 1200.
    GpuImageDrawStretched(cx - f * cx / 256, cy - f * cy / 256, cx + (W - cx) * f / 256,
                          cy + (H - cy) * f / 256, image, 0);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] CPU-side pictures

int ComposeSnapshot() {
    int image = CpuImageCreate(global.GameWidth, global.GameHeight);
    if (image < 0) return -1;
    // These modes show no story scene, so their hook fills the image. Without a hook the new image
    // is returned as created.
    if (global.GameMode == 3 || global.GameMode == 4) {
        auto hook = global.GameMode == 3 ? composeHooks.SnapshotClickMap : composeHooks.SnapshotTitle;
        if (hook) hook(image);
        return image;
    }
    // The drawable is tested but the CPU source is blended, since BlendOnto works on CPU pixels.
    // Coordinates here leave out screen origin and shake.
    if (graph.BackgroundImage >= 0) BlendOnto(image, 0, 0, graph.BackgroundSource);
    for (int i = 0; i < std::clamp(graph.BackgroundPartCount, 0, kBackgroundPartCount); i++) {
        int slot = graph.BackgroundParts[i];
        if (slot < 0 || slot >= kBackgroundPartSlotCount) continue;
        BlendOnto(image, graph.BackgroundPartX[i], graph.BackgroundPartY[i],
                  graph.BackgroundPartSlots.slots[slot].source);
    }
    if (!graph.OverlayName.empty()) {
        int colour = OverlayColourImage(graph.OverlayName);
        // The colour image is made for this call and must be deleted, while the cached image in
        // the other branch is left to the cache.
        if (colour >= 0) {
            BlendOnto(image, 0, 0, colour);
            CpuImageDelete(colour);
        } else {
            BlendOnto(image, 0, 0, LoadCachedImage(graph.OverlayName));
        }
    }
    // Sprites are taken in position order here, not through SpriteDrawPosition.
    for (int p = 0; p < std::clamp(graph.SpriteCount, 0, kSpritePositionCount); p++) {
        const SpritePosition& sp = graph.Sprites[p];
        if (sp.entryCount < 1) continue;
        if (sp.entries[0] >= 0 && sp.entries[0] < kSpriteBaseSlotCount)
            BlendOnto(image, sp.x, sp.y, graph.SpriteBaseSlots.slots[sp.entries[0]].source);
        for (int e = 1; e < std::min(sp.entryCount, kSpriteEntryCount); e++) {
            int slot = sp.entries[e];
            if (slot < 0 || slot >= kSpritePartSlotCount) continue;
            BlendOnto(image, sp.x + sp.partX[e], sp.y + sp.partY[e],
                      graph.SpritePartSlots.slots[slot].source);
        }
    }
    if (composeHooks.SnapshotWindow) composeHooks.SnapshotWindow(image);
    if (global.GameMode == 2 && composeHooks.SnapshotChoices) composeHooks.SnapshotChoices(image);
    return image;
}

int ComposeSet(const std::string& name) {
    const std::string N = SjisUpper(name);
    int at = -1;
    // A leading '#' marks a set, looked up by its upper-case name. The search comes before the
    // image is created, so a missing set leaves nothing to free.
    if (!N.empty() && N[0] == '#') {
        at = SetFind(graph.BackgroundSetNames, N);
        if (at < 0) {
            ReportScriptError(kScriptErrorRuntime, "background set not found: " + name);
            return -1;
        }
    }
    int image = CpuImageCreate(global.GameWidth, global.GameHeight);
    if (image < 0) return -1;
    if (at < 0) {
        if (!N.empty()) BlendOnto(image, 0, 0, LoadCachedImage(N));
        return image;
    }
    const auto& list = graph.BackgroundSetNames;
    int member = 0;
    // Members follow their '#' heading in the list up to the next heading or the member limit. An
    // empty entry is skipped but still uses up a member number.
    for (size_t i = at + 1; i < list.size() && member < kBackgroundSetMembers; i++, member++) {
        if (!list[i].empty() && list[i][0] == '#') break;
        if (list[i].empty()) continue;
        std::string part;
        int x, y;
        SetMemberSplit(list[i], part, x, y);
        // The first member is the base picture and sits at the corner whatever offset its entry
        // carries. Later members keep theirs.
        if (member == 0) x = y = 0;
        if (!part.empty()) BlendOnto(image, x, y, LoadCachedImage(part));
    }
    return image;
}
