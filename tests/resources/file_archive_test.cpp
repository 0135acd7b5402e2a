// Archives: opening the sets (volume order, kind checks, media path), lookup, reads, and the
// refusal of directories that do not fit their file.
#include "resources/file.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Builds an archive in memory with ArchiveWrite. A magic replaces only the first four bytes, so
// the directory stays that of the given kind while the header claims another. Exactly four bytes
// are copied and only the pointer is tested, so a magic of four NULs works too.
Bytes Archive(ArchiveKind kind, std::vector<ArchiveWriteEntry> entries, const char* magic = nullptr) {
    Bytes out;
    EXPECT_TRUE(ArchiveWrite(kind, entries, out));
    if (magic) std::memcpy(out.data(), magic, 4);
    return out;
}

// Copies the text without a terminating NUL, so an entry is exactly as long as its string. The
// base comes back as the volume's readFlagBases value in script archives.
ArchiveWriteEntry E(const char* name, const std::string& data, int32_t base = -1) {
    return {name, Bytes(data.begin(), data.end()), base};
}

// Each test runs in a fresh folder of its own, as the game folder.
class ArchiveFolder : public ::testing::Test {
  protected:
    // The working directory to go back to, and the test's own folder.
    fs::path old, dir;
    void SetUp() override { dir = EnterFreshTestFolder("resources", &old); }
    // The working directory belongs to the whole process; without this, later tests would start
    // inside this test's folder.
    void TearDown() override { fs::current_path(old); }
    // Replaces a file that already exists. The stream is a temporary, so the file is closed when
    // the statement ends and can be opened right after.
    static void Put(const fs::path& path, const Bytes& bytes) {
        if (path.has_parent_path()) fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    // Looks a name up through FindEntry, then loads it through ReadEntry. Both failures come back
    // as marker strings, so a test can tell a name that is not found from data that cannot be
    // read.
    static std::string Read(const ArchiveSet& set, const char* name) {
        int v, i;
        if (!FindEntry(set, name, v, i)) return "<missing>";
        Bytes data;
        if (!ReadEntry(set.volumes[v], i, data)) return "<unreadable>";
        // The buffer is longer than the entry, so the text must be cut at the directory's size and
        // not at data.size().
        EXPECT_EQ(data.size(), set.volumes[v].sizes[i] + kEntryReadSpare);
        for (size_t k = set.volumes[v].sizes[i]; k < data.size(); k++)
            EXPECT_EQ(data[k], 0) << "spare bytes are zero";
        return std::string(data.begin(), data.begin() + set.volumes[v].sizes[i]);
    }
    // The least that OpenArchives accepts: the first script volume and the first graphics volume.
    static void PutMinimalGame() {
        Put("kv_scr.kve", Archive(kArchiveKindScript, {E("_start", "S")}));
        Put("kv_gra.kve", Archive(kArchiveKindGraphic, {E("bg01", "G")}));
    }
};

TEST_F(ArchiveFolder, LaterVolumesWinAndNamesIgnoreCase) {
    Put("kv_scr.kve", Archive(kArchiveKindScript, {E("_start", "one", 0), E("intro", "v1", 40)}));
    // The two names differ only in case. Base 90 against the default -1 shows later which of them
    // was found.
    Put("kv_scr3.kve", Archive(kArchiveKindScript, {E("INTRO", "v3", 90), E("intro", "v3 second")}));
    Put("kv_gra.kve", Archive(kArchiveKindGraphic, {E("BG01", "picture")}));
    Put("kv_gra2.kve", Archive(kArchiveKindGraphic, {E("bg02", "patch")}));
    // OpenArchives returns true on failure, so a good start is false.
    ASSERT_FALSE(OpenArchives(""));
    EXPECT_EQ(Read(file.GraphicArchive, "bg01"), "picture");
    EXPECT_EQ(Read(file.GraphicArchive, "Bg02"), "patch");
    EXPECT_EQ(Read(file.ScriptArchive, "intro"), "v3") << "volume 3 first; first equal name in it";
    EXPECT_EQ(Read(file.ScriptArchive, "_START"), "one");
    EXPECT_EQ(Read(file.ScriptArchive, "nothing"), "<missing>");
    EXPECT_EQ(file.ScriptArchive.volumes[1].count, 0) << "missing volume 2 is empty";
    int v, i;
    ASSERT_TRUE(FindEntry(file.ScriptArchive, "intro", v, i));
    // Volume indexes start at 0 and the first file has no number: kv_scr.kve is volumes[0] and
    // kv_scr3.kve is volumes[2].
    EXPECT_EQ(v, 2);
    EXPECT_EQ(file.ScriptArchive.volumes[v].readFlagBases[i], 90);
    EXPECT_FALSE(file.MusicArchivePresent);
    EXPECT_EQ(MusicEntryOffset(1), -1);
}

// The table pins the header rules: a script volume needs KVN0, while a graphics volume needs KV, a
// letter and 1. KVX0 has the script digit but is still refused.
TEST_F(ArchiveFolder, KindChecksLeaveWrongArchivesEmpty) {
    const struct {
        const char* script;  // header of kv_scr2.kve
        const char* graphic; // header of kv_gra2.kve
        bool scriptSeen, graphicSeen;
    } cases[] = {
        {"KVN0", "KVG1", true, true},
        {"KVX0", "KVN1", false, true}, // any letter in graphics
        {"KVN1", "KVG0", false, false},
        {"XVN0", "KXG1", false, false},
    };
    // The first volumes stay valid in each case, so opening succeeds and only the lookup of
    // "extra" shows whether volume 2 was taken.
    for (auto& c : cases) {
        PutMinimalGame();
        Put("kv_scr2.kve", Archive(kArchiveKindScript, {E("extra", "s")}, c.script));
        Put("kv_gra2.kve", Archive(kArchiveKindGraphic, {E("extra", "g")}, c.graphic));
        // One name has two digits and the other three, and their letters differ in case: track 7
        // must find M07 and track 123 must find m123.
        Put("kv_bgm.kve", Archive(kArchiveKindMusic, {E("M07", "track"), E("m123", "long")}, "\0\0\0\0"));
        ASSERT_FALSE(OpenArchives(""));
        EXPECT_EQ(Read(file.ScriptArchive, "extra") != "<missing>", c.scriptSeen) << c.script;
        EXPECT_EQ(Read(file.GraphicArchive, "extra") != "<missing>", c.graphicSeen) << c.graphic;
        // The music archive is used whatever its header says.
        EXPECT_TRUE(file.MusicArchivePresent);
        int v, i;
        ASSERT_TRUE(FindEntry(file.MusicArchive, "M07", v, i));
        EXPECT_EQ(MusicEntryOffset(7), file.MusicArchive.volumes[0].offsets[i]);
        EXPECT_GT(MusicEntryOffset(123), 0);
        EXPECT_EQ(MusicEntryOffset(8), -1);
    }
}

TEST_F(ArchiveFolder, MediaPathIsTheSecondPlaceToLook) {
    Put("media/kv_scr.kve", Archive(kArchiveKindScript, {E("_start", "from media")}));
    // Sixteen zero bytes are enough here, as the test only looks at the folder name derived from
    // where this file was found.
    Put("media/kv_cv.kve", Bytes(16, 0));
    Put("kv_gra.kve", Archive(kArchiveKindGraphic, {E("bg", "here")}));
    Put("media/kv_gra.kve", Archive(kArchiveKindGraphic, {E("bg", "media copy")}));
    std::string media = (dir / "media").string();
    ASSERT_FALSE(OpenArchives(media));
    EXPECT_EQ(Read(file.ScriptArchive, "_start"), "from media");
    EXPECT_EQ(Read(file.GraphicArchive, "bg"), "here") << "the copy beside the program comes first";
    // The expected text is joined by hand with a backslash, because fs::path would use the
    // platform's own separator.
    EXPECT_EQ(file.ScriptArchive.volumes[0].path, media + "\\kv_scr.kve");
    EXPECT_EQ(file.VoiceDirs[0], media + "\\kv_cv\\");
    EXPECT_EQ(file.VoiceDirs[1], "kv_cv2\\") << "a volume found nowhere keeps its plain name";
    EXPECT_EQ(file.SoundEffectDirs[2], "kv_se3\\");
    EXPECT_EQ(file.MovieDir, "kv_ogm\\");
    EXPECT_EQ(file.AnimDir, "kv_anim\\");

    // Without the media path the script archive is missing: start-up fails.
    EXPECT_TRUE(OpenArchives(""));
}

TEST_F(ArchiveFolder, FirstScriptOrGraphicsVolumeMissingFailsStartUp) {
    Put("kv_scr.kve", Archive(kArchiveKindScript, {E("_start", "S")}));
    EXPECT_TRUE(OpenArchives("")) << "no graphics archive anywhere";
    // An archive without entries still counts as present.
    Put("kv_gra.kve", Archive(kArchiveKindGraphic, {}));
    EXPECT_FALSE(OpenArchives(""));
    // A present first volume with a wrong header is empty, not a failure.
    Put("kv_scr.kve", Archive(kArchiveKindScript, {E("_start", "S")}, "KVX0"));
    EXPECT_FALSE(OpenArchives(""));
    EXPECT_EQ(file.ScriptArchive.volumes[0].count, 0);
    // A damaged first volume (its directory cannot be read) counts as missing; a damaged patch
    // volume is left empty. Each is named on standard error.
    Put("kv_scr.kve", Archive(kArchiveKindScript, {E("_start", "S")}));
    Bytes cut = Archive(kArchiveKindGraphic, {E("bg", "picture bytes")});
    // The directory stays whole, but "bg" claims 13 bytes of data and only 11 are left.
    cut.resize(cut.size() - 2); // the entry runs past the end of the file
    const struct {
        const char* file;
        Bytes bytes;
        bool fails;
    } damaged[] = {
        {"kv_gra.kve", Bytes(10, 'K'), true}, // shorter than its header
        {"kv_gra.kve", cut, true},
        {"kv_gra2.kve", cut, false},
    };
    for (const auto& c : damaged) {
        // Gives each row a good first volume. The first two rows then overwrite it, while the
        // third damages only the patch volume beside it.
        Put("kv_gra.kve", Archive(kArchiveKindGraphic, {}));
        Put(c.file, c.bytes);
        // The capture must be ended by GetCapturedStderr before the next row starts another, since
        // gtest allows one at a time.
        testing::internal::CaptureStderr();
        EXPECT_EQ(OpenArchives(""), c.fails) << c.file;
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(std::string("the archive ") + c.file + " is damaged"), std::string::npos) << err;
        fs::remove("kv_gra2.kve");
    }
}

