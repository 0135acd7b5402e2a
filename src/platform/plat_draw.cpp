// The software compositor: CPU-side images, drawable images and every draw into the back
// buffer or a screen drawable. Inner loops work a row at a time on 32-bit pixels with integer
// arithmetic (two channels per 32-bit lane), so the compiler can vectorise them and the
// results are the same to the pixel everywhere.
//
// [SECTION] handles and tables
// [SECTION] CPU-side images
// [SECTION] drawables
// [SECTION] row kernels
// [SECTION] draws
#include "platform/plat_display_state.h"
#include "platform/plat_file.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

// The row kernels are written for the vectoriser; build them with it on whatever the build
// type, and in an AVX2 version chosen at run time where the processor has it.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("O3")
#endif
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__SANITIZE_ADDRESS__)
#define PLAT_ROW_KERNEL __attribute__((target_clones("avx2", "default")))
#else
#define PLAT_ROW_KERNEL
#endif

PlatDisplayState platDisplay;

// ---- [SECTION] handles and tables ----

static int HandleKind(int h) {
    return h >> 24;
}
static int HandleSlot(int h) {
    return h & ((1 << kHandleSlotBits) - 1);
}
static int HandleGen(int h) {
    return (h >> kHandleSlotBits) & kHandleGenMask;
}

static bool SizeOk(int w, int h) {
    return w >= 1 && h >= 1 && w <= kMaxImageSide && h <= kMaxImageSide;
}

// The live image a handle of the kind names in its table; nullptr for another kind, a slot out of
// range, a free slot or a stale generation (the slot was freed and used again since).
template <typename Image, int N> static Image* Lookup(Image (&table)[N], int kind, int h) {
    if (h < 0 || HandleKind(h) != kind) return nullptr;
    int slot = HandleSlot(h);
    if (slot >= N) return nullptr;
    Image& img = table[slot];
    if (!img.Used || (img.Generation & kHandleGenMask) != HandleGen(h)) return nullptr;
    return &img;
}

static PlatCpuImage* CpuLookup(int h) {
    return Lookup(platDisplay.Cpu, kHandleKindCpu, h);
}

PlatGpuImage* PlatGpuLookup(int h) {
    return Lookup(platDisplay.Gpu, kHandleKindGpu, h);
}

// ---- [SECTION] CPU-side images ----

static int CpuCreate(int w, int h, PlatCpuFormat format) {
    if (!SizeOk(w, h)) return -1;
    for (int i = 0; i < kMaxCpuImages; i++) {
        PlatCpuImage& img = platDisplay.Cpu[i];
        if (img.Used) continue;
        img.Used = true;
        img.Generation++;
        img.Format = format;
        img.Width = w;
        img.Height = h;
        size_t n = (size_t)w * h;
        if (format == PlatCpuFormat::Pal8) {
            img.Indices.assign(n, 0);
            for (uint32_t& p : img.Palette)
                p = 0xFF000000;
        } else {
            img.Pixels.assign(n, format == PlatCpuFormat::Rgb ? 0xFF000000u : 0u);
        }
        return PlatHandleMake(kHandleKindCpu, img.Generation, i);
    }
    return -1;
}

int CpuImageCreate(int width, int height) {
    return CpuCreate(width, height, PlatCpuFormat::Bgra);
}
int CpuImageCreateRgb(int width, int height) {
    return CpuCreate(width, height, PlatCpuFormat::Rgb);
}
int CpuImageCreatePal8(int width, int height) {
    return CpuCreate(width, height, PlatCpuFormat::Pal8);
}

bool CpuImagePaletteSet(int image, int index, int r, int g, int b) {
    PlatCpuImage* img = CpuLookup(image);
    if (!img || img->Format != PlatCpuFormat::Pal8 || index < 0 || index > 255) return false;
    auto c = [](int v) { return (uint32_t)std::clamp(v, 0, 255); };
    img->Palette[index] = 0xFF000000u | c(r) << 16 | c(g) << 8 | c(b);
    return true;
}

// Marks the slot free and gives its pixel memory back.
static void CpuFree(PlatCpuImage& img) {
    img.Used = false;
    std::vector<uint32_t>().swap(img.Pixels);
    std::vector<uint8_t>().swap(img.Indices);
}

void CpuImageDelete(int image) {
    PlatCpuImage* img = CpuLookup(image);
    if (img) CpuFree(*img);
}

void CpuImageDeleteAll() {
    for (PlatCpuImage& img : platDisplay.Cpu)
        if (img.Used) CpuFree(img);
}

bool CpuImageSize(int image, int* width, int* height) {
    PlatCpuImage* img = CpuLookup(image);
    if (width) *width = img ? img->Width : 0;
    if (height) *height = img ? img->Height : 0;
    return img != nullptr;
}

bool CpuImageFill(int image, int r, int g, int b, int a) {
    PlatCpuImage* img = CpuLookup(image);
    if (!img) return false;
    auto c = [](int v) { return (uint32_t)std::clamp(v, 0, 255); };
    if (img->Format == PlatCpuFormat::Pal8) {
        std::fill(img->Indices.begin(), img->Indices.end(), (uint8_t)c(r));
        return true;
    }
    uint32_t alpha = img->Format == PlatCpuFormat::Rgb ? 255 : c(a);
    uint32_t v = alpha << 24 | c(r) << 16 | c(g) << 8 | c(b);
    std::fill(img->Pixels.begin(), img->Pixels.end(), v);
    return true;
}

uint8_t* CpuImagePixels(int image, int* pitch) {
    PlatCpuImage* img = CpuLookup(image);
    if (!img) {
        if (pitch) *pitch = 0;
        return nullptr;
    }
    if (img->Format == PlatCpuFormat::Pal8) {
        if (pitch) *pitch = img->Width;
        return img->Indices.data();
    }
    if (pitch) *pitch = img->Width * 4;
    return reinterpret_cast<uint8_t*>(img->Pixels.data());
}

