// The platform archive format: packed-data decoding, the packer, name entries, the character
// rule per code page, and reading archives of every version.
#include "platform/plat_dxa.h"

#include <gtest/gtest.h>
#include <random>

namespace {

std::vector<uint8_t> Head(uint32_t unpacked, uint32_t packed, uint8_t marker) {
    return {uint8_t(unpacked),       uint8_t(unpacked >> 8), uint8_t(unpacked >> 16),
            uint8_t(unpacked >> 24), uint8_t(packed),        uint8_t(packed >> 8),
            uint8_t(packed >> 16),   uint8_t(packed >> 24),  marker};
}

// A packed block: head (sizes filled in) + stream.
std::vector<uint8_t> Block(uint32_t unpacked, uint8_t marker, std::vector<uint8_t> stream) {
    std::vector<uint8_t> b = Head(unpacked, uint32_t(9 + stream.size()), marker);
    b.insert(b.end(), stream.begin(), stream.end());
    return b;
}

std::string Str(const std::vector<uint8_t>& v) {
    return std::string(v.begin(), v.end());
}

} // namespace

TEST(DxaUnpack, DecodesHandBuiltStreams) {
    // Marker 0xF0. Codes: c = (len-4) << 3 | ext << 2 | distance bytes - 1; codes above the
    // marker are stored one higher.
    const struct {
        const char* what;
        uint32_t size;
        std::vector<uint8_t> stream;
        std::string want;
    } cases[] = {
        {"literals", 3, {'a', 'b', 'c'}, "abc"},
        // distance 1 (stored 0), length 6: c = 2 << 3 = 0x10 -> one byte repeated six times
        {"repeat one byte", 7, {'x', 0xF0, 0x10, 0x00}, "xxxxxxx"},
        // "ab" then length 4 at distance 2 (stored 1): c = 0
        {"repeat a pair", 6, {'a', 'b', 0xF0, 0x00, 0x01}, "ababab"},
        // marker twice = one literal marker byte
        {"literal marker",
         3,
         {'a', 0xF0, 0xF0, 'b'},
         "a\xF0"
         "b"},
        // length 4 + (1 << 5) = 36: c = 0 << 3 | 4, extra byte 1, distance 1
        {"extra length byte", 37, {'q', 0xF0, 0x04, 0x01, 0x00}, std::string(37, 'q')},
        // two distance bytes (code 1): distance 0x0001 + 1 = 2 -> "ab" + "abab"
        {"two-byte distance", 6, {'a', 'b', 0xF0, 0x01, 0x01, 0x00}, "ababab"},
        // code 0xF8 > marker is stored as 0xF9: (0xF8 >> 3) = 31 -> length 35, distance 1
        {"code above marker", 36, {'k', 0xF0, 0xF9, 0x00}, std::string(36, 'k')},
    };
    for (auto& c : cases) {
        std::vector<uint8_t> out;
        std::vector<uint8_t> block = Block(c.size, 0xF0, c.stream);
        ASSERT_TRUE(DxaUnpack(block.data(), block.size(), c.size, out)) << c.what;
        EXPECT_EQ(Str(out), c.want) << c.what;
    }
}

TEST(DxaUnpack, RefusesStreamsThatDoNotFit) {
    const struct {
        const char* what;
        std::vector<uint8_t> block;
        uint32_t expected;
    } cases[] = {
        {"reference before the start", Block(5, 0xF0, {'a', 0xF0, 0x00, 0x01}), kDxaNone},
        {"output beyond its size", Block(3, 0xF0, {'a', 'b', 'c', 'd'}), kDxaNone},
        {"reference beyond its size", Block(4, 0xF0, {'a', 0xF0, 0x10, 0x00}), kDxaNone},
        {"output short of its size", Block(9, 0xF0, {'a'}), kDxaNone},
        {"claims more bytes than given", Head(1, 100, 0xF0), kDxaNone},
        {"packed size below the head", Head(0, 3, 0xF0), kDxaNone},
        {"cut inside a reference", Block(9, 0xF0, {'a', 0xF0}), kDxaNone},
        {"cut inside a distance", Block(9, 0xF0, {'a', 'b', 0xF0, 0x01, 0x01}), kDxaNone},
        {"distance code 3", Block(9, 0xF0, {'a', 0xF0, 0x03, 0, 0, 0, 0}), kDxaNone},
        {"size disagrees with the entry", Block(1, 0xF0, {'a'}), 2},
        {"short head", {1, 0, 0, 0}, kDxaNone},
    };
    for (auto& c : cases) {
        std::vector<uint8_t> out;
        EXPECT_FALSE(DxaUnpack(c.block.data(), c.block.size(), c.expected, out)) << c.what;
    }
}

