// MoveKind 13 and 23: one effect on the user, which then acts on the user
// by the level's SpecialKind.
#include "CharacterLaunchers.h"
#include "LaunchCommon.h"

#include "actors/npcmanager/NPCRelations.h"
#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "magic/definition/Magic.h"
#include "magic/launch/EffectSpawn.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <algorithm>
#include <variant>

namespace {

std::shared_ptr<Effect> makeSelfEffect(const MagicLaunchArguments& arguments, const NPC& user)
{
    std::shared_ptr<Effect> effect =
        makeStillEffect(arguments, user.tile(), PointF{user.offsetX, user.offsetY}, nullptr);
    effect->LifeTime = 0;
    // It stands from the start (never started as a flight) and lasts its
    // vanish time, unless it waits first.
    if (effect->WaitTime != 0) {
        effect->Doing = 2;
    } else {
        effect->Doing = 1;
        effect->LifeTime = effect->vanishDuration();
    }
    return effect;
}

bool isRageSystemOn()
{
    const LiveWorld* game = LiveWorld::current();
    return game && game->global() && game->global()->rageSystem;
}

// SpecialKind 4 and 5: hidden for the level's amount; 0 changes nothing.
void beginSpecialStateKind(const MagicLaunchArguments& arguments, NPC& user, bool endsOnAction)
{
    const std::int32_t amount = Magic::levelEffectAmountForUser(*arguments.magic, arguments.user, arguments.level);
    user.beginSpecialState(static_cast<std::uint64_t>(std::max(amount, 0)), endsOnAction);
}

// SpecialKind 7: the magic's look and magic list for the level's Effect ms.
void beginTransformKind(NPC& user, const Effect& effect)
{
    const std::int32_t amount = std::max(effect.clampedLevelData().Effect, 0);
    if (amount != 0)
        user.beginBuff(effect.magic, static_cast<std::uint64_t>(amount));
}

void actOnUser(EffectList& result, const MagicLaunchArguments& arguments, const std::shared_ptr<NPC>& user,
               const std::shared_ptr<Effect>& effect, std::int32_t specialKind)
{
    const std::int32_t value = arguments.effectValue;
    switch (specialKind) {
    case 1:
        // A loss skips the protections and stops at 0 without killing.
        if (value >= 0)
            user->changeLife(value);
        else
            user->addLife(value);
        break;
    case 2:
        user->addThew(value);
        break;
    case 3:
    case 6:
        applyBuffKind(result, *user, effect, specialKind == 3);
        break;
    case 4:
    case 5:
        beginSpecialStateKind(arguments, *user, specialKind == 5);
        break;
    case 7:
        beginTransformKind(*user, *effect);
        break;
    case 8:
        user->clearStatusEffects();
        break;
    case 9:
        user->beginFlyMagicReplacement(effect);
        break;
    case 11:
        applyShieldKind(result, *user, effect, value);
        break;
    case 99:
        if (auto* player = dynamic_cast<Player*>(user.get()); player && isRageSystemOn())
            player->rageEffect = effect;
        break;
    default:
        break;
    }
}

}  // namespace

void Magic::launchOnUser(EffectList& result, const MagicLaunchArguments& arguments)
{
    if (!arguments.magic || !isLiveWorldNpc(arguments.user))
        return;
    const auto user = std::static_pointer_cast<NPC>(arguments.user);
    const std::shared_ptr<Effect> effect = makeSelfEffect(arguments, *user);
    effect->setDestinationAlongDirection();
    // A MoveKind-23 effect becomes the manager's super-mode effect here.
    if (EffectManager* manager = currentEffectManager())
        manager->addEffect(effect);
    effect->BeginTime = effect->time();
    result.push_back(effect);
    const std::int32_t* specialKind = std::get_if<std::int32_t>(&arguments.extra);
    if (specialKind)
        actOnUser(result, arguments, user, effect, *specialKind);
}
