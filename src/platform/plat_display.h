// The display side of the platform: the game window and its frame, the software compositor
// that draws every picture, CPU-side and drawable images, the window menu, the platform's own
// message text, text input through the input method, mouse and keyboard, display modes, and
// the headless mode that runs all of it with no window.
//
// Pictures. Every draw writes a 32-bit back buffer of the display size (pixels 0xAARRGGBB,
// bytes blue, green, red, alpha). PlatPresent uploads it once to the window, stretched to the
// window's client area below the menu bar. Results are the same to the pixel on every machine:
// integer arithmetic only (the rotated draw aside, whose sample positions come from doubles).
//
// Blending (PlatBlendSet): mode 1 blends at an opacity 0..255, mode 0 draws at full opacity.
// A draw with useAlpha 0 is opaque: the image's alpha is taken as 255 and only the opacity
// applies. With useAlpha 1 a pixel of alpha a weighs w = (a × opacity + 255) >> 8 (so a at
// opacity 255). A weight w (0..255) becomes w' = w + (w >> 7) (0..256) and every byte of the
// target becomes (s × w' + d × (256 − w')) >> 8, the source's alpha byte counting as 255: weight
// 255 copies exactly, weight 0 leaves the target, and the back buffer's alpha stays 255.
//
// Coordinates are back-buffer pixels; rectangles are [x1, x2) × [y1, y2); everything is
// clipped to the draw target, negative positions included. The window menu lies in a strip
// above the back buffer, so the mouse reads negative y there.
//
// Handles are ints; −1 means failure or none. CPU-side images, drawable images and text
// inputs have separate handle spaces, and a handle of a deleted object never names a later
// one, so a stale or foreign handle fails instead of drawing the wrong picture.
//
// Strings are Shift-JIS, converted at this boundary (window title, menu labels, text, input).
// Every call comes from the main thread.
//
// Headless mode: PlatHeadlessSet(true) before PlatInit runs the same operations with no window
// and no audio device. The clock is manual (PlatPresent advances it by one frame step), input
// is injected through the PlatHeadless* calls below, the back buffer is read directly, and the
// display-mode list is fixed. Only the program chooses it (tests, the headless player).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int kMaxCpuImages = 4096;         // CPU-side images alive at once
constexpr int kMaxGpuImages = 4096;         // drawable images (pictures, rules, screens) alive at once
constexpr int kMaxTextInputs = 16;          // text inputs alive at once
constexpr int kMaxMenuItems = 64;           // window-menu items, top level and sub-items together
constexpr int kMaxDisplayModes = 128;       // entries of the display-mode list
constexpr int kMaxImageSide = 16384;        // widest or highest image, back buffer included
constexpr int kMenuBarHeight = 20;          // pixels of the window-menu strip (never scaled)
constexpr int kDrawTargetBack = -2;         // PlatDrawTargetSet: draw into the back buffer
constexpr int kPlatBlendNone = 0;           // PlatBlendSet: no blending, opacity ignored
constexpr int kPlatBlendAlpha = 1;          // PlatBlendSet: alpha blending at an opacity
constexpr int kHeadlessFrameMs = 16;        // default clock advance of one headless PlatPresent
constexpr int kPlatTextInputMaxBytes = 256; // longest text a text input holds (Shift-JIS bytes)

// ---- Window and frame ----

