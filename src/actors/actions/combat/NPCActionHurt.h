#pragma once

#include "actors/actions/NPCActionBase.h"

#include <cstdint>

// The hurt animation (kind 9), played once; then the walk or run it
// interrupted goes on when tiles of its path remain, else the character
// stands. Only Death and Hide cut it short.
class NPCActionHurt : public NPCActionBase {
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

private:
    bool resume_ = false;
    std::int32_t resumeKind_ = 0;
};
