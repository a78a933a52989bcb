/*
 * Sets one attribute of a character from a key and a value given as text. The row groups are
 * joined once into a hash map; an edit normalises the key, finds its row, runs the text or integer
 * setter, and then the row's follow-up if the setter took.
 */
#include "script/queries/NpcAttributeEdit.h"

#include "script/queries/StateQueries.h"
#include "script/queries/NpcAttributeEditRow.h"
#include "script/queries/ScriptText.h"

#include <array>
#include <cstdint>
#include <span>
#include <unordered_map>

namespace NpcAttributeEditTable {

// The row groups, in table order.
const std::array<std::span<const NpcAttributeEditRow> (*)(), 3> kEditRowGroups = {
    &identityAndBehaviourEditRows,
    &statusTimerEditRows,
    &attributeAndMagicEditRows,
};

using EditRowMap = std::unordered_map<std::string_view, const NpcAttributeEditRow*>;

// Built on first use; the keys view the rows' literals.
const EditRowMap& editRowMap()
{
    static const EditRowMap map = [] {
        EditRowMap rows;
        for (const auto group : kEditRowGroups) {
            // The map stores the address of each row, so the groups must hand out rows that live
            // as long as the map. On a repeated key, emplace keeps the first row.
            for (const NpcAttributeEditRow& row : group())
                rows.emplace(row.key, &row);
        }
        return rows;
    }();
    return map;
}

}  // namespace NpcAttributeEditTable

std::vector<std::string_view> npcAttributeEditKeys()
{
    std::vector<std::string_view> keys;
    for (const auto group : NpcAttributeEditTable::kEditRowGroups) {
        for (const NpcAttributeEditRow& row : group())
            keys.push_back(row.key);
    }
    return keys;
}

bool StateQueries::applyNpcAttribute(LiveWorld* game, const std::shared_ptr<NPC>& character, std::string_view key,
                                     const std::string& value)
{
    if (!game || !character)
        return false;
    const ScriptText::NormalisedKey normalised(key);
    if (!normalised.fits())
        return false;
    const NpcAttributeEditTable::EditRowMap& rows = NpcAttributeEditTable::editRowMap();
    const auto found = rows.find(normalised.view());
    if (found == rows.end())
        return false;
    const NpcAttributeEditRow& row = *found->second;
    bool applied = false;
    // A row without a text setter must have an integer one, which is called unchecked.
    if (row.text) {
        applied = row.text(*character, value, *game);
    } else {
        std::int32_t number = 0;
        // A value that does not parse is refused before the setter runs, leaving the character as
        // it was.
        if (!ScriptText::parseTrimmedInt32(value, number))
            return false;
        applied = row.integer(*character, number, *game);
    }
    if (applied && row.followUp)
        row.followUp(*character);
    return applied;
}
