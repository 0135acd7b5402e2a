// akaritool image and kv, end to end: files in, files out, read back by the engine's readers.
#include "core/spine_fixture.h"
#include "png_io.h"
#include "resources/file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using spine::Bytes;
using spine::ReadBytes;
using spine::Tool;
using spine::WriteBytes;
namespace fs = std::filesystem;

namespace {

// The working folder stays as it was: tools get full names through P, and a test that calls the
// engine must enter dir itself and go back.
class ToolFolder : public ::testing::Test {
  protected:
    fs::path dir;
    void SetUp() override { dir = FreshTestFolder("resources"); }
    std::string P(const char* name) const { return (dir / name).string(); }
};

TEST_F(ToolFolder, ImageEncodeDecodeRoundTripsAndHonoursFlags) {
    const int w = 40, h = 30;
    Bytes pixels(w * h * 4);
    // A row is 40 x 4 = 160 bytes, so alpha is the row number times 8, from 0 to 232 in row 29.
    // The colour bytes climb by 7/13 a step and wrap at 256.
    for (size_t i = 0; i < pixels.size(); i++)
        pixels[i] = static_cast<uint8_t>(i % 4 == 3 ? (i / 160) * 8 : (i * 7) / 13);
    std::string error;
    ASSERT_TRUE(PngWriteFile(P("in.png"), w, h, pixels.data(), error)) << error;
    // Each option ends in a blank because it is joined straight to the file name; the empty one
    // leaves the flags to the encoder.
    for (const char* flags : {"", "--flags 0 ", "--flags 0x40 ", "--flags 0x80 ", "--flags 0xC0 "}) {
        ASSERT_EQ(Tool(std::string("image encode ") + flags + P("in.png") + " " + P("pic")), 0) << flags;
        Bytes entry = ReadBytes(P("pic"));
        ASSERT_GE(entry.size(), kPictureHeaderSize);
        if (*flags) {
            // The 8 skipped characters are "--flags " and base 0 lets stoi take both "0" and
            // "0x40", which must come back as byte 2 of the entry.
            EXPECT_EQ(entry[2], std::stoi(flags + 8, nullptr, 0)) << flags;
        }
        ASSERT_EQ(Tool("image decode " + P("pic") + " " + P("out.png")), 0);
        int w2, h2;
        Bytes back;
        ASSERT_TRUE(PngReadFile(P("out.png"), w2, h2, back, error)) << error;
        EXPECT_EQ(w2, w);
        EXPECT_EQ(back, pixels) << flags;
    }
    // Exit status 1 is for work that is refused or fails, 2 for a wrong command line, here one
    // without an output file.
    EXPECT_EQ(Tool("image encode --flags 0x20 " + P("in.png") + " " + P("pic")), 1);
    EXPECT_EQ(Tool("image encode " + P("in.png")), 2);
    WriteBytes(P("bad"), Bytes(20, 0));
    EXPECT_EQ(Tool("image decode " + P("bad") + " " + P("out.png")), 1);
}

TEST_F(ToolFolder, KvPackListExtractAndTheEngineReadsTheResult) {
    // Two compiled script images whose headers say 5 and 7 source lines.
    Bytes a(20, 0), b(16, 0);
    a[12] = 5;
    b[12] = 7;
    a[16] = 'A';
    WriteBytes(dir / "_start.CMP", a);
    WriteBytes(dir / "intro.CMP", b);
    WriteBytes(dir / "notes.txt", Bytes{'h', 'i'});
    const int w = 3, h = 2;
    Bytes pixels(w * h * 4, 0x7F);
    std::string error;
    ASSERT_TRUE(PngWriteFile(P("bg01.png"), w, h, pixels.data(), error));

    ASSERT_EQ(Tool("kv pack --kind script " + P("kv_scr.kve") + " " + P("_start.CMP") + " " + P("intro.CMP")),
              0);
    ASSERT_EQ(Tool("kv pack --kind graphics " + P("kv_gra.kve") + " " + P("bg01.png") + " " + P("notes.txt")),
              0);
    std::string listing;
    ASSERT_EQ(Tool("kv list " + P("kv_scr.kve"), &listing), 0);
    // Entry data follows the header and one name and field record for each of the two entries.
    const size_t dataStart = kArchiveHeaderSize + 2 * (kArchiveEntryNameSize + kArchiveEntryFieldsSize);
    // The last column is the read flag base, the sum of the source lines of the entries before: 0
    // for _START, then 0 + 5 for INTRO. Swapping the files in the pack command would change both
    // bases and offsets.
    EXPECT_EQ(listing, "_START\t20\t" + std::to_string(dataStart) + "\t0\nINTRO\t16\t" +
                           std::to_string(dataStart + 20) + "\t5\n");
    ASSERT_EQ(Tool("kv extract " + P("kv_scr.kve") + " _start " + P("x")), 0);
    EXPECT_EQ(ReadBytes(P("x")), a);
    EXPECT_EQ(Tool("kv extract " + P("kv_scr.kve") + " missing " + P("x")), 1);

    // The engine opens the packed folder; the PNG became a picture entry that decodes to it.
    fs::path old = fs::current_path();
    // OpenArchives looks in the current folder, so the test steps into dir for the call and again
    // for ReadEntry below.
    fs::current_path(dir);
    ASSERT_FALSE(OpenArchives(""));
    fs::current_path(old);
    int v, i;
    ASSERT_TRUE(FindEntry(file.ScriptArchive, "INTRO", v, i));
    EXPECT_EQ(file.ScriptArchive.volumes[v].readFlagBases[i], 5);
    ASSERT_TRUE(FindEntry(file.GraphicArchive, "NOTES", v, i));
    // This lookup must come last, since ReadEntry below uses the v and i it sets.
    ASSERT_TRUE(FindEntry(file.GraphicArchive, "bg01", v, i));
    Bytes entry;
    fs::current_path(dir);
    ASSERT_TRUE(ReadEntry(file.GraphicArchive.volumes[v], i, entry));
    fs::current_path(old);
    Bytes decoded(w * h * 4);
    ASSERT_TRUE(PictureDecode(entry.data(), entry.size(), decoded.data(), w * 4));
    EXPECT_EQ(decoded, pixels);

    ASSERT_EQ(Tool("kv pack --kind script --no-read-flags " + P("k2.kve") + " " + P("_start.CMP"), &listing),
              0);
    // Emptied so that the search below cannot match output left from the pack command.
    listing.clear();
    ASSERT_EQ(Tool("kv list " + P("k2.kve"), &listing), 0);
    // Without read flags the base column holds -1.
    EXPECT_NE(listing.find("\t-1\n"), std::string::npos);
    EXPECT_EQ(Tool("kv pack --kind script " + P("k3.kve") + " " + P("_start.CMP") + " " + P("_start.CMP")), 1)
        << "two entries of one name";
    EXPECT_EQ(Tool("kv pack --kind sound " + P("k3.kve") + " " + P("_start.CMP")), 2);
    EXPECT_EQ(Tool("kv list " + P("notes.txt")), 1);
}

} // namespace
