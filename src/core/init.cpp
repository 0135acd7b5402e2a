// Init: settings file, registry values, paths, font choice, glyph cache, variable reset.
#include "core/init.h"

SettingsState settings;
