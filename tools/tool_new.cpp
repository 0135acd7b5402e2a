// akaritool new DIR: a new game's source tree that builds and plays at once. It writes the
// settings file's readable form with every field set and commented, the definitions file, a
// short opening scene (text, a speaker, a choice, a jump, a background, a sprite, music), a
// title script, placeholder pictures for every picture the message window, the choices and the
// scene ask for (drawn on a Canvas, lettered with the engine's font layer), a music track, a
// voice clip and a README on what to replace. Every value written here is a complete,
// playable set-up at 1280 × 720.
#include "audio_io.h"
#include "canvas.h"
#include "tool.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Shared by the help text and by the reply to bad arguments, so the two cannot drift apart.
const char kUsage[] = "new DIR";

// The layout the pictures below are drawn for (the values config.ini gets).
constexpr int kWidth = 1280, kHeight = 720;
// These repeat numbers that kConfig spells out as text: layout_a and layout_b hold the same 1200,
// 200, 40, 500. Nothing ties the two together, so a change here needs the same change there.
constexpr int kFrameW = 1200, kFrameH = 200, kFrameX = 40, kFrameY = 500;
constexpr int kPlateW = 240, kPlateH = 44;
// kMarkFrames must equal click_mark_frames in kConfig. With click_mark_delay at 4, the 8 frames
// take 32 screen frames per round.
constexpr int kMarkCell = 24, kMarkFrames = 8;
// The quick_button_N positions in kConfig step by 70, which leaves a 6-pixel gap between buttons
// 64 wide. At y 168 a 24-pixel button ends at 192, inside the 200-pixel window.
constexpr int kButtonW = 64, kButtonH = 24;
constexpr int kChoiceW = 500, kChoiceH = 40;

// The layout numbers depend on one another. 35 columns at pitch 30 take 1050 of the text area's
// 1100 pixels, and 3 rows at pitch 40 take 120 of its 130. The text area ends at x 50 + 1100 =
// 1150, just where the click-wait marker starts. In this and the other raw strings, text begins
// right after the opening parenthesis so that the written file has no blank first line, and a
// closing parenthesis followed by a double quote would end the string early.
const char kConfig[] =
    R"(# The game's settings file in its readable form: `akaritool build` turns it into _CONFIG.KVE.
# One `key = value` line per field; numbers, comma lists, "UTF-8 strings". docs/settings.md
# describes every field.

# Identity. config_name names the game inside the engine (and the registry key when
# registry_key is empty); window_title is the window's caption (and the registry section).
config_name = "my_game"
window_title = "はじめてのゲーム"
registry_key = ""
registry_section = ""
# The four heroes' default names, written $0..$3 in the scripts; the player may change them.
default_name_0 = "あかり"
default_name_1 = ""
default_name_2 = ""
default_name_3 = ""
# Free text kept in the file, read by nothing.
free_text = "made with akaritool new"
# Loop-back point of music tracks 1..32 in milliseconds (0: from the start).
music_loop_points = 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0

# Picture size: size_code 0 640 × 480, 1 800 × 600, 2 1024 × 768, 3 1280 × 720, any other
# value the explicit game_width × game_height.
size_code = 3
game_width = 1280
game_height = 720

# Font: font_face 0 a mincho face, 1 a gothic face, 2 a UI gothic face; prefer_fourth_face 1
# takes Meiryo when it is installed. The glyph cell is font_size_base + 15 pixels.
font_face = 1
prefer_fourth_face = 0
font_size_base = 17

# Message window. window_style 1 uses layout_b, any other value layout_a. text_indent 1 starts
# wrapped lines two half-width columns in; auto_metrics 1 computes columns and rows from the
# text area. A layout: character pitch x, line pitch y, columns, rows, window width, height,
# x, y (in the game picture), text area width, height, x, y (inside the window).
window_style = 0
text_indent = 1
auto_metrics = 0
layout_a = 30, 40, 35, 3, 1200, 200, 40, 500, 1100, 130, 50, 40
layout_b = 30, 40, 35, 3, 1200, 200, 40, 500, 1100, 130, 50, 40
# Click-wait marker: frames in the strip sys_clickw, screen frames per marker frame, position
# inside the window.
click_mark_frames = 8
click_mark_delay = 4
click_mark_x = 1150
click_mark_y = 160
# Name plate: plate width, height, x, y (relative to the window), name-text width, height, x,
# y (relative to the plate). name_only_mode 1 draws the name without the plate picture.
name_only_mode = 0
name_plate_layout = 240, 44, 40, -50, 220, 32, 20, 6
# Quick buttons 1..16 (pictures SYS_QBnnA/B/C): x, y, relative to the window unless
# quick_buttons_absolute is 1. A button without a picture does not exist.
quick_buttons_absolute = 0
quick_button_1 = 380, 168
quick_button_2 = 450, 168
quick_button_3 = 520, 168
quick_button_4 = 590, 168
quick_button_5 = 660, 168
quick_button_6 = 730, 168
quick_button_7 = 800, 168
quick_button_8 = 870, 168
quick_button_9 = 940, 168
quick_button_10 = 1010, 168
quick_button_11 = 0, 0
quick_button_12 = 0, 0
quick_button_13 = 0, 0
quick_button_14 = 0, 0
quick_button_15 = 0, 0
quick_button_16 = 0, 0