int CpuImageBytesPerPixel(int image) {
    PlatCpuImage* img = CpuLookup(image);
    if (!img) return 0;
    return img->Format == PlatCpuFormat::Pal8 ? 1 : 4;
}

// ---- [SECTION] drawables ----

static int GpuCreate(int w, int h, PlatGpuKind kind, PlatGpuImage** out) {
    if (!SizeOk(w, h)) return -1;
    for (int i = 0; i < kMaxGpuImages; i++) {
        PlatGpuImage& img = platDisplay.Gpu[i];
        if (img.Used) continue;
        img.Used = true;
        img.Generation++;
        img.Kind = kind;
        img.Width = w;
        img.Height = h;
        img.Serial = ++platDisplay.ContentSerial;
        img.RecordedIn = 0;
        size_t n = (size_t)w * h;
        if (kind == PlatGpuKind::Rule) {
            img.Rule.assign(n, 0);
            std::vector<uint32_t>().swap(img.Pixels);
        } else {
            img.Pixels.resize(n);
            std::vector<uint8_t>().swap(img.Rule);
        }
        *out = &img;
        return PlatHandleMake(kHandleKindGpu, img.Generation, i);
    }
    return -1;
}

// A drawable's pixels are about to change or go: a frame being recorded that reads it draws
// what it has so far first, and the new Serial tells later lists it is another picture.
static void GpuWritten(PlatGpuImage& img) {
    if (platDisplay.Composing && img.RecordedIn == platDisplay.ComposeSerial) PlatComposeGoDirect();
    img.Serial = ++platDisplay.ContentSerial;
}

static void GpuFree(PlatGpuImage& img) {
    GpuWritten(img);
    img.Used = false;
    std::vector<uint32_t>().swap(img.Pixels);
    std::vector<uint8_t>().swap(img.Rule);
}

int GpuImageFromCpu(int cpuImage) {
    PlatCpuImage* src = CpuLookup(cpuImage);
    if (!src) return -1;
    PlatGpuImage* dst;
    int h = GpuCreate(src->Width, src->Height, PlatGpuKind::Picture, &dst);
    if (h < 0) return -1;
    size_t n = (size_t)src->Width * src->Height;
    uint32_t* d = dst->Pixels.data();
    switch (src->Format) {
    case PlatCpuFormat::Bgra: std::memcpy(d, src->Pixels.data(), n * 4); break;
    case PlatCpuFormat::Rgb:
        for (size_t i = 0; i < n; i++)
            d[i] = src->Pixels[i] | 0xFF000000u;
        break;
    case PlatCpuFormat::Pal8:
        for (size_t i = 0; i < n; i++)
            d[i] = src->Palette[src->Indices[i]];
        break;
    }
    return h;
}

static uint8_t Grey(uint32_t p) {
    return (uint8_t)((((p >> 16) & 255) * 77 + ((p >> 8) & 255) * 151 + (p & 255) * 28) >> 8);
}

int GpuRuleFromCpu(int cpuImage) {
    PlatCpuImage* src = CpuLookup(cpuImage);
    if (!src) return -1;
    PlatGpuImage* dst;
    int h = GpuCreate(src->Width, src->Height, PlatGpuKind::Rule, &dst);
    if (h < 0) return -1;
    size_t n = (size_t)src->Width * src->Height;
    if (src->Format == PlatCpuFormat::Pal8) {
        uint8_t lut[256];
        for (int i = 0; i < 256; i++)
            lut[i] = Grey(src->Palette[i]);
        for (size_t i = 0; i < n; i++)
            dst->Rule[i] = lut[src->Indices[i]];
    } else {
        for (size_t i = 0; i < n; i++)
            dst->Rule[i] = Grey(src->Pixels[i]);
    }
    return h;
}

constexpr int64_t kMaxBitmapPixels = 4096 * 4096; // largest BMP loaded (64 MiB of pixels)

int GpuImageLoadMemory(const void* data, size_t size) {
    // A BMP's header states its size; check it before SDL allocates anything.
    const uint8_t* b = static_cast<const uint8_t*>(data);
    if (!data || size < 26 || b[0] != 'B' || b[1] != 'M') return -1;
    uint32_t infoSize = b[14] | b[15] << 8 | b[16] << 16 | (uint32_t)b[17] << 24;
    int64_t w, h;
    if (infoSize == 12) {
        w = b[18] | b[19] << 8;
        h = b[20] | b[21] << 8;
    } else {
        w = (int32_t)(b[18] | b[19] << 8 | b[20] << 16 | (uint32_t)b[21] << 24);
        h = (int32_t)(b[22] | b[23] << 8 | b[24] << 16 | (uint32_t)b[25] << 24);
    }
    if (h < 0) h = -h;
    if (!SizeOk((int)std::min<int64_t>(w, INT32_MAX), (int)std::min<int64_t>(h, INT32_MAX))) return -1;
    // Even run-length packing needs about a byte per 128 pixels: a header that claims more
    // pixels than that, or more than kMaxBitmapPixels, is refused before anything is allocated.
    if (w * h > kMaxBitmapPixels || w * h > (int64_t)size * 128) return -1;
    SDL_RWops* rw = SDL_RWFromConstMem(data, (int)std::min<size_t>(size, INT32_MAX));
    if (!rw) return -1;
    SDL_Surface* loaded = SDL_LoadBMP_RW(rw, 1);
    if (!loaded) return -1;
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!conv) return -1;
    int result = -1;
    PlatGpuImage* dst;
    if (SizeOk(conv->w, conv->h) && (result = GpuCreate(conv->w, conv->h, PlatGpuKind::Picture, &dst)) >= 0) {
        SDL_LockSurface(conv);
        for (int y = 0; y < conv->h; y++) {
            const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(conv->pixels) +
                                                                    (size_t)y * conv->pitch);
            uint32_t* d = dst->Pixels.data() + (size_t)y * conv->w;
            for (int x = 0; x < conv->w; x++)
                d[x] = row[x] | 0xFF000000u; // a bitmap is shown opaque
        }
        SDL_UnlockSurface(conv);
    }
    SDL_FreeSurface(conv);
    return result;
}

