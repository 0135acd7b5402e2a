// The file layer: engine paths on the disk, archives found by prefix, containment, limits,
// atomic writes.
#include "plat_fixture.h"

#include "platform/plat_services.h"
#include "platform/plat_sjis.h"

namespace fs = std::filesystem;

TEST_F(PlatDirTest, EnginePathsFindDiskFilesWhateverTheirCase) {
    Put("Data/Sub/File.txt", "one");
    Put("音声/テスト.txt", "two"); // UTF-8 on the disk, Shift-JIS in the engine
    std::string sjisName;
    ASSERT_TRUE(Utf8ToSjis("音声\\テスト.TXT", sjisName));
    const struct {
        std::string path, want;
    } cases[] = {
        {"Data/Sub/File.txt", "one"},
        {"data\\SUB\\file.TXT", "one"},
        {"DATA\\sub/./FILE.txt", "one"},
        {".\\data\\x\\..\\sub\\file.txt", "one"},
        {sjisName, "two"},
        {"data\\sub\\nothing.txt", "<fail>"},
        {"data\\sub", "<fail>"}, // a folder is no file
    };
    for (auto& c : cases)
        EXPECT_EQ(Read(c.path), c.want) << c.path;
    // Several spellings of one name and none exact: the smallest in byte order, every time.
    Put("Pick/aB.txt", "aB");
    Put("Pick/Ab.txt", "Ab");
    Put("Pick/ab.TXT", "abTXT");
    EXPECT_EQ(Read("pick\\AB.TXT"), "Ab");
    EXPECT_EQ(Read("pick\\ab.TXT"), "abTXT"); // an exact spelling wins
    // Absolute engine paths under the game folder work the same way.
    EXPECT_EQ(Read(PlatCurrentDirGet() + "\\DATA\\sub\\file.txt"), "one");
}

TEST_F(PlatDirTest, DotDotNeverLeavesTheStartFolder) {
    Put("game/a/x.txt", "inside");
    Put("secret.txt", "outside");
    const std::string outside = PlatCurrentDirGet(); // the folder that holds the game
    ASSERT_TRUE(PlatCurrentDirSet("game"));
    const std::string cwd = PlatCurrentDirGet();
    const struct {
        std::string path, want;
    } cases[] = {
        {"a\\..\\a\\x.txt", "inside"},
        {"..\\secret.txt", "<fail>"},
        {"a\\..\\..\\secret.txt", "<fail>"},
        {cwd + "\\..\\secret.txt", "<fail>"},
        {cwd + "\\a\\..\\..\\secret.txt", "<fail>"},
        {outside + "\\sub\\..\\secret.txt", "<fail>"}, // no ".." in a path outside the game folder
        {outside + "\\secret.txt", "outside"},         // (which is read as it is written)
    };
    for (auto& c : cases)
        EXPECT_EQ(Read(c.path), c.want) << c.path;
    EXPECT_FALSE(PlatFileWriteAtomic("..\\written.txt", "x", 1));
    EXPECT_FALSE(fs::exists(dir / "written.txt"));
    EXPECT_EQ(PlatHostPath("..\\x"), "");
}

TEST_F(PlatDirTest, EnvironmentFoldersWithoutAShiftJisFormStillNameTheirFolder) {
    // TMPDIR names a folder with "é": the engine path of the temporary folder writes into it.
    fs::create_directories(dir / "tëmp");
    const char* old = std::getenv("TMPDIR");
    std::string saved = old ? old : "";
    setenv("TMPDIR", (dir / "tëmp").c_str(), 1);
    const std::string temp = PlatTempDir();
    if (old)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
    ASSERT_TRUE(PlatFileWriteAtomic(temp + "note.txt", "x", 1));
    EXPECT_TRUE(fs::exists(dir / "tëmp" / "note.txt"));
    EXPECT_FALSE(PlatFileWriteAtomic(temp + "..\\escaped.txt", "x", 1)) << "no climbing out of it";
}

