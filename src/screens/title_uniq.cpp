// Title-specific screens: the search map (GameMode 4) and the title hooks that do nothing.
//
// [SECTION] definitions
// [SECTION] pictures
// [SECTION] open, pointer, frame, click, close
// [SECTION] title hooks
#include "screens/title_uniq.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "core/gamemain.h"
#include "core/global.h"
#include "graphics/graph.h"
#include "graphics/makescr.h"
#include "graphics/mmx.h"
#include "platform/platform.h"
#include "resources/file.h"
#include "resources/sub.h"
#include "screens/save.h"
#include "screens/system.h"
#include "script/script.h"
#include "script/script_step.h"
#include "sound/sound.h"
#include "text/text.h"
#include "text/win.h"

// Runs a cursor hunt for a hidden target on a map picture, with one shared state behind every
// function. OpenMap checks the chosen definition, loads the pictures and enters GameMode 4 under a
// warning popup; MapPointer then turns the mouse position into a phase, MapFrame draws by phase
// and steps the shared Counter, and MapClick acts on the phase the last move left. CloseMap frees
// the pictures and goes back to GameMode 1, reached from the return button or the end of the zoom.
// TitleUniqInit has to run first, since it sets the handles to −1 and connects the drawing and
// restore hooks.
SearchMapState searchMap;

// Indexed by MapPicture. Entry 0 is empty because the map's own picture name comes from the
// definition.
const char* const kMapPictureNames[kMapPictureCount] = {
    "", "CUR1", "CUR1a", "n_return1", "n_return2", "warning_base", "warning_w",
};