int GpuImageLoad(const std::string& path) {
    std::vector<unsigned char> bytes;
    if (!PlatFileReadAll(path, bytes)) return -1;
    return GpuImageLoadMemory(bytes.data(), bytes.size());
}

int GpuScreenCreate(int width, int height, int withAlpha) {
    PlatGpuImage* dst;
    int h = GpuCreate(width, height, PlatGpuKind::Screen, &dst);
    if (h < 0) return -1;
    std::fill(dst->Pixels.begin(), dst->Pixels.end(), withAlpha ? 0u : 0xFF000000u);
    return h;
}

bool GpuImageFromScreen(int x1, int y1, int x2, int y2, int image) {
    PlatGpuImage* dst = PlatGpuLookup(image);
    PlatSurface back = PlatBackSurface();
    if (!dst || dst->Kind == PlatGpuKind::Rule || !back.Pixels) return false;
    if (x1 < 0 || y1 < 0 || x2 > back.Width || y2 > back.Height || x1 >= x2 || y1 >= y2) return false;
    int w = x2 - x1, h = y2 - y1;
    if (w > dst->Width || h > dst->Height) return false;
    if (platDisplay.Composing) PlatComposeGoDirect(); // the frame so far must be in the back buffer
    GpuWritten(*dst);
    for (int y = 0; y < h; y++)
        std::memcpy(dst->Pixels.data() + (size_t)y * dst->Width,
                    back.Pixels + (size_t)(y1 + y) * back.Pitch + x1, (size_t)w * 4);
    return true;
}

bool GpuImageSize(int image, int* width, int* height) {
    PlatGpuImage* img = PlatGpuLookup(image);
    if (width) *width = img ? img->Width : 0;
    if (height) *height = img ? img->Height : 0;
    return img != nullptr;
}

void GpuImageDelete(int image) {
    PlatGpuImage* img = PlatGpuLookup(image);
    if (!img) return;
    if (platDisplay.DrawTarget == image) platDisplay.DrawTarget = kDrawTargetBack;
    GpuFree(*img);
}

void GpuImageDeleteAll() {
    for (PlatGpuImage& img : platDisplay.Gpu)
        if (img.Used) GpuFree(img);
    platDisplay.DrawTarget = kDrawTargetBack;
}

const uint32_t* GpuImagePixelsRead(int image, int* width, int* height, int* pitch) {
    PlatGpuImage* img = PlatGpuLookup(image);
    if (!img || img->Kind == PlatGpuKind::Rule) return nullptr;
    if (width) *width = img->Width;
    if (height) *height = img->Height;
    if (pitch) *pitch = img->Width;
    return img->Pixels.data();
}

bool PlatDrawTargetSet(int target) {
    if (target == kDrawTargetBack) {
        platDisplay.DrawTarget = target;
        return true;
    }
    PlatGpuImage* img = PlatGpuLookup(target);
    if (!img || img->Kind != PlatGpuKind::Screen) return false;
    platDisplay.DrawTarget = target;
    return true;
}

PlatSurface PlatBackSurface() {
    PlatDisplayState& d = platDisplay;
    if (d.BackBuffer.empty()) return {nullptr, 0, 0, 0};
    return {d.BackBuffer.data(), d.DisplayWidth, d.DisplayHeight, d.DisplayWidth};
}

// The screen drawable draws go to, nullptr for the back buffer.
static PlatGpuImage* TargetScreen() {
    if (platDisplay.DrawTarget == kDrawTargetBack) return nullptr;
    PlatGpuImage* img = PlatGpuLookup(platDisplay.DrawTarget);
    if (img && img->Kind == PlatGpuKind::Screen) return img;
    platDisplay.DrawTarget = kDrawTargetBack;
    return nullptr;
}

// Every write of the back buffer outside the draw list: the window's texture must take it all,
// and the next composed frame cannot build on the previous list.
static void BackWrittenDirectly() {
    PlatDisplayState& d = platDisplay;
    if (d.Composing) {
        PlatComposeGoDirect();
        return;
    }
    d.PreviousValid = false;
    d.Changed = PlatBackRect();
}

PlatSurface PlatTargetSurface() {
    if (PlatGpuImage* img = TargetScreen()) {
        GpuWritten(*img);
        return {img->Pixels.data(), img->Width, img->Height, img->Width};
    }
    BackWrittenDirectly();
    return PlatBackSurface();
}

void PlatBackBufferResize() {
    PlatDisplayState& d = platDisplay;
    if (d.Composing) PlatComposeGoDirect();
    d.BackBuffer.assign((size_t)d.DisplayWidth * d.DisplayHeight, 0xFF000000u);
    d.PreviousValid = false;
    d.Changed = PlatBackRect();
}

PlatRect PlatBackRect() {
    return {0, 0, platDisplay.DisplayWidth, platDisplay.DisplayHeight};
}

PlatRect PlatRectUnion(const PlatRect& a, const PlatRect& b) {
    if (PlatRectEmpty(a)) return b;
    if (PlatRectEmpty(b)) return a;
    return {std::min(a.X1, b.X1), std::min(a.Y1, b.Y1), std::max(a.X2, b.X2), std::max(a.Y2, b.Y2)};
}

PlatRect PlatRectIntersect(const PlatRect& a, const PlatRect& b) {
    PlatRect r = {std::max(a.X1, b.X1), std::max(a.Y1, b.Y1), std::min(a.X2, b.X2), std::min(a.Y2, b.Y2)};
    return PlatRectEmpty(r) ? PlatRect{0, 0, 0, 0} : r;
}

const uint32_t* PlatBackBuffer(int* width, int* height, int* pitch) {
    PlatSurface s = PlatBackSurface();
    if (width) *width = s.Width;
    if (height) *height = s.Height;
    if (pitch) *pitch = s.Pitch;
    return s.Pixels;
}

