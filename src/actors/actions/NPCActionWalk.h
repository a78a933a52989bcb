#pragma once

#include "actors/actions/NPCActionBase.h"

#include <cstddef>
#include <cstdint>

// Walking (kinds 2 and 21) along the character's `path`, tile by tile. A
// step to a neighbour tile is two half steps of `stepInterval` ms: the tile
// changes at the midpoint, and while the step runs the character holds both
// tiles in the map's occupancy index. At every tile reached the shared
// PathFollowing functions run the player's traps and queued actions, the
// target scan, following and chasing, and start the next step or stop.
//
// NPCActionRun is the same state with the run kinds and speed, the thew
// rules of a running player, and no regeneration while running.
class NPCActionWalk : public NPCActionBase {
public:
    explicit NPCActionWalk(NPC* owner) : NPCActionWalk(owner, false) {}

    void enter() override;
    void update(std::uint64_t deltaMs) override;
    void exit(std::int32_t nextKind, bool nextScripted) override;
    std::int32_t kind() const override;
    bool canSwitchTo(std::int32_t requested) const override;
    ActionFrame draw(std::int32_t& offsetX, std::int32_t& offsetY) override;
    ActionFrame drawShadow(std::int32_t& offsetX, std::int32_t& offsetY) override;
    std::uint32_t animationLength() override;
    void playSound() override;
    std::optional<TileCoord> destination() const override;
    void continuePath() override;

    // ---- What the path-following functions share with the state ----

    bool isRunning() const { return running_; }
    // The plain and combat-stance kinds of this movement.
    std::int32_t plainKind() const;
    std::int32_t fightKind() const;
    // Whether the controller's current kind is still this movement.
    bool isOwnKind(std::int32_t kind) const { return kind == plainKind() || kind == fightKind(); }
    // Shows the combat-stance or plain sprite; with `always` the kind and
    // its duration are written even when the kind did not change.
    void chooseSpriteKind(bool always);
    // The half-step interval for the effective walk or run speed.
    void restartStepInterval();

    // The tile on which the current step began; (-1, -1) before any step.
    TileCoord previousTile{-1, -1};

protected:
    NPCActionWalk(NPC* owner, bool running) : NPCActionBase(owner), running_(running) {}

private:
    void resumeAfterHurt();
    // The walk or run sprite record shown in the stance `fight`.
    std::size_t spriteRecord(bool fight) const;

    bool running_;
};

class NPCActionRun : public NPCActionWalk {
public:
    explicit NPCActionRun(NPC* owner) : NPCActionWalk(owner, true) {}
};
