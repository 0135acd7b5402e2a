// The tools' writes on a full file system, and sources the build cannot read. A full disk is a
// small tmpfs mounted over the test's output folder when the test may mount one (root), else a
// file-size limit on the tool with SIGXFSZ ignored, so that the write fails with an error instead
// of killing the tool. Either way the old output must stay byte for byte as it was, the tool must
// exit 1 naming the file, and the next run with space must make a game that plays.
#include "play_fixture.h"
#include "png_io.h"

#include <csignal>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>

using namespace spine;

namespace {

// The output folder and the means of filling it.
class FullDisk {
  public:
    // Prepares root as the output folder: a 64 MB tmpfs when mounting is allowed (and
    // AKARI_TEST_NO_MOUNT is not set, which tries the file-size limit on a root machine).
    void Setup(const fs::path& folder) {
        root = folder;
        fs::create_directories(root);
        tmpfs = getenv("AKARI_TEST_NO_MOUNT") == nullptr && geteuid() == 0 &&
                mount("tmpfs", root.c_str(), "tmpfs", 0, "size=64m") == 0;
    }
    ~FullDisk() { Unmount(); }
    void Unmount() {
        if (tmpfs) umount2(root.c_str(), MNT_DETACH);
        tmpfs = false;
    }
    // Uses up the space: on the tmpfs a filler file takes every free block; otherwise the tool
    // runs with a file-size limit of limitBytes (below the size of what it must write).
    void Fill(size_t limitBytes) {
        full = true;
        limit = limitBytes;
        if (!tmpfs) return;
        int fd = open((root / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        std::vector<char> block(1 << 16, 'x');
        for (size_t chunk = block.size(); chunk > 0; chunk /= 2)
            while (write(fd, block.data(), chunk) == ssize_t(chunk)) {}
        close(fd);
    }
    void Free() {
        full = false;
        std::error_code ec;
        fs::remove(root / "filler", ec);
    }
    // Runs akaritool, under the file-size limit while the disk is full without a tmpfs.
    int Run(const std::string& args, std::string* err) {
        if (!full || tmpfs) return Tool(args, nullptr, err);
        rlimit old;
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        small.rlim_cur = limit;
        auto oldSignal = signal(SIGXFSZ, SIG_IGN); // inherited as ignored through exec
        setrlimit(RLIMIT_FSIZE, &small);
        int code = Tool(args, nullptr, err);
        setrlimit(RLIMIT_FSIZE, &old);
        signal(SIGXFSZ, oldSignal);
        return code;
    }
    fs::path root;
    bool tmpfs = false;

  private:
    bool full = false;
    size_t limit = 0;
};

// A picture of noise (it does not compress), so that its encoded form grows with its size.
void WriteNoisePng(const fs::path& p, int w, int h, uint32_t seed) {
    std::vector<uint8_t> bgra(size_t(w) * h * 4);
    for (uint8_t& b : bgra) {
        seed = seed * 1103515245u + 12345u;
        b = uint8_t(seed >> 16);
    }
    std::string error;
    ASSERT_TRUE(PngWriteFile(p.string(), w, h, bgra.data(), error)) << error;
}

// Lines of story text to make a script (and its compiled image and archive) larger.
std::string MoreText(int lines) {
    std::string s;
    for (int i = 0; i < lines; i++)
        s += "増えた行" + std::to_string(i) + "。まだ続く長い文章がここにある。\n";
    return s;
}

std::vector<fs::path> TemporaryFiles(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->path().filename().string().find(".tmp") != std::string::npos) found.push_back(it->path());
    return found;
}

class ToolWrites : public SpineDirTest {
  public:
    using SpineDirTest::dir;
    fs::path src, game, scripts;
    FullDisk disk;

