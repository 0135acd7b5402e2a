// The window menu: a bar the platform draws in a strip above the game picture (so the engine
// sees y < 0 there), top-level items with one level of sub-menus, greyed items, and a choice
// flag per item that the input router takes once. Full screen shows no bar.
#include "platform/plat_display_state.h"
#include "platform/plat_font.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

// Keeps the window menu in a fixed table of slots inside platDisplay and works out item boxes
// afresh from it on each press, pointer move and redraw. Pointer moves set MenuHover and can
// switch MenuOpen; presses open or close a sub-menu or raise an item's Taken flag, which
// PlatMenuItemTaken later reads and clears. Drawing and hit tests share the same layout functions,
// so what is shown is what can be hit. Changes set MenuDirty, and those that add or remove the
// reserved strip also resize the window.
constexpr int kMenuFontPixels = 13;   // em size of the labels
constexpr int kMenuItemPad = 8;       // pixels left and right of a top-level label
constexpr int kMenuRowHeight = 20;    // one sub-menu row
constexpr int kMenuSubMinWidth = 120; // narrowest sub-menu
constexpr uint32_t kMenuBarColour = 0xFFF0F0F0;
constexpr uint32_t kMenuLineColour = 0xFFB8B8B8;
constexpr uint32_t kMenuHoverColour = 0xFFCCE4F7;
constexpr uint32_t kMenuPickColour = 0xFF3080E0;
constexpr uint32_t kMenuTextColour = 0x000000;
constexpr uint32_t kMenuGreyColour = 0x909090;

// The flag is set before opening, so a failed open is not retried for each label; callers then get
// −1 and must cope without a font.
static int MenuFont() {
    PlatDisplayState& d = platDisplay;
    if (!d.FontsTried) {
        d.FontsTried = true;
        d.MenuFont = PlatFontOpen("MS UI Gothic", kMenuFontPixels);
    }
    return d.MenuFont;
}

static int LabelWidth(const char* label) {
    int font = MenuFont();
    // With no font, half an em per byte keeps the layout and hit tests working: a 6-byte label
    // gives 6 × 13 / 2 = 39 pixels.
    if (font < 0) return (int)std::strlen(label) * kMenuFontPixels / 2;
    return PlatTextMeasure(font, label);
}

// The label is an item's only key, compared byte for byte across both levels.
static int Find(const std::string& name) {
    if (name.empty()) return -1;
    for (int i = 0; i < kMaxMenuItems; i++)
        if (platDisplay.Menu[i].Used && name == platDisplay.Menu[i].Label) return i;
    return -1;
}

// Items under a parent (−1 = the top level) in the order they were added.
static int Children(int parent, int* out) {
    int n = 0;
    for (int i = 0; i < kMaxMenuItems; i++)
        if (platDisplay.Menu[i].Used && platDisplay.Menu[i].Parent == parent) out[n++] = i;
    // Freed slots are reused, so slot order is not adding order. With A, B, C in slots 0 to 2,
    // deleting A and adding D puts D in slot 0, yet the sort still gives B, C, D.
    std::sort(out, out + n,
              [](int a, int b) { return platDisplay.Menu[a].Order < platDisplay.Menu[b].Order; });
    return n;
}

static bool HasItems() {
    for (const PlatMenuItem& m : platDisplay.Menu)
        if (m.Used) return true;
    return false;
}

// An auto-hiding bar reserves no space, so showing and hiding it never changes the window size.
bool PlatMenuReservesStrip() {
    const PlatDisplayState& d = platDisplay;
    return !d.FullScreen && !d.MenuAutoHide && HasItems();
}

int PlatMenuBarShownHeight() {
    const PlatDisplayState& d = platDisplay;
    if (d.FullScreen || !HasItems()) return 0;
    // An open sub-menu keeps an auto-hiding bar up; otherwise both would vanish as the pointer
    // moved down from the bar into the rows.
    if (d.MenuAutoHide && !d.MenuRevealed && d.MenuOpen < 0) return 0;
    return kMenuBarHeight;
}

// The strip comes and goes with the first and last item; the window grows or shrinks with it.
static void StripCheck(bool before) {
    PlatDisplayState& d = platDisplay;
    d.MenuDirty = true;
    // The caller must sample the strip state before its change, or the comparison here finds no
    // difference and the window keeps its old size.
    if (before == PlatMenuReservesStrip() || !d.Initialised) return;
    // The client size is recalculated first because the window call below uses it; with no window
    // the new size still takes effect in the state.
    PlatClientSizeUpdate();
    if (d.Window) SDL_SetWindowSize(d.Window, d.ClientWidth, d.ClientHeight);
}

