// Picture encoder: the inverse of the three decoder stages (layout in file.h). Used by the
// maker's tool, the tests and the benchmark; the engine itself only decodes.
//
// Stage 1 is a real LZ coder: hash chains over the 16 KiB window find the longest matches,
// a one-step lazy evaluation lets a better match at the next byte win, and each match is given
// the cheapest of the three code forms that can express it. Stage 2 codes runs of a 1- to 4-byte
// pattern; stage 3 replaces each byte by its difference to the same lane of the previous pixel.
#include "resources/file.h"

#include <cstring>
#include <functional>
#include <thread>

namespace {

// Stage-1 writer: groups of one control byte and up to eight items.
struct GroupWriter {
    std::vector<uint8_t>& out;
    size_t controlAt = 0;
    int items = 8;
    void Item(bool code) {
        if (items == 8) {
            controlAt = out.size();
            out.push_back(0);
            items = 0;
        }
        if (code) out[controlAt] |= static_cast<uint8_t>(0x80 >> items);
        items++;
    }
};

constexpr int kHashBits = 16;
constexpr int kChainDepth = 48;
constexpr size_t kMaxMatch = 4096;
constexpr size_t kShortMaxDistance = 32, kMediumMaxDistance = 1024;
constexpr size_t kShortMaxLength = 4, kMediumMaxLength = 18, kLongMaxLength = 255;

// One way to code a match: the length it covers, the bytes its code takes, and what it saves
// over sending those bytes as literals (a literal costs about 8.5 bits, counting the literal
// runs; a code takes 8 bits per byte plus one control bit).
struct MatchChoice {
    size_t distance = 0, length = 0;
    int codeBytes = 0;
    int gain = 0; // in half bits; > 0 means worth coding
};

// Each code also carries a charge of half a byte: it steers the lazy evaluation towards fewer,
// longer items, which on photographs gives both smaller output and a faster decode than an
// exact bit count.
constexpr int kCodeCharge = 8;

inline int Gain(size_t length, int codeBytes) {
    return static_cast<int>(length) * 17 - (codeBytes * 16 + 2) - kCodeCharge;
}

// The best code form for a match of `found` bytes at `distance`.
void ConsiderMatch(size_t distance, size_t found, MatchChoice& best) {
    auto offer = [&](size_t length, int codeBytes) {
        int g = Gain(length, codeBytes);
        if (g > best.gain || (g == best.gain && distance < best.distance)) {
            best.distance = distance;
            best.length = length;
            best.codeBytes = codeBytes;
            best.gain = g;
        }
    };
    if (distance <= kShortMaxDistance && found >= 2)
        offer(found < kShortMaxLength ? found : kShortMaxLength, 1);
    if (found < 3) return;
    if (distance <= kMediumMaxDistance) offer(found < kMediumMaxLength ? found : kMediumMaxLength, 2);
    if (distance <= static_cast<size_t>(kPictureMaxDistance)) {
        size_t length = found >= 4096 ? 4096 : found >= 1024 ? 1024 : found >= 256 ? 256 : found;
        offer(length, 3);
    }
}

struct LzCoder {
    const uint8_t* src;
    size_t n;
    std::vector<int32_t> head, prev;         // chains of 3-byte hashes over the whole window
    std::vector<int32_t> nearHead, nearPrev; // chains of 2-byte prefixes, read only 32 bytes back

    static uint32_t Pair(const uint8_t* p) { return static_cast<uint32_t>(p[0]) | p[1] << 8; }

