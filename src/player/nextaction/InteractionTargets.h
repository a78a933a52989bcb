#pragma once

// Whether a character or a scene object may be the target of what the
// player (or the character it commands) wants to do with it. The target
// ranking and the player's check of a pending interaction ask the same
// questions, so a target the user could pick is exactly one the player
// keeps walking to.

#include <cstdint>
#include <memory>

class NPC;
class Object;

namespace InteractionKind {
inline constexpr std::int32_t Talk = 0;
inline constexpr std::int32_t RightTalk = 1;
inline constexpr std::int32_t Attack = 2;
inline constexpr std::int32_t Support = 3;
}  // namespace InteractionKind

// The character may be the target of that kind of interaction for the
// commanding character: present, not the commander, not withdrawn, carried,
// dying or hidden; then talk needs a script (right talk its right-button
// script), an attack that the two stand as opponents, support that the
// character can receive a support magic. Any other kind: false.
bool isInteractionTargetFor(const std::shared_ptr<NPC>& character, std::int32_t kind,
                            const std::shared_ptr<NPC>& commander);

// The object may be the target of that kind of interaction: it is
// interactive, and for right talk it has a right-button script. Objects are
// never attacked or supported, so those kinds (and any other) answer false.
bool isObjectInteractionTarget(const std::shared_ptr<Object>& object, std::int32_t kind);
