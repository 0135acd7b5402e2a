// Scene pictures: image cache, upload slots, background, overlay, sprites, device restore.
//
// [SECTION] image cache
// [SECTION] upload slots
// [SECTION] set lists and colours
// [SECTION] background, overlay, sprites
// [SECTION] restore
#include "graphics/graph.h"

#include <algorithm>

#include "core/global.h"
#include "graphics/makescr.h"
#include "graphics/mmx.h"
#include "platform/platform.h"
#include "resources/file.h"
#include "resources/sub.h"
#include "script/script.h"

// Static storage starts as all zeros, and 0 passes the >= 0 tests used on handles in this unit.
// GraphInit therefore has to set them to -1 before anything else here runs.
GraphState graph;
RestoreHooks restoreHooks;

// Indexed by the number of sprites shown: each count n owns a row of n centres, so rows start at
// 0, 1, 3, 6 and 10. With 3 sprites the row covers preset indexes 3, 4 and 5. The offsets in
// SpritePositionTableCompute follow the same layout, so the two tables must change together.
const int SpriteRowStart[kSpritePositionCount + 1] = {0, 0, 1, 3, 6, 10};

namespace {

constexpr int kSmallImageCacheSetting = 55 + 9; // GlobalInts index of the SmallImageCache setting

int ImageTint() {
    return script.SystemVars[kImageTintVar];
}

void SlotClear(UploadSlot& s) {
    s.name.clear();
    s.drawable = -1;
    s.source = -1;
    s.width = s.height = 0;
    s.tint = 0;
    s.life = 0;
}

// Replaces a drawable handle by an upload of a CPU image (-1 uploads to -1).
void Reupload(int& drawable, int cpuImage) {
    if (drawable >= 0) GpuImageDelete(drawable);
    drawable = cpuImage >= 0 ? GpuImageFromCpu(cpuImage) : -1;
}

} // namespace

// Overwrites handles without deleting them, so it suits start-up only; with live images it would
// lose them. GraphReset relies on it, because emptying the cache deletes every entry whose handle
// is >= 0.
void GraphInit() {
    for (auto& e : graph.ImageCache.entries)
        e.image = -1;
    graph.ImageCache.count = 0;
    graph.ImageCache.total = 0;
    for (UploadSlotCache* c : {&graph.BackgroundPartSlots, &graph.SpriteBaseSlots, &graph.SpritePartSlots})
        for (auto& s : c->slots)
            SlotClear(s);
    graph.BackgroundImage = graph.BackgroundSource = graph.SolidColourSource = -1;
    graph.BackgroundPartCount = 0;
    for (int& p : graph.BackgroundParts)
        p = -1;
    graph.OverlayImage = -1;
    graph.SpriteCount = 0;
    for (auto& sp : graph.Sprites) {
        sp.entryCount = 0;
        for (int& e : sp.entries)
            e = -1;
    }
    MmxInit();
    MakescrInit();
}

void GraphReset() {
    // The cache is emptied first, so that the object pictures uploaded by RestoreGpuImages are
    // loaded anew rather than taken from old entries.
    LoadCachedImage("");
    RestoreGpuImages(0);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] image cache

int ImageCacheBudget() {
    return script.GlobalInts[kSmallImageCacheSetting] ? kSmallImageCacheBudgetKb : kImageCacheBudgetKb;
}

