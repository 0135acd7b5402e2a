// The game window and its frame: start and shutdown, the event pump, presenting the back
// buffer (stretched below the menu strip), the clock, display modes, full screen, scaling and
// the window's small settings. Headless runs keep the same geometry with no window, so
// pointer mapping and the menu behave identically in tests.
#include "platform/plat_display_state.h"
#include "platform/plat_file.h"
#include "platform/plat_services.h"
#include "platform/plat_sjis.h"
#include "platform/plat_sound.h"

#include <SDL.h>
#include <malloc.h>
#include <png.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

static bool FullScreenEnter();

// The heap's handling of large blocks (glibc): a block below 32 MB comes from the heap rather
// than from a mapping of its own, and up to 64 MB of freed memory at the heap's top is kept.
static constexpr int kHeapBlockMapBytes = 32 << 20;
static constexpr int kHeapKeepBytes = 64 << 20;

// ---- geometry ----

static int FloorDiv(int64_t a, int64_t b) {
    return (int)(a >= 0 ? a / b : -((-a + b - 1) / b));
}

void PlatClientSizeUpdate() {
    PlatDisplayState& d = platDisplay;
    if (d.FullScreen) {
        if (d.Window) {
            SDL_GetWindowSize(d.Window, &d.ClientWidth, &d.ClientHeight);
        } else {
            d.ClientWidth = d.DisplayWidth;
            d.ClientHeight = d.DisplayHeight;
        }
        return;
    }
    d.ClientWidth = std::max(1, (int)std::lround(d.DisplayWidth * d.ScaleX));
    d.ClientHeight = std::max(1, (int)std::lround(d.DisplayHeight * d.ScaleY)) +
                     (PlatMenuReservesStrip() ? kMenuBarHeight : 0);
}

void PlatPictureRect(int* x, int* y, int* w, int* h) {
    PlatDisplayState& d = platDisplay;
    int strip = PlatMenuReservesStrip() ? kMenuBarHeight : 0;
    int areaW = d.ClientWidth, areaH = d.ClientHeight - strip;
    int pw, ph;
    if (d.FullScreen) {
        // Fit the picture, keeping its shape (the display mode normally matches it exactly).
        if ((int64_t)areaW * d.DisplayHeight <= (int64_t)areaH * d.DisplayWidth) {
            pw = areaW;
            ph = (int)((int64_t)areaW * d.DisplayHeight / d.DisplayWidth);
        } else {
            ph = areaH;
            pw = (int)((int64_t)areaH * d.DisplayWidth / d.DisplayHeight);
        }
    } else {
        pw = std::max(1, (int)std::lround(d.DisplayWidth * d.ScaleX));
        ph = std::max(1, (int)std::lround(d.DisplayHeight * d.ScaleY));
    }
    pw = std::max(pw, 1);
    ph = std::max(ph, 1);
    *x = (areaW - pw) / 2;
    *y = strip + (areaH - ph) / 2;
    *w = pw;
    *h = ph;
}

void PlatWindowToBack(int wx, int wy, int* bx, int* by) {
    int px, py, pw, ph;
    PlatPictureRect(&px, &py, &pw, &ph);
    *bx = FloorDiv((int64_t)(wx - px) * platDisplay.DisplayWidth, pw);
    *by = FloorDiv((int64_t)(wy - py) * platDisplay.DisplayHeight, ph);
}

void PlatWindowClientSize(int* width, int* height) {
    if (width) *width = platDisplay.ClientWidth;
    if (height) *height = platDisplay.ClientHeight;
}

// A new client size from the player (border drag) or a test: the stretch factors follow,
// unless it is the size the current factors already give.
static void ClientResized(int w, int h) {
    PlatDisplayState& d = platDisplay;
    int oldW = d.ClientWidth, oldH = d.ClientHeight;
    PlatClientSizeUpdate();
    bool expected = w == d.ClientWidth && h == d.ClientHeight;
    d.ClientWidth = std::max(w, 1);
    d.ClientHeight = std::max(h, 1);
    if (!d.FullScreen && d.Stretch && !expected) {
        int strip = PlatMenuReservesStrip() ? kMenuBarHeight : 0;
        d.ScaleX = std::clamp((double)d.ClientWidth / d.DisplayWidth, 0.1, 8.0);
        d.ScaleY = std::clamp((double)std::max(d.ClientHeight - strip, 1) / d.DisplayHeight, 0.1, 8.0);
    }
    if (oldW != d.ClientWidth || oldH != d.ClientHeight) d.MenuDirty = true;
}

void PlatWindowClientSizeSet(int width, int height) {
    if (platDisplay.Window) SDL_SetWindowSize(platDisplay.Window, width, height);
    ClientResized(width, height);
}

// ---- textures ----

static void TexturesFree() {
    PlatDisplayState& d = platDisplay;
    if (d.Texture) SDL_DestroyTexture(d.Texture);
    if (d.MenuTexture) SDL_DestroyTexture(d.MenuTexture);
    d.Texture = d.MenuTexture = nullptr;
    d.TextureWidth = d.TextureHeight = d.MenuTextureWidth = d.MenuTextureHeight = 0;
}