TEST_F(PlatDirTest, ArchivePrefixServesTheArchiveAndNeverTheDisk) {
    // kv_cv.kve on the disk in lower case; the engine asks for kv_cv\ paths.
    PutArchive("kv_cv.kve", {{"a001.ogg", "voice A"},
                             {"sub/B002.ogg", std::string(3000, 'b')}, // packed
                             {"\x95\x5c.ogg", "hyou"},                 // trail byte 0x5C
                             {"abcd", "four"}});
    Put("kv_cv/loose.ogg", "loose"); // exists on the disk, not in the archive
    Put("kv_cv/a001.ogg", "disk copy");
    PlatArchiveExtSet("KVE");
    const struct {
        std::string path, want;
    } cases[] = {
        {"kv_cv\\a001.ogg", "voice A"},
        {"KV_CV\\A001.OGG", "voice A"},
        {"kv_cv/sub\\b002.ogg", std::string(3000, 'b')},
        {"kv_cv\\sub\\..\\a001.ogg", "voice A"},
        {"kv_cv\\\x95\x5c.ogg", "hyou"},
        {"kv_cv\\ABCD", "four"},
        {"kv_cv\\loose.ogg", "<fail>"},
        {"kv_cv\\sub", "<fail>"},
    };
    for (auto& c : cases)
        EXPECT_EQ(Read(c.path), c.want) << c.path;
    EXPECT_EQ(platFile.LastLog, "ＤＸＡファイルの中に指定のファイルは見つかりませんでした");
    // Without the extension set, "kv_cv.DXA" is looked for instead: the disk serves.
    PlatArchiveExtSet("");
    EXPECT_EQ(Read("kv_cv\\a001.ogg"), "disk copy");
}

TEST_F(PlatDirTest, DeeperPrefixesAndTheRememberedArchive) {
    PutArchive("movie/kv_an.kve", {{"x.bin", "inner"}});
    PutArchive("kv_se.kve", {{"s.ogg", "se"}});
    PlatArchiveExtSet("KVE");
    EXPECT_EQ(Read("movie\\kv_an\\x.bin"), "inner");
    // The remembered archive is used straight away, even once its file is gone from the disk.
    fs::remove("movie/kv_an.kve");
    EXPECT_EQ(Read("MOVIE\\KV_AN\\X.BIN"), "inner");
    // Another prefix replaces it; the old archive is then released.
    EXPECT_EQ(Read("kv_se\\s.ogg"), "se");
    EXPECT_EQ(Read("movie\\kv_an\\x.bin"), "<fail>");
    // The file name itself is never taken as an archive.
    EXPECT_EQ(Read("kv_se"), "<fail>");
}

TEST_F(PlatDirTest, BadArchivesCountAsMissing) {
    std::vector<DxaWriteItem> items = {{"c.ogg", false, std::vector<uint8_t>(100, 7)}};
    std::vector<uint8_t> good;
    ASSERT_TRUE(DxaWrite(items, 4, false, false, good, nullptr));
    std::vector<uint8_t> version5 = good;
    {
        uint8_t key[kDxaKeySize];
        DxaKeyPrimary(key);
        version5[2] = static_cast<uint8_t>(5 ^ key[2]);
    }
    std::vector<uint8_t> wrongKey = good;
    for (auto& b : wrongKey)
        b ^= 0x11;
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"truncated", std::vector<uint8_t>(good.begin(), good.end() - 10)},
        {"short", std::vector<uint8_t>(good.begin(), good.begin() + 10)},
        {"version5", version5},
        {"wrongkey", wrongKey},
        {"empty", {}},
    };
    PlatArchiveExtSet("KVE");
    for (auto& c : cases) {
        Put(std::string(c.name) + ".kve", std::string(c.bytes.begin(), c.bytes.end()));
        Put(std::string(c.name) + "/c.ogg", "loose");
        EXPECT_EQ(Read(std::string(c.name) + "\\c.ogg"), "loose") << c.name;
    }
    // The secondary key is read too.
    PutArchive("second.kve", {{"c.ogg", "second"}}, 4, true, true);
    EXPECT_EQ(Read("second\\c.ogg"), "second");
}

TEST_F(PlatDirTest, ReadSeekAndSizeInsideAndOutsideArchives) {
    std::string data;
    for (int i = 0; i < 5000; i++)
        data += static_cast<char>(i * 7);
    PutArchive("arc.dxa", {{"stored.bin", data}}, 4, false);
    PutArchive("pk.dxa", {{"packed.bin", std::string(5000, 'z')}}, 2, true);
    Put("disk.bin", data);
    for (const char* p : {"arc\\stored.bin", "disk.bin"}) {
        int h = PlatFileOpen(p);
        ASSERT_GE(h, 0) << p;
        EXPECT_EQ(PlatFileSize(h), 5000);
        char buf[16];
        ASSERT_TRUE(PlatFileSeek(h, 4990));
        EXPECT_EQ(PlatFileRead(h, buf, sizeof buf), 10u);
        EXPECT_EQ(std::string(buf, 10), data.substr(4990));
        EXPECT_EQ(PlatFileRead(h, buf, sizeof buf), 0u);
        PlatFileSeek(h, 1234);
        EXPECT_EQ(PlatFileTell(h), 1234);
        PlatFileRead(h, buf, 3);
        EXPECT_EQ(std::string(buf, 3), data.substr(1234, 3)) << p; // unscrambled at its file offset
        PlatFileClose(h);
    }
    EXPECT_EQ(Read("pk\\packed.bin"), std::string(5000, 'z'));
    EXPECT_TRUE(PlatFileExists("PK\\PACKED.BIN"));
    EXPECT_FALSE(PlatFileExists("pk\\other.bin"));
    EXPECT_EQ(PlatFileRead(-1, nullptr, 1), 0u);
    EXPECT_EQ(PlatFileSize(kMaxOpenFiles), -1);
}