# Debug panes (kept for the file's shape; nothing shows them).
debug_layout = 3
debug_extra_width = 0
debug_extra_height = 0

# Settings screen controls: left, top, right, bottom in the game picture; a control is in use
# when all four are above 0 (71 and 72 always are). voice_name_N / voice_rect_N: a
# character's voice-name fragment and the rectangle of its voice switch. option_variable_N
# and option_rects_N: a game option group's script variable and its four buttons.
settings_rect_0 = 250, 96, 366, 140
settings_rect_1 = 372, 96, 488, 140
settings_rect_2 = 494, 96, 610, 140
settings_rect_3 = 250, 154, 427, 198
settings_rect_4 = 433, 154, 610, 198
settings_rect_5 = 250, 212, 427, 256
settings_rect_6 = 433, 212, 610, 256
settings_rect_7 = 250, 270, 427, 314
settings_rect_8 = 433, 270, 610, 314
settings_rect_9 = 250, 328, 427, 372
settings_rect_10 = 433, 328, 610, 372
settings_rect_11 = 250, 386, 366, 430
settings_rect_12 = 372, 386, 488, 430
settings_rect_13 = 494, 386, 610, 430
settings_rect_14 = 250, 444, 318, 488
settings_rect_15 = 323, 444, 391, 488
settings_rect_16 = 396, 444, 464, 488
settings_rect_17 = 469, 444, 537, 488
settings_rect_18 = 542, 444, 610, 488
settings_rect_19 = 830, 154, 890, 198
settings_rect_20 = 830, 212, 890, 256
settings_rect_21 = 830, 270, 890, 314
settings_rect_22 = 830, 328, 890, 372
settings_rect_23 = 900, 96, 1220, 140
settings_rect_24 = 900, 154, 1220, 198
settings_rect_25 = 900, 212, 1220, 256
settings_rect_26 = 900, 270, 1220, 314
settings_rect_27 = 900, 328, 1220, 372
settings_rect_28 = 830, 444, 1020, 488
settings_rect_29 = 250, 560, 610, 604
settings_rect_64 = 640, 650, 750, 694
settings_rect_65 = 760, 650, 870, 694
settings_rect_66 = 880, 650, 990, 694
settings_rect_67 = 1000, 650, 1110, 694
settings_rect_68 = 1120, 650, 1230, 694
settings_rect_71 = 250, 502, 610, 546
settings_rect_72 = 1030, 444, 1220, 488
voice_name_0 = "AK"
voice_rect_0 = 830, 386, 1020, 430

# Save screen: slot w, h, x, y, column step, row step, caption margin, caption top, tab w, h,
# x, y, tab step x, y; then thumbnail w, h, x, y, back button x1, y1, x2, y2, delete switch
# x1, y1, x2, y2.
save_layout_1 = 400, 96, 60, 84, 420, 110, 0, 14, 70, 40, 60, 650, 80, 0
save_layout_2 = 256, 144, 944, 110, 1040, 646, 1200, 694, 944, 560, 1200, 604

# Defaults of the player's settings: message window opacity (0..255), then the volumes of
# master, music, voice, sound effects and looping effects (0..255).
window_opacity = 200
default_volumes = 255, 200, 220, 200, 180

# Yes/no dialog offsets (4), the caption's y inside a choice box, the backlog's offset.
dialog_offsets = 0, 0, 0, 0, 4, 0
)";

// The line the engine skips is used up by a comment, and no later line starts with "#", so the
// file defines nothing yet.
const char kDef[] =
    R"(; The global definitions. This first line is skipped; every later line "#NAME<TAB>replacement"
