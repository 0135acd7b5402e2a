// The demo's system screens, drawn by code in the message window's look (demo_style.h): the
// window and its name plate, click-wait marker, quick buttons and choice boxes, the save and load
// sheets, the backlog, the settings screen, the yes/no panel, and the title with the game's logo.
// The sheets' layout numbers are the ones written in demo/config.ini: `akari-demo-gen
// --save-layout` and `--settings-rects` print them as its lines (a test keeps the two equal).
#pragma once
#include "canvas.h"

#include <string>

// Draws every system screen's pictures and hands each to save (name without extension).
bool SaveScreenPictures(bool (*save)(const Canvas& c, const std::string& name));
// The title: the given scene at dusk with the logo 灯の物語 over it.
Canvas TitleScreen(const Canvas& scene);
// The save sheets' layout and the settings screen's rectangles, as config.ini lines on stdout.
void PrintSaveLayout();
void PrintSettingsRects();