TEST_F(PlatDirTest, OpenFileLimitIsReported) {
    PutArchive("arc.dxa", {{"f", "x"}});
    Put("f", "x");
    std::vector<int> handles;
    for (int i = 0; i < kMaxOpenFiles; i++) {
        int h = PlatFileOpen(i % 2 ? "arc\\f" : "f");
        ASSERT_GE(h, 0) << i;
        handles.push_back(h);
    }
    EXPECT_EQ(PlatFileOpen("f"), -1);
    EXPECT_EQ(platFile.LastLog, "同時に開けるファイルの数が限界を超えました");
    PlatFileClose(handles[0]);
    EXPECT_GE(PlatFileOpen("arc\\f"), 0);
}

TEST_F(PlatDirTest, AtomicWriteReplacesWholeAndLeavesNoTemporaryFile) {
    ASSERT_TRUE(PlatDirCreate("save"));
    EXPECT_TRUE(PlatDirExists("SAVE"));
    ASSERT_TRUE(PlatFileWriteAtomic("save\\save00.sav", "old contents", 12));
    ASSERT_TRUE(PlatFileWriteAtomic("SAVE\\SAVE00.SAV", "new", 3)); // same file, other case
    EXPECT_EQ(Read("save\\save00.sav"), "new");
    std::vector<std::string> names;
    ASSERT_TRUE(PlatDirList("save", names));
    EXPECT_EQ(names, std::vector<std::string>{"save00.sav"});
    EXPECT_FALSE(PlatFileWriteAtomic("nofolder\\x.sav", "x", 1));
    EXPECT_TRUE(PlatFileDelete("save\\save00.sav"));
    EXPECT_FALSE(PlatFileExists("save\\save00.sav"));
}

// A write cut short leaves "." + target + ".tmp" + mkstemp's six letters or digits; nothing
// else is taken for one.
TEST(PlatAtomicTemp, OnlyTheTemporaryFileNameOfAnAtomicWriteNamesItsTarget) {
    struct Case {
        const char* name;
        const char* target; // nullptr: not a temporary file
    } cases[] = {
        {".save01.sav.tmpAb3XyZ", "save01.sav"},
        {".save100.sav.tmp000000", "save100.sav"},
        {".a.tmpzzzzzz", "a"},
        {"save01.sav.tmpAb3XyZ", nullptr},   // no leading dot
        {".save01.sav.tmpAb3Xy", nullptr},   // five characters
        {".save01.sav.tmpAb3XyZ1", nullptr}, // seven
        {".save01.sav.tmpAb-XyZ", nullptr},  // not a letter or digit
        {".save01.sav.TMPAb3XyZ", nullptr},  // another tag
        {".tmpAb3XyZ", nullptr},             // no target
        {".save01.sav", nullptr},
    };
    for (const Case& c : cases) {
        std::string target = "unchanged";
        EXPECT_EQ(PlatAtomicTempTarget(c.name, &target), c.target != nullptr) << c.name;
        if (c.target) {
            EXPECT_EQ(target, c.target) << c.name;
        }
    }
}

TEST_F(PlatDirTest, OpenArchiveLimitIsReported) {
    // 512 archives held open by a file each; closing the last file leaves its archive held as
    // the remembered one, so one more archive is beyond the limit while file slots are free.
    std::vector<DxaWriteItem> items = {{"f", false, {'x'}}};
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(DxaWrite(items, 4, false, false, bytes, nullptr));
    for (int i = 0; i <= kMaxOpenArchives; i++)
        Put("a" + std::to_string(i) + ".dxa", std::string(bytes.begin(), bytes.end()));
    int last = -1;
    for (int i = 0; i < kMaxOpenArchives; i++) {
        last = PlatFileOpen("a" + std::to_string(i) + "\\f");
        ASSERT_GE(last, 0) << i;
    }
    PlatFileClose(last);
    EXPECT_EQ(PlatFileOpen("a512\\f"), -1);
    EXPECT_EQ(platFile.LastLog, "同時に開けるアーカイブファイルの数が限界を超えました");
    PlatFileClose(0); // frees archive a0
    EXPECT_GE(PlatFileOpen("a512\\f"), 0);
}
