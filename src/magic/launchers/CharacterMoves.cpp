// MoveKind 20, 21 and 22: a transport of the user to the destination, the
// player taking over another character, and a summoning; and the rows of
// every character launcher.
#include "CharacterLaunchers.h"
#include "LaunchCommon.h"

#include "actors/NPCManager.h"
#include "actors/npcmanager/NPCRelations.h"
#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "magic/definition/Magic.h"
#include "magic/launch/EffectSpawn.h"
#include "magic/launch/LaunchGeometry.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"
#include "world/geometry/MapGeometry.h"

#include <algorithm>
#include <variant>

namespace {

// The player takes over characters at most this many single steps away.
constexpr std::int32_t kControlReachSteps = 20;

// Puts a finished effect into the manager, stamps its start time and reports it to the caller. The
// launchers set destination and life time before calling this.
void listLaunched(EffectList& result, EffectManager& effects, const std::shared_ptr<Effect>& effect)
{
    effects.addEffect(effect);
    effect->BeginTime = effect->time();
    result.push_back(effect);
}

// The highest Level a control magic's level takes over: its own when the
// levels override the definition, else the definition's.
std::int32_t controlMaxLevel(const Magic& magic, std::int32_t level)
{
    const MagicLevelData& data = magic.levels[static_cast<std::size_t>(std::clamp(level, 1, 10))];
    return data.hasLevelOverrides ? data.MaxLevel : magic.MaxLevel;
}

// Returns the character to take over, or null as soon as one condition fails. It reads the magic,
// the manager and the player without testing them, so launchControlNpc must have checked all three
// first.
std::shared_ptr<NPC> controllableTarget(const MagicLaunchArguments& arguments, const LiveWorld& game)
{
    // `extra` can hold other types as well; get_if then gives null and the launch ends without a
    // target.
    const auto* held = std::get_if<std::shared_ptr<GameElement>>(&arguments.extra);
    const std::shared_ptr<NPC> target = held ? std::dynamic_pointer_cast<NPC>(*held) : nullptr;
    if (!target || !isLiveWorldNpc(target) || target->isInDeathAction() || target->isHidden())
        return nullptr;
    // The limit itself is allowed: with a maximum of 10, a target of Level 10 passes and one of
    // Level 11 does not. The distance test below works the same way, so 20 steps still pass.
    if (target->Level > controlMaxLevel(*arguments.magic, arguments.level))
        return nullptr;
    if (!game.npcManager()->isActiveNpc(target))
        return nullptr;
    if (tileStepDistance(game.player()->tile(), target->tile()) > kControlReachSteps)
        return nullptr;
    return target;
}

}  // namespace

void Magic::launchTransport(EffectList& result, const MagicLaunchArguments& arguments)
{
    EffectManager* effects = currentEffectManager();
    if (!arguments.magic || !effects || !isLiveWorldNpc(arguments.user))
        return;
    // The unchecked cast relies on isLiveWorldNpc having accepted the user just above.
    const auto user = std::static_pointer_cast<NPC>(arguments.user);
    // One transport at a time: a second cast during the first produces no effect at all.
    if (user->isInTransport())
        return;
    const std::shared_ptr<Effect> effect = spawnEffect(arguments.magic, user, user->tile(), arguments.level,
                                                       arguments.effectValue, {0.0f, 0.0f}, arguments.evade,
                                                       arguments.launcher, nullptr);
    // Set after spawnEffect, whose last step is setDestinationAlongDirection; set any earlier, the
    // requested tile would not be the final word.
    effect->DestX = arguments.destination.x;
    effect->DestY = arguments.destination.y;
    effect->DestOffsetX = 0.0f;
    effect->DestOffsetY = 0.0f;
    listLaunched(result, *effects, effect);
    // The effect carries the user there and sets it down.
    user->attachEffect(effect);
}

void Magic::launchControlNpc(EffectList& result, const MagicLaunchArguments& arguments)
{
    const LiveWorld* game = LiveWorld::current();
    if (!arguments.magic || !game || !game->effectManager() || !game->npcManager())
        return;
    const std::shared_ptr<Player>& player = game->player();
    // Compares the pointers, so only the player object itself may cast this; another character
    // using the same magic gets nothing.
    if (!player || arguments.user != player)
        return;
    const std::shared_ptr<NPC> target = controllableTarget(arguments, *game);
    if (!target)
        return;
    const std::shared_ptr<Effect> effect = spawnEffect(arguments.magic, player, player->tile(), arguments.level,
                                                       arguments.effectValue, player->offset(), arguments.evade,
                                                       arguments.launcher, nullptr);
    // The destination is the player's own position, offset included, so start and end coincide and
    // the effect has no way to travel.
    effect->DestX = player->tileX;
    effect->DestY = player->tileY;
    effect->DestOffsetX = player->offsetX;
    effect->DestOffsetY = player->offsetY;
    listLaunched(result, *game->effectManager(), effect);
    player->beginControllingNpc(target, effect);
}

// The order matters: the effect is fully set up, then the summon is tried, and only a success
// brings it into the manager and the result. A failed summon thus leaves nothing behind to remove.
void Magic::launchSummon(EffectList& result, const MagicLaunchArguments& arguments)
{
    EffectManager* effects = currentEffectManager();
    if (!arguments.magic || !effects || !isLiveWorldNpc(arguments.user))
        return;
    const TileCoord destination = arguments.destination;
    std::shared_ptr<Effect> effect = makeStillEffect(arguments, destination, PointF{}, nullptr);
    effect->DestX = destination.x;
    effect->DestY = destination.y;
    // Sixteen sectors, counted clockwise on screen from straight down: an aim straight down gives
    // 0, to the left 4, to the right 12.
    effect->direction = directionIndex(16, angleBetweenTiles(arguments.origin, destination));
    effect->Doing = 1;
    // setMagic applied the level's overrides to the effect's own copy.
    effect->LifeTime = static_cast<std::uint64_t>(std::max(effect->magic.KeepMilliseconds, 0));
    // The summon function is held by the table and put there by registerCharacterLaunchers; until
    // that has run it is empty and the launch yields nothing.
    const auto& summon = MagicLaunchTable::instance().summon;
    // Nobody came: the effect is dropped before anyone saw it.
    if (!summon || !summon(effect, destination))
        return;
    effect->setDestinationAlongDirection();
    listLaunched(result, *effects, effect);
}

void registerCharacterLaunchers(MagicLaunchTable& table)
{
    const std::pair<std::int32_t, MagicLauncher> rows[] = {
        {13, &Magic::launchOnUser},     {15, &Magic::launchScreenStrike}, {20, &Magic::launchTransport},
        {21, &Magic::launchControlNpc}, {22, &Magic::launchSummon},      {23, &Magic::launchOnUser},
    };
    // A MoveKind for which the table has no row is skipped silently, so a new entry above takes
    // effect only if moveKindRow knows its number.
    for (const auto& [moveKind, launcher] : rows)
        if (MagicLaunchRow* row = table.moveKindRow(moveKind))
            row->launcher = launcher;
    table.summon = &Effect::summonNpc;
}
