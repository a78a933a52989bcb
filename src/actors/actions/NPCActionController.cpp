/*
 * Holds a character's current action state, replaces it on request and passes queries and draws on
 * to it. request, setActionUnlessFinal, setAction and forceAction differ in what they refuse; they
 * all end in switchTo, which exits the old state, has the factory make the new one and enters it.
 * installAction does this for a state made elsewhere. A state may ask for a switch during its own
 * update, so running updates are linked through running_, and replaceCurrent parks the replaced
 * state in that chain until its update has returned.
 */
#include "actors/actions/NPCActionController.h"

#include "actors/actions/NPCActionBase.h"
#include "actors/actions/NPCActionFactory.h"
#include "actors/actions/NPCActionKind.h"
#include "actors/actions/NPCActionOffsetWalk.h"
#include "npc/core/NPC.h"

using namespace NPCActionKind;

NPCActionController::NPCActionController(NPC* owner) : npc_(owner)
{
    // The first Stand is only created: its enter is not called and the change counter does not
    // move.
    createAction(Stand);
}

// The current state is released without an exit; a running one lives on
// until its update returns.
NPCActionController::~NPCActionController()
{
    replaceCurrent(nullptr);
    // Tells the updates still on the stack that the controller is gone, so that Leave does not
    // write to its running_ afterwards.
    for (RunningUpdate* at = running_; at; at = at->outer)
        at->controller = nullptr;
}

void NPCActionController::createAction(std::int32_t kind)
{
    replaceCurrent(NPCActionFactory::makeAction(*npc_, kind));
}

void NPCActionController::replaceCurrent(std::shared_ptr<NPCActionBase> state)
{
    // The outermost update of the state, which returns last.
    RunningUpdate* keeper = nullptr;
    // Runs from the innermost update outward without stopping at a match, so the last match wins.
    // If a state's update re-enters update, two records name that state; parking it in the inner
    // one would free it while the outer call still runs.
    for (RunningUpdate* at = running_; at; at = at->outer)
        if (current_ && at->state == current_.get())
            keeper = at;
    if (keeper)
        keeper->replaced = std::move(current_);
    current_ = std::move(state);
}

void NPCActionController::switchTo(std::int32_t kind, bool scripted)
{
    // The old state survives the switch even when it asked for it from
    // inside its own update or exit.
    const std::shared_ptr<NPCActionBase> previous = current_;
    // A scripted walk or run that a Hurt interrupted hands its flag to the
    // Hurt, and the Hurt hands it on when the same walk or run resumes.
    bool carried = false;
    // Example: a scripted walk is the interrupted move and a Hurt arrives with scripted false. The
    // Hurt becomes scripted, and so does the walk when it is requested again while
    // interruptedMoveActive still holds. A switch to another kind drops the flag.
    if (npc_->interruptedMoveActive && previous)
        carried = previous->scripted && (kind == Hurt || kind == npc_->interruptedMoveKind);
    if (previous)
        previous->exit(kind, scripted);
    createAction(kind);
    ++changeCounter_;
    // Kept by reference: the new state may switch again from its enter.
    const std::shared_ptr<NPCActionBase> next = current_;
    // Set before enter, so that the state can already read it there.
    next->scripted = scripted || carried;
    next->enter();
    // If enter has switched again, the nested switch has refreshed already and this call repeats
    // it for the state that is current by then.
    npc_->refreshOccupancy();
}

void NPCActionController::request(std::int32_t kind, bool scripted)
{
    if (current_) {
        // A request for the kind already running is dropped whole, so it does not change that
        // state's scripted flag either.
        if (current_->kind() == kind || !current_->canSwitchTo(kind))
            return;
    } else if (kind == Stand) {
        // No state counts as standing, as in currentKind.
        return;
    }
    switchTo(kind, scripted);
}

void NPCActionController::setActionUnlessFinal(std::int32_t kind)
{
    const std::int32_t now = currentKind();
    // Death and Hide are not left this way. Other states are not asked through canSwitchTo, so
    // this overrides their refusal.
    if (now == Death || now == Hide || now == kind)
        return;
    switchTo(kind, false);
}

void NPCActionController::setAction(std::int32_t kind)
{
    // Unlike setActionUnlessFinal this also leaves Death and Hide; it too skips canSwitchTo.
    if (currentKind() == kind)
        return;
    switchTo(kind, false);
}

void NPCActionController::forceAction(std::int32_t kind)
{
    // Has no check at all: forcing the current kind exits the state and starts a fresh one, which
    // restarts the action.
    switchTo(kind, false);
}

