#include "game/rules/random.h"
// Everything is inline; this unit keeps the library non-empty for tools that link it alone.