void PlatMenuReset() {
    bool before = PlatMenuReservesStrip();
    // Clearing Used is enough: lookups skip unused slots, and PlatMenuAdd resets a slot before
    // filling it.
    for (PlatMenuItem& m : platDisplay.Menu)
        m.Used = false;
    platDisplay.MenuOpen = platDisplay.MenuHover = -1;
    StripCheck(before);
}

bool PlatMenuAdd(const std::string& parent, const std::string& item) {
    PlatDisplayState& d = platDisplay;
    // The size test leaves room for the closing zero, and a label already used at either level is
    // refused because Find could not tell the two apart.
    if (item.empty() || item.size() >= (size_t)kMenuLabelSize || Find(item) >= 0) return false;
    int p = -1;
    if (!parent.empty()) {
        p = Find(parent);
        // A parent must be a top-level item, which keeps the menu to one level of sub-menus.
        if (p < 0 || d.Menu[p].Parent >= 0) return false;
    }
    for (int i = 0; i < kMaxMenuItems; i++) {
        PlatMenuItem& m = d.Menu[i];
        if (m.Used) continue;
        bool before = PlatMenuReservesStrip();
        m = PlatMenuItem{};
        m.Used = true;
        std::memcpy(m.Label, item.data(), item.size());
        m.Label[item.size()] = 0;
        m.Parent = p;
        m.Order = d.MenuOrderNext++;
        m.Enabled = true;
        StripCheck(before);
        return true;
    }
    return false;
}

bool PlatMenuItemDelete(const std::string& item) {
    PlatDisplayState& d = platDisplay;
    int i = Find(item);
    if (i < 0) return false;
    bool before = PlatMenuReservesStrip();
    // Children go with their parent; left behind, they would hold the index of a free slot and
    // attach themselves to whatever item took it next.
    for (PlatMenuItem& m : d.Menu)
        if (m.Used && m.Parent == i) m.Used = false;
    d.Menu[i].Used = false;
    if (d.MenuOpen == i) d.MenuOpen = -1;
    d.MenuHover = -1;
    StripCheck(before);
    return true;
}

// Reports a choice once, since reading it clears the flag; several choices made before the read
// count as one.
int PlatMenuItemTaken(const std::string& item) {
    int i = Find(item);
    if (i < 0 || !platDisplay.Menu[i].Taken) return 0;
    platDisplay.Menu[i].Taken = false;
    return 1;
}

bool PlatMenuItemEnable(const std::string& item, int enable) {
    int i = Find(item);
    if (i < 0) return false;
    platDisplay.Menu[i].Enabled = enable != 0;
    platDisplay.MenuDirty = true;
    return true;
}

// Nonzero hides the bar until the pointer reaches its height, zero keeps it shown.
void PlatMenuAlwaysShownSet(int autoHide) {
    bool before = PlatMenuReservesStrip();
    platDisplay.MenuAutoHide = autoHide != 0;
    StripCheck(before);
}

// A greyed parent blocks its children without changing their own Enabled flags, so enabling it
// again restores them as they were.
static bool Choosable(int i) {
    const PlatMenuItem& m = platDisplay.Menu[i];
    if (!m.Enabled) return false;
    return m.Parent < 0 || platDisplay.Menu[m.Parent].Enabled;
}

// Follows the rule for presses: an item with children opens a sub-menu and so cannot itself be
// chosen.
bool PlatHeadlessMenuChoose(const std::string& item) {
    int i = Find(item);
    int kids[kMaxMenuItems];
    if (i < 0 || !Choosable(i) || Children(i, kids) > 0) return false;
    platDisplay.Menu[i].Taken = true;
    return true;
}

// ---- layout and hit tests (window pixels) ----

struct MenuBox {
    int X, Y, W, H;
    // Right and bottom edges are excluded, so neighbouring boxes never both claim a pixel: X = 2
    // with W = 42 covers 2 to 43, and the next box starts at 44.
    bool Contains(int x, int y) const { return x >= X && x < X + W && y >= Y && y < Y + H; }
};

