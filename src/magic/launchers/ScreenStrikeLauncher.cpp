// MoveKind 15: a strike played over the whole screen while the world stands
// still, then one hit on every hostile character in view.
//
// The strike runs a nested element loop. Inside one of the effect manager's
// passes (or another strike) that loop would advance the frame serial,
// clear the frame records and remove effects under the pass that is walking
// them, so there the strike waits for the top of the next frame.
#include "CharacterLaunchers.h"
#include "LaunchCommon.h"

#include "actors/NPCManager.h"
#include "actors/ObjectManager.h"
#include "actors/npcmanager/NPCRelations.h"
#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "magic/definition/Magic.h"
#include "magic/launch/EffectSpawn.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"
#include "world/geometry/MapGeometry.h"
#include "world/global/Global.h"

#include <cmath>
#include <variant>

namespace {

// How far from the user a target may stand: the screen the strike covers.
constexpr float kStrikeReachX = 640.0f;
constexpr float kStrikeReachY = 480.0f;

// Stands the NPC manager, the player, the object manager and every effect
// still, and lets them go on on every way out.
class WorldStandstill {
public:
    WorldStandstill(const LiveWorld& game, EffectManager& effects) : effects_(effects)
    {
        const std::shared_ptr<Element> clocks[] = {game.npcManager(), game.player(), game.objectManager()};
        for (const std::shared_ptr<Element>& clock : clocks)
            if (clock) {
                clock->pauseTime(true);
                paused_.push_back(clock);
            }
        effects_.pauseAllEffects();
    }
    ~WorldStandstill()
    {
        for (const std::shared_ptr<Element>& clock : paused_)
            clock->pauseTime(false);
        effects_.resumeAllEffects();
    }
    WorldStandstill(const WorldStandstill&) = delete;
    WorldStandstill& operator=(const WorldStandstill&) = delete;

private:
    EffectManager& effects_;
    std::vector<std::shared_ptr<Element>> paused_;
};

// Takes the main effect out of the manager however the strike ends.
class StrikeEffectRemoval {
public:
    StrikeEffectRemoval(EffectManager& effects, std::shared_ptr<Effect> effect)
        : effects_(effects), effect_(std::move(effect))
    {
    }
    ~StrikeEffectRemoval() { effects_.removeEffect(effect_); }
    StrikeEffectRemoval(const StrikeEffectRemoval&) = delete;
    StrikeEffectRemoval& operator=(const StrikeEffectRemoval&) = delete;

private:
    EffectManager& effects_;
    std::shared_ptr<Effect> effect_;
};

std::shared_ptr<MagicDispatchContext> strikeContext(const MagicLaunchArguments& arguments)
{
    const auto* context = std::get_if<std::shared_ptr<MagicDispatchContext>>(&arguments.extra);
    return context ? *context : nullptr;
}

// One effect of the strike standing at the point, still and aimless.
std::shared_ptr<Effect> makeStrikeEffect(const MagicLaunchArguments& arguments, TileCoord tile, PointF offset)
{
    return makeStillEffect(arguments, tile, offset, strikeContext(arguments));
}

bool withinStrikeReach(const GameElement& user, const NPC& candidate)
{
    const PointF base = tileToPixelOffset(candidate.tile(), user.tile(), {0, 0}, {0.0f, 0.0f});
    const float dx = base.x + candidate.offsetX - user.offsetX;
    const float dy = base.y + candidate.offsetY - user.offsetY;
    return std::fabs(dx) <= kStrikeReachX && std::fabs(dy) <= kStrikeReachY;
}

bool isStrikeTarget(const MagicLaunchArguments& arguments, const std::shared_ptr<NPC>& candidate)
{
    if (!candidate || candidate == arguments.user || candidate->isInDeathAction() || candidate->isHidden())
        return false;
    const auto attacker = std::dynamic_pointer_cast<NPC>(arguments.user);
    return isHostileTarget(arguments.launcher, attacker, candidate) && withinStrikeReach(*arguments.user, *candidate);
}

// The player first, then the fighters of the list in order, and the
// partners while partners fight.
std::vector<std::shared_ptr<NPC>> strikeTargets(const LiveWorld& game, const MagicLaunchArguments& arguments)
{
    std::vector<std::shared_ptr<NPC>> targets;
    if (!arguments.user)
        return targets;
    if (isStrikeTarget(arguments, game.player()))
        targets.push_back(game.player());
    if (!game.npcManager())
        return targets;
    const bool partnersFight = game.global() && game.global()->partnerCombat;
    for (const std::shared_ptr<NPC>& npc : game.npcManager()->npcs()) {
        const bool fights = npc && (npc->Kind == NPCKind::Fighter || (partnersFight && npc->Kind == NPCKind::Partner));
        if (fights && isStrikeTarget(arguments, npc))
            targets.push_back(npc);
    }
    return targets;
}

void playStrike(const LiveWorld& game, EffectManager& effects, const std::shared_ptr<Effect>& main)
{
    const WorldStandstill still(game, effects);
    effects.addEffect(main);
    main->BeginTime = main->time();
    main->Doing = 3;
    main->playSound(3);
    // Its update ends the loop once its LifeTime has passed.
    main->run();
}

void strikeEach(const MagicLaunchArguments& arguments, EffectManager& effects, const std::shared_ptr<Effect>& main,
                const std::vector<std::shared_ptr<NPC>>& targets)
{
    const EffectClockPause pause(&effects);
    for (const std::shared_ptr<NPC>& target : targets) {
        target->hitByEffect(main);
        const std::shared_ptr<Effect> mark = makeStrikeEffect(arguments, target->tile(), target->offset());
        mark->LifeTime = mark->vanishDuration();
        mark->setDestinationAlongDirection();
        effects.addEffect(mark);
        mark->beginVanish(mark->tile(), true, mark->offset());
    }
}

void runScreenStrike(const LiveWorld& game, EffectManager& effects, const MagicLaunchArguments& arguments)
{
    const EffectManager::PassScope striking(&effects);
    const std::shared_ptr<GameElement>& user = arguments.user;
    const std::shared_ptr<Effect> main = makeStrikeEffect(arguments, user ? user->tile() : arguments.origin,
                                                          user ? user->offset() : PointF{});
    main->LifeTime = main->superModeDuration();
    main->setDestinationAlongDirection();
    const StrikeEffectRemoval removal(effects, main);
    playStrike(game, effects, main);
    strikeEach(arguments, effects, main, strikeTargets(game, arguments));
}

}  // namespace

void Magic::launchScreenStrike(EffectList& result, const MagicLaunchArguments& arguments)
{
    (void)result;  // the strike's effects are never handed back
    const LiveWorld* game = LiveWorld::current();
    EffectManager* effects = game ? game->effectManager().get() : nullptr;
    if (!arguments.magic || !effects)
        return;
    if (effects->isInPass()) {
        effects->deferToFrameTop([arguments] {
            const LiveWorld* later = LiveWorld::current();
            if (EffectManager* manager = later ? later->effectManager().get() : nullptr)
                runScreenStrike(*later, *manager, arguments);
        });
        return;
    }
    runScreenStrike(*game, *effects, arguments);
}