void PlatDeviceLost() {
    GpuImageDeleteAll();
    platDisplay.RestorePending = true;
}

// ---- [SECTION] row kernels ----
// w is a weight 0..256. The source's alpha byte is replaced by 255 first, so every byte of the
// target moves towards the source by the same rule: (s × w + d × (256 − w)) >> 8 per byte,
// computed for two bytes at once in the 16-bit halves of a 32-bit lane.

static inline uint32_t Mix(uint32_t s, uint32_t d, uint32_t w) {
    s |= 0xFF000000u;
    uint32_t iw = 256 - w;
    uint32_t rb = (((s & 0x00FF00FFu) * w + (d & 0x00FF00FFu) * iw) >> 8) & 0x00FF00FFu;
    uint32_t ga = (((s >> 8) & 0x00FF00FFu) * w + ((d >> 8) & 0x00FF00FFu) * iw) & 0xFF00FF00u;
    return rb | ga;
}

// Weight of a pixel of alpha a at opacity o (0..255 each), scaled to 0..256.
static inline uint32_t AlphaWeight(uint32_t a, uint32_t o) {
    uint32_t w = (a * o + 255) >> 8;
    return w + (w >> 7);
}

static inline uint32_t OpacityWeight(int o) {
    return (uint32_t)(o + (o >> 7));
}

PLAT_ROW_KERNEL static void RowCopy(uint32_t* __restrict d, const uint32_t* __restrict s, int n) {
    for (int i = 0; i < n; i++)
        d[i] = s[i] | 0xFF000000u;
}

PLAT_ROW_KERNEL static void RowConst(uint32_t* __restrict d, const uint32_t* __restrict s, int n,
                                     uint32_t w) {
    for (int i = 0; i < n; i++)
        d[i] = Mix(s[i], d[i], w);
}

PLAT_ROW_KERNEL static void RowAlpha(uint32_t* __restrict d, const uint32_t* __restrict s, int n,
                                     uint32_t o) {
    for (int i = 0; i < n; i++)
        d[i] = Mix(s[i], d[i], AlphaWeight(s[i] >> 24, o));
}

// The current draw's parameters, decided once per call.
struct DrawMode {
    bool UseAlpha;
    int Opacity; // 0..255
};

static DrawMode CurrentMode(int useAlpha) {
    DrawMode m;
    m.UseAlpha = useAlpha != 0;
    m.Opacity = platDisplay.BlendMode == kPlatBlendAlpha ? platDisplay.BlendOpacity : 255;
    return m;
}

static void Row(uint32_t* d, const uint32_t* s, int n, const DrawMode& m) {
    if (m.UseAlpha)
        RowAlpha(d, s, n, (uint32_t)m.Opacity);
    else if (m.Opacity == 255)
        RowCopy(d, s, n);
    else
        RowConst(d, s, n, OpacityWeight(m.Opacity));
}

// The same through a column table (stretched draws).
PLAT_ROW_KERNEL static void RowMapped(uint32_t* __restrict d, const uint32_t* __restrict s,
                                      const int* __restrict map, int n, const DrawMode& m) {
    if (m.UseAlpha) {
        uint32_t o = (uint32_t)m.Opacity;
        for (int i = 0; i < n; i++) {
            uint32_t p = s[map[i]];
            d[i] = Mix(p, d[i], AlphaWeight(p >> 24, o));
        }
    } else if (m.Opacity == 255) {
        for (int i = 0; i < n; i++)
            d[i] = s[map[i]] | 0xFF000000u;
    } else {
        uint32_t w = OpacityWeight(m.Opacity);
        for (int i = 0; i < n; i++)
            d[i] = Mix(s[map[i]], d[i], w);
    }
}

PLAT_ROW_KERNEL static void RowRule(uint32_t* __restrict d, const uint32_t* __restrict s,
                                    const uint8_t* __restrict rv, int n, const uint32_t* __restrict lut) {
    for (int i = 0; i < n; i++)
        d[i] = Mix(s[i], d[i], lut[rv[i]]);
}

PLAT_ROW_KERNEL static void RowRuleAlpha(uint32_t* __restrict d, const uint32_t* __restrict s,
                                         const uint8_t* __restrict rv, int n, const uint32_t* __restrict k,
                                         uint32_t o) {
    for (int i = 0; i < n; i++)
        d[i] = Mix(s[i], d[i], (AlphaWeight(s[i] >> 24, o) * k[rv[i]]) >> 8);
}

// ---- [SECTION] draws ----
// Each draw is described by a PlatDrawOp and run by RunDraw under a clip rectangle. Into a
// screen drawable, or into the back buffer outside a composed frame, it runs at once over the
// whole target; inside a composed frame it is recorded and runs at PlatComposeEnd (section
// composition). Every kernel computes a pixel from its own position alone, never from where
// the clipped area starts, so any clip gives the pixels of the whole draw.

static PlatGpuImage* DrawableForDraw(int image) {
    PlatGpuImage* img = PlatGpuLookup(image);
    if (!img || img->Kind == PlatGpuKind::Rule) return nullptr;
    return img;
}