TEST(DxaPack, RoundTripsAndShrinksRepetitiveData) {
    std::mt19937 rng(7);
    std::vector<std::vector<uint8_t>> inputs;
    inputs.push_back({});
    inputs.push_back({0x41});
    std::vector<uint8_t> all(256 * 3);
    for (size_t i = 0; i < all.size(); i++)
        all[i] = uint8_t(i); // every byte, so the marker occurs
    inputs.push_back(all);
    std::vector<uint8_t> noise(20000);
    for (auto& b : noise)
        b = uint8_t(rng());
    inputs.push_back(noise);
    std::vector<uint8_t> text;
    for (int i = 0; i < 3000; i++) {
        const char* w[] = {"kv_cv ", "voice ", "\x83\x65\x83\x58\x83\x67", "se "};
        for (const char* p = w[rng() % 4]; *p; p++)
            text.push_back(uint8_t(*p));
    }
    inputs.push_back(text);
    inputs.push_back(std::vector<uint8_t>(100000, 0)); // long runs need the extra length byte
    for (auto& in : inputs) {
        std::vector<uint8_t> packed, out;
        DxaPack(in.data(), in.size(), packed);
        ASSERT_TRUE(DxaUnpack(packed.data(), packed.size(), uint32_t(in.size()), out)) << in.size();
        EXPECT_EQ(out, in);
    }
    std::vector<uint8_t> packed;
    DxaPack(text.data(), text.size(), packed);
    EXPECT_LT(packed.size(), text.size() / 3);
}

TEST(DxaNames, CharacterRuleFollowsTheCodePage) {
    // 0x82 0x61 is one Shift-JIS character whose trail byte looks like "a"; 0xA0 is a single
    // byte under code page 932 but starts a character under 936.
    EXPECT_EQ(DxaSearchName("ab\x82\x61z", 932), "AB\x82\x61Z");
    EXPECT_EQ(DxaSearchName("\xA0"
                            "a",
                            932),
              "\xA0"
              "A");
    EXPECT_EQ(DxaSearchName("\xA0"
                            "a",
                            936),
              "\xA0"
              "a");
    EXPECT_EQ(DxaSearchName("\x82\x61", 0), "\x82\x61");
    std::vector<std::string> parts;
    DxaSplitPath("a\\\x95\x5c/b", 932, parts); // the 0x5C of "表" does not split
    EXPECT_EQ(parts, (std::vector<std::string>{"a", "\x95\x5c", "b"}));
}

TEST(DxaNames, EntriesHoldPaddedSearchAndStoredNames) {
    // "abcd" (4 bytes) takes n = 2: 8 bytes per name field, at least one zero byte.
    std::vector<DxaWriteItem> items = {{"abcd", false, {1}}, {"abc", false, {2}}, {"\x82\x61x", false, {3}}};
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(DxaWrite(items, 4, false, false, bytes, nullptr));
    DxaArchive a;
    ASSERT_TRUE(DxaOpenMemory(bytes.data(), bytes.size(), a));
    std::vector<DxaEntry> list;
    ASSERT_TRUE(DxaListDir(a, 0, list));
    ASSERT_EQ(list.size(), 3u);
    for (const DxaEntry& e : list) {
        uint32_t nameOff =
            a.Table[a.FileTableOffset + e.EntryOffset] | a.Table[a.FileTableOffset + e.EntryOffset + 1] << 8;
        const uint8_t* ne = a.Table.data() + nameOff;
        uint32_t n = ne[0] | ne[1] << 8;
        EXPECT_EQ(n, e.Name.size() / 4 + 1) << e.Name;
        std::string search = DxaSearchName(e.Name, 932);
        unsigned sum = 0;
        for (unsigned char c : search)
            sum += c;
        EXPECT_EQ(unsigned(ne[2] | ne[3] << 8), sum & 0xFFFF);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(ne + 4), 4 * n),
                  search + std::string(4 * n - search.size(), '\0'));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(ne + 4 + 4 * n), e.Name.size()), e.Name);
    }
    DxaEntry e;
    EXPECT_TRUE(DxaFind(a, "ABCD", e));
    EXPECT_TRUE(DxaFind(a, "\x82\x61X", e));
    EXPECT_FALSE(DxaFind(a, "\x82\x41X", e)); // a trail byte is never case-folded
}

