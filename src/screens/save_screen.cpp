// Save and load screens: opening over the slot files, the page's captions, the sheets (loaded or
// drawn), the per-frame drawing, hover with the thumbnail read from the slot file, the click
// table and the panel's confirmations.
//
// [SECTION] layout
// [SECTION] pictures
// [SECTION] opening and closing
// [SECTION] drawing
// [SECTION] pointer and clicks
#include "screens/save_screen.h"

#include <cstdio>

#include "core/gamemain.h"
#include "core/global.h"
#include "core/init.h"
#include "graphics/graph.h"
#include "graphics/makescr.h"
#include "graphics/mmx.h"
#include "platform/platform.h"
#include "screens/save.h"
#include "screens/system.h"
#include "screens/system_panel.h"
#include "script/script.h"
#include "text/text.h"
#include "text/win.h"

SaveLoadState saveLoad;

namespace {

SaveLoadState& sl = saveLoad;

// ---------------------------------------------------------------------------------------------
// [SECTION] layout
// ---------------------------------------------------------------------------------------------

struct Rect {
    int x1, y1, x2, y2; // [x1, x2) × [y1, y2), game coordinates
    bool Contains(int x, int y) const { return x >= x1 && x < x2 && y >= y1 && y < y2; }
    int Width() const { return x2 - x1; }
    int Height() const { return y2 - y1; }
};

int L1(int i) {
    return settings.SaveLayout1[i];
}
int L2(int i) {
    return settings.SaveLayout2[i];
}

// Slot i (0..9) of the page: two columns, five rows.
Rect SlotRect(int i) {
    const int x = L1(kSaveSlotX) + (i % 2) * L1(kSaveColumnStep);
    const int y = L1(kSaveSlotY) + (i / 2) * L1(kSaveRowStep);
    return {x, y, x + L1(kSaveSlotWidth), y + L1(kSaveSlotHeight)};
}
Rect TabRect(int page) {
    const int x = L1(kSaveTabX) + page * L1(kSaveTabStepX), y = L1(kSaveTabY) + page * L1(kSaveTabStepY);
    return {x, y, x + L1(kSaveTabWidth), y + L1(kSaveTabHeight)};
}
Rect CornerRect(int first) {
    return {L2(first), L2(first + 1), L2(first + 2), L2(first + 3)};
}
Rect BackRect() {
    return CornerRect(kSaveBackRect);
}
Rect DeleteRect() {
    return CornerRect(kSaveDeleteRect);
}
int ThumbnailWidth() {
    return L2(kSaveThumbWidth);
}
int ThumbnailHeight() {
    return L2(kSaveThumbHeight);
}

int PageSlot(int i) {
    return sl.Page * kSaveLoadSlotsPerPage + i + 1;
}
bool TabOffered(int page) {
    return sl.Mode == kSaveLoadModeLoad || page < kSaveLoadSavePages;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] pictures
// ---------------------------------------------------------------------------------------------

// Base and highlight sheet of each mode.
const char* const kSheetNames[2][2] = {{"sys_ld1", "sys_ld2"}, {"sys_sv1", "sys_sv2"}};
const char* const kLabelDelete = "\x8d\xed\x8f\x9c"; // 削除
const char* const kLabelBack = "\x96\xdf\x82\xe9";   // 戻る
const char* const kPageLabels[kSaveLoadPages] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};

// The screen's own CPU-side pictures (a loaded sheet belongs to the image cache).
template <typename F> void ForEachPicture(F f) {
    if (sl.Drawn) f(sl.Base);
    if (sl.HighlightDrawn) f(sl.Highlight);
    f(sl.Thumbnail);
    for (int& c : sl.Captions)
        f(c);
}
template <typename F> void ForEachImage(F f) {
    f(sl.BaseImage);
    f(sl.HighlightImage);
    f(sl.ThumbnailImage);
    for (int& c : sl.CaptionImages)
        f(c);
}

void Upload() {
    ForEachImage([](int& i) { i = -1; }); // after a device restore the old handles are dead
    GpuImageReplace(sl.BaseImage, sl.Base);
    GpuImageReplace(sl.HighlightImage, sl.Highlight);
    GpuImageReplace(sl.ThumbnailImage, sl.Thumbnail);
    for (int i = 0; i < kSaveLoadSlotsPerPage; i++)
        GpuImageReplace(sl.CaptionImages[i], sl.Captions[i]);
}

