// The demo's extras screen, drawn by code in the demo's one look (demo_style.h). Three viewers
// share one frame: the heading at the top left, the tabs ＣＧ / 回想 / 音楽 at the top right (M1..M3
// of "_VIEW"), a glass pane with the items, and the buttons along the bottom. Each viewer has a
// base sheet and a lit sheet of the same layout; the engine copies a pointed cell, button or tab
// from the lit sheet, so the two differ only inside those rectangles, and draws the plate over
// every item still locked. The items (their pictures, scenes and titles) and every rectangle are
// the tables below; `akari-demo-gen --viewer-layout` prints them as the lines of
// demo/scripts/_VIEW.s that must match (a test keeps the two equal).
#include "demo_gallery.h"

#include "demo_style.h"

#include <cstdint>
#include <cstdio>
#include <vector>

using namespace style;

namespace {

constexpr int W = kGameW, H = kGameH;

struct Box {
    int x1, y1, x2, y2;
};

// The frame shared by the three viewers.
constexpr Box kTabs[3] = {{760, 24, 900, 68}, {920, 24, 1060, 68}, {1080, 24, 1220, 68}};
const char* const kTabLabels[3] = {"ＣＧ", "回想", "音楽"};
constexpr Box kPrev = {60, 646, 220, 694}, kNext = {240, 646, 400, 694}, kExit = {1040, 646, 1200, 694};
constexpr Box kPane = {40, 96, 1240, 628};

// The CG gallery: six cells of 320 × 180 a page, in two rows of three; the title of an item on a
// band along its cell's foot, so that the locked plate covers it too. The seen percentage's
// digits (36 × 48 each) sit in the bottom bar after the label 閲覧率.
constexpr int kCellW = 320, kCellH = 180;
constexpr int kCells[6][2] = {{100, 130}, {480, 130}, {860, 130}, {100, 384}, {480, 384}, {860, 384}};
constexpr int kDigitW = 36, kDigitH = 48, kPerX = 780, kPerY = 646;

struct CgItem {
    const char* pictures; // the item line of "_VIEW": picture names, or a background set
    const char* title;
};
// The pages of the gallery (its sets), in the order the story reaches the pictures.
const std::vector<std::vector<CgItem>> kCgSets = {
    {{"bg_title", "夕暮れの丘"},
     {"bg_hill", "朝の丘"},
     {"bg_class", "放課後の教室"},
     {"bg_night,#NIGHT_MOON", "祭りの夜"},
     {"bg_sea", "昼の海辺"},
     {"bg_lighthouse", "岬の灯台"}},
    {{"bg_lens", "灯台のレンズ室"},
     {"map_town", "夜の町の地図"},
     {"cg_akari", "川辺の灯籠"},
     {"cg_shizuku", "ともる灯台"},
     {"cg_rain", "雨の町"}},
};

// The recollections and the music room: rows of 540 × 100, three on the left and two on the
// right; the recollection caption line (the engine's 700 × 40 picture) on a strip beneath.
constexpr int kRowW = 540, kRowH = 100;
constexpr int kRows[5][2] = {{80, 130}, {80, 250}, {80, 370}, {660, 130}, {660, 250}};
constexpr Box kCaptionStrip = {100, 500, 1180, 560};
constexpr int kCaptionX = 130, kCaptionY = 516;

struct Scene {
    int flag;            // E flag that unlocks it
    const char* script;  // the scene script it replays
    const char* picture; // its thumbnail
    const char* title;
    const char* note;
    const char* caption; // shown on the strip while the row is pointed
};
const std::vector<Scene> kScenes = {
    {1, "lighthouse", "bg_lighthouse", "岬の灯台", "夕暮れの岬で",
     "夕日の灯台で、しずくが町に来たわけを聞いた日。"},
    {2, "riverside", "bg_hill", "川沿いの道", "あかりの店へ",
     "川沿いの道を、あかりと昔のように並んで歩いた日。"},
    {3, "rc_akari", "cg_akari", "灯籠流し", "あかりの結末", "流れていく灯籠を、あかりとふたりで見送った夜。"},
    {4, "rc_shizuku", "cg_shizuku", "灯台の灯", "しずくの結末",
     "灯台のレンズ室で、しずくとふたりで灯をともした夜。"},
    {999, "epilogue", "bg_sea", "灯の物語", "エピローグ　次の春", "次の春。灯のともる町で。"},
};

struct Track {
    uint32_t colour;
    const char* title;
    const char* note;
};
const Track kTracks[5] = {
    {0x6a8ad8, "春の朝", "1　タイトル・第一章"},   {0x2a3468, "灯籠流し", "2　第三章・夜祭り"},
    {0x2a6a88, "潮騒の灯台", "3　第二章・しずく"}, {0x4a4058, "雨のあと", "4　かなしい場面"},
    {0xc88a48, "灯の物語", "5　エンディング"},
};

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

// A gallery item's picture as the story shows it: the first picture of its line, with a
// background set's parts laid over it (the night and its moon).
bool ItemPicture(const std::filesystem::path& dir, const std::string& line, Picture& p) {
    const std::string first = line.substr(0, line.find(','));
    if (!ReadPicture(dir, first, p)) return false;
    if (line.find("#NIGHT_MOON") != std::string::npos) {
        Picture moon;
        if (!ReadPicture(dir, "bg_moon", moon)) return false;
        Overlay(p, moon, 160, 50); // the part's offset in the set (_bgset.s)
    }
    return true;
}

int PictureCount(const std::string& line) {
    return 1 + (int)std::count(line.begin(), line.end(), ',');
}

void Brighten(Canvas& c, float by) {
    for (Rgba& p : c.px)
        p = Mix(p, Hex(0xffffff, p.a), by);
}

// The backdrop, heading, pane, tabs (the open viewer's tab marked) and the bottom buttons (a
// null label leaves a button out).
Canvas Sheet(const char* title, int tab, const char* const buttons[3], bool lit) {
    Canvas c = Backdrop();
    Frame(c, kPane.x1, kPane.y1, kPane.x2, kPane.y2, 20, Hex(0x0c1428, 0.55f));
    Heading(c, title, 40, 16);
    for (int t = 0; t < 3; t++) {
        const Box& b = kTabs[t];
        const Rgba fill = lit ? kAccent : t == tab ? kPointed : kIdle;
        c.RoundRect(b.x1, b.y1, b.x2, b.y2, 12, fill);
        c.RoundFrame(b.x1 + 1, b.y1 + 1, b.x2 - 1, b.y2 - 1, 11, 2, t == tab || lit ? kAccent : kEdge);
        Text(c, kTabLabels[t], (b.x1 + b.x2) / 2.f, b.y1 + 9.f, 26, lit ? kInkOnGold : kInk, true);
    }
    const Box* boxes[3] = {&kPrev, &kNext, &kExit};
    for (int k = 0; k < 3; k++)
        if (buttons[k]) Pill(c, boxes[k]->x1, boxes[k]->y1, boxes[k]->x2, boxes[k]->y2, buttons[k], lit, 26);
    return c;
}

// A cell's frame round its picture: the window's glass, the gold edge when lit.
void Cell(Canvas& c, int x, int y, int w, int h, bool lit) {
    Frame(c, x, y, x + w, y + h, 12, lit ? kPointed : kPanel, lit ? kAccent : kEdge);
}

Canvas GallerySheet(const std::vector<CgItem>& items, const std::vector<Canvas>& thumbs, int set, int sets,
                    bool lit) {
    static const char* const buttons[3] = {"前へ", "次へ", "戻る"};
    Canvas c = Sheet("ＣＧギャラリー", 0, buttons, lit);
    for (size_t i = 0; i < items.size(); i++) {
        const int x = kCells[i][0], y = kCells[i][1];
        Cell(c, x, y, kCellW, kCellH, lit);
        Canvas t = thumbs[i];
        if (lit) Brighten(t, 0.15f);
        c.Paste(t, x + 8, y + 8);
        // The title band along the picture's foot, with the count of an item of several pictures.
        c.Rect(x + 8, y + kCellH - 44, x + kCellW - 8, y + kCellH - 8, Hex(0x0c1428, 0.72f));
        Text(c, items[i].title, x + 20, y + kCellH - 39, 22, lit ? kAccent : kInk);
        const int n = PictureCount(items[i].pictures);
        if (n > 1) Text(c, std::to_string(n) + "枚", x + kCellW - 44, y + kCellH - 37, 18, kAccent, true);
    }
    const std::string page = std::to_string(set + 1) + " / " + std::to_string(sets);
    Text(c, page, 500, kPerY + 10, 28, kInk, true);
    Text(c, "閲覧率", kPerX - 96, kPerY + 12, 26, kMuted);
    Text(c, "%", kPerX + 3 * kDigitW + 6, kPerY + 6, 36, kInk);
    return c;
}

// A list row of the recollections or the music room: a small picture, its title and a note.
void Row(Canvas& c, int x, int y, const Canvas& thumb, const char* title, const char* note, bool lit) {
    Cell(c, x, y, kRowW, kRowH, lit);
    Canvas t = thumb;
    if (lit) Brighten(t, 0.15f);
    c.Paste(t, x + 10, y + 10);
    Text(c, title, x + 170, y + 16, 30, lit ? kAccent : kInk, false, true);
    Text(c, note, x + 172, y + 62, 18, kMuted);
}

Canvas RecollectionSheet(const std::vector<Canvas>& thumbs, bool lit) {
    static const char* const buttons[3] = {nullptr, nullptr, "戻る"};
    Canvas c = Sheet("回想", 1, buttons, lit);
    for (size_t i = 0; i < kScenes.size(); i++)
        Row(c, kRows[i][0], kRows[i][1], thumbs[i], kScenes[i].title, kScenes[i].note, lit);
    Frame(c, kCaptionStrip.x1, kCaptionStrip.y1, kCaptionStrip.x2, kCaptionStrip.y2, 14, Hex(0x0c1428, 0.7f));
    Text(c, "場面を選ぶと、その場面をもう一度見られます。", 700, 390, 20, kMuted);
    Text(c, "右クリックか「戻る」でおまけへ。", 700, 424, 20, kMuted);
    return c;
}

// A music-room row's picture: a note on the theme's colour.
Canvas Note(uint32_t colour) {
    Canvas c(142, 80, Hex(colour));
    c.Ellipse(58, 56, 14, 10, Hex(0xffffff));
    c.Line(70, 54, 70, 16, 4, Hex(0xffffff));
    c.Line(70, 18, 92, 28, 4, Hex(0xffffff));
    return c;
}

Canvas MusicSheet(bool lit) {
    static const char* const buttons[3] = {"停止", "最初から", "戻る"};
    Canvas c = Sheet("音楽鑑賞", 2, buttons, lit);
    for (int i = 0; i < 5; i++)
        Row(c, kRows[i][0], kRows[i][1], Note(kTracks[i].colour), kTracks[i].title, kTracks[i].note, lit);
    Text(c, "曲を選ぶと再生します。", 700, 390, 20, kMuted);
    Text(c, "「最初から」で頭から、「停止」で止めます。", 700, 424, 20, kMuted);
    return c;
}

// Over a locked item: the cell's glass gone dark, a padlock and 未開放 (not opened yet).
Canvas Plate(int w, int h) {
    Canvas c(w, h);
    Frame(c, 0, 0, w, h, 12, Hex(0x0c1428), Hex(0x506088));
    const bool row = w > 2 * h; // a list row: the lock where the picture would be, the words beside
    const float cx = row ? 81 : w / 2.f, cy = row ? h / 2.f + 4 : h / 2.f - 8;
    const Rgba lock = Hex(0x8090b8);
    c.RoundFrame(cx - 14, cy - 30, cx + 14, cy + 2, 14, 5, lock);
    c.RoundRect(cx - 22, cy - 8, cx + 22, cy + 24, 6, lock);
    c.Ellipse(cx, cy + 6, 4, 4, Hex(0x0c1428));
    c.Rect(cx - 1.5f, cy + 6, cx + 1.5f, cy + 16, Hex(0x0c1428));
    if (row) {
        Text(c, "未開放", 170, 16, 30, lock, false, true);
        Text(c, "物語を進めると開きます", 172, 62, 18, Hex(0x8090b8, 0.8f));
    } else {
        Text(c, "未開放", cx, cy + 34, 22, lock, true);
    }
    return c;
}

// The percentage digits 0..9 stacked, each a tenth of the strip's height.
Canvas Digits() {
    Canvas c(kDigitW, kDigitH * 10);
    for (int d = 0; d < 10; d++)
        Lettering(c, std::to_string(d), kDigitW / 2.f, d * kDigitH + 4.f, 40, kInk, true);
    return c;
}

std::string BoxText(const Box& b) {
    char s[64];
    std::snprintf(s, sizeof s, "%d,%d,%d,%d", b.x1, b.y1, b.x2, b.y2);
    return s;
}

} // namespace

