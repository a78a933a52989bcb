#pragma once

#include "menus/system/title/Title.h"

#include <cstdint>

// The game the title plays: one main scene for the slot (0 a new game, 1 to
// 10 that save slot), run to its end. The scene and its world are released
// before this returns, so the title comes back to a screen without them.
Title::GameOutcome playTitleGame(std::int32_t slot);