// Opens the window (or the headless stand-in), the compositor and the sound mixer, using the
// values the configuration calls below set beforehand. Called once by start-up. False when no
// window or renderer can be made (headless never fails).
bool PlatInit();
// Closes the mixer, frees every image and text input and closes the window. Called at shutdown.
void PlatShutdown();
// Handles the pending window events (input, menu choices, resizing, focus, device loss, the
// restore hook). Called once per frame by the main loop. 0, or −1 when the window is closing.
int PlatPumpMessages();
// Shows the back buffer in the window and paces the loop to 60 passes a second (sleeping to the
// next step, or waiting for the vertical blank where the renderer does); the menu bar is drawn
// over its strip. Only the back-buffer pixels changed since the last present are uploaded, and
// a frame that changed nothing is not presented at all (only the frame time passes). Headless:
// advances the clock by the frame step instead, whatever changed.
void PlatPresent();
// Composition, once per frame around the drawing of the whole picture (ComposeFrame): between
// Begin and End the draws into the back buffer are collected, and End draws only where the
// frame differs from the one before (the rest of the back buffer already holds it), to the pixel
// what drawing everything gives. The platform sees every draw and every change of a drawable's
// pixels, so callers report nothing; a frame that reads the back buffer (GpuImageFromScreen),
// draws text, or changes a drawable it already drew is drawn whole.
void PlatComposeBegin();
void PlatComposeEnd();
// The next composed frame is drawn whole (for a change the platform cannot see; ComposeChanged).
void PlatComposeInvalidate();
// Tests and `akaritool play --check-compose`, after a frame: draws the last composed frame whole
// into a scratch picture and compares it with the back buffer. False when they differ (true
// when there is nothing to compare: a frame drawn as it came, or a source changed since).
bool PlatComposeCheck();
// Milliseconds since PlatInit, 31 bits (wraps to 0 after about 24 days). Headless: the manual clock.
int PlatTickMs();
// Sets the display size (the back buffer follows it) and, in full screen, the display mode.
// Before PlatInit it only records. bits 16 or 32; refreshHz is a wish. False for other bits,
// a size outside 1..kMaxImageSide, or in full screen a mode the display does not offer.
bool PlatDisplayModeSet(int width, int height, int bits, int refreshHz);
// 1 shows the game in a window, 0 full screen at the display size (no menu bar there). Before
// PlatInit it only records. False when the switch fails (the previous state is kept).
bool PlatWindowedSet(int windowed);
// 1 while the game shows in a window, 0 in full screen.
int PlatWindowedGet();
// Sets the window caption (Shift-JIS). Any time.
void PlatWindowTitleSet(const std::string& title);
// Chooses the window icon: 102 is the icon built into the program, replaced by "icon.png" in
// the current (game) folder when one is there. Other numbers are ignored. Any time.
void PlatWindowIconSet(int iconId);
// Sets the window's stretch factors (back-buffer pixels to window pixels); yScale < 0 means
// the same as xScale. Factors are kept within 0.1..8. Any time; start-up and the size menu.
void PlatWindowScaleSet(double xScale, double yScale);
// The current horizontal stretch factor (the vertical one into *yScale when given). Dragging
// the window border changes it; the input router compares it every frame.
double PlatWindowScaleGet(double* yScale = nullptr);
// resizable 1 lets the player resize the window by its border; stretch 1 stretches the picture
// to the new size (0 keeps it at the set factor, centred). Before or after PlatInit.
void PlatWindowResizableSet(int resizable, int stretch);
// 1 keeps the game running (frames, sound) while the window is not active; 0 makes
// PlatPumpMessages wait for the window to become active again. Any time.
void PlatRunWhenInactiveSet(int run);
// 1 makes PlatPresent wait for the vertical blank (about 60 frames a second). Before PlatInit.
void PlatVSyncSet(int on);
// Chooses where draws go: kDrawTargetBack (−2) the back buffer, or a drawable from
// GpuScreenCreate. False (target unchanged) for any other handle.
bool PlatDrawTargetSet(int target);
// Sets the function called after the drawable images were lost (the graphics device was
// reset): by then every drawable handle is invalid and the hook re-creates what it needs.
// Called once by start-up; nullptr removes it.
void PlatRestoreHookSet(void (*hook)());
// Drops every drawable image as a lost graphics device does and calls the restore hook within
// the next PlatPumpMessages. Tests and the headless player; a real reset goes the same way.
void PlatDeviceLossSimulate();
// Total video memory in bytes, or −1 when unknown (the software compositor needs none; the
// headless value can be set with PlatHeadlessVideoMemorySet).
int64_t PlatVideoMemory();
// 1 while the window has the input focus (headless: as injected, initially 1).
int PlatWindowActive();
// The native window (an SDL_Window*), nullptr when headless or before PlatInit.
void* PlatMainWindow();
// 0 hides the mouse pointer over the window, 1 shows it.
void PlatCursorShow(int show);

