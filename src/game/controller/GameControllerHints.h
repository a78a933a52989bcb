#pragma once

#include "menus/control/hints/ControllerHintEntry.h"

#include <vector>

class Engine;

// The game's own controller hint bar, at the top of the screen: "手柄已连接"
// for a while after a gamepad arrives on the title, and the list of the
// world's main buttons when a world starts with a pad open. Both showings
// last 4000 ms from their first drawn frame. The game's input registration
// installs the two hooks below while hints are on; the state lives in
// controllerHintState(). Main thread only.

// The frame-begin hook: notices a gamepad arriving or the last one leaving
// and hands the touch-control toggle's pressed edge (action slot 32) to the
// game manager's visibility step while a world runs.
void gameFrameBeginHook(Engine* engine);

// The after-draw hook: starts a requested showing and draws the bar while
// one lasts.
void drawGameControllerHints(Engine* engine);

// The in-world bar's entries: the world's main buttons, each an action a
// button of the binding table raises. A row whose slot no button raises
// (the touch controls' hold, slot 32, while it has no binding) is left out,
// since the player could not do what it says.
const std::vector<ControllerHintEntry>& gameWorldHintEntries();
