// View: the gallery viewer (GameMode 5) and the start-up picture list of its galleries.
//
// [SECTION] reading "_VIEW"
// [SECTION] seen pictures
// [SECTION] sheets and items
// [SECTION] open, pointer, frame, click, leave
// [SECTION] recollections
#include "screens/view.h"

#include <algorithm>
#include <cstdio>

#include "core/gamemain.h"
#include "core/global.h"
#include "core/init.h"
#include "graphics/graph.h"
#include "graphics/makescr.h"
#include "graphics/mmx.h"
#include "platform/platform.h"
#include "resources/file.h"
#include "resources/sub.h"
#include "screens/config.h"
#include "screens/save.h"
#include "screens/system.h"
#include "script/script.h"
#include "script/script_step.h"
#include "sound/sound.h"
#include "text/text.h"
#include "text/win.h"

// Turns the text of the "_VIEW" list into a ViewerDefinition and runs the viewer screen from it,
// with everything held in the one global ViewerState. At start-up the list also yields the picture
// names whose order gives each picture its bit in the save data. OpenViewer reads a definition,
// counts item states and composes the sheets. After that the pointer code picks an element, the
// frame code draws it and the click code acts on it. A recollection closes the viewer, jumps into
// a scene script and later reopens the viewer from the saved caller fields. CPU images are the
// masters, and the GPU images are made from them.
ViewerState viewer;

namespace {

ViewerState& v = viewer;

// ---------------------------------------------------------------------------------------------
// [SECTION] reading "_VIEW"

// A key that is a plain decimal number 0..999 ("12"), else -1.
int KeyNumber(const std::string& key, size_t from = 0) {
    // At most three digits are taken, so n cannot pass 999 or overflow. Nothing after `from` also
    // gives -1: "M12" read from 1 gives 12, a bare "M" gives -1.
    if (key.size() <= from || key.size() - from > 3) return -1;
    int n = 0;
    for (size_t i = from; i < key.size(); i++) {
        if (key[i] < '0' || key[i] > '9') return -1;
        n = n * 10 + (key[i] - '0');
    }
    return n;
}

ViewerRect RectOf(const std::string& value) {
    return ViewerRect{GetFieldNumber(value, 0), GetFieldNumber(value, 1), GetFieldNumber(value, 2),
                      GetFieldNumber(value, 3)};
}

// The block starting after line `at` (the next "{" .. "}"), as the indexes of its lines; `at`
// moves past its "}". False when no block follows before the next ":" line or the end.
bool NextBlock(const std::vector<std::string>& lines, size_t& at, size_t& first, size_t& end) {
    while (at < lines.size() && lines[at] != "{") {
        // A ":" line starts another viewer, so stopping here keeps this viewer from taking its
        // neighbour's blocks. `at` stays on that line.
        if (!lines[at].empty() && lines[at][0] == ':') return false;
        at++;
    }
    if (at >= lines.size()) return false;
    first = ++at;
    // A block without its closing "}" runs to the end of the list, and `at` then stays at
    // lines.size().
    while (at < lines.size() && lines[at] != "}")
        at++;
    end = at;
    if (at < lines.size()) at++;
    return true;
}

// Calls f(key, value) for each KEY:VALUE line of a block; lines without ":" or with an empty key
// are left out.
template <typename F> void ForEachKey(const std::vector<std::string>& lines, size_t first, size_t end, F f) {
    for (size_t i = first; i < end; i++) {
        const std::string& line = lines[i];
        // Only the first ":" splits the line, so a value may itself contain colons.
        size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0) continue;
        f(line.substr(0, colon), line.substr(colon + 1));
    }
}

// Compares the whole line, so ":VIEW_1" does not match ":VIEW_10". The first of duplicate headers
// wins, and lines.size() means not found.
size_t FindViewer(const std::vector<std::string>& lines, int n) {
    const std::string header = ":VIEW_" + std::to_string(n);
    for (size_t i = 0; i < lines.size(); i++)
        if (lines[i] == header) return i;
    return lines.size();
}

void ReadTabs(const std::string& key, const std::string& value, ViewerRect* tabs) {
    if (key.size() >= 2 && key[0] == 'M') {
        const int d = KeyNumber(key, 1);
        if (d >= 0 && d < kViewerTabs) tabs[d] = RectOf(value);
    }
}

