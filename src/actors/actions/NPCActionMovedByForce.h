#pragma once

#include "actors/actions/NPCActionBase.h"
#include "npc/records/NPCActionResource.h"

#include <cstdint>

// The states that show a character standing while something else moves it:
// a knock-back (Bounce, kind 25) and a magic's forced move (kind 26). The
// movement belongs to the character; while one of these states is current
// it advances its own movement, and the character's update advances the
// other one, so each moves exactly once per frame. When its movement ends
// the state hands over to the other kind if that movement still runs, and
// to Stand once both have ended.
class NPCActionMovedByForce : public NPCActionBase {
public:
    using NPCActionBase::NPCActionBase;

    void enter() override;
    void update(std::uint64_t deltaMs) override;
    void exit(std::int32_t nextKind, bool nextScripted) override;
    bool canSwitchTo(std::int32_t requested) const override;
    ActionFrame draw(std::int32_t& offsetX, std::int32_t& offsetY) override;
    ActionFrame drawShadow(std::int32_t& offsetX, std::int32_t& offsetY) override;
    std::uint32_t animationLength() override;

protected:
    // Advances this state's own movement by the frame.
    virtual void advance(std::uint64_t deltaMs) = 0;
    // Whether this state's movement, or the other one, still runs.
    virtual bool ownMovementActive() const = 0;
    virtual bool otherMovementActive() const = 0;
    // The kind of the state of the other movement.
    virtual std::int32_t otherKind() const = 0;

private:
    const NPCActionResource& standSprite() const;
};

class NPCActionBounce : public NPCActionMovedByForce {
public:
    using NPCActionMovedByForce::NPCActionMovedByForce;
    std::int32_t kind() const override;

protected:
    void advance(std::uint64_t deltaMs) override;
    bool ownMovementActive() const override;
    bool otherMovementActive() const override;
    std::int32_t otherKind() const override;
};

class NPCActionMagicForcedMove : public NPCActionMovedByForce {
public:
    using NPCActionMovedByForce::NPCActionMovedByForce;
    std::int32_t kind() const override;

protected:
    void advance(std::uint64_t deltaMs) override;
    bool ownMovementActive() const override;
    bool otherMovementActive() const override;
    std::int32_t otherKind() const override;
};
