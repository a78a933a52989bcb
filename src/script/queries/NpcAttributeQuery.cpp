/*
 * Reads one attribute of a character by key as a 32-bit integer. The row groups are joined on
 * first use into a hash map; a query normalises the key, finds its row, lets the row's getter
 * fetch a value, and converts that value in the way the row names.
 */
#include "script/queries/NpcAttributeQuery.h"

#include "player/core/Player.h"
#include "script/queries/StateQueries.h"
#include "script/queries/NpcAttributeRow.h"
#include "script/queries/ScriptText.h"
#include "world/LiveWorld.h"
#include "world/geometry/SaturatingConversions.h"

#include <array>
#include <cstdint>
#include <span>
#include <unordered_map>

namespace {

// The row groups, in table order.
const std::array<std::span<const NpcAttributeRow> (*)(), 4> kAttributeRowGroups = {
    &identityAndStatusAttributeRows,
    &attributeAndEquipmentAttributeRows,
    &positionAndActionAttributeRows,
    &combatAndForcedMoveAttributeRows,
};

using AttributeRowMap = std::unordered_map<std::string_view, const NpcAttributeRow*>;

// Built on first use; the keys view the rows' literals, so looking a key up
// by view allocates nothing.
const AttributeRowMap& attributeRowMap()
{
    static const AttributeRowMap map = [] {
        AttributeRowMap rows;
        for (const auto group : kAttributeRowGroups) {
            for (const NpcAttributeRow& row : group())
                rows.emplace(row.key, &row);
        }
        return rows;
    }();
    return map;
}

}  // namespace

std::int32_t convertAttributeValue(AttributeConversion conversion, const AttributeValue& value)
{
    using SaturatingConversions::roundHalfAwayToInt32;
    // Boolean and the stored kinds read value.integer, the others value.real, so a getter must
    // fill the field its row's conversion reads.
    switch (conversion) {
    case AttributeConversion::Boolean:
        return value.integer != 0 ? 1 : 0;
    case AttributeConversion::Rounded:
        return roundHalfAwayToInt32(value.real);
    // Scaled before rounding, so 0.1256 becomes 125.6 and answers 126.
    case AttributeConversion::PerMille:
        return roundHalfAwayToInt32(value.real * 1000.0);
    // Halves go away from zero: 0.125 becomes 12.5 and answers 13, -0.125 answers -13.
    case AttributeConversion::Percent:
        return roundHalfAwayToInt32(value.real * 100.0);
    // Both share the narrowing below: 0x100000005 answers 5, and 0xFFFFFFFF answers -1.
    case AttributeConversion::Stored:
    case AttributeConversion::Low32:
        break;
    }
    // A stored 32-bit value comes back as it was; a wider one gives its low
    // half, read as signed.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value.integer)));
}

std::vector<std::string_view> npcAttributeKeys()
{
    std::vector<std::string_view> keys;
    for (const auto group : kAttributeRowGroups) {
        for (const NpcAttributeRow& row : group())
            keys.push_back(row.key);
    }
    return keys;
}

bool StateQueries::queryNpcAttribute(const std::shared_ptr<NPC>& character, std::string_view key, std::int32_t& out)
{
    if (!character)
        return false;
    const ScriptText::NormalisedKey normalised(key);
    if (!normalised.fits())
        return false;
    const AttributeRowMap& rows = attributeRowMap();
    const auto found = rows.find(normalised.view());
    if (found == rows.end())
        return false;
    // Both pointers may be null when no world is current, so getters must allow for that.
    AttributeWorld world;
    world.game = LiveWorld::current();
    world.player = world.game ? world.game->player().get() : nullptr;
    const NpcAttributeRow& row = *found->second;
    // The only write to out; after a false answer it still holds the caller's value.
    out = convertAttributeValue(row.conversion, row.get(*character, world));
    return true;
}
