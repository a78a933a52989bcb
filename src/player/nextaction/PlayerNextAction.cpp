// The player's queued next action: the run and jump permissions, queueing,
// cancelling, performing it once the player is idle, and handing a queued
// walk or run over to the movement at the end of a step.

#include "player/core/Player.h"

#include "actors/actions/NPCActionController.h"
#include "actors/actions/NPCActionKind.h"
#include "engine/Engine.h"
#include "magic/definition/Magic.h"
#include "magic/launch/CasterRules.h"
#include "magic/manager/MagicManager.h"
#include "platform/config/Config.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"
#include "world/map/Map.h"

#include <SDL3/SDL_scancode.h>

#include <utility>

namespace {

constexpr std::uint64_t kThewNoticeInterval = 3500;
constexpr const char* kThewNotice = "体力不足!";
constexpr const char* kCastTargetLostNotice = "施法目标已失效";

LiveWorld* nextActionWorld()
{
    // Looked up afresh on each call and null when no world is live, so callers in this file test
    // the result before using it.
    return LiveWorld::current();
}

// Without a live world the notice is dropped silently; callers don't depend on it having been
// shown.
void showNextActionNotice(const char* text)
{
    if (LiveWorld* world = nextActionWorld())
        world->showMessage(text);
}

// The usable slot at a bottom-bar position, or none.
const MagicSlot* usableBottomSlot(std::int32_t position)
{
    LiveWorld* world = nextActionWorld();
    MagicManager* magics = world ? world->magicManager() : nullptr;
    // The position counts along the bar, while `index` below counts in the magic list; each is
    // range-checked before it is used, because a stale or negative queued position must end as
    // "none".
    if (!magics || position < 0 || position >= magics->bottomSlotCount())
        return nullptr;
    const std::int32_t index = magics->bottomSlotToIndex(position);
    if (!magics->hasMagicAt(index) || index < 0 || static_cast<std::size_t>(index) >= magics->activeSlots.size())
        return nullptr;
    const MagicSlot& slot = magics->activeSlots[static_cast<std::size_t>(index)];
    // The pointer refers into `activeSlots`, so use it at once and don't keep it across anything
    // that may change that vector.
    return slot.isUsable() ? &slot : nullptr;
}

bool isShiftHeld()
{
    Engine& engine = Engine::getInstance();
    return engine.isKeyPressed(SDL_SCANCODE_LSHIFT) || engine.isKeyPressed(SDL_SCANCODE_RSHIFT);
}

}  // namespace

// ---- Permissions ----

bool Player::isRunDisabled() const
{
    // Either the character's own flag or the user setting lifts the ban before the world is looked
    // at. Without a world or its globals, running counts as disabled.
    if (CanRun || Config::settings().ignoreRunDisabled)
        return false;
    const LiveWorld* world = nextActionWorld();
    if (!world || !world->global())
        return true;
    return !world->global()->ignoreRunDisabled;
}

bool Player::isJumpDisabled() const
{
    return !CanJump && !Config::settings().ignoreJumpDisabled;
}

// Free running and the two cheats win over everything. Otherwise, unless the globals charge for
// normal runs, only a run while fighting costs thew; when no globals can be read, the run is
// charged.
bool Player::runCostsNoThew() const
{
    const LiveWorld* world = nextActionWorld();
    if (freeRunning || (world && (world->isCheatInvincible() || world->isCheatRunWithoutStamina())))
        return true;
    if (!world || !world->global() || world->global()->useThewWhenNormalRun)
        return false;
    return !fighting;
}

// Thew must be above 1: at exactly 1 a charged run is already refused.
bool Player::canAffordRun() const
{
    return runCostsNoThew() || Thew > 1;
}

// ---- Queries the actions ask ----

bool Player::hasQueuedNextAction() const
{
    return nextAction != nullptr;
}

// Returns -1 for an empty queue, so the result must be tested before it is treated as an action
// kind.
std::int32_t Player::queuedNextActionKind() const
{
    return nextAction ? nextAction->kind : -1;
}

std::int32_t Player::pendingInteractionMode() const
{
    return pendingInteraction.mode;
}