namespace {

SearchMapState& map = searchMap;

// Indexed by phase − 1, so kMapRing1 plays the first entry.
const char* const kRingSounds[3] = {"SSE11", "SSE12", "SSE13"};
const char* const kWarningSound = "SSE14";

// ---------------------------------------------------------------------------------------------
// [SECTION] definitions

// A number as ParseNumber reads it, and nothing else: optional blanks, "-", then decimal digits
// or "$" and hexadecimal digits, optional trailing blanks.
bool IsNumber(const std::string& field) {
    // " -$1F " passes: the blank, the sign and "$" are skipped, two hexadecimal digits are counted
    // and only a blank follows. "12a", "-" and an empty or blank field fail.
    size_t i = field.find_first_not_of(" \t");
    if (i == std::string::npos) return false;
    if (field[i] == '-') i++;
    bool hex = i < field.size() && field[i] == '$';
    if (hex) i++;
    size_t digits = 0;
    // The casts matter for Shift-JIS text: bytes above 0x7F may be negative as plain char, which
    // isdigit and isxdigit do not accept.
    while (i < field.size() &&
           (hex ? std::isxdigit((unsigned char)field[i]) : std::isdigit((unsigned char)field[i]))) {
        i++;
        digits++;
    }
    return digits > 0 && field.find_first_not_of(" \t", i) == std::string::npos;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] pictures

void ForgetImages() {
    // Drops the handles without freeing them, so it is only for drawables that are already gone or
    // were not created yet; live ones go through Release.
    for (int& i : map.Images)
        i = -1;
}

// Builds the drawables from the CPU-side pictures, both after loading and as the restore hook.
// That is why the CPU-side pictures are kept for as long as the map is open.
void Upload() {
    for (int i = 0; i < kMapPictureCount; i++)
        GpuImageReplace(map.Images[i], map.Pictures[i]);
}

void Release() {
    for (int i = 0; i < kMapPictureCount; i++) {
        CpuImageRelease(map.Pictures[i]);
        GpuImageRelease(map.Images[i]);
    }
}

// A game without the return button's pictures still shows where to give up: a drawn button over
// the hit circle's square, pointed-looking for the pointed state.
constexpr const char* kDrawnReturnLabel = "\x96\xdf\x82\xe9"; // 戻る

// Returns −1 when no image can be created, the same value as a missing picture. The caller owns
// the result and keeps it in map.Pictures, where Release frees it.
int DrawnReturnButton(bool pointed) {
    const int size = 2 * map.ReturnRadius;
    const int image = CpuImageCreate(size, size);
    if (image < 0) return -1;
    CpuImageFill(image, 0, 0, 0, 0);
    DrawnButton(image, 0, 0, size, size, kDrawnReturnLabel, pointed ? kDrawnPointed : kDrawnNormal);
    return image;
}

// Needs map.Map and ScaleLayout's results beforehand: the drawn button takes its size and place
// from the scaled hit circle and overwrites ReturnX and ReturnY.
void LoadPictures() {
    Release();
    map.Pictures[kMapPictureMap] = LoadImage(map.Map.Picture);
    for (int i = 1; i < kMapPictureCount; i++)
        map.Pictures[i] = LoadImage(kMapPictureNames[i]);
    for (int i = 0; i < kMapPictureCount; i++)
        if (map.Pictures[i] < 0 && i != kMapPictureReturn && i != kMapPictureReturnPointed)
            std::fprintf(stderr, "akari: search map: picture %s is missing\n",
                         i == 0 ? map.Map.Picture.c_str() : kMapPictureNames[i]);
    if (map.Pictures[kMapPictureReturn] < 0) {
        // The drawn button sits on the hit circle (its picture position does not apply).
        map.ReturnX = map.ReturnCentreX - map.ReturnRadius;
        // At 800 × 600 the circle has centre y 505 and radius 50, so the button goes to y 455,
        // where the scaled picture position would be 438.
        map.ReturnY = map.ReturnCentreY - map.ReturnRadius;
        map.Pictures[kMapPictureReturn] = DrawnReturnButton(false);
        // Both states are replaced together, so a drawn normal button is not paired with a loaded
        // pointed one; the loaded one is freed before its handle is overwritten.
        CpuImageRelease(map.Pictures[kMapPictureReturnPointed]);
        map.Pictures[kMapPictureReturnPointed] = DrawnReturnButton(true);
    }
    Upload();
}

// The 1280 × 720 layout scaled to the game.
void ScaleLayout() {
    // Multiplies before dividing, as integer division would otherwise lose the factor. At 800 ×
    // 600 the emblem's x is 490 × 800 / 1280 = 306, and the radius is the smaller of 50 and 66,
    // which keeps the hit area a circle.
    auto sx = [](int x) { return x * global.GameWidth / kMapLayoutWidth; };
    auto sy = [](int y) { return y * global.GameHeight / kMapLayoutHeight; };
    map.ReturnX = sx(kMapReturnX);
    map.ReturnY = sy(kMapReturnY);
    map.ReturnCentreX = sx(kMapReturnCentreX);
    map.ReturnCentreY = sy(kMapReturnCentreY);
    map.ReturnRadius = std::min(sx(kMapReturnRadius), sy(kMapReturnRadius));
    map.EmblemX = sx(kMapEmblemX);
    map.EmblemY = sy(kMapEmblemY);
}

// Only the map goes into the snapshot, without button, cursor, glow or popup.
void SnapshotMap(int image) {
    BlendOnto(image, 0, 0, map.Pictures[kMapPictureMap]);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] open, pointer, frame, click, close

int Distance(int x1, int y1, int x2, int y2) {
    // Works in double so that squaring large coordinates cannot overflow an int. Rounding down
    // does not change a "< radius" test against a whole radius.
    const double dx = double(x1) - x2, dy = double(y1) - y2;
    return int(std::floor(std::sqrt(dx * dx + dy * dy)));
}

// Takes game coordinates and adds the screen origin. The blend stays set afterwards, which
// DrawWarning uses for its emblem and MapFrame undoes at its end.
void DrawAt(int x, int y, int picture, int opacity) {
    PlatBlendSet(kPlatBlendAlpha, std::clamp(opacity, 0, 255));
    GpuImageDraw(global.ScreenOriginX + x, global.ScreenOriginY + y, map.Images[picture], 1);
}

void DrawWarning() {
    // Counts from 1, so frames 1 to 215 draw the popup and call 216 ends it and its sound. The
    // phase becomes kMapOutside even over a ring; the next mouse move finds the real one.
    const int c = ++map.Counter;
    if (c >= kMapWarningFrames) {
        map.Phase = kMapOutside;
        map.Counter = 0;
        StopLoopEffect();
        return;
    }
    double scale = 1;
    int opacity = 255;
    if (c < 16) {
        // c / 2 is an integer division, so the emblem shrinks in steps of two frames: 8.5 at c =
        // 1, 1.5 at c = 15, then 1 from c = 16. Opacity rises from 16 to 240 meanwhile.
        scale = 8.5 - c / 2;
        opacity = 16 * c;
    } else if (c >= 200) {
        opacity = 255 - 16 * (c - 200);
    }
    // 8 degrees a frame, in radians: one turn takes 45 frames.
    const double angle = c * 8 * M_PI / 180;
    DrawAt(0, 0, kMapPictureWarning, opacity);
    // Sets no blend of its own; it fades with the popup because DrawAt has just set the opacity.
    GpuImageDrawRotated(global.ScreenOriginX + map.EmblemX, global.ScreenOriginY + map.EmblemY, scale, angle,
                        map.Images[kMapPictureEmblem], 1);
}

void DrawZooming() {
    // Tested before the step, so the frame at 256 is still drawn and the next call closes.
    // CloseMap frees the pictures, so nothing may be drawn after it.
    if (map.Counter >= 256) return CloseMap();
    map.Counter += kMapZoomStep;
    // Full until the counter reaches 128, then falling by 8 a frame: 247 at 132, and −1 clamped to
    // 0 at 256.
    const int opacity = map.Counter > 100 ? std::clamp(255 - (2 * map.Counter - 256), 0, 255) : 255;
    // The map stretched about the target by f / 256, inside the game area wherever it is centred.
    const int f = 4 * map.Counter + 256, W = global.GameWidth, H = global.GameHeight;
    const int cx = map.Map.TargetX, cy = map.Map.TargetY, ox = global.ScreenOriginX,
              oy = global.ScreenOriginY;
    PlatBlendSet(kPlatBlendAlpha, opacity);
    // Each edge moves away from the target in proportion to its distance, so the target stays
    // still. With W = 1280, cx = 400 and f = 512 the edges are −400 and 2160, twice the width.
    GpuImageDrawStretched(ox + cx - f * cx / 256, oy + cy - f * cy / 256, ox + cx + (W - cx) * f / 256,
                          oy + cy + (H - cy) * f / 256, map.Images[kMapPictureMap], 0);
}

} // namespace

