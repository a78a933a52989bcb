// How a blow starts a knock-back or a bounce flight: the new push adds to a
// running one (equal and opposite blows cancel), and a bounce flight throws
// the character along the blow onto a landing tile.
#include "npc/core/NPC.h"

#include "actors/actions/NPCActionKind.h"
#include "effects/Effect.h"
#include "magic/definition/Magic.h"
#include "magic/dispatch/MagicDispatchContext.h"
#include "npc/knockback/KnockBackRules.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"

#include <algorithm>

namespace {

PointF scaled(PointF v, float factor)
{
    return {v.x * factor, v.y * factor};
}

// A push or a throw overrides what the player had queued.
void dropPlayerQueue(const NPC& npc)
{
    const LiveWorld* world = LiveWorld::current();
    if (world && world->player().get() == &npc)
        world->player()->dropNextAction();
}

}  // namespace

// Folds the hit into a running bounce by adding both as vectors whose lengths are their distances.
// A running 5 met head-on by a blow of 3 leaves 2 in the old direction.
void NPC::startBounceFromHit(const std::shared_ptr<Effect>& effect)
{
    if (!effect || effect->magic.Bounce <= 0)
        return;
    const float blow = static_cast<float>(effect->magic.Bounce);
    const PointF v = knockBackVector(*effect);
    const float length = KnockBack::gridLength(v);
    // Written as a negated comparison so that NaN returns here too; past this point the division
    // by length is sound.
    if (!(length > 0.0f))
        return;
    const PointF unit = scaled(v, 1.0f / length);

    float distance = blow;
    PointF heading = unit;
    // The running flight has to be read before detachAllEffects below, which ends the bounce.
    const float runningDistance = knockBack.bounceDistance;
    if (runningDistance > 0.0f) {
        const PointF previous = knockBack.bounceDirection;
        const float previousLength = KnockBack::gridLength(previous);
        const PointF previousUnit = previousLength > 0.0f ? scaled(previous, 1.0f / previousLength) : PointF{};
        const PointF sum{previousUnit.x * runningDistance + unit.x * blow, previousUnit.y * runningDistance + unit.y * blow};
        distance = KnockBack::gridLength(sum);
        heading = distance > 0.0f ? scaled(sum, 1.0f / distance) : PointF{};
    }

    if (!(distance > 0.0f)) {
        // Equal and opposite blows cancel: the character stands.
        endBounce();
        actionPlan.reset();
        dropPlayerQueue(*this);
        if (actionController->isCurrentKind(NPCActionKind::Bounce))
            actionController->setActionUnlessFinal(NPCActionKind::Stand);
        return;
    }

    // Clearing comes first and the new values second: detachAllEffects calls endBounce, so fields
    // filled before it would belong to the flight being ended.
    stopMovementKeepOffset();
    detachAllEffects();
    knockBack.bounceDirection = heading;
    knockBack.bounceDistance = distance;
    // A negative BounceHurt counts as no hurt.
    knockBack.bounceHurt = std::max(effect->magic.BounceHurt, 0);
    knockBack.bounceLauncher = effect->Launcher;
    setSourceReferences(knockBack.bounceSource, knockBack.bounceSourceHold,
                        std::dynamic_pointer_cast<NPC>(effect->User));
    knockBack.lastBounceBlockedByCharacter = false;
    knockBack.lastBounceBlockedTile = {};
    knockBack.lastBounceEndTile = tile();
    actionPlan.reset();
    dropPlayerQueue(*this);
    actionController->setActionUnlessFinal(NPCActionKind::Bounce);
}

// Reads its numbers from the record of the effect's level and hands the whole throw to
// startForcedMove; unlike the bounce above, it adds nothing to a running flight.
void NPC::startBounceFlyFromHit(const std::shared_ptr<Effect>& effect)
{
    if (!effect)
        return;
    // Levels outside 1 to 10 use the nearest end, so level 0 reads record 1.
    const MagicLevelLinks& record = Magic::levelRecord(effect->magic, std::clamp(effect->Level, 1, 10));
    const PointF v = knockBackVector(*effect);
    if (record.BounceFly <= 0 || !(KnockBack::gridLength(v) > 0.0f))
        return;
    const TileCoord landing = tileAlongVector(currentOrJumpTargetTile(), record.BounceFly, v);
    std::shared_ptr<MagicDispatchContext> context;
    if (record.bounceFlyEndMagic)
        context = enterRuntimeLinkedMagic(effect->dispatchContext, record.bounceFlyEndMagic, "BounceFlyEndMagic");
    // The end magic travels with its dispatch context; when none was entered, the throw still
    // happens but ends without the magic.
    const std::shared_ptr<Magic> endMagic = context ? record.bounceFlyEndMagic : nullptr;
    startForcedMove(landing, std::dynamic_pointer_cast<NPC>(effect->User), endMagic, effect->Level, effect->Launcher,
                    static_cast<float>(record.BounceFlySpeed), v, record.MagicDirectionWhenBounceFlyEnd,
                    record.BounceFlyEndHurt, record.BounceFlyTouchHurt, record.BounceFly, true, context);
}