// Top-level items with their boxes in the bar.
static int TopLayout(int* items, MenuBox* boxes) {
    int n = Children(-1, items);
    int x = 2;
    for (int k = 0; k < n; k++) {
        int w = LabelWidth(platDisplay.Menu[items[k]].Label) + 2 * kMenuItemPad;
        boxes[k] = {x, 0, w, kMenuBarHeight};
        x += w;
    }
    return n;
}

// The open sub-menu's rows; *frame receives the whole box.
static int SubLayout(int top, const MenuBox& topBox, int* items, MenuBox* rows, MenuBox* frame) {
    int n = Children(top, items);
    // The widest label plus 40 sets the width, but not below the minimum: labels up to 80 pixels
    // give 120, one of 100 gives 140.
    int w = kMenuSubMinWidth;
    for (int k = 0; k < n; k++)
        w = std::max(w, LabelWidth(platDisplay.Menu[items[k]].Label) + 40);
    for (int k = 0; k < n; k++)
        rows[k] = {topBox.X + 1, kMenuBarHeight + 2 + k * kMenuRowHeight, w - 2, kMenuRowHeight};
    *frame = {topBox.X, kMenuBarHeight, w, n * kMenuRowHeight + 4};
    return n;
}

// Turns a table slot into its position in the laid-out arrays, which is what finds its box; −1
// when no sub-menu is open.
static int TopIndexOf(int item, const int* items, int n) {
    for (int k = 0; k < n; k++)
        if (items[k] == item) return k;
    return -1;
}

// The item of the open sub-menu's row under the window point, −1 for none; *inFrame (when asked
// for) says whether the point is inside the open sub-menu at all. The rows do not overlap.
static int OpenSubItemAt(int wx, int wy, const int* tops, const MenuBox* topBoxes, int n, bool* inFrame) {
    if (inFrame) *inFrame = false;
    int k = TopIndexOf(platDisplay.MenuOpen, tops, n);
    if (k < 0) return -1;
    int subs[kMaxMenuItems];
    MenuBox rows[kMaxMenuItems], frame;
    int m = SubLayout(platDisplay.MenuOpen, topBoxes[k], subs, rows, &frame);
    if (inFrame) *inFrame = frame.Contains(wx, wy);
    for (int r = 0; r < m; r++)
        if (rows[r].Contains(wx, wy)) return subs[r];
    return -1;
}

// True means the menu consumed the press. The open sub-menu is tested first, then the bar, then
// everything else.
bool PlatMenuPress(int wx, int wy) {
    PlatDisplayState& d = platDisplay;
    if (PlatMenuBarShownHeight() == 0) return false;
    int tops[kMaxMenuItems];
    MenuBox topBoxes[kMaxMenuItems];
    int n = TopLayout(tops, topBoxes);
    if (d.MenuOpen >= 0) {
        bool inFrame = false;
        int item = OpenSubItemAt(wx, wy, tops, topBoxes, n, &inFrame);
        if (item >= 0) {
            // A greyed row swallows the press and leaves the sub-menu open.
            if (Choosable(item)) {
                d.Menu[item].Taken = true;
                d.MenuOpen = -1;
            }
            d.MenuDirty = true;
            return true;
        }
        // The frame's border belongs to no row, but a press on it must not reach the picture.
        if (inFrame) return true;
    }
    if (wy >= 0 && wy < kMenuBarHeight) {
        for (int k = 0; k < n; k++) {
            if (!topBoxes[k].Contains(wx, wy)) continue;
            int item = tops[k], kids[kMaxMenuItems];
            if (Children(item, kids) > 0) {
                // Pressing the open item again closes it, and a greyed item closes whatever is
                // open.
                d.MenuOpen = (d.MenuOpen == item || !d.Menu[item].Enabled) ? -1 : item;
            } else {
                if (Choosable(item)) d.Menu[item].Taken = true;
                d.MenuOpen = -1;
            }
            d.MenuDirty = true;
            return true;
        }
        d.MenuOpen = -1;
        d.MenuDirty = true;
        return true; // the empty part of the bar
    }
    if (d.MenuOpen >= 0) { // a press elsewhere closes the open sub-menu and goes no further
        d.MenuOpen = -1;
        d.MenuDirty = true;
        return true;
    }
    return false;
}