bool SaveGalleryPictures(const std::filesystem::path& imageDir,
                         bool (*save)(const Canvas& c, const std::string& name)) {
    bool ok = true;
    const int sets = (int)kCgSets.size();
    for (int s = 0; s < sets; s++) {
        std::vector<Canvas> thumbs;
        for (const CgItem& item : kCgSets[s]) {
            Picture p;
            ok &= ItemPicture(imageDir, item.pictures, p);
            thumbs.push_back(Thumbnail(p, kCellW - 16, kCellH - 16));
        }
        const std::string name = "sys_cg" + std::to_string(s + 1);
        ok &= save(GallerySheet(kCgSets[s], thumbs, s, sets, false), name + "_base");
        ok &= save(GallerySheet(kCgSets[s], thumbs, s, sets, true), name + "_lit");
    }
    ok &= save(Plate(kCellW, kCellH), "sys_cg_plate");
    ok &= save(Digits(), "sys_cg_digits");
    std::vector<Canvas> scenes;
    for (const Scene& sc : kScenes) {
        Picture p;
        ok &= ReadPicture(imageDir, sc.picture, p);
        scenes.push_back(Thumbnail(p, 142, 80));
    }
    ok &= save(RecollectionSheet(scenes, false), "sys_rc_base");
    ok &= save(RecollectionSheet(scenes, true), "sys_rc_lit");
    ok &= save(Plate(kRowW, kRowH), "sys_rc_plate");
    ok &= save(MusicSheet(false), "sys_mu_base");
    ok &= save(MusicSheet(true), "sys_mu_lit");
    return ok;
}

