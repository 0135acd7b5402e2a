// The makers' manual never rots: every script example in docs/*.md (a fenced block marked
// "akari") compiles without a single error, as the compiler of `akaritool build` sees it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "compile_test_util.h"
#include "platform/plat_sjis.h"

namespace {

namespace fs = std::filesystem;

// One manual example. Only text is compiled; file and line serve the failure messages, so a broken
// example can be found in the manual.
struct Example {
    std::string file;
    int line; // of the block's first source line, from 1
    std::string text;
};

// Scans the top level of docs line by line, with inside marking whether the current line belongs
// to an example. Subfolders are not entered.
std::vector<Example> Examples() {
    std::vector<Example> out;
    for (const auto& e : fs::directory_iterator(fs::path(AKARI_SOURCE_DIR) / "docs")) {
        if (e.path().extension() != ".md") continue;
        std::ifstream in(e.path());
        std::string l, text;
        int n = 0, start = 0;
        bool inside = false;
        while (std::getline(in, l)) {
            n++;
            // The fence must match the whole line, so an indented one or one with a trailing space
            // opens nothing.
            if (!inside && l == "```akari") {
                inside = true;
                start = n + 1;
                text.clear();
            } else if (inside && l == "```") {
                inside = false;
                out.push_back({e.path().filename().string(), start, text});
            } else if (inside) {
                // getline drops the line end; putting it back keeps the compiler's line numbers in
                // step with the block.
                text += l + "\n";
            }
        }
        // An unclosed block never reaches out, so without this check it would go uncompiled
        // unnoticed.
        EXPECT_FALSE(inside) << e.path() << ": a script example is not closed";
    }
    return out;
}

std::vector<std::string> messages;
void Observe(int kind, const std::string&, int line, const std::string& message) {
    if (kind == kScriptErrorCompile)
        messages.push_back(std::to_string(line + 1) + ": " + SjisToUtf8(message));
}

TEST(DocsExamples, EveryScriptExampleCompiles) {
    std::vector<Example> examples = Examples();
    // With no examples the loop below would pass without testing anything.
    EXPECT_GE(examples.size(), 20u) << "the manual's examples were not found";
    for (const Example& ex : examples) {
        std::string sjis;
        // ASSERT ends the whole test here, so the examples after this one are not compiled in that
        // run.
        ASSERT_TRUE(Utf8ToSjis(ex.text, sjis))
            << ex.file << ":" << ex.line << ": a character with no Shift-JIS form";
        messages.clear();
        SetScriptErrorObserver(Observe);
        SetGlobalDefinitions("");
        bool failed = CompileScriptText("DOCS", sjis);
        SetScriptErrorObserver(nullptr);
        EXPECT_FALSE(failed) << ex.file << ":" << ex.line;
        for (const std::string& m : messages)
            ADD_FAILURE() << ex.file << ":" << ex.line << " (example line " << m << ")";
    }
}

} // namespace
