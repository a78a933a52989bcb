// A range effect pulses at an interval over the characters around it: a
// support step for its user's side (life, mana, thew, rage, speed), then a
// harm step for its enemies (statuses and damage). Every support step of a
// pulse comes before every harm step.

#include "effects/Effect.h"

#include "actors/NPCManager.h"
#include "actors/actions/NPCActionKind.h"
#include "effects/parasitic/RangeTargets.h"
#include "effects/parasitic/RepeatedHits.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"
#include "world/geometry/MapGeometry.h"
#include "world/global/Global.h"
#include "world/map/Map.h"

#include <vector>

namespace {

bool rangeRageSystemOn()
{
    const LiveWorld* game = LiveWorld::current();
    const Global* global = game ? game->global() : nullptr;
    return global && global->rageSystem;
}

bool pulseSupports(const Magic& magic, const MagicLevelData& level)
{
    return level.RangeAddLife > 0 || level.RangeAddMana > 0 || level.RangeAddThew > 0 || magic.RangeSpeedUp > 0 ||
           (rangeRageSystemOn() && level.RangeAddRage > 0);
}

bool pulseHarms(const MagicLevelData& level)
{
    return level.RangeFreeze != 0 || level.RangePoison != 0 || level.RangePetrify != 0 || level.RangeDamage > 0;
}

// The side a support pulse shares: 0 for the player, else the relation.
std::int32_t supportSide(const NPC& character)
{
    return dynamic_cast<const Player*>(&character) ? 0 : character.Relation;
}

}  // namespace

bool RangeTargets::passesRangeFilter(const std::shared_ptr<NPC>& character)
{
    return character && !character->isWithdrawn && character->isPresent && !character->isInTransport() &&
           character->actionKind != NPCActionKind::Death && character->actionKind != NPCActionKind::Hide;
}

bool RangeTargets::withinRadius(const Effect& effect, const NPC& character)
{
    const std::int32_t radius = effect.magic.RangeRadius;
    return radius <= 0 || tileStepDistance(effect.tile(), character.tile()) <= radius;
}

void Effect::applyRangeEffect(std::uint64_t delta)
{
    const LiveWorld* game = LiveWorld::current();
    if (magic.RangeEffect <= 0 || !game || !game->npcManager() || !game->map() || Level < 1 || Level > 10)
        return;
    const MagicLevelData& level = clampedLevelData();
    const bool support = pulseSupports(magic, level);
    const bool harm = pulseHarms(level);
    if (!support && !harm)
        return;
    if (!RepeatedHits::takeInterval(RangeElapsedMilliseconds, delta,
                                    static_cast<std::uint64_t>(magic.RangeTimeInterval)))
        return;
    if (!std::dynamic_pointer_cast<NPC>(User))
        return;
    // A step may change the list (a character dies); the pulse goes over
    // the characters listed when it began.
    std::vector<std::shared_ptr<NPC>> reached;
    if (const std::shared_ptr<Player> player = game->player())
        reached.push_back(player);
    const auto& listed = game->npcManager()->npcs();
    reached.insert(reached.end(), listed.begin(), listed.end());
    if (support)
        for (const auto& character : reached)
            applyRangeSupport(character);
    if (harm)
        for (const auto& character : reached)
            applyRangeHarm(character);
}

void Effect::applyRangeSupport(const std::shared_ptr<NPC>& character)
{
    const auto user = std::dynamic_pointer_cast<NPC>(User);
    if (!user || !RangeTargets::passesRangeFilter(character) || !RangeTargets::withinRadius(*this, *character))
        return;
    if (magic.RangeRadius == 0 ? character != user : supportSide(*character) != supportSide(*user))
        return;
    const MagicLevelData& level = clampedLevelData();
    if (level.RangeAddLife > 0)
        character->changeLife(level.RangeAddLife);
    if (level.RangeAddMana > 0)
        character->addMana(level.RangeAddMana);
    if (level.RangeAddThew > 0)
        character->addThew(level.RangeAddThew);
    // A positive RangeAddRage lowers the player's rage: the game has always
    // counted it this way.
    if (level.RangeAddRage > 0 && rangeRageSystemOn())
        if (auto* player = dynamic_cast<Player*>(character.get()))
            player->addRage(-level.RangeAddRage);
    if (magic.RangeSpeedUp > 0)
        character->setRangeSpeedUpSource(std::static_pointer_cast<Effect>(sharedFromThis()));
}