// Draws the source rectangle (sx, sy, w, h) of a pixel block at (x, y) of the target, clipped to
// the source and to the clip rectangle.
static void Blit(const PlatSurface& t, const PlatRect& clip, int x0, int y0, const uint32_t* src,
                 int srcPitch, int srcW, int srcH, int sx0, int sy0, int w0, int h0, const DrawMode& m) {
    if (!t.Pixels || (m.Opacity == 0)) return;
    // Clip to the source, then to the target; 64-bit so that no position overflows.
    int64_t x = x0, y = y0, sx = sx0, sy = sy0, w = w0, h = h0;
    if (sx < 0) {
        w += sx;
        x -= sx;
        sx = 0;
    }
    if (sy < 0) {
        h += sy;
        y -= sy;
        sy = 0;
    }
    w = std::min<int64_t>(w, srcW - sx);
    h = std::min<int64_t>(h, srcH - sy);
    if (x < clip.X1) {
        w -= clip.X1 - x;
        sx += clip.X1 - x;
        x = clip.X1;
    }
    if (y < clip.Y1) {
        h -= clip.Y1 - y;
        sy += clip.Y1 - y;
        y = clip.Y1;
    }
    w = std::min<int64_t>(w, clip.X2 - x);
    h = std::min<int64_t>(h, clip.Y2 - y);
    if (w <= 0 || h <= 0) return;
    for (int64_t j = 0; j < h; j++)
        Row(t.Pixels + (size_t)(y + j) * t.Pitch + x, src + (size_t)(sy + j) * srcPitch + sx, (int)w, m);
}

static void FillClipped(const PlatSurface& s, const PlatRect& clip, int x1, int y1, int x2, int y2,
                        uint32_t colour, int weight) {
    if (!s.Pixels || weight <= 0) return;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    x1 = std::max(x1, clip.X1);
    y1 = std::max(y1, clip.Y1);
    x2 = std::min(x2, clip.X2);
    y2 = std::min(y2, clip.Y2);
    if (x1 >= x2 || y1 >= y2) return;
    uint32_t c = colour | 0xFF000000u;
    uint32_t w = (uint32_t)std::min(weight, 256);
    for (int y = y1; y < y2; y++) {
        uint32_t* d = s.Pixels + (size_t)y * s.Pitch;
        if (w == 256)
            std::fill(d + x1, d + x2, c);
        else
            for (int x = x1; x < x2; x++)
                d[x] = Mix(c, d[x], w);
    }
}

void PlatFillRect(const PlatSurface& s, int x1, int y1, int x2, int y2, uint32_t colour, int weight) {
    FillClipped(s, {0, 0, s.Width, s.Height}, x1, y1, x2, y2, colour, weight);
}

static void RunStretched(const PlatSurface& t, const PlatRect& clip, const PlatDrawOp& op,
                         const PlatGpuImage& img, const DrawMode& m) {
    int x1 = op.X, y1 = op.Y, x2 = op.X2, y2 = op.Y2;
    bool flipX = x2 < x1, flipY = y2 < y1;
    int left = std::min(x1, x2), top = std::min(y1, y2);
    int64_t dw = std::abs((int64_t)x2 - x1), dh = std::abs((int64_t)y2 - y1);
    if (dw == 0 || dh == 0) return;
    // Visible part of the destination rectangle.
    int cx1 = std::max(left, clip.X1), cy1 = std::max(top, clip.Y1);
    int cx2 = (int)std::min<int64_t>(left + dw, clip.X2), cy2 = (int)std::min<int64_t>(top + dh, clip.Y2);
    if (cx1 >= cx2 || cy1 >= cy2) return;
    // Each destination pixel takes the source pixel under its centre.
    int* map = platDisplay.ColumnMap;
    for (int x = cx1; x < cx2; x++) {
        int64_t i = (int64_t)x - left;
        int sx = (int)(((2 * i + 1) * img.Width) / (2 * dw));
        map[x - cx1] = flipX ? img.Width - 1 - sx : sx;
    }
    for (int y = cy1; y < cy2; y++) {
        int64_t j = (int64_t)y - top;
        int sy = (int)(((2 * j + 1) * img.Height) / (2 * dh));
        if (flipY) sy = img.Height - 1 - sy;
        RowMapped(t.Pixels + (size_t)y * t.Pitch + cx1, img.Pixels.data() + (size_t)sy * img.Width, map,
                  cx2 - cx1, m);
    }
}

// Bounding box of a turned picture on a w × h target (empty for a scale that draws nothing).
static PlatRect RotatedBox(const PlatDrawOp& op, const PlatGpuImage& img, int w, int h) {
    // Scales outside this range draw nothing sensible (a dot or more than the largest image).
    if (!(op.Scale >= 1e-6 && op.Scale <= 4096) || !std::isfinite(op.Angle)) return {0, 0, 0, 0};
    double c = std::cos(op.Angle), s = std::sin(op.Angle);
    double hw = img.Width * op.Scale / 2, hh = img.Height * op.Scale / 2;
    double ex = std::fabs(hw * c) + std::fabs(hh * s), ey = std::fabs(hw * s) + std::fabs(hh * c);
    double bx1 = std::max(std::floor(op.X - ex), 0.0), by1 = std::max(std::floor(op.Y - ey), 0.0);
    double bx2 = std::min(std::ceil(op.X + ex), (double)w), by2 = std::min(std::ceil(op.Y + ey), (double)h);
    if (bx1 >= bx2 || by1 >= by2) return {0, 0, 0, 0};
    return {(int)bx1, (int)by1, (int)bx2, (int)by2};
}

static void RunRotated(const PlatSurface& t, const PlatRect& clip, const PlatDrawOp& op,
                       const PlatGpuImage& img, const DrawMode& m) {
    PlatRect box = RotatedBox(op, img, t.Width, t.Height);
    PlatRect run = PlatRectIntersect(box, clip);
    if (PlatRectEmpty(run)) return;
    const double scale = op.Scale, cx = op.X, cy = op.Y;
    double c = std::cos(op.Angle), s = std::sin(op.Angle);
    // Inverse mapping in 16.16 fixed point: source (u, v) of a target pixel's centre, stepped
    // from the box's left edge so that a clipped row samples where the whole row does.
    constexpr double kOne = 65536.0;
    int64_t du = std::llround(c / scale * kOne), dv = std::llround(-s / scale * kOne);
    int64_t w16 = (int64_t)img.Width << 16, h16 = (int64_t)img.Height << 16;
    uint32_t o = (uint32_t)m.Opacity;
    uint32_t constW = OpacityWeight(m.Opacity);
    for (int y = run.Y1; y < run.Y2; y++) {
        double py = y + 0.5 - cy, px = box.X1 + 0.5 - cx;
        int64_t u = std::llround(((px * c + py * s) / scale + img.Width / 2.0) * kOne);
        int64_t v = std::llround(((-px * s + py * c) / scale + img.Height / 2.0) * kOne);
        u += du * (run.X1 - box.X1);
        v += dv * (run.X1 - box.X1);
        uint32_t* d = t.Pixels + (size_t)y * t.Pitch;
        for (int x = run.X1; x < run.X2; x++, u += du, v += dv) {
            if (u < 0 || v < 0 || u >= w16 || v >= h16) continue;
            uint32_t p = img.Pixels[(size_t)(v >> 16) * img.Width + (size_t)(u >> 16)];
            uint32_t w = m.UseAlpha ? AlphaWeight(p >> 24, o) : constW;
            d[x] = Mix(p, d[x], w);
        }
    }
}

