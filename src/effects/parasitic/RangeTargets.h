#pragma once

// Which characters a range pulse reaches at all, shared by its support and
// harm steps.

#include <memory>

class Effect;
class NPC;

namespace RangeTargets {

// Present in the world and in play: not taken out by a script, visible,
// not carried by a transport, neither dying nor hidden.
bool passesRangeFilter(const std::shared_ptr<NPC>& character);
// Within the magic's RangeRadius steps of the effect; any distance for a
// radius of 0 or less.
bool withinRadius(const Effect& effect, const NPC& character);

}  // namespace RangeTargets