bool ReadMapDefinition(const std::string& line, SearchMapDefinition& out, std::string* error) {
    out = SearchMapDefinition{};
    out.Picture = GetField(line, 0);
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (out.Picture.empty()) return fail("no map picture");
    int values[5];
    for (int k = 0; k < 5; k++) {
        const std::string field = GetField(line, k + 1);
        // Fields are counted from 1 in the message and the picture is field 1, so k = 0 reports
        // field 2.
        if (!IsNumber(field)) return fail("field " + std::to_string(k + 2) + " is not a number");
        values[k] = ParseNumber(field);
    }
    out.TargetX = values[0];
    out.TargetY = values[1];
    for (int r = 0; r < 3; r++)
        out.Radius[r] = values[2 + r];
    return true;
}

void TitleUniqInit() {
    // Zeroing alone is not enough: the handles need −1 to mean none.
    map = SearchMapState{};
    for (int& p : map.Pictures)
        p = -1;
    ForgetImages();
    composeHooks.TitleScreen = MapFrame;
    composeHooks.SnapshotTitle = SnapshotMap;
    composeHooks.Screen[6] = TitleScreenDraw;
    restoreHooks.TitleScreen = Upload;
    restoreHooks.TitleHook = TitleAfterRestore;
    win.Actions.TitleAction = TitleButtonAction;
}

// All checks come before RebuildScreenState and use a local definition, so a bad one leaves the
// current screen and map.Map as they were.
void OpenMap() {
    if (OpenScript(kSearchMapList, 1)) return; // reported by the loader
    const int n = ReadVariable(kMapSelectVariable);
    if (n == 0) return;
    const std::vector<std::string>& lines = script.ScriptSlots[1].strings;
    SearchMapDefinition definition;
    std::string why;
    // V800 indexes the strings directly; as 0 means no map, string 0 cannot be chosen.
    if (n < 0 || n >= int(lines.size())) {
        ReportScriptError(kScriptErrorRuntime,
                          "search map " + std::to_string(n) + " is not in " + kSearchMapList);
        return;
    }
    if (!ReadMapDefinition(lines[n], definition, &why)) {
        ReportScriptError(kScriptErrorRuntime, "search map " + std::to_string(n) + ": " + why);
        return;
    }
    RebuildScreenState(true); // every CPU-side picture is gone: none of ours is held now
    for (int& p : map.Pictures)
        p = -1;
    ForgetImages();
    StartTransition(2);
    map.Map = definition;
    graph.BackgroundName = definition.Picture;
    ScaleLayout();
    LoadPictures();
    // The map draws its own cursor; without its picture the system's stays, so the player can aim.
    map.CursorHidden = map.Pictures[kMapPictureCursor] >= 0;
    if (map.CursorHidden) PlatCursorShow(0);
    // MapPointer ignores the popup and zoom phases, so the phase is set to kMapOutside for this
    // call and to kMapWarning after it.
    map.Phase = kMapOutside;
    MapPointer();
    NextPage();
    map.Counter = 0;
    map.Phase = kMapWarning;
    global.GameMode = 4;
    SaveGame(81);
    PlayLoopEffect(kWarningSound);
    ComposeChanged();
}