bool Player::isPendingInteractionCancellable() const
{
    return pendingInteraction.cancellable;
}

void Player::dropNextAction()
{
    nextAction.reset();
}

// The interaction and its target belong together, so both go; `targetRef` would otherwise still
// name the old target for the next action.
void Player::clearPendingInteraction()
{
    pendingInteraction = PendingInteraction{};
    targetRef.reset();
}

// Called with the player itself, this empties its own queue and interaction. Called with the
// character the player controls, it drops just the action queued for that character; for another
// character nothing changes.
void Player::releaseReferencesTo(const NPC& character)
{
    if (&character == this) {
        nextAction.reset();
        pendingInteraction = PendingInteraction{};
        return;
    }
    if (const std::shared_ptr<NPC> controlled = controlledNpc(); controlled && controlled.get() == &character)
        controlledNextAction.reset();
}

void Player::stopAndClearNextAction()
{
    // Tested before the switch to Stand below, since afterwards the old action could no longer be
    // told. Walking, idling and forced movement keep their recovery timers; other actions restart
    // them from 0.
    if (!isWalking() && !isIdleOrForcedMoving())
        resetRecoveryTimers(0);
    nextAction.reset();
    clearPendingInteraction();
    actionController->setAction(NPCActionKind::Stand);
}

// ---- Queueing ----

bool Player::queueNextAction(const std::shared_ptr<NextAction>& record)
{
    if (!record)
        return false;
    // Edits go to a copy, so the caller's record keeps the kind and flags it was built with even
    // when the request is refused.
    NextAction copy = *record;
    if (NPCActionKind::isPathMoveKind(copy.kind)) {
        const std::shared_ptr<NPC> controlled = controlledNpc();
        NPC& commanded = controlled ? *controlled : *this;
        bool checkTile = true;
        // Automatic movement survives only for the player's own non-attack moves: an attack
        // approach, or a move while another character is controlled, becomes an ordinary walk or
        // run.
        if (copy.automaticMove && copy.interactionMode == NextAction::kAttack) {
            copy.automaticMove = false;
            checkTile = false;
        } else if (copy.automaticMove && controlled) {
            copy.automaticMove = false;
        }
        // Only a plain move needs a walkable destination. A move with an interaction may aim at a
        // tile its target blocks. The question is asked for the character that will walk, which
        // may be the controlled one.
        if (checkTile && copy.interactionMode == NextAction::kNoInteraction) {
            const LiveWorld* world = nextActionWorld();
            const std::shared_ptr<NPC> asker =
                std::static_pointer_cast<NPC>(commanded.shared_from_this());
            if (!world || !world->map() || !world->map()->isWalkableFor(copy.tile, asker))
                return false;
        }
        const bool askedRun = NPCActionKind::isRunKind(copy.kind);
        bool mayRun = true;
        // Being able to pay again clears the notice flag, so the next shortage is announced at
        // once instead of waiting out the interval.
        if (runCostsNoThew() || Thew > 1) {
            queueNoticeShown = false;
        } else {
            // With too little thew an ordinary run is lowered to a walk further down, while an
            // automatic move keeps its run kind.
            mayRun = copy.automaticMove;
            const std::uint64_t now = time();
            // The `now >= queueNoticeTime` test guards the unsigned subtraction, which would wrap
            // to a huge value if the clock went back. With a notice at 10000, a request at 13499
            // stays silent and one at 13500 shows it again.
            const bool recent = queueNoticeShown && now >= queueNoticeTime && now - queueNoticeTime < kThewNoticeInterval;
            if (askedRun && !isRunDisabled() && !copy.automaticMove && !recent) {
                showNextActionNotice(kThewNotice);
                queueNoticeShown = true;
                queueNoticeTime = now;
            }
        }
        const bool fightKind = copy.kind == NPCActionKind::FightWalk || copy.kind == NPCActionKind::FightRun;
        const std::int32_t walkKind = fightKind ? NPCActionKind::FightWalk : NPCActionKind::Walk;
        const bool canRun = commanded.canPerformAction(NPCActionKind::Run)
                            || commanded.canPerformAction(NPCActionKind::FightRun);
        // A positive `WalkIsRun` turns even a walk request into a run, but the ban, the commanded
        // character's available actions and the thew result can each still force a walk.
        const bool run = !isRunDisabled() && canRun && (WalkIsRun > 0 || askedRun) && mayRun;
        // Adding 1 relies on each run kind being numbered directly after its walk kind. A FightRun
        // request without enough thew therefore comes out as FightWalk.
        copy.kind = walkKind + (run ? 1 : 0);
    }
    // Reached only once the request is accepted, so a refused move leaves the earlier queue alone.
    // Queueing a magic doesn't stop the current movement; other kinds do when a cancellable
    // interaction is pending.
    cancelNextAction(true, copy.kind != NPCActionKind::Magic);
    // The flag is decided here and not taken from the caller. It is set only if the target can act
    // as caster now, so that `performQueuedCast` reports a lost target only when there was a valid
    // one at queueing.
    copy.targetCheck = false;
    auto stored = std::make_shared<NextAction>(copy);
    if (stored->kind == NPCActionKind::Magic) {
        if (const MagicSlot* slot = usableBottomSlot(stored->magicIndex)) {
            const std::shared_ptr<Magic> resolved = resolveMagicReplacement(slot->magic);
            const auto target = std::dynamic_pointer_cast<NPC>(stored->target.lock());
            if (resolved && Magic::isSelfSpecialKindLevel(*resolved, slot->Level) && canActAsCaster(target))
                stored->targetCheck = true;
        }
    }
    nextAction = std::move(stored);
    return true;
}