static bool PictureTextureEnsure() {
    PlatDisplayState& d = platDisplay;
    if (!d.Renderer) return false;
    if (d.Texture && d.TextureWidth == d.DisplayWidth && d.TextureHeight == d.DisplayHeight) return true;
    if (d.Texture) SDL_DestroyTexture(d.Texture);
    d.Texture = SDL_CreateTexture(d.Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                  d.DisplayWidth, d.DisplayHeight);
    d.TextureWidth = d.Texture ? d.DisplayWidth : 0;
    d.TextureHeight = d.Texture ? d.DisplayHeight : 0;
    d.TextureStale = true;
    return d.Texture != nullptr;
}

// ---- icon ----

// The built-in icon: a warm lantern light on a night-blue tile, computed rather than stored.
static void BuiltinIcon(uint32_t* px, int size) {
    double c = (size - 1) / 2.0;
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            double r = std::hypot(x - c, y - c) / c;
            double glow = std::clamp(1.2 - r * 1.4, 0.0, 1.0);
            int R = (int)(24 + glow * 231), G = (int)(32 + glow * 190), B = (int)(72 + glow * 40);
            px[y * size + x] = 0xFF000000u | (uint32_t)std::min(R, 255) << 16 |
                               (uint32_t)std::min(G, 255) << 8 | (uint32_t)std::min(B, 255);
        }
}