    static uint32_t Hash(const uint8_t* p) {
        uint32_t v = static_cast<uint32_t>(p[0]) | p[1] << 8 | p[2] << 16;
        return (v * 2654435761u) >> (32 - kHashBits);
    }
    // Positions inside a run that repeats the previous pixel are left out of the chains: the
    // 32-byte near scan finds those matches anyway, and leaving them out keeps the chains of a
    // flat colour short enough to reach the same run one row (or more) back.
    void Insert(size_t i) {
        if (i + 2 <= n) {
            uint32_t pair = Pair(src + i);
            nearPrev[i] = nearHead[pair];
            nearHead[pair] = static_cast<int32_t>(i);
        }
        if (i + 3 > n) return;
        if (i >= 4 && i + 4 <= n && std::memcmp(src + i, src + i - 4, 4) == 0) return;
        uint32_t h = Hash(src + i);
        prev[i] = head[h];
        head[h] = static_cast<int32_t>(i);
    }
    size_t MatchLength(size_t a, size_t b, size_t limit) const {
        size_t l = 0;
        while (l < limit && src[a + l] == src[b + l])
            l++;
        return l;
    }
    MatchChoice Best(size_t i) const {
        MatchChoice best;
        size_t limit = n - i < kMaxMatch ? n - i : kMaxMatch;
        if (limit < 2) return best;
        // Two-byte matches only exist as short codes: the 32 nearest positions that start with
        // the same two bytes, from their own chain.
        for (int32_t cand = nearHead[Pair(src + i)]; cand >= 0 && i - cand <= kShortMaxDistance;
             cand = nearPrev[cand])
            ConsiderMatch(i - cand, MatchLength(cand, i, limit), best);
        if (limit < 3 || best.length >= limit) return best;
        int32_t cand = head[Hash(src + i)];
        for (int depth = 0; cand >= 0 && depth < kChainDepth; depth++, cand = prev[cand]) {
            size_t d = i - static_cast<size_t>(cand);
            if (d > static_cast<size_t>(kPictureMaxDistance)) break;
            if (d > kShortMaxDistance && src[cand + best.length] == src[i + best.length]) {
                size_t l = MatchLength(cand, i, limit);
                if (l >= 3) ConsiderMatch(d, l, best);
                if (best.length >= limit) break;
            }
        }
        return best;
    }
};

// Sends literals[0..n) as single literals or, from nine bytes on, as runs of 9..40 bytes.
void FlushLiterals(GroupWriter& w, const uint8_t* literals, size_t n) {
    if (n < 9) {
        for (size_t k = 0; k < n; k++) {
            w.Item(false);
            w.out.push_back(literals[k]);
        }
        return;
    }
    size_t runs = (n + 39) / 40; // each run gets n / runs bytes, which is at least 9
    for (size_t r = 0; r < runs; r++) {
        size_t len = n / runs + (r < n % runs ? 1 : 0);
        w.Item(true);
        w.out.push_back(static_cast<uint8_t>(((len - 9) << 2) | 3));
        w.out.insert(w.out.end(), literals, literals + len);
        literals += len;
    }
}

void EmitMatch(GroupWriter& w, const MatchChoice& m) {
    size_t d = m.distance - 1;
    w.Item(true);
    if (m.codeBytes == 1) {
        w.out.push_back(static_cast<uint8_t>(d << 2 | (m.length - 2)));
    } else if (m.codeBytes == 2) {
        w.out.push_back(static_cast<uint8_t>(0x80 | d >> 4));
        w.out.push_back(static_cast<uint8_t>((d & 15) << 4 | (m.length - 3)));
    } else {
        w.out.push_back(static_cast<uint8_t>(0xC0 | d >> 8));
        w.out.push_back(static_cast<uint8_t>(d & 0xFF));
        uint8_t code = m.length == 4096   ? 0xFF
                       : m.length == 1024 ? 0xFE
                       : m.length == 256  ? 0xFD
                                          : static_cast<uint8_t>(m.length - 3);
        w.out.push_back(code);
    }
}

void EncodeDictionary(const uint8_t* src, size_t n, std::vector<uint8_t>& out) {
    out.clear();
    LzCoder lz{src,
               n,
               std::vector<int32_t>(size_t(1) << kHashBits, -1),
               std::vector<int32_t>(n, -1),
               std::vector<int32_t>(65536, -1),
               std::vector<int32_t>(n, -1)};
    GroupWriter w{out};
    size_t i = 0, literalStart = 0;
    MatchChoice next;
    bool haveNext = false;
    while (i < n) {
        MatchChoice m = haveNext ? next : lz.Best(i);
        haveNext = false;
        if (m.gain > 0 && i + 1 < n) {
            // One-step lazy evaluation: a better match starting at the next byte wins.
            lz.Insert(i);
            next = lz.Best(i + 1);
            haveNext = true;
            if (next.gain > m.gain) {
                i++;
                continue;
            }
            FlushLiterals(w, src + literalStart, i - literalStart);
            EmitMatch(w, m);
            for (size_t k = i + 1; k < i + m.length; k++)
                lz.Insert(k);
            i += m.length;
            literalStart = i;
            haveNext = false;
            continue;
        }
        lz.Insert(i);
        i++;
    }
    FlushLiterals(w, src + literalStart, n - literalStart);
}

// Stage 2: runs of a repeated 1..4-byte pattern become three to six bytes; the rest goes out in
// literal blocks of up to 128 bytes.
void EncodeRunLength(const uint8_t* src, size_t n, std::vector<uint8_t>& out) {
    out.clear();
    size_t literalStart = 0;
    auto flush = [&](size_t end) {
        while (literalStart < end) {
            size_t len = end - literalStart < 128 ? end - literalStart : 128;
            out.push_back(static_cast<uint8_t>(len - 1));
            out.insert(out.end(), src + literalStart, src + literalStart + len);
            literalStart += len;
        }
    };
    size_t i = 0;
    while (i < n) {
        size_t bestUnit = 0, bestCount = 0;
        long bestGain = 1; // a repeat must save at least two bytes over literals
        for (size_t unit = 1; unit <= 4 && i + unit <= n; unit++) {
            size_t limit = 8192 * unit;
            size_t m = 0;
            while (i + unit + m < n && unit + m < limit && src[i + unit + m] == src[i + m])
                m++;
            size_t count = (unit + m) / unit;
            long gain = static_cast<long>(count * unit) - static_cast<long>(2 + unit);
            if (gain > bestGain) {
                bestGain = gain;
                bestUnit = unit;
                bestCount = count;
            }
        }
        if (!bestUnit) {
            i++;
            continue;
        }
        flush(i);
        size_t c = bestCount - 1;
        out.push_back(static_cast<uint8_t>(0x80 | (bestUnit - 1) << 5 | c >> 8));
        out.push_back(static_cast<uint8_t>(c & 0xFF));
        out.insert(out.end(), src + i, src + i + bestUnit);
        i += bestCount * bestUnit;
        literalStart = i;
    }
    flush(n);
}

void Put32(uint8_t* p, uint32_t v) {
    for (int k = 0; k < 4; k++)
        p[k] = static_cast<uint8_t>(v >> (8 * k));
}

} // namespace

