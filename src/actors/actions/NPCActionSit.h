#pragma once

#include "actors/actions/NPCActionBase.h"

#include <cstdint>

// Sitting down and staying seated (kinds 10 and 13, one state). It reports
// 10 while the sit-down plays and 13 once seated; the mirror `actionKind`
// holds the other value of the pair. A seated player turns thew into mana
// every 40 ms and stands up by itself when mana is full, thew runs out or a
// next action waits.
class NPCActionSit : public NPCActionBase {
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

    // The mana a seated tick gives at this effective maximum: at least 5,
    // else 0.4 % of it rounded half away from zero.
    static std::int32_t manaGainPerTick(std::int32_t maxMana);

private:
    ActionFrame frameOf(const IMPImagePtr& image, std::int32_t& offsetX, std::int32_t& offsetY) const;
    // One conversion tick of the seated player; false when it stood the player up.
    bool seatedTick(Player& player);

    bool seated_ = false;
};
