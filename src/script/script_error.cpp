// Script unit: the one error reporter. It keeps nothing and changes no engine state, so every
// caller's own recovery is the whole effect of an error; the line on standard error lets game
// makers see what went wrong.
#include <cstdio>

#include "platform/plat_sjis.h"
#include "script/compile.h"
#include "script/script.h"

namespace {
ScriptErrorObserver errorObserver = nullptr;
}

void SetScriptErrorObserver(ScriptErrorObserver observer) {
    errorObserver = observer;
}

void ReportScriptError(int kind, const std::string& message) {
    // Compile errors belong to the line being compiled, run-time errors to the story record.
    std::string name;
    int line;
    if (kind == kScriptErrorCompile) {
        name = compiler.CurrentScript;
        line = compiler.CurrentLine;
        // The added "@end" line is no line of the file: its errors belong to the last line.
        if (compiler.SourceLineCount > 0 && line >= compiler.SourceLineCount)
            line = compiler.SourceLineCount - 1;
    } else {
        const ScriptSlot& s = script.ScriptSlots[0];
        name = s.name;
        line = s.line;
        // The automatic end record (and the page end of a last text line) carries the number of
        // the line after the file's last: it belongs to the end of the file.
        if (s.sourceLines > 0 && line >= s.sourceLines) line = s.sourceLines - 1;
    }
    if (errorObserver) {
        errorObserver(kind, name, line, message);
        return;
    }
    // Where first, as compilers say it, then the kind in words: "_START:23: run-time error: ...".
    const char* what = kind == kScriptErrorCompile ? "compile error" : "run-time error";
    std::fprintf(stderr, "%s:%d: %s: %s\n", SjisToUtf8(name).c_str(), line + 1, what,
                 SjisToUtf8(message).c_str());
}
