#pragma once

#include "npc/core/NPC.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

class LiveWorld;

// The rows of the character attribute edit behind
// StateQueries::applyNpcAttribute, beside the query rows of NpcAttributeRow.h.
// A row names one key (aliases are rows of their own) and says whether its
// value is text, stored as it stands, or an integer; its setter stores the
// value with the row's clamps and its follow-up keeps the character
// consistent afterwards. The row files (*Edits.cpp) each hand out one group
// of rows; NpcAttributeEdit.cpp joins them into one hash map.

// Each setter answers whether the edit took; only the Kind and Relation
// changes can be refused.
using TextAttributeSetter = bool (*)(NPC& character, const std::string& value, LiveWorld& game);
using IntegerAttributeSetter = bool (*)(NPC& character, std::int32_t value, LiveWorld& game);
// Runs after a setter that took.
using AttributeFollowUp = void (*)(NPC& character);

struct NpcAttributeEditRow {
    std::string_view key;  // lower-case ASCII
    TextAttributeSetter text = nullptr;         // set for a text key
    IntegerAttributeSetter integer = nullptr;   // set for an integer key
    AttributeFollowUp followUp = nullptr;       // none for most keys
};

// The groups of rows, each in its file.
std::span<const NpcAttributeEditRow> identityAndBehaviourEditRows();  // IdentityBehaviourEdits.cpp
std::span<const NpcAttributeEditRow> statusTimerEditRows();          // StatusTimerEdits.cpp
std::span<const NpcAttributeEditRow> attributeAndMagicEditRows();    // AttributeMagicEdits.cpp

// Setters, follow-ups and row makers the row files share.
namespace AttributeEdits {

constexpr NpcAttributeEditRow textKey(std::string_view key, TextAttributeSetter set,
                                      AttributeFollowUp followUp = nullptr)
{
    return {key, set, nullptr, followUp};
}
constexpr NpcAttributeEditRow integerKey(std::string_view key, IntegerAttributeSetter set,
                                         AttributeFollowUp followUp = nullptr)
{
    return {key, nullptr, set, followUp};
}

// The value as it stands.
template <auto Member>
bool assignText(NPC& character, const std::string& value, LiveWorld&)
{
    character.*Member = value;
    return true;
}
// v into a field of any integer width.
template <auto Member>
bool assign(NPC& character, std::int32_t v, LiveWorld&)
{
    using Field = std::remove_reference_t<decltype(character.*Member)>;
    character.*Member = static_cast<Field>(v);
    return true;
}
// v is not 0.
template <auto Member>
bool assignFlag(NPC& character, std::int32_t v, LiveWorld&)
{
    character.*Member = v != 0;
    return true;
}
// v, or 0 when it is negative; also for the unsigned millisecond fields.
template <auto Member>
bool assignNotNegative(NPC& character, std::int32_t v, LiveWorld&)
{
    using Field = std::remove_reference_t<decltype(character.*Member)>;
    character.*Member = static_cast<Field>(v < 0 ? 0 : v);
    return true;
}
// v, or 1 when it is 0 or less: a speed of 0 would never move.
template <auto Member>
bool assignAtLeastOne(NPC& character, std::int32_t v, LiveWorld&)
{
    character.*Member = v < 1 ? 1 : v;
    return true;
}

// A follow-up that is one operation of the character.
template <auto Method>
void then(NPC& character)
{
    (character.*Method)();
}

}  // namespace AttributeEdits
