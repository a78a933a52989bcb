// A touch on a character: a press sends the player to it (walk or run, then
// talk or attack); on a character with two scripts the release decides,
// a long still press choosing the right-hand script.
#include "npc/core/NPC.h"

#include "actors/actions/NPCActionKind.h"
#include "npc/core/NPCKinds.h"
#include "player/core/NextAction.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"

namespace {

constexpr std::uint64_t kLongPressMs = 599;
constexpr std::int64_t kLongPressReachSquared = 24 * 24;

bool hasBothScripts(const NPC& npc)
{
    return !npc.ScriptFile.empty() && !npc.ScriptFileRight.empty();
}

bool playerCannotAct(const LiveWorld& world)
{
    const std::shared_ptr<Player>& player = world.player();
    if (!player || !player->actionController)
        return true;
    const std::int32_t kind = player->actionController->currentKind();
    return kind == NPCActionKind::Death || kind == NPCActionKind::Hide;
}

// Run there when the player may and can afford it; talk to the character,
// with its right-hand script when it has only that one, or attack a fighter
// that stands against the player.
std::shared_ptr<NextAction> touchAction(NPC& npc, const Player& player)
{
    auto action = std::make_shared<NextAction>();
    const bool run = !player.isRunDisabled() && player.canAffordRun();
    action->kind = run ? NPCActionKind::Run : NPCActionKind::Walk;
    action->tile = npc.tile();
    action->target = std::static_pointer_cast<GameElement>(npc.shared_from_this());
    action->interactionMode = NextAction::kTalk;
    if (npc.ScriptFile.empty() && !npc.ScriptFileRight.empty())
        action->rightButton = true;
    else if ((npc.Relation == NPCRelation::Enemy || npc.Relation == NPCRelation::NonFighter)
             && npc.Kind == NPCKind::Fighter)
        action->interactionMode = NextAction::kAttack;
    return action;
}

}  // namespace

void NPC::onPointerDown(int, int)
{
    // Mouse clicks on characters belong to the game controller.
    LiveWorld* world = LiveWorld::current();
    if (pressId == kMousePointer || !world || world->isAnyMenuOpen() || hasBothScripts(*this)
        || playerCannotAct(*world))
        return;
    const std::shared_ptr<NextAction> action = touchAction(*this, *world->player());
    world->cancelControllerTargeting(true);
    world->player()->requestNextAction(action);
}

void NPC::onPointerUp(int px, int py)
{
    LiveWorld* world = LiveWorld::current();
    if (pressId == kMousePointer || !world || world->isAnyMenuOpen() || !hasBothScripts(*this))
        return;
    const std::uint64_t now = time();
    const std::int64_t dx = std::int64_t{px} - pressX;
    const std::int64_t dy = std::int64_t{py} - pressY;
    const bool longPress =
        now >= pressTime && now - pressTime > kLongPressMs && dx * dx + dy * dy <= kLongPressReachSquared;
    world->requestNpcInteraction(std::static_pointer_cast<NPC>(shared_from_this()), longPress, false, true);
}