// The local date and time.
struct PlatDateTime {
    int Year;    // e.g. 2025
    int Month;   // 1..12
    int Day;     // 1..31
    int Hour;    // 0..23
    int Minute;  // 0..59
    int Second;  // 0..59
    int WeekDay; // 0 Sunday .. 6 Saturday
};
// The current local time. Headless: the set base time plus the manual clock.
PlatDateTime PlatLocalTime();

// The desktop size in pixels (the display the window opens on). Works before PlatInit.
void PlatDesktopSize(int* width, int* height);

// ---- Display modes ----

struct PlatDisplayMode {
    int Width, Height; // pixels
    int Bits;          // 16 or 32
};
// The index-th entry of the display's full-screen modes (each size and depth once, largest
// first). Called by the display-mode switch from index 0 until it returns false.
bool PlatDisplayModeEnum(int index, PlatDisplayMode* mode);
// The display's logical pixels per inch, the scale its desktop asks text to be drawn at: 96 at
// the standard scale, times the window's pixel ratio on a high-density display. Headless: as
// set (PlatHeadlessDpiSet), 96 by default.
int PlatDisplayDpi();

// ---- Window menu ----
// Items are named by their Shift-JIS label; names are unique across the whole menu.

// Removes every item. Called when the menu is rebuilt.
void PlatMenuReset();
// Adds an item at the end of the top level (parent "") or of a top-level item's sub-menu.
// False when the name is empty or already there, the parent is missing or is itself a
// sub-item, or the menu is full.
bool PlatMenuAdd(const std::string& parent, const std::string& item);
// Removes an item (and its sub-items). False when it is not there.
bool PlatMenuItemDelete(const std::string& item);
// 1 once after the player chose the item (a later call gives 0 until it is chosen again), 0
// otherwise or when it is not there. Called every frame by the input router.
int PlatMenuItemTaken(const std::string& item);
// enable 0 greys an item out (it cannot be chosen), 1 enables it. False when it is not there.
bool PlatMenuItemEnable(const std::string& item, int enable);
// 0 keeps the menu bar visible in its strip; 1 hides it until the pointer reaches the top of
// the window, where it then shows over the picture. Any time.
void PlatMenuAlwaysShownSet(int autoHide);

// ---- CPU-side images ----

// Creates a w × h image of 32-bit pixels (bytes B, G, R, A), all 0. −1 for a size outside
// 1..kMaxImageSide or a full table. The picture loader decodes straight into its pixels.
int CpuImageCreate(int width, int height);
// Creates a w × h image without alpha: the same 32-bit layout, but the alpha byte is taken as
// 255 wherever the image is used. −1 as CpuImageCreate.
int CpuImageCreateRgb(int width, int height);
// Creates a w × h image of one byte a pixel, an index into a 256-entry palette (all black, all
// pixels 0). −1 as CpuImageCreate.
int CpuImageCreatePal8(int width, int height);
// Sets palette entry index (0..255) of a palette image. False for another image or index.
bool CpuImagePaletteSet(int image, int index, int r, int g, int b);
// Frees an image. −1 and unknown handles are ignored.
void CpuImageDelete(int image);
// Frees every CPU-side image (the graphics reset).
void CpuImageDeleteAll();
// Size of an image. False (and 0 × 0) for a bad handle.
bool CpuImageSize(int image, int* width, int* height);
// Fills every pixel with (r, g, b, a), each 0..255 (palette images take r as the index).
// False for a bad handle.
bool CpuImageFill(int image, int r, int g, int b, int a);
// The first byte of the pixel rows (top row first) and the bytes per row into *pitch: 4 bytes
// a pixel, or 1 for a palette image. nullptr for a bad handle. Valid until the image is deleted.
uint8_t* CpuImagePixels(int image, int* pitch);
// Bytes per pixel of an image: 4, or 1 for a palette image; 0 for a bad handle.
int CpuImageBytesPerPixel(int image);

