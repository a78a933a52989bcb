// Default bodies of the slots whose behaviour comes with later parts of the
// character (life and death, script moves,
// attacks, drawing, the attribute section). Until then
// every slot does nothing and reports failure, so callers see a character
// that cannot do it yet rather than one that did.
#include "npc/core/NPC.h"

std::shared_ptr<Magic> NPC::resolveMagicReplacement(const std::shared_ptr<Magic>& magic)
{
    return magic;
}