TEST_F(ArchiveFolder, ReadEntryFailsWhenTheVolumeChangedUnderIt) {
    PutMinimalGame();
    ASSERT_FALSE(OpenArchives(""));
    // The directory was read when the set was opened, so the name is still found; only reading its
    // data fails.
    fs::resize_file("kv_gra.kve", 20);
    EXPECT_EQ(Read(file.GraphicArchive, "bg01"), "<unreadable>");
    Bytes data;
    EXPECT_FALSE(ReadEntry(file.GraphicArchive.volumes[0], 5, data)) << "index out of range";
}

// Directories whose counts, sizes or offsets point outside the file are refused.
TEST(ArchiveDirectory, RefusesWhatDoesNotFitItsFile) {
    Bytes good = Archive(kArchiveKindGraphic, {E("a", "1234"), E("b", "xy")});
    ArchiveVolume vol;
    // The byte count in hand and the size of the file are separate arguments, so the last case
    // below can pass whole bytes with a smaller file size.
    ASSERT_TRUE(ArchiveParseDirectory(kArchiveKindGraphic, good.data(), good.size(), good.size(), vol));
    ASSERT_EQ(vol.count, 2);
    // Parsed names are stored in upper case.
    EXPECT_EQ(vol.names[1], "B");
    EXPECT_EQ(vol.sizes[0], 4u);
    EXPECT_TRUE(vol.readFlagBases.empty()) << "read-flag bases belong to script archives";

    // Entry 0 ends with its data size and then its data offset, four bytes each: the cases reach
    // them at entry - 8 and entry - 4.
    const size_t entry =
        kArchiveHeaderSize + kArchiveEntryNameSize + kArchiveEntryFieldsSize; // end of entry 0
    // Patches a copy, so each case differs from the good archive in one field only.
    auto patched = [&](size_t at, std::initializer_list<uint8_t> bytes) {
        Bytes b = good;
        std::copy(bytes.begin(), bytes.end(), b.begin() + at);
        return b;
    };
    // In the wrapping case the size is 0xFFFFFFFF: added to the offset in 32 bits it gives offset
    // - 1, which would seem to lie inside the file.
    const struct {
        const char* what;
        Bytes bytes;
        uint64_t fileSize;
    } cases[] = {
        {"header only half there", Bytes(good.begin(), good.begin() + 10), 10},
        {"directory past the file", patched(6, {0xFF, 0x00}), good.size()},
        {"entry size below its fields", patched(4, {11, 0}), good.size()},
        {"data offset past the file", patched(entry - 4, {0xF0, 0xFF, 0xFF, 0xFF}), good.size()},
        {"data size past the file", patched(entry - 8, {0x00, 0x01, 0x00, 0x00}), good.size()},
        {"offset + size wraps 32 bits", patched(entry - 8, {0xFF, 0xFF, 0xFF, 0xFF}), good.size()},
        {"file shorter than its data", good, good.size() - 1},
    };
    // vol still holds the two entries of the good parse when the loop starts, so a count of 0
    // after the first case shows that a refusal empties the volume.
    for (auto& c : cases) {
        EXPECT_FALSE(
            ArchiveParseDirectory(kArchiveKindGraphic, c.bytes.data(), c.bytes.size(), c.fileSize, vol))
            << c.what;
        EXPECT_EQ(vol.count, 0) << c.what;
    }

    // A name filling its whole area without a NUL is taken up to the area's end.
    Bytes full = good;
    // Entry 0's name area follows the header directly. Its size and offset fields are not touched,
    // so the directory still fits the file.
    std::memset(full.data() + kArchiveHeaderSize, 'q', kArchiveEntryNameSize);
    ASSERT_TRUE(ArchiveParseDirectory(kArchiveKindGraphic, full.data(), full.size(), full.size(), vol));
    EXPECT_EQ(vol.names[0], std::string(kArchiveEntryNameSize, 'Q'));
}

// An empty name and one of 34 characters are refused; one of 31 is stored.
TEST(ArchiveDirectory, WriterRefusesNamesItCannotStore) {
    Bytes out;
    EXPECT_FALSE(ArchiveWrite(kArchiveKindGraphic, {E("", "x")}, out));
    EXPECT_FALSE(ArchiveWrite(kArchiveKindGraphic, {E("0123456789012345678901234567890123", "x")}, out));
    EXPECT_TRUE(ArchiveWrite(kArchiveKindGraphic, {E("0123456789012345678901234567890", "x")}, out));
}

} // namespace
