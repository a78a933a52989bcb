#pragma once

#include "script/api/ScriptVariables.h"
#include "script/queries/ScriptText.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class LiveWorld;

// The flow every "Get...State" command shares: a script names a target, a
// key and a variable; the answer, a 32-bit integer, goes into the variable.
// A missing target or world part and a key in no table give 0 unless the
// command's own table says otherwise; nothing is logged and nothing else
// changes.

// One row of a state query's own key table. Rows are compared in order
// and the first one whose key equals the normalised key answers.
template <typename Target>
struct StateKeyRow {
    std::string_view key;  // lower-case ASCII
    std::int32_t (*value)(Target& target);
};

// The first row of `rows` that knows the key (trimmed and lower-cased
// here), or none.
template <typename Target>
std::optional<std::int32_t> answerFromStateTable(std::span<const StateKeyRow<Target>> rows, std::string_view key,
                                                 Target& target)
{
    const ScriptText::NormalisedKey normalised(key);
    if (!normalised.fits())
        return std::nullopt;
    for (const StateKeyRow<Target>& row : rows) {
        if (row.key == normalised.view())
            return row.value(target);
    }
    return std::nullopt;
}

// An empty variable name asks nothing and writes nothing; otherwise the
// answer is worked out (target, key table) and stored, exactly one write.
template <typename Answer>
void runStateQuery(LiveWorld& world, const std::string& variable, Answer&& answer)
{
    if (variable.empty())
        return;
    ScriptVariables::setVar(world, variable, answer());
}

// One row of a table whose keys have aliases: the row answers for each of
// its names (unused places stay empty). `Context` is what the row reads.
template <typename Context, std::size_t Names>
struct AliasedStateRow {
    std::array<std::string_view, Names> keys;
    std::int32_t (*value)(const Context& context);
};

// The first row with a name equal to `key` (already normalised), or none.
template <typename Row>
const Row* findAliasedRow(std::span<const Row> rows, std::string_view key)
{
    for (const Row& row : rows) {
        for (const std::string_view name : row.keys) {
            if (!name.empty() && name == key)
                return &row;
        }
    }
    return nullptr;
}

// Every name of the rows, in table order.
template <typename Row>
void appendAliasedKeys(std::span<const Row> rows, std::vector<std::string_view>& keys)
{
    for (const Row& row : rows) {
        for (const std::string_view name : row.keys) {
            if (!name.empty())
                keys.push_back(name);
        }
    }
}
