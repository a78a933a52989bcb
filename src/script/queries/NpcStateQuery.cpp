#include "actors/NPCManager.h"

#include "player/core/Player.h"
#include "script/queries/StateQueries.h"
#include "script/queries/StateQueryFlow.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <memory>

namespace {

// The keys GetNpcState answers itself, before the attribute table: the
// fighting values are the effective ones (equipment, weakening and buffs),
// the pools the stored ones.
constexpr StateKeyRow<NPC> kNpcStateRows[] = {
    {"kindvalue", [](NPC& c) { return c.KindValue; }},
    {"kindvaluemax", [](NPC& c) { return c.KindValueMax; }},
    {"attack", [](NPC& c) { return c.attack(); }},
    {"defend", [](NPC& c) { return c.defend(); }},
    {"defence", [](NPC& c) { return c.defend(); }},
    {"evade", [](NPC& c) { return c.evade(); }},
    {"life", [](NPC& c) { return c.Life; }},
    {"lifemax", [](NPC& c) { return c.lifeMax(); }},
    {"thew", [](NPC& c) { return c.Thew; }},
    {"thewmax", [](NPC& c) { return c.thewMax(); }},
    {"mana", [](NPC& c) { return c.Mana; }},
    {"manamax", [](NPC& c) { return c.manaMax(); }},
};

// The player when it bears the name, else the first listed character of
// that name; names compare byte for byte.
std::shared_ptr<NPC> findStateTarget(const LiveWorld& game, const NPCManager& characters, const std::string& name)
{
    const std::string resolved = game.global() ? game.global()->resolveNameToken(name) : name;
    if (const std::shared_ptr<Player>& player = game.player(); player && player->Name == resolved)
        return player;
    for (const std::shared_ptr<NPC>& character : characters.npcs()) {
        if (character && character->Name == resolved)
            return character;
    }
    return nullptr;
}

}  // namespace

void StateQueries::getNpcState(LiveWorld& world, const std::string& name, const std::string& key,
                               const std::string& variable)
{
    runStateQuery(world, variable, [&]() -> std::int32_t {
        const std::shared_ptr<NPCManager>& characters = world.npcManager();
        if (!characters)
            return 0;
        const std::shared_ptr<NPC> target = findStateTarget(world, *characters, name);
        if (!target)
            return 0;
        if (const auto own = answerFromStateTable<NPC>(kNpcStateRows, key, *target))
            return *own;
        std::int32_t value = 0;
        return queryNpcAttribute(target, key, value) ? value : 0;
    });
}
