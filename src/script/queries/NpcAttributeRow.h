#pragma once

#include "npc/core/NPC.h"

#include <cstdint>
#include <span>
#include <string_view>

class LiveWorld;
class Player;

// The rows of the character attribute table behind
// StateQueries::queryNpcAttribute. A row names one key (aliases are rows of
// their own), reads a raw value from the character and the world, and says
// how that value becomes the 32-bit answer scripts see. The row files
// (*Rows.cpp) each hand out one group of rows; NpcAttributeQuery.cpp joins
// them into one hash map.

// What the row read: an integer of any width or a float.
struct AttributeValue {
    std::int64_t integer = 0;
    double real = 0.0;

    constexpr AttributeValue(bool value) : integer(value ? 1 : 0) {}
    constexpr AttributeValue(std::int32_t value) : integer(value) {}
    constexpr AttributeValue(std::int64_t value) : integer(value) {}
    // Millisecond counters keep their bit pattern; Low32 reads the low half.
    constexpr AttributeValue(std::uint64_t value) : integer(static_cast<std::int64_t>(value)) {}
    constexpr AttributeValue(float value) : real(value) {}
    constexpr AttributeValue(double value) : real(value) {}
};

// How a raw value becomes the answer.
enum class AttributeConversion : std::uint8_t {
    Stored,    // a 32-bit value, unchanged
    Boolean,   // 1 or 0
    Low32,     // the low 32 bits of a wider value, read as signed
    Rounded,   // a float rounded to the nearest integer, halves away from zero
    PerMille,  // 1000 times a float, rounded the same way
    Percent,   // 100 times a float, rounded the same way
};

std::int32_t convertAttributeValue(AttributeConversion conversion, const AttributeValue& value);

// The world a lookup sees: both null without a game world, the player null
// without one.
struct AttributeWorld {
    LiveWorld* game = nullptr;
    Player* player = nullptr;
};

using AttributeGetter = AttributeValue (*)(NPC& character, const AttributeWorld& world);

struct NpcAttributeRow {
    std::string_view key;  // lower-case ASCII
    AttributeConversion conversion;
    AttributeGetter get;
};

// The groups of rows, each in its file.
std::span<const NpcAttributeRow> identityAndStatusAttributeRows();     // IdentityStatusRows.cpp
std::span<const NpcAttributeRow> attributeAndEquipmentAttributeRows();  // AttributeEquipmentRows.cpp
std::span<const NpcAttributeRow> positionAndActionAttributeRows();      // PositionActionRows.cpp
std::span<const NpcAttributeRow> combatAndForcedMoveAttributeRows();    // CombatMotionRows.cpp

// Getters and row makers the row files share.
namespace AttributeRows {

template <auto Member>
AttributeValue field(NPC& character, const AttributeWorld&)
{
    return AttributeValue(character.*Member);
}
template <auto Member>
AttributeValue fieldIsSet(NPC& character, const AttributeWorld&)
{
    return AttributeValue(character.*Member != 0);
}
template <auto Member>
AttributeValue textIsSet(NPC& character, const AttributeWorld&)
{
    return AttributeValue(!(character.*Member).empty());
}
template <auto Method>
AttributeValue call(NPC& character, const AttributeWorld&)
{
    return AttributeValue((character.*Method)());
}

constexpr NpcAttributeRow stored(std::string_view key, AttributeGetter get)
{
    return {key, AttributeConversion::Stored, get};
}
constexpr NpcAttributeRow flag(std::string_view key, AttributeGetter get)
{
    return {key, AttributeConversion::Boolean, get};
}
constexpr NpcAttributeRow low32(std::string_view key, AttributeGetter get)
{
    return {key, AttributeConversion::Low32, get};
}
constexpr NpcAttributeRow rounded(std::string_view key, AttributeGetter get)
{
    return {key, AttributeConversion::Rounded, get};
}
constexpr NpcAttributeRow perMille(std::string_view key, AttributeGetter get)
{
    return {key, AttributeConversion::PerMille, get};
}
constexpr NpcAttributeRow percent(std::string_view key, AttributeGetter get)
{
    return {key, AttributeConversion::Percent, get};
}

}  // namespace AttributeRows
