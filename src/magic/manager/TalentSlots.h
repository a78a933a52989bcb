#pragma once

#include "world/global/SlotLayouts.h"

#include <cstdint>
#include <optional>

// The live world's talent slots. Talents have slots of their own only in
// games whose profile turns on separate talent slots and whose layout left
// the range clear of the other slots; without a game there are none.
namespace TalentSlots {

// The profile feature SeparateTalentSlots of the live world.
bool separateSlotsOn();
// The talent range, when the world's layout has one.
std::optional<IndexRange> range();
bool contains(std::int32_t index);

}  // namespace TalentSlots
