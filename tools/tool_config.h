// akaritool config: the settings file "_CONFIG.KVE" and its readable form, shared with the
// whole-game build.
//
// Readable form (UTF-8): one `key = value` line per field of the settings-file table
// (core/init.h); "#" starts a comment line; blank lines are ignored. Values:
//   numbers      decimal, or 0x hexadecimal, negative allowed for signed fields
//   arrays       comma-separated numbers, exactly as many as the field holds
//   strings      "quoted UTF-8" (\" and \\ escaped), stored as Shift-JIS; or hex:BYTES for a
//                field whose bytes are not a clean string (kept byte for byte)
//   raw areas    hex:BYTES (the areas the engine does not read; fewer bytes than the area
//                leave the rest zero)
// A key left out takes its default (ConfigDefaults: a playable 1280 × 720 game; docs/game-folder.md
// lists them), so an empty file builds. Repeated keys, unknown keys, values outside a field's
// range and strings longer than their field are errors carrying their line number.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Builds the 2,048 bytes from the readable form. False with "NAME:LINE: message" lines in
// errors (one per problem) when anything is wrong; out is then unspecified. With engineLimits,
// values the fields hold but the engine refuses at start-up are errors too: font_size_base
// above 49 (48 with prefer_fourth_face), and a size code above 3 whose game_width x game_height
// is not 1..8192 on each side.
bool ConfigBuild(const std::string& text, const std::string& name, std::vector<uint8_t>& out,
                 std::vector<std::string>& errors, bool engineLimits = true);

// The settings-file bytes of an empty readable form: every field at its default, the rest zero.
// (`akaritool new`'s config.ini holds the same values.) Always true.
bool ConfigDefaults(std::vector<uint8_t>& out);

// The readable form of settings-file bytes (a shorter file's missing bytes count as zero);
// ConfigBuild of it without engineLimits gives the same 2,048 bytes back (with them too, for a
// file the engine takes).
std::string ConfigDump(const std::vector<uint8_t>& bytes);