// ---- Drawable images ----

// Uploads a CPU-side image as a new drawable (palette images through their palette, alpha 255
// for images without alpha). −1 for a bad handle or a full table.
int GpuImageFromCpu(int cpuImage);
// Uploads a CPU-side image as a rule for GpuImageDrawRule: one value a pixel, the grey level
// (r × 77 + g × 151 + b × 28) >> 8 of each pixel (of its palette entry for palette images).
// −1 for a bad handle or a full table.
int GpuRuleFromCpu(int cpuImage);
// Loads a BMP file by engine path (the file layer) as a drawable. −1 when it is missing or
// not a readable BMP.
int GpuImageLoad(const std::string& path);
// The same from BMP bytes in memory (tests, fuzzing).
int GpuImageLoadMemory(const void* data, size_t size);
// Creates a w × h drawable that can also be a draw target, filled with black (alpha 255 when
// withAlpha is 0, else alpha 0). −1 as CpuImageCreate.
int GpuScreenCreate(int width, int height, int withAlpha);
// Copies the back-buffer rectangle [x1, x2) × [y1, y2) into the top-left of a drawable. False
// for a bad handle, a rectangle not inside the back buffer, or one larger than the image.
bool GpuImageFromScreen(int x1, int y1, int x2, int y2, int image);
// Size of a drawable. False (and 0 × 0) for a bad handle.
bool GpuImageSize(int image, int* width, int* height);
// Frees a drawable. −1 and unknown handles are ignored. Deleting the draw target sends later
// draws to the back buffer.
void GpuImageDelete(int image);
// Frees every drawable (pictures, rules, screens); draws go to the back buffer again.
void GpuImageDeleteAll();
// Frees the image a handle variable of its owner's state holds (if any) and sets the variable to
// −1, the "none" every owner keeps.
inline void CpuImageRelease(int& image) {
    if (image >= 0) CpuImageDelete(image);
    image = -1;
}
inline void GpuImageRelease(int& image) {
    if (image >= 0) GpuImageDelete(image);
    image = -1;
}
// Replaces the drawable a handle variable holds by a fresh upload of a CPU-side picture (none,
// −1, when the picture is none or the upload fails).
inline void GpuImageReplace(int& image, int picture) {
    GpuImageRelease(image);
    if (picture >= 0) image = GpuImageFromCpu(picture);
}
// Reads a drawable's pixels (tests and the headless player): rows of *pitch pixels, nullptr
// for a bad handle or a rule.
const uint32_t* GpuImagePixelsRead(int image, int* width, int* height, int* pitch);

