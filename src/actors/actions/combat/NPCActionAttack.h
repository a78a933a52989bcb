#pragma once

#include "actors/actions/NPCActionBase.h"
#include "world/geometry/WorldCoords.h"

#include <cstdint>
#include <memory>

class GameElement;
class Magic;

// The close-combat state (kinds 5, 6, 7 and 24). The request only asks for
// an attack; enter picks which of the character's attack animations plays,
// stretched over the attack's duration. The blow itself is the character's
// prepared attack magic (or its plain attack), launched once when the
// animation reaches the game's release frame; the state then plays on and
// stands. Only Hurt, Death and Hide may cut it short by request.
class NPCActionAttack : public NPCActionBase {
public:
    using NPCActionBase::NPCActionBase;

    void enter() override;
    void update(std::uint64_t deltaMs) override;
    void exit(std::int32_t nextKind, bool nextScripted) override;
    std::int32_t kind() const override { return kind_; }
    bool canSwitchTo(std::int32_t requested) const override;
    ActionFrame draw(std::int32_t& offsetX, std::int32_t& offsetY) override;
    ActionFrame drawShadow(std::int32_t& offsetX, std::int32_t& offsetY) override;
    std::uint32_t animationLength() override;
    void playSound() override;

    // When the blow lands, ms after the state began.
    std::uint64_t hitTime() const { return hitTime_; }
    bool hitDone() const { return hitDone_; }

private:
    std::int32_t chooseKind();
    void applyHit();
    IMPImagePtr sprite() const;
    IMPImagePtr shadowSprite() const;
    // The animation time shown now: the sprite's own length spread over the
    // (possibly shortened) duration.
    std::uint64_t frameTime() const;

    std::int32_t kind_ = 5;
    std::uint64_t animationLength_ = 0;  // the sprite's own length, not shortened
    std::uint64_t hitTime_ = 0;
    std::shared_ptr<Magic> attackMagic_;
    std::shared_ptr<Magic> practiceMagic_;  // the player's practised magic
    TileCoord targetTile_;
    std::weak_ptr<GameElement> target_;
    bool hitDone_ = false;
    std::shared_ptr<Magic> specialAttackMagic_;  // the player's special attack
};
