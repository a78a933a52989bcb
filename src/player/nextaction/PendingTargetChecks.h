#pragma once

// The checks a cancellable interaction repeats every frame on its way to the
// target, shared by the player and the character it controls, so both give
// up on exactly the same targets.

#include <cstdint>
#include <memory>

class NPC;
class Object;

// The character is in the NPC manager's live list; the object is one the
// object manager holds. A script may have removed either on the way.
bool isListedCharacter(const std::shared_ptr<NPC>& character);
bool isListedObject(const std::shared_ptr<Object>& object);

// A talk (mode talk) needs the script of its button; talk and attack ask the
// target test the user's pick went through, with `commander` as the one
// acting, so a target that has turned friendly, died or vanished since is
// given up.
bool isStillInteractionTarget(const std::shared_ptr<NPC>& commander, const std::shared_ptr<NPC>& character,
                              std::int32_t mode, bool right);

// An object needs the script of its button and must still be usable with it.
bool isStillObjectTarget(const std::shared_ptr<Object>& object, bool right);
