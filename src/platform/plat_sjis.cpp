// CP932 <-> UTF-8 through the C library's iconv ("CP932" is Microsoft's Shift-JIS, which maps
// 0x5C to the backslash and includes the NEC and IBM extensions the games' texts use).
#include "platform/plat_sjis.h"

#include <algorithm>
#include <iconv.h>

namespace {

// Converts one character at a time so that an unconvertible character is replaced and
// reported without losing the rest of the string.
struct Converter {
    // Owned by this object. The value (iconv_t)-1 means iconv_open failed, and there is then
    // nothing to close.
    iconv_t cd;
    Converter(const char* to, const char* from) : cd(iconv_open(to, from)) {}
    ~Converter() {
        if (cd != (iconv_t)-1) iconv_close(cd);
    }
};

// Gives 0 for a byte that cannot start a character, such as a lone 0x80.
size_t Utf8Length(unsigned char c) {
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) return 2;
    if ((c & 0xF0) == 0xE0) return 3;
    if ((c & 0xF8) == 0xF0) return 4;
    return 0;
}

bool ConvertOne(iconv_t cd, const char* in, size_t n, std::string& out) {
    char buf[16];
    char* src = const_cast<char*>(in);
    size_t left = n;
    char* dst = buf;
    size_t room = sizeof buf;
    // Clears any state a failed conversion left, so each character starts fresh.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // The result is appended only on full success, so a failure leaves out as it was.
    if (iconv(cd, &src, &left, &dst, &room) == (size_t)-1 || left != 0) return false;
    out.append(buf, dst - buf);
    return true;
}

} // namespace

bool IsValidUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = s[i];
        size_t n = Utf8Length(c);
        if (n == 0 || i + n > s.size()) return false;
        // The mask keeps the lead byte's payload: for E3 81 82, 0x7F >> 3 is 0x0F, giving 3, then
        // 0xC1, then 0x3042.
        unsigned cp = n == 1 ? c : (c & (0x7F >> n));
        for (size_t k = 1; k < n; k++) {
            unsigned char t = s[i + k];
            if ((t & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (t & 0x3F);
        }
        // Smallest code point for each length: C0 AF decodes to 0x2F, below 0x80, and is refused
        // as overlong.
        static const unsigned kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n;
    }
    return true;
}

std::string SjisToUtf8(const std::string& sjis) {
    static Converter conv("UTF-8", "CP932");
    std::string out;
    out.reserve(sjis.size() * 3 / 2);
    size_t i = 0;
    while (i < sjis.size()) {
        unsigned char c = sjis[i];
        if (c < 0x80) {
            out += static_cast<char>(c);
            i++;
            continue;
        }
        bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
        // A lead byte at the very end is tried alone. A pair that fails is consumed whole and
        // yields one U+FFFD.
        size_t n = lead && i + 1 < sjis.size() ? 2 : 1;
        if (!ConvertOne(conv.cd, sjis.data() + i, n, out)) out += "\xEF\xBF\xBD";
        i += n;
    }
    return out;
}

bool Utf8ToSjis(const std::string& utf8, std::string& out, size_t* badOffset) {
    static Converter conv("CP932", "UTF-8");
    // out must not be the same string as utf8, since this would empty the input.
    out.clear();
    bool ok = true;
    size_t i = 0;
    while (i < utf8.size()) {
        unsigned char c = utf8[i];
        if (c < 0x80) {
            out += static_cast<char>(c);
            i++;
            continue;
        }
        size_t n = Utf8Length(c);
        if (n == 0 || i + n > utf8.size() || !ConvertOne(conv.cd, utf8.data() + i, n, out)) {
            if (ok && badOffset) *badOffset = i;
            ok = false;
            out += '?';
            // A sequence cut off by the end skips only what is left: E3 81 has n = 3 but skips 2.
            i += n ? std::min(n, utf8.size() - i) : 1;
            continue;
        }
        i += n;
    }
    return ok;
}
