// The demo's scenes, painted by code at build time: the backgrounds of the harbour town (the
// morning hill, the classroom, the night festival, the shore, the lighthouse on the cape and its
// lens room), the event pictures of the endings, the moon part of the night set, the lantern
// object, the mist overlay, the spiral wipe rule, and the characters (あかり, しずく, ひかる)
// with their expression parts (see demo_scenes.cpp).
#pragma once
#include "canvas.h"

#include <string>

// Draws every scene picture and hands each to save (name without extension).
bool SaveScenePictures(bool (*save)(const Canvas& c, const std::string& name));
// The morning hill, which the title also shows at dusk.
Canvas HillScene();
