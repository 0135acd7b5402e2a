// A game's source tree as `akaritool build` and `akaritool lint` read it: the folders of
// sources (the tree's own and the generator's), the generator run, and the script sources'
// text encoding. One description, so that lint checks exactly what build would pack.
//
//   SRC_DIR/config.ini, scripts/*.s, images/*.png, music/NN.wav|ogg, voice/*, se/*, files/*
//   GEN_DIR/…  the same layout, written by the generator (an executable SRC_DIR/generate, or
//              the program given), run with GEN_DIR as its one argument; SRC_DIR's own file
//              wins over a generated one of the same name.
#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// Files of one source folder of both trees, by file name; exts (lower-case, with the dot)
// filters by extension, empty takes every regular file. A missing folder holds nothing; a folder
// that is there but cannot be read, and an entry whose kind cannot be told (a link into a loop, a
// dangling link), add a message naming it to *problems (a game must not ship without the voices
// of a folder the build could not read); the rest is still listed.
std::map<std::string, std::filesystem::path>
GameSourceFiles(const std::filesystem::path& src, const std::filesystem::path& gen, const char* folder,
                const std::vector<std::string>& exts, std::vector<std::string>* problems = nullptr);

// The generator of the tree: the program given, else SRC_DIR/generate when it is executable,
// else "" (none).
std::string GameGenerator(const std::filesystem::path& src, const std::string& given);

// Runs the generator with genDir and the source folder src as its arguments (a generator may
// read the game's own sources, as the demo's reads the voiced lines of its scripts) and waits for
// it; outputToStderr sends what it prints to standard error (lint keeps standard output for its
// findings). False with a message in error when it cannot be started or does not exit with 0.
bool RunGameGenerator(const std::string& program, const std::filesystem::path& genDir,
                      const std::filesystem::path& src, std::string& error, bool outputToStderr = false);

// How a script source is written: auto takes a file that is valid UTF-8 as UTF-8, any other as
// Shift-JIS.
enum class SourceEncoding { Auto, Utf8, ShiftJis };

// One problem of a source's text: its line (from 1) and the message.
struct SourceProblem {
    int line;
    std::string message;
};

// Turns a script source's bytes into the engine's Shift-JIS text (a UTF-8 byte-order mark is
// dropped). Every character Shift-JIS cannot hold is a problem naming it and its column (the text
// goes on without it). Bytes that are not valid in the encoding (UTF-8 asked for, or neither UTF-8
// nor Shift-JIS) are one problem at their line and column, and the result is false: such a text is
// never compiled as garbled characters.
bool DecodeScriptSource(std::string raw, SourceEncoding encoding, std::string& sjis,
                        std::vector<SourceProblem>& problems);

// Reads a script source as the compiler wants it (DecodeScriptSource, auto). False when the file
// cannot be read or is not valid text; each problem adds a "PATH:LINE: error: …" line to *problems.
bool ReadScriptSource(const std::string& path, std::string& sjis, std::string* problems);

// The archive entry name build gives a source file (its base name in Shift-JIS, upper-cased);
// false when the name has no Shift-JIS form.
bool SourceEntryName(const std::filesystem::path& file, std::string& name);
