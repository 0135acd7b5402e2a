// Reading compiled script images into slots: what fits is read whole, what does not is refused
// and leaves the slot as it was.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "script/commands.h"
#include "script/script_slot.h"

namespace {
void Put16(std::vector<uint8_t>& v, size_t at, unsigned x) {
    v[at] = x & 0xFF;
    v[at + 1] = (x >> 8) & 0xFF;
}
void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    for (int k = 0; k < 4; k++)
        v[at + k] = (x >> (8 * k)) & 0xFF;
}
// An image with the given code, label positions, strings and label names.
std::vector<uint8_t> Image(const std::vector<uint8_t>& code, const std::vector<unsigned>& labels,
                           const std::vector<std::string>& strings, const std::vector<std::string>& names,
                           unsigned lines = 7) {
    std::vector<uint8_t> v(kImageHeaderSize);
    v.insert(v.end(), code.begin(), code.end());
    for (unsigned l : labels) {
        v.push_back(l & 0xFF);
        v.push_back(l >> 8);
    }
    for (const std::string& s : strings) {
        v.insert(v.end(), s.begin(), s.end());
        v.push_back(0);
    }
    for (const std::string& s : names) {
        v.insert(v.end(), s.begin(), s.end());
        v.push_back(0);
    }
    Put32(v, kImagePayloadSize, static_cast<uint32_t>(v.size() - kImageHeaderSize));
    Put32(v, kImageCodeLength, static_cast<uint32_t>(code.size()));
    Put16(v, kImageStringCount, static_cast<unsigned>(strings.size()));
    Put16(v, kImageLabelCount, static_cast<unsigned>(labels.size()));
    Put16(v, kImageSourceLines, lines);
    return v;
}
} // namespace

TEST(ScriptImage, ReadsEveryPart) {
    auto slot = std::make_unique<ScriptSlot>();
    slot->position = 42;
    slot->name = "OLD";
    slot->code[100] = 0x77; // stale bytes past the new code are cleared
    std::vector<uint8_t> code = {0, 0, 1, 3, 1, 0, 2, 7, 0, 0};
    std::vector<uint8_t> img = Image(code, {8}, {"a", "", "\x83\x5c"}, {"Top"});
    ASSERT_TRUE(ScriptImageRead(img.data(), img.size(), *slot));
    EXPECT_EQ(slot->codeLength, 10);
    EXPECT_EQ(std::vector<uint8_t>(slot->code, slot->code + 10), code);
    EXPECT_EQ(slot->code[100], 0);
    EXPECT_EQ(slot->strings, (std::vector<std::string>{"a", "", "\x83\x5c"}));
    EXPECT_EQ(slot->labelNames, (std::vector<std::string>{"Top"}));
    EXPECT_EQ(slot->labelCount, 1);
    EXPECT_EQ(slot->labelOffsets[0], 8);
    EXPECT_EQ(slot->sourceLines, 7);
    EXPECT_EQ(slot->position, 42); // left to the caller
    EXPECT_EQ(slot->name, "OLD");

    // With no labels the strings follow the code directly.
    img = Image({0}, {}, {"x"}, {});
    ASSERT_TRUE(ScriptImageRead(img.data(), img.size(), *slot));
    EXPECT_EQ(slot->strings, (std::vector<std::string>{"x"}));
    EXPECT_TRUE(slot->labelNames.empty());
}

TEST(ScriptImage, RefusesWhatDoesNotFit) {
    auto slot = std::make_unique<ScriptSlot>();
    std::vector<uint8_t> good = Image({0, 0, 1, 3, 0}, {4}, {"s"}, {"L"});
    ASSERT_TRUE(ScriptImageRead(good.data(), good.size(), *slot));

    std::vector<std::vector<uint8_t>> bad;
    bad.push_back(std::vector<uint8_t>(good.begin(), good.begin() + 15)); // short header
    bad.push_back(std::vector<uint8_t>(good.begin(), good.end() - 1));    // payload past the end
    std::vector<uint8_t> v = good;
    Put16(v, kImageStringCount, 2); // a string past the payload
    bad.push_back(v);
    v = good;
    Put16(v, kImageLabelCount, 2); // a label name past the payload
    bad.push_back(v);
    v = good;
    Put32(v, kImageCodeLength, 0xFFFFFFF0u); // code past the payload
    bad.push_back(v);
    v = good;
    Put16(v, kImageHeaderSize + 5, 6); // a label position past the code
    bad.push_back(v);
    bad.push_back(Image(std::vector<uint8_t>(kMaxCodeBytes + 1, 0), {}, {}, {}));
    bad.push_back(
        Image({0}, std::vector<unsigned>(kMaxLabels + 1, 0), {}, std::vector<std::string>(257, "l")));
    for (size_t i = 0; i < bad.size(); i++) {
        EXPECT_FALSE(ScriptImageRead(bad[i].data(), bad[i].size(), *slot)) << i;
        EXPECT_EQ(slot->strings, (std::vector<std::string>{"s"})) << i; // untouched
        EXPECT_EQ(slot->codeLength, 5) << i;
    }
    // Exactly at the limits is fine.
    std::vector<uint8_t> full =
        Image(std::vector<uint8_t>(kMaxCodeBytes, 0), std::vector<unsigned>(kMaxLabels, 0), {},
              std::vector<std::string>(kMaxLabels, "l"));
    EXPECT_TRUE(ScriptImageRead(full.data(), full.size(), *slot));
}
