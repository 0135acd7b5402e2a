// The demo's extras screen, drawn by code. Three viewers share one frame: a title at the top
// left, the tabs ＣＧ / 回想 / 音楽 at the top right (M1..M3 of "_VIEW") and the buttons along the
// bottom. Each viewer has a base sheet and a lit sheet of the same layout; the engine copies a
// pointed cell, button or tab from the lit sheet, so the two differ only inside those
// rectangles. The gallery's cells carry small thumbnails of the event pictures; a locked item is
// covered by the plate. Every rectangle here is the one written in demo/scripts/_VIEW.s: change
// both together.
#include "demo_gallery.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int W = 1280, H = 720;
const Rgba kPanel = Hex(0x182848, 0.78f), kEdge = Hex(0xc8d8ff, 0.9f), kAccent = Hex(0xffc870);
const Rgba kIdle = Hex(0x203058, 0.95f), kLitFill = Hex(0x3a5a98, 0.95f);

struct Box {
    int x1, y1, x2, y2;
};

// The frame shared by the three viewers.
constexpr Box kTabs[3] = {{760, 24, 900, 68}, {920, 24, 1060, 68}, {1080, 24, 1220, 68}};
const char* const kTabLabels[3] = {"ＣＧ", "回想", "音楽"};
constexpr Box kPrev = {60, 646, 220, 694}, kNext = {240, 646, 400, 694}, kExit = {1040, 646, 1200, 694};

// The gallery: cells of 320 × 180 in a row of three and a second row; the percentage's digits
// (36 × 48 each) at (1040, 450).
constexpr int kCellW = 320, kCellH = 180;
constexpr int kCells[4][2] = {{100, 130}, {480, 130}, {860, 130}, {100, 380}};
constexpr int kDigitW = 36, kDigitH = 48, kPerX = 1040, kPerY = 450;

// The recollections and the music room: list rows of 520 × 120; the caption line at (120, 560).
constexpr int kRowW = 520, kRowH = 120;
constexpr int kRows[2][2] = {{120, 160}, {120, 320}};

// An event picture as a thumbnail: read back from the written PNG and reduced by averaging.
struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> bgra;
};

bool ReadPicture(const std::filesystem::path& dir, const std::string& name, Picture& p) {
    std::string error;
    if (PngReadFile((dir / (name + ".png")).string(), p.w, p.h, p.bgra, error)) return true;
    std::fprintf(stderr, "demo generator: gallery thumbnail %s: %s\n", name.c_str(), error.c_str());
    return false;
}

// Draws `part` over `p` at (ox, oy), as the background sets place their parts.
void Overlay(Picture& p, const Picture& part, int ox, int oy) {
    for (int y = 0; y < part.h; y++)
        for (int x = 0; x < part.w; x++) {
            const int tx = ox + x, ty = oy + y;
            if (tx < 0 || ty < 0 || tx >= p.w || ty >= p.h) continue;
            const uint8_t* s = &part.bgra[(size_t(y) * part.w + x) * 4];
            uint8_t* d = &p.bgra[(size_t(ty) * p.w + tx) * 4];
            for (int k = 0; k < 3; k++)
                d[k] = uint8_t((s[k] * s[3] + d[k] * (255 - s[3])) / 255);
        }
}

Canvas Thumbnail(const Picture& p, int w, int h) {
    Canvas c(w, h, Hex(0x000000));
    if (p.w <= 0 || p.h <= 0) return c;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const int x0 = x * p.w / w, x1 = std::max(x0 + 1, (x + 1) * p.w / w);
            const int y0 = y * p.h / h, y1 = std::max(y0 + 1, (y + 1) * p.h / h);
            float sum[3] = {0, 0, 0};
            for (int sy = y0; sy < y1; sy++)
                for (int sx = x0; sx < x1; sx++)
                    for (int k = 0; k < 3; k++)
                        sum[k] += p.bgra[(size_t(sy) * p.w + sx) * 4 + k];
            const float n = float((x1 - x0) * (y1 - y0)) * 255.f;
            c.At(x, y) = {sum[2] / n, sum[1] / n, sum[0] / n, 1};
        }
    return c;
}

void Brighten(Canvas& c, float by) {
    for (Rgba& p : c.px)
        p = Mix(p, Hex(0xffffff, p.a), by);
}