// Draws a drawable with its top-left corner at (x, y) under the current blend. useAlpha 0 draws
// it opaque. False for a bad handle (a draw clipped away entirely is a success).
bool GpuImageDraw(int x, int y, int image, int useAlpha);
// Draws a drawable stretched to the rectangle [x1, x2) × [y1, y2) (nearest pixel; a reversed
// rectangle mirrors it). False for a bad handle.
bool GpuImageDrawStretched(int x1, int y1, int x2, int y2, int image, int useAlpha);
// Draws the part [srcX, srcX + w) × [srcY, srcY + h) of a drawable (clipped to the image) with
// its top-left corner at (x, y). False for a bad handle.
bool GpuImageDrawPart(int x, int y, int srcX, int srcY, int width, int height, int image, int useAlpha);
// Draws a drawable scaled by `scale` and turned by `angle` radians (clockwise on the screen)
// about its centre, which lands on (cx, cy). False for a bad handle.
bool GpuImageDrawRotated(int cx, int cy, double scale, double angle, int image, int useAlpha);
// Draws a drawable at (x, y) through a rule (same size, else stretched over the image): at
// threshold 0 every pixel shows, at 255 none; in between the pixels whose rule value is lowest
// go first, fading over a band `border` rule values wide (1 = a hard edge; 1..255). A pixel
// of rule value r has its weight w' (as for any draw) scaled to (w' × k) >> 8 with
// k = clamp((r − p) × 256 ÷ border, 0, 256) and p = threshold × (255 + border) ÷ 255 − border
// (integer division). False for a bad image or rule handle.
bool GpuImageDrawRule(int x, int y, int image, int rule, int threshold, int border, int useAlpha);
// Sets the blend for later draws: kPlatBlendNone, or kPlatBlendAlpha at opacity 0..255
// (clamped). False for another mode.
bool PlatBlendSet(int mode, int opacity);
// Draws the rectangle [x1, x2) × [y1, y2) in colour 0xRRGGBB (the top byte is ignored), filled
// or as a one-pixel outline, under the current blend. Coordinates in either order.
void PlatBoxDraw(int x1, int y1, int x2, int y2, uint32_t colour, int fill);
// Clears the draw target to black (alpha 255).
void PlatScreenClear();
// The back buffer's pixels (rows of *pitch pixels, top row first), for screenshots and tests.
// nullptr before PlatInit. Between PlatComposeBegin and End it still holds the previous frame.
const uint32_t* PlatBackBuffer(int* width, int* height, int* pitch);
// Reads what the window shows (the current back buffer and menu, drawn as PlatPresent does), as rows of
// width pixels (0xAARRGGBB). False when headless or the renderer cannot read back.
bool PlatWindowRead(std::vector<uint32_t>& pixels, int* width, int* height);

// ---- Text (system messages) ----

// Sets the size in pixels (the em size) of the platform's message text; 24 by default.
void PlatFontSizeSet(int size);
// Width in pixels of a Shift-JIS text drawn at the current size (0 for "" or no font).
int PlatTextWidth(const std::string& text);
// Draws a Shift-JIS text with its top-left at (x, y) in colour 0xRRGGBB under the current
// blend, in a Japanese font. False when no font is available.
bool PlatTextDraw(int x, int y, const std::string& text, uint32_t colour);

// ---- Text input (the input method) ----

// Creates a one-line text input of at most maxBytes Shift-JIS bytes (1..kPlatTextInputMaxBytes).
// cancelable 1 lets Escape cancel it; singleByteOnly accepts only one-byte characters;
// digitsOnly only digits. −1 when the table is full or maxBytes is out of range.
int TextInputCreate(int maxBytes, int cancelable, int singleByteOnly, int digitsOnly);
// Gives the keyboard to a text input (typed text, Backspace, Enter, Escape go to it; the
// keyboard state still reads the keys). False for a bad handle.
bool TextInputActivate(int input);
// 0 editing, 1 done (Enter), 2 cancelled (Escape), −1 for a bad handle.
int TextInputState(int input);
// Draws the line being edited at (x, y): the text, the input method's composition (underlined)
// at the cursor, and the cursor, in the message font. False for a bad handle.
bool TextInputDraw(int x, int y, int input);
// Draws the input method's candidate list at (x, y) when the platform reports one (the
// headless injection); with a desktop input method, which shows its own candidate window,
// moves that window to (x, y). False for a bad handle.
bool TextInputDrawCandidates(int x, int y, int input);
// The text entered so far (Shift-JIS); "" for a bad handle.
std::string TextInputGet(int input);
// Frees a text input (the keyboard returns to the game when it was active). −1 ignored.
void TextInputDelete(int input);
// Frees every text input.
void TextInputDeleteAll();

// ---- Input ----