// The full names must be tested before the single letters: PLATE, PER_NUM and PREV also begin with
// 'P' and MUSIC with 'M', and would otherwise end up in the numbered branches and be dropped.
// ForEachKey never passes an empty key, so key[0] is a real character.
void ReadViewerKey(const std::string& key, const std::string& value, ViewerDefinition& out) {
    if (key == "TYPE") {
        const int t = std::atoi(value.c_str());
        // An unknown type leaves the 0 that ReadViewer put there, so the viewer is treated as a
        // gallery.
        if (t >= 0 && t <= 3) out.Type = t;
    } else if (key == "GRA") {
        out.Sets[0].Base = GetField(value, 0);
        out.Sets[0].Lit = GetField(value, 1);
    } else if (key == "PLATE") {
        out.Plate = GetField(value, 0);
    } else if (key == "PLATE2") {
        out.Plate2 = GetField(value, 0);
    } else if (key == "SET") {
        // SetCount later bounds loops over Sets and ItemState, so it must not exceed kViewerSets.
        out.SetCount = std::clamp(GetFieldNumber(value, 0), 0, kViewerSets);
    } else if (key == "MUSIC") {
        out.Music = GetFieldNumber(value, 0);
    } else if (key == "THM_SIZE") {
        // A negative size becomes 0, which gives an empty cell that can be neither pointed at nor
        // lit.
        out.CellWidth = std::max(0, GetFieldNumber(value, 0));
        out.CellHeight = std::max(0, GetFieldNumber(value, 1));
    } else if (key == "NEXT") {
        out.Next = RectOf(value);
    } else if (key == "PREV") {
        out.Prev = RectOf(value);
    } else if (key == "EXIT") {
        out.Exit = RectOf(value);
    } else if (key == "CAPTION") {
        out.CaptionX = GetFieldNumber(value, 0);
        out.CaptionY = GetFieldNumber(value, 1);
    } else if (key == "PER_NUM") {
        out.PerNum = GetField(value, 0);
    } else if (key == "PER_POS") {
        out.PerX = GetFieldNumber(value, 0);
        out.PerY = GetFieldNumber(value, 1);
    } else if (key[0] == 'P') {
        const int k = KeyNumber(key, 1);
        if (k >= 0 && k < kViewerSetButtons) out.SetButtons[k] = RectOf(value);
    } else if (key[0] == 'M') {
        ReadTabs(key, value, out.Tabs);
    } else {
        const int k = KeyNumber(key);
        if (k >= 1 && k <= kViewerItems) {
            out.CellX[k] = GetFieldNumber(value, 0);
            out.CellY[k] = GetFieldNumber(value, 1);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] seen pictures

int PictureIndex(const std::string& name) {
    // ListViewerPictures stores the names upper-cased, so the name asked for must be converted the
    // same way to match. For a name listed twice, the first place is returned.
    const std::string upper = SjisUpper(name);
    for (size_t i = 0; i < v.Pictures.size(); i++)
        if (v.Pictures[i] == upper) return int(i);
    return -1;
}

// Eight pictures share a byte, lowest bit first: bit 10 is byte 1, mask 4. A number outside the
// flag array reads as not seen.
bool BitSeen(int bit) {
    return bit >= 0 && bit < kSeenFlagBytes * 8 && (save.SeenFlags[bit >> 3] >> (bit & 7) & 1);
}
// Numbers out of range are ignored, which lets MarkPictureSeen pass on the -1 of an unlisted
// picture.
void SetBitSeen(int bit) {
    if (bit >= 0 && bit < kSeenFlagBytes * 8) save.SeenFlags[bit >> 3] |= uint8_t(1 << (bit & 7));
}

// The picture names of a gallery item (at most kViewerItemPictures, up to the first empty field).
int ItemPictureCount(const std::string& value) {
    // Listing, counting and showing pictures all use this count. They must agree on it, or the bit
    // numbers of all later items would shift.
    int n = 0;
    while (n < kViewerItemPictures && !GetField(value, n).empty())
        n++;
    return n;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] sheets and items

void ReleaseImages() {
    for (int* i : {&v.Base, &v.Lit, &v.Plate, &v.Plate2, &v.Digits, &v.Caption, &v.Picture})
        CpuImageRelease(*i);
    for (int* i : {&v.BaseImage, &v.LitImage, &v.DigitsImage, &v.CaptionImage, &v.PictureImage})
        GpuImageRelease(*i);
}

// Also serves as the restore hook, so the GPU images can be made again from the CPU images at any
// time. The plates have no GPU image because ShowSet blends them into the sheets.
void Upload() {
    GpuImageReplace(v.BaseImage, v.Base);
    GpuImageReplace(v.LitImage, v.Lit);
    GpuImageReplace(v.DigitsImage, v.Digits);
    GpuImageReplace(v.CaptionImage, v.Caption);
    GpuImageReplace(v.PictureImage, v.Picture);
}

void ClearFades() {
    std::fill(std::begin(v.ItemFade), std::end(v.ItemFade), 0);
    std::fill(std::begin(v.ButtonFade), std::end(v.ButtonFade), 0);
    std::fill(std::begin(v.TabFade), std::end(v.TabFade), 0);
    std::fill(std::begin(v.SetButtonFade), std::end(v.SetButtonFade), 0);
}

// Zero is a valid coordinate; one negative value is enough to make the cell unset.
bool CellSet(int i) {
    return v.View.CellX[i] >= 0 && v.View.CellY[i] >= 0;
}

// Makes set s the current one. The sheets are loaded afresh each time because the plates are
// blended into their pixels. CountItems must have filled the item states and OpenViewer must have
// loaded the plates before this runs.
void ShowSet(int s) {
    s = std::clamp(s, 0, kViewerSets - 1);
    v.CurrentSet = s;
    // Viewers numbered 10 and up have no place in RememberedSet and open on set 0.
    if (v.Number >= 0 && v.Number < kViewerTabs) v.RememberedSet[v.Number] = s;
    ClearFades();
    CpuImageRelease(v.Base);
    CpuImageRelease(v.Lit);
    const ViewerSet& set = v.View.Sets[s];
    v.Base = LoadImage(set.Base);
    v.Lit = LoadImage(set.Lit);
    // Without a lit sheet the base is loaded a second time, so Lit has its own handle to blend
    // into and release.
    if (v.Lit < 0) v.Lit = LoadImage(set.Base);
    int* states = v.ItemState[s];
    for (int i = 1; i <= kViewerItems; i++) {
        // ViewerPointer accepts only partly or complete items, so this state makes every music
        // cell selectable, whether or not a set block lists it.
        if (v.View.Type == kViewerMusic) states[i] = kItemPartly;
        if (!CellSet(i)) continue;
        // The lit sheet gets no locked plate: a locked item cannot be pointed at, so its cell is
        // never highlighted.
        if (states[i] == kItemLocked && v.Plate >= 0)
            BlendOnto(v.Base, v.View.CellX[i], v.View.CellY[i], v.Plate);
        if (states[i] == kItemPartly && v.Plate2 >= 0 && v.View.Type != kViewerMusic) {
            BlendOnto(v.Base, v.View.CellX[i], v.View.CellY[i], v.Plate2);
            // The plate goes on the lit sheet too, or it would vanish while the item is
            // highlighted.
            BlendOnto(v.Lit, v.View.CellX[i], v.View.CellY[i], v.Plate2);
        }
    }
    Upload();
    ComposeChanged();
}

// Item counting on opening: states, totals, and the gallery's completion of partly seen items.
void CountItems() {
    v.Total = v.Seen = 0;
    const bool complete = v.View.Plate2.empty();
    // c is the bit number of the current item's first picture. It starts at this gallery's own
    // place and grows by each item's count, so sets and items must be walked in the same order as
    // in ListViewerPictures.
    int c = v.Number >= 0 && v.Number < kViewerTabs ? v.FirstPicture[v.Number] : 0;
    for (int d = 0; d < v.View.SetCount; d++) {
        const ViewerSet& set = v.View.Sets[d];
        for (int i = 1; i <= kViewerItems; i++) {
            int& state = v.ItemState[d][i];
            state = kItemNone;
            if (!set.HasItem[i]) continue;
            switch (v.View.Type) {
            case kViewerGallery: {
                const int n = ItemPictureCount(set.Items[i]);
                int seen = 0;
                for (int k = 0; k < n; k++)
                    seen += BitSeen(c + k);
                // Without a PLATE2 there is no partly seen look, so one seen picture unlocks the
                // whole item, also in the save data. With 1 of 3 seen, the item counts 3 and is
                // complete; with a PLATE2 it counts 1 and is partly seen.
                if (complete && seen > 0) {
                    for (int k = 0; k < n; k++)
                        SetBitSeen(c + k);
                    seen = n;
                }
                // An item with no picture names has seen == 0 and is therefore locked.
                state = seen == 0 ? kItemLocked : seen == n ? kItemComplete : kItemPartly;
                v.Total += n;
                v.Seen += seen;
                c += n;
                break;
            }
            case kViewerRecollections:
                v.Total++;
                state = kItemLocked;
                // Field 0 of the item is the number of the story variable, counted from kVarBaseE,
                // that unlocks the scene.
                if (ReadVariable(kVarBaseE + GetFieldNumber(set.Items[i], 0))) {
                    state = kItemComplete;
                    v.Seen++;
                }
                break;
            case kViewerDisplay: state = kItemPartly; break;
            default: break;
            }
        }
    }
}

// The next seen picture of item i, from the picture counter: at most two passes over its names.
void ShowNextPicture(int i) {
    const std::string& value = v.View.Sets[v.CurrentSet].Items[i];
    const int n = ItemPictureCount(value);
    if (n == 0) return;
    const int first = v.Number >= 0 && v.Number < kViewerTabs ? v.FirstPicture[v.Number] : 0;
    // The item's own first place in the list: the pictures of the items before it.
    int c = first;
    // Adds up the items of all earlier sets and those before item i in the current one, which
    // gives the same bit number CountItems used for it.
    for (int d = 0; d <= v.CurrentSet; d++)
        for (int k = 1; k <= kViewerItems && !(d == v.CurrentSet && k == i); k++)
            if (v.View.Sets[d].HasItem[k]) c += ItemPictureCount(v.View.Sets[d].Items[k]);
    // The bound ends the search when no picture is seen or none can be composed; the picture on
    // show then stays. With pictures 0 and 2 of 3 seen, successive calls show 0, skip 1 and show
    // 2, then wrap round to 0.
    for (int step = 0; step < 2 * (n + 1); step++) {
        if (v.PictureCounter >= n) v.PictureCounter = 0;
        const int k = v.PictureCounter++;
        if (!BitSeen(c + k)) continue;
        const int picture = ComposeSet(GetField(value, k));
        if (picture < 0) continue;
        // The old picture is released only once the new one has been composed, so a failure does
        // not blank the screen.
        CpuImageRelease(v.Picture);
        v.Picture = picture;
        GpuImageReplace(v.PictureImage, v.Picture);
        ComposeChanged();
        return;
    }
}

void DrawCaption(int item) {
    if (v.Caption < 0) return;
    // Wiped first, so that pointing at nothing or at a button (51 and up) leaves an empty caption
    // instead of the previous one.
    CpuImageFill(v.Caption, 0, 0, 0, 0);
    if (item >= 1 && item <= kViewerItems)
        DrawTextLine(GetField(v.View.Sets[v.CurrentSet].Items[item], 2), 0, 0, 0xFFFFFFFF,
                     TextSurfaceOf(v.Caption), settings.LayoutSets[0].PitchX);
    GpuImageReplace(v.CaptionImage, v.Caption);
}

// Copies rectangle r of the lit sheet over the base at the given opacity.
void Light(const ViewerRect& r, int opacity) {
    // Leaves out unset rectangles (x1 is -1) and empty ones.
    if (r.x1 < 0 || r.x2 <= r.x1 || r.y2 <= r.y1) return;
    PlatBlendSet(kPlatBlendAlpha, std::clamp(opacity, 0, 255));
    // Source and target use the same coordinates, so the lit sheet must have the same layout as
    // the base.
    GpuImageDrawPart(global.ScreenOriginX + r.x1, global.ScreenOriginY + r.y1, r.x1, r.y1, r.x2 - r.x1,
                     r.y2 - r.y1, v.LitImage, 0);
}

// A highlight: the pointed element full, others fading out over 16 frames.
void Highlight(const ViewerRect& r, bool pointed, int& fade) {
    if (pointed) {
        fade = kViewerFadeFrames;
        Light(r, 255);
    } else if (fade > 0) {
        // After the pointer leaves, the opacity runs 256 (clamped to 255 by Light), 240 and so on
        // down to 16. The fade then reaches 0 and nothing more is drawn.
        Light(r, 16 * fade);
        fade--;
    }
}

ViewerRect CellRect(int i) {
    return ViewerRect{v.View.CellX[i], v.View.CellY[i], v.View.CellX[i] + v.View.CellWidth,
                      v.View.CellY[i] + v.View.CellHeight};
}

// The right and bottom edges are outside, so cells that touch do not share a pixel. An unset
// rectangle contains no point.
bool Inside(const ViewerRect& r, int x, int y) {
    return r.x1 >= 0 && x >= r.x1 && x < r.x2 && y >= r.y1 && y < r.y2;
}

void StartRecollection(int item) {
    const std::string& value = v.View.Sets[v.CurrentSet].Items[item];
    const std::string scene = GetField(value, 1);
    v.CallerNumber = v.Number;
    // Must come before BuildWindowMenu below, because LeaveViewer deletes the menu item that the
    // call adds.
    LeaveViewer();
    v.CallerSaveLock = script.SystemVars[kSysSaveLock];
    v.CallerStoryState = script.SystemVars[kSysStoryState];
    script.SystemVars[kSysStoryState] = 2;
    script.SystemVars[kSysSaveLock] = 1;
    // Both depths are taken before the jump, since EndRecollection needs the caller's values and
    // not those of the scene.
    v.CallerBlockDepth = interp.BlockDepth;
    v.CallerCallDepth = interp.CallDepth;
    interp.RecollectionDepth = interp.CallDepth + 1;
    if (JumpToScript(scene, 1)) { // the scene cannot be started: back to the list
        script.SystemVars[kSysStoryState] = 0;
        script.SystemVars[kSysSaveLock] = v.CallerSaveLock;
        OpenViewer(v.CallerNumber);
        return;
    }
    SetBackground("S000", 2);
    if (Setting(kSettingDisplayMode) == 0) BuildWindowMenu(true); // adds "回想終了" under "終了"
}

} // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] reading "_VIEW" (the public readers)

bool ReadViewer(const std::vector<std::string>& lines, int n, ViewerDefinition& out) {
    // Every field is reset because callers reuse the same large object, and values of the viewer
    // read before would otherwise show through.
    out.Type = 0;
    out.Plate.clear();
    out.Plate2.clear();
    out.PerNum.clear();
    out.SetCount = out.Music = 0;
    out.CellWidth = out.CellHeight = 0;
    const ViewerRect none{-1, -1, -1, -1};
    out.Next = out.Prev = out.Exit = none;
    for (ViewerRect& r : out.SetButtons)
        r = none;
    for (ViewerRect& r : out.Tabs)
        r = none;
    out.CaptionX = out.CaptionY = out.PerX = out.PerY = 0;
    for (int i = 0; i <= kViewerItems; i++)
        out.CellX[i] = out.CellY[i] = -1;
    for (ViewerSet& s : out.Sets) {
        s.Base.clear();
        s.Lit.clear();
        for (int i = 0; i <= kViewerItems; i++) {
            s.Items[i].clear();
            s.HasItem[i] = false;
        }
    }
    size_t first = 0, end = 0;
    size_t at = FindViewer(lines, 0);
    // `at` is first moved past the header, since NextBlock stops at any line that starts with ":".
    // The common tabs are read before the viewer's own block, so an Md there replaces the common
    // one.
    if (at < lines.size() && NextBlock(lines, ++at, first, end))
        ForEachKey(lines, first, end,
                   [&](const std::string& k, const std::string& value) { ReadTabs(k, value, out.Tabs); });
    at = FindViewer(lines, n);
    if (at >= lines.size()) return false;
    at++;
    // A header without a block is still a viewer: it keeps the defaults and has no sets.
    if (!NextBlock(lines, at, first, end)) return true;
    ForEachKey(lines, first, end,
               [&](const std::string& k, const std::string& value) { ReadViewerKey(k, value, out); });
    // Done before the set blocks are read, so a set's own GRA replaces the inherited sheets.
    for (int d = 1; d < kViewerSets; d++) {
        out.Sets[d].Base = out.Sets[0].Base;
        out.Sets[d].Lit = out.Sets[0].Lit;
    }
    for (int d = 0; d < out.SetCount; d++) {
        // With SET 5 but only three blocks, sets 3 and 4 keep the inherited sheets and have no
        // items.
        if (!NextBlock(lines, at, first, end)) break;
        ViewerSet& set = out.Sets[d];
        ForEachKey(lines, first, end, [&](const std::string& k, const std::string& value) {
            if (k == "GRA") {
                set.Base = GetField(value, 0);
                set.Lit = GetField(value, 1);
                return;
            }
            const int i = KeyNumber(k);
            if (i < 1 || i > kViewerItems) return;
            set.Items[i] = value;
            set.HasItem[i] = true;
        });
    }
    return true;
}

// The place in `pictures` is the bit number stored in save data. Inserting or removing a name in
// "_VIEW" therefore moves the bits of all names after it, and existing saves would then mark other
// pictures as seen.
void ListViewerPictures(const std::vector<std::string>& lines, std::vector<std::string>& pictures,
                        int firstPicture[kViewerTabs]) {
    pictures.clear();
    for (int n = 0; n < kViewerTabs; n++)
        firstPicture[n] = 0;
    static ViewerDefinition d; // large: read one viewer at a time (start-up only)
    for (int n = 1; n < kViewerTabs; n++) {
        // Stored before the type check, so viewers that are absent or not galleries also get a
        // valid place, though they add no names.
        firstPicture[n] = int(pictures.size());
        if (!ReadViewer(lines, n, d) || d.Type != kViewerGallery) continue;
        for (int s = 0; s < d.SetCount; s++)
            for (int i = 1; i <= kViewerItems; i++) {
                if (!d.Sets[s].HasItem[i]) continue;
                const int count = ItemPictureCount(d.Sets[s].Items[i]);
                for (int k = 0; k < count; k++)
                    pictures.push_back(SjisUpper(GetField(d.Sets[s].Items[i], k)));
            }
    }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] open, pointer, frame, click, leave

void ViewerInit() {
    // The list and the first places are carried over the reset below, which zeroes everything
    // else, the remembered sets included.
    std::vector<std::string> pictures = std::move(v.Pictures);
    int first[kViewerTabs];
    std::copy(std::begin(v.FirstPicture), std::end(v.FirstPicture), first);
    v = ViewerState{};
    v.Pictures = std::move(pictures);
    std::copy(std::begin(first), std::end(first), v.FirstPicture);
    // The reset leaves 0, but the code takes any handle of 0 or more as an image, so each one must
    // be set to -1.
    for (int* i : {&v.Base, &v.Lit, &v.Plate, &v.Plate2, &v.Digits, &v.Caption, &v.Picture, &v.BaseImage,
                   &v.LitImage, &v.DigitsImage, &v.CaptionImage, &v.PictureImage})
        *i = -1;
    composeHooks.Gallery = ViewerFrame;
    restoreHooks.Gallery = Upload;
    restoreHooks.BackgroundShown = MarkPictureSeen;
    interp.Calls.EndRecollection = EndRecollection;
}

void LoadViewerPictures() {
    v.Pictures.clear();
    std::fill(std::begin(v.FirstPicture), std::end(v.FirstPicture), 0);
    // A game without a gallery has no list: nothing to report.
    if (!ScriptPresent(kViewerList) || OpenScript(kViewerList, 1)) return;
    ListViewerPictures(script.ScriptSlots[1].strings, v.Pictures, v.FirstPicture);
}

void MarkPictureSeen(const std::string& name) {
    if (v.Pictures.empty() || name.empty()) return;
    SetBitSeen(PictureIndex(name));
}

void OpenViewer(int n) {
    // The story script's name and position are copied first but stored in v only after the viewer
    // has been read, so a failed opening does not overwrite an earlier return point.
    const std::string caller = script.ScriptSlots[0].name;
    const int position = script.ScriptSlots[0].position;
    if (OpenScript(kViewerList, 1)) return; // reported by the loader
    if (!ReadViewer(script.ScriptSlots[1].strings, n, v.View)) {
        ReportScriptError(kScriptErrorRuntime, "viewer not found: " + std::to_string(n));
        return;
    }
    v.CallerName = caller;
    v.CallerPosition = position;
    StartTransition(2);
    ReleaseImages();
    v.Number = n;
    // Needs v.View and v.Number, and must run before ShowSet, which chooses the plates by item
    // state.
    CountItems();
    if (v.View.Type != kViewerMusic) PlayMusic(v.View.Music);
    // The plates must be loaded before ShowSet blends them into the sheets.
    v.Plate = LoadImage(v.View.Plate);
    v.Plate2 = LoadImage(v.View.Plate2);
    v.Digits = LoadImage(v.View.PerNum);
    v.Caption = CpuImageCreate(kViewerCaptionWidth, kViewerCaptionHeight);
    if (v.Caption >= 0) CpuImageFill(v.Caption, 0, 0, 0, 0);
    v.OpenItem = v.ZoomStep = 0;
    v.PictureCounter = 0;
    v.FrameCount = 0;
    ShowSet(n >= 0 && n < kViewerTabs ? v.RememberedSet[n] : 0);
    v.MusicChoice = 0;
    global.GameMode = 5;
    // ViewerPointer never yields -1, so its first call always counts as a change and draws the
    // caption. GameMode must already be 5, or that call returns at once.
    v.Pointed = -1;
    ViewerPointer();
}

void ViewerPointer() {
    if (global.GameMode != 5) return;
    const int x = input.MouseX, y = input.MouseY;
    int pointed = 0;
    // The first hit wins where areas overlap: items, then NEXT, PREV and EXIT, then tabs, then set
    // buttons.
    for (int i = 1; i <= kViewerItems && !pointed; i++) {
        const int state = v.ItemState[v.CurrentSet][i];
        if (CellSet(i) && (state == kItemPartly || state == kItemComplete) && Inside(CellRect(i), x, y))
            pointed = i;
    }
    // The order must follow kPointNext, kPointPrev and kPointExit, because the index is added to
    // kPointNext. ViewerFrame relies on the same order.
    const ViewerRect* buttons[3] = {&v.View.Next, &v.View.Prev, &v.View.Exit};
    for (int b = 0; b < 3 && !pointed; b++)
        if (Inside(*buttons[b], x, y)) pointed = kPointNext + b;
    for (int d = 0; d < kViewerTabs && !pointed; d++)
        if (Inside(v.View.Tabs[d], x, y)) pointed = kPointTab + d;
    for (int k = 0; k < kViewerSetButtons && !pointed; k++)
        if (Inside(v.View.SetButtons[k], x, y)) pointed = kPointSetButton + k;
    if (pointed == v.Pointed) return;
    v.Pointed = pointed;
    if (v.View.Type == kViewerRecollections) DrawCaption(pointed);
    ComposeChanged();
}

void ViewerFrame() {
    const int ox = global.ScreenOriginX, oy = global.ScreenOriginY;
    v.FrameCount++;
    PlatBlendSet(kPlatBlendAlpha, 255);
    GpuImageDraw(ox, oy, v.BaseImage, 0);
    if (v.View.Type == kViewerGallery && v.DigitsImage >= 0) {
        int w = 0, h = 0;
        CpuImageSize(v.Digits, &w, &h);
        char text[16];
        // Rounded down, so 100 appears only when everything is seen. With 7 of 40 the text is "
        // 17": the blank is skipped but keeps its place, so the number stays right-aligned.
        std::snprintf(text, sizeof text, "%3d", v.Total > 0 ? v.Seen * 100 / v.Total : 0);
        for (int k = 0; k < 3 && text[k]; k++)
            if (text[k] >= '0' && text[k] <= '9')
                GpuImageDrawPart(ox + v.View.PerX + k * w, oy + v.View.PerY, 0, (text[k] - '0') * (h / 10), w,
                                 h / 10, v.DigitsImage, 1);
    } else if (v.View.Type == kViewerRecollections) {
        GpuImageDraw(ox + v.View.CaptionX, oy + v.View.CaptionY, v.CaptionImage, 1);
    }
    if (v.OpenItem > 0) {
        if (v.ZoomStep < kViewerFadeFrames) v.ZoomStep++;
        const int s = v.ZoomStep, x = v.View.CellX[v.OpenItem], y = v.View.CellY[v.OpenItem];
        const int w = v.View.CellWidth, h = v.View.CellHeight, W = global.GameWidth, H = global.GameHeight;
        // Each edge moves in sixteenths from the cell to the screen edge. With x = 320, w = 80, W
        // = 800 and step 4, the left edge is 240 and the right edge 500; at step 16 they are 0 and
        // 800.
        GpuImageDrawStretched(ox + x * (16 - s) / 16, oy + y * (16 - s) / 16,
                              ox + (W - x - w) * s / 16 + x + w, oy + (H - y - h) * s / 16 + y + h,
                              v.PictureImage, 0);
        // The open picture replaces the highlights, so their fades stand still until it is closed.
        return;
    }
    for (int i = 1; i <= kViewerItems; i++)
        if (CellSet(i)) Highlight(CellRect(i), v.Pointed == i, v.ItemFade[i]);
    const ViewerRect* buttons[3] = {&v.View.Next, &v.View.Prev, &v.View.Exit};
    for (int b = 0; b < 3; b++)
        Highlight(*buttons[b], v.Pointed == kPointNext + b, v.ButtonFade[b]);
    for (int d = 0; d < kViewerTabs; d++)
        Highlight(v.View.Tabs[d], v.Pointed == kPointTab + d, v.TabFade[d]);
    for (int k = 0; k < kViewerSetButtons; k++)
        Highlight(v.View.SetButtons[k], v.Pointed == kPointSetButton + k, v.SetButtonFade[k]);
    if (v.View.Type == kViewerMusic && v.MusicChoice >= 1 && v.MusicChoice <= kViewerItems &&
        MusicTrackGet() != 0 && CellSet(v.MusicChoice)) {
        const int f = v.FrameCount;
        int a = f % 128;
        // Makes a triangle wave of 128 frames: a rises from 0 to 63, holds 63 for one more frame
        // and falls back to 0, so the opacity swings between 0 and 252.
        if (f & 64) a = 127 - a;
        Light(CellRect(v.MusicChoice), 4 * a);
    }
    // Light leaves its own opacity set, so full opacity is put back for whatever is drawn next.
    PlatBlendSet(kPlatBlendAlpha, 255);
}

void ViewerClick(int pressed) {
    const bool left = (pressed & kButtonLeft) != 0, right = (pressed & kButtonRight) != 0;
    // While a picture is open it takes every click: right closes it, left moves on, and the
    // elements beneath do not react.
    if (v.OpenItem > 0) {
        if (right) {
            v.OpenItem = 0;
            ComposeChanged();
        } else if (left) {
            ShowNextPicture(v.OpenItem);
        }
        return;
    }
    if (right) return LeaveViewer();
    if (!left) return;
    const int p = v.Pointed;
    if (p >= 1 && p <= kViewerItems) {
        switch (v.View.Type) {
        case kViewerGallery:
            v.PictureCounter = 0; // an item opens on its own first seen picture
            // The old picture is released first, so that the test of v.Picture below tells whether
            // ShowNextPicture found one. If it did not, the list stays as it is.
            CpuImageRelease(v.Picture);
            GpuImageRelease(v.PictureImage);
            ShowNextPicture(p);
            if (v.Picture >= 0) {
                v.OpenItem = p;
                v.ZoomStep = 1;
            }
            break;
        case kViewerRecollections: StartRecollection(p); break;
        case kViewerMusic:
            PlayMusic(p);
            v.MusicChoice = p;
            break;
        default: break;
        }
    } else if (p >= kPointTab && p < kPointTab + kViewerTabs) {
        // Closes this viewer first. If the other one cannot be opened, the game is left in mode 1
        // with no viewer.
        LeaveViewer();
        OpenViewer(p - kPointTab);
    } else if (p >= kPointSetButton && p <= kPointSetButton + 9) {
        // Tested before the music room's branch, as the tabs are, so both work the same in every
        // viewer type.
        ShowSet(p - kPointSetButton);
    } else if (v.View.Type == kViewerMusic) {
        if (p == kPointNext) {
            // In the music room NEXT starts the chosen track again, PREV stops it, and EXIT stops
            // it and leaves.
            PlayMusic(0);
            PlayMusic(v.MusicChoice);
        } else if (p == kPointPrev) {
            PlayMusic(0);
        } else if (p == kPointExit) {
            PlayMusic(0);
            LeaveViewer();
        }
    } else if (p == kPointNext || p == kPointPrev) {
        const int n = std::max(1, v.View.SetCount);
        // Adding n - 1 steps back without going negative: with 3 sets, PREV on set 0 gives 2 and
        // NEXT on set 2 gives 0. The minimum of 1 avoids a division by zero when SET is 0.
        ShowSet((v.CurrentSet + (p == kPointNext ? 1 : n - 1)) % n);
    } else if (p == kPointExit) {
        LeaveViewer();
    }
    ComposeChanged();
}

void LeaveViewer() {
    PlatMenuItemDelete(kMenuEndRecollection);
    ReleaseImages();
    v.OpenItem = 0;
    // Only the viewer's own mode is changed, so a call while another mode is active leaves that
    // mode alone.
    if (global.GameMode == 5) global.GameMode = 1;
    script.SystemVars[kSysStoryState] = 0;
    ComposeChanged();
}

// ---------------------------------------------------------------------------------------------
// [SECTION] recollections

void EndRecollection() {
    PlatMenuItemDelete(kMenuEndRecollection);
    SetBackground("S000", -1);
    ClearSprites(1);
    global.SkipHeld = 0;
    win.SkipArmed = 0;
    script.SystemVars[kSysSaveLock] = v.CallerSaveLock;
    // Back in the list the caller's play state holds again (outside play, a right click leaves it).
    script.SystemVars[kSysStoryState] = v.CallerStoryState == 2 ? 0 : v.CallerStoryState;
    interp.RecollectionDepth = 0;
    // Zero means the script was loaded. Only then do the saved depths and position belong to the
    // script in slot 0.
    if (!JumpToScript(v.CallerName, 0)) {
        // The caller's own call levels are still on the stack below the recollection's.
        interp.CallDepth = std::clamp(v.CallerCallDepth, 0, kMaxCallDepth);
        // The system variable mirrors interp.CallDepth, so the two must be changed together.
        script.SystemVars[kSysCallDepth] = interp.CallDepth;
        interp.BlockDepth = v.CallerBlockDepth;
        script.ScriptSlots[0].position = v.CallerPosition;
    }
    // Must follow the jump and the restored position, because OpenViewer takes its new return
    // point from slot 0.
    OpenViewer(v.CallerNumber);
    global.ClickWait = 0;
}

CommandResult CmdViewer(CommandRecord& r) {
    const int n = CommandReadU8(r);
    if (r.bad) return kCmdBad;
    OpenViewer(n);
    // The story goes on after this record, also when a recollection brings the caller back.
    if (global.GameMode == 5) viewer.CallerPosition = r.end;
    return kCmdYield;
}
