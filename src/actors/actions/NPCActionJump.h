#pragma once

#include "actors/actions/NPCActionBase.h"
#include "actors/actions/NPCActionKind.h"
#include "npc/records/NPCActionResource.h"

#include <cstdint>
#include <optional>

// A jump to the tile at the front of the character's path (kinds 4 and 23;
// it reports 4 for both). The animation is split into thirds: a crouch on
// the start tile, a flight that slides the pixel offset along the vector
// to the target (the tile follows the offset), and a landing that snaps the
// character onto the target, or back onto the start tile when the target
// was not allowed. The state then finishes by itself; a player landing on
// an armed trap runs the trap's script once it stands again.
class NPCActionJump : public NPCActionBase {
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
    std::optional<TileCoord> destination() const override;

    // The tile the running jump stands for: the target once the flight
    // toward an accepted target has begun, the character's own tile once
    // landed, the start tile before.
    TileCoord logicalTile() const;

private:
    void fly(std::uint64_t deltaMs, std::uint64_t elapsed, std::uint64_t crouchEnd);
    void land(bool allowTarget);
    void finish();
    // The jump sprite record of the kind the state shows.
    const NPCActionResource& sprite() const;

    float speed_ = 0.0f;        // isometric pixels per ms per unit of game speed factor
    float speedFactor_ = 0.0f;  // the game speed factor taken at enter
    bool targetAccepted_ = false;
    TileCoord startTile_;
    TileCoord targetTile_;
    bool flightBegun_ = false;  // the flight went toward an accepted target
    std::int32_t spriteKind_ = NPCActionKind::Jump;
};
