// The character's level table and levelling: setting a level copies that
// level's attributes in and fills the pools the level gives a maximum for;
// applying an entry (the reader's levels relative to the player) keeps a
// hurt character hurt.
#include "npc/core/NPC.h"

#include "npc/levels/LevelTableFile.h"

#include <algorithm>

namespace {

// The pool after its maximum changed under applyLevelEntry: a full pool
// stays full, any other is only lowered to the new maximum.
std::int32_t poolKeptAcrossLevels(std::int32_t pool, std::int32_t oldMax, std::int32_t newMax)
{
    if (pool == oldMax)
        return newMax;
    return std::min(pool, newMax);
}

}  // namespace

void NPC::loadLevelTable(std::string_view fileName)
{
    levelTable = loadLevelTableFile(fileName);
}

void NPC::setLevel(std::int32_t level)
{
    if (levelTable.empty()) {
        Level = level;
        Life = lifeMax();
        Thew = thewMax();
        Mana = manaMax();
        return;
    }
    Level = std::clamp<std::int32_t>(level, 1, static_cast<std::int32_t>(levelTable.size()));
    const LevelEntry& entry = levelTable[static_cast<std::size_t>(Level - 1)];
    // LifeMax first here; applyLevelEntry prefers Life.
    if (entry.lifeMax > 0 || entry.life > 0) {
        LifeMax = entry.lifeMax > 0 ? entry.lifeMax : entry.life;
        Life = lifeMax();
    }
    if (entry.thewMax > 0) {
        ThewMax = entry.thewMax;
        Thew = thewMax();
    }
    if (entry.manaMax > 0) {
        ManaMax = entry.manaMax;
        Mana = manaMax();
    }
    copyLevelCombatValues(entry);
    updateLifeRatio();
}

void NPC::applyLevelEntry(std::int32_t n)
{
    if (n < 1 || static_cast<std::size_t>(n) > levelTable.size())
        return;
    const LevelEntry& entry = levelTable[static_cast<std::size_t>(n - 1)];
    const std::int32_t oldLifeMax = lifeMax();
    const std::int32_t oldThewMax = thewMax();
    const std::int32_t oldManaMax = manaMax();

    if (entry.life > 0)
        LifeMax = entry.life;
    else if (entry.lifeMax > 0)
        LifeMax = entry.lifeMax;
    if (entry.thewMax > 0)
        ThewMax = entry.thewMax;
    if (entry.manaMax > 0)
        ManaMax = entry.manaMax;

    Life = poolKeptAcrossLevels(Life, oldLifeMax, lifeMax());
    Thew = poolKeptAcrossLevels(Thew, oldThewMax, thewMax());
    Mana = poolKeptAcrossLevels(Mana, oldManaMax, manaMax());
    copyLevelCombatValues(entry);
    updateLifeRatio();
}

void NPC::copyLevelCombatValues(const LevelEntry& entry)
{
    // Zeros included: a level without attack has none.
    Attack = entry.attack;
    Attack2 = entry.attack2;
    Attack3 = entry.attack3;
    Defend = entry.defend;
    Defend2 = entry.defend2;
    Defend3 = entry.defend3;
    Evade = entry.evade;
    LevelUpExp = entry.levelUpExp;
}

void NPC::updateLifeRatio()
{
    const std::int32_t maximum = lifeMax();
    if (maximum < 1) {
        lifeRatio = 0.0f;
        return;
    }
    lifeRatio = static_cast<float>(std::clamp(static_cast<double>(Life) / maximum, 0.0, 1.0));
}
