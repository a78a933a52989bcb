#include "game/controllerhints/ControllerHintRequest.h"

// The hint bar's state lives with the game's input hooks; until they keep
// one there is nothing to ask.
void requestControllerHints() {}