static void IconApply() {
    PlatDisplayState& d = platDisplay;
    if (!d.Window || d.IconId != 102) return;
    std::vector<unsigned char> file;
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    if (PlatFileReadAll("icon.png", file)) {
        png_image img;
        std::memset(&img, 0, sizeof img);
        img.version = PNG_IMAGE_VERSION;
        if (png_image_begin_read_from_memory(&img, file.data(), file.size()) && img.width <= 1024 &&
            img.height <= 1024) {
            img.format = PNG_FORMAT_BGRA;
            px.resize((size_t)img.width * img.height);
            if (png_image_finish_read(&img, nullptr, px.data(), 0, nullptr)) {
                w = (int)img.width;
                h = (int)img.height;
            }
        }
        png_image_free(&img);
    }
    if (w == 0) {
        w = h = 32;
        px.assign(32 * 32, 0);
        BuiltinIcon(px.data(), 32);
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
    if (s) {
        SDL_SetWindowIcon(d.Window, s);
        SDL_FreeSurface(s);
    }
}

void PlatWindowIconSet(int iconId) {
    if (iconId != 102) return;
    platDisplay.IconId = iconId;
    IconApply();
}

// ---- start and shutdown ----

static bool VideoUp() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    // With no display server named at all, asking SDL would only make the window-system
    // libraries print their connection errors; there is nothing to open.
    if (!getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY") && !getenv("SDL_VIDEODRIVER")) return false;
    // The input method's composition in one event however long it grows (SDL_TEXTEDITING_EXT);
    // without the hint a long one comes in 31-byte pieces with no caret.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    return SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
}

// True for an OpenGL renderer whose driver draws with the processor (Mesa's llvmpipe, softpipe
// or swrast: a virtual display, or no graphics driver). It would rasterise the whole window at
// every present; SDL's software renderer draws into the window's own pixels, which stay between
// presents, so a present there redraws only the rectangle that changed.
static bool RasterisesOnTheProcessor(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned kGlRenderer = 0x1F01;
    const char* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
    if (!name) return false;
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (std::strstr(name, soft)) return true;
    return false;
}

bool PlatInit() {
    PlatDisplayState& d = platDisplay;
    if (d.Initialised) return true;
    // Picture buffers of a few megabytes come and go with every screen that opens and every
    // transition's capture. Kept in the heap for the next one instead of being handed back to
    // the system at once, they cost no page faults when they are taken again.
    mallopt(M_MMAP_THRESHOLD, kHeapBlockMapBytes);
    mallopt(M_TRIM_THRESHOLD, kHeapKeepBytes);
    d.CloseRequested = false;
    d.RestorePending = false;
    d.EventHead = d.EventCount = 0;
    d.PendingKeyHead = d.PendingKeyCount = 0;
    d.Active = true;
    std::memset(d.Keys, 0, sizeof d.Keys);
    d.Buttons = d.Wheel = 0;
    d.PointerWinX = d.PointerWinY = 0;
    d.Composition.clear();
    d.HeadlessCandidates.clear();
    d.MenuOpen = d.MenuHover = -1;
    PlatBackBufferResize();
    if (d.Headless) {
        d.HeadlessClockMs = 0;
        PlatClientSizeUpdate();
    } else {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
        if (!VideoUp()) return false;
        PlatClientSizeUpdate();
        Uint32 flags = SDL_WINDOW_SHOWN | (d.Resizable ? SDL_WINDOW_RESIZABLE : 0);
        d.Window = SDL_CreateWindow(d.TitleUtf8.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    d.ClientWidth, d.ClientHeight, flags);
        if (!d.Window) return false;
        Uint32 rflags = SDL_RENDERER_ACCELERATED | (d.VSync ? SDL_RENDERER_PRESENTVSYNC : 0);
        d.Renderer = SDL_CreateRenderer(d.Window, -1, rflags);
        if (d.Renderer && RasterisesOnTheProcessor(d.Renderer)) {
            SDL_DestroyRenderer(d.Renderer);
            d.Renderer = nullptr;
            // The window's own pixels, shown through the window system directly (SDL would
            // otherwise emulate them with an OpenGL texture: the same rasteriser again).
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        }
        if (!d.Renderer) d.Renderer = SDL_CreateRenderer(d.Window, -1, SDL_RENDERER_SOFTWARE);
        if (!d.Renderer) {
            SDL_DestroyWindow(d.Window);
            d.Window = nullptr;
            return false;
        }
        SDL_RendererInfo info;
        d.HasVSync = SDL_GetRendererInfo(d.Renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
        d.SurfaceRenderer =
            SDL_GetRendererInfo(d.Renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
        if (!PictureTextureEnsure()) {
            PlatShutdown();
            return false;
        }
        SDL_StopTextInput(); // text input runs only while a text input has the keyboard
        SDL_ShowCursor(d.CursorHidden ? SDL_DISABLE : SDL_ENABLE);
        d.TickBase = SDL_GetTicks64();
        IconApply();
        if (d.FullScreen && !FullScreenEnter()) d.FullScreen = false;
        PlatClientSizeUpdate();
    }
    d.Initialised = true;
    d.MenuDirty = true;
    PlatErrorBoxAllowedSet(!d.Headless);
    PlatAudioOpen(d.Headless);
    return true;
}

void PlatShutdown() {
    PlatDisplayState& d = platDisplay;
    PlatAudioClose();
    TextInputDeleteAll();
    PlatTextFontsClose();
    GpuImageDeleteAll();
    CpuImageDeleteAll();
    TexturesFree();
    if (d.Renderer) SDL_DestroyRenderer(d.Renderer);
    if (d.Window) SDL_DestroyWindow(d.Window);
    d.Renderer = nullptr;
    d.Window = nullptr;
    // SDL's video subsystem stays up until the process ends: quitting it unloads the window
    // system's libraries, and a later PlatInit (tests) opens a new window on it directly.
    std::vector<uint32_t>().swap(d.BackBuffer);
    d.Initialised = false;
}

// ---- events ----

void PlatEventPush(PlatEventType type, int a, int b, const char* text) {
    PlatDisplayState& d = platDisplay;
    if (d.EventCount >= kMaxPlatEvents) return;
    PlatEvent& e = d.Events[(d.EventHead + d.EventCount) % kMaxPlatEvents];
    d.EventCount++;
    e.Type = type;
    e.A = a;
    e.B = b;
    e.Text[0] = 0;
    if (text) {
        std::strncpy(e.Text, text, kPlatEventTextSize - 1);
        e.Text[kPlatEventTextSize - 1] = 0;
    }
}

static void PendingKeyPush(int code) {
    PlatDisplayState& d = platDisplay;
    constexpr int n = (int)(sizeof d.PendingKeys / sizeof d.PendingKeys[0]);
    if (d.PendingKeyCount == n) {
        d.PendingKeyHead = (d.PendingKeyHead + 1) % n;
        d.PendingKeyCount--;
    }
    d.PendingKeys[(d.PendingKeyHead + d.PendingKeyCount) % n] = code;
    d.PendingKeyCount++;
}

static int PendingKeyTake() {
    PlatDisplayState& d = platDisplay;
    constexpr int n = (int)(sizeof d.PendingKeys / sizeof d.PendingKeys[0]);
    if (d.PendingKeyCount == 0) return 0;
    int code = d.PendingKeys[d.PendingKeyHead];
    d.PendingKeyHead = (d.PendingKeyHead + 1) % n;
    d.PendingKeyCount--;
    return code;
}

void PlatEventsDrain() {
    PlatDisplayState& d = platDisplay;
    // The engine samples buttons and keys once a frame, so a press and its release in the same
    // frame (a touchpad tap, a quick key tap) would cancel out unseen: such a release waits in
    // the queue for the next frame, and the frame sees the press.
    const int buttonsBefore = d.Buttons;
    uint8_t keysBefore[sizeof d.Keys];
    std::memcpy(keysBefore, d.Keys, sizeof d.Keys);
    while (d.EventCount > 0) {
        PlatEvent e = d.Events[d.EventHead];
        if (e.Type == PlatEventType::ButtonUp && (e.A & d.Buttons & ~buttonsBefore) != 0) break;
        if (e.Type == PlatEventType::KeyUp && e.A > 0 && e.A <= 255 && d.Keys[e.A] && !keysBefore[e.A]) break;
        d.EventHead = (d.EventHead + 1) % kMaxPlatEvents;
        d.EventCount--;
        switch (e.Type) {
        case PlatEventType::PointerWindow:
            d.PointerWinX = e.A;
            d.PointerWinY = e.B;
            PlatMenuPointer(e.A, e.B);
            break;
        case PlatEventType::ButtonDown:
            if (!PlatMenuPress(d.PointerWinX, d.PointerWinY)) d.Buttons |= e.A & 7;
            break;
        case PlatEventType::ButtonUp: d.Buttons &= ~e.A; break;
        case PlatEventType::Wheel: d.Wheel += e.A; break;
        case PlatEventType::KeyDown:
            if (e.A <= 0 || e.A > 255) break;
            if (e.B == 0) {
                d.Keys[e.A] = 1;
                PendingKeyPush(e.A);
            }
            if (d.ActiveInput >= 0) PlatTextInputKey(e.A);
            if (e.A == 1 && d.MenuOpen >= 0) { // Escape closes an open sub-menu
                d.MenuOpen = -1;
                d.MenuDirty = true;
            }
            break;
        case PlatEventType::KeyUp:
            if (e.A > 0 && e.A <= 255) d.Keys[e.A] = 0;
            break;
        case PlatEventType::Text: PlatTextInputText(e.Text); break;
        case PlatEventType::Focus:
            d.Active = e.A != 0;
            if (!d.Active) { // keys released while away must not stay held
                std::memset(d.Keys, 0, sizeof d.Keys);
                d.Buttons = 0;
                d.MenuOpen = -1;
                d.MenuDirty = true;
            }
            break;
        case PlatEventType::Close: d.CloseRequested = true; break;
        case PlatEventType::Resized:
            ClientResized(e.A, e.B);
            d.PresentForced = true;
            break;
        case PlatEventType::DeviceReset:
            TexturesFree();
            PictureTextureEnsure();
            PlatDeviceLost();
            d.PresentForced = true;
            break;
        }
    }
}

static int ButtonBit(Uint8 b) {
    switch (b) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 0;
    }
}

// Characters (code points) of a UTF-8 text.
static int Utf8Length(const std::string& s) {
    int n = 0;
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return n;
}

static void TranslateSdlEvent(const SDL_Event& ev) {
    PlatDisplayState& d = platDisplay;
    switch (ev.type) {
    case SDL_QUIT: PlatEventPush(PlatEventType::Close, 0, 0, nullptr); break;
    case SDL_MOUSEMOTION:
        PlatEventPush(PlatEventType::PointerWindow, ev.motion.x, ev.motion.y, nullptr);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        int bit = ButtonBit(ev.button.button);
        if (!bit) break;
        PlatEventPush(PlatEventType::PointerWindow, ev.button.x, ev.button.y, nullptr);
        PlatEventPush(ev.type == SDL_MOUSEBUTTONDOWN ? PlatEventType::ButtonDown : PlatEventType::ButtonUp,
                      bit, 0, nullptr);
        break;
    }
    case SDL_MOUSEWHEEL: {
        int y = ev.wheel.y;
        if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
        if (y) PlatEventPush(PlatEventType::Wheel, y, 0, nullptr);
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        int code = PlatKeyCodeFromScancode(ev.key.keysym.scancode);
        if (!code) break;
        if (ev.type == SDL_KEYDOWN)
            PlatEventPush(PlatEventType::KeyDown, code, ev.key.repeat ? 1 : 0, nullptr);
        else
            PlatEventPush(PlatEventType::KeyUp, code, 0, nullptr);
        break;
    }
    case SDL_TEXTINPUT: PlatEventPush(PlatEventType::Text, 0, 0, ev.text.text); break;
    case SDL_TEXTEDITING:
        d.Composition = ev.edit.text;
        d.CompositionCursor = ev.edit.start;
        break;
    case SDL_TEXTEDITING_EXT: // the whole composition, however long (the plain event cuts it at 31 bytes)
        d.Composition = ev.editExt.text ? ev.editExt.text : "";
        // fcitx reports no caret (−1): it stands at the end of the composition.
        d.CompositionCursor = ev.editExt.start >= 0 ? ev.editExt.start : Utf8Length(d.Composition);
        SDL_free(ev.editExt.text);
        break;
    case SDL_WINDOWEVENT:
        switch (ev.window.event) {
        case SDL_WINDOWEVENT_CLOSE: PlatEventPush(PlatEventType::Close, 0, 0, nullptr); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: PlatEventPush(PlatEventType::Focus, 1, 0, nullptr); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: PlatEventPush(PlatEventType::Focus, 0, 0, nullptr); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            PlatEventPush(PlatEventType::Resized, ev.window.data1, ev.window.data2, nullptr);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED: d.PresentForced = true; break;
        }
        break;
    case SDL_RENDER_DEVICE_RESET: PlatEventPush(PlatEventType::DeviceReset, 0, 0, nullptr); break;
    default: break;
    }
}

static void PollSdl() {
    SDL_Event ev;
    while (SDL_PollEvent(&ev))
        TranslateSdlEvent(ev);
}

int PlatPumpMessages() {
    PlatDisplayState& d = platDisplay;
    if (!d.Initialised) return -1;
    if (d.Window) {
        PollSdl();
        PlatEventsDrain();
        // A game that does not run in the background sleeps here until it is active again.
        while (!d.Active && !d.RunWhenInactive && !d.CloseRequested) {
            SDL_Event ev;
            if (SDL_WaitEventTimeout(&ev, 100)) TranslateSdlEvent(ev);
            PollSdl();
            PlatEventsDrain();
        }
    } else {
        PlatEventsDrain();
    }
    if (d.RestorePending) {
        d.RestorePending = false;
        if (d.RestoreHook) d.RestoreHook();
    }
    return d.CloseRequested ? -1 : 0;
}

void PlatDeviceLossSimulate() {
    PlatEventPush(PlatEventType::DeviceReset, 0, 0, nullptr);
}

void PlatRestoreHookSet(void (*hook)()) {
    platDisplay.RestoreHook = hook;
}

// ---- presenting ----

static void MenuLayerUpload() {
    PlatDisplayState& d = platDisplay;
    int w = d.ClientWidth, h = d.ClientHeight;
    if (!d.MenuTexture || d.MenuTextureWidth != w || d.MenuTextureHeight != h) {
        if (d.MenuTexture) SDL_DestroyTexture(d.MenuTexture);
        d.MenuTexture =
            SDL_CreateTexture(d.Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!d.MenuTexture) return;
        SDL_SetTextureBlendMode(d.MenuTexture, SDL_BLENDMODE_BLEND);
        d.MenuTextureWidth = w;
        d.MenuTextureHeight = h;
        d.MenuDirty = true;
    }
    if (!d.MenuDirty) return;
    void* px;
    int pitch;
    if (SDL_LockTexture(d.MenuTexture, nullptr, &px, &pitch) != 0) return;
    if (pitch == w * 4) {
        PlatMenuRender(static_cast<uint32_t*>(px), w, h);
    } else {
        std::vector<uint32_t> tmp((size_t)w * h);
        PlatMenuRender(tmp.data(), w, h);
        for (int y = 0; y < h; y++)
            std::memcpy(static_cast<uint8_t*>(px) + (size_t)y * pitch, tmp.data() + (size_t)y * w,
                        (size_t)w * 4);
    }
    SDL_UnlockTexture(d.MenuTexture);
    d.MenuDirty = false;
}

// Hands the window's texture the back-buffer pixels changed since it last took them (all of
// them after the texture was made); returns that rectangle.
static PlatRect PictureUpload() {
    PlatDisplayState& d = platDisplay;
    PlatRect r = d.TextureStale ? PlatBackRect() : PlatRectIntersect(d.Changed, PlatBackRect());
    d.Changed = {0, 0, 0, 0};
    d.TextureStale = false;
    if (PlatRectEmpty(r) || d.BackBuffer.empty()) return {0, 0, 0, 0};
    SDL_Rect rect = {r.X1, r.Y1, r.X2 - r.X1, r.Y2 - r.Y1};
    SDL_UpdateTexture(d.Texture, &rect, d.BackBuffer.data() + (size_t)r.Y1 * d.DisplayWidth + r.X1,
                      d.DisplayWidth * 4);
    return r;
}

// Draws the window's picture into the renderer: the stretched back buffer and the menu. With
// `only` (back-buffer pixels), a renderer that keeps the window's pixels redraws just the window
// area those pixels land in, widened by a pixel for the filtering of a stretched picture.
static bool RenderFrame(const PlatRect* only) {
    PlatDisplayState& d = platDisplay;
    if (!d.Renderer || !PictureTextureEnsure()) return false;
    int px, py, pw, ph;
    PlatPictureRect(&px, &py, &pw, &ph);
    SDL_Rect dst = {px, py, pw, ph};
    if (only && d.SurfaceRenderer && d.DisplayWidth > 0 && d.DisplayHeight > 0) {
        int x1 = px + (int)((int64_t)only->X1 * pw / d.DisplayWidth) - 1;
        int y1 = py + (int)((int64_t)only->Y1 * ph / d.DisplayHeight) - 1;
        int x2 = px + (int)(((int64_t)only->X2 * pw + d.DisplayWidth - 1) / d.DisplayWidth) + 1;
        int y2 = py + (int)(((int64_t)only->Y2 * ph + d.DisplayHeight - 1) / d.DisplayHeight) + 1;
        SDL_Rect clip = {x1, y1, x2 - x1, y2 - y1};
        SDL_RenderSetClipRect(d.Renderer, &clip);
        SDL_RenderCopy(d.Renderer, d.Texture, nullptr, &dst);
        SDL_RenderSetClipRect(d.Renderer, nullptr);
        return true;
    }
    SDL_SetRenderDrawColor(d.Renderer, 0, 0, 0, 255);
    SDL_RenderClear(d.Renderer);
    SDL_RenderCopy(d.Renderer, d.Texture, nullptr, &dst);
    if (PlatMenuBarShownHeight() > 0) {
        MenuLayerUpload();
        // Only the strip unless a sub-menu hangs over the picture: blending the whole layer
        // every frame would cost a software renderer several milliseconds.
        SDL_Rect strip = {0, 0, d.MenuTextureWidth, std::min(kMenuBarHeight, d.MenuTextureHeight)};
        if (d.MenuTexture)
            SDL_RenderCopy(d.Renderer, d.MenuTexture, d.MenuOpen >= 0 ? nullptr : &strip,
                           d.MenuOpen >= 0 ? nullptr : &strip);
    }
    return true;
}

constexpr int64_t kFrameNs = 1000000000 / 60;

static int64_t MonotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (int64_t)t.tv_sec * 1000000000 + t.tv_nsec;
}

