// The harmless copies an effect leaves where it touched something and flew
// on: a ball's bounce point, a pass-through effect's victim. The copy shows
// the vanish, plays its sound and sets off the magic's explosion and screen
// shake, but deals no damage itself.

#include "effects/Effect.h"
#include "effects/EffectPool.h"

#include "effects/EffectManager.h"
#include "npc/core/NPC.h"
#include "world/LiveWorld.h"

bool Effect::passThroughCharacter(const std::shared_ptr<NPC>& character, TileCoord tile, PointF offset)
{
    if (!character || magic.PassThrough <= 0)
        return false;
    // The pass-through hit list keeps the character from being hit again.
    PassThroughHitTarget.push_back(character);
    spawnPassThroughCopy(tile, offset);
    return true;
}

void Effect::spawnVanishCopy(TileCoord tile, bool hasOffset, PointF offset)
{
    const LiveWorld* game = LiveWorld::current();
    const std::shared_ptr<EffectManager> manager = game ? game->effectManager() : nullptr;
    if (!manager)
        return;
    auto copy = EffectPool::make();
    copy->User = User;
    copy->Level = Level;
    copy->setMagic(std::make_shared<Magic>(magic), dispatchContext);
    copy->Damage = 0;
    copy->Damage2 = 0;
    copy->Damage3 = 0;
    copy->DamageMana = 0;
    copy->direction = direction;
    copy->directionVectorX = directionVectorX;
    copy->directionVectorY = directionVectorY;
    copy->Launcher = Launcher;
    copy->Evade = Evade;
    const PointF at = hasOffset ? offset : flightLineOffsetAt(tile);
    copy->tileX = tile.x;
    copy->tileY = tile.y;
    copy->SrcX = tile.x;
    copy->SrcY = tile.y;
    copy->offsetX = at.x;
    copy->offsetY = at.y;
    copy->SrcOffsetX = at.x;
    copy->SrcOffsetY = at.y;
    copy->beginVanish(tile, true, at);
    manager->addEffect(copy);
}

void Effect::spawnPassThroughCopy(TileCoord tile, PointF offset)
{
    if (magic.PassThroughWithDestroyEffect > 0)
        spawnVanishCopy(tile, true, offset);
}
