// State of the display platform (lifetime: the whole run; the few fields that do not start
// at zero say so), shared by its files (plat_window, plat_draw, plat_input,
// plat_menu, plat_text, plat_headless) and read by the platform tests. Nothing above the
// platform includes this; the contract is plat_display.h.
#pragma once
#include "platform/plat_display.h"

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

// ---- Handles ----
// A handle is kind << 24 | generation << 12 | slot: kinds keep CPU images, drawables and text
// inputs apart, and the generation (bumped at each reuse of a slot) makes stale handles fail.
constexpr int kHandleKindCpu = 1;
constexpr int kHandleKindGpu = 2;
constexpr int kHandleKindInput = 3;
constexpr int kHandleSlotBits = 12;
constexpr int kHandleGenMask = 0xFFF;
static_assert(kMaxCpuImages <= 1 << kHandleSlotBits && kMaxGpuImages <= 1 << kHandleSlotBits);

inline int PlatHandleMake(int kind, int generation, int slot) {
    return kind << 24 | (generation & kHandleGenMask) << kHandleSlotBits | slot;
}

// ---- Images ----
enum class PlatCpuFormat : uint8_t { Bgra, Rgb, Pal8 };
enum class PlatGpuKind : uint8_t { Picture, Rule, Screen };

struct PlatCpuImage {
    bool Used;
    uint16_t Generation;
    PlatCpuFormat Format;
    int Width, Height;
    std::vector<uint32_t> Pixels; // Bgra / Rgb: Width × Height
    std::vector<uint8_t> Indices; // Pal8: Width × Height
    uint32_t Palette[256];        // Pal8: 0xFFRRGGBB entries
};

struct PlatGpuImage {
    bool Used;
    uint16_t Generation;
    PlatGpuKind Kind;
    int Width, Height;
    uint64_t Serial;              // changes with every write of the pixels (creation included); never reused
    uint64_t RecordedIn;          // ComposeSerial of the last frame whose draw list reads this image
    std::vector<uint32_t> Pixels; // Picture / Screen: Width × Height
    std::vector<uint8_t> Rule;    // Rule: Width × Height grey values
};

// A surface the compositor writes: the back buffer or a screen drawable.
struct PlatSurface {
    uint32_t* Pixels;
    int Width, Height, Pitch; // Pitch in pixels
};

// A rectangle of pixels [X1, X2) × [Y1, Y2); empty when X1 >= X2 or Y1 >= Y2.
struct PlatRect {
    int X1, Y1, X2, Y2;
};

// ---- Frame composition ----
// Between PlatComposeBegin and PlatComposeEnd every draw into the back buffer is recorded as one
// entry of the frame's draw list instead of drawn. The end compares the list with the previous
// frame's, entry by entry: the back buffer already holds the previous list's picture, so only
// the rectangle that covers every entry that differs (where it was and where it is) is drawn
// again, clipped, with the whole list. Each pixel is computed by the same arithmetic whatever the
// clip, so the result equals a whole redraw to the pixel.
enum class PlatDrawKind : uint8_t { Part, Stretched, Rotated, Rule, Box, Clear };

struct PlatDrawOp {
    PlatDrawKind Kind;
    uint8_t UseAlpha, Fill;
    int Image, Rule;                  // drawable handles (-1 none)
    uint64_t ImageSerial, RuleSerial; // their pixel versions when recorded
    int X, Y, X2, Y2;                 // Part, Rule: top-left; Stretched, Box: the rectangle; Rotated: centre
    int SrcX, SrcY, SrcW, SrcH;       // Part: the source rectangle
    int Opacity;                      // 0..255, the blend mode folded in
    int Threshold, Border;            // Rule
    uint32_t Colour;                  // Box: 0xRRGGBB
    double Scale, Angle;              // Rotated
    PlatRect Bounds;                  // the back-buffer pixels it may change
};
constexpr int kMaxFrameDraws = 4096; // entries of one frame's list; a longer frame is drawn as it comes

// ---- Events ----
// Window events and headless injections meet in one queue, drained by PlatPumpMessages, so
// that both go through the same handling (menu hit tests, pointer mapping, text input).
enum class PlatEventType : uint8_t {
    PointerWindow, // A, B = window pixel
    ButtonDown,    // A = button bits
    ButtonUp,      // A = button bits
    Wheel,         // A = steps
    KeyDown,       // A = DirectInput code
    KeyUp,         // A = DirectInput code
    Text,          // Text = committed UTF-8
    Focus,         // A = 1 gained, 0 lost
    Close,
    Resized, // A, B = new client size
    DeviceReset,
};
constexpr int kMaxPlatEvents = 1024;   // queue capacity; events beyond it are dropped
constexpr int kPlatEventTextSize = 64; // bytes of committed text one event carries