// Ends a pass on a fixed 1/60 s grid, so that the rate does not drift: sleeps to the next step
// (never spins). After a present that waited for the vertical blank itself (a little less
// than a step since the last one), the grid follows the display instead; a renderer that
// claims VSync but returns at once (a virtual display) is held back like one without.
static void FrameWait(bool presentedWithVSync) {
    PlatDisplayState& d = platDisplay;
    int64_t now = MonotonicNs(), next = d.LastFrameNs + kFrameNs;
    if (presentedWithVSync && d.LastFrameNs && now >= next - kFrameNs / 4) {
        d.LastFrameNs = now;
        return;
    }
    if (d.LastFrameNs && now < next) {
        timespec until = {(time_t)(next / 1000000000), (long)(next % 1000000000)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {}
        d.LastFrameNs = next;
        return;
    }
    // Late (or the first pass): a pass that overran by less than a step keeps the grid.
    d.LastFrameNs = (d.LastFrameNs && now - next < kFrameNs) ? next : now;
}

void PlatPresent() {
    PlatDisplayState& d = platDisplay;
    if (!d.Initialised) return;
    if (d.Headless) {
        d.HeadlessClockMs += d.HeadlessFrameMs;
        PlatAudioAdvanceMs(d.HeadlessFrameMs);
        return;
    }
    // A frame that changed nothing on screen (a story waiting for a click) is neither uploaded
    // nor presented again; only the frame time passes. One that changed a little (the click-wait
    // marker) uploads and, where the window keeps its pixels, redraws only that part. A menu
    // drawn over the picture (an open sub-menu, the revealed bar) needs the whole window.
    if (!d.Renderer || !PictureTextureEnsure()) return;
    PlatRect changed = PictureUpload();
    if (PlatRectEmpty(changed) && !d.PresentForced && !d.MenuDirty) {
        if (d.VSync) FrameWait(false);
        return;
    }
    bool menuOverPicture = PlatMenuBarShownHeight() > 0 && (d.MenuOpen >= 0 || !PlatMenuReservesStrip());
    bool whole = d.PresentForced || d.MenuDirty || menuOverPicture;
    if (!RenderFrame(whole ? nullptr : &changed)) return;
    if (d.VSync && !d.HasVSync) FrameWait(false);
    SDL_RenderPresent(d.Renderer);
    if (d.VSync && d.HasVSync) FrameWait(true);
    d.PresentForced = false;
    d.MenuDirty = false; // drawn, or no bar to draw
}

bool PlatWindowRead(std::vector<uint32_t>& pixels, int* width, int* height) {
    PlatDisplayState& d = platDisplay;
    // Read the frame just drawn, before a present: what a swapped buffer holds is undefined.
    if (!d.Renderer || !PictureTextureEnsure()) return false;
    PictureUpload();
    if (!RenderFrame(nullptr)) return false;
    d.PresentForced = true; // drawn but not yet shown
    int w, h;
    if (SDL_GetRendererOutputSize(d.Renderer, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    pixels.assign((size_t)w * h, 0);
    if (SDL_RenderReadPixels(d.Renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) != 0)
        return false;
    *width = w;
    *height = h;
    return true;
}

// ---- clock and time ----

int PlatTickMs() {
    PlatDisplayState& d = platDisplay;
    if (d.Headless) return (int)(d.HeadlessClockMs & 0x7FFFFFFF);
    if (!d.Initialised) return 0;
    return (int)((SDL_GetTicks64() - d.TickBase) & 0x7FFFFFFF);
}

// Days from 1970-01-01 of a civil date, and back (proleptic Gregorian calendar).
static int64_t DaysFromCivil(int64_t y, int m, int dd) {
    y -= m <= 2;
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + dd - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

static void CivilFromDays(int64_t z, int* y, int* m, int* dd) {
    z += 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    *dd = (int)(doy - (153 * mp + 2) / 5 + 1);
    *m = (int)(mp < 10 ? mp + 3 : mp - 9);
    *y = (int)(yoe + era * 400 + (*m <= 2));
}

PlatDateTime PlatLocalTime() {
    PlatDateTime t{};
    PlatDisplayState& d = platDisplay;
    if (d.Headless) {
        PlatDateTime b = d.HeadlessTime;
        if (b.Year == 0) b = {2000, 1, 1, 0, 0, 0, 6};
        int64_t secs = DaysFromCivil(b.Year, b.Month, b.Day) * 86400 + b.Hour * 3600 + b.Minute * 60 +
                       b.Second + d.HeadlessClockMs / 1000;
        int64_t days = FloorDiv(secs, 86400);
        int64_t rest = secs - days * 86400;
        CivilFromDays(days, &t.Year, &t.Month, &t.Day);
        t.Hour = (int)(rest / 3600);
        t.Minute = (int)(rest / 60 % 60);
        t.Second = (int)(rest % 60);
        t.WeekDay = (int)(((days % 7) + 11) % 7); // 1970-01-01 was a Thursday
        return t;
    }
    time_t now = time(nullptr);
    struct tm tmv;
    localtime_r(&now, &tmv);
    t.Year = tmv.tm_year + 1900;
    t.Month = tmv.tm_mon + 1;
    t.Day = tmv.tm_mday;
    t.Hour = tmv.tm_hour;
    t.Minute = tmv.tm_min;
    t.Second = tmv.tm_sec;
    t.WeekDay = tmv.tm_wday;
    return t;
}

// ---- display modes ----

bool PlatDisplayModeEnum(int index, PlatDisplayMode* mode) {
    if (index < 0 || !mode) return false;
    if (platDisplay.Headless) {
        if (index >= (int)platDisplay.HeadlessModes.size()) return false;
        *mode = platDisplay.HeadlessModes[index];
        return true;
    }
    if (!VideoUp()) return false;
    // SDL lists a size once per refresh rate; the list here has each size and depth once.
    int n = SDL_GetNumDisplayModes(0), found = 0;
    PlatDisplayMode seen[kMaxDisplayModes];
    for (int i = 0; i < n && found < kMaxDisplayModes; i++) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(0, i, &m) != 0) continue;
        int bpp = SDL_BITSPERPIXEL(m.format);
        int bits = bpp >= 24 ? 32 : bpp >= 15 ? 16 : 0;
        if (!bits) continue;
        bool dup = false;
        for (int k = 0; k < found; k++)
            dup |= seen[k].Width == m.w && seen[k].Height == m.h && seen[k].Bits == bits;
        if (dup) continue;
        seen[found++] = {m.w, m.h, bits};
        if (found - 1 == index) {
            *mode = seen[found - 1];
            return true;
        }
    }
    return false;
}

int PlatDisplayDpi() {
    PlatDisplayState& d = platDisplay;
    if (d.Headless) return d.HeadlessDpi;
    // SDL reports the physical density of X11 screens (often a guess), not the desktop's text
    // scale; the one scale it knows for sure is the pixel ratio of a high-density window.
    int ww = 0, wh = 0, pw = 0, ph = 0;
    if (!d.Window || !d.Renderer) return 96;
    SDL_GetWindowSize(d.Window, &ww, &wh);
    if (SDL_GetRendererOutputSize(d.Renderer, &pw, &ph) != 0 || ww <= 0 || pw <= 0) return 96;
    return 96 * pw / ww;
}

static bool ModeOffered(int w, int h, int bits) {
    PlatDisplayMode m;
    for (int i = 0; PlatDisplayModeEnum(i, &m); i++)
        if (m.Width == w && m.Height == h && m.Bits == bits) return true;
    return false;
}

// Puts the real window into full screen at the display size: a true mode change when the
// display offers it, else the desktop's size with the picture fitted.
static bool FullScreenEnter() {
    PlatDisplayState& d = platDisplay;
    SDL_DisplayMode want = {SDL_PIXELFORMAT_UNKNOWN, d.DisplayWidth, d.DisplayHeight, 60, nullptr};
    SDL_DisplayMode got;
    if (SDL_GetClosestDisplayMode(0, &want, &got) && got.w == d.DisplayWidth && got.h == d.DisplayHeight &&
        SDL_SetWindowDisplayMode(d.Window, &got) == 0 &&
        SDL_SetWindowFullscreen(d.Window, SDL_WINDOW_FULLSCREEN) == 0)
        return true;
    return SDL_SetWindowFullscreen(d.Window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
}

bool PlatDisplayModeSet(int width, int height, int bits, int refreshHz) {
    (void)refreshHz;
    PlatDisplayState& d = platDisplay;
    d.PresentForced = true;
    if ((bits != 16 && bits != 32) || width < 1 || height < 1 || width > kMaxImageSide ||
        height > kMaxImageSide)
        return false;
    if (d.Initialised && d.FullScreen && !ModeOffered(width, height, bits)) return false;
    bool sizeChanged = width != d.DisplayWidth || height != d.DisplayHeight;
    d.DisplayWidth = width;
    d.DisplayHeight = height;
    d.DisplayBits = bits;
    if (!d.Initialised) return true;
    if (sizeChanged) {
        PlatBackBufferResize();
        PlatDrawTargetSet(kDrawTargetBack);
    }
    if (d.Window) {
        PictureTextureEnsure();
        if (d.FullScreen) {
            FullScreenEnter();
        } else {
            PlatClientSizeUpdate();
            SDL_SetWindowSize(d.Window, d.ClientWidth, d.ClientHeight);
        }
    }
    PlatClientSizeUpdate();
    d.MenuDirty = true;
    return true;
}

bool PlatWindowedSet(int windowed) {
    PlatDisplayState& d = platDisplay;
    d.PresentForced = true;
    bool full = windowed == 0;
    if (!d.Initialised || !d.Window) {
        d.FullScreen = full;
        d.MenuOpen = -1;
        if (d.Initialised) PlatClientSizeUpdate();
        d.MenuDirty = true;
        return true;
    }
    if (full == d.FullScreen) return true;
    if (full) {
        if (!FullScreenEnter()) return false;
    } else {
        if (SDL_SetWindowFullscreen(d.Window, 0) != 0) return false;
    }
    d.FullScreen = full;
    d.MenuOpen = -1;
    PlatClientSizeUpdate();
    if (!full) {
        SDL_SetWindowSize(d.Window, d.ClientWidth, d.ClientHeight);
        SDL_SetWindowPosition(d.Window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    d.MenuDirty = true;
    return true;
}

int PlatWindowedGet() {
    return platDisplay.FullScreen ? 0 : 1;
}

void PlatDesktopSize(int* width, int* height) {
    int w = platDisplay.HeadlessDesktopW, h = platDisplay.HeadlessDesktopH;
    SDL_DisplayMode m;
    if (!platDisplay.Headless && VideoUp() && SDL_GetDesktopDisplayMode(0, &m) == 0) {
        w = m.w;
        h = m.h;
    }
    if (width) *width = w;
    if (height) *height = h;
}

// ---- small settings ----

void PlatWindowTitleSet(const std::string& title) {
    platDisplay.TitleUtf8 = SjisToUtf8(title);
    if (platDisplay.Window) SDL_SetWindowTitle(platDisplay.Window, platDisplay.TitleUtf8.c_str());
}

std::string PlatWindowTitleUtf8() {
    return platDisplay.TitleUtf8;
}

void PlatWindowScaleSet(double xScale, double yScale) {
    PlatDisplayState& d = platDisplay;
    d.PresentForced = true;
    if (!std::isfinite(xScale) || xScale <= 0) return;
    if (!std::isfinite(yScale) || yScale <= 0) yScale = xScale;
    d.ScaleX = std::clamp(xScale, 0.1, 8.0);
    d.ScaleY = std::clamp(yScale, 0.1, 8.0);
    if (!d.Initialised || d.FullScreen) return;
    PlatClientSizeUpdate();
    if (d.Window) SDL_SetWindowSize(d.Window, d.ClientWidth, d.ClientHeight);
    d.MenuDirty = true;
}

double PlatWindowScaleGet(double* yScale) {
    if (yScale) *yScale = platDisplay.ScaleY;
    return platDisplay.ScaleX;
}

void PlatWindowResizableSet(int resizable, int stretch) {
    platDisplay.Resizable = resizable != 0;
    platDisplay.Stretch = stretch != 0;
    if (platDisplay.Window) SDL_SetWindowResizable(platDisplay.Window, resizable ? SDL_TRUE : SDL_FALSE);
}

void PlatRunWhenInactiveSet(int run) {
    platDisplay.RunWhenInactive = run != 0;
}

void PlatVSyncSet(int on) {
    platDisplay.VSync = on != 0;
    if (platDisplay.Renderer) {
        platDisplay.HasVSync = on && SDL_RenderSetVSync(platDisplay.Renderer, 1) == 0;
        if (!on) SDL_RenderSetVSync(platDisplay.Renderer, 0);
    }
}

int64_t PlatVideoMemory() {
    return platDisplay.VideoMemory;
}

int PlatWindowActive() {
    return platDisplay.Active ? 1 : 0;
}

void* PlatMainWindow() {
    return platDisplay.Window;
}

void PlatCursorShow(int show) {
    platDisplay.CursorHidden = show == 0;
    if (platDisplay.Window) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

// ---- waiting for a key ----

int PlatWaitKey() {
    PlatDisplayState& d = platDisplay;
    if (!d.Initialised) return 0;
    d.PendingKeyCount = 0; // only a press from now on counts
    for (;;) {
        if (PlatPumpMessages() < 0) return 0;
        if (int code = PendingKeyTake()) return code;
        if (!d.Window) return 0;
        SDL_WaitEventTimeout(nullptr, 100);
    }
}
