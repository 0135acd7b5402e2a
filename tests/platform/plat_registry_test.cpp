// The registry store and the system services.
#include "plat_fixture.h"

#include "platform/plat_registry.h"
#include "platform/plat_services.h"
#include "platform/plat_sjis.h"

#include <cstdlib>

namespace {

// Gives each test a registry file of its own inside the fresh test folder. Sets go through the
// UTF-8 calls, and FileText shows the exact bytes they leave on disk.
class RegistryTest : public PlatDirTest {
  protected:
    // The base must run first: it fills in dir, from which the registry path is built. The folders
    // cfg/akari do not exist yet at this point.
    void SetUp() override {
        PlatDirTest::SetUp();
        PlatRegistryFileSet((dir / "cfg" / "akari" / "registry.ini").string());
    }
    // The reverse order of SetUp: the store lets go of the path before the base removes the folder
    // that holds it.
    void TearDown() override {
        PlatRegistryFileSet("");
        PlatDirTest::TearDown();
    }
    // Binary mode keeps "\r\n" as it stands, so comparisons are byte for byte. A file that does
    // not exist reads as an empty string.
    std::string FileText() {
        std::ifstream in(PlatRegistryFile(), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

} // namespace

TEST_F(RegistryTest, RoundTripsValuesThroughTheFile) {
    EXPECT_EQ(PlatRegistryRead("Software\\Vostrane", "TELQ", "GAME_SET_DIR", "none"), "none"); // no file yet
    // Nothing has made cfg/akari so far, so this first set has to create the folders as well as
    // the file.
    ASSERT_TRUE(PlatRegistrySetUtf8("Software\\Vostrane", "TELQ", "GAME_SET_DIR", "/home/me/game"));
    ASSERT_TRUE(PlatRegistrySetUtf8("akari_demo", "あかり", "NAME0", "太郎"));
    ASSERT_TRUE(PlatRegistrySetUtf8("Software\\akari_demo", "あかり", "CDDir", "/media/cdrom"));
    ASSERT_TRUE(PlatRegistrySetUtf8("akari_demo", "あかり", "NAME1", "花子"));
    ASSERT_TRUE(PlatRegistrySetUtf8("akari_demo", "あかり", "name0", "次郎")); // replaces NAME0
    // Sections stand in the order of their first set, with one blank line between them. NAME1
    // joins its existing section although another was added after it, and the replaced entry keeps
    // its place but takes the new spelling, name0.
    EXPECT_EQ(FileText(), "[Software\\Vostrane\\TELQ]\nGAME_SET_DIR=/home/me/game\n\n"
                          "[akari_demo\\あかり]\nname0=次郎\nNAME1=花子\n\n"
                          "[Software\\akari_demo\\あかり]\nCDDir=/media/cdrom\n");
    std::string section, taro, hanako;
    Utf8ToSjis("あかり", section);
    // Holds the replacing value, not the 太郎 written first, so the NAME0 case fails if the old
    // entry is still found.
    Utf8ToSjis("次郎", taro);
    Utf8ToSjis("花子", hanako);
    // The engine asks in Shift-JIS, with any case and either separator, and gets Shift-JIS.
    const struct {
        std::string key, subkey, name, want;
    } cases[] = {
        {"Software\\Vostrane", "TELQ", "GAME_SET_DIR", "/home/me/game"},
        {"software/vostrane", "telq", "game_set_dir", "/home/me/game"},
        {"akari_demo", section, "NAME0", taro},
        {"akari_demo", section, "NAME1", hanako},
        {"akari_demo", section, "NAME2", "default"},
        {"Software\\akari_demo", section, "CDDir", "/media/cdrom"},
        {"akari_demo", section, "CDDir", "default"}, // the other key path
    };
    for (auto& c : cases)
        EXPECT_EQ(PlatRegistryRead(c.key, c.subkey, c.name, "default"), c.want) << c.name;
    // A '=' in the name would make the line ambiguous: a=b=v can also be read as name a with value
    // b=v.
    EXPECT_FALSE(PlatRegistrySetUtf8("k", "s", "a=b", "v"));
    // Entries are one line each, so a line break in the value would cut it short and leave "lines"
    // as a stray line.
    EXPECT_FALSE(PlatRegistrySetUtf8("k", "s", "n", "two\nlines"));
}

// On any hand-edited file, a set that succeeds is read back as set; what the file cannot hold
// so is refused, and the refusal leaves the file as it was.
TEST_F(RegistryTest, SetThenGetAgreesOnHandEditedFilesOrTheSetIsRefused) {
    // Every set below is tried on each of these. In the file with the section twice, the set has
    // to change the entry that a later read finds, or the old value would come back.
    const char* files[] = {
        "",
        "[]\nCDDir=old\n",  // an empty section name
        "[ ]\n[\\]\nx=1\n", // blank and separator-only names
        "[software/demo/title]\n; note\ncddir = old\n[SOFTWARE\\DEMO\\TITLE]\nCDDir=second\n", // twice
        "CDDir=outside any section\n[other]\nCDDir=other\n",
        "[ software\\demo\\title ]\r\nCDDir=crlf\r\n",
    };
    const struct {
        const char* key;
        const char* subkey;
        const char* name;
        const char* value;
        // The outcome depends on the set alone: the same flag is expected for every starting file.
        bool kept; // false: the set is refused
    } sets[] = {
        {"Software\\demo", "title", "CDDir", "/media/cdrom", true},
        {"", "", "CDDir", "in the empty section", true},
        {" Software\\demo", "title ", "CDDir", "blanks around the key path", true},
        {"Software\\demo", "title", " CDDir ", "blanks around the name", true},
        {"Software\\demo", "title", "CDDir", "trailing blanks kept  ", true},
        {"Software\\demo", "title", "CDDir", "", true},
        {"Software\\demo", "title", "CDDir", " leading blank", false}, // the reader drops it
        {"Software\\demo", "title", ";CDDir", "a comment", false},
        {"Software\\demo", "title", "#CDDir", "a comment", false},
        {"Software\\demo", "title", "[CDDir", "x]", false}, // "[CDDir=x]" reads as a section
        {"Software\\[demo]", "title", "CDDir", "x", false},
        {"Software\\demo", "title", "CD=Dir", "x", false},
        {"Software\\demo", "title", "   ", "x", false},
    };
    for (const char* file : files) {
        for (const auto& c : sets) {
            SCOPED_TRACE(std::string("file \"") + file + "\", set " + c.key + " / " + c.subkey + " / " +
                         c.name + " = " + c.value);
            // An ofstream does not create missing folders, so they must exist before the file is
            // written.
            std::filesystem::create_directories(std::filesystem::path(PlatRegistryFile()).parent_path());
            // Rewriting the file for each pair keeps one set from affecting the next. The
            // temporary stream closes at the end of the statement, so the text is on disk before
            // the set reads it.
            std::ofstream(PlatRegistryFile(), std::ios::binary) << file;
            EXPECT_EQ(PlatRegistrySetUtf8(c.key, c.subkey, c.name, c.value), c.kept);
            std::string got;
            if (c.kept) {
                // Reads back with the same spelling as the set, blanks included, so both calls
                // must normalise key paths and names alike.
                EXPECT_TRUE(PlatRegistryGetUtf8(c.key, c.subkey, c.name, got));
                EXPECT_EQ(got, c.value);
            } else {
                EXPECT_EQ(FileText(), file);
            }
        }
    }
}

TEST_F(RegistryTest, ReadsHandWrittenFilesAndTheDefaultLocation) {
    std::filesystem::create_directories(dir / "cfg" / "akari");
    // Mixes line endings, separators and blanks. The second section repeats the name with another
    // value, so a lookup that ignored sections could return /wrong.
    std::ofstream(PlatRegistryFile())
        << "; comment\r\n[ Software/Vostrane/TELQ ]\r\n  GAME_SET_DIR =  /x y\r\n"
           "# other\n[Other]\nGAME_SET_DIR=/wrong\n";
    EXPECT_EQ(PlatRegistryRead("Software\\Vostrane", "TELQ", "GAME_SET_DIR", ""), "/x y");
    PlatRegistryFileSet("");
    // These variables are not restored afterwards; that relies on each test having its own
    // process.
    setenv("XDG_CONFIG_HOME", "/some/where", 1);
    EXPECT_EQ(PlatRegistryFile(), "/some/where/akari/registry.ini");
    setenv("XDG_CONFIG_HOME", "relative", 1); // not absolute: ignored
    setenv("HOME", "/home/u", 1);
    // The path has to be worked out on each call, since the environment changed after the previous
    // one without another PlatRegistryFileSet. With no usable XDG_CONFIG_HOME it falls back to
    // .config under HOME.
    EXPECT_EQ(PlatRegistryFile(), "/home/u/.config/akari/registry.ini");
}

TEST(Services, WebAddressesAreLimitedToBrowserSchemes) {
    const struct {
        const char* address;
        bool ok;
    } cases[] = {
        {"http://example.com/", true},
        {"HTTPS://example.com/a?b=c", true},
        {"mailto:someone@example.com", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"-help", false},
        {"http://a\nb", false},
        {"https://", false},
        {"", false},
        {"ftp://example.com", false},
    };
    for (auto& c : cases)
        EXPECT_EQ(PlatWebAddressAllowed(c.address), c.ok) << c.address;
    // The opening call makes the check itself, so a caller that skips PlatWebAddressAllowed is
    // still refused.
    EXPECT_FALSE(PlatOpenWebAddress("file:///etc/passwd"));
}

TEST(Services, MediaPathAndTemporaryFolder) {
    // The test machine's own folders are no optical media; missing paths are unusable too.
    EXPECT_FALSE(PlatMediaPathUsable("/"));
    EXPECT_FALSE(PlatMediaPathUsable("/no/such/drive"));
    EXPECT_FALSE(PlatMediaPathUsable(""));
    std::string t = PlatTempDir();
    // Stops the test here on an empty result, because back() on an empty string is undefined.
    ASSERT_FALSE(t.empty());
    // The closing slash lets a caller append a file name directly.
    EXPECT_EQ(t.back(), '/');
    EXPECT_TRUE(std::filesystem::is_directory(t));
}
