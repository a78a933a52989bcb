#pragma once

#include <cstdint>

class NPC;

// The parts of a character's frame that the player's own update shares:
// the poison ticks and the clocks of the status effects. Both take the
// frame's delta, already scaled by the character's time factor.
namespace NPCStatusClocks {

// Counts poison down and lets it hit (at most one tick a frame). True when
// the tick killed the character: the poisoner is rewarded, the death has
// begun and the rest of the frame must not run.
bool tickPoison(NPC& npc, std::uint64_t elapsedMs);

// Whether the move lock holds a walking, running or jumping character's
// clock this frame; asked before the locks count down.
bool isMoveHeld(const NPC& npc);

// Petrified, immobilized or a held move stop the character's clock and
// actions; frozen runs both at half speed; otherwise the actions run with
// the full delta.
void runStatusClocks(NPC& npc, std::uint64_t elapsedMs, bool moveHeld);

}  // namespace NPCStatusClocks