TEST(DxaRead, EveryVersionReadsBackItsTree) {
    std::vector<DxaWriteItem> items = {
        {"top.txt", false, std::vector<uint8_t>(2000, 'T')},
        {"dir/mid.txt", false, {'m', 'i', 'd'}},
        {"dir/deep/leaf.txt", false, std::vector<uint8_t>(500, 'L')},
        {"empty", true, {}},
    };
    for (int version : {0, 1, 2, 3, 4}) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(DxaWrite(items, version, true, false, bytes, nullptr));
        DxaArchive a;
        ASSERT_TRUE(DxaOpenMemory(bytes.data(), bytes.size(), a)) << version;
        const struct {
            const char* path;
            std::string want;
        } cases[] = {
            {"TOP.TXT", std::string(2000, 'T')},
            {"dir\\mid.txt", "mid"},
            {"dir/deep/../deep/./leaf.txt", std::string(500, 'L')},
            {"dir\\\\mid.txt", "mid"},
        };
        for (auto& c : cases) {
            DxaEntry e;
            ASSERT_TRUE(DxaFind(a, c.path, e)) << version << " " << c.path;
            EXPECT_EQ(e.IsPacked(), version >= 2 && c.want.size() > 100) << version << " " << c.path;
            std::vector<uint8_t> out;
            ASSERT_TRUE(DxaReadEntry(a, bytes.data(), bytes.size(), e, out));
            EXPECT_EQ(Str(out), c.want);
        }
        DxaEntry e;
        EXPECT_FALSE(DxaFind(a, "..\\top.txt", e)); // above the root
        EXPECT_FALSE(DxaFind(a, "dir", e));         // a directory is no file
        EXPECT_FALSE(DxaFind(a, "top.txt\\x", e));  // a file is no directory
        EXPECT_FALSE(DxaFind(a, "empty\\", e));
    }
    std::string err;
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(DxaWrite({{"a", false, {}}, {"A", false, {}}}, 4, false, false, bytes, &err));
    EXPECT_FALSE(DxaWrite({{"a/../b", false, {}}}, 4, false, false, bytes, &err));
    EXPECT_FALSE(DxaWrite({}, 5, false, false, bytes, &err));
}

TEST(DxaRead, LargeDirectoriesAnswerLikeSmallOnes) {
    // Directories from kDxaIndexMinEntries entries up go through a name index, smaller ones are
    // scanned; both must accept and refuse the same names, also when a name entry is damaged.
    for (uint32_t count : {kDxaIndexMinEntries - 1, kDxaIndexMinEntries + 8}) {
        std::vector<DxaWriteItem> items;
        for (uint32_t i = 0; i < count; i++) {
            std::string name = "Clip" + std::to_string(i) + ".ogg";
            items.push_back({name, false, {uint8_t(i)}});
            items.push_back({"sub/" + name, false, {uint8_t(i + 100)}});
        }
        items.push_back({"\x82\x61z", false, {7}});
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(DxaWrite(items, 4, false, false, bytes, nullptr));
        DxaArchive a;
        ASSERT_TRUE(DxaOpenMemory(bytes.data(), bytes.size(), a));
        DxaEntry e;
        for (uint32_t i = 0; i < count; i++) {
            ASSERT_TRUE(DxaFind(a, "CLIP" + std::to_string(i) + ".OGG", e)) << count << " " << i;
            EXPECT_EQ(e.Size, 1u);
            ASSERT_TRUE(DxaFind(a, "SUB\\clip" + std::to_string(i) + ".ogg", e));
        }
        EXPECT_TRUE(DxaFind(a, "\x82\x61Z", e));
        EXPECT_FALSE(DxaFind(a, "\x82\x41Z", e));
        EXPECT_FALSE(DxaFind(a, "clip999.ogg", e));
        EXPECT_FALSE(DxaFind(a, "sub", e)); // a directory is not found as a file
        EXPECT_FALSE(DxaFind(a, "clip1.ogg\\x", e));
        // Damage the check sum of "Clip0.ogg": neither way may find it any more.
        ASSERT_TRUE(DxaFind(a, "clip0.ogg", e));
        uint32_t nameOff =
            a.Table[a.FileTableOffset + e.EntryOffset] | a.Table[a.FileTableOffset + e.EntryOffset + 1] << 8;
        DxaArchive b;
        ASSERT_TRUE(DxaOpenMemory(bytes.data(), bytes.size(), b));
        b.Table[nameOff + 2] ^= 1;
        EXPECT_FALSE(DxaFind(b, "clip0.ogg", e)) << count;
        EXPECT_TRUE(DxaFind(b, "clip1.ogg", e)) << count;
    }
}

TEST(DxaRead, TheHeaderCodePageChoosesTheCharacterRule) {
    // "\xA0" "a" is stored with its search name made under code page 932 ("\xA0" "A"). Relabelled
    // as code page 936, 0xA0 starts a two-byte character, so the lookup keeps the "a" and
    // misses; an unknown code page falls back to the Shift-JIS rule.
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(DxaWrite({{"\xA0"
                           "a",
                           false,
                           {1}}},
                         4, false, false, bytes, nullptr));
    uint8_t key[kDxaKeySize];
    DxaKeyPrimary(key);
    const struct {
        uint32_t codePage, want;
        bool found;
    } cases[] = {{932, 932, true}, {936, 936, false}, {950, 950, false}, {1252, 0, true}};
    for (auto& c : cases) {
        std::vector<uint8_t> b = bytes;
        for (int i = 0; i < 4; i++)
            b[24 + i] = uint8_t(c.codePage >> (8 * i)) ^ key[(24 + i) % kDxaKeySize];
        DxaArchive a;
        ASSERT_TRUE(DxaOpenMemory(b.data(), b.size(), a));
        EXPECT_EQ(a.CodePage, c.want);
        DxaEntry e;
        EXPECT_EQ(DxaFind(a,
                          "\xA0"
                          "a",
                          e),
                  c.found)
            << c.codePage;
    }
}
