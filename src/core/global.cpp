// Engine-wide state (see global.h).
#include "core/global.h"

GlobalState global;