static void RunRule(const PlatSurface& t, const PlatRect& clip, const PlatDrawOp& op, const PlatGpuImage& img,
                    const PlatGpuImage& r, const DrawMode& m) {
    int threshold = std::clamp(op.Threshold, 0, 255);
    int border = std::clamp(op.Border, 1, 255);
    // k per rule value: the fraction (of 256) of a pixel's weight that shows.
    int p = threshold * (255 + border) / 255 - border;
    uint32_t k[256];
    for (int v = 0; v < 256; v++)
        k[v] = (uint32_t)std::clamp((v - p) * 256 / border, 0, 256);
    uint32_t lut[256]; // opaque draws: the whole weight per rule value
    uint32_t ow = OpacityWeight(m.Opacity);
    for (int v = 0; v < 256; v++)
        lut[v] = (ow * k[v]) >> 8;
    int64_t x = op.X, y = op.Y, sx = 0, sy = 0, w = img.Width, h = img.Height;
    if (x < clip.X1) {
        w -= clip.X1 - x;
        sx += clip.X1 - x;
        x = clip.X1;
    }
    if (y < clip.Y1) {
        h -= clip.Y1 - y;
        sy += clip.Y1 - y;
        y = clip.Y1;
    }
    w = std::min<int64_t>(w, clip.X2 - x);
    h = std::min<int64_t>(h, clip.Y2 - y);
    if (w <= 0 || h <= 0) return;
    bool same = r.Width == img.Width && r.Height == img.Height;
    int* map = platDisplay.ColumnMap;
    if (!same)
        for (int64_t i = 0; i < w; i++)
            map[i] = (int)((sx + i) * r.Width / img.Width);
    uint32_t o = (uint32_t)m.Opacity;
    for (int64_t j = 0; j < h; j++) {
        uint32_t* __restrict d = t.Pixels + (size_t)(y + j) * t.Pitch + x;
        const uint32_t* __restrict s = img.Pixels.data() + (size_t)(sy + j) * img.Width + sx;
        int ry = same ? (int)(sy + j) : (int)((sy + j) * r.Height / img.Height);
        const uint8_t* rr = r.Rule.data() + (size_t)ry * r.Width;
        if (same) {
            if (m.UseAlpha)
                RowRuleAlpha(d, s, rr + sx, (int)w, k, o);
            else
                RowRule(d, s, rr + sx, (int)w, lut);
        } else {
            for (int64_t i = 0; i < w; i++) {
                uint32_t rv = rr[map[i]];
                uint32_t wt = m.UseAlpha ? (AlphaWeight(s[i] >> 24, o) * k[rv]) >> 8 : lut[rv];
                d[i] = Mix(s[i], d[i], wt);
            }
        }
    }
}

static void RunBox(const PlatSurface& s, const PlatRect& clip, const PlatDrawOp& op) {
    int w = (int)OpacityWeight(op.Opacity);
    int x1 = op.X, y1 = op.Y, x2 = op.X2, y2 = op.Y2;
    if (op.Fill || x2 - x1 <= 2 || y2 - y1 <= 2) {
        FillClipped(s, clip, x1, y1, x2, y2, op.Colour, w);
        return;
    }
    FillClipped(s, clip, x1, y1, x2, y1 + 1, op.Colour, w);
    FillClipped(s, clip, x1, y2 - 1, x2, y2, op.Colour, w);
    FillClipped(s, clip, x1, y1 + 1, x1 + 1, y2 - 1, op.Colour, w);
    FillClipped(s, clip, x2 - 1, y1 + 1, x2, y2 - 1, op.Colour, w);
}

// Runs one draw into a surface, within clip (already inside the surface).
static void RunDraw(const PlatDrawOp& op, const PlatSurface& t, const PlatRect& clip) {
    if (!t.Pixels || PlatRectEmpty(PlatRectIntersect(op.Bounds, clip))) return;
    DrawMode m = {op.UseAlpha != 0, op.Opacity};
    if (op.Kind == PlatDrawKind::Box) return RunBox(t, clip, op);
    if (op.Kind == PlatDrawKind::Clear) return FillClipped(t, clip, 0, 0, t.Width, t.Height, 0, 256);
    PlatGpuImage* img = DrawableForDraw(op.Image);
    if (!img) return;
    switch (op.Kind) {
    case PlatDrawKind::Part:
        Blit(t, clip, op.X, op.Y, img->Pixels.data(), img->Width, img->Width, img->Height, op.SrcX, op.SrcY,
             op.SrcW, op.SrcH, m);
        break;
    case PlatDrawKind::Stretched: RunStretched(t, clip, op, *img, m); break;
    case PlatDrawKind::Rotated: RunRotated(t, clip, op, *img, m); break;
    case PlatDrawKind::Rule: {
        PlatGpuImage* r = PlatGpuLookup(op.Rule);
        if (r && r->Kind == PlatGpuKind::Rule) RunRule(t, clip, op, *img, *r, m);
        break;
    }
    default: break;
    }
}

