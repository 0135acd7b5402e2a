// The registry store: the per-user values start-up reads (development folder, character
// names, media path), kept in an INI-style file, $XDG_CONFIG_HOME/akari/registry.ini
// (~/.config/akari/registry.ini when XDG_CONFIG_HOME is unset or not absolute).
//
// File form (UTF-8):
//   [Software\Vostrane\TELQ]        one section per key path + "\" + subkey
//   GAME_SET_DIR=/home/me/game      NAME=VALUE, the value up to the end of the line
// Section and value names match without regard to single-byte letter case, as the registry
// does; "/" and "\" in section names are the same. Lines starting with ";" or "#" are comments.
// The engine only reads it; `akaritool registry set` writes it.
#pragma once
#include <string>

// Path of the store file (UTF-8): the override when one is set, else from XDG_CONFIG_HOME/HOME.
std::string PlatRegistryFile();
// Points the store at another file (tests, tools); an empty path restores the default.
void PlatRegistryFileSet(const std::string& hostPath);

// Reads a value by key path, subkey and value name (Shift-JIS, as the engine writes them).
// Returns the value converted to Shift-JIS, or def when the file, section or value is missing.
std::string PlatRegistryRead(const std::string& key, const std::string& subkey, const std::string& name,
                             const std::string& def);

// Tool side (UTF-8 throughout): reads a value; false when it is absent.
bool PlatRegistryGetUtf8(const std::string& key, const std::string& subkey, const std::string& name,
                         std::string& value);
// Tool side: writes a value, creating the folder, file and section as needed; the rest of the
// file is kept as it was. The file is replaced atomically. False on a write failure or when a
// name or value holds a line break or the name holds "=".
bool PlatRegistrySetUtf8(const std::string& key, const std::string& subkey, const std::string& name,
                         const std::string& value);