// A sheet the game lacks, drawn from the screen's own rectangles: every element a drawn button
// (lit on the highlight sheet), the slot boxes without a label (their captions lie over them).
int DrawnSaveLoadSheet(bool lit) {
    int sheet = DrawnSheet(global.GameWidth, global.GameHeight);
    if (sheet < 0) return -1;
    const DrawnLook look = lit ? kDrawnPointed : kDrawnNormal;
    auto button = [&](const Rect& r, const char* label) {
        DrawnButton(sheet, r.x1, r.y1, r.x2, r.y2, label, look);
    };
    for (int i = 0; i < kSaveLoadSlotsPerPage; i++)
        button(SlotRect(i), "");
    for (int p = 0; p < kSaveLoadPages; p++)
        button(TabRect(p), kPageLabels[p]);
    button(DeleteRect(), kLabelDelete);
    button(BackRect(), kLabelBack);
    // Which screen this is, over whatever lies at the top-left corner.
    DrawnLabel(sheet, 8, 4, global.GameWidth - 16, sl.Mode == kSaveLoadModeSave ? kMenuSave : kMenuLoad,
               kDrawnNormal);
    return sheet;
}

// The sheets come through the image cache, so a second opening finds them decoded.
void LoadSheets() {
    sl.Base = LoadCachedImage(kSheetNames[sl.Mode][0]);
    sl.Drawn = sl.Base < 0;
    sl.Highlight = sl.Drawn ? -1 : LoadCachedImage(kSheetNames[sl.Mode][1]);
    if (sl.Drawn) sl.Base = DrawnSaveLoadSheet(false);
    sl.HighlightDrawn = sl.Highlight < 0;
    if (sl.HighlightDrawn) sl.Highlight = DrawnSaveLoadSheet(true);
}

// Slot i of the page: its caption picture from the caption line kept for the slot.
void RenderCaption(int i) {
    const int image = sl.Captions[i];
    if (image < 0) return;
    CpuImageFill(image, 0, 0, 0, 0);
    std::string lines[kSaveLoadCaptionLines];
    const int count = SplitCaption(save.SlotCaption[PageSlot(i)], lines);
    const int x = L1(kSaveCaptionX), clip = L1(kSaveSlotWidth) - 2 * x;
    TextSurface surface = TextSurfaceOf(image);
    if (clip > 0 && x + clip < surface.Width) surface.Width = x + clip;
    for (int k = 0; clip > 0 && k < count; k++)
        DrawTextLine(lines[k], x, L1(kSaveCaptionTop) + kSaveLoadCaptionLineStep * k, kSaveLoadCaptionColour,
                     surface, settings.LayoutSets[0].PitchX);
    GpuImageReplace(sl.CaptionImages[i], image);
    ComposeChanged();
}

void RenderPage() {
    for (int i = 0; i < kSaveLoadSlotsPerPage; i++)
        RenderCaption(i);
}

// The caption of slot s again, when it is on the page shown.
void RenderSlot(int s) {
    const int i = s - 1 - sl.Page * kSaveLoadSlotsPerPage;
    if (i >= 0 && i < kSaveLoadSlotsPerPage) RenderCaption(i);
}

// The thumbnail of slot s straight from its file; cleared for a slot without a file or whose
// file is too short to hold one (a damaged file shows no half picture).
void ShowThumbnail(int s) {
    int pitch = 0;
    uint8_t* pixels = CpuImagePixels(sl.Thumbnail, &pitch);
    if (!pixels) return;
    const int w = ThumbnailWidth(), h = ThumbnailHeight();
    const bool read =
        save.SlotExists[s] && pitch == w * 4 && ReadSlotThumbnail(s, pixels, SlotThumbnailBytes(w, h));
    if (!read) CpuImageFill(sl.Thumbnail, 0, 0, 0, 0);
    GpuImageReplace(sl.ThumbnailImage, sl.Thumbnail);
    ComposeChanged();
}

} // namespace