// The mouse position in back-buffer pixels: window scaling and the menu bar taken out (y < 0
// over the bar). Last known position when the pointer left the window.
void PlatMousePos(int* x, int* y);
// Buttons held: bit 0 left, 1 right, 2 middle. Presses on the menu bar are not reported.
int PlatMouseButtons();
// Wheel steps since the last call (positive away from the player), then resets to 0.
int PlatWheelTake();
// Fills 256 bytes, indexed by DirectInput key code: 1 while the key is held, else 0.
void PlatKeyboardState(uint8_t keys[256]);
// Waits until a key is pressed and returns its DirectInput code; 0 when the window closes.
// Headless: takes the next injected key press, 0 at once when there is none.
int PlatWaitKey();
// The DirectInput key code of an SDL scancode, 0 for a key that has none.
int PlatKeyCodeFromScancode(int scancode);

// ---- Headless mode ----

// Chooses headless mode. Called by the program before PlatInit; ignored afterwards.
void PlatHeadlessSet(bool headless);
// True when headless mode was chosen.
bool PlatIsHeadless();
// Moves the manual clock on by ms (negative values ignored) and the mixer with it.
void PlatHeadlessAdvanceMs(int ms);
// Sets how far each PlatPresent moves the manual clock (default kHeadlessFrameMs; 0 freezes it).
void PlatHeadlessFrameMsSet(int ms);
// Sets the local time that PlatLocalTime reports at clock 0.
void PlatHeadlessLocalTimeSet(const PlatDateTime& time);
// Sets the desktop size reported headless (default 1920 × 1080).
void PlatHeadlessDesktopSet(int width, int height);
// Replaces the headless display-mode list (at most kMaxDisplayModes entries are kept); an empty
// list offers no full-screen mode at all. PlatShutdown keeps it.
void PlatHeadlessDisplayModesSet(const std::vector<PlatDisplayMode>& modes);
// Sets the answer of PlatDisplayDpi (values below 1 give the default 96).
void PlatHeadlessDpiSet(int dpi);
// Sets the answer of PlatVideoMemory (default −1, unknown).
void PlatHeadlessVideoMemorySet(int64_t bytes);
// Moves the pointer to window pixel (x, y) (the menu bar at the top, then the stretched back
// buffer); seen by the next PlatPumpMessages, like every injection below.
void PlatHeadlessPointerWindowSet(int x, int y);
// Moves the pointer to back-buffer pixel (x, y) (y < 0 over the menu bar).
void PlatHeadlessPointerSet(int x, int y);
// Presses (down true) or releases buttons (bits as PlatMouseButtons) where the pointer is;
// a press over the menu bar works the menu.
void PlatHeadlessButtons(int bits, bool down);
// Turns the wheel by steps.
void PlatHeadlessWheel(int steps);
// Presses or releases a key by DirectInput code (text inputs see Enter, Escape, Backspace,
// the arrows, Home, End and Delete).
void PlatHeadlessKey(int keyCode, bool down);
// Chooses a menu item as the player would. False when it is missing or greyed out.
bool PlatHeadlessMenuChoose(const std::string& item);
// Types committed text (UTF-8) into the active text input.
void PlatHeadlessTextInput(const std::string& utf8);
// Sets the input method's composition (UTF-8, cursor in characters) and candidate list.
void PlatHeadlessTextEditing(const std::string& utf8, int cursor, const std::vector<std::string>& candidates);
// Gives (true) or takes away (false) the window focus.
void PlatHeadlessFocus(bool active);
// Asks the window to close, as the close button does.
void PlatHeadlessCloseRequest();
// The window caption as UTF-8 (tests).
std::string PlatWindowTitleUtf8();
// The window's client size in pixels: the menu bar's strip (when shown) plus the stretched
// back buffer. Headless: the size the window would have.
void PlatWindowClientSize(int* width, int* height);
// Sets the window's client size as a border drag does (tests; a real window asks the
// window manager). The stretch factors follow when resizing stretches.
void PlatWindowClientSizeSet(int width, int height);