bool Player::requestNextAction(const std::shared_ptr<NextAction>& record)
{
    if (!record)
        return false;
    auto copy = std::make_shared<NextAction>(*record);
    // Shift, an attack, a controlled character or a kind other than plain Walk and Run leaves the
    // request as it was made. Otherwise the touch setting replaces the requested kind: Walk mode
    // gives a walk, and the other modes a run.
    const bool applies = !controlledNpc() && copy->interactionMode != NextAction::kAttack
                         && (copy->kind == NPCActionKind::Walk || copy->kind == NPCActionKind::Run) && !isShiftHeld();
    if (applies) {
        const TouchMoveMode mode = Config::settings().touchMoveMode;
        copy->kind = mode == TouchMoveMode::Walk ? NPCActionKind::Walk : NPCActionKind::Run;
        copy->automaticMove = mode == TouchMoveMode::Automatic;
    }
    return queueNextAction(copy);
}

// ---- Cancelling ----

void Player::cancelNextAction(bool onlyCancellable, bool stopMoving)
{
    // Each of the three holders is judged by its own `cancellable` flag, and mode 0 means there is
    // no interaction to cancel. A queued plain move therefore survives this call.
    const bool cancelPending =
        pendingInteraction.mode != 0 && (!onlyCancellable || pendingInteraction.cancellable);
    if (controlledNextAction && controlledNextAction->interactionMode != 0
        && (!onlyCancellable || controlledNextAction->cancellable)) {
        controlledNextAction.reset();
        if (const std::shared_ptr<NPC> controlled = controlledNpc(); controlled && stopMoving)
            controlled->stopIfMoving();
    }
    if (nextAction && nextAction->interactionMode != 0 && (!onlyCancellable || nextAction->cancellable))
        nextAction.reset();
    if (cancelPending) {
        clearPendingInteraction();
        if (stopMoving)
            stopIfMoving();
    }
}

// ---- Performing ----

