#pragma once

#include <cstdint>

class NPCActionWalk;
class Player;

// The step logic that walking and running share. Each function works on the
// state's character; the ones that may end the movement or hand it to
// another action return true when they did, and the caller then stops
// touching the state.
namespace PathFollowing {

// The midpoint of a step: the character moves onto the path's front tile
// and keeps the tile it left reserved for the second half.
void crossMidpoint(NPCActionWalk& state);
// The sub-tile offset for the time into the current half step.
void updateOffset(NPCActionWalk& state);
// Everything that happens at a reached tile, ending with the next step or
// the end of the movement.
void arriveAtTile(NPCActionWalk& state);
// Traps, the pending interaction and the queued next action of the player;
// true when one of them took over.
bool playerTileEvents(NPCActionWalk& state, Player& player);
// The combat AI of a fighter (or a fighting partner); true when it turned
// the movement into another action.
bool scanForTargets(NPCActionWalk& state);
// Following a leader or chasing a hostile one; true when it ended the
// movement. `keepAlive` tells whether the movement waits on an empty or
// blocked path for the AI to plan again.
bool followAtTile(NPCActionWalk& state, bool& keepAlive);
// Starts the next step, or ends the movement unless it is kept alive.
void startNextStep(NPCActionWalk& state, Player* player, bool keepAlive);

}  // namespace PathFollowing
