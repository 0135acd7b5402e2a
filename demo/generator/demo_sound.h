// The demo's sounds, made by code at build time (see demo_sound.cpp).
#pragma once
#include <filesystem>

namespace fs = std::filesystem;

// Writes OUT_DIR/music, OUT_DIR/se and OUT_DIR/voice. Returns false when a file cannot be
// written; a missing speech synthesiser only leaves the voices out (with a warning).
bool GenerateSound(const fs::path& outDir);
