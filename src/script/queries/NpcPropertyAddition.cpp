// AddNpcProperty: reads an attribute of every character of a name by key,
// adds to it and writes the sum back through the attribute edit.
#include "actors/NPCManager.h"

#include "player/core/Player.h"
#include "script/queries/ScriptText.h"
#include "script/queries/StateQueries.h"
#include "world/LiveWorld.h"
#include "world/geometry/SaturatingConversions.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace NpcPropertyAdditionRules {

// The maxima add to the stored base value: the effective one the query
// answers includes the equipment, which would be counted twice.
std::optional<std::int32_t> currentValue(const std::shared_ptr<NPC>& character, std::string_view key,
                                         std::string_view normalised)
{
    if (normalised == "lifemax")
        return character->LifeMax;
    if (normalised == "thewmax")
        return character->ThewMax;
    if (normalised == "manamax")
        return character->ManaMax;
    std::int32_t value = 0;
    if (!StateQueries::queryNpcAttribute(character, key, value))
        return std::nullopt;
    return value;
}

// The keys whose change the player's effective values and vital clamps
// must follow at once.
bool changesPlayerEffectiveValues(std::string_view normalised)
{
    static constexpr std::array<std::string_view, 13> kKeys = {
        "attack", "attack2", "attack3", "defend", "defence", "defend2", "defence2",
        "defend3", "defence3", "evade", "lifemax", "thewmax", "manamax",
    };
    for (const std::string_view key : kKeys) {
        if (key == normalised)
            return true;
    }
    return false;
}

}  // namespace NpcPropertyAdditionRules

void StateQueries::addNpcProperty(LiveWorld& world, const std::string& name, const std::string& key, std::int32_t delta)
{
    using namespace NpcPropertyAdditionRules;
    const std::shared_ptr<NPCManager>& characters = world.npcManager();
    if (!characters)
        return;
    const ScriptText::NormalisedKey normalised(key);
    if (!normalised.fits())
        return;
    const std::shared_ptr<Player>& player = world.player();
    for (const std::shared_ptr<NPC>& character : characters->findNpcsByName(name)) {
        const std::optional<std::int32_t> current = currentValue(character, key, normalised.view());
        if (!current)
            continue;
        // Summed in 64 bits and kept in range: a wrapped sum would turn a
        // full life into a negative one, which the edit stores as death.
        const std::int32_t sum = SaturatingConversions::clampToInt32(static_cast<std::int64_t>(*current) + delta);
        if (!applyNpcAttribute(&world, character, key, std::to_string(sum)))
            continue;
        if (player && character == player && changesPlayerEffectiveValues(normalised.view())) {
            player->updateEffectiveAttributes();
            player->clampVitals();
        }
    }
}
