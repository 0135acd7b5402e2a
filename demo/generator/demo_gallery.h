// The demo's extras screen: the sheets of its three viewers (the CG gallery, the recollections
// and the music room), with the items and rectangles of demo/scripts/_VIEW.s (see demo_gallery.cpp).
#pragma once
#include "canvas.h"

#include <filesystem>
#include <string>

// Draws the viewers' sheets, plates and digit strip and hands each to save (name without
// extension). The thumbnails are made from the event pictures already written to imageDir, so
// this runs after the backgrounds and the map have been saved.
bool SaveGalleryPictures(const std::filesystem::path& imageDir,
                         bool (*save)(const Canvas& c, const std::string& name));
// The viewers' rectangles and item lines, as the lines of _VIEW.s they must equal, on stdout.
void PrintViewerLayout();