namespace {

// Tints a picture in place: grey level of B, G, R scaled by each tint channel; alpha kept.
void TintImage(int image, int tint) {
    int pitch = 0, w = 0, h = 0;
    uint8_t* p = CpuImagePixels(image, &pitch);
    if (!p || !CpuImageSize(image, &w, &h) || CpuImageBytesPerPixel(image) != 4) return;
    const unsigned tb = tint & 0xFF, tg = (tint >> 8) & 0xFF, tr = (tint >> 16) & 0xFF;
    for (int y = 0; y < h; y++) {
        uint8_t* q = p + static_cast<size_t>(y) * pitch;
        for (int x = 0; x < w; x++, q += 4) {
            // Example: B, G, R of 90, 120, 150 give grey 120. A tint channel of 0x80 turns that
            // into 120 * 128 >> 8 = 60, and 0xFF gives 119, so even a full channel darkens
            // slightly.
            unsigned g = (q[0] + q[1] + q[2]) / 3;
            q[0] = static_cast<uint8_t>(g * tb >> 8);
            q[1] = static_cast<uint8_t>(g * tg >> 8);
            q[2] = static_cast<uint8_t>(g * tr >> 8);
        }
    }
}

// Needs count > 0. The handle dies here, so a caller of LoadCachedImage should upload or copy its
// image before another load can evict it.
void EvictOldest() {
    ImageCacheTable& c = graph.ImageCache;
    CpuImageDelete(c.entries[0].image);
    c.total -= c.entries[0].size;
    for (int i = 1; i < c.count; i++)
        c.entries[i - 1] = std::move(c.entries[i]);
    c.count--;
    // After the shift the last used entry still carries the same handle as the one before it.
    // Without this reset, emptying the cache, which walks all entries and not just the first
    // count, would delete that image twice.
    CachedImage& last = c.entries[c.count];
    last.name.clear();
    last.image = -1;
    last.width = last.height = last.size = 0;
}

} // namespace

// A hit returns the entry without moving it, so eviction goes by age of loading and not by last
// use. Eviction comes before the load, which means that even a load that fails can cost older
// entries.
int LoadCachedImage(const std::string& name, int* width, int* height) {
    ImageCacheTable& c = graph.ImageCache;
    if (width) *width = 0;
    if (height) *height = 0;
    if (name.empty()) {
        for (auto& e : c.entries) {
            if (e.image >= 0) CpuImageDelete(e.image);
            e.name.clear();
            e.image = -1;
            e.width = e.height = e.size = 0;
        }
        c.count = 0;
        c.total = 0;
        return -1;
    }
    const int tint = ImageTint();
    // Under a tint the search is skipped altogether, since untinted entries hold the wrong colours
    // and tinted ones do not record their tint.
    if (tint == 0) {
        for (int i = 0; i < c.count; i++)
            if (c.entries[i].name == name) {
                if (width) *width = c.entries[i].width;
                if (height) *height = c.entries[i].height;
                return c.entries[i].image;
            }
    }
    // The budget is tested before the new picture is added: the total may pass it by one image.
    while (c.count > 0 && (c.total > ImageCacheBudget() || c.count >= kMaxCachedImages))
        EvictOldest();
    int image = LoadImage(name);
    if (image < 0) return -1;
    int w = 0, h = 0;
    CpuImageSize(image, &w, &h);
    if (tint != 0) TintImage(image, tint);
    CachedImage& e = c.entries[c.count++];
    e.name = tint != 0 ? std::string(kTintedImageName) : name;
    e.image = image;
    e.width = w;
    e.height = h;
    // A 1280 x 720 picture counts 3600 KB. With the 60000 KB budget, 16 of them make 57600; a 17th
    // is still added and gives 61200, and the next load first evicts one. The 64-bit product keeps
    // large pictures from overflowing int.
    e.size = static_cast<int>(static_cast<int64_t>(w) * h * 4 >> 10);
    c.total += e.size;
    if (width) *width = w;
    if (height) *height = h;
    return image;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] upload slots

void UploadSlotsFree(UploadSlotCache& cache) {
    for (auto& s : cache.slots) {
        if (s.drawable >= 0) GpuImageDelete(s.drawable);
        SlotClear(s);
    }
}