void PlatMenuPointer(int wx, int wy) {
    PlatDisplayState& d = platDisplay;
    if (d.FullScreen || !HasItems()) return;
    // Only the height counts, so the empty part of the bar also keeps it revealed.
    bool revealed = d.MenuAutoHide && wy >= 0 && wy < kMenuBarHeight;
    if (revealed != d.MenuRevealed) {
        d.MenuRevealed = revealed;
        d.MenuDirty = true;
    }
    if (PlatMenuBarShownHeight() == 0) return;
    int tops[kMaxMenuItems];
    MenuBox topBoxes[kMaxMenuItems];
    int n = TopLayout(tops, topBoxes);
    int hover = -1;
    for (int k = 0; k < n; k++)
        if (topBoxes[k].Contains(wx, wy)) hover = tops[k];
    if (d.MenuOpen >= 0) {
        int item = OpenSubItemAt(wx, wy, tops, topBoxes, n, nullptr);
        if (item >= 0) hover = item;
        // Moving along the bar with a sub-menu open opens the one under the pointer.
        int kids[kMaxMenuItems];
        // A greyed item or one without children leaves the current sub-menu open.
        if (hover >= 0 && d.Menu[hover].Parent < 0 && hover != d.MenuOpen && d.Menu[hover].Enabled &&
            Children(hover, kids) > 0)
            d.MenuOpen = hover;
    }
    if (hover != d.MenuHover) {
        d.MenuHover = hover;
        d.MenuDirty = true;
    }
}

// ---- drawing ----

static void Label(const PlatSurface& s, int x, int y, const char* text, uint32_t colour) {
    int font = MenuFont();
    if (font < 0) return;
    PlatTextRender(s, font, x, y, text, colour, 256);
}

void PlatMenuRender(uint32_t* pixels, int width, int height) {
    PlatDisplayState& d = platDisplay;
    // Clearing comes before the early return, so a hidden bar leaves no old pixels in the buffer.
    std::fill(pixels, pixels + (size_t)width * height, 0u);
    if (PlatMenuBarShownHeight() == 0) return;
    PlatSurface s = {pixels, width, height, width};
    PlatFillRect(s, 0, 0, width, kMenuBarHeight - 1, kMenuBarColour, 256);
    PlatFillRect(s, 0, kMenuBarHeight - 1, width, kMenuBarHeight, kMenuLineColour, 256);
    int tops[kMaxMenuItems];
    MenuBox topBoxes[kMaxMenuItems];
    int n = TopLayout(tops, topBoxes);
    int textY = (kMenuBarHeight - kMenuFontPixels) / 2 - 1;
    for (int k = 0; k < n; k++) {
        const PlatMenuItem& m = d.Menu[tops[k]];
        const MenuBox& b = topBoxes[k];
        if (m.Enabled && (tops[k] == d.MenuHover || tops[k] == d.MenuOpen))
            PlatFillRect(s, b.X, b.Y, b.X + b.W, b.Y + b.H - 1, kMenuHoverColour, 256);
        Label(s, b.X + kMenuItemPad, textY, m.Label, m.Enabled ? kMenuTextColour : kMenuGreyColour);
    }
    int k = d.MenuOpen >= 0 ? TopIndexOf(d.MenuOpen, tops, n) : -1;
    if (k < 0) return;
    int subs[kMaxMenuItems];
    MenuBox rows[kMaxMenuItems], f;
    int m = SubLayout(d.MenuOpen, topBoxes[k], subs, rows, &f);
    PlatFillRect(s, f.X, f.Y, f.X + f.W, f.Y + f.H, kMenuLineColour | 0xFF000000u, 256);
    // Filling one pixel inside the line-coloured box leaves that colour as a border.
    PlatFillRect(s, f.X + 1, f.Y + 1, f.X + f.W - 1, f.Y + f.H - 1, 0xFFFAFAFA, 256);
    for (int r = 0; r < m; r++) {
        const PlatMenuItem& item = d.Menu[subs[r]];
        bool on = subs[r] == d.MenuHover && Choosable(subs[r]);
        if (on)
            PlatFillRect(s, rows[r].X, rows[r].Y, rows[r].X + rows[r].W, rows[r].Y + rows[r].H,
                         kMenuPickColour, 256);
        uint32_t c = !Choosable(subs[r]) ? kMenuGreyColour : on ? 0xFFFFFF : kMenuTextColour;
        // Centres the label by em size, then lifts it one pixel: (20 − 13) / 2 − 1 puts it 2
        // pixels below the row's top.
        Label(s, rows[r].X + 20, rows[r].Y + (kMenuRowHeight - kMenuFontPixels) / 2 - 1, item.Label, c);
    }
}
