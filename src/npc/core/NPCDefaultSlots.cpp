// Default bodies of the slots whose behaviour comes with later parts of the
// character (life and death, script moves,
// attacks, drawing, the attribute section). Until then
// every slot does nothing and reports failure, so callers see a character
// that cannot do it yet rather than one that did.
#include "npc/core/NPC.h"

void NPC::attackWith(TileCoord, const std::shared_ptr<GameElement>&) {}
void NPC::attackTile(TileCoord, const std::shared_ptr<GameElement>&, bool) {}

std::shared_ptr<Magic> NPC::resolveMagicReplacement(const std::shared_ptr<Magic>& magic)
{
    return magic;
}

bool NPC::walkToElement(TileCoord, const std::shared_ptr<GameElement>&, std::int32_t) { return false; }
bool NPC::approachElement(TileCoord, const std::shared_ptr<GameElement>&, std::int32_t) { return false; }
bool NPC::attackTarget(TileCoord, const std::shared_ptr<GameElement>&, std::int32_t) { return false; }

void NPC::refreshPartnerRecord() {}