; replaces the first NAME in every line of every script, e.g. "#GUIDE<TAB>ch_guide" would let
; the scripts write "@SPR ch_guide".
)";

// The two choices part here: the first jumps to outside.s, while the second sets V1 and runs on
// past the block, so the lines after the closing brace belong to the second choice alone. Both
// routes end in stitle. The names after @BG, @SPR, @MUSIC and @JMP must match files that Main
// writes.
const char kStart[] = R"(; The opening scene. Replace the text, the pictures (images/) and the music (music/)
; with your own; docs/tutorial.md walks through every line.
; S1 = 1: the story is being played (saves are allowed).
!S1=1
@BG bg_room,1
@MUSIC 1
朝の光が、部屋いっぱいに差しこんでいる。
@SPR ch_guide
>$0
「はじめまして。ここから、あなたの物語が始まります。」
>$0
「さて、どうしましょうか。」
@SELECT
{
<窓の外を見る
@JMP outside
<部屋でゆっくりする
!V1=1
}
>$0
「今日は、部屋でのんびり過ごしましょう。」
@GAMECLR
@JMP stitle
)";

const char kOutside[] = R"(; The other branch of the first choice: a second script, reached by @JMP outside.
@BG bg_street,1
@SPR ch_guide
>$0
「外は、いい天気ですね。」
散歩に出かけることにした。
@GAMECLR
@JMP stitle
)";

// The jump after the block sends play back to the top of the title instead of letting it run off
// the end of the script.
const char kTitle[] =
    R"(; The title: every story route ends here, and the window menu's "back to title" jumps here.
@CLRS
@MUSIC 0
@BG bg_title,1
@SELECT
{
<はじめから
@JMP _start
<おわる
@EXITGAME
}
@JMP stitle
)";

// The table repeats file names and picture sizes from the constants and from Main by hand, so
// renaming or resizing a placeholder means editing its row too.
const char kReadme[] = R"(# My game

Made with `akaritool new`. Build and play it:

    akaritool build . build        # a game folder in build/
    akaritool play build           # headless, to the first click
    akari build                    # in a window

`akaritool lint .` checks the sources without playing them.

## What to replace

| file | what it is |
|---|---|
| `config.ini` | the settings file: the game's name, picture size, font, message window layout (every field is commented; docs/settings.md) |
| `scripts/_start.s` | the opening scene, where the engine starts |
| `scripts/outside.s` | the second branch of the first choice |
| `scripts/stitle.s` | the title, where each route ends |
| `scripts/_DEF.s` | global definitions (none yet) |
| `images/bg_*.png` | backgrounds, 1280 × 720 |
| `images/ch_guide.png` | the sprite (transparent around the figure; it stands on the bottom edge) |
| `images/win_parts.png` | 3 × 3 tiles the engine builds boxes from when a picture is missing or of another size |
| `images/sys_tw.png`, `sys_np.png` | the message window (1200 × 200) and the name plate (240 × 44) |
| `images/sys_clickw.png` | the click-wait marker: 8 frames of 24 × 24 side by side |
| `images/sys_sel.png`, `sys_sel2.png` | the choice box and its hovered form (500 × 40) |
| `images/SYS_QBnnA/B/C.png` | quick buttons 1..10: normal, pointed, pressed |
| `music/01.wav` | music track 1 (`@MUSIC 1`); `.ogg` works too |
| `voice/guide001.wav` | a voice clip (`@CV guide001`), used in the tutorial |
| `files/PANIC.BMP` | the panic screen's picture |

The system screens (save and load, backlog, settings, panel) draw their own sheets from the
settings file's rectangles when their pictures are missing. docs/screens.md lists every picture
and layout value.
)";

// [SECTION] pictures

const Rgba kInk = Hex(0xF4F6FF), kShade = Hex(0x1B2440, 0.82f), kEdge = Hex(0x9FB4E8);

Canvas Backdrop(uint32_t top, uint32_t bottom, const char* caption) {
    Canvas c(kWidth, kHeight);
    c.VGradient(0, kHeight, Hex(top), Hex(bottom));
    // The centres run from x 160 to 1160 in steps of 200, and their heights cycle through 560, 500
    // and 440, so the fourth shape is level with the first.
    for (int i = 0; i < 6; i++) // a few soft shapes so that transitions are visible
        c.Ellipse(160.f + i * 200, 560.f - (i % 3) * 60, 140, 90, Hex(0xFFFFFF, 0.08f));
    Lettering(c, caption, kWidth / 2.f, 60, 40, kInk, true);
    return c;
}