struct PlatEvent {
    PlatEventType Type;
    int A, B;
    char Text[kPlatEventTextSize];
};

// ---- Menu ----
constexpr int kMenuLabelSize = 64; // bytes of a label (Shift-JIS), terminator included

struct PlatMenuItem {
    bool Used;
    char Label[kMenuLabelSize];
    int Parent; // index of the top-level item, −1 at the top level
    int Order;  // insertion order (items are shown in it)
    bool Enabled;
    bool Taken; // chosen since the last PlatMenuItemTaken
};

// ---- Text inputs ----
struct PlatTextInput {
    bool Used;
    uint16_t Generation;
    int MaxBytes;
    bool Cancelable, SingleByteOnly, DigitsOnly;
    int State;        // 0 editing, 1 done, 2 cancelled
    std::string Text; // Shift-JIS
    int Cursor;       // byte offset into Text, always on a character boundary
};

struct PlatDisplayState {
    // Configuration (set before or after PlatInit).
    bool Headless;
    bool Initialised;
    int DisplayWidth = 640, DisplayHeight = 480, DisplayBits = 32; // back-buffer size; bits 16 or 32
    bool FullScreen;                                               // false = in a window
    bool Resizable, Stretch = true, RunWhenInactive = true, VSync;
    bool HasVSync;        // the renderer waits for the vertical blank itself
    bool SurfaceRenderer; // SDL's software renderer: the window keeps its pixels between presents
    int64_t LastFrameNs;  // monotonic time of the last frame step (the pacing grid)
    bool PresentForced;   // the window needs a present whatever the back buffer holds
    bool MenuAutoHide;
    double ScaleX = 1, ScaleY = 1; // window stretch factors
    std::string TitleUtf8;
    bool CursorHidden;
    int IconId;

    // Window (real mode).
    SDL_Window* Window;
    SDL_Renderer* Renderer;
    SDL_Texture* Texture;     // streaming, back-buffer size
    SDL_Texture* MenuTexture; // streaming, the menu layer (client width × client height)
    int TextureWidth, TextureHeight;
    int MenuTextureWidth, MenuTextureHeight;
    uint64_t TickBase;             // SDL tick at PlatInit
    int ClientWidth, ClientHeight; // window client size in pixels

    // Headless.
    int64_t HeadlessClockMs;
    int HeadlessFrameMs = kHeadlessFrameMs;
    PlatDateTime HeadlessTime;
    int HeadlessDesktopW = 1920, HeadlessDesktopH = 1080;
    int64_t VideoMemory = -1;
    int HeadlessDpi = 96;
    std::vector<PlatDisplayMode> HeadlessModes = {
        {1920, 1080, 32}, {1920, 1080, 16}, {1280, 1024, 32}, {1280, 1024, 16},
        {1280, 720, 32},  {1280, 720, 16},  {1024, 768, 32},  {1024, 768, 16},
        {800, 600, 32},   {800, 600, 16},   {640, 480, 32},   {640, 480, 16},
    };
    std::vector<std::string> HeadlessCandidates; // UTF-8
    std::string Composition;                     // UTF-8, the input method's current text
    int CompositionCursor;                       // characters into Composition

    // Frame.
    std::vector<uint32_t> BackBuffer;
    // Composition (PlatComposeBegin .. PlatComposeEnd). Two lists, the frame being recorded and
    // the one before; the back buffer holds the previous list's picture while PreviousValid.
    PlatDrawOp FrameDraws[2][kMaxFrameDraws];
    int FrameDrawCount[2];
    int FrameCurrent;                 // the list being recorded: 0 or 1
    bool Composing;                   // recording
    bool ComposeDirect;               // this frame is drawn as it comes (see ComposeGoDirect)
    bool PreviousValid;               // the back buffer is the previous list's picture
    bool PartialCompose = true;       // false: every composed frame is drawn whole (tests compare the two)
    uint64_t ComposeSerial;           // counts composed frames
    uint64_t ContentSerial;           // last Serial handed to a drawable
    PlatRect LastRedrawn;             // what the last PlatComposeEnd drew (tests, benchmarks)
    PlatRect Changed;                 // back-buffer pixels changed since the window's texture last took them
    bool TextureStale;                // the window's texture holds nothing usable: upload it whole
    int DrawTarget = kDrawTargetBack; // kDrawTargetBack or a screen handle
    int BlendMode = kPlatBlendAlpha, BlendOpacity = 255;
    void (*RestoreHook)();
    bool RestorePending;
    bool CloseRequested;
    bool Active = true;