void Player::performNextAction(const std::shared_ptr<NextAction>& record)
{
    if (!record)
        return;
    const NextAction& r = *record;
    auto takeInteraction = [&](bool run) {
        pendingInteraction = PendingInteraction{r.interactionMode, r.rightButton, r.cancellable, run};
        targetRef = r.target;
    };
    // Checked before the kind, because an automatic move is steered by `autoMoveToTile` whichever
    // walk or run kind it carries.
    if (r.automaticMove) {
        takeInteraction(true);
        autoMoveToTile(r.tile, false);
        return;
    }
    switch (r.kind) {
    case NPCActionKind::Walk:
    case NPCActionKind::FightWalk:
        // The interaction and target are stored before the move is requested, so they are already
        // in place when movement begins.
        takeInteraction(false);
        requestWalk(r.tile);
        return;
    case NPCActionKind::Run:
    case NPCActionKind::FightRun:
        takeInteraction(true);
        requestRun(r.tile, false);
        return;
    case NPCActionKind::Jump:
    case NPCActionKind::FightJump:
        targetRef.reset();
        requestJump(r.tile, false);
        return;
    case NPCActionKind::Magic:
        performQueuedCast(r);
        return;
    case NPCActionKind::Hurt:
        targetRef.reset();
        hurt(r.tile);
        return;
    case NPCActionKind::Sit:
    case NPCActionKind::Seated:
        targetRef.reset();
        NPC::sit();
        return;
    case NPCActionKind::Death:
        targetRef.reset();
        die();
        return;
    case NPCActionKind::Special:
        targetRef.reset();
        playSpecial();
        return;
    default:
        break;
    }
    // Attack kinds are matched by a test instead of a case label. Without `CanFight` the record is
    // ignored. An expired target locks to null, and the tile is still passed on.
    if (NPCActionKind::isAttackKind(r.kind) && CanFight) {
        pendingInteraction = PendingInteraction{};
        attackTile(r.tile, r.target.lock(), false);
        targetRef.reset();
    }
}

void Player::performQueuedCast(const NextAction& r)
{
    // The target was a valid caster when queued but may have died or vanished since. The cast is
    // then given up with a notice, before any cast state is changed.
    if (r.targetCheck && !canActAsCaster(std::dynamic_pointer_cast<NPC>(r.target.lock()))) {
        showNextActionNotice(kCastTargetLostNotice);
        return;
    }
    if (!CanFight)
        return;
    pendingInteraction = PendingInteraction{};
    if (r.magicIndex < 0)
        return;
    // The slot may have changed since queueing, so it is looked up again; -1 marks that no usable
    // magic stands there. Index and tile are set before `castMagic` runs.
    currentMagicIndex = usableBottomSlot(r.magicIndex) ? r.magicIndex : -1;
    magicTargetTile = r.tile;
    castMagic(r.tile, r.target, false);
}

// ---- Hand-over at the end of a step ----

bool Player::handOverQueuedMove(bool atPathEnd, bool callerRuns)
{
    if (!nextAction || !NPCActionKind::isPathMoveKind(nextAction->kind))
        return false;
    const bool queuedRun = NPCActionKind::isRunKind(nextAction->kind);
    // Returning before the record is taken out keeps a forbidden run in the queue. An automatic
    // move passes, since it isn't bound to running.
    if (queuedRun && isRunDisabled() && !nextAction->automaticMove)
        return false;
    // Taking the record out first leaves the queue empty while the new move starts, so an action
    // queued during the start isn't wiped afterwards.
    const std::shared_ptr<NextAction> record = std::exchange(nextAction, nullptr);
    pendingInteraction = PendingInteraction{record->interactionMode, record->rightButton, record->cancellable, queuedRun};
    targetRef = record->target;
    if (!queuedRun && callerRuns)
        resetRecoveryTimers(time());
    // The counter reveals an action change made during the start attempt even when that attempt
    // returns false.
    const std::uint64_t changes = actionController->changeCounter();
    bool started = false;
    if (record->automaticMove)
        started = autoMoveToTile(record->tile, true);
    else
        started = queuedRun ? runToQueued(record->tile) : walkToQueued(record->tile);
    if (!atPathEnd)
        return started;
    // At the path's end a changed action also counts as handed over, because the cleanup below
    // would disturb the action now running.
    if (started || actionController->changeCounter() != changes)
        return true;
    // Nothing took over, so the reserved tile is released, the offset zeroed and the old path
    // dropped before the caller is told to finish the step itself.
    clearReservedTileInOccupancy();
    setOffset({}, false);
    path.clear();
    return false;
}

bool Player::fallBackToWalk()
{
    if (!automaticMove || !canPerformAction(NPCActionKind::Walk))
        return false;
    actionController->request(NPCActionKind::Walk, false);
    // The request may be refused, so success is read from the resulting state.
    return isWalking();
}
