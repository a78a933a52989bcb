// The magics a blow sets off by itself: the victim's counter magics and the
// killing effect's follow-up. Both join the hitting magic's launch chain, so
// a counter magic that links back into it is refused.
#include "npc/core/NPC.h"

#include "effects/Effect.h"
#include "magic/definition/Magic.h"
#include "magic/dispatch/MagicDispatchContext.h"
#include "npc/reactions/FlightDirection.h"
#include "world/geometry/MapGeometry.h"

#include <algorithm>

// Casts the character's own counter magic first, then those of its equipment in list order. Each
// goes through castBeAttackedMagic with its own direction mode, so one that is refused does not
// hold back the next.
void NPC::castBeAttackedMagics(const std::shared_ptr<Effect>& effect)
{
    castBeAttackedMagic(beAttackedMagic, MagicDirectionWhenBeAttacked, effect);
    // A counter magic may change the equipment; the list is walked on a copy.
    for (const EquipmentCounterMagic& entry : std::vector<EquipmentCounterMagic>(equipmentCounterMagics))
        castBeAttackedMagic(entry.magic, entry.direction, effect);
}

// Launches from the victim's tile; mode chooses where the magic goes. Mode 0 aims at the attacker
// itself, 1 at the neighbour tile back along the blow, 2 at the tile the victim faces, and any
// other value at the attacker's tile without a target.
void NPC::castBeAttackedMagic(const std::shared_ptr<Magic>& magic, std::int32_t mode,
                              const std::shared_ptr<Effect>& effect)
{
    if (!magic || !magic->loaded || !effect)
        return;
    const std::shared_ptr<GameElement> attacker = effect->User;
    const TileCoord own = tile();
    TileCoord destination = attacker ? attacker->tile() : own;
    std::shared_ptr<GameElement> target;
    if (mode == 1) {
        // A zero vector has no direction, so the victim's facing stands in. A blow along (10, 0)
        // gives pi/2; adding pi/8 makes 2.5 steps of pi/4, hence direction 2.
        const bool flying = effect->directionVectorX != 0 || effect->directionVectorY != 0;
        destination = neighborTile(own, flying ? directionFromFlight(effect->directionVectorX, effect->directionVectorY)
                                               : wrapFacing(direction));
    } else if (mode == 2) {
        destination = neighborTile(own, wrapFacing(direction));
    } else if (mode == 0) {
        target = attacker;
    }
    const int level = std::clamp(AttackLevel, 1, 10);
    std::shared_ptr<MagicDispatchContext> context =
        enterRuntimeLinkedMagic(effect->dispatchContext, magic, "MagicToUseWhenBeAttacked");
    if (!context)
        return;
    const std::shared_ptr<GameElement> self = std::static_pointer_cast<GameElement>(shared_from_this());
    std::shared_ptr<Magic> launched = magic;
    Magic::use(launched, self, own, destination, level, Magic::effectValueForUser(magic.get(), self, level, 0),
               evade(), magicLauncher(), target, context);
}

// The follow-up starts at the fallen character's tile and goes to the killer's tile, or to a
// neighbour of the fallen one: mode 1 takes the way the fallen faced, mode 2 the way the killer
// faces. No target element is passed.
void NPC::castKillEnemyMagic(const std::shared_ptr<NPC>& defeated, const std::shared_ptr<Effect>& effect)
{
    if (!defeated || !effect || !effect->User)
        return;
    const int level = std::clamp(effect->Level, 1, 10);
    const MagicLevelLinks& record = Magic::levelRecord(effect->magic, level);
    std::shared_ptr<Magic> follow = record.magicToUseWhenKillEnemy;
    if (!follow || !follow->loaded)
        return;
    const std::shared_ptr<GameElement> killer = effect->User;
    // Null when the killer is no NPC; facing and evade then come from the effect, and the effect
    // value is computed without a user.
    const auto killerCharacter = std::dynamic_pointer_cast<NPC>(killer);
    const TileCoord fallen = defeated->tile();
    TileCoord destination = killer->tile();
    if (record.MagicDirectionWhenKillEnemy == 1) {
        destination = neighborTile(fallen, wrapFacing(defeated->direction));
    } else if (record.MagicDirectionWhenKillEnemy == 2) {
        // An effect direction is halved to fit the eight neighbour directions: 13 becomes 6.
        const std::int32_t d = killerCharacter ? killerCharacter->direction : effect->direction / 2;
        destination = neighborTile(fallen, wrapFacing(d));
    }
    const std::int32_t evade = killerCharacter ? killerCharacter->evade() : effect->Evade;
    std::shared_ptr<MagicDispatchContext> context =
        enterRuntimeLinkedMagic(effect->dispatchContext, follow, "MagicToUseWhenKillEnemy");
    if (!context)
        return;
    const std::shared_ptr<GameElement> valueUser = killerCharacter ? killer : nullptr;
    Magic::use(follow, killer, fallen, destination, level,
               Magic::effectValueForUser(follow.get(), valueUser, level, 0), evade, effect->Launcher, nullptr,
               context);
}
