// Steps of the character's frame whose behaviour comes with later parts of
// the character: the poisoner's reward.
// Until then each does nothing, so the frame runs as if none applied.
#include "npc/core/NPC.h"

void NPC::grantPoisonKillExperience() {}
