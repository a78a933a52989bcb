#pragma once

#include "actors/actions/ActionFrame.h"
#include "world/geometry/WorldCoords.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class NPC;
class NPCActionBase;

// The state machine driver every character owns. It makes the action states
// by kind, decides whether a requested kind may replace the current state,
// switches (exit of the old state, creation, flag hand-over, enter of the
// new one, occupancy refresh), runs the current state every frame and
// answers what the character is doing. It never decides what the character
// wants: requests come from the character, the AI, input, scripts and the
// states themselves.
//
// The current state is held by shared pointer so that a switch or an update
// can keep it alive while it runs. Main thread only.
class NPCActionController {
public:
    // Makes a Stand state through the factory without entering it: a
    // character that is never asked to change shows its first values.
    explicit NPCActionController(NPC* owner);
    ~NPCActionController();

    NPCActionController(const NPCActionController&) = delete;
    NPCActionController& operator=(const NPCActionController&) = delete;

    // Makes the state for the kind current, releasing the previous one, with
    // no exit, enter or counter change.
    void createAction(std::int32_t kind);
    // The switch itself, unconditional.
    void switchTo(std::int32_t kind, bool scripted);
    // Switches unless the current state has that kind or refuses it.
    void request(std::int32_t kind, bool scripted);
    // Switches (not scripted) unless the current kind is Death, Hide or `kind`.
    void setActionUnlessFinal(std::int32_t kind);
    // Switches (not scripted) unless the current kind is `kind`.
    void setAction(std::int32_t kind);
    // Switches (not scripted) whatever the current kind.
    void forceAction(std::int32_t kind);
    // Makes a given state current in place of the factory's: the current
    // state exits, the counter grows, the new state gets the flag and is
    // entered. The occupancy is not refreshed. For states the factory never
    // makes (the offset walk) and for test states.
    void installAction(std::shared_ptr<NPCActionBase> state, bool scripted);
    // Starts a scripted slide of the character's offset to `targetOffset`
    // facing `direction`, from a Stand; false, and nothing changed, for a
    // dying, hidden, bouncing or forced-moving character or one without a
    // walk sprite.
    bool startOffsetWalk(std::int32_t direction, PointF targetOffset);
    // The current state's update, the state kept alive during the call.
    void update(std::uint64_t deltaMs);

    // ---- What the character is doing ----

    std::int32_t currentKind() const;
    bool isCurrentKind(std::int32_t kind) const;
    std::optional<TileCoord> destination() const;
    std::vector<TileCoord> destinations() const;
    ActionFrame draw(std::int32_t& offsetX, std::int32_t& offsetY);
    ActionFrame drawShadow(std::int32_t& offsetX, std::int32_t& offsetY);
    std::uint32_t animationLength();
    void playSound();
    bool isIdleOrForcedMoving() const;
    bool isWalking() const;
    bool isRunning() const;
    bool isJumping() const;
    bool isAttacking() const;
    bool isCasting() const;
    bool isHurt() const;
    bool isDying() const;
    bool isHidden() const;
    bool isSitting() const;
    bool isSpecial() const;
    bool canPerform(std::int32_t kind) const;

    std::uint64_t changeCounter() const { return changeCounter_; }
    const std::shared_ptr<NPCActionBase>& current() const { return current_; }

private:
    // A state whose update is running, on the update's stack: a switch
    // away from it hands the controller's reference here, so that the
    // state lives until its update returns, without a copy per frame.
    // The controller is cleared when the character goes during the update.
    struct RunningUpdate {
        NPCActionBase* state;
        std::shared_ptr<NPCActionBase> replaced;
        RunningUpdate* outer;
        NPCActionController* controller;
    };
    // Replaces the current state, keeping a running one alive.
    void replaceCurrent(std::shared_ptr<NPCActionBase> state);

    std::uint64_t changeCounter_ = 0;  // grows by one on every switch
    NPC* npc_;                         // the owner; outlives the controller
    std::shared_ptr<NPCActionBase> current_;
    RunningUpdate* running_ = nullptr;  // the innermost running update
};