// The pixels of a w × h target a draw may change (a superset is fine: it only widens a redraw).
static PlatRect DrawBounds(const PlatDrawOp& op, const PlatGpuImage* img, int w, int h) {
    const PlatRect all = {0, 0, w, h};
    auto box = [&](int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
        auto c = [](int64_t v, int hi) { return (int)std::clamp<int64_t>(v, 0, hi); };
        return PlatRectIntersect({c(x1, w), c(y1, h), c(x2, w), c(y2, h)}, all);
    };
    switch (op.Kind) {
    case PlatDrawKind::Part: {
        int64_t sx = std::max(op.SrcX, 0), sy = std::max(op.SrcY, 0);
        int64_t x = (int64_t)op.X + (sx - op.SrcX), y = (int64_t)op.Y + (sy - op.SrcY);
        int64_t pw = std::min<int64_t>((int64_t)op.SrcW - (sx - op.SrcX), img->Width - sx);
        int64_t ph = std::min<int64_t>((int64_t)op.SrcH - (sy - op.SrcY), img->Height - sy);
        if (pw <= 0 || ph <= 0) return {0, 0, 0, 0};
        return box(x, y, x + pw, y + ph);
    }
    case PlatDrawKind::Stretched:
        return box(std::min(op.X, op.X2), std::min(op.Y, op.Y2), std::max(op.X, op.X2),
                   std::max(op.Y, op.Y2));
    case PlatDrawKind::Rotated: return RotatedBox(op, *img, w, h);
    case PlatDrawKind::Rule: return box(op.X, op.Y, (int64_t)op.X + img->Width, (int64_t)op.Y + img->Height);
    case PlatDrawKind::Box:
        return box(std::min(op.X, op.X2), std::min(op.Y, op.Y2), std::max(op.X, op.X2),
                   std::max(op.Y, op.Y2));
    case PlatDrawKind::Clear: return all;
    }
    return all;
}

// A fresh description with every byte set, so that two equal draws compare equal byte for byte.
static PlatDrawOp NewOp(PlatDrawKind kind, int useAlpha) {
    PlatDrawOp op;
    std::memset(&op, 0, sizeof op);
    op.Kind = kind;
    op.UseAlpha = useAlpha != 0;
    op.Image = op.Rule = -1;
    op.Opacity = CurrentMode(useAlpha).Opacity;
    return op;
}

// Runs a draw at once or records it in the frame's list (see the section's comment).
static void Submit(PlatDrawOp& op, PlatGpuImage* img, PlatGpuImage* rule) {
    PlatDisplayState& d = platDisplay;
    if (op.Opacity == 0 && op.Kind != PlatDrawKind::Clear) return; // changes nothing
    if (img) op.ImageSerial = img->Serial;
    if (rule) op.RuleSerial = rule->Serial;
    if (PlatGpuImage* screen = TargetScreen()) {
        GpuWritten(*screen);
        PlatSurface t = {screen->Pixels.data(), screen->Width, screen->Height, screen->Width};
        op.Bounds = DrawBounds(op, img, t.Width, t.Height);
        RunDraw(op, t, {0, 0, t.Width, t.Height});
        return;
    }
    PlatSurface t = PlatBackSurface();
    if (!t.Pixels) return;
    op.Bounds = DrawBounds(op, img, t.Width, t.Height);
    if (PlatRectEmpty(op.Bounds)) return;
    if (d.Composing && !d.ComposeDirect && d.FrameDrawCount[d.FrameCurrent] == kMaxFrameDraws)
        PlatComposeGoDirect();
    if (d.Composing && !d.ComposeDirect) {
        d.FrameDraws[d.FrameCurrent][d.FrameDrawCount[d.FrameCurrent]++] = op;
        if (img) img->RecordedIn = d.ComposeSerial;
        if (rule) rule->RecordedIn = d.ComposeSerial;
        return;
    }
    BackWrittenDirectly();
    RunDraw(op, t, {0, 0, t.Width, t.Height});
}

bool GpuImageDraw(int x, int y, int image, int useAlpha) {
    PlatGpuImage* img = DrawableForDraw(image);
    if (!img) return false;
    return GpuImageDrawPart(x, y, 0, 0, img->Width, img->Height, image, useAlpha);
}

bool GpuImageDrawPart(int x, int y, int srcX, int srcY, int width, int height, int image, int useAlpha) {
    PlatGpuImage* img = DrawableForDraw(image);
    if (!img) return false;
    PlatDrawOp op = NewOp(PlatDrawKind::Part, useAlpha);
    op.Image = image;
    op.X = x, op.Y = y, op.SrcX = srcX, op.SrcY = srcY, op.SrcW = width, op.SrcH = height;
    Submit(op, img, nullptr);
    return true;
}

bool GpuImageDrawStretched(int x1, int y1, int x2, int y2, int image, int useAlpha) {
    PlatGpuImage* img = DrawableForDraw(image);
    if (!img) return false;
    PlatDrawOp op = NewOp(PlatDrawKind::Stretched, useAlpha);
    op.Image = image;
    op.X = x1, op.Y = y1, op.X2 = x2, op.Y2 = y2;
    Submit(op, img, nullptr);
    return true;
}

bool GpuImageDrawRotated(int cx, int cy, double scale, double angle, int image, int useAlpha) {
    PlatGpuImage* img = DrawableForDraw(image);
    if (!img) return false;
    PlatDrawOp op = NewOp(PlatDrawKind::Rotated, useAlpha);
    op.Image = image;
    op.X = cx, op.Y = cy, op.Scale = scale, op.Angle = angle;
    Submit(op, img, nullptr);
    return true;
}

bool GpuImageDrawRule(int x, int y, int image, int rule, int threshold, int border, int useAlpha) {
    PlatGpuImage* img = DrawableForDraw(image);
    PlatGpuImage* r = PlatGpuLookup(rule);
    if (!img || !r || r->Kind != PlatGpuKind::Rule) return false;
    PlatDrawOp op = NewOp(PlatDrawKind::Rule, useAlpha);
    op.Image = image, op.Rule = rule;
    op.X = x, op.Y = y, op.Threshold = threshold, op.Border = border;
    Submit(op, img, r);
    return true;
}

