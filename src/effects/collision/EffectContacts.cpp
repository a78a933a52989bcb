// How an effect answers a contact the collision pass found: whether it
// takes character hits at all, whose side it is on, and the two ways one
// effect meets another (discarding an opposite magic, taking it over).
#include "effects/Effect.h"

#include "actors/actions/NPCActionKind.h"
#include "actors/npcmanager/NPCRelations.h"
#include "npc/core/NPC.h"
#include "world/geometry/SaturatingConversions.h"

#include <algorithm>
#include <cmath>

namespace {

// The level record an effect runs on, as the level queries read it.
MagicLevelData& writableLevelRecord(Effect& effect)
{
    return effect.magic.levels[static_cast<std::size_t>(std::clamp(effect.Level, 0, Magic::kLevelCount - 1))];
}

void endEffect(Effect& effect)
{
    effect.Doing = 2;
    effect.flags = Effect::kFinishedState;
}

// `target` flies on with the sum of both velocities.
void takeSummedVelocity(Effect& target, const Effect& source)
{
    const PointF ua = normalizeDirection(source.directionVectorX, source.directionVectorY);
    const PointF ub = normalizeDirection(target.directionVectorX, target.directionVectorY);
    const float x = ub.x * static_cast<float>(target.speed) + ua.x * static_cast<float>(source.speed);
    const float y = ub.y * static_cast<float>(target.speed) + ua.y * static_cast<float>(source.speed);
    const float length = std::hypot(x, y);
    MagicLevelData& level = writableLevelRecord(target);
    if (!(length > 0.001f)) {
        target.directionVectorX = 0;
        target.directionVectorY = 0;
        level.Speed = 0;
        target.speed = 0;
        return;
    }
    // Rounded with saturation: a huge speed must not overflow the int32.
    target.directionVectorX = SaturatingConversions::roundHalfAwayToInt32(static_cast<double>(x / length * 1000.0f));
    target.directionVectorY = SaturatingConversions::roundHalfAwayToInt32(static_cast<double>(y / length * 1000.0f));
    const std::int32_t speed = std::max(SaturatingConversions::roundHalfAwayToInt32(static_cast<double>(length)), 1);
    level.Speed = speed;
    target.speed = speed;
    target.updateDirectionIndex();
}

}  // namespace

bool Effect::skipsCharacterHits() const
{
    const std::int32_t kind = moveKind();
    if (kind == 20 || kind == 21 || kind == 23 || kind == 999)
        return true;
    if (MeteorMoveActive || magic.CarryUser == 3)
        return true;
    const std::shared_ptr<NPC> stuck = StickyTarget.lock();
    return stuck && stuck->actionKind != NPCActionKind::Death && stuck->actionKind != NPCActionKind::Hide;
}

bool Effect::isOpposedTo(const Effect& other) const
{
    const std::int32_t a = relationOfElement(User, Launcher);
    const std::int32_t b = relationOfElement(other.User, other.Launcher);
    switch (a) {
    case 0:
        return b == 1 || b == 3;
    case 1:
        return b == 0 || b == 3;
    case 3:
        return b == 0 || b == 1;
    default:
        return false;
    }
}

bool Effect::discardOpposite(const std::shared_ptr<Effect>& other, bool force)
{
    if (magic.DiscardOppositeMagic <= 0 || !other || other.get() == this)
        return false;
    if (!force && (other->tileX != tileX || other->tileY != tileY))
        return false;
    if (!isOpposedTo(*other) || !other->isDiscardable())
        return false;
    endEffect(*this);
    endEffect(*other);
    return true;
}

bool Effect::exchangeUser(const std::shared_ptr<Effect>& other, bool force)
{
    if (magic.ExchangeUser <= 0 || !other || other.get() == this)
        return false;
    if (!force && (other->tileX != tileX || other->tileY != tileY))
        return false;
    if (!isOpposedTo(*other) || !other->isExchangeable())
        return false;
    Effect& taken = *other;
    takeSummedVelocity(taken, *this);
    taken.SrcX = taken.tileX;
    taken.SrcY = taken.tileY;
    taken.SrcOffsetX = taken.offsetX;
    taken.SrcOffsetY = taken.offsetY;
    taken.setDestinationAlongDirection();
    taken.passedTiles.clear();
    taken.User = User;
    taken.Launcher = Launcher;
    endEffect(*this);
    return true;
}
