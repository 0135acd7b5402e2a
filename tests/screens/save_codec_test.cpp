// The save data's codec: the layout tables, the slot file's text block (strings, backlog, the
// 32768-byte limit), sizes, and the system data's checksum and merge.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/init.h"
#include "screens/save.h"
#include "script/script.h"
#include "script/script_step.h"
#include "test_folder.h"

namespace {

TEST(SaveLayout, TablesCoverTheirFilesOnce) {
    int at = 0;
    for (int i = 0; i < kSystemDataBlockCount; i++) {
        EXPECT_EQ(kSystemDataBlocks[i].offset, at) << kSystemDataBlocks[i].key;
        at += kSystemDataBlocks[i].size;
    }
    EXPECT_EQ(at, kSystemDataSize);
    at = 0;
    for (int i = 0; i < kSlotBlockCount; i++) {
        EXPECT_EQ(kSlotBlocks[i].offset, at) << kSlotBlocks[i].key;
        at += kSlotBlocks[i].size;
    }
    EXPECT_EQ(at, kSlotVariableBytes);
    at = 0;
    for (int i = 0; i < kSlotTextFieldCount; i++) {
        EXPECT_EQ(kSlotTextFields[i].first, at) << kSlotTextFields[i].key;
        at += kSlotTextFields[i].repeat;
    }
    EXPECT_EQ(at, kSlotFieldCount);
}

SlotRecord Sample() {
    SlotRecord r;
    for (int i = 0; i < kSlotFieldCount; i++)
        r.Fields[i] = "f" + std::to_string(i);
    r.Fields[kSlotFieldPage] = "line one\nline two";
    r.BacklogScenes = {"bg1,sp1", "bg2"};
    r.BacklogSpeakers = {"A,v1", ","};
    r.BacklogTexts = {"hello", "world\nagain"};
    r.Thumbnail.assign(16, 0x5A);
    r.Variables.assign(kSlotVariableBytes, 0);
    for (int i = 0; i < kSlotVariableBytes; i++)
        r.Variables[i] = static_cast<uint8_t>(i * 7);
    return r;
}

TEST(SlotCodec, RoundTripKeepsEveryFieldAndTheBytes) {
    SlotRecord in = Sample(), out;
    std::vector<uint8_t> bytes, again;
    EncodeSlot(in, 16, bytes);
    ASSERT_EQ(bytes.size(), static_cast<size_t>(SlotFileSize(16)));
    EXPECT_EQ(bytes[0], 2); // backlog count
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[kSlotCaptionOffset])), "f0");
    ASSERT_TRUE(DecodeSlot(bytes.data(), bytes.size(), 16, out));
    for (int i = 0; i < kSlotFieldCount; i++)
        EXPECT_EQ(out.Fields[i], in.Fields[i]) << i;
    EXPECT_EQ(out.BacklogScenes, in.BacklogScenes);
    EXPECT_EQ(out.BacklogSpeakers, in.BacklogSpeakers);
    EXPECT_EQ(out.BacklogTexts, in.BacklogTexts);
    EXPECT_EQ(out.Thumbnail, in.Thumbnail);
    EXPECT_EQ(out.Variables, in.Variables);
    EncodeSlot(out, 16, again);
    EXPECT_EQ(again, bytes);
    // Without a known thumbnail size the thumbnail is what lies between the blocks.
    ASSERT_TRUE(DecodeSlot(bytes.data(), bytes.size(), -1, out));
    EXPECT_EQ(out.Thumbnail.size(), 16u);
}

TEST(SlotCodec, ABacklogLongerThanTheBlockKeepsItsOldestEntries) {
    SlotRecord in = Sample(), out;
    in.BacklogScenes.clear();
    in.BacklogSpeakers.clear();
    in.BacklogTexts.clear();
    for (int i = 0; i < 400; i++) {
        in.BacklogScenes.push_back("scene" + std::to_string(i));
        in.BacklogSpeakers.push_back("name,voice");
        in.BacklogTexts.push_back(std::string(100, 'a' + i % 26));
    }
    std::vector<uint8_t> bytes;
    EncodeSlot(in, 0, bytes);
    ASSERT_TRUE(DecodeSlot(bytes.data(), bytes.size(), 0, out));
    int count = bytes[0] | bytes[1] << 8;
    ASSERT_GT(count, 200);
    ASSERT_LT(count, 400);
    ASSERT_EQ(out.BacklogTexts.size(), static_cast<size_t>(count));
    EXPECT_EQ(out.BacklogScenes[0], "scene0");
    EXPECT_EQ(out.BacklogScenes[count - 1], "scene" + std::to_string(count - 1));
    // The text block's last byte stays zero: the dropped entry left nothing behind.
    EXPECT_EQ(bytes[kSlotTextBlockSize - 1], 0);
}

// Damaged text blocks: a count larger than what follows, strings without their zero. Reads stay
// within the block and end there.
TEST(SlotCodec, DamagedTextBlocksReadOnlyWithinTheBlock) {
    std::vector<uint8_t> bytes(static_cast<size_t>(SlotFileSize(0)), 0);
    SlotRecord out;
    bytes[0] = 0xFF;
    bytes[1] = 0xFF; // 65535 entries announced, none there
    ASSERT_TRUE(DecodeSlot(bytes.data(), bytes.size(), 0, out));
    EXPECT_LE(out.BacklogTexts.size(), static_cast<size_t>(kSlotTextBlockSize / 3));
    std::memset(bytes.data(), 'x', kSlotTextBlockSize); // no zero anywhere in the block
    ASSERT_TRUE(DecodeSlot(bytes.data(), bytes.size(), 0, out));
    EXPECT_EQ(out.Fields[kSlotFieldCaption].size(),
              static_cast<size_t>(kSlotTextBlockSize - kSlotCaptionOffset));
    EXPECT_EQ(out.Fields[kSlotFieldScript], "");
    EXPECT_TRUE(out.BacklogTexts.size() <= 1);
}