void PrintViewerLayout() {
    std::printf("; the tabs\n");
    for (int t = 0; t < 3; t++)
        std::printf("M%d:%s\n", t + 1, BoxText(kTabs[t]).c_str());
    std::printf("; the CG gallery\nTHM_SIZE:%d,%d\n", kCellW, kCellH);
    for (int i = 0; i < 6; i++)
        std::printf("%d:%d,%d\n", i + 1, kCells[i][0], kCells[i][1]);
    std::printf("PER_POS:%d,%d\n", kPerX, kPerY);
    for (const std::vector<CgItem>& set : kCgSets)
        for (size_t i = 0; i < set.size(); i++)
            std::printf("%zu:%s\n", i + 1, set[i].pictures);
    std::printf("; the recollections and the music room\nTHM_SIZE:%d,%d\n", kRowW, kRowH);
    for (int i = 0; i < 5; i++)
        std::printf("%d:%d,%d\n", i + 1, kRows[i][0], kRows[i][1]);
    std::printf("CAPTION:%d,%d,0,0\n", kCaptionX, kCaptionY);
    for (size_t i = 0; i < kScenes.size(); i++)
        std::printf("%zu:%d,%s,%s\n", i + 1, kScenes[i].flag, kScenes[i].script, kScenes[i].caption);
    std::printf("; the buttons\nPREV:%s\nNEXT:%s\nEXIT:%s\n", BoxText(kPrev).c_str(), BoxText(kNext).c_str(),
                BoxText(kExit).c_str());
}