void Button(Canvas& c, const Box& b, const char* label, bool lit) {
    const float r = (b.y2 - b.y1) / 2.f;
    c.RoundRect(b.x1, b.y1, b.x2, b.y2, r, lit ? kAccent : kIdle);
    c.RoundFrame(b.x1, b.y1, b.x2, b.y2, r, 2, kEdge);
    Text(c, label, (b.x1 + b.x2) / 2.f, b.y1 + (b.y2 - b.y1 - 26) / 2.f, 26,
         lit ? Hex(0x203058) : Hex(0xffffff), true);
}

// The backdrop, title, tabs (the open viewer's tab marked) and the three buttons.
Canvas Sheet(const char* title, int tab, const char* const buttons[3], bool lit) {
    Canvas c(W, H);
    c.VGradient(0, H, Hex(0x1a2850), Hex(0x0c1428));
    c.RoundRect(40, 100, 1240, 630, 18, Hex(0x000000, 0.3f));
    c.RoundFrame(40, 100, 1240, 630, 18, 2, Hex(0xc8d8ff, 0.4f));
    Lettering(c, title, 60, 26, 40, Hex(0xffffff));
    for (int t = 0; t < 3; t++) {
        const Box& b = kTabs[t];
        c.RoundRect(b.x1, b.y1, b.x2, b.y2, 12, lit ? kAccent : t == tab ? kLitFill : kIdle);
        c.RoundFrame(b.x1, b.y1, b.x2, b.y2, 12, 2, t == tab ? kAccent : kEdge);
        Text(c, kTabLabels[t], (b.x1 + b.x2) / 2.f, b.y1 + 9.f, 26, lit ? Hex(0x203058) : Hex(0xffffff),
             true);
    }
    Button(c, kPrev, buttons[0], lit);
    Button(c, kNext, buttons[1], lit);
    Button(c, kExit, buttons[2], lit);
    return c;
}

// A cell's frame around its thumbnail: the panel colour, the accent edge when lit.
void Cell(Canvas& c, int x, int y, int w, int h, bool lit) {
    c.RoundRect(x, y, x + w, y + h, 12, lit ? kLitFill : kPanel);
    c.RoundFrame(x, y, x + w, y + h, 12, lit ? 3 : 2, lit ? kAccent : kEdge);
}

// A gallery item: the picture's thumbnail inset in the cell, and its picture count when it has
// more than one.
struct GalleryItem {
    Canvas thumb;
    int pictures;
};

Canvas GallerySheet(const std::vector<GalleryItem>& items, int set, int sets, bool lit) {
    static const char* const buttons[3] = {"前へ", "次へ", "戻る"};
    Canvas c = Sheet("ＣＧギャラリー", 0, buttons, lit);
    for (size_t i = 0; i < items.size(); i++) {
        const int x = kCells[i][0], y = kCells[i][1];
        Cell(c, x, y, kCellW, kCellH, lit);
        Canvas t = items[i].thumb;
        if (lit) Brighten(t, 0.15f);
        c.Paste(t, x + 8, y + 8);
        if (items[i].pictures > 1) {
            c.RoundRect(x + kCellW - 74, y + kCellH - 42, x + kCellW - 14, y + kCellH - 14, 12,
                        Hex(0x000000, 0.6f));
            Text(c, std::to_string(items[i].pictures) + "枚", x + kCellW - 44, y + kCellH - 40, 20, kAccent,
                 true);
        }
    }
    const std::string page = std::to_string(set + 1) + " / " + std::to_string(sets);
    Text(c, page, 640, 656, 28, Hex(0xffffff), true);
    Text(c, "閲覧率", kPerX - 100, kPerY + 10, 28, Hex(0xc8d8ff));
    Text(c, "%", kPerX + 3 * kDigitW + 6, kPerY + 4, 40, Hex(0xffffff));
    return c;
}

// A list row of the recollections or the music room: a small picture and its title.
void Row(Canvas& c, int x, int y, const Canvas& thumb, const char* title, const char* note, bool lit) {
    Cell(c, x, y, kRowW, kRowH, lit);
    Canvas t = thumb;
    if (lit) Brighten(t, 0.15f);
    c.Paste(t, x + 12, y + 12);
    Text(c, title, x + 200, y + 26, 32, lit ? kAccent : Hex(0xffffff));
    Text(c, note, x + 200, y + 72, 20, Hex(0xc8d8ff));
}

Canvas RecollectionSheet(const Canvas thumbs[2], bool lit) {
    static const char* const buttons[3] = {"前へ", "次へ", "戻る"};
    Canvas c = Sheet("回想", 1, buttons, lit);
    Row(c, kRows[0][0], kRows[0][1], thumbs[0], "丘の上の灯台", "第二章　放課後", lit);
    Row(c, kRows[1][0], kRows[1][1], thumbs[1], "川沿いの道", "第二章　放課後", lit);
    c.RoundRect(100, 548, 840, 608, 12, Hex(0x000000, 0.35f));
    return c;
}

