// The glyph-cache file of a game folder, shared by `akaritool fontset` and the whole-game build.
#pragma once
#include <string>

// Renders the glyph table for the settings file GAME_DIR/_CONFIG.KVE (its font face code, the
// fourth-face preference and FontSizeBase, chosen as the engine chooses them) and writes it
// with its header as GAME_DIR/_FONTSET.KVE. False with a message in *error when the settings
// file cannot be read or is refused, no font face opens, or the file cannot be written.
bool WriteGlyphCacheFile(const std::string& gameDir, std::string* error);