TEST(SlotCodec, SizesThatDoNotFitAreRefused) {
    SlotRecord out;
    std::vector<uint8_t> bytes(static_cast<size_t>(SlotFileSize(64)), 0);
    std::string why;
    EXPECT_TRUE(DecodeSlot(bytes.data(), bytes.size(), 64, out, &why));
    EXPECT_FALSE(DecodeSlot(bytes.data(), bytes.size(), 32, out, &why)); // another thumbnail size
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(DecodeSlot(bytes.data(), bytes.size() - 1, 64, out));
    EXPECT_FALSE(DecodeSlot(bytes.data(), bytes.size() - 1, -1, out)); // not whole pixels
    EXPECT_FALSE(DecodeSlot(bytes.data(), 1000, -1, out));
    EXPECT_FALSE(DecodeSlot(nullptr, 0, -1, out));
}

TEST(SystemDataCodec, ChecksumAndMergeInBothDirections) {
    // The checksum of the empty file: the CRC of 68625 zero bytes from start 0 is 0.
    static uint8_t bytes[kSystemDataSize];
    std::memset(interp.ReadFlags, 0, sizeof interp.ReadFlags);
    std::memset(script.PersistentFlags, 0, sizeof script.PersistentFlags);
    std::memset(save.SeenFlags, 0, sizeof save.SeenFlags);
    std::memset(save.Reserved, 0, sizeof save.Reserved);
    std::memset(script.GlobalInts, 0, sizeof script.GlobalInts);
    EncodeSystemData(nullptr, 0, bytes);
    EXPECT_TRUE(DecodeSystemData(bytes, sizeof bytes));
    // A flag set in the file and another set in memory both stay set; G is copied from memory.
    std::vector<uint8_t> base(bytes, bytes + sizeof bytes);
    base[0] = 0xAB;      // the head is kept as found
    base[4] |= 0x01;     // read flag 0 in the file
    base[68100] |= 0x80; // E7 in the file
    base[68225] = 5;     // G0 = 5 in the file
    interp.ReadFlags[0] |= 0x02;
    script.GlobalInts[0] = 2;
    EncodeSystemData(base.data(), base.size(), bytes);
    EXPECT_EQ(bytes[0], 0xAB);
    EXPECT_EQ(bytes[4], 0x03);
    EXPECT_EQ(bytes[68100], 0x80);
    EXPECT_EQ(bytes[68225], 2);
    EXPECT_TRUE(DecodeSystemData(bytes, sizeof bytes));
    bytes[70] ^= 1;
    EXPECT_FALSE(DecodeSystemData(bytes, sizeof bytes));
    bytes[70] ^= 1;
    EXPECT_FALSE(DecodeSystemData(bytes, sizeof bytes - 1));
    interp.ReadFlags[0] = 0;
    script.GlobalInts[0] = 0;
}

} // namespace

namespace {

// The system data read back into memory: start-up takes the file's global integers; a game load
// ORs the file's flags into memory's and keeps memory's integers (ORing them would corrupt them:
// 2 in memory and 1 in the file would give 3). Saving then writes the union.
TEST(SystemDataMerge, ALoadOrsTheFlagsAndKeepsMemorysIntegers) {
    std::filesystem::path dir = FreshTestFolder("screens");
    SettingsState keep = settings;
    settings.SaveDir = dir.string();
    auto clear = [] {
        std::memset(interp.ReadFlags, 0, sizeof interp.ReadFlags);
        std::memset(script.PersistentFlags, 0, sizeof script.PersistentFlags);
        std::memset(save.SeenFlags, 0, sizeof save.SeenFlags);
        std::memset(script.GlobalInts, 0, sizeof script.GlobalInts);
    };
    clear();
    script.PersistentFlags[0] = 0x80; // E7 in the file
    save.SeenFlags[1] = 0x01;         // gallery picture 8
    script.GlobalInts[0] = 1;
    ASSERT_TRUE(SaveGame(0));
    clear();
    ASSERT_TRUE(LoadGame(0)); // start-up: the file as it is
    EXPECT_EQ(script.PersistentFlags[0], 0x80);
    EXPECT_EQ(script.GlobalInts[0], 1);
    script.PersistentFlags[0] = 0x08; // memory moved on: E3 only, G0 = 2
    save.SeenFlags[1] = 0;
    script.GlobalInts[0] = 2;
    EXPECT_FALSE(LoadGame(5)); // no such slot, but the system data is merged all the same
    EXPECT_EQ(script.PersistentFlags[0], 0x88);
    EXPECT_EQ(save.SeenFlags[1], 0x01);
    EXPECT_EQ(script.GlobalInts[0], 2);
    ASSERT_TRUE(SaveGame(0));
    std::ifstream in(dir / "save00.sav", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(DecodeSystemData(bytes.data(), bytes.size()));
    EXPECT_EQ(bytes[68100], 0x88);
    EXPECT_EQ(bytes[68225], 2);
    clear();
    settings = keep;
    std::filesystem::remove_all(dir);
}

} // namespace
