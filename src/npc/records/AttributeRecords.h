#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Magic;

// The ten combat attributes in this order; equipment totals and the
// player's effective values share the shape.
struct AttributeBlock {
    std::int32_t LifeMax = 0;
    std::int32_t ThewMax = 0;
    std::int32_t ManaMax = 0;
    std::int32_t Attack = 0;
    std::int32_t Attack2 = 0;
    std::int32_t Attack3 = 0;
    std::int32_t Defend = 0;
    std::int32_t Defend2 = 0;
    std::int32_t Defend3 = 0;
    std::int32_t Evade = 0;
};

// The totals that worn equipment adds to the base attributes.
using EquipmentBonus = AttributeBlock;

// Extra strength equipment gives the effects of one magic or magic type.
struct MagicEffectBonusEntry {
    std::int32_t percent = 0;
    std::int32_t amount = 0;
};

// A counter magic a worn item casts when its wearer is hit.
struct EquipmentCounterMagic {
    std::string goodsFile;
    std::shared_ptr<Magic> magic;
    std::int32_t direction = 0;
};

// One level of a level table (level n is entry n - 1).
struct LevelEntry {
    std::int32_t levelUpExp = 0;
    std::int32_t exp = 0;
    std::int32_t life = 0;
    std::int32_t lifeMax = 0;
    std::int32_t thewMax = 0;
    std::int32_t manaMax = 0;
    std::int32_t attack = 0;
    std::int32_t attack2 = 0;
    std::int32_t attack3 = 0;
    std::int32_t defend = 0;
    std::int32_t defend2 = 0;
    std::int32_t defend3 = 0;
    std::int32_t evade = 0;
};

using LevelTable = std::vector<LevelEntry>;
