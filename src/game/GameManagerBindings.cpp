// The player numbers that menu labels name in their "bind" entry. The
// "player.info." keys read the effective attribute block as last computed;
// the "player.effective" keys ask the character's attribute operations, which
// apply the current weakening and buff states on each call.
#include "game/GameManager.h"

#include "player/core/Player.h"

#include <string_view>

std::int32_t GameManager::getPlayerBindingValue(const std::string& key)
{
    if (!player_)
        return 0;
    Player& p = *player_;
    struct Binding {
        std::string_view key;
        std::int32_t (*read)(Player&);
    };
    // Exact keys, letter case included; the first equal one decides.
    static constexpr Binding kBindings[] = {
        {"player.level", [](Player& q) { return q.Level; }},
        {"player.exp", [](Player& q) { return q.Exp; }},
        {"player.levelUpExp", [](Player& q) { return q.LevelUpExp; }},
        {"player.info.attack", [](Player& q) { return q.effective.Attack; }},
        {"player.info.defend", [](Player& q) { return q.effective.Defend; }},
        {"player.info.evade", [](Player& q) { return q.effective.Evade; }},
        {"player.effectiveAttack", [](Player& q) { return q.attack(); }},
        {"player.effectiveDefend", [](Player& q) { return q.defend(); }},
        {"player.effectiveEvade", [](Player& q) { return q.evade(); }},
        {"player.life", [](Player& q) { return q.Life; }},
        {"player.info.lifeMax", [](Player& q) { return q.effective.LifeMax; }},
        {"player.thew", [](Player& q) { return q.Thew; }},
        {"player.info.thewMax", [](Player& q) { return q.effective.ThewMax; }},
        {"player.mana", [](Player& q) { return q.Mana; }},
        {"player.info.manaMax", [](Player& q) { return q.effective.ManaMax; }},
        {"player.rage", [](Player& q) { return q.Rage; }},
        {"player.rageMax", [](Player& q) { return q.RageMax; }},
        {"player.money", [](Player& q) { return q.Money; }},
    };
    for (const Binding& binding : kBindings)
        if (binding.key == key)
            return binding.read(p);
    return 0;
}
