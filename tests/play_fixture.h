// The end-to-end tests' common steps: build a game with akaritool build, run it headless with
// akaritool play and scripted input, and read the state lines the player prints.
#pragma once
#include "core/spine_fixture.h"
#include "png_io.h"

#include <sstream>

namespace spine {

// The options most runs give the player: screenshots into shots/, settings in reg.ini, and every
// frame's partial redraw checked against a whole one.
inline const std::string kPlayOptions = "--out shots --registry reg.ini --check-compose";

// The source folder of a fixture game under tests/games.
inline fs::path FixtureSource(const std::string& name) {
    return fs::path(AKARI_SOURCE_DIR) / "tests/games" / name;
}

// Builds the game source into the folder (options go before the folders); a failure carries
// akaritool's error output.
inline ::testing::AssertionResult BuildGame(const fs::path& source, const fs::path& game,
                                            const std::string& options = "") {
    std::string err;
    int code = Tool("build " + (options.empty() ? "" : options + " ") + source.string() + " " + game.string(),
                    nullptr, &err);
    if (code == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "akaritool build exited " << code << "\n" << err;
}

// The player's output split into lines, one state line each.
inline std::vector<std::string> SplitLines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    return lines;
}

// Writes the input script to in.txt and plays the game with it and the options; returns the exit
// code, the state lines in *lines, stderr in *err and the whole output in *out.
inline int RunPlay(const fs::path& game, const std::string& input, const std::string& options,
                   std::vector<std::string>* lines, std::string* err = nullptr, std::string* out = nullptr) {
    WriteText("in.txt", input);
    std::string o, e;
    int code = Tool("play " + game.string() + " --input in.txt " + options, &o, &e);
    if (lines) *lines = SplitLines(o);
    if (err) *err = e;
    if (out) *out = o;
    return code;
}

// RunPlay that expects the exit code (a different one fails the test, showing stderr); returns
// the state lines.
inline std::vector<std::string> PlayLines(const fs::path& game, const std::string& input,
                                          const std::string& options = kPlayOptions, int expectCode = 0,
                                          std::string* err = nullptr) {
    std::vector<std::string> lines;
    std::string e;
    EXPECT_EQ(RunPlay(game, input, options, &lines, &e), expectCode) << e;
    if (err) *err = e;
    return lines;
}

// The value of a top-level field of a state line as written ("7", "true", "\"_START\"", "[...]",
// "{...}"); "<none>" when the line has no such field.
inline std::string Field(const std::string& line, const std::string& name) {
    size_t at = line.find("\"" + name + "\":");
    if (at == std::string::npos) return "<none>";
    at += name.size() + 3;
    size_t end = at;
    int depth = 0;
    bool quoted = false;
    for (; end < line.size(); end++) {
        char c = line[end];
        if (quoted) {
            if (c == '\\')
                end++;
            else if (c == '"')
                quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == '[' || c == '{') {
            depth++;
        } else if ((c == ']' || c == '}') && depth > 0) {
            depth--;
        } else if ((c == ',' || c == '}') && depth == 0) {
            break;
        }
    }
    return line.substr(at, end - at);
}

// Whether a state line (or any output) contains the text.
inline bool Has(const std::string& line, const std::string& text) {
    return line.find(text) != std::string::npos;
}

// Writes a test game's source picture: w × h pixels, pixel (x, y) colour(x, y) as 0xAARRGGBB,
// making its folder.
template <typename Colour>
::testing::AssertionResult WritePicture(const fs::path& path, int w, int h, Colour colour) {
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            px[static_cast<size_t>(y) * w + x] = colour(x, y); // little-endian: B, G, R, A in memory
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::string error;
    if (PngWriteFile(path.string(), w, h, reinterpret_cast<const uint8_t*>(px.data()), error))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << path << ": " << error;
}
// The same with one colour (0xAARRGGBB) everywhere.
inline ::testing::AssertionResult WriteSolidPicture(const fs::path& path, int w, int h, uint32_t argb) {
    return WritePicture(path, w, h, [argb](int, int) { return argb; });
}

// A screenshot the player wrote (`shot NAME.png`), read back; a missing or unreadable file fails
// the test and reads as one black pixel.
struct Shot {
    int w = 0, h = 0;
    std::vector<uint8_t> bgra;
    // A pixel as 0xRRGGBB.
    uint32_t At(int x, int y) const {
        const uint8_t* p = &bgra[(static_cast<size_t>(y) * w + x) * 4];
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
};
inline Shot ReadShot(const fs::path& path) {
    Shot s;
    std::string error;
    EXPECT_TRUE(PngReadFile(path.string(), s.w, s.h, s.bgra, error)) << error;
    if (s.bgra.empty()) s.bgra.assign(4, 0), s.w = s.h = 1;
    return s;
}

} // namespace spine