void MapPointer() {
    // During the popup and the zoom, mouse moves must not change the phase, or they would cut the
    // animation short.
    if (map.Phase < kMapOutside || map.Phase > kMapOnReturn) return;
    const int d = Distance(input.MouseX, input.MouseY, map.Map.TargetX, map.Map.TargetY);
    int phase = kMapOutside;
    // The last ring that contains the pointer wins: with radii 300, 150 and 50 a distance of 100
    // gives phase 2. A distance equal to the radius is outside.
    for (int r = 0; r < 3; r++)
        if (d < map.Map.Radius[r]) phase = r + 1;
    if (phase != map.Phase) {
        if (phase == kMapOutside) {
            StopLoopEffect();
            map.Counter = 0;
        } else {
            PlayLoopEffect(kRingSounds[phase - 1]);
        }
    }
    map.Phase = phase;
    // Tested last, so the return button takes precedence over a ring beneath it.
    if (Distance(input.MouseX, input.MouseY, map.ReturnCentreX, map.ReturnCentreY) < map.ReturnRadius)
        map.Phase = kMapOnReturn;
}

void MapFrame() {
    if (map.Phase == kMapZooming) {
        DrawZooming();
        PlatBlendSet(kPlatBlendAlpha, 255);
        return;
    }
    PlatBlendSet(kPlatBlendAlpha, 255);
    GpuImageDraw(global.ScreenOriginX, global.ScreenOriginY, map.Images[kMapPictureMap], 0);
    DrawAt(map.ReturnX, map.ReturnY, map.Phase == kMapOnReturn ? kMapPictureReturnPointed : kMapPictureReturn,
           255);
    const int cx = input.MouseX - kMapCursorHotX, cy = input.MouseY - kMapCursorHotY;
    DrawAt(cx, cy, kMapPictureCursor, 255);
    if (map.Phase >= kMapRing1 && map.Phase <= kMapRing3) {
        // The counter runs 0 to 511 and is folded at 256, so the glow rises to 255 and falls back.
        // One pulse takes 64, 32 or 16 frames in rings 1 to 3.
        map.Counter = (map.Counter + kMapPulseSteps[map.Phase - 1]) % 512;
        DrawAt(cx, cy, kMapPictureGlow, map.Counter < 256 ? map.Counter : 511 - map.Counter);
    }
    if (map.Phase == kMapWarning) DrawWarning();
    PlatBlendSet(kPlatBlendAlpha, 255);
}

void MapClick(int pressed) {
    if (!(pressed & kButtonLeft)) return;
    switch (map.Phase) {
    case kMapRing3:
        WriteVariable(kMapResultVariable, kMapResultFound);
        // The glow used the same counter, so without this reset the zoom would start part-way
        // through. The ring's sound plays on until CloseMap.
        map.Counter = 0;
        map.Phase = kMapZooming;
        break;
    case kMapOnReturn: {
        WriteVariable(kMapResultVariable, kMapResultReturned);
        const std::string picture = map.Map.Picture;
        CloseMap();
        SetBackground(picture, -1);
        break;
    }
    case kMapWarning:
        map.Phase = kMapOutside;
        StopLoopEffect();
        break;
    default: break;
    }
    ComposeChanged();
}

void CloseMap() {
    // Makes a repeated call harmless: the first one leaves GameMode 4.
    if (global.GameMode != 4) return;
    StopLoopEffect();
    PlatCursorShow(1);
    map.CursorHidden = 0;
    Release();
    global.GameMode = 1;
    RestoreGpuImages(0);
    map.Phase = kMapOutside;
    EnableSystemItems(0);
    ComposeChanged();
}

// Yields whether or not a map opened.
CommandResult CmdMap(CommandRecord&) {
    OpenMap();
    return kCmdYield;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] title hooks
//
// The engine keeps these places for a game's own screens; this game has none, so each is empty.

void TitleScreenDraw() {}
int TitleScreenClick(int pressed) {
    return pressed;
}
void TitleScreenClose() {}
void TitleButtonAction() {}
void TitleAfterRestore() {}