// The background is left unpainted, since a sprite is shown over a backdrop. The body reaches down
// to y 620, the canvas's last row, because the sprite stands on the bottom edge of the screen and
// a gap there would make it float.
Canvas Guide() {
    Canvas c(400, 620);
    c.Ellipse(200, 150, 95, 105, Hex(0xF2D7C4));       // face
    c.RoundRect(80, 250, 320, 620, 60, Hex(0x5C7FD6)); // body
    c.Ellipse(200, 95, 110, 70, Hex(0x3A2A28));        // hair
    // The eyes have to come after the hair: the hair reaches down to about y 161 at this x, and
    // the eyes start at 146, so the other order would cover their upper half.
    c.Ellipse(165, 160, 10, 14, Hex(0x2A2030));        // eyes
    c.Ellipse(235, 160, 10, 14, Hex(0x2A2030));
    c.Line(180, 205, 220, 205, 4, Hex(0xB0505A)); // mouth
    Lettering(c, "placeholder", 200, 420, 28, kInk, true);
    return c;
}

// The corner radius is a quarter of the height, capped at 12: the 200-pixel window gets 12, the
// 44-pixel plate 11, a 40-pixel choice box 10 and a 24-pixel button 6. The frame goes on after the
// fill so that it stays visible.
Canvas Box(int w, int h, bool lit) {
    Canvas c(w, h);
    c.RoundRect(0, 0, (float)w, (float)h, std::min(h / 4.f, 12.f), lit ? Hex(0x34508F, 0.9f) : kShade);
    c.RoundFrame(1, 1, w - 1.f, h - 1.f, std::min(h / 4.f, 12.f), 2, lit ? Hex(0xFFE9A0) : kEdge);
    return c;
}

// Cut into 3 × 3 tiles, this gives tiles of 8 × 8. The corner radius of 6 keeps each curve inside
// its corner tile, so the edge tiles hold straight lines only and can be repeated without a
// visible break.
Canvas WindowParts() {
    Canvas c(24, 24);
    c.RoundRect(0, 0, 24, 24, 6, kShade);
    c.RoundFrame(1, 1, 23, 23, 6, 2, kEdge);
    return c;
}

// The frames lie side by side in one strip of 192 × 24, in playing order.
Canvas ClickMarker() {
    Canvas c(kMarkCell * kMarkFrames, kMarkCell);
    for (int f = 0; f < kMarkFrames; f++) {
        // One full sine turn is spread over the frames, so a ninth frame would equal the first and
        // the loop has no jump. The offset is halved below: frame 2 sits 2 pixels low (y 14) and
        // frame 6 sits 2 pixels high (y 10).
        float bob = 4 * std::sin(f * 6.2832f / kMarkFrames);
        float x = f * kMarkCell + kMarkCell / 2.f, y = kMarkCell / 2.f + bob / 2;
        // A triangle pointing down. At its extremes it covers y 5 to 20 and stays 5 pixels from
        // either side of its cell, so no frame spills into its neighbour.
        c.Polygon({{x - 7, y - 5}, {x + 7, y - 5}, {x, y + 6}}, kInk);
    }
    return c;
}

// state is 0 for normal, 1 for pointed and 2 for pressed, the order in which Main hands out the
// letters A, B and C. The pointed form is the lit box; the pressed one is the unlit box under a
// translucent tint.
Canvas QuickButton(const char* label, int state) {
    Canvas c = Box(kButtonW, kButtonH, state == 1);
    // Laid on before the label, so the tint colours the box and leaves the lettering clear.
    if (state == 2) c.RoundRect(2, 2, kButtonW - 2.f, kButtonH - 2.f, 5, Hex(0xFFE9A0, 0.35f));
    Text(c, label, kButtonW / 2.f, 5, 13, kInk, true);
    return c;
}

