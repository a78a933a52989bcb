// A touch on a character: a press sends the player to it (walk or run, then
// talk or attack); on a character with two scripts the release decides,
// a long still press choosing the right-hand script.
#include "npc/core/NPC.h"
#include "npc/draw/NPCPointerHooks.h"

#include "game/GameController.h"
#include "game/GameManager.h"
#include "npc/core/NPCKinds.h"
#include "player/core/Player.h"

namespace {

constexpr std::uint64_t kLongPressMs = 599;
constexpr std::int64_t kLongPressReachSquared = 24 * 24;

bool hasBothScripts(const NPC& npc)
{
    return !npc.ScriptFile.empty() && !npc.ScriptFileRight.empty();
}

bool playerCannotAct(const GameManager& world)
{
    const std::shared_ptr<Player>& player = world.player();
    if (!player || !player->actionController)
        return true;
    const std::int32_t kind = player->actionController->currentKind();
    return kind == 11 || kind == 255;
}

bool playerMayRun()
{
    const NpcPointerHooks& hooks = NpcPointerHooks::instance();
    const bool disabled = hooks.isRunDisabled ? hooks.isRunDisabled() : false;
    const bool affordable = hooks.canAffordRun ? hooks.canAffordRun() : true;
    return !disabled && affordable;
}

NpcTouchRequest touchRequest(NPC& npc)
{
    NpcTouchRequest request;
    request.movement = playerMayRun() ? NpcTouchRequest::kRun : NpcTouchRequest::kWalk;
    request.targetTile = npc.tile();
    request.target = std::static_pointer_cast<GameElement>(npc.shared_from_this());
    if (npc.ScriptFile.empty() && !npc.ScriptFileRight.empty()) {
        request.targetKind = NpcTouchRequest::kInteract;
        request.rightScript = true;
    } else if ((npc.Relation == NPCRelation::Enemy || npc.Relation == NPCRelation::NonFighter)
               && npc.Kind == NPCKind::Fighter) {
        request.targetKind = NpcTouchRequest::kAttack;
    } else {
        request.targetKind = NpcTouchRequest::kInteract;
    }
    return request;
}

}  // namespace

NpcPointerHooks& NpcPointerHooks::instance()
{
    static NpcPointerHooks hooks;
    return hooks;
}

void NPC::onPointerDown(int, int)
{
    // Mouse clicks on characters belong to the game controller.
    GameManager* world = GameManager::getInstance();
    if (pressId == kMousePointer || !world || world->isAnyMenuOpen() || hasBothScripts(*this)
        || playerCannotAct(*world))
        return;
    const NpcTouchRequest request = touchRequest(*this);
    if (world->gameController())
        world->gameController()->cancelControllerTargeting(true);
    const NpcPointerHooks& hooks = NpcPointerHooks::instance();
    if (hooks.requestNextAction)
        hooks.requestNextAction(request);
}

void NPC::onPointerUp(int px, int py)
{
    GameManager* world = GameManager::getInstance();
    if (pressId == kMousePointer || !world || world->isAnyMenuOpen() || !hasBothScripts(*this))
        return;
    const std::uint64_t now = time();
    const std::int64_t dx = std::int64_t{px} - pressX;
    const std::int64_t dy = std::int64_t{py} - pressY;
    const bool longPress =
        now >= pressTime && now - pressTime > kLongPressMs && dx * dx + dy * dy <= kLongPressReachSquared;
    auto self = std::static_pointer_cast<NPC>(shared_from_this());
    const NpcPointerHooks& hooks = NpcPointerHooks::instance();
    if (hooks.interactWithNpc)
        hooks.interactWithNpc(self, longPress);
    else
        world->runNpcScript(self, longPress ? ScriptFileRight : ScriptFile, true);
}