bool PictureEncode(const uint8_t* pixels, int width, int height, int pitch, int flags,
                   std::vector<uint8_t>& out) {
    if (width < 1 || width > 65535 || height < 1 || height > 65535) return false;
    const size_t rowBytes = static_cast<size_t>(width) * kPictureBytesPerPixel;
    if (pitch < 0 || static_cast<size_t>(pitch) < rowBytes) return false;
    const int all[] = {0, kPictureFlagRunLength, kPictureFlagDelta,
                       kPictureFlagRunLength | kPictureFlagDelta};
    if (flags >= 0 && flags != all[0] && flags != all[1] && flags != all[2] && flags != all[3]) return false;

    std::vector<uint8_t> raw(rowBytes * height);
    for (int y = 0; y < height; y++)
        std::memcpy(raw.data() + rowBytes * y, pixels + static_cast<size_t>(pitch) * y, rowBytes);
    std::vector<uint8_t> delta(raw.size());
    for (size_t k = 0; k < raw.size(); k++)
        delta[k] = static_cast<uint8_t>(k < kPictureBytesPerPixel ? raw[k]
                                                                  : raw[k] - raw[k - kPictureBytesPerPixel]);

    // Each stage combination is an independent encode of the same input; the tool runs them
    // on threads of their own (the engine never encodes). The smallest wins, ties to the
    // lower flags value, so the result does not depend on the threads.
    struct Candidate {
        int flags;
        std::vector<uint8_t> middle, packed;
    };
    std::vector<Candidate> candidates;
    for (int f : all)
        if (flags < 0 || f == flags) candidates.push_back({f, {}, {}});
    auto encode = [&](Candidate& c) {
        const std::vector<uint8_t>* input = (c.flags & kPictureFlagDelta) ? &delta : &raw;
        if (c.flags & kPictureFlagRunLength) {
            EncodeRunLength(input->data(), input->size(), c.middle);
            input = &c.middle;
        }
        EncodeDictionary(input->data(), input->size(), c.packed);
    };
    std::vector<std::thread> threads;
    for (size_t k = 1; k < candidates.size(); k++)
        threads.emplace_back(encode, std::ref(candidates[k]));
    encode(candidates[0]);
    for (std::thread& t : threads)
        t.join();

    const Candidate* chosen = &candidates[0];
    for (const Candidate& c : candidates)
        if (c.packed.size() < chosen->packed.size()) chosen = &c;
    if (chosen->packed.size() > 0xFFFFFFFFu - kPictureHeaderSize) return false;
    std::vector<uint8_t> best(kPictureHeaderSize, 0);
    best[2] = static_cast<uint8_t>(chosen->flags);
    best[3] = kPictureBytesPerPixel;
    Put32(best.data() + 4, static_cast<uint32_t>(chosen->packed.size()));
    Put32(best.data() + 8, static_cast<uint32_t>(chosen->middle.size()));
    best[12] = static_cast<uint8_t>(width);
    best[13] = static_cast<uint8_t>(width >> 8);
    best[14] = static_cast<uint8_t>(height);
    best[15] = static_cast<uint8_t>(height >> 8);
    best.insert(best.end(), chosen->packed.begin(), chosen->packed.end());
    out.swap(best);
    return true;
}