// A short melody of soft sine tones (music track 1) or a rising chirp (the voice clip).
PcmAudio Tones(bool melody) {
    PcmAudio a;
    a.channels = 1;
    a.rate = 22050;
    static const float kNotes[] = {523.3f, 659.3f, 784.0f, 659.3f, 587.3f, 698.5f, 880.0f, 698.5f};
    // Half a second per note: 11025 frames at 22050 Hz.
    const int noteFrames = a.rate / 2;
    // The melody is 16 notes, 176400 frames or 8 seconds. The chirp is 16537 frames, about three
    // quarters of a second; multiplying before dividing keeps the integer arithmetic from losing
    // the fraction.
    int frames = melody ? noteFrames * 16 : a.rate * 3 / 4;
    a.samples.resize((size_t)frames);
    // The phase is summed sample by sample instead of being worked out from the time, so the wave
    // stays continuous while the frequency changes. The chirp needs this, as its pitch moves with
    // every sample.
    double phase = 0;
    for (int i = 0; i < frames; i++) {
        // The eight notes are played twice over the 16 slots; the chirp climbs from 300 Hz to
        // nearly 800 Hz.
        float f = melody ? kNotes[(i / noteFrames) % 8] : 300.f + 500.f * i / frames;
        // Position from 0 up to just under 1, within the current note for the melody and within
        // the whole clip for the chirp. The cast to float has to come before the division, or the
        // result would always be 0.
        float t = melody ? (float)(i % noteFrames) / noteFrames : (float)i / frames;
        // A note rises to full strength over its first twentieth (25 ms) and then fades in a line,
        // standing at 0.5 halfway through. The chirp swells and fades along half a sine. Both
        // start and end near silence, which avoids clicks at the joins.
        float envelope = melody ? std::min(1.f, t * 20) * (1 - t) : std::sin(t * 3.1416f);
        phase += 2 * 3.14159265 * f / a.rate;
        // The envelope does not exceed 1, so samples stay within ±9000, well inside the 16-bit
        // range.
        a.samples[(size_t)i] = (int16_t)(9000 * envelope * std::sin(phase));
    }
    return a;
}

// A 24-bit bitmap (the panic screen's picture is read as a plain BMP file).
std::vector<uint8_t> PanicBitmap() {
    // BMP rows must fill a multiple of 4 bytes. 1280 × 3 = 3840 already does, so no padding is
    // written; a width such as 1278 (3834 bytes) would need 2 bytes more per row.
    const int w = kWidth, h = kHeight, row = w * 3;
    // Zero filling matters: header fields not set below stay 0, which among other things marks the
    // pixels as uncompressed.
    std::vector<uint8_t> b(54 + (size_t)row * h, 0);
    // Writes the low n bytes of v, lowest first, as BMP requires, whatever the byte order of the
    // machine: put(26, 1, 2) stores 01 00.
    auto put = [&](size_t at, uint32_t v, int n) {
        for (int k = 0; k < n; k++)
            b[at + k] = (uint8_t)(v >> (8 * k));
    };
    b[0] = 'B', b[1] = 'M';
    put(2, (uint32_t)b.size(), 4);
    // Where the pixels start: the 14-byte file header plus the 40-byte info header, whose own size
    // goes in next.
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, w, 4);
    // A positive height means the rows are stored from the bottom up, so y 0 in the loop below is
    // the lowest line of the picture.
    put(22, h, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            uint8_t v = (y / 24) % 2 ? 0xE8 : 0xF4; // a plain ruled page
            size_t at = 54 + (size_t)y * row + (size_t)x * 3;
            // All three channels are equal, so the format's blue, green, red order plays no part
            // here; a coloured page would have to follow it.
            b[at] = b[at + 1] = b[at + 2] = v;
        }
    return b;
}

// Writes files below dir and counts failures instead of stopping, so one run reports every text or
// picture it could not write. The count grows by what ToolError returns, and Main turns it into
// the exit code at the end. The subfolders must exist before the first call.
struct Writer {
    fs::path dir;
    int failures = 0;
    void Text(const char* rel, const char* text) {
        fs::path p = dir / rel;
        if (!ToolWriteFile(p.string(), text, std::char_traits<char>::length(text)))
            failures += ToolError("cannot write " + p.string());
    }
    // name is bare: the images folder and the .png ending are added here.
    void Picture(const Canvas& c, const std::string& name) {
        std::string error;
        fs::path p = dir / "images" / (name + ".png");
        if (!CanvasWritePng(c, p.string(), error)) failures += ToolError(p.string() + ": " + error);
    }
};

