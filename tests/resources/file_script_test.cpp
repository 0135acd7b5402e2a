// Loading compiled scripts from the script archive into a slot.
#include "resources/file.h"
#include "script/script_slot.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// A compiled script image: 4 code bytes, one label at offset 2 named "L1", strings "a" and "bc",
// 9 source lines.
Bytes Image() {
    Bytes code = {1, 2, 3, 4};
    // The label's offset (2, 0) comes first, then the two strings and the label name, each ended
    // by a zero byte.
    Bytes tail = {2, 0, 'a', 0, 'b', 'c', 0, 'L', '1', 0};
    uint32_t payload = static_cast<uint32_t>(code.size() + tail.size());
    // A 16-byte header, low byte first: payload size 14 (4 code bytes and 10 of tail), code length
    // 4, 2 strings, 1 label, 9 lines. The payload size is narrowed to one byte, so a larger image
    // must keep it below 256.
    Bytes img = {static_cast<uint8_t>(payload), 0, 0, 0, 4, 0, 0, 0, 2, 0, 1, 0, 9, 0, 0, 0};
    img.insert(img.end(), code.begin(), code.end());
    img.insert(img.end(), tail.begin(), tail.end());
    return img;
}

class ScriptArchiveFolder : public ::testing::Test {
  protected:
    fs::path old;
    void SetUp() override {
        EnterFreshTestFolder("resources", &old);
        Bytes broken = Image();
        broken[8] = 50; // 50 strings: the table runs past the entry
        Bytes scr, gra;
        ASSERT_TRUE(ArchiveWrite(kArchiveKindScript, {{"_start", Image(), 120}, {"broken", broken, 0}}, scr));
        ASSERT_TRUE(ArchiveWrite(kArchiveKindGraphic, {}, gra));
        // Each stream is a temporary that closes at the end of its statement, so both files are
        // complete before OpenArchives reads them from the current folder.
        std::ofstream("kv_scr.kve", std::ios::binary)
            .write(reinterpret_cast<const char*>(scr.data()), scr.size());
        std::ofstream("kv_gra.kve", std::ios::binary)
            .write(reinterpret_cast<const char*>(gra.data()), gra.size());
        // OpenArchives and LoadScript return true on failure, so success is asserted as false.
        ASSERT_FALSE(OpenArchives(""));
    }
    void TearDown() override { fs::current_path(old); }
};

TEST_F(ScriptArchiveFolder, LoadsTheImageAndItsReadFlagBase) {
    static ScriptSlot slot;
    int readBase = -7;
    ASSERT_FALSE(LoadScript("_START", slot, &readBase));
    EXPECT_EQ(readBase, 120);
    EXPECT_EQ(slot.codeLength, 4);
    EXPECT_EQ(slot.code[3], 4);
    EXPECT_EQ(slot.strings, (std::vector<std::string>{"a", "bc"}));
    ASSERT_EQ(slot.labelNames, (std::vector<std::string>{"L1"}));
    EXPECT_EQ(slot.labelOffsets[0], 2);
    EXPECT_FALSE(LoadScript("_start", slot, nullptr)) << "any letter case; readBase optional";
}

TEST_F(ScriptArchiveFolder, FailsForMissingOrBrokenImagesLeavingTheSlot) {
    static ScriptSlot slot;
    ASSERT_FALSE(LoadScript("_start", slot, nullptr));
    // Neither entry has -7 as its base (they have 120 and 0), so finding it unchanged shows that
    // the failed loads wrote nothing.
    int readBase = -7;
    EXPECT_TRUE(LoadScript("nothing", slot, &readBase));
    EXPECT_TRUE(LoadScript("broken", slot, &readBase));
    EXPECT_EQ(readBase, -7);
    EXPECT_EQ(slot.strings.size(), 2u) << "the slot still holds the last good script";
}

} // namespace
