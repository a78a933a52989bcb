#pragma once

#include "actors/actions/NPCActionWalk.h"

#include <cstdint>

// A scripted slide of the character's sub-tile offset in a straight line to
// a target offset, facing one direction with the walk sprite looping. The
// tile never changes and no path is followed; the slide takes as long as
// walking that distance would. Only NPCActionController::startOffsetWalk
// makes it; it reports the walk kind, so a walk request cannot cut it short
// while a run or anything else can.
class NPCActionOffsetWalk : public NPCActionWalk {
public:
    NPCActionOffsetWalk(NPC* owner, std::int32_t direction, PointF targetOffset)
        : NPCActionWalk(owner), targetOffset_(targetOffset), direction_(direction)
    {
    }

    void enter() override;
    void update(std::uint64_t deltaMs) override;
    void exit(std::int32_t nextKind, bool nextScripted) override;
    ActionFrame draw(std::int32_t& offsetX, std::int32_t& offsetY) override;
    ActionFrame drawShadow(std::int32_t& offsetX, std::int32_t& offsetY) override;
    std::uint32_t animationLength() override;
    void playSound() override;
    std::optional<TileCoord> destination() const override;
    std::vector<TileCoord> destinations() const override;

    std::uint64_t duration() const { return duration_; }

private:
    PointF startOffset_;
    PointF targetOffset_;
    std::int32_t direction_;
    std::uint64_t startTime_ = 0;
    std::uint64_t duration_ = 1;  // ms, at least 1
};