  protected:
    void SetUp() override {
        SpineDirTest::SetUp();
        src = dir / "src";
        fs::copy(FixtureSource("hello"), src, fs::copy_options::recursive);
        disk.Setup(dir / "disk");
        game = disk.root / "game";
        scripts = disk.root / "scripts";
        ASSERT_TRUE(BuildGame(src, game));
    }
    void TearDown() override {
        disk.Unmount();
        SpineDirTest::TearDown();
    }
    // The game plays to its first page; returns that state line.
    std::string FirstPage() {
        std::vector<std::string> lines = PlayLines(game, "idle\nstate\n");
        EXPECT_FALSE(lines.empty());
        return lines.empty() ? "" : lines.back();
    }
};

struct WriteCase {
    const char* name;
    // Makes the first output with space; returns the file that the run under a full disk rewrites.
    fs::path (*prepare)(ToolWrites& t);
    // Changes the inputs so that the output grows; returns the command line.
    std::string (*change)(ToolWrites& t);
    // After the run with space: puts the output into the game (for the tools that make a part of one).
    void (*install)(ToolWrites& t);
    const char* shows; // text of the first page once the new output is in the game ("" for none)
};

const WriteCase kWriteCases[] = {
    {"build, a changed script", [](ToolWrites& t) { return t.game / "kv_scr.kve"; },
     [](ToolWrites& t) {
         WriteText(t.src / "scripts/_start.s", "増えた最初の行。\n" + MoreText(300));
         return "build " + t.src.string() + " " + t.game.string();
     },
     [](ToolWrites&) {}, "増えた最初の行。"},
    {"build, a changed picture", [](ToolWrites& t) { return t.game / ".build/images/bg_sky.pic"; },
     [](ToolWrites& t) {
         WriteNoisePng(t.src / "images/bg_sky.png", 96, 96, 7);
         return "build " + t.src.string() + " " + t.game.string();
     },
     [](ToolWrites& t) {
         // The rebuild re-encoded the picture: the archive holds the noise picture's entry.
         EXPECT_GT(fs::file_size(t.game / "kv_gra.kve"), 96u * 96 * 3);
     },
     ""},
    {"compile",
     [](ToolWrites& t) {
         fs::copy(t.src / "scripts", t.scripts, fs::copy_options::recursive);
         EXPECT_EQ(Tool("compile " + t.scripts.string()), 0);
         return t.scripts / "_start.CMP";
     },
     [](ToolWrites& t) {
         WriteText(t.scripts / "_start.s", "コンパイルした行。\n" + MoreText(300));
         return "compile " + t.scripts.string();
     },
     [](ToolWrites& t) {
         EXPECT_EQ(Tool("kv pack --kind script " + (t.game / "kv_scr.kve").string() + " " +
                        (t.scripts / "_DEF.CMP").string() + " " + (t.scripts / "_start.CMP").string()),
                   0);
     },
     "コンパイルした行。"},
    {"kv pack", [](ToolWrites& t) { return t.game / "kv_gra.kve"; },
     [](ToolWrites& t) {
         fs::create_directories(t.dir / "pics");
         WriteNoisePng(t.dir / "pics/bg_sky.png", 96, 96, 11);
         return "kv pack --kind graphics " + (t.game / "kv_gra.kve").string() + " " +
                (t.dir / "pics/bg_sky.png").string();
     },
     [](ToolWrites&) {}, ""},
    {"image encode",
     [](ToolWrites& t) {
         fs::path pic = t.disk.root / "BG_SKY.pic";
         EXPECT_EQ(Tool("image encode " + (t.src / "images/bg_sky.png").string() + " " + pic.string()), 0);
         return pic;
     },
     [](ToolWrites& t) {
         fs::create_directories(t.dir / "pics");
         WriteNoisePng(t.dir / "pics/bg_sky.png", 96, 96, 13);
         return "image encode " + (t.dir / "pics/bg_sky.png").string() + " " +
                (t.disk.root / "BG_SKY.pic").string();
     },
     [](ToolWrites& t) {
         EXPECT_EQ(Tool("kv pack --kind graphics " + (t.game / "kv_gra.kve").string() + " " +
                        (t.disk.root / "BG_SKY.pic").string()),
                   0);
     },
     ""},
};

TEST_F(ToolWrites, FullDiskKeepsTheOldOutputAndTheNextRunMakesAGameThatPlays) {
    for (const WriteCase& c : kWriteCases) {
        SCOPED_TRACE(std::string(c.name) + (disk.tmpfs ? " (tmpfs)" : " (file-size limit)"));
        // A fresh game for each case.
        std::error_code ec;
        fs::remove_all(game, ec);
        fs::remove_all(scripts, ec);
        fs::remove(disk.root / "BG_SKY.pic", ec);
        fs::remove_all(src);
        fs::copy(FixtureSource("hello"), src, fs::copy_options::recursive);
        ASSERT_TRUE(BuildGame(src, game));
        fs::path output = c.prepare(*this);
        Bytes old = ReadBytes(output);
        ASSERT_FALSE(old.empty());
        std::string command = c.change(*this);

        // The limit leaves room for the tool's error output (the test's own stderr file).
        disk.Fill(std::max<size_t>(old.size(), 8192));
        std::string err;
        EXPECT_EQ(disk.Run(command, &err), 1) << err;
        disk.Free();
        EXPECT_NE(err.find(output.string()), std::string::npos) << err;
        EXPECT_EQ(ReadBytes(output), old) << "the old output changed";
        EXPECT_TRUE(TemporaryFiles(disk.root).empty()) << TemporaryFiles(disk.root)[0];

        EXPECT_EQ(Tool(command, nullptr, &err), 0) << err;
        EXPECT_NE(ReadBytes(output), old) << "the run with space did not remake the output";
        c.install(*this);
        std::string page = FirstPage();
        EXPECT_EQ(Field(page, "script"), "\"_START\"") << page;
        EXPECT_EQ(Field(page, "GameMode"), "1") << page;
        if (*c.shows) {
            EXPECT_TRUE(Has(Field(page, "PageLines"), c.shows)) << page;
        }
    }
}

// play --audio on a full disk: the capture fails, the tool says so and exits 1, and no truncated
// WAV (nor its temporary file) is left.
TEST_F(ToolWrites, AudioCaptureOnAFullDiskFailsWithoutATruncatedFile) {
    fs::path wav = disk.root / "sound.wav";
    WriteText("in.txt", "frames 120\n");
    std::string err;
    std::string command =
        "play " + game.string() + " --input in.txt --registry reg.ini --audio " + wav.string();
    disk.Fill(4096); // 120 frames of 16-bit stereo are some 340 KB
    EXPECT_EQ(disk.Run(command, &err), 1) << err;
    disk.Free();
    EXPECT_NE(err.find("cannot write the audio to " + wav.string()), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(wav));
    EXPECT_TRUE(TemporaryFiles(disk.root).empty());
    EXPECT_EQ(Tool(command, nullptr, &err), 0) << err;
    EXPECT_GT(fs::file_size(wav), 44u + 100 * 16 * 441 / 10 * 4);
}

// Sources the build or dxa pack cannot read: a folder that is a link to itself, links that point
// at themselves or into a loop. Each is named, the tool goes on with the rest and exits 1
// (never an abort); the archive whose sources were unreadable is not written.
struct UnreadableCase {
    const char* name;
    const char* link;   // under the source folder
    const char* target; // what it points at
    const char* second; // a second link for a loop, or null
    const char* command;
};
const UnreadableCase kUnreadableCases[] = {
    {"a voice folder that is a link to itself", "voice", "voice", nullptr, "build"},
    {"a clip that is a link to itself", "se/RAIN.wav", "RAIN.wav", nullptr, "build"},
    {"pictures linked into a loop", "images/a.png", "b.png", "images/b.png", "build"},
    {"a dangling script link", "scripts/gone.s", "nowhere.s", nullptr, "build"},
    {"dxa pack: a file that is a link to itself", "pack/self.ogg", "self.ogg", nullptr, "dxa"},
};

TEST_F(ToolWrites, UnreadableSourcesAreNamedAndTheRestGoesOn) {
    for (const UnreadableCase& c : kUnreadableCases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(src);
        fs::copy(FixtureSource("hello"), src, fs::copy_options::recursive);
        WriteText(src / "pack/good.txt", "good");
        fs::path link = src / c.link;
        fs::create_directories(link.parent_path());
        fs::create_symlink(c.target, link);
        if (c.second) fs::create_symlink(fs::path(c.link).filename(), src / c.second);
        std::string err;
        fs::path out = dir / "out";
        fs::remove_all(out);
        std::string command = std::string(c.command) == "dxa"
                                  ? "dxa pack " + (dir / "pack.kve").string() + " " + (src / "pack").string()
                                  : "build " + src.string() + " " + out.string();
        EXPECT_EQ(Tool(command, nullptr, &err), 1) << err;
        EXPECT_NE(err.find(link.string()), std::string::npos) << err;
        if (std::string(c.command) == "build") {
            EXPECT_TRUE(fs::exists(out / "_CONFIG.KVE")); // the rest went on
        }
        fs::remove(link);
        if (c.second) fs::remove(src / c.second);
        EXPECT_EQ(Tool(command, nullptr, &err), 0) << err; // readable again: the tool succeeds
    }
}

} // namespace