    // Input.
    int PointerWinX, PointerWinY; // window pixels
    int Buttons;                  // held game buttons
    int Wheel;                    // steps not yet taken
    uint8_t Keys[256];
    int PendingKeys[64]; // key presses not yet taken by PlatWaitKey (ring)
    int PendingKeyHead, PendingKeyCount;
    PlatEvent Events[kMaxPlatEvents];
    int EventHead, EventCount;

    // Images.
    PlatCpuImage Cpu[kMaxCpuImages];
    PlatGpuImage Gpu[kMaxGpuImages];
    int ColumnMap[kMaxImageSide]; // stretch column table, reused by every stretched draw

    // Menu.
    PlatMenuItem Menu[kMaxMenuItems];
    int MenuOrderNext;
    int MenuOpen = -1;  // index of the top-level item whose sub-menu is open, −1 none
    int MenuHover = -1; // index of the item under the pointer, −1 none
    bool MenuDirty;     // the menu layer must be redrawn
    bool MenuRevealed;  // auto-hide: shown because the pointer is at the top

    // Text.
    int FontSize = 24;
    int FontHandle = -1; // plat_font handle for FontSize, −1 none
    int FontHandleSize;
    int MenuFont = -1; // plat_font handle for the menu labels
    bool FontsTried;   // the menu font was looked for (found or not)
    PlatTextInput Inputs[kMaxTextInputs];
    int ActiveInput = -1; // slot, −1 none
};

extern PlatDisplayState platDisplay;

// ---- Shared helpers (inside the platform only) ----
// Queues an event (dropped when the queue is full).
void PlatEventPush(PlatEventType type, int a, int b, const char* text);
// Handles every queued event.
void PlatEventsDrain();
// The surface draws go to.
PlatSurface PlatTargetSurface();
// The surface of the back buffer.
PlatSurface PlatBackSurface();
// Resizes the back buffer to the display size (cleared to black).
void PlatBackBufferResize();
// Drawable slot of a handle, nullptr when stale or foreign.
PlatGpuImage* PlatGpuLookup(int handle);
// The menu strip's height in window pixels: kMenuBarHeight when shown, else 0.
int PlatMenuBarShownHeight();
// True when the menu reserves its strip above the picture (windowed, items, not auto-hidden).
bool PlatMenuReservesStrip();
// Where the back buffer lands in the window's client area.
void PlatPictureRect(int* x, int* y, int* w, int* h);
// Maps a window pixel to back-buffer pixels.
void PlatWindowToBack(int wx, int wy, int* bx, int* by);
// Menu handling for a press at a window pixel; true when the menu took it.
bool PlatMenuPress(int wx, int wy);
// Menu hover for a pointer move at a window pixel.
void PlatMenuPointer(int wx, int wy);
// Draws the menu layer (bar and open sub-menu) into a client-sized 0xAARRGGBB buffer.
void PlatMenuRender(uint32_t* pixels, int width, int height);
// Text input handling of a key press (DirectInput code) and of committed UTF-8 text.
void PlatTextInputKey(int keyCode);
void PlatTextInputText(const char* utf8);
// Recomputes the client size from the display size, scale and menu.
void PlatClientSizeUpdate();
// Draws Shift-JIS text into a surface with a font handle of plat_font (colour 0xRRGGBB,
// weight 0..256 scaling each glyph's coverage); returns the advance width.
int PlatTextRender(const PlatSurface& s, int font, int x, int y, const std::string& text, uint32_t colour,
                   int weight);
// Width of Shift-JIS text with a plat_font handle.
int PlatTextMeasure(int font, const std::string& text);
// Ascent of a font (0 when none).
int PlatFontAscentOr(int font, int fallback);
// Closes the message and menu fonts (shutdown).
void PlatTextFontsClose();
// The font for the message text at the current size, opened on demand (−1 when none).
int PlatMessageFont();
// Fills a rectangle of a surface with a colour at a weight (0..256), clipped.
void PlatFillRect(const PlatSurface& s, int x1, int y1, int x2, int y2, uint32_t colour, int weight);
// Drops every drawable as a device reset does and arms the restore hook.
void PlatDeviceLost();
// The whole back buffer as a rectangle, and rectangle helpers.
PlatRect PlatBackRect();
PlatRect PlatRectUnion(const PlatRect& a, const PlatRect& b);
PlatRect PlatRectIntersect(const PlatRect& a, const PlatRect& b);
inline bool PlatRectEmpty(const PlatRect& r) {
    return r.X1 >= r.X2 || r.Y1 >= r.Y2;
}
// Composition: a recorded frame stops recording here; what it recorded so far is drawn whole
// and the rest of the frame is drawn as it comes. Called before anything reads the back buffer
// or changes a drawable the frame's list reads.
void PlatComposeGoDirect();
