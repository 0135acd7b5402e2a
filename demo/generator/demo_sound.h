// The demo's sounds, made by code at build time (see demo_sound.cpp).
#pragma once
#include <filesystem>

namespace fs = std::filesystem;

// Writes OUT_DIR/music, OUT_DIR/se and OUT_DIR/voice, the voices from the @CV lines of the
// scripts in SRC_DIR/scripts (none when srcDir is empty). Returns false when a file cannot be
// written; a missing speech synthesiser only leaves the voices out (with a warning).
bool GenerateSound(const fs::path& outDir, const fs::path& srcDir);