int SplitCaption(const std::string& caption, std::string lines[kSaveLoadCaptionLines]) {
    int count = 0;
    size_t start = 0;
    while (count < kSaveLoadCaptionLines) {
        const size_t end = caption.find('\n', start);
        lines[count++].assign(caption, start, end == std::string::npos ? std::string::npos : end - start);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return count;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] opening and closing
// ---------------------------------------------------------------------------------------------

namespace {

void ReleasePictures() {
    ForEachImage([](int& i) { GpuImageRelease(i); });
    ForEachPicture([](int& i) { CpuImageRelease(i); });
    sl.Base = sl.Highlight = -1; // a cached sheet stays with the cache
    sl.Drawn = sl.HighlightDrawn = 0;
}

// Kinds 4, 5 and 7 of the panel: the question about slot s.
void Ask(int kind, int s) {
    sl.AskedSlot = s;
    AskPanel(PanelQuestion(kind), kind);
}

// The save screen's write of slot s: the slot shows as used only when it was written. Outside
// the story nothing is written, and a failed write was reported by the save unit, which left its
// record of the slot as the disk holds it; either way a used look would promise a save that
// is not there.
void SaveSlot(int s) {
    if (SaveGame(s)) save.SlotExists[s] = 1;
    RenderSlot(s);
}

} // namespace

void SaveLoadInit() {
    const int lastSave = sl.LastSavePage, lastLoad = sl.LastLoadPage;
    sl = SaveLoadState{};
    sl.LastSavePage = lastSave;
    sl.LastLoadPage = lastLoad;
    sl.Base = sl.Highlight = sl.Thumbnail = -1;
    for (int& c : sl.Captions)
        c = -1;
    ForEachImage([](int& i) { i = -1; });
    composeHooks.Screen[5] = SaveLoadFrame;
    restoreHooks.Screen[5] = Upload;
    win.Actions.OpenSaveScreen = [] { OpenSaveLoad(kSaveLoadModeSave); };
    win.Actions.OpenLoadScreen = [] { OpenSaveLoad(kSaveLoadModeLoad); };
    panel.ConfirmSaveLoad = ConfirmSaveLoad;
}

void OpenSaveLoad(int mode) {
    mode = mode == kSaveLoadModeSave ? kSaveLoadModeSave : kSaveLoadModeLoad;
    if (mode == kSaveLoadModeSave && script.SystemVars[kSysSaveLock] != 0) return;
    if (global.SystemScreen == 5) CloseSaveLoad(); // opened again over itself: start afresh
    FinishText();
    global.SkipHeld = 0;
    EnableSystemItems(3);
    StartTransition(2); // the screen fades in over the story

    sl.Mode = mode;
    LoadSheets();
    sl.Thumbnail = CpuImageCreate(ThumbnailWidth(), ThumbnailHeight());
    for (int& c : sl.Captions)
        c = CpuImageCreate(L1(kSaveSlotWidth), L1(kSaveSlotHeight));

    ScanSlots();
    int page = mode == kSaveLoadModeSave ? sl.LastSavePage : sl.LastLoadPage;
    int newest = 0;
    if (mode == kSaveLoadModeLoad && script.SystemVars[kSysContinue] != 0) {
        script.SystemVars[kSysContinue] = 0; // one opening per request
        newest = NewestSlot();
        if (newest > 0) page = (newest - 1) / kSaveLoadSlotsPerPage;
    }
    sl.Page = page < 0 || page >= kSaveLoadPages ? 0 : page;
    RenderPage();
    Upload();
    sl.DeleteMode = 0;
    sl.Hover = 0;
    sl.Marked = 0;
    sl.AskedSlot = 0;
    if (newest > 0) {
        // The player sees what continue would load before touching anything.
        sl.Marked = newest - sl.Page * kSaveLoadSlotsPerPage;
        ShowThumbnail(newest);
    }
    global.SystemScreen = 5;
    ComposeChanged();
}

void CloseSaveLoad() {
    if (global.SystemScreen != 5) return;
    ReleasePictures();
    sl.Hover = 0;
    sl.Marked = 0;
    sl.AskedSlot = 0;
    global.SystemScreen = 0;
    EnableSystemItems(0);
    ComposeChanged();
}

// ---------------------------------------------------------------------------------------------
// [SECTION] drawing
// ---------------------------------------------------------------------------------------------

namespace {

// An element lit: its rectangle copied from the highlight sheet.
void Light(const Rect& r) {
    GpuImageDrawPart(global.ScreenOriginX + r.x1, global.ScreenOriginY + r.y1, r.x1, r.y1, r.Width(),
                     r.Height(), sl.HighlightImage, 1);
}

} // namespace

void SaveLoadFrame() {
    const int ox = global.ScreenOriginX, oy = global.ScreenOriginY;
    PlatBlendSet(kPlatBlendAlpha, 255);
    GpuImageDraw(ox, oy, sl.BaseImage, 1);
    // The hovered slot (or the one a continue opening marked) lies lit under its caption.
    if (sl.Hover >= 1 && sl.Hover <= kSaveLoadSlotsPerPage) Light(SlotRect(sl.Hover - 1));
    if (sl.Marked >= 1 && sl.Marked <= kSaveLoadSlotsPerPage) Light(SlotRect(sl.Marked - 1));
    for (int i = 0; i < kSaveLoadSlotsPerPage; i++)
        if (save.SlotExists[PageSlot(i)]) {
            const Rect r = SlotRect(i);
            GpuImageDraw(ox + r.x1, oy + r.y1, sl.CaptionImages[i], 1);
        }
    Light(TabRect(sl.Page));
    if (sl.DeleteMode || sl.Hover == kSaveLoadHoverDelete) Light(DeleteRect());
    if (sl.Hover == kSaveLoadHoverBack) Light(BackRect());
    GpuImageDraw(ox + L2(kSaveThumbX), oy + L2(kSaveThumbY), sl.ThumbnailImage, 0);
    if (sl.Hover >= kSaveLoadHoverTab && sl.Hover < kSaveLoadHoverTab + kSaveLoadPages) {
        PlatBlendSet(kPlatBlendAlpha, kSaveLoadTabHoverOpacity);
        Light(TabRect(sl.Hover - kSaveLoadHoverTab));
        PlatBlendSet(kPlatBlendAlpha, 255);
    }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] pointer and clicks
// ---------------------------------------------------------------------------------------------

void SaveLoadPointer() {
    const int x = input.MouseX, y = input.MouseY;
    int hover = 0;
    for (int i = 0; i < kSaveLoadSlotsPerPage && hover == 0; i++) {
        if (SlotRect(i).Contains(x, y)) {
            const int s = PageSlot(i);
            ShowThumbnail(s);
            if (sl.Mode == kSaveLoadModeSave || save.SlotExists[s]) hover = i + 1;
        } else if (TabRect(i).Contains(x, y) && TabOffered(i)) {
            hover = kSaveLoadHoverTab + i;
        }
    }
    if (DeleteRect().Contains(x, y)) hover = kSaveLoadHoverDelete;
    if (BackRect().Contains(x, y)) hover = kSaveLoadHoverBack;
    if (hover != sl.Hover || sl.Marked) ComposeChanged();
    sl.Hover = hover;
    sl.Marked = 0; // the pointer has moved: it alone says what is lit now
}

void SaveLoadClick(int pressed) {
    if (pressed & kButtonRight) return CloseSaveLoad();
    if (!(pressed & kButtonLeft)) return;
    const int hover = sl.Hover;
    if (hover >= kSaveLoadHoverTab && hover < kSaveLoadHoverTab + kSaveLoadPages) {
        sl.Page = hover - kSaveLoadHoverTab;
        RenderPage();
        sl.LastLoadPage = sl.Page;
        if (sl.Page < kSaveLoadSavePages) sl.LastSavePage = sl.Page;
    } else if (hover == kSaveLoadHoverDelete) {
        sl.DeleteMode = !sl.DeleteMode;
        ComposeChanged();
    } else if (hover == kSaveLoadHoverBack) {
        CloseSaveLoad();
    } else if (hover >= 1 && hover <= kSaveLoadSlotsPerPage) {
        const int s = PageSlot(hover - 1);
        if (sl.DeleteMode)
            Ask(kDialogDelete, s);
        else if (sl.Mode == kSaveLoadModeLoad)
            Ask(kDialogLoad, s);
        else if (save.SlotExists[s])
            Ask(kDialogOverwrite, s);
        else
            SaveSlot(s);
    }
}

void ConfirmSaveLoad() {
    const int s = sl.AskedSlot;
    sl.AskedSlot = 0;
    if (global.SystemScreen != 5 || s < 1 || s > kSlotCount) return;
    switch (global.DialogKind) {
    case kDialogOverwrite: SaveSlot(s); break;
    case kDialogDelete:
        if (!DeleteSlot(s))
            std::fprintf(stderr, "akari: cannot delete the saved game %s; it is kept\n",
                         SjisToUtf8(SlotFileName(s)).c_str());
        RenderSlot(s);
        break;
    case kDialogLoad:
        LoadGame(s); // a vanished or refused file loads nothing; the screen closes all the same
        CloseSaveLoad();
        break;
    default: break;
    }
}
