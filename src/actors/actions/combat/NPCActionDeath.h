#pragma once

#include "actors/actions/NPCActionBase.h"

#include <cstdint>
#include <string>

// The death animation (kind 11), or the special one of the state the
// character died in (frozen, poisoned, petrified) when the world shows it;
// then the death is marked finished and the character hides. Only Hide
// may follow by request; reviving and loading force it out.
class NPCActionDeath : public NPCActionBase {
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

    // The special death sprite of the character's state at death; empty
    // when none applies.
    static std::string specialDeathSprite(const NPC& npc);

private:
    bool showsSpecialDeath() const;
};
