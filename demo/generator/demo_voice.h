// The demo's voiced lines, read from its own scripts: a line "@CV NAME" voices the next text of
// the page, so a maker adds a voice by writing @CV in a script and rebuilding.
#pragma once
#include <string>
#include <utility>
#include <vector>

struct VoicedLine {
    std::string name; // the clip name, upper-cased as the engine looks it up (voice/NAME)
    std::string text; // what the clip says: the page's text as the player reads it
    // The text without name 0 ($0, ＄０), or "" when the text does not hold it: once the player
    // has renamed あかり the engine plays the clip NAME + "X" first, which must not say the old name.
    std::string unnamed;
    int line; // 1-based line of the @CV in its script (messages)
};

// What the reader needs besides the script itself: the heroes' default names ($0..$3) and the
// global definitions of "_DEF" (NAME, replacement; the compiler applies them to every line).
struct VoiceReadContext {
    std::string names[4];
    std::vector<std::pair<std::string, std::string>> definitions;
};

// Reads config.ini's default_name_0..3 into context.names (missing ones stay empty).
void ReadDefaultNames(const std::string& configText, VoiceReadContext& context);
// Reads "_DEF"'s definition lines ("#NAME<TAB>replacement", after its heading line).
void ReadDefinitions(const std::string& defText, VoiceReadContext& context);

// Appends the voiced lines of one UTF-8 script source to out. The text of a @CV is the next text
// line (after blank lines, comments, commands, statements and one speaker line ">..."), run on
// through lines that end in "\" (or "￥") up to the first that does not; the markup is resolved
// as the engine shows it ($n and ＄ｎ become the names, comments and the run-on mark go). A @CV
// with no text after it, or a name that cannot be a file name (a path separator, "." or "..",
// a control character), is skipped with a "FILE:LINE: warning: ..." line in warnings.
void ReadVoicedLines(const std::string& source, const std::string& file, const VoiceReadContext& context,
                     std::vector<VoicedLine>& out, std::vector<std::string>& warnings);