bool PlatBlendSet(int mode, int opacity) {
    if (mode != kPlatBlendNone && mode != kPlatBlendAlpha) return false;
    platDisplay.BlendMode = mode;
    platDisplay.BlendOpacity = std::clamp(opacity, 0, 255);
    return true;
}

void PlatBoxDraw(int x1, int y1, int x2, int y2, uint32_t colour, int fill) {
    PlatDrawOp op = NewOp(PlatDrawKind::Box, 0);
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // Edges beyond the target stay beyond it; clamping first keeps the arithmetic small.
    PlatGpuImage* screen = TargetScreen();
    int w = screen ? screen->Width : platDisplay.DisplayWidth,
        h = screen ? screen->Height : platDisplay.DisplayHeight;
    op.X = std::clamp(x1, -1, w + 1), op.X2 = std::clamp(x2, -1, w + 1);
    op.Y = std::clamp(y1, -1, h + 1), op.Y2 = std::clamp(y2, -1, h + 1);
    op.Colour = colour & 0xFFFFFFu;
    op.Fill = fill != 0;
    Submit(op, nullptr, nullptr);
}

void PlatScreenClear() {
    PlatDrawOp op = NewOp(PlatDrawKind::Clear, 0);
    op.Opacity = 255;
    Submit(op, nullptr, nullptr);
}

// ---- [SECTION] composition ----

void PlatComposeBegin() {
    PlatDisplayState& d = platDisplay;
    if (d.Composing) PlatComposeEnd();
    d.Composing = true;
    d.ComposeDirect = false;
    d.ComposeSerial++;
    d.FrameDrawCount[d.FrameCurrent] = 0;
}

void PlatComposeGoDirect() {
    PlatDisplayState& d = platDisplay;
    if (!d.Composing || d.ComposeDirect) return;
    d.ComposeDirect = true;
    PlatSurface t = PlatBackSurface();
    const PlatRect all = PlatBackRect();
    const PlatDrawOp* list = d.FrameDraws[d.FrameCurrent];
    for (int i = 0; i < d.FrameDrawCount[d.FrameCurrent]; i++)
        RunDraw(list[i], t, all);
}

// The rectangle where two lists may give different pixels: every entry that differs, at both
// its old and its new place, and the entries only one list has.
static PlatRect ListDifference(const PlatDrawOp* a, int na, const PlatDrawOp* b, int nb) {
    PlatRect r = {0, 0, 0, 0};
    for (int i = 0; i < std::max(na, nb); i++) {
        if (i < na && i < nb && std::memcmp(&a[i], &b[i], sizeof a[i]) == 0) continue;
        if (i < na) r = PlatRectUnion(r, a[i].Bounds);
        if (i < nb) r = PlatRectUnion(r, b[i].Bounds);
    }
    return r;
}

void PlatComposeEnd() {
    PlatDisplayState& d = platDisplay;
    if (!d.Composing) return;
    d.Composing = false;
    const PlatRect all = PlatBackRect();
    if (d.ComposeDirect) {
        d.ComposeDirect = false;
        d.PreviousValid = false; // the list misses what was drawn directly
        d.LastRedrawn = all;
        d.Changed = all;
        return;
    }
    const int cur = d.FrameCurrent;
    PlatRect redraw = all;
    if (d.PreviousValid && d.PartialCompose)
        redraw = ListDifference(d.FrameDraws[1 - cur], d.FrameDrawCount[1 - cur], d.FrameDraws[cur],
                                d.FrameDrawCount[cur]);
    PlatSurface t = PlatBackSurface();
    if (!PlatRectEmpty(redraw))
        for (int i = 0; i < d.FrameDrawCount[cur]; i++)
            RunDraw(d.FrameDraws[cur][i], t, redraw);
    d.LastRedrawn = redraw;
    d.Changed = PlatRectUnion(d.Changed, redraw);
    d.PreviousValid = t.Pixels != nullptr;
    d.FrameCurrent = 1 - cur;
}

void PlatComposeInvalidate() {
    platDisplay.PreviousValid = false;
}

bool PlatComposeCheck() {
    PlatDisplayState& d = platDisplay;
    // Only a recorded frame whose picture is still in the back buffer can be checked.
    if (d.Composing || !d.PreviousValid) return true;
    const int last = 1 - d.FrameCurrent;
    const PlatDrawOp* list = d.FrameDraws[last];
    for (int i = 0; i < d.FrameDrawCount[last]; i++) {
        const PlatGpuImage* img = list[i].Image >= 0 ? PlatGpuLookup(list[i].Image) : nullptr;
        const PlatGpuImage* rule = list[i].Rule >= 0 ? PlatGpuLookup(list[i].Rule) : nullptr;
        if ((list[i].Image >= 0 && (!img || img->Serial != list[i].ImageSerial)) ||
            (list[i].Rule >= 0 && (!rule || rule->Serial != list[i].RuleSerial)))
            return true; // a source changed since: the list no longer says what was drawn
    }
    PlatSurface back = PlatBackSurface();
    if (!back.Pixels) return true;
    // The back buffer's state before the frame is unknown, but every composed frame starts by
    // covering it whole (a clear or an opaque background), so the scratch starts from a
    // different colour: a pixel the list does not draw shows as a difference too.
    std::vector<uint32_t> whole(d.BackBuffer.size(), 0x12345678u);
    PlatSurface t = {whole.data(), back.Width, back.Height, back.Pitch};
    for (int i = 0; i < d.FrameDrawCount[last]; i++)
        RunDraw(list[i], t, PlatBackRect());
    return std::memcmp(whole.data(), back.Pixels, whole.size() * 4) == 0;
}
