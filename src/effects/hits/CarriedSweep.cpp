// A carrying effect (CarryUser 4) sweeps up the enemies next to anyone it
// carries. Every member it takes in widens the next frame's sweep, so a
// carried group keeps gathering the enemies it passes.
#include "effects/hits/CarriedSweep.h"

#include "actors/NPCManager.h"
#include "actors/actions/NPCActionKind.h"
#include "actors/npcmanager/NPCRelations.h"
#include "effects/Effect.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"
#include "world/map/Map.h"

#include <cstdlib>

namespace {

// An empty pointer counts as not live, so the result of a lock() can be passed in unchecked.
bool isLiveSweepMember(const std::shared_ptr<NPC>& character)
{
    return character && character->actionKind != NPCActionKind::Death
           && character->actionKind != NPCActionKind::Hide;
}

// The group is a snapshot: the user first, then the attached characters in the order they were
// taken. Expired, dead and hidden ones drop out, and the strong pointers keep the rest alive while
// the sweep runs.
std::vector<std::shared_ptr<NPC>> carriedGroupOf(const Effect& effect)
{
    std::vector<std::shared_ptr<NPC>> group;
    if (std::shared_ptr<NPC> user = effect.CarriedUser.lock(); isLiveSweepMember(user))
        group.push_back(std::move(user));
    for (const AttachedCharacter& entry : effect.AttachedNPC)
        if (std::shared_ptr<NPC> member = entry.character.lock(); isLiveSweepMember(member))
            group.push_back(std::move(member));
    return group;
}

// Diagonals and the shared tile count as beside: for a member on (5,5), (6,4) is beside and (7,5)
// is not. The subtraction is widened so that far apart coordinates cannot overflow.
bool isBesideGroup(const std::vector<std::shared_ptr<NPC>>& group, const NPC& character)
{
    for (const std::shared_ptr<NPC>& member : group)
        if (std::abs(static_cast<long long>(member->tileX) - character.tileX) <= 1
            && std::abs(static_cast<long long>(member->tileY) - character.tileY) <= 1)
            return true;
    return false;
}

void collectAroundMember(const Effect& effect, const Map& map, const NPC& member, SweepTargets& targets)
{
    const MapOccupancyIndex& index = map.occupancy();
    // Counting in 64 bits lets the three by three block reach past the 32-bit range without
    // overflowing.
    for (long long y = static_cast<long long>(member.tileY) - 1; y <= member.tileY + 1LL; ++y) {
        for (long long x = static_cast<long long>(member.tileX) - 1; x <= member.tileX + 1LL; ++x) {
            const TileCoord tile{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
            // A coordinate past the 32-bit range changes when narrowed (2147483648 becomes
            // -2147483648); comparing it with the counter skips such a tile instead of looking up
            // one on the far side.
            if (x != tile.x || y != tile.y || !map.isInside(tile))
                continue;
            const MapOccupancyIndex::Cell* cell = index.findCell(tile);
            if (!cell)
                continue;
            for (const std::weak_ptr<NPC>& entry : cell->standing)
                collectSweepTarget(effect, targets, entry.lock());
            for (const std::weak_ptr<NPC>& entry : cell->stepping)
                collectSweepTarget(effect, targets, entry.lock());
        }
    }
}

}  // namespace

void collectSweepTarget(const Effect& effect, SweepTargets& targets, const std::shared_ptr<NPC>& character)
{
    // Judging and marking are one step, placed before the other tests, so a rejected character is
    // remembered too.
    if (!character || !targets.considered.insert(character.get()).second)
        return;
    // The cheap tests first; the held test walks the whole group.
    if (!isLiveSweepMember(character) || character->jumpPhase == 1)
        return;
    // A user that is not an NPC reaches the hostility test as null, with Launcher beside it.
    if (!isHostileTarget(effect.Launcher, std::dynamic_pointer_cast<NPC>(effect.User), character))
        return;
    if (!effect.holdsCharacter(character))
        targets.ordered.push_back(character);
}

void Effect::sweepAroundCarried()
{
    // sweepUpCharacter repeats this test for each target, so a follow-up that ends the carrying
    // also stops the remaining targets from being taken.
    if (magic.CarryUser != 4 || !CarryUserActive)
        return;
    const LiveWorld* game = LiveWorld::current();
    const Map* map = game ? game->map().get() : nullptr;
    if (!map)
        return;
    // Finding and taking are kept apart: taking appends to AttachedNPC, so the group and the
    // targets are settled first.
    const std::vector<std::shared_ptr<NPC>> group = carriedGroupOf(*this);
    SweepTargets targets;
    // Those held already are met in every cell round their neighbours;
    // they are known before the sweep starts looking.
    for (const AttachedCharacter& entry : AttachedNPC)
        if (const std::shared_ptr<NPC> held = entry.character.lock())
            targets.considered.insert(held.get());
    for (const std::shared_ptr<NPC>& member : group)
        collectAroundMember(*this, *map, *member, targets);
    // This goes by each character's own tile, so it also finds one the occupancy cells did not
    // yield; those already met there are filtered out by `considered`.
    if (const std::shared_ptr<NPCManager> npcs = game->npcManager())
        for (const std::shared_ptr<NPC>& character : npcs->npcs())
            if (character && isBesideGroup(group, *character))
                collectSweepTarget(*this, targets, character);
    if (const std::shared_ptr<NPC> player = game->player(); player && isBesideGroup(group, *player))
        collectSweepTarget(*this, targets, player);
    // The strong pointer keeps the effect alive through the follow-up calls below.
    const std::shared_ptr<Effect> self = std::static_pointer_cast<Effect>(weak_from_this().lock());
    for (const std::shared_ptr<NPC>& target : targets.ordered)
        if (sweepUpCharacter(target))
            target->onEffectHitFollowUp(self, -1);
}
