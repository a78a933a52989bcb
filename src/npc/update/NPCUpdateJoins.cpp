// Steps of the character's frame whose behaviour comes with later parts of
// the character: knock-back and forced moves, and the poisoner's reward.
// Until then each does nothing, so the frame runs as if none applied.
#include "npc/core/NPC.h"

void NPC::updateBounce(std::uint64_t) {}
void NPC::updateForcedMove(std::uint64_t) {}
void NPC::grantPoisonKillExperience() {}