namespace {

// Every lookup ages all slots of its cache; a slot whose life runs out is freed.
void Age(UploadSlotCache& cache, int count) {
    for (int i = 0; i < count; i++) {
        UploadSlot& s = cache.slots[i];
        if (s.life > 0 && --s.life == 0) {
            if (s.drawable >= 0) GpuImageDelete(s.drawable);
            SlotClear(s);
        }
    }
}

// The slot holding the picture as it would load now: under the tint in force.
int Find(UploadSlotCache& cache, int count, const std::string& name) {
    for (int i = 0; i < count; i++) {
        const UploadSlot& s = cache.slots[i];
        if (s.life > 0 && s.name == name && s.tint == ImageTint()) return i;
    }
    return -1;
}

// Everything in the slot stays untouched until the picture has loaded, so a failed load leaves the
// slot's earlier picture usable.
bool Fill(UploadSlot& s, const std::string& name, int life) {
    int w = 0, h = 0;
    int image = LoadCachedImage(name, &w, &h);
    if (image < 0) return false;
    Reupload(s.drawable, image);
    s.name = name;
    s.source = image;
    s.width = w;
    s.height = h;
    s.tint = ImageTint();
    s.life = life;
    return true;
}

// Lookup of the base and background-part caches: a miss replaces the slot with the least life.
int LookupLeastLife(UploadSlotCache& cache, int count, int life, const std::string& name) {
    Age(cache, count);
    if (name.empty()) return -1;
    int hit = Find(cache, count, name);
    if (hit >= 0) {
        cache.slots[hit].life = life;
        return hit;
    }
    // Free slots have life 0 and so are taken first; on a tie the lowest index wins. Slots used by
    // the current command have just been refreshed and outlive older ones, so with five slots up
    // to five different pictures of one command do not displace each other.
    int victim = 0;
    for (int i = 1; i < count; i++)
        if (cache.slots[i].life < cache.slots[victim].life) victim = i;
    return Fill(cache.slots[victim], name, life) ? victim : -1;
}

} // namespace

int BackgroundPartSlotLookup(const std::string& name) {
    // Unlike in the two sprite lookups, where an empty name only ages the slots and returns -1,
    // here it is the request to free everything. Callers with an empty member name must therefore
    // not pass it on.
    if (name.empty()) {
        UploadSlotsFree(graph.BackgroundPartSlots);
        return 0;
    }
    return LookupLeastLife(graph.BackgroundPartSlots, kBackgroundPartSlotCount, kBackgroundPartSlotLife,
                           name);
}

int SpriteBaseSlotLookup(const std::string& name) {
    return LookupLeastLife(graph.SpriteBaseSlots, kSpriteBaseSlotCount, kSpriteBaseSlotLife, name);
}

// Each lookup gives at most one slot the life 30 while all others age, so lives in use differ from
// one another. After ageing, at most 29 slots hold the values 1 to 29, which leaves free ones
// among the 31.
int SpritePartSlotLookup(const std::string& name) {
    UploadSlotCache& cache = graph.SpritePartSlots;
    Age(cache, kSpritePartSlotCount);
    if (name.empty()) return -1;
    int freeSlot = -1;
    for (int i = 0; i < kSpritePartSlotCount && freeSlot < 0; i++)
        if (cache.slots[i].life == 0) freeSlot = i;
    int hit = Find(cache, kSpritePartSlotCount, name);
    if (hit >= 0) {
        cache.slots[hit].life = kSpritePartSlotLife;
        return hit;
    }
    // One slot more than the life always leaves one free; the least-used one is the fallback.
    if (freeSlot < 0) {
        freeSlot = 0;
        for (int i = 1; i < kSpritePartSlotCount; i++)
            if (cache.slots[i].life < cache.slots[freeSlot].life) freeSlot = i;
    }
    return Fill(cache.slots[freeSlot], name, kSpritePartSlotLife) ? freeSlot : -1;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] set lists and colours

int SetFind(const std::vector<std::string>& list, const std::string& name) {
    for (size_t i = 0; i < list.size(); i++)
        if (SjisEqualNoCase(list[i], name)) return static_cast<int>(i);
    return -1;
}

void SetMemberSplit(const std::string& line, std::string& name, int& x, int& y) {
    name = GetField(line, 0);
    x = GetFieldNumber(line, 1);
    y = GetFieldNumber(line, 2);
}

