// akaritool's subcommand registry. Each tools/*.cpp registers its subcommands with a static
// ToolCommand; akaritool.cpp dispatches on the first argument. Exit codes: 0 success,
// 1 failure ("akaritool: error: ..." lines on stderr), 2 wrong usage.
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

typedef int (*ToolMain)(const std::vector<std::string>& args); // args after the subcommand name

struct ToolCommand {
    ToolCommand(const char* name, const char* summary, ToolMain run);
};

// Prints "akaritool: error: MESSAGE" on stderr; returns 1 so callers can `return ToolError(...)`.
int ToolError(const std::string& message);
// Prints a usage line on stderr and returns 2.
int ToolUsage(const std::string& usage);
// A subcommand's verbs ("pack", "list", ...): runs the verb named by args[0] with the rest of the
// arguments; no verb or an unknown one prints the usage and returns 2.
struct ToolVerb {
    const char* name;
    ToolMain run;
};
int ToolRunVerb(const std::vector<std::string>& args, const std::string& usage,
                std::initializer_list<ToolVerb> verbs);

// True when args holds "--help" or "-h".
bool ToolWantsHelp(const std::vector<std::string>& args);

// Whole-file helpers for the tools (Linux paths). ToolWriteFile writes a temporary file beside the
// target and renames it over the target, so a failed write leaves the old file as it was.
bool ToolReadFile(const std::string& path, std::vector<unsigned char>& out);
bool ToolWriteFile(const std::string& path, const void* data, size_t size);

// A JSON string literal of a Shift-JIS text: converted to UTF-8, quotes, backslashes and control
// characters escaped. The state lines of play and `save dump`.
std::string JsonString(const std::string& sjis);
// A script variable written as its family letter and number ("V12", "S14", "G60", "E999") →
// its index in the variables' index space; false for anything else. play's watch, save dump's --var.
bool ToolParseVariable(const std::string& name, int& index);
