// The attack choice as the attack start sees it: whether a tile can be
// attacked, and the magic of the native rule. The full option choice comes
// with the attack plans; until then no option is chosen and no magic is
// picked, so a character with options does not attack.
#include "engine/Engine.h"
#include "game/GameManager.h"
#include "magic/definition/Magic.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "world/geometry/MapGeometry.h"

namespace {

bool isLoadedMagic(const std::shared_ptr<Magic>& magic)
{
    return magic && magic->loaded;
}

}  // namespace

std::shared_ptr<Magic> NPC::chooseMagicForAttack(TileCoord, const std::shared_ptr<GameElement>&, std::int32_t)
{
    return nullptr;
}

std::optional<AttackOption> NPC::chooseAttackMagic(TileCoord)
{
    return std::nullopt;
}

bool NPC::canAttackTile(TileCoord target)
{
    if (attackOptions.empty())
        return tileStepDistance(tile(), target) <= AttackRadius;
    return chooseAttackMagic(target).has_value();
}

bool NPC::usesNativeAttackRule() const
{
    return false;
}

std::shared_ptr<Magic> NPC::pickNativeAttackMagic() const
{
    // The second magic comes one time in eight.
    if (isLoadedMagic(flyIni2Magic) && Engine::getRandomInt(0, 7) == 0)
        return flyIni2Magic;
    return isLoadedMagic(flyIniMagic) ? flyIniMagic : nullptr;
}

bool NPC::canAffordMagic(const std::shared_ptr<Magic>& magic, bool notify)
{
    if (!magic)
        return false;
    if (magic->LifeFullToUse < 1 || Life >= lifeMax())
        return true;
    if (notify && Kind == NPCKind::Player) {
        if (GameManager* world = GameManager::getInstance())
            world->showMessage("满血才能使用");
    }
    return false;
}

bool NPC::isTargetValidFor(const std::shared_ptr<GameElement>& target, std::int32_t mode)
{
    if (mode == 1)
        return true;
    if (!isTargetAlive(target))
        return false;
    return Kind == NPCKind::Player || (target && canSeeTile(target->tile()));
}