int Main(const std::vector<std::string>& args) {
    if (ToolWantsHelp(args)) {
        std::printf("usage: akaritool %s\n"
                    "  writes a new game's source tree into DIR (which must not exist or be empty):\n"
                    "  config.ini, scripts, placeholder pictures, a music track, a voice clip and a\n"
                    "  README; `akaritool build DIR OUT && akaritool play OUT` works at once\n",
                    kUsage);
        return 0;
    }
    // Refusing a leading '-' keeps a mistyped option from becoming a folder name; such a folder
    // can still be given as ./-name.
    if (args.size() != 1 || args[0].empty() || args[0][0] == '-') return ToolUsage(kUsage);
    Writer w{args[0]};
    std::error_code ec;
    // A path that does not exist or an empty folder passes; a plain file or a folder with content
    // is refused, so existing work is not overwritten.
    if (fs::exists(w.dir, ec) && !(fs::is_directory(w.dir, ec) && fs::is_empty(w.dir, ec)))
        return ToolError(args[0] + " exists and is not an empty folder");
    // Also creates DIR itself and any missing parents; a folder that is already there is not an
    // error.
    for (const char* sub : {"scripts", "images", "music", "voice", "files"})
        fs::create_directories(w.dir / sub, ec);
    if (ec) return ToolError("cannot create " + args[0] + ": " + ec.message());

    w.Text("config.ini", kConfig);
    w.Text("scripts/_DEF.s", kDef);
    w.Text("scripts/_start.s", kStart);
    w.Text("scripts/outside.s", kOutside);
    w.Text("scripts/stitle.s", kTitle);
    w.Text("README.md", kReadme);

    // The picture names here and below are what the scripts ask for after @BG and @SPR, so a
    // rename must be made in both places.
    w.Picture(Backdrop(0x9CC7F0, 0xF6E7C8, "はじめてのゲーム"), "bg_title");
    w.Picture(Backdrop(0xF7E3C0, 0xC99A6B, "部屋 (bg_room)"), "bg_room");
    w.Picture(Backdrop(0x86B8E8, 0x7FA070, "外 (bg_street)"), "bg_street");
    w.Picture(Guide(), "ch_guide");
    w.Picture(WindowParts(), "win_parts");
    w.Picture(Box(kFrameW, kFrameH, false), "sys_tw");
    w.Picture(Box(kPlateW, kPlateH, false), "sys_np");
    w.Picture(ClickMarker(), "sys_clickw");
    // The two forms of the choice box share one size, so hovering changes the colours and not the
    // outline.
    w.Picture(Box(kChoiceW, kChoiceH, false), "sys_sel");
    w.Picture(Box(kChoiceW, kChoiceH, true), "sys_sel2");
    static const char* const kLabels[] = {"スキップ", "消す",   "ログ",   "オート", "Qセーブ",
                                          "Qロード",  "セーブ", "ロード", "設定",   "ボイス"};
    // The 10 must match the number of labels. kConfig gives real positions to buttons 1 to 10 as
    // well; 11 to 16 get no picture and so do not exist in the game.
    for (int k = 0; k < 10; k++)
        for (int state = 0; state < 3; state++) {
            char name[16];
            // k 0 with state 1 gives SYS_QB01B, and k 9 with state 2 gives SYS_QB10C: nine
            // characters and the terminator, which fit the buffer.
            std::snprintf(name, sizeof name, "SYS_QB%02d%c", k + 1, "ABC"[state]);
            w.Picture(QuickButton(kLabels[k], state), name);
        }

    std::string error;
    // The names are tied to the scripts' numbering: 01.wav is what @MUSIC 1 plays, and guide001 is
    // the clip for @CV guide001. If the first write fails the second is not tried, and one message
    // stands for both.
    if (!WriteWav((w.dir / "music/01.wav").string(), Tones(true)) ||
        !WriteWav((w.dir / "voice/guide001.wav").string(), Tones(false)))
        w.failures += ToolError("cannot write the sound files in " + args[0]);
    std::vector<uint8_t> panic = PanicBitmap();
    if (!ToolWriteFile((w.dir / "files/PANIC.BMP").string(), panic.data(), panic.size()))
        w.failures += ToolError("cannot write " + (w.dir / "files/PANIC.BMP").string());
    // Checked only after all the steps above have run; whatever could be written stays on disk.
    if (w.failures) return 1;
    std::printf("%s: a new game; build it with: akaritool build %s OUT\n", args[0].c_str(), args[0].c_str());
    return 0;
}

// Main is local to this file, so this object is what makes it reachable: it is built at program
// start and carries the command's name, its summary and the function to run.
ToolCommand reg("new", "writes a new game's source tree that builds and plays at once", Main);

} // namespace
