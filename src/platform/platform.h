// The platform's whole contract in one include: everything the engine asks of the machine it
// runs on. Units above the platform include this (or the one plat_*.h they need) and never
// SDL, FreeType, fontconfig, libvorbis or POSIX headers themselves.
//   plat_display.h   window, frame, compositor, images, menu, text, input, display modes, headless
//   plat_font.h      font faces and glyph bitmaps
//   plat_sound.h     mixer, sound handles, streaming buffers
//   plat_file.h      files by engine path, platform archives
//   plat_registry.h  the registry store
//   plat_services.h  temporary folder, media check, web addresses, error box
//   plat_sjis.h      Shift-JIS <-> UTF-8
#pragma once
#include "platform/plat_display.h"
#include "platform/plat_file.h"
#include "platform/plat_font.h"
#include "platform/plat_registry.h"
#include "platform/plat_services.h"
#include "platform/plat_sjis.h"
#include "platform/plat_sound.h"
