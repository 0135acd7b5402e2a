// Per-frame composition of the game picture into the back buffer (scene, objects, sprites,
// overlay, message window, choices or click map, system screens, the running transition), the
// object pictures, and the CPU-side pictures of the scene: the save snapshot, one picture of a
// background set, and the zoom draw of the title-specific screens.
//
// The layers owned by other units (message window, choices, click map, screens) are drawn
// through ComposeHooks, which those units fill in when they start.
#pragma once
#include <cstdint>
#include <string>

constexpr int kMaxObjects = 50;
constexpr int kObjectLayerModeVar = 199; // ObjectLayerMode: 0 never, 1 GameMode 1/2, 2 GameMode 3/4
constexpr int kObjectVarBase = 200;      // object n: depth S(200+4n), x S(202+4n), y S(203+4n)
constexpr int kAnimationVarBase = 400;   // animation k: S(400+20k) state, x, y, pair count, pairs
constexpr int kSpriteDrawOrderVar = 50;  // SpriteDrawOrder; >= 5 reads the order from S55..S59
constexpr int kSpriteExplicitOrderVar = 55;

// One object picture (OBJ_LOAD). Depth and position live in the system variables.
struct ObjectPicture {
    std::string name; // "" = none
    int drawable;     // -1 = none
};

// Unit state. Lifetime: the whole run; MakescrInit sets the handles to -1.
struct MakescrState {
    ObjectPicture Objects[kMaxObjects];
    int PanicImage;     // drawable shown while SystemScreen is 7 (loaded by the message window)
    int ClickMarkFrame; // current frame of the click-wait marker
    int ClickMarkTick;  // frames since the marker last advanced
};
extern MakescrState makescr;

// Layers of other units, called by ComposeFrame / ComposeSnapshot at their place in the order.
// Each unit sets its entries when it starts; a null entry draws nothing. Lifetime: whole run.
struct ComposeHooks {
    void (*PrepareFrame)();  // before drawing: re-upload a changed text layer
    void (*FrameTick)();     // every frame, drawn or kept: advance per-frame counters (marker, fades)
    void (*ClickMap)();      // GameMode 3: base, objects, hovered areas
    void (*TitleScreen)();   // GameMode 4
    void (*Gallery)();       // GameMode 5
    void (*MessageWindow)(); // the window, text, name plate, quick buttons, marker
    void (*Choices)();       // GameMode 2
    void (*Screen[8])();     // by SystemScreen: 2 backlog, 4 settings, 5 save/load, 6 title
    void (*Panel)();         // the yes/no panel, while DialogKind != 0
    void (*SystemMenu)();    // the context menu or the top bar, while one is open
    bool (*SystemMenuOpen)();
    void (*SnapshotClickMap)(int image); // ComposeSnapshot, GameMode 3: blend the map base
    void (*SnapshotTitle)(int image);    // ComposeSnapshot, GameMode 4
    void (*SnapshotWindow)(int image);   // ComposeSnapshot: window frame, text, name plate
    void (*SnapshotChoices)(int image);  // ComposeSnapshot, GameMode 2: choice boxes and texts
};
extern ComposeHooks composeHooks;

// Start-up: object and panic handles -1.
void MakescrInit();
// Any unit whose picture changed in a way the platform cannot see (it sees every draw and every
// upload, so today no unit needs it): the next frame is redrawn whole instead of only where its
// draws differ from the last frame's. Layers need no other call to stay correct.
void ComposeChanged();

// Main loop, once per frame after the script and text steps: draws the whole picture into the
// back buffer, runs the transition step and sets FrameLag = 0.
void ComposeFrame();
// Save (thumbnail source): a new GameWidth x GameHeight CPU image with alpha of the scene,
// owned by the caller; -1 when it cannot be created.
int ComposeSnapshot();
// Gallery: a new CPU image of one background picture or "#" set, owned by the caller; -1 for
// a set name that is not in the list (reported) or when the image cannot be created.
int ComposeSet(const std::string& name);
// Composition and the click map: draws the objects of depth 1 (below the sprites) or 2 (above
// the message window), index order, when ObjectLayerMode allows it in the current GameMode.
void DrawObjects(int depth);
// Title-specific screens: draws a drawable stretched from the point (cx, cy) by f / 256
// (256 fills the screen), opaque, without the screen origin.
void DrawZoom(int image, int f, int cx, int cy);
// Sprite draw order: the position drawn j-th (0 .. SpriteCount-1), or -1 for nothing.
int SpriteDrawPosition(int j);
// Composition: reloads a sprite part whose drawable is gone and draws it once more at (x, y);
// returns true when it was drawn.
bool DrawRetry(int slot, int x, int y);

// Object commands. OBJECT: mode 0..2 sets ObjectLayerMode (0 and 1 also ask for one more script
// step this frame), 255 clears every object. OBJ_LOAD: object k shows `name` ("" removes it).
void ObjectCommand(int mode);
void ObjectLoad(int k, const std::string& name);
