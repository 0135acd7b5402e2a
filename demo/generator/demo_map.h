// The demo's search chapter: the town map, its cursor, glow, return button and warning popup,
// and the looping ring sounds, made by code at build time (see demo_map.cpp).
#pragma once
#include "audio_io.h"
#include "canvas.h"

#include <filesystem>
#include <string>

// Draws the chapter's pictures and hands each to save (name without extension).
bool SaveSearchMapPictures(bool (*save)(const Canvas& c, const std::string& name));
// The riverside click map and its lit twin ("map_river", "map_river_h"; areas in "_MAP").
bool SaveClickMapPictures(bool (*save)(const Canvas& c, const std::string& name));
// Makes the chapter's looping sounds SSE11..SSE14 and hands each to save (se/NAME.wav under dir).
bool SaveSearchMapSounds(const std::filesystem::path& dir,
                         bool (*save)(const std::filesystem::path& path, const PcmAudio& audio));
