#pragma once

#include "actors/actions/NPCActionBase.h"

#include <cstdint>

// The character's special action sprite played once (kind 12), then Stand.
// Only Hurt, Death and Hide may cut it short by request; everything else
// that must interrupt it forces the switch.
class NPCActionSpecial : public NPCActionBase {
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
    ActionFrame frameOf(const IMPImagePtr& image, std::int32_t& offsetX, std::int32_t& offsetY) const;
};