// 'F' gives 240, not 255; full intensity comes from a character outside the digits, such as 'G'.
// Lower case counts as outside too: SetBackground passes an upper-cased name, so its 'f' is 240,
// while an overlay's 'f' is 255.
int SolidColourDigit(char c) {
    if (c >= '0' && c <= '9') return (c - '0') * 16;
    if (c >= 'A' && c <= 'F') return (c - 'A' + 10) * 16;
    return 255;
}

// Example: "S00F8" gives 0, 0, 240, 128. The test looks only at length and first letter, so a
// picture with such a name cannot be shown as an overlay. rgba is left unwritten on false.
bool OverlayColour(const std::string& name, int rgba[4]) {
    if (name.size() != 5 || name[0] != 'S') return false;
    for (int i = 0; i < 4; i++)
        rgba[i] = SolidColourDigit(name[1 + i]);
    return true;
}

int OverlayColourImage(const std::string& name) {
    int c[4];
    if (!OverlayColour(name, c)) return -1;
    int image = CpuImageCreate(global.GameWidth, global.GameHeight);
    if (image >= 0) CpuImageFill(image, c[0], c[1], c[2], c[3]);
    return image;
}

namespace {

// Member lines of the set whose name line is at `at`: up to `limit` lines, stopping at the
// next "#" line or the end of the list.
int SetMembers(const std::vector<std::string>& list, int at, int limit, const std::string* out[]) {
    int n = 0;
    for (size_t i = at + 1; i < list.size() && n < limit; i++) {
        if (!list[i].empty() && list[i][0] == '#') break;
        out[n++] = &list[i];
    }
    return n;
}

// 0 is passed on as a real transition number; only negative values mean none.
void StartIfAsked(int transition) {
    if (transition >= 0) StartTransition(transition);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] background, overlay, sprites

void SetBackground(const std::string& name, int transition) {
    graph.BackgroundName = name;
    if (name.empty()) return;
    // Cache names are compared with their case, so upper-casing lets differently written names of
    // a plain picture share one entry. The hook and BackgroundName keep the spelling of the
    // caller.
    const std::string N = SjisUpper(name);
    int setAt = -1;
    // The set is looked up before anything is released, so an unknown one leaves the images on
    // screen intact.
    if (N[0] == '#') {
        setAt = SetFind(graph.BackgroundSetNames, N);
        if (setAt < 0) { // the scene stays as it is
            ReportScriptError(kScriptErrorRuntime, "background set not found: " + name);
            return;
        }
    }
    // The drawable is a separate upload and remains on screen until the branches below replace it,
    // so its CPU master can go now.
    if (graph.SolidColourSource >= 0) CpuImageDelete(graph.SolidColourSource);
    graph.SolidColourSource = -1;
    if (restoreHooks.BackgroundShown) restoreHooks.BackgroundShown(name);
    graph.BackgroundPartCount = 0;

    // Exactly four characters: "S08F" gives red 0, green 128, blue 240, always opaque. A picture
    // with such a name cannot be loaded as a background.
    if (N[0] == 'S' && N.size() == 4) {
        int image = CpuImageCreateRgb(global.GameWidth, global.GameHeight);
        if (image >= 0)
            CpuImageFill(image, SolidColourDigit(N[1]), SolidColourDigit(N[2]), SolidColourDigit(N[3]), 255);
        graph.SolidColourSource = image;
        // A fresh colour image is always uploaded: its handle may equal a deleted one's.
        BackgroundPartSlotLookup("");
        Reupload(graph.BackgroundImage, image);
        graph.BackgroundSource = image;
    } else if (setAt >= 0) {
        const std::string* members[kBackgroundSetMembers];
        int n = SetMembers(graph.BackgroundSetNames, setAt, kBackgroundSetMembers, members);
        for (int k = 0; k < n; k++) {
            std::string part;
            int x, y;
            SetMemberSplit(*members[k], part, x, y);
            if (k == 0) {
                int image = part.empty() ? -1 : LoadCachedImage(part);
                // An equal handle means the same cached picture, so the upload is saved. Under a
                // tint every call loads a new picture, and the upload is made regardless.
                if (image != graph.BackgroundSource || ImageTint() != 0)
                    Reupload(graph.BackgroundImage, image);
                graph.BackgroundSource = image;
                continue;
            }
            // Member k goes to index k - 1, as the base has its own image. A part that is empty or
            // fails to load keeps its place with -1, so later parts do not move up and drawing
            // code has to skip such entries.
            int slot = part.empty() ? -1 : BackgroundPartSlotLookup(part);
            graph.BackgroundParts[k - 1] = slot;
            graph.BackgroundPartX[k - 1] = x;
            graph.BackgroundPartY[k - 1] = y;
            graph.BackgroundPartCount = k;
        }
    } else {
        // A picture that cannot be loaded yields -1, which removes the drawable and leaves no
        // background; the transition still starts. This differs from SetOverlay, which keeps the
        // old picture.
        int image = LoadCachedImage(N);
        if (image != graph.BackgroundSource) {
            BackgroundPartSlotLookup("");
            Reupload(graph.BackgroundImage, image);
        }
        graph.BackgroundSource = image;
    }
    StartIfAsked(transition);
}

void SetOverlay(const std::string& name, int transition) {
    graph.OverlayName = name;
    if (name.empty()) {
        if (graph.OverlayImage >= 0) GpuImageDelete(graph.OverlayImage);
        graph.OverlayImage = -1;
        StartIfAsked(transition);
        return;
    }
    int rgba[4];
    if (OverlayColour(name, rgba)) {
        int image = OverlayColourImage(name);
        Reupload(graph.OverlayImage, image);
        // The colour image was made for this upload alone and belongs to this function. The
        // picture in the other branch belongs to the cache and must not be deleted.
        CpuImageDelete(image);
    } else {
        int image = LoadCachedImage(name);
        if (image < 0) return; // the old overlay stays
        Reupload(graph.OverlayImage, image);
    }
    StartIfAsked(transition);
}

namespace {

// Stands a base picture on the bottom edge, centred on cx.
void PlaceBase(SpritePosition& sp, int slot, int cx) {
    const UploadSlot& s = graph.SpriteBaseSlots.slots[slot];
    sp.x = cx - s.width / 2;
    sp.y = global.GameHeight - s.height;
    sp.entries[0] = slot;
    sp.entryCount = 1;
}

} // namespace

void SetSprites(int transition) {
    // The clamp keeps the index into SpriteRowStart and the position arrays in range. Positions at
    // or beyond the count are not touched.
    const int count = std::clamp(graph.SpriteCount, 0, kSpritePositionCount);
    for (int p = 0; p < count; p++) {
        SpritePosition& sp = graph.Sprites[p];
        const std::string& name = graph.SpriteNames[p];
        // Emptied before any lookup, so each way out of this pass that places nothing leaves the
        // position blank instead of showing its former sprite.
        sp.entryCount = 0;
        for (int& e : sp.entries)
            e = -1;
        if (name.empty()) continue;
        // The row depends on the full count, including positions with empty names, so a gap does
        // not shift its neighbours. With 3 sprites, position 2 reads SystemVars[70 + 3 + 2], which
        // for a width of 1280 was computed as 960.
        const int cx = script.SystemVars[kSpritePresetVar + SpriteRowStart[count] + p];
        if (name[0] != '#') {
            int slot = SpriteBaseSlotLookup(name);
            if (slot >= 0) PlaceBase(sp, slot, cx);
            continue;
        }
        int at = SetFind(graph.SpriteSetNames, name);
        if (at < 0) {
            ReportScriptError(kScriptErrorRuntime, "sprite set not found: " + name);
            continue;
        }
        const std::string* members[kSpriteSetMembers];
        int n = SetMembers(graph.SpriteSetNames, at, kSpriteSetMembers, members);
        for (int s = 0; s < n; s++) {
            std::string part;
            int x, y;
            SetMemberSplit(*members[s], part, x, y);
            if (s == 0) {
                int slot = SpriteBaseSlotLookup(part);
                if (slot < 0) break; // no base: the position stays empty
                PlaceBase(sp, slot, cx);
                continue;
            }
            // The index s is kept equal to the member number, so entries, partX and partY stay in
            // step. A part that fails to load is stored as -1 and the ones after it are still
            // placed.
            sp.entries[s] = SpritePartSlotLookup(part);
            sp.partX[s] = x;
            sp.partY[s] = y;
            sp.entryCount = s + 1;
        }
    }
    StartIfAsked(transition);
    if (global.EffectBusy != 0) global.EffectBusy = 3;
}

// The names and the Sprites array keep their contents, but their slots are gone, so entries may be
// used only for positions below SpriteCount. With the count at 0, a later RestoreScene places no
// sprites.
void ClearSprites(int transition) {
    UploadSlotsFree(graph.SpriteBaseSlots);
    UploadSlotsFree(graph.SpritePartSlots);
    graph.SpriteCount = 0;
    StartIfAsked(transition);
}

// Must run after GameWidth is known and before SetSprites reads the centres. For a width of 1280
// the middle is 640, and the last row, for five sprites, becomes 140, 390, 640, 890 and 1140.
void SpritePositionTableCompute() {
    static const int kOffsets[kSpritePresetCount] = {0,   -200, 200,  -320, 0, 320, -450, -150,
                                                     150, 450,  -500, -250, 0, 250, 500};
    const int c = global.GameWidth / 2;
    for (int i = 0; i < kSpritePresetCount; i++)
        script.SystemVars[kSpritePresetVar + i] = c + kOffsets[i];
}

// ---------------------------------------------------------------------------------------------
// [SECTION] restore

namespace {

void Call(void (*hook)()) {
    if (hook) hook();
}

// After GpuImageDeleteAll every drawable handle is dead: forget them without deleting.
void ForgetSlots(UploadSlotCache& cache) {
    for (auto& s : cache.slots)
        SlotClear(s);
}

} // namespace

void RestoreGpuImages(int full) {
    // Comes before the hooks, since they upload new images that this call would otherwise destroy.
    GpuImageDeleteAll();
    Call(restoreHooks.MessageWindow);
    Call(restoreHooks.ForgetChoices);
    ForgetTransitionImages();
    // Set directly and not through Reupload, which would try to delete a handle that no longer
    // exists.
    graph.BackgroundImage = -1;
    graph.OverlayImage = -1; // a dead handle must not stay in use
    ForgetSlots(graph.BackgroundPartSlots);
    ForgetSlots(graph.SpriteBaseSlots);
    ForgetSlots(graph.SpritePartSlots);
    Call(restoreHooks.ForgetDebug);
    if (global.DialogKind != 0) Call(restoreHooks.Panel);
    Call(restoreHooks.SystemMenu);
    // Every named object is uploaded again, so that it shows when the object layer is switched on.
    for (auto& o : makescr.Objects) {
        o.drawable = -1;
        if (!o.name.empty()) o.drawable = GpuImageFromCpu(LoadCachedImage(o.name));
    }
    Call(restoreHooks.TitleHook);
    // Without a full restore the background, overlay and sprite uploads stay forgotten at this
    // point; only RestoreScene below brings them back from their names.
    if (full != 1) return;
    // The range test guards the hook array of 8 entries; a negative SystemScreen calls none of
    // them.
    if (global.SystemScreen >= 0 && global.SystemScreen < 8) Call(restoreHooks.Screen[global.SystemScreen]);
    switch (global.GameMode) {
    case 1: RestoreScene(); break;
    case 2:
        RestoreScene();
        Call(restoreHooks.Choices);
        break;
    case 3: Call(restoreHooks.ClickMap); break;
    case 4: Call(restoreHooks.TitleScreen); break;
    case 5: Call(restoreHooks.Gallery); break;
    default: break;
    }
}

void RestoreScene() {
    // The CPU picture may still be cached under the same handle after its drawable was lost.
    // Without this reset SetBackground would find the source unchanged, skip the upload and leave
    // the background missing.
    graph.BackgroundSource = -1;
    SetBackground(graph.BackgroundName, -1);
    SetSprites(-1);
    SetOverlay(graph.OverlayName, -1);
}
