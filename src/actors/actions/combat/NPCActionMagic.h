#pragma once

#include "actors/actions/NPCActionBase.h"
#include "world/geometry/WorldCoords.h"

#include <cstdint>
#include <memory>

class GameElement;
class Magic;

// The casting state (kind 8). The caller stores the magic to cast on the
// character first; the state plays the casting animation, launches the
// magic once when it reaches the game's release frame (charging the player
// then, so a cast cut short costs nothing), and stands when the animation
// has run. Death and Hide end it at any time, Hurt only a magic that may be
// interrupted.
class NPCActionMagic : public NPCActionBase {
public:
    using NPCActionBase::NPCActionBase;

    void enter() override;
    void update(std::uint64_t deltaMs) override;
    void exit(std::int32_t nextKind, bool nextScripted) override;
    std::int32_t kind() const override;
    bool canSwitchTo(std::int32_t requested) const override;
    ActionFrame draw(std::int32_t& offsetX, std::int32_t& offsetY) override;
    ActionFrame drawShadow(std::int32_t& offsetX, std::int32_t& offsetY) override;
    std::uint32_t animationLength() override;
    void playSound() override;

    // When the magic is launched, ms after the state began.
    std::uint64_t releaseAt() const { return releaseTime_; }
    bool released() const { return released_; }
    bool needsLiveTarget() const { return needsLiveTarget_; }

private:
    // The player with nothing stored casts the bottom bar's selected magic.
    void takeSelectedMagic();
    bool passesCasterTest(const std::shared_ptr<GameElement>& target) const;
    void release();
    // The player pays and the magic's slot is marked; false when the player
    // cannot pay.
    bool chargePlayer();
    const IMPImagePtr& sprite() const;
    const IMPImagePtr& shadowSprite() const;

    TileCoord targetTile_;
    std::int32_t level_ = 0;
    std::int32_t slotIndex_ = -1;
    std::shared_ptr<Magic> magic_;      // what is launched, after the player's replacement
    std::shared_ptr<Magic> slotMagic_;  // what the slot holds: cooldown and experience
    std::weak_ptr<GameElement> target_;
    std::uint64_t releaseTime_ = 0;
    bool needsLiveTarget_ = false;
    bool released_ = false;
};