void NPCActionController::installAction(std::shared_ptr<NPCActionBase> state, bool scripted)
{
    if (!state)
        return;
    const std::shared_ptr<NPCActionBase> previous = current_;
    // The kind must be read before the move below, which leaves `state` empty. No flag is carried
    // over from the previous state, unlike in switchTo.
    if (previous)
        previous->exit(state->kind(), scripted);
    replaceCurrent(std::move(state));
    ++changeCounter_;
    const std::shared_ptr<NPCActionBase> next = current_;
    next->scripted = scripted;
    next->enter();
}

bool NPCActionController::startOffsetWalk(std::int32_t direction, PointF targetOffset)
{
    // Each refusal comes before the first change, so on false the current action goes on
    // untouched.
    if (npc_->isInDeathAction() || npc_->isHidden() || npc_->isBouncing() || npc_->isMagicForcedMoving())
        return false;
    const IMPImagePtr& walk = npc_->actionResources[ActionResourceIndex::Walk].image;
    if (!walk || walk->frames.empty())
        return false;
    // Ends the running action through an ordinary switch, with its occupancy refresh; a character
    // that already stands keeps its state.
    setActionUnlessFinal(Stand);
    // The Stand is exited and replaced without the factory; unlike a switch,
    // the occupancy is not refreshed.
    installAction(std::make_shared<NPCActionOffsetWalk>(npc_, direction, targetOffset), true);
    return true;
}

void NPCActionController::update(std::uint64_t deltaMs)
{
    if (!current_)
        return;
    // Released, when a switch replaced the state, as the update returns.
    RunningUpdate update{current_.get(), nullptr, running_, this};
    // The record lives on this call's stack and links to the one around it, which makes nested
    // updates a chain from inner to outer.
    running_ = &update;
    struct Leave {
        RunningUpdate& update;
        // Unlinks the record on every way out, exceptions included. Being declared after `update`,
        // `leave` is destroyed first, so the chain is already restored when a parked state is
        // released.
        ~Leave()
        {
            if (update.controller)
                update.controller->running_ = update.outer;
        }
    } leave{update};
    // Nothing that uses a member may follow this call, since the update can end with the
    // controller destroyed.
    update.state->update(deltaMs);
}

std::int32_t NPCActionController::currentKind() const
{
    return current_ ? current_->kind() : Stand;
}

bool NPCActionController::isCurrentKind(std::int32_t kind) const
{
    return currentKind() == kind;
}

std::optional<TileCoord> NPCActionController::destination() const
{
    return current_ ? current_->destination() : std::nullopt;
}

std::vector<TileCoord> NPCActionController::destinations() const
{
    return current_ ? current_->destinations() : std::vector<TileCoord>{};
}

ActionFrame NPCActionController::draw(std::int32_t& offsetX, std::int32_t& offsetY)
{
    return current_ ? current_->draw(offsetX, offsetY) : ActionFrame{};
}

ActionFrame NPCActionController::drawShadow(std::int32_t& offsetX, std::int32_t& offsetY)
{
    return current_ ? current_->drawShadow(offsetX, offsetY) : ActionFrame{};
}

std::uint32_t NPCActionController::animationLength()
{
    return current_ ? current_->animationLength() : 0;
}

void NPCActionController::playSound()
{
    if (current_)
        current_->playSound();
}

bool NPCActionController::isIdleOrForcedMoving() const
{
    // With no state this is true, whereas the single checks below, from isWalking to isSpecial,
    // are false.
    if (!current_)
        return true;
    const std::int32_t kind = current_->kind();
    return kind == Stand || kind == Stand1 || kind == FightStand || kind == Bounce || kind == MagicForcedMove;
}

bool NPCActionController::isWalking() const { return current_ && isWalkKind(current_->kind()); }
bool NPCActionController::isRunning() const { return current_ && isRunKind(current_->kind()); }
bool NPCActionController::isJumping() const { return current_ && isJumpKind(current_->kind()); }
bool NPCActionController::isAttacking() const { return current_ && isAttackKind(current_->kind()); }
bool NPCActionController::isCasting() const { return current_ && current_->kind() == NPCActionKind::Magic; }
bool NPCActionController::isHurt() const { return current_ && current_->kind() == Hurt; }
bool NPCActionController::isDying() const { return current_ && current_->kind() == Death; }
bool NPCActionController::isHidden() const { return current_ && current_->kind() == Hide; }
bool NPCActionController::isSitting() const { return current_ && isSitKind(current_->kind()); }
bool NPCActionController::isSpecial() const { return current_ && current_->kind() == Special; }

bool NPCActionController::canPerform(std::int32_t kind) const
{
    // Asks what the character is able to do, not whether the current state would give way; request
    // checks that with canSwitchTo.
    return npc_->canPerformAction(kind);
}
