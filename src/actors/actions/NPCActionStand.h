#pragma once

#include "actors/actions/NPCActionBase.h"

#include <cstdint>
#include <memory>

class GameElement;
class NPC;

// The idle state of every character (kinds 0, 1, 14 to 20 and every kind
// the controller does not know). It reports 0 and picks by itself between
// the plain, stand1 and combat-stance sprites; every frame it also runs the
// character's idle tick: the player's recovery, the return to a kept
// scripted destination, the target scan, following a leader or chasing a
// hostile one, and the walk to a configured destination.
class NPCActionStand : public NPCActionBase {
public:
    using NPCActionBase::NPCActionBase;

    // A standing fighter looks for targets at most this often, counted from
    // its last scan or the end of its last attack or cast.
    static constexpr std::uint64_t kScanIntervalMs = 80;

    void enter() override;
    void update(std::uint64_t deltaMs) override;
    void exit(std::int32_t nextKind, bool nextScripted) override;
    std::int32_t kind() const override;
    bool canSwitchTo(std::int32_t requested) const override;
    ActionFrame draw(std::int32_t& offsetX, std::int32_t& offsetY) override;
    ActionFrame drawShadow(std::int32_t& offsetX, std::int32_t& offsetY) override;
    std::uint32_t animationLength() override;
    void playSound() override;

    bool isPlayingStand1() const { return playingStand1_; }

private:
    enum class TickResult { Done, Continue };

    // The sprite record shown: combat-stance stand, stand1 or stand.
    std::size_t shownRecord(bool fight) const;
    bool returnToKeptDestination();
    // True when the scan ended this frame's tick. Not for the player;
    // a scan that thinks takes `self`, which holds the character through
    // the think and the rest of the tick.
    bool scanForTargets(std::shared_ptr<NPC>& self);
    TickResult followTick();
    void chaseLeader(const std::shared_ptr<GameElement>& leader);
    void followLeader(TileCoord leaderTile, bool partner);
    void scheduleNextFollowCheck(std::uint64_t now);
    void animateIdle();
    // The stand sound of the combat stance or the plain one.
    void playStanceSound(bool fight);

    bool playingStand1_ = false;
};