// A music-room row's picture: a note on the theme's colour.
Canvas Note(uint32_t colour) {
    Canvas c(160, 96, Hex(colour));
    c.Ellipse(66, 66, 16, 12, Hex(0xffffff));
    c.Line(80, 64, 80, 20, 4, Hex(0xffffff));
    c.Line(80, 22, 104, 32, 4, Hex(0xffffff));
    return c;
}

Canvas MusicSheet(bool lit) {
    static const char* const buttons[3] = {"停止", "最初から", "戻る"};
    Canvas c = Sheet("音楽鑑賞", 2, buttons, lit);
    Row(c, kRows[0][0], kRows[0][1], Note(0x6a8ad8), "春の朝", "1　タイトル・朝の道", lit);
    Row(c, kRows[1][0], kRows[1][1], Note(0x2a3468), "灯籠流し", "2　夜の川原", lit);
    Text(c, "曲を選ぶと再生します。", 700, 200, 24, Hex(0xc8d8ff));
    return c;
}

// Over a locked item: a dark plate with a padlock.
Canvas Plate(int w, int h) {
    Canvas c(w, h);
    c.RoundRect(0, 0, w, h, 12, Hex(0x0c1428));
    c.RoundFrame(1, 1, w - 1, h - 1, 11, 2, Hex(0x506088));
    const float cx = w / 2.f, cy = h / 2.f - 12;
    c.RoundFrame(cx - 16, cy - 26, cx + 16, cy + 10, 16, 5, Hex(0x8090b8));
    c.RoundRect(cx - 24, cy - 4, cx + 24, cy + 30, 6, Hex(0x8090b8));
    Text(c, "？？？", cx, cy + 38, 20, Hex(0x8090b8), true);
    return c;
}

// The percentage digits 0..9 stacked, each a tenth of the strip's height.
Canvas Digits() {
    Canvas c(kDigitW, kDigitH * 10);
    for (int d = 0; d < 10; d++)
        Text(c, std::to_string(d), kDigitW / 2.f, d * kDigitH + 2.f, 42, Hex(0xffffff), true);
    return c;
}

} // namespace

bool SaveGalleryPictures(const std::filesystem::path& imageDir,
                         bool (*save)(const Canvas& c, const std::string& name)) {
    Picture title, hill, cls, night, moon, town, river;
    bool ok = ReadPicture(imageDir, "bg_title", title) && ReadPicture(imageDir, "bg_hill", hill) &&
              ReadPicture(imageDir, "bg_class", cls) && ReadPicture(imageDir, "bg_night", night) &&
              ReadPicture(imageDir, "bg_moon", moon) && ReadPicture(imageDir, "map_town", town) &&
              ReadPicture(imageDir, "map_river", river);
    if (!ok) return false;
    Overlay(night, moon, 160, 50); // as the set #NIGHT_MOON shows it
    const int tw = kCellW - 16, th = kCellH - 16;
    // Set 1: the backgrounds of the story; set 2: the town map of the search.
    const std::vector<GalleryItem> set1 = {{Thumbnail(title, tw, th), 1},
                                           {Thumbnail(hill, tw, th), 1},
                                           {Thumbnail(cls, tw, th), 1},
                                           {Thumbnail(night, tw, th), 2}};
    const std::vector<GalleryItem> set2 = {{Thumbnail(town, tw, th), 1}};
    ok &= save(GallerySheet(set1, 0, 2, false), "sys_cg1_base");
    ok &= save(GallerySheet(set1, 0, 2, true), "sys_cg1_lit");
    ok &= save(GallerySheet(set2, 1, 2, false), "sys_cg2_base");
    ok &= save(GallerySheet(set2, 1, 2, true), "sys_cg2_lit");
    ok &= save(Plate(kCellW, kCellH), "sys_cg_plate");
    ok &= save(Digits(), "sys_cg_digits");
    const Canvas scenes[2] = {Thumbnail(hill, 160, 96), Thumbnail(river, 160, 96)};
    ok &= save(RecollectionSheet(scenes, false), "sys_rc_base");
    ok &= save(RecollectionSheet(scenes, true), "sys_rc_lit");
    ok &= save(Plate(kRowW, kRowH), "sys_rc_plate");
    ok &= save(MusicSheet(false), "sys_mu_base");
    ok &= save(MusicSheet(true), "sys_mu_lit");
    return ok;
}
